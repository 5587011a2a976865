// Laying the document out again for a print on another paper, orientation,
// margins or scale, or with the comments beside the pages. The editor's
// blocks are copied into a hidden container, each section's as wide as its
// own print text column (divided by the scale), measured there through a
// view over the copies (each copy answers for the element it was made from,
// so positions stay the document's), paginated on each section's print page
// and turned into pages like the screen layout; a scale other than 100 %
// zooms each page's content back onto the paper.
import { writePendingLabels } from '../editor/listLabels';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import type { JsonObject, Section } from '../model/types';
import { readComments, threadsOf } from '../model/comments';
import { bodyBlocks } from './blocks';
import { buildFlow } from './flow';
import { buildLayout, type PageLayout } from './layout';
import { measureBlock, type MeasureContext } from './measure';
import { pageGeometry, sectionBreakKind, type PageGeometry } from './numbers';
import { columnsOf, paginate } from './paginate';
import {
  buildPrintDocument,
  cleanElement,
  effectivePage,
  type PrintDocument,
  type PrintOptions,
} from './print';
import { MARKUP_CSS, markupPages, type PageAnchor } from './printMarkup';
import { columnBoxes, sectionPage, type ColumnSpec } from './sections';
import type { Flow, FlowBlockInput, PaginateResult } from './types';

const TWIPS_PER_PX = 15;
const MIN_BODY = 48;
const MIN_ZOOM = 0.1;

/** True when the options print the document as it is laid out on screen. */
export function printsAsLaidOut(options: PrintOptions): boolean {
  return (
    options.paper === 'document' &&
    options.orientation === 'document' &&
    options.margins === 'document' &&
    options.scale === 100 &&
    !options.markup
  );
}

/** Copies `el` and pairs every node of the copy with the node it came from. */
function pairedCopy(el: Element, toCopy: Map<Node, Node>, toOriginal: Map<Node, Node>) {
  const copy = el.cloneNode(true) as HTMLElement;
  // Walked with a stack: the depth of the editor's DOM is the document's.
  const stack: [Node, Node][] = [[el, copy]];
  while (stack.length > 0) {
    const [a, b] = stack.pop()!;
    toCopy.set(a, b);
    toOriginal.set(b, a);
    const kids = b.childNodes;
    a.childNodes.forEach((child, i) => {
      const other = kids[i];
      if (other) stack.push([child, other]);
    });
  }
  return copy;
}

/** What printing with markup needs: the comment list and how a date is shown. */
export interface PrintMarkup {
  comments: readonly JsonObject[];
  formatDate: (date: string) => string;
}

/** The geometry of each section on the print's paper, divided by the scale. */
function printGeometry(
  sections: readonly Section[],
  page: unknown,
  options: PrintOptions,
  scale: number,
): PageGeometry[] {
  const list = sections.length > 0 ? sections : [undefined];
  return list.map((section) => {
    const paper = effectivePage(pageGeometry(sectionPage(section, page)), options);
    return Object.fromEntries(
      Object.entries(paper).map(([k, v]) => [k, v / scale]),
    ) as unknown as PageGeometry;
  });
}

const contentWidthOf = (geo: PageGeometry) => Math.max(1, geo.width - geo.left - geo.right);

/** The page and the height on it at which flow height `y` of block `b` prints. */
function anchorOn(
  result: PaginateResult,
  layout: PageLayout,
  b: number,
  y: number,
): { page: number; y: number } | null {
  let first = -1;
  for (const [i, p] of result.pages.entries())
    for (const column of columnsOf(layout.flow, result, p))
      for (const f of column.fragments) {
        if (f.block !== b) continue;
        if (first < 0) first = i;
        if (y >= f.top - 0.5 && y <= f.bottom + 0.5) return { page: i, y: f.y + y - f.top };
      }
  // A marker outside every fragment (in a collapsed margin) goes to the block's first page.
  const sheet = layout.sheets[first];
  return sheet ? { page: first, y: sheet.bodyTop - sheet.top } : null;
}

/**
 * Where the root of each thread is anchored on the laid-out pages: the
 * first start marker of each comment outside the notes, found in the copy
 * of its block and placed through the fragment that shows that part of it.
 */
function markupAnchors(
  flow: Flow,
  result: PaginateResult,
  layout: PageLayout,
  elementOf: (block: number) => HTMLElement | null,
  scale: number,
): PageAnchor[] {
  const anchors: PageAnchor[] = [];
  const seen = new Set<number>();
  flow.blocks.forEach((block, b) => {
    if (block.note !== undefined) return;
    const el = elementOf(b);
    if (!el) return;
    const top = el.getBoundingClientRect().top;
    for (const marker of el.querySelectorAll<HTMLElement>('[data-comment-start]')) {
      const id = Number(marker.dataset.commentStart);
      if (!Number.isFinite(id) || seen.has(id) || marker.closest('.note, .notes-area')) continue;
      const y = block.y + marker.getBoundingClientRect().top - top;
      const placed = anchorOn(result, layout, b, y);
      if (!placed) continue;
      seen.add(id);
      anchors.push({ id, page: placed.page, y: placed.y * scale });
    }
  });
  return anchors;
}

/**
 * The print document of the content laid out for the options' page; each
 * section keeps its own page. `flowProps` gives a paragraph's pagination
 * properties; `markup` adds the comments beside the pages.
 */
export function relayoutForPrint(
  view: EditorView,
  sections: readonly Section[],
  page: unknown,
  options: PrintOptions,
  flowProps: MeasureContext['flow'],
  markup?: PrintMarkup,
): PrintDocument {
  writePendingLabels(view.dom);
  const scale = Math.max(MIN_ZOOM, options.scale / 100);
  const geometry = printGeometry(sections, page, options, scale);
  const geoOf = (s: number) => geometry[Math.min(s, geometry.length - 1)]!;
  const host = document.createElement('div');
  // Measured in an application frame, as the printed layer lays the pieces out.
  host.className = 'write-paged fny-app';
  host.style.cssText =
    'position:absolute;left:-100000px;top:0;visibility:hidden;display:block;height:auto';
  const contentClass =
    [...view.dom.classList].filter((c) => c !== 'ProseMirror-focused').join(' ') +
    ' fny-write-content';
  // One column of content per text width, so that each section wraps as on its own paper.
  const columnsByWidth = new Map<number, HTMLElement>();
  const innerFor = (width: number) => {
    let inner = columnsByWidth.get(width);
    if (!inner) {
      inner = document.createElement('div');
      inner.className = contentClass;
      inner.style.cssText = `position:relative;display:flow-root;width:${width}px`;
      host.appendChild(inner);
      columnsByWidth.set(width, inner);
    }
    return inner;
  };
  document.body.appendChild(host);
  try {
    const toCopy = new Map<Node, Node>();
    const toOriginal = new Map<Node, Node>();
    const copyAt = (pos: number): HTMLElement | null => {
      const el = view.nodeDOM(pos);
      const copy = el ? toCopy.get(el) : undefined;
      return copy instanceof HTMLElement ? copy : null;
    };
    const blocks = bodyBlocks(view.state.doc, sections.length);
    for (const { pos, section } of blocks) {
      const el = view.nodeDOM(pos);
      if (!(el instanceof HTMLElement)) continue;
      const copy = pairedCopy(el, toCopy, toOriginal);
      innerFor(contentWidthOf(geoOf(section))).appendChild(copy);
      // Cleaning sets a piece's margins to 0; measuring needs the block's own.
      const { marginTop, marginBottom } = el.style;
      cleanElement(copy);
      Object.assign(copy.style, { marginTop, marginBottom });
    }
    const copies = {
      nodeDOM: copyAt,
      posAtDOM: (node: Node, offset: number) => {
        const original = toOriginal.get(node);
        if (!original) throw new RangeError('not a copy of the document');
        return view.posAtDOM(original, offset);
      },
    } as unknown as EditorView;
    const ctx: MeasureContext = { view: copies, zoom: 1, flow: flowProps };
    const stacked = { ...ctx, stacked: true };
    const inputs: FlowBlockInput[] = [];
    const positions: number[] = [];
    const add = (node: PMNode, pos: number, section: number, region: boolean, c = ctx) => {
      const el = copyAt(pos);
      if (!el) return null;
      const measure = measureBlock(node, pos, el, c);
      inputs.push({ measure, pos, section, region });
      positions.push(pos);
      return measure;
    };
    for (const { node, pos, section } of blocks) {
      const spec = node.type.name === 'columns' ? (node.attrs.columns as ColumnSpec | null) : null;
      if (!spec || (spec.count ?? 1) <= 1) {
        add(node, pos, section, false);
        continue;
      }
      // A section of several columns lays its blocks out in the print's columns.
      const columns = columnBoxes(spec, contentWidthOf(geoOf(section)) * TWIPS_PER_PX);
      node.forEach((child, offset) => {
        const measure = add(child, pos + 1 + offset, section, true, stacked);
        if (measure) measure.columns = columns;
      });
    }
    const sectionBreak = (s: number) =>
      s + 1 < sections.length
        ? sectionBreakKind(sections[s + 1]!.kind as string | undefined, geoOf(s), geoOf(s + 1))
        : undefined;
    const flow = buildFlow(inputs, sectionBreak, 'print');
    const result = paginate(flow, {
      pageBox: ({ section }) => {
        const geo = geoOf(section);
        return {
          height: geo.height,
          bodyTop: geo.top,
          bodyHeight: Math.max(MIN_BODY, geo.height - geo.top - geo.bottom),
        };
      },
      numberStart: (s) => {
        const v = sections[s]?.pageNumberStart;
        return typeof v === 'number' ? v : undefined;
      },
      gap: 0,
    });
    // The sections' own headers and footers, as the screen shows them: the
    // page setup's texts alone would drop them from a sectioned document.
    const layout = buildLayout({
      flow,
      result,
      positions,
      sections,
      page,
      geometry,
      hide: false,
      gap: 0,
    });
    const doc = buildPrintDocument(view.dom, layout, copyAt, { scale, notesIn: host });
    let pages = doc.pages;
    if (scale !== 1)
      pages = pages.map((html, i) => {
        const geo = layout.sheets[i]?.geo ?? geoOf(0);
        return (
          `<div class="fny-write-scaled" style="position:absolute;left:0;top:0;` +
          `width:${geo.width.toFixed(2)}px;height:${geo.height.toFixed(2)}px;` +
          `zoom:${scale}">${html}</div>`
        );
      });
    let css = doc.css;
    const threads = markup ? threadsOf(readComments(markup.comments)) : [];
    if (options.markup && markup && threads.length > 0) {
      const elementOf = (b: number) => copyAt(positions[flow.blocks[b]?.top ?? -1] ?? -1);
      const sizes = layout.sheets.map((sheet) => ({
        width: sheet.geo.width * scale,
        height: sheet.geo.height * scale,
      }));
      pages = markupPages(
        pages,
        sizes,
        threads,
        markupAnchors(flow, result, layout, elementOf, scale),
        markup.formatDate,
      );
      css += MARKUP_CSS;
    }
    return { ...doc, css, pages };
  } finally {
    host.remove();
  }
}
