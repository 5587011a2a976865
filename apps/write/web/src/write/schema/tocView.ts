// How a table of contents is drawn. Its entries keep the page numbers of the
// last update, as plain numbers; while a layout exists the structure
// decorations hand the view each target's page as the layout numbers it (a
// roman front matter page reads "iv"), and those are shown instead, as live
// field results are.
import { DOMSerializer, type DOMOutputSpec, type Node as PMNode } from '@tiptap/pm/model';
import type { Decoration, NodeView } from '@tiptap/pm/view';
import { translate } from '../../app/i18n/translator';
import { isObj, type JsonObject } from '../model/types';

/** The decoration spec member carrying the live page of each entry (null where unknown). */
const LIVE_PAGES = 'tocPages';

/** The page shown for each entry: the live one when known, else the stored one, else none. */
function tocPages(
  entries: readonly JsonObject[],
  live: readonly (string | null)[] | null,
): string[] {
  return entries.map((e, i) => live?.[i] ?? (e.page == null ? '' : String(e.page)));
}

/** The entries of a table, the malformed left out. */
export function entriesOf(node: PMNode): JsonObject[] {
  const list: unknown = node.attrs.entries;
  return Array.isArray(list) ? list.filter(isObj) : [];
}

/** The children of the table: the title, then the entries (or the note that there are none). */
function tocChildren(node: PMNode, live: readonly (string | null)[] | null): DOMOutputSpec[] {
  const a = node.attrs;
  const children: DOMOutputSpec[] = [];
  if (typeof a.title === 'string' && a.title) children.push(['p', { class: 'toc-title' }, a.title]);
  const entries = entriesOf(node);
  const pages = tocPages(entries, live);
  entries.forEach((e, i) => {
    const level = typeof e.level === 'number' ? e.level : 1;
    children.push([
      'p',
      {
        class: `toc-entry toc-level-${level}`,
        'data-target': String(e.target ?? ''),
        style: `padding-left: ${(Math.max(1, level) - 1) * 1.5}em`,
      },
      ['span', { class: 'toc-text' }, String(e.text ?? '')],
      ['span', { class: 'toc-page' }, pages[i]!],
    ]);
  });
  if (entries.length === 0)
    children.push(['p', { class: 'toc-empty' }, translate('write.toc.empty')]);
  return children;
}

/** The table as the schema serialises it (stored page numbers only). */
export function tocSpec(node: PMNode): DOMOutputSpec {
  return [
    'div',
    { class: 'toc', 'data-toc': String(node.attrs.id ?? ''), contenteditable: 'false' },
    ...tocChildren(node, null),
  ] as unknown as DOMOutputSpec;
}

/** The structure decoration's spec for a table: the live page of each entry, null where unknown. */
export function liveTocSpec(live: (string | null)[]): Record<string, unknown> {
  return { [LIVE_PAGES]: live };
}

function liveOf(decorations: readonly Decoration[]): (string | null)[] | null {
  for (const d of decorations) {
    const live: unknown = (d.spec as Record<string, unknown>)[LIVE_PAGES];
    if (Array.isArray(live)) return live as (string | null)[];
  }
  return null;
}

export class TocView implements NodeView {
  readonly dom: HTMLElement;
  private drawn = '';

  constructor(
    private node: PMNode,
    decorations: readonly Decoration[],
  ) {
    // The outer attributes stay the view's own: decorations add theirs to it.
    this.dom = document.createElement('div');
    this.dom.className = 'toc';
    this.dom.contentEditable = 'false';
    this.draw(decorations);
  }

  update(node: PMNode, decorations: readonly Decoration[]): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.draw(decorations);
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }

  private draw(decorations: readonly Decoration[]): void {
    const live = liveOf(decorations);
    const key = JSON.stringify([this.node.attrs, live]);
    if (key === this.drawn) return;
    this.drawn = key;
    this.dom.setAttribute('data-toc', String(this.node.attrs.id ?? ''));
    const children = tocChildren(this.node, live).map(
      (spec) => DOMSerializer.renderSpec(document, spec).dom,
    );
    this.dom.replaceChildren(...children);
  }
}
