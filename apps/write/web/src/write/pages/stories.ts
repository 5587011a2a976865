// Header and footer stories drawn as the document has them: paragraphs with
// their styles, tables, pictures and tab stops, with the page number and
// page count filled in. A story of plain runs stays a line of text.
import { DOMSerializer, type Node as PMNode, type Schema } from '@tiptap/pm/model';
import { blockNodes } from '../convert/toEditor';
import { isObj, type Block, type JsonObject, type NumberingTable } from '../model/types';
import { TWIPS_PER_PX } from '../schema/css';
import { paragraphStyleFormatting, paragraphStyleOf, type StyleSheet } from '../styles/resolve';

/** Word's default tab stop, when the document sets none. */
const DEFAULT_TAB_STOP = 720;
/** A tab is never narrower than this, so that text either side never touches. */
const MIN_TAB = 1;

export interface StoryContext {
  schema: Schema;
  numbering?: NumberingTable;
  styles: StyleSheet | null;
  resolveMedia?: (id: number) => Promise<string>;
}

/** Whether a story needs more than a line of text: a table, a picture or a tab. */
export function richStory(story: readonly JsonObject[]): boolean {
  return story.some((block) => {
    if (block.kind !== 'paragraph') return true;
    const value = isObj(block.value) ? block.value : {};
    const inlines = Array.isArray(value.inlines) ? value.inlines : [];
    return inlines.some(
      (i) =>
        isObj(i) &&
        (i.kind === 'image' ||
          i.kind === 'drawing' ||
          (i.kind === 'run' && isObj(i.value) && String(i.value.text ?? '').includes('\t'))),
    );
  });
}

interface TabStop {
  pos: number;
  kind: string;
}

function stopsOf(node: PMNode, ctx: StoryContext): TabStop[] {
  const own = isObj(node.attrs.extra) ? node.attrs.extra.tabs : undefined;
  const style = paragraphStyleFormatting(ctx.styles, paragraphStyleOf(ctx.styles, node)).tabs;
  const stops = new Map<number, string>();
  for (const list of [style, own])
    for (const t of Array.isArray(list) ? list : []) {
      if (!isObj(t) || typeof t.pos !== 'number') continue;
      const kind = typeof t.kind === 'string' ? t.kind : 'left';
      if (kind === 'clear') stops.delete(t.pos);
      else stops.set(t.pos, kind);
    }
  return [...stops]
    .map(([pos, kind]) => ({ pos: pos / TWIPS_PER_PX, kind }))
    .sort((a, b) => a.pos - b.pos);
}

/** The story's blocks as elements, each top-level paragraph with its tab stops. */
export function renderStory(
  story: readonly JsonObject[],
  ctx: StoryContext,
): { element: HTMLElement; stops: Map<HTMLElement, TabStop[]> } {
  const element = document.createElement('div');
  element.className = 'tiptap-content page-hf-story';
  const serializer = DOMSerializer.fromSchema(ctx.schema);
  const stops = new Map<HTMLElement, TabStop[]>();
  for (const node of blockNodes(ctx.schema, story as unknown as Block[], ctx.numbering)) {
    const dom = serializer.serializeNode(node);
    element.appendChild(dom);
    if (node.isTextblock && dom instanceof HTMLElement) stops.set(dom, stopsOf(node, ctx));
  }
  return { element, stops };
}

/**
 * Fills the page fields of a rendered story and loads its pictures;
 * `styleRefs` holds the page's STYLEREF results by field kind as JSON.
 */
export function fillStory(
  element: HTMLElement,
  number: string,
  count: number,
  ctx: StoryContext,
  styleRefs?: Readonly<Record<string, string>>,
) {
  for (const field of element.querySelectorAll<HTMLElement>('[data-field]')) {
    const kind = field.dataset.field;
    const shown =
      kind === 'page'
        ? number
        : kind === 'numPages'
          ? String(count)
          : kind === 'styleRef' && field.dataset.locked !== 'true'
            ? (styleRefs?.[field.dataset.fieldKind ?? ''] ?? null)
            : null;
    if (shown === null) continue;
    const cached = field.querySelector('.field-cached') ?? field;
    cached.textContent = shown;
  }
  const resolve = ctx.resolveMedia;
  if (!resolve) return;
  for (const img of element.querySelectorAll<HTMLImageElement>('img[data-media-id]')) {
    const id = Number(img.dataset.mediaId);
    if (!Number.isFinite(id)) continue;
    resolve(id).then(
      (url) => {
        img.src = url;
      },
      () => undefined,
    );
  }
}

/** The text nodes of an element in order. */
function textNodes(root: Node): Text[] {
  const out: Text[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) out.push(n as Text);
  return out;
}

/**
 * Lays the tabs of the rendered paragraphs out at their stops, measured from
 * the story's left edge: left stops start the text there, centre stops
 * centre the text up to the next tab on them, right ones end it there.
 * Past the last stop, the default stops apply.
 */
export function layoutTabs(
  element: HTMLElement,
  stops: Map<HTMLElement, TabStop[]>,
  defaultStop = DEFAULT_TAB_STOP,
) {
  const step = Math.max(1, defaultStop) / TWIPS_PER_PX;
  const origin = element.getBoundingClientRect().left;
  const scale =
    element.offsetWidth > 0 ? element.getBoundingClientRect().width / element.offsetWidth : 1;
  const limit = element.offsetWidth || Infinity;
  for (const [paragraph, list] of stops) {
    const tabs: HTMLElement[] = [];
    for (const text of textNodes(paragraph)) {
      const parts = text.data.split('\t');
      if (parts.length < 2) continue;
      const pieces: Node[] = [];
      parts.forEach((part, i) => {
        if (i > 0) {
          const tab = document.createElement('span');
          tab.className = 'page-hf-tab';
          tabs.push(tab);
          pieces.push(tab);
        }
        if (part) pieces.push(document.createTextNode(part));
      });
      text.replaceWith(...pieces);
    }
    tabs.forEach((tab, i) => {
      const x = (tab.getBoundingClientRect().left - origin) / (scale || 1);
      const stop = list.find((s) => s.pos > x + MIN_TAB) ?? {
        pos: (Math.floor(x / step) + 1) * step,
        kind: 'left',
      };
      // A stop beyond the right margin takes effect at the margin.
      let width = Math.min(stop.pos, limit) - x;
      if (stop.kind === 'right' || stop.kind === 'center') {
        const range = document.createRange();
        range.setStartAfter(tab);
        const next = tabs[i + 1];
        if (next) range.setEndBefore(next);
        else range.setEndAfter(paragraph.lastChild ?? tab);
        const text = range.getBoundingClientRect().width / (scale || 1);
        width -= stop.kind === 'right' ? text : text / 2;
      }
      // Whole pixels, rounded down: text ending right at the margin must not wrap.
      tab.style.width = `${Math.max(MIN_TAB, Math.floor(width))}px`;
    });
  }
}
