// Measuring the rendered editor content, block by block, for the breaker.
// Every length is read from the live DOM, divided by the zoom, and made
// relative to its block's top with the page spacers already inside the block
// taken out, so that a measure describes the unpaginated flow whatever the
// current pagination is. Walks over the DOM use explicit stacks: a document
// may nest lists and tables deeply.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import { moveAt } from './frames';
import type {
  BlockMeasure,
  CellLine,
  CellMeasure,
  FlowProps,
  MeasureItem,
  MeasurePara,
  NoteMeasure,
} from './types';

/** Elements that are never part of a block's lines. */
const SKIPPED =
  '.page-spacer, .page-colbreak, .inline-image-wrap.floating, .drawing-wrap.floating, ' +
  '.notes-separator, .note-label, .note[data-note-kind="foot"]';
/** Inline elements measured as one box. */
const BOXED = 'img, .note-ref, .page-break, .column-break, .drawing-wrap, .fny-tab, br';
/** Lines whose overlap is under this share of the smaller height are separate lines. */
const LINE_OVERLAP = 0.5;
/** A line starting more than this above the previous line's bottom begins a new run. */
const RUN_GAP = 1;
/** A line whose left edge moves by more than this begins a new run (text beside a float). */
const RUN_SHIFT = 20;

interface Box {
  top: number;
  bottom: number;
  left: number;
}

interface Line extends Box {
  node: Node | null;
}

export interface MeasureContext {
  view: EditorView;
  zoom: number;
  flow: (node: PMNode) => FlowProps;
  /**
   * The block lies in CSS columns, which set later lines beside earlier
   * ones: its lines and rows are stacked into one column instead.
   */
  stacked?: boolean;
  /** Endnotes are placed at section ends: measured like footnotes, out of the flow. */
  endnotesAtSectionEnd?: boolean;
}

function spacerShift(el: Element, zoom: number): { top: number; height: number }[] {
  const out: { top: number; height: number }[] = [];
  for (const s of el.querySelectorAll<HTMLElement>('.page-spacer')) {
    const r = s.getBoundingClientRect();
    const margin = parseFloat(getComputedStyle(s).marginTop) || 0;
    const spacer = { top: r.top / zoom, height: r.height / zoom + margin / zoom };
    // The spacers of one table row, one per cell, move the row once.
    const same = out.find((o) => Math.abs(o.top - spacer.top) < 0.5);
    if (same) same.height = Math.max(same.height, spacer.height);
    else out.push(spacer);
  }
  return out;
}

type Shifted = { top: number; height: number };

/**
 * The spacers inside a table: each cell's own (one per moved line; the
 * spacers of one nested row, one per nested cell, move it once), and one
 * per row, the most any of its cells was moved, which moves the rows below.
 * Cells of a row split over pages are moved at lines of their own: summing
 * every cell's spacers took a row's growth as many times as it has cells.
 */
function tableSpacers(el: Element, zoom: number) {
  const cells = new Map<Element, Shifted[]>();
  const rows = new Map<Element, { td: Element; top: number; height: number }[]>();
  for (const s of el.querySelectorAll<HTMLElement>('.page-spacer')) {
    let td = s.closest('td, th');
    while (td && td.closest('table') !== el) td = td.parentElement?.closest('td, th') ?? null;
    const tr = td?.parentElement;
    if (!td || !tr) continue;
    const r = s.getBoundingClientRect();
    const margin = parseFloat(getComputedStyle(s).marginTop) || 0;
    const spacer = { top: r.top / zoom, height: r.height / zoom + margin / zoom };
    let own = cells.get(td);
    if (!own) cells.set(td, (own = []));
    const same = own.find((o) => Math.abs(o.top - spacer.top) < 0.5);
    if (same) same.height = Math.max(same.height, spacer.height);
    else own.push(spacer);
    let row = rows.get(tr);
    if (!row) rows.set(tr, (row = []));
    row.push({ td, ...spacer });
  }
  const byRow = new Map<Element, Shifted>();
  for (const [tr, list] of rows) {
    const sums = new Map<Element, number>();
    for (const s of list) sums.set(s.td, (sums.get(s.td) ?? 0) + s.height);
    byRow.set(tr, {
      top: Math.min(...list.map((s) => s.top)),
      height: Math.max(...sums.values()),
    });
  }
  const all = [...byRow.values()];
  return {
    all,
    /** The spacers that move the lines of cell `td` of row `tr`. */
    of(tr: Element, td: Element | null): Shifted[] {
      const row = byRow.get(tr);
      const others = row ? all.filter((s) => s !== row) : all;
      const own = td ? cells.get(td) : undefined;
      return own ? [...others, ...own] : others;
    },
  };
}

/** Client y less the spacers above it, relative to `origin`. */
function flatten(y: number, origin: number, spacers: { top: number; height: number }[]) {
  let v = y - origin;
  for (const s of spacers) if (s.top < y - 0.01) v -= s.height;
  return v;
}

interface TextblockMeasure {
  items: MeasureItem[];
  breakAfter?: 'page' | 'column';
  first: Node | null;
}

/**
 * The one range that every measure uses. The document updates each live
 * range at every edit until it is collected, so a range per measured block
 * made typing slow in proportion to the blocks measured since the last
 * collection.
 */
let range: Range | null = null;

/** The lines of one textblock, relative to `origin` (a client y). */
function measureTextblock(
  el: HTMLElement,
  ctx: MeasureContext,
  origin: number,
  spacers: { top: number; height: number }[],
): TextblockMeasure {
  const z = ctx.zoom;
  const boxes: (Box & { node: Node })[] = [];
  const markers: { bottom: number; kind: 'page' | 'column' }[] = [];
  const refs: { middle: number; id: number }[] = [];
  let foot = 0;
  range ??= document.createRange();
  const stack: Node[] = [...el.childNodes].reverse();
  while (stack.length > 0) {
    const n = stack.pop()!;
    if (n.nodeType === Node.TEXT_NODE) {
      if (!n.nodeValue) continue;
      range.selectNodeContents(n);
      for (const r of range.getClientRects())
        if (r.height > 0)
          boxes.push({ top: r.top / z, bottom: r.bottom / z, left: r.left / z, node: n });
      continue;
    }
    if (!(n instanceof HTMLElement)) continue;
    if (n.matches(SKIPPED)) {
      if (n.dataset.foot) foot += Number(n.dataset.foot) || 0;
      continue;
    }
    if (n.matches(BOXED) || n.childNodes.length === 0) {
      const r = n.getBoundingClientRect();
      if (n.matches('.page-break, .column-break'))
        markers.push({ bottom: r.bottom / z, kind: n.matches('.page-break') ? 'page' : 'column' });
      if (n.matches('.note-ref') && n.dataset.noteKind !== 'end') {
        const id = Number(n.dataset.noteId);
        if (Number.isFinite(id)) refs.push({ middle: (r.top + r.bottom) / 2 / z, id });
      }
      if (n.tagName === 'BR' && boxes.length > 0) continue;
      if (r.height > 0)
        boxes.push({ top: r.top / z, bottom: r.bottom / z, left: r.left / z, node: n });
      continue;
    }
    for (let i = n.childNodes.length - 1; i >= 0; i--) stack.push(n.childNodes[i]!);
  }
  const lines: Line[] = [];
  for (const b of boxes) {
    const last = lines.at(-1);
    if (last) {
      const overlap = Math.min(last.bottom, b.bottom) - Math.max(last.top, b.top);
      const smaller = Math.min(last.bottom - last.top, b.bottom - b.top);
      if (overlap >= smaller * LINE_OVERLAP) {
        last.top = Math.min(last.top, b.top);
        last.bottom = Math.max(last.bottom, b.bottom);
        last.left = Math.min(last.left, b.left);
        continue;
      }
    }
    lines.push({ top: b.top, bottom: b.bottom, left: b.left, node: b.node });
  }
  const style = getComputedStyle(el);
  const rect = fragmentBounds(el, ctx.stacked === true);
  const padTop = (parseFloat(style.paddingTop) || 0) + (parseFloat(style.borderTopWidth) || 0);
  const padBottom =
    (parseFloat(style.paddingBottom) || 0) + (parseFloat(style.borderBottomWidth) || 0);
  const contentTop = rect.top / z + padTop;
  let contentBottom = rect.bottom / z - padBottom;
  const lineHeight = parseFloat(style.lineHeight);
  const halfLeading = (h: number) =>
    Number.isFinite(lineHeight) && lineHeight > h ? (lineHeight - h) / 2 : 0;
  if (lines.length === 0)
    lines.push({ top: contentTop, bottom: contentBottom, left: 0, node: null });
  const lastLine = lines.at(-1)!;
  if (rect.height === 0)
    contentBottom = lastLine.bottom + halfLeading(lastLine.bottom - lastLine.top);
  contentBottom = Math.max(contentBottom, lastLine.bottom);

  // Runs of lines tile their space: each line ends halfway to the next.
  const tops: number[] = [];
  const bottoms: number[] = [];
  for (let i = 0; i < lines.length; i++) {
    const l = lines[i]!;
    const prev = lines[i - 1];
    const next = lines[i + 1];
    const runStart =
      !prev || l.top > prev.bottom + RUN_GAP || Math.abs(l.left - prev.left) > RUN_SHIFT;
    const runEnd =
      !next || next.top > l.bottom + RUN_GAP || Math.abs(next.left - l.left) > RUN_SHIFT;
    tops.push(
      runStart ? (i === 0 ? contentTop : l.top - halfLeading(l.bottom - l.top)) : bottoms[i - 1]!,
    );
    bottoms.push(
      runEnd
        ? i === lines.length - 1
          ? contentBottom
          : l.bottom + halfLeading(l.bottom - l.top)
        : (l.bottom + next!.top) / 2,
    );
  }
  tops[0] = contentTop - padTop;
  bottoms[bottoms.length - 1] = contentBottom + padBottom;
  const items: MeasureItem[] = lines.map((l, i) => ({
    kind: 'line',
    top: flatten(tops[i]!, origin, spacers),
    bottom: flatten(bottoms[i]!, origin, spacers),
    ink: flatten(Math.max(l.bottom, bottoms[i]!), origin, spacers),
  }));
  if (foot > 0) items[0]!.foot = foot;
  for (const ref of refs) {
    const i = lines.findIndex((l, k) => ref.middle <= (bottoms[k] ?? l.bottom));
    const item = items[i < 0 ? items.length - 1 : i]!;
    (item.notes ??= []).push(ref.id);
  }
  let breakAfter: 'page' | 'column' | undefined;
  for (const m of markers) {
    const i = lines.findIndex((l, k) => k > 0 && l.top >= m.bottom - 1);
    if (i < 0) breakAfter = m.kind;
    else if (m.kind === 'page') items[i]!.pageBreakBefore = true;
    else items[i]!.columnBreakBefore = true;
  }
  if (ctx.stacked)
    // Each line keeps its own height, set below the one before.
    for (let i = 1; i < items.length; i++) {
      const item = items[i]!;
      const h = item.bottom - item.top;
      item.top = items[i - 1]!.bottom;
      item.bottom = item.top + h;
      item.ink = item.bottom;
    }
  // Each line but the first is placed at the position where it begins.
  for (let i = 1; i < lines.length; i++) {
    const pos = lineStart(ctx.view, lines[i]!, range, ctx.zoom);
    if (pos >= 0) items[i]!.at = { kind: 'inline', pos };
  }
  return { items, ...(breakAfter ? { breakAfter } : {}), first: lines[0]!.node };
}

/**
 * The element's box. Split over columns, an element has one box per
 * column; its first box's top and its last box's bottom bound its content.
 */
function fragmentBounds(
  el: Element,
  fragments: boolean,
): { top: number; bottom: number; height: number } {
  const rect = el.getBoundingClientRect();
  if (!fragments) return rect;
  const rects = el.getClientRects();
  if (rects.length < 2) return rect;
  return { top: rects[0]!.top, bottom: rects[rects.length - 1]!.bottom, height: rect.height };
}

/** The document position where a line begins: before its first element, or at its first character. */
function lineStart(view: EditorView, line: Line, range: Range, z: number): number {
  const n = line.node;
  if (!n) return -1;
  try {
    if (n.nodeType !== Node.TEXT_NODE) return view.posAtDOM(n, 0);
    const text = n.nodeValue ?? '';
    let lo = 0;
    let hi = text.length - 1;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      range.setStart(n, mid);
      range.setEnd(n, mid + 1);
      const rects = range.getClientRects();
      const r = rects[rects.length - 1];
      if (r && r.top / z >= line.top - 1) hi = mid;
      else lo = mid + 1;
    }
    return view.posAtDOM(n, lo);
  } catch {
    return -1;
  }
}

/** Layout engines place boxes in 1/64 px and cut margins to that grid toward zero. */
const LAYOUT_UNIT = 64;
const layoutLength = (v: number) => Math.trunc(v * LAYOUT_UNIT + Math.sign(v) * 1e-6) / LAYOUT_UNIT;

/** Heights the style reports this exactly: below this, to a thousandth of a pixel. */
const EXACT_HEIGHT = 4096;
/** A used height further than this from the box's is not the box's. */
const HEIGHT_AGREEMENT = 0.5;

/**
 * An element's border-box height, unzoomed. Far down a long document a
 * client rect's edges are rounded to a coarser step than the engine's own
 * 1/64 px, which made every block a little off and the later pages drift;
 * the used height the style reports is the engine's own, taken when it
 * agrees with the box's (`measured`).
 */
function boxHeight(el: HTMLElement, measured: number): number {
  const s = getComputedStyle(el);
  let h = parseFloat(s.height);
  if (!Number.isFinite(h) || h >= EXACT_HEIGHT) return measured;
  if (s.boxSizing !== 'border-box')
    h +=
      (parseFloat(s.paddingTop) || 0) +
      (parseFloat(s.paddingBottom) || 0) +
      (parseFloat(s.borderTopWidth) || 0) +
      (parseFloat(s.borderBottomWidth) || 0);
  h = Math.round(h * LAYOUT_UNIT) / LAYOUT_UNIT;
  return Math.abs(h - measured) <= HEIGHT_AGREEMENT ? h : measured;
}

const LIST_BOX = 'ol, ul, li';

/**
 * The boxes whose margins the browser collapses into a block's top (or
 * bottom) edge: the block's own, and down through the boxes of a list to
 * its first (or last) item's paragraph. A list's boxes have no margins of
 * their own, so the spacing before a numbered heading lies outside its
 * list, above the list's box: read from the list alone, the heading was
 * laid out that much higher than it is drawn, and the fill below the page's
 * last line covered it.
 */
export function collapsingEdge(el: HTMLElement, side: 'top' | 'bottom'): HTMLElement[] {
  const out: HTMLElement[] = [];
  const top = side === 'top';
  for (let e: Element | null = el; e instanceof HTMLElement;) {
    out.push(e);
    if (!e.matches(LIST_BOX)) break;
    const s = getComputedStyle(e);
    const closed =
      s.display === 'flow-root' ||
      (parseFloat(top ? s.paddingTop : s.paddingBottom) || 0) !== 0 ||
      (parseFloat(top ? s.borderTopWidth : s.borderBottomWidth) || 0) !== 0;
    if (closed) break;
    e = top ? e.firstElementChild : e.lastElementChild;
  }
  return out;
}

/** The margin a block's edge takes in the flow, its collapsing boxes' together. */
function edgeMargin(el: HTMLElement, side: 'top' | 'bottom'): number {
  let most = 0;
  let least = 0;
  for (const e of collapsingEdge(el, side)) {
    const s = getComputedStyle(e);
    const m = parseFloat(side === 'top' ? s.marginTop : s.marginBottom) || 0;
    most = Math.max(most, m);
    least = Math.min(least, m);
  }
  return most + least;
}

function margins(el: HTMLElement, zoom: number) {
  return {
    mt: layoutLength(edgeMargin(el, 'top')) / zoom,
    mb: layoutLength(edgeMargin(el, 'bottom')) / zoom,
  };
}

function textblocksOf(node: PMNode, pos: number): { node: PMNode; pos: number }[] {
  if (node.isTextblock) return [{ node, pos }];
  const out: { node: PMNode; pos: number }[] = [];
  node.descendants((child, p) => {
    if (child.isTextblock) {
      out.push({ node: child, pos: pos + 1 + p });
      return false;
    }
    return child.type.name !== 'table';
  });
  return out;
}

const sectionEndOf = (node: PMNode): number | undefined => {
  const extra = node.attrs.extra as { sectionEnd?: unknown } | null | undefined;
  return typeof extra?.sectionEnd === 'number' ? extra.sectionEnd : undefined;
};

function flowMeasure(
  node: PMNode,
  pos: number,
  el: HTMLElement,
  ctx: MeasureContext,
): BlockMeasure {
  const z = ctx.zoom;
  const rect = fragmentBounds(el, ctx.stacked === true);
  const origin = rect.top / z;
  const spacers = spacerShift(el, z);
  const items: MeasureItem[] = [];
  const paras: MeasurePara[] = [];
  let pending: 'page' | 'column' | undefined;
  let prev: HTMLElement | undefined;
  for (const tb of textblocksOf(node, pos)) {
    const dom = ctx.view.nodeDOM(tb.pos);
    if (!(dom instanceof HTMLElement)) continue;
    const m = measureTextblock(dom, ctx, origin, spacers);
    const first = items.length;
    const flow = ctx.flow(tb.node);
    const head = m.items[0]!;
    if (first > 0) head.at = { kind: 'inline', pos: tb.pos + 1 - pos };
    if (flow.pageBreakBefore || pending === 'page') head.pageBreakBefore = true;
    if (pending === 'column') head.columnBreakBefore = true;
    pending = m.breakAfter;
    for (const item of m.items)
      if (item.at && item !== head)
        item.at = { kind: 'inline', pos: (item.at as { pos: number }).pos - pos };
    // Set in a later column, a textblock keeps the space above it that it
    // has in one column, or the print shows the gap in its place.
    if (ctx.stacked && prev && first > 0)
      restack(m.items, items[first - 1]!.bottom + layoutLength(marginBetween(prev, dom)) / z);
    prev = dom;
    items.push(...m.items);
    const end = sectionEndOf(tb.node);
    paras.push({
      first,
      last: items.length - 1,
      flow,
      ...(end !== undefined ? { sectionEnd: end } : {}),
    });
  }
  const breakAfter = pending;
  let height = ctx.stacked ? rect.height / z : boxHeight(el, rect.height / z);
  for (const s of spacers) height -= s.height;
  if (items.length === 0) return atomMeasure(el, z, spacers);
  if (rect.height === 0 || ctx.stacked) height = items.at(-1)!.bottom;
  return {
    kind: 'flow',
    height,
    ...margins(el, z),
    items,
    paras,
    ...(breakAfter ? { breakAfter } : {}),
    pad: 0,
  };
}

/**
 * The space the browser sets between two textblocks of one block in one
 * column: the margins below `a` and above `b`, and those of the boxes
 * around each up to the one holding both, collapsed together.
 */
function marginBetween(a: Element, b: Element): number {
  let most = 0;
  let least = 0;
  const take = (e: Element, side: 'marginTop' | 'marginBottom') => {
    const m = parseFloat(getComputedStyle(e)[side]) || 0;
    most = Math.max(most, m);
    least = Math.min(least, m);
  };
  for (let e: Element | null = a; e && !e.contains(b); e = e.parentElement) take(e, 'marginBottom');
  for (let e: Element | null = b; e && !e.contains(a); e = e.parentElement) take(e, 'marginTop');
  return most + least;
}

/** Moves items that begin above `bottom` (set in a later column) below it. */
function restack(items: MeasureItem[], bottom: number) {
  const first = items[0];
  if (!first || first.top >= bottom - RUN_GAP) return;
  const d = bottom - first.top;
  for (const item of items) {
    item.top += d;
    item.bottom += d;
    if (item.anchorTop !== undefined) item.anchorTop += d;
    if (item.ink !== undefined) item.ink += d;
    for (const cell of item.cells ?? []) {
      cell.bottom += d;
      for (const line of cell.lines) {
        line.top += d;
        line.bottom += d;
      }
    }
  }
}

function atomMeasure(el: HTMLElement, zoom: number, spacers = spacerShift(el, zoom)): BlockMeasure {
  let height = boxHeight(el, el.getBoundingClientRect().height / zoom);
  for (const s of spacers) height -= s.height;
  return {
    kind: 'atom',
    height,
    ...margins(el, zoom),
    items: [{ kind: 'atom', top: 0, bottom: height }],
    paras: [],
    pad: 0,
  };
}

/** One row's lines, relative to the table's flattened top and its position. */
function measureRow(
  row: PMNode,
  rowPos: number,
  tr: HTMLElement,
  pos: number,
  top: number,
  bottom: number,
  origin: number,
  spacers: ReturnType<typeof tableSpacers>,
  ctx: MeasureContext,
): { item: MeasureItem; starts: number[] } {
  const z = ctx.zoom;
  const cells: CellMeasure[] = [];
  const starts: number[] = [];
  row.forEach((cell, cellOffset) => {
    const cellPos = rowPos + 1 + cellOffset;
    starts.push(cellPos + 1 - pos);
    const td = ctx.view.nodeDOM(cellPos);
    const moved = spacers.of(tr, td instanceof Element ? td : null);
    const lines: CellMeasure['lines'] = [];
    cell.descendants((child, offset) => {
      const at = cellPos + 1 + offset;
      // A nested row moves whole: its cells' starts take the spacer.
      if (child.type.name === 'table') {
        child.forEach((nested, rowOffset) => {
          const nestedPos = at + 1 + rowOffset;
          const dom = ctx.view.nodeDOM(nestedPos);
          if (!(dom instanceof HTMLElement)) return;
          const r = dom.getBoundingClientRect();
          const cellStarts: number[] = [];
          nested.forEach((_, o) => cellStarts.push(nestedPos + 2 + o - pos));
          lines.push({
            top: flatten(r.top / z, origin, moved),
            bottom: flatten(r.bottom / z, origin, moved),
            at: { kind: 'cells', cells: cellStarts },
          });
        });
        return false;
      }
      if (!child.isTextblock) return true;
      const dom = ctx.view.nodeDOM(at);
      if (!(dom instanceof HTMLElement)) return false;
      measureTextblock(dom, ctx, origin, moved).items.forEach((line, i) =>
        lines.push({
          top: line.top,
          bottom: line.bottom,
          // A paragraph's first line moves from the paragraph's start, not the row's.
          at: {
            kind: 'inline',
            pos:
              (i === 0 ? at + 1 : ((line.at as { pos: number } | undefined)?.pos ?? at + 1)) - pos,
          },
        }),
      );
      return false;
    });
    cells.push({ bottom: lines.at(-1)?.bottom ?? top, lines });
  });
  const item: MeasureItem = { kind: 'row', top, bottom, cells };
  if (tr.hasAttribute('data-header')) item.header = true;
  if (tr.hasAttribute('data-cant-split')) item.cantSplit = true;
  const notes = [...tr.querySelectorAll<HTMLElement>('.note-ref')]
    .filter((n) => n.dataset.noteKind !== 'end')
    .map((n) => Number(n.dataset.noteId))
    .filter(Number.isFinite);
  if (notes.length > 0) item.notes = notes;
  return { item, starts };
}

/** A measured row as it was: lengths from the table's flattened top, positions from the table's. */
export interface CachedRow {
  tr: HTMLElement;
  /** The row's position less the table's. */
  rel: number;
  item: MeasureItem;
  starts: number[];
}

/**
 * Row measures kept across passes: typing in one cell of a long table then
 * measures that row alone. A row is reused while its node, its element and
 * everything inside it stay the same, and nothing of the table outside its
 * rows (the columns) changed.
 */
export interface RowCache {
  row(row: PMNode, tr: HTMLElement, table: HTMLElement): CachedRow | undefined;
  keep(row: PMNode, cached: CachedRow): void;
  /** After the table's pass: every row of it is now known. */
  done(table: HTMLElement): void;
}

/** `cached` moved down by `dy` and along by `dp`; a fresh item unless it did not move. */
function movedRow(
  cached: CachedRow,
  dy: number,
  dp: number,
): { item: MeasureItem; starts: number[] } {
  const { item } = cached;
  // Nothing after the pass reads a row's lines but its own place, which
  // stayed: the kept item serves as it is.
  if (dy === 0 && dp === 0) return { item, starts: cached.starts };
  const at = (a: CellLine['at']) => (a ? { at: moveAt(a, dp) } : {});
  const moved: MeasureItem = {
    kind: 'row',
    top: item.top + dy,
    bottom: item.bottom + dy,
    cells: (item.cells ?? []).map((cell) => ({
      bottom: cell.bottom + dy,
      lines: cell.lines.map((l) => ({ top: l.top + dy, bottom: l.bottom + dy, ...at(l.at) })),
    })),
  };
  if (item.header) moved.header = true;
  if (item.cantSplit) moved.cantSplit = true;
  if (item.notes) moved.notes = [...item.notes];
  return { item: moved, starts: cached.starts.map((s) => s + dp) };
}

/** Row `b` joined to the row `a` above it, into a new item: `a` may be a kept measure. */
function joinRows(a: MeasureItem, b: MeasureItem): MeasureItem {
  const out: MeasureItem = {
    ...a,
    bottom: b.bottom,
    cells: [...(a.cells ?? []), ...(b.cells ?? [])],
  };
  if (b.cantSplit) out.cantSplit = true;
  if (b.notes) out.notes = [...(a.notes ?? []), ...b.notes];
  return out;
}

function tableMeasure(
  node: PMNode,
  pos: number,
  el: HTMLElement,
  ctx: MeasureContext,
  rows?: RowCache,
): BlockMeasure {
  const z = ctx.zoom;
  const origin = fragmentBounds(el, ctx.stacked === true).top / z;
  const moved = tableSpacers(el, z);
  const spacers = moved.all;
  // Stacked rows depend on the rows before them: measured afresh each time.
  const cache = ctx.stacked ? undefined : rows;
  const items: MeasureItem[] = [];
  let headerRows = 0;
  let headerHeight = 0;
  let leading = true;
  let boundTo = -1;
  node.forEach((row, rowOffset, index) => {
    const rowPos = pos + 1 + rowOffset;
    const tr = ctx.view.nodeDOM(rowPos);
    if (!(tr instanceof HTMLElement)) return;
    const r = tr.getBoundingClientRect();
    const top = flatten(r.top / z, origin, spacers);
    const bottom = flatten(r.bottom / z, origin, spacers);
    let hit = cache?.row(row, tr, el);
    // A row of another height than before was laid out anew.
    if (hit && Math.abs(hit.item.bottom - hit.item.top - (bottom - top)) >= 0.01) hit = undefined;
    let fresh: { item: MeasureItem; starts: number[] } | undefined;
    if (!hit) {
      fresh = measureRow(row, rowPos, tr, pos, top, bottom, origin, moved, ctx);
      if (cache) {
        hit = { tr, rel: rowPos - pos, ...fresh };
        cache.keep(row, hit);
      }
    }
    // A moved measure is copied: the rest of the pass sets the row's place.
    const { item, starts } = hit
      ? movedRow(hit, top - hit.item.top, rowPos - pos - hit.rel)
      : fresh!;
    if (index > 0) item.at = { kind: 'cells', cells: starts };
    // Rows that a merged cell spans are one unit: its lines run through them.
    const bound = index <= boundTo && items.length > 0;
    row.forEach((cell) => {
      boundTo = Math.max(boundTo, index + (Number(cell.attrs.rowspan) || 1) - 1);
    });
    const header = item.header === true;
    if (leading && header) {
      if (!bound) headerRows++;
      headerHeight += bottom - top;
    } else leading = false;
    if (ctx.stacked && items.length > 0) restack([item], items.at(-1)!.bottom);
    if (bound) items[items.length - 1] = joinRows(items.at(-1)!, item);
    else items.push(item);
  });
  cache?.done(el);
  if (items.length === 0) return atomMeasure(el, z, spacers);
  let height = boxHeight(el, el.getBoundingClientRect().height / z);
  for (const s of spacers) height -= s.height;
  if (ctx.stacked) height = items.at(-1)!.bottom;
  return {
    kind: 'table',
    height,
    ...margins(el, z),
    items,
    paras: [],
    pad: 0,
    headerRows,
    headerHeight,
  };
}

/** A note's lines relative to its top (positions relative to `base`) and its height. */
function noteLines(note: HTMLElement, base: number, ctx: MeasureContext) {
  const z = ctx.zoom;
  const r = note.getBoundingClientRect();
  const spacers = spacerShift(note, z);
  const lines: NoteMeasure['lines'] = [];
  for (const p of note.querySelectorAll<HTMLElement>('p, h1, h2, h3, h4, h5, h6')) {
    const items = measureTextblock(p, ctx, r.top / z, spacers).items;
    items.forEach((line, i) => {
      // Where a piece continued on the next page, or a page, begins.
      const at =
        i === 0 ? paragraphStart(ctx.view, p) : (line.at as { pos: number } | undefined)?.pos;
      lines.push({
        top: line.top,
        bottom: line.bottom,
        ...(at !== undefined && at >= 0 ? { at: at - base } : {}),
      });
    });
  }
  const shift = spacers.reduce((sum, s) => sum + s.height, 0);
  let height = r.height / z - shift;
  // A last paragraph's bottom margin collapses out of a note in the flow
  // and stays inside a paged one: left out of the height alike, so that a
  // note measures the same before and after its sheet is drawn, and given
  // apart.
  const last = note.lastElementChild;
  if (!last?.matches('p, h1, h2, h3, h4, h5, h6')) return { lines, height, after: 0 };
  height = Math.min(height, (last.getBoundingClientRect().bottom - r.top) / z - shift);
  const after = Math.max(0, parseFloat(getComputedStyle(last).marginBottom) || 0) / z;
  return { lines, height, after };
}

/**
 * The notes container: footnotes are kept aside for the breaker; endnotes,
 * at the end of the document, are lines of the flow, one note below the
 * other whatever the footnotes between them do; at section ends they are
 * kept aside too, for the flow builder's groups.
 */
function notesMeasure(el: HTMLElement, pos: number, ctx: MeasureContext): BlockMeasure {
  const footnotes: NoteMeasure[] = [];
  const endnotes: NoteMeasure[] = [];
  const items: MeasureItem[] = [];
  let y = 0;
  for (const note of el.querySelectorAll<HTMLElement>('.note')) {
    const id = Number(note.dataset.noteId);
    if (!Number.isFinite(id)) continue;
    const { lines, height, after } = noteLines(note, pos, ctx);
    if (note.dataset.noteKind === 'foot') {
      // A footnote's space after parts it from the next one, as in print.
      footnotes.push({ id, height: height + after, lines, ...(after > 0 ? { after } : {}) });
      continue;
    }
    if (ctx.endnotesAtSectionEnd) {
      endnotes.push({ id, height, lines });
      continue;
    }
    const sep = note.previousElementSibling;
    // A hidden separator has no boxes, though its margins still compute.
    if (
      sep instanceof HTMLElement &&
      sep.matches('.notes-separator-end') &&
      sep.getClientRects().length > 0
    ) {
      // With both margins: the top one may collapse out of the container, whose
      // flow place is still the previous block's end.
      const style = getComputedStyle(sep);
      const outer =
        sep.getBoundingClientRect().height +
        (parseFloat(style.marginTop) || 0) +
        (parseFloat(style.marginBottom) || 0);
      items.push({ kind: 'atom', top: y, bottom: y + outer / ctx.zoom });
      y += outer / ctx.zoom;
    }
    if (lines.length === 0) items.push({ kind: 'atom', top: y, bottom: y + height });
    for (const line of lines)
      items.push({
        kind: 'line',
        top: y + line.top,
        bottom: y + line.bottom,
        ...(line.at !== undefined ? { at: { kind: 'inline', pos: line.at } } : {}),
      });
    y += Math.max(height, lines.at(-1)?.bottom ?? 0);
  }
  return {
    kind: 'notes',
    height: y,
    mt: 0,
    mb: 0,
    items,
    paras: [],
    pad: 0,
    footnotes,
    ...(ctx.endnotesAtSectionEnd ? { endnotes } : {}),
  };
}

function paragraphStart(view: EditorView, el: HTMLElement): number {
  try {
    return view.posAtDOM(el, 0);
  } catch {
    return -1;
  }
}

/**
 * Whether two measures hold the same values. Measures are plain records of
 * a depth their types fix, so the recursion is bounded.
 */
export function sameValues(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (!sameValues(a[i], b[i])) return false;
    return true;
  }
  if (Array.isArray(b)) return false;
  const x = a as Record<string, unknown>;
  const y = b as Record<string, unknown>;
  let count = 0;
  for (const k in x) {
    if (!(k in y) || !sameValues(x[k], y[k])) return false;
    count++;
  }
  return count === Object.keys(y).length;
}

/** The parent of the block last asked for its box in the current task. */
let asked: Element | null = null;

/**
 * A group the browser skips is laid out for a query, but the first query
 * after a spacer came into or left it answers from the layout it had
 * before, which put a block a spacer's height off; the next are fresh.
 * Groups far from the view are hidden, and until the layout sizes them the
 * browser skips those out of view by itself: which ones are skipped follows
 * the scroll position, so the first block measured in each group in a task
 * is asked once first, or the pages would depend on where the view was.
 */
function askFirst(el: HTMLElement) {
  const parent = el.parentElement;
  if (parent === asked) return;
  if (asked === null) queueMicrotask(() => (asked = null));
  asked = parent;
  el.getBoundingClientRect();
}

/** A top-level block's measure, by the kind of its node. */
export function measureBlock(
  node: PMNode,
  pos: number,
  el: HTMLElement,
  ctx: MeasureContext,
  rows?: RowCache,
): BlockMeasure {
  askFirst(el);
  const name = node.type.name;
  if (name === 'notes') return notesMeasure(el, pos, ctx);
  if (name === 'table') return tableMeasure(node, pos, el, ctx, rows);
  if (node.isAtom || name === 'toc' || name === 'horizontalRule' || name === 'columns')
    return atomMeasure(el, ctx.zoom);
  return flowMeasure(node, pos, el, ctx);
}

/** The widgets pagination puts between blocks, which measures leave out. */
const isWidget = (n: Node) =>
  n instanceof HTMLElement && n.matches('.page-spacer, .page-colbreak, .page-lift');

/** A display group that the layout contains, at the height the layout gives it. */
export const SKIPPED_GROUP = 'page-skip';
/** Such a group far from the view, which is not rendered (see farGroups). */
export const FAR_GROUP = 'page-far';

interface Cached {
  el: HTMLElement;
  style: string;
  measure: BlockMeasure;
}

/**
 * Keeps each top-level node's measure while the node, its element and the
 * element's inline style stay the same and nothing inside it changed.
 */
export class PageMeasurer implements RowCache {
  private cache = new WeakMap<PMNode, Cached>();
  private dirty = new WeakSet<Element>();
  private rows = new WeakMap<PMNode, CachedRow>();
  /** Elements changed outside any table row: a table's columns, its rows added or removed. */
  private framesDirty = new WeakSet<Element>();
  /**
   * The outermost elements below the groups that changed since the last
   * complete pass: the blocks an edit's pass measures again, besides the
   * changed nodes.
   */
  readonly touched = new Set<Element>();
  /**
   * Where a block or a display group may have left the editor since the
   * last pass began, the elements it was taken from (or anywhere): only
   * there can a node that did not change have been given a new element.
   */
  private replaced: Set<Element> | 'anywhere' = 'anywhere';
  private observer: MutationObserver;
  private key = '';
  /** Blocks measured afresh in the last pass. */
  measured = 0;
  /** Of those, the ones whose measure differs from the one they had (or had none). */
  changed = 0;

  constructor(
    private readonly root: HTMLElement,
    onChange: () => void,
  ) {
    this.observer = new MutationObserver((records) => {
      let any = false;
      for (const r of records) if (this.mark(r)) any = true;
      if (any) onChange();
    });
    this.observer.observe(root, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
    });
  }

  private mark(r: MutationRecord): boolean {
    this.noteRemoval(r);
    if (r.type === 'childList' && [...r.addedNodes, ...r.removedNodes].every(isWidget))
      return false;
    if (r.type === 'attributes') {
      const t = r.target as Element;
      // Groups change only their skipping and size, which measures leave out.
      if (t.matches?.('.page-spacer, .note, .notes-area, .fny-group')) return false;
      if (r.attributeName === 'style' && t.parentElement?.matches('.tiptap-content, .fny-group')) {
        // Its measure is kept while its style stays the same: looked at again.
        this.touched.add(t);
        return false;
      }
    }
    if (r.type === 'childList')
      for (const added of r.addedNodes) if (added instanceof Element) this.touched.add(added);
    let n: Node | null = r.target;
    let any = false;
    let inRow = false;
    let outer: Element | null = null;
    while (n && n !== this.root) {
      if (n instanceof Element) {
        this.dirty.add(n);
        any = true;
        if (n.tagName === 'TR') inRow = true;
        else if (!inRow) this.framesDirty.add(n);
        if (!n.classList.contains('fny-group')) outer = n;
      }
      n = n.parentNode;
    }
    if (outer) this.touched.add(outer);
    return any;
  }

  private noteRemoval(r: MutationRecord) {
    const { replaced } = this;
    if (replaced === 'anywhere' || r.type !== 'childList' || r.removedNodes.length === 0) return;
    const parent = r.target;
    if (
      parent !== this.root &&
      !(parent instanceof Element && parent.classList.contains('fny-group'))
    )
      return;
    if (replaced.has(parent as Element)) return;
    for (const n of r.removedNodes)
      if (n instanceof Element && !isWidget(n)) {
        replaced.add(parent as Element);
        return;
      }
  }

  /**
   * The editor element and groups that blocks or groups may have been taken
   * from since the last call, 'anywhere' when that is not known; none when
   * nothing was.
   */
  takeReplaced(): ReadonlySet<Element> | 'anywhere' | null {
    const replaced = this.replaced;
    this.replaced = new Set();
    return replaced === 'anywhere' || replaced.size > 0 ? replaced : null;
  }

  /** Whether a block or group may have been replaced since the last pass began. */
  get maybeReplaced(): boolean {
    return this.replaced === 'anywhere' || this.replaced.size > 0;
  }

  /** Drops every measure when the width, zoom or key changes; true when it did. */
  check(key: string): boolean {
    const changed = key !== this.key;
    if (changed) this.dropAll();
    this.key = key;
    return changed;
  }

  dropAll() {
    this.cache = new WeakMap();
    this.dirty = new WeakSet();
    this.rows = new WeakMap();
    this.framesDirty = new WeakSet();
  }

  row(row: PMNode, tr: HTMLElement, table: HTMLElement): CachedRow | undefined {
    const hit = this.rows.get(row);
    if (!hit || hit.tr !== tr || this.dirty.has(tr) || this.framesDirty.has(table))
      return undefined;
    return hit;
  }

  keep(row: PMNode, cached: CachedRow) {
    this.rows.set(row, cached);
    this.dirty.delete(cached.tr);
  }

  done(table: HTMLElement) {
    this.framesDirty.delete(table);
  }

  private cached(node: PMNode, el: HTMLElement): BlockMeasure | undefined {
    const hit = this.cache.get(node);
    if (!hit || hit.el !== el || this.dirty.has(el)) return undefined;
    return hit.style === (el.getAttribute('style') ?? '') ? hit.measure : undefined;
  }

  /**
   * The block's measure; `was`, the measure it had before, when the block
   * measures the same again: pagination tells a changed block by its
   * measure's identity, so a keystroke that moves no line lays out nothing.
   */
  measure(
    node: PMNode,
    pos: number,
    el: HTMLElement,
    ctx: MeasureContext,
    was?: BlockMeasure,
  ): BlockMeasure {
    const hit = this.cached(node, el);
    if (hit) return hit;
    const style = el.getAttribute('style') ?? '';
    // The element's own style is not observed, and may set the table's width.
    const before = this.cache.get(node);
    if (before && before.style !== style) this.framesDirty.add(el);
    let measure = measureBlock(node, pos, el, ctx, this);
    this.measured++;
    if (was && sameValues(measure, was)) measure = was;
    else this.changed++;
    this.cache.set(node, { el, style, measure });
    this.dirty.delete(el);
    return measure;
  }

  /**
   * Discards the observations made so far (the run's own changes), but for
   * blocks the view drew anew, whose elements the next pass must look up.
   */
  flush() {
    for (const r of this.observer.takeRecords()) this.noteRemoval(r);
  }

  destroy() {
    this.observer.disconnect();
  }
}
