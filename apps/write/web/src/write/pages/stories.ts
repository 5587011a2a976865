// Header and footer stories drawn as the document has them: paragraphs with
// their styles, tables, pictures and tab stops, with the page number and
// page count filled in. A story of plain runs stays a line of text.
import { DOMSerializer, type Node as PMNode, type Schema } from '@tiptap/pm/model';
import { blockNodes } from '../convert/toEditor';
import {
  isObj,
  type Block,
  type JsonObject,
  type NumberingTable,
  type Section,
} from '../model/types';
import type { TabStop } from '../model/props';
import { effectiveTabs } from '../styles/tabStops';
import { layoutTabs as tabWidths, tabClass, type TabMeasure } from './tabLayout';
import type { StyleSheet } from '../styles/resolve';
import type { PageLayout, Sheet } from './layout';
import { headerFooterBlocks } from './sections';

/** Draws a table's styles onto its element, as the editor's tables have them. */
export type TableDrawing = (styles: StyleSheet | null, table: PMNode, el: HTMLTableElement) => void;

// The table feature draws a story's tables as it draws the body's; without it
// they keep the schema's HTML.
let drawTable: TableDrawing | null = null;

/** Lends the stories the tables' drawing. */
export function registerStoryTables(draw: TableDrawing): void {
  drawTable = draw;
}

export interface StoryContext {
  schema: Schema;
  numbering?: NumberingTable;
  styles: StyleSheet | null;
  resolveMedia?: (id: number) => Promise<string>;
  /** A picture's address when it is already known, for drawing at once. */
  mediaUrl?: (id: number) => string | undefined;
}

/**
 * Whether a story needs more than a line of text: a table, a picture, a tab
 * or a paragraph set in the middle or at the right (a page number, or the
 * frame that holds one).
 */
export function richStory(story: readonly JsonObject[]): boolean {
  return story.some((block) => {
    if (block.kind !== 'paragraph') return true;
    const value = isObj(block.value) ? block.value : {};
    const alignment = isObj(value.props) ? value.props.alignment : undefined;
    if (alignment === 'center' || alignment === 'right') return true;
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

/** The story's blocks as elements, each paragraph with its tab stops. */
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
    if (!(dom instanceof HTMLElement)) continue;
    for (const [block, el] of pairs(node, dom, (n) => n.isTextblock, TEXT_BLOCKS))
      stops.set(el, effectiveTabs(ctx.styles, block));
    for (const [table, el] of pairs(node, dom, (n) => n.type.name === 'table', 'table'))
      drawTable?.(ctx.styles, table, el as HTMLTableElement);
  }
  // An empty paragraph still takes a line, as it does in the editor.
  for (const block of element.querySelectorAll(TEXT_BLOCKS))
    if (!block.firstChild) block.appendChild(document.createElement('br'));
  return { element, stops };
}

const TEXT_BLOCKS = 'p, h1, h2, h3, h4, h5, h6';

/**
 * The nodes of a rendered block that pass `test` (the block itself too),
 * each with its element: both lists are in document order, outer nodes
 * before the ones they hold. None when the rendering holds other such
 * elements, so that no node is paired with a stranger's element.
 */
function pairs(
  node: PMNode,
  dom: HTMLElement,
  test: (node: PMNode) => boolean,
  selector: string,
): [PMNode, HTMLElement][] {
  const nodes = test(node) ? [node] : [];
  node.descendants((child) => {
    if (test(child)) nodes.push(child);
    return !child.isTextblock;
  });
  const elements = [
    ...(dom.matches(selector) ? [dom] : []),
    ...dom.querySelectorAll<HTMLElement>(selector),
  ];
  return elements.length === nodes.length ? nodes.map((n, i) => [n, elements[i]!]) : [];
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
    const known = ctx.mediaUrl?.(id);
    if (known) {
      img.src = known;
      continue;
    }
    resolve(id).then(
      (url) => {
        img.src = url;
      },
      () => undefined,
    );
  }
}

/**
 * The left edge (in viewport pixels) and width of the text column a
 * paragraph's stops are measured in: its table cell's content, else the story.
 */
function textColumn(paragraph: HTMLElement, story: HTMLElement, scale: number) {
  const cell = paragraph.parentElement?.closest('td');
  if (!cell || !story.contains(cell))
    return { origin: story.getBoundingClientRect().left, width: story.offsetWidth };
  const style = getComputedStyle(cell);
  const left = parseFloat(style.paddingLeft) || 0;
  const right = parseFloat(style.paddingRight) || 0;
  return {
    origin: cell.getBoundingClientRect().left + (cell.clientLeft + left) * scale,
    width: cell.clientWidth - left - right,
  };
}

/** Puts each tab character of a paragraph into an element of its own; the text after each, in order. */
function splitAtTabs(paragraph: HTMLElement): { tab: HTMLElement; after: Text[] }[] {
  const walker = document.createTreeWalker(paragraph, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) texts.push(n as Text);
  const tabs: { tab: HTMLElement; after: Text[] }[] = [];
  for (const text of texts) {
    const parts = text.data.split('\t');
    const pieces: Node[] = [];
    parts.forEach((part, i) => {
      if (i > 0) {
        const tab = document.createElement('span');
        tab.className = 'page-hf-tab';
        tabs.push({ tab, after: [] });
        pieces.push(tab);
      }
      if (!part) return;
      const piece = parts.length > 1 ? document.createTextNode(part) : text;
      tabs.at(-1)?.after.push(piece);
      pieces.push(piece);
    });
    if (parts.length > 1) text.replaceWith(...pieces);
  }
  return tabs;
}

/** The width of the text after a tab, and of that text before its first "." or ",". */
function measureAfter(
  tab: HTMLElement,
  next: Node | null,
  end: Node,
  after: Text[],
  scale: number,
) {
  const range = document.createRange();
  range.setStartAfter(tab);
  if (next) range.setEndBefore(next);
  else range.setEndAfter(end);
  const width = range.getBoundingClientRect().width / scale;
  for (const text of after) {
    const at = text.data.search(/[.,]/);
    if (at < 0) continue;
    range.setEnd(text, at);
    return { width, beforeSeparator: range.getBoundingClientRect().width / scale };
  }
  return { width, beforeSeparator: width };
}

/**
 * Lays the tabs of the rendered paragraphs out at their stops as the
 * editor does, measured from the left edge of their text column (the
 * story's, or their cell's). The story must be in the page, with its fonts.
 */
export function layoutTabs(element: HTMLElement, stops: Map<HTMLElement, TabStop[]>) {
  const scale =
    element.offsetWidth > 0 ? element.getBoundingClientRect().width / element.offsetWidth || 1 : 1;
  for (const [paragraph, list] of stops) {
    const tabs = splitAtTabs(paragraph);
    if (!tabs.length) continue;
    const { origin, width: column } = textColumn(paragraph, element, scale);
    const measure: TabMeasure = {
      start: (tabs[0]!.tab.getBoundingClientRect().left - origin) / scale,
      after: tabs.map(({ tab, after }, i) =>
        measureAfter(tab, tabs[i + 1]?.tab ?? null, paragraph.lastChild ?? tab, after, scale),
      ),
      ...(column > 0 ? { column } : {}),
    };
    tabWidths(measure, list).forEach(({ width, stop }, i) => {
      const tab = tabs[i]!.tab;
      tab.className = `page-hf-tab ${tabClass(stop)}`;
      // Down, so that a line ending at the margin is never wrapped by rounding.
      tab.style.width = `${Math.floor(width * 10 + 1e-6) / 10}px`;
    });
  }
}

/** The HTML of a rich header and footer of one sheet; null for a part of plain text. */
export interface SheetStories {
  header: string | null;
  footer: string | null;
}

/**
 * The headers and footers of tables, pictures or tabs of a layout's sheets,
 * drawn as on the sheets (each in its sheet's text column, in `within`,
 * which holds the document's rules) and given as HTML for a printout. A
 * sheet whose parts are plain text gives none.
 */
export function sheetStories(
  layout: PageLayout,
  sections: readonly Section[],
  ctx: StoryContext,
  within: HTMLElement,
): (index: number) => SheetStories | null {
  const host = document.createElement('div');
  host.setAttribute('aria-hidden', 'true');
  host.style.cssText = 'position:absolute;visibility:hidden;left:-100000px;top:0';
  const draw = (story: readonly JsonObject[], sheet: Sheet, index: number) => {
    host.style.width = `${sheet.geo.width - sheet.geo.left - sheet.geo.right}px`;
    within.appendChild(host);
    const { element, stops } = renderStory(story, ctx);
    const number = layout.pages[index]?.number ?? '';
    fillStory(element, number, layout.pages.length, ctx, sheet.styleRefs);
    host.replaceChildren(element);
    layoutTabs(element, stops);
    const html = element.outerHTML;
    host.remove();
    return html;
  };
  return (index) => {
    const page = layout.result.pages[index];
    const sheet = layout.sheets[index];
    if (!page || !sheet || layout.hide) return null;
    const part = (which: 'headers' | 'footers') => {
      const story = headerFooterBlocks(sections, which, page);
      return story && richStory(story) ? draw(story, sheet, index) : null;
    };
    const out = { header: part('headers'), footer: part('footers') };
    return out.header === null && out.footer === null ? null : out;
  };
}
