// The layout record: what the page frame draws and the rest of the page
// reads (page numbers, the page of a node, the page map). It is derived from
// a paginate result alone, so that the same record serves the screen and
// printing.
import type { Section } from '../model/types';
import { endSeparators } from './endnotes';
import { formatPageNumber, pageIndexAt, type PageGeometry } from './numbers';
import { fillNumbers, headerFooterStory } from './sections';
import { NOTE_SEPARATOR, type Flow, type Page, type PaginateResult } from './types';

export interface LayoutPage {
  section: number;
  first: boolean;
  value: number;
  number: string;
}

export interface SheetNote {
  id: number;
  n: string;
  from: number;
  to: number;
  top: number;
}

export interface Sheet {
  index: number;
  top: number;
  height: number;
  bodyTop: number;
  bodyBottom: number;
  contentEnd: number;
  geo: PageGeometry;
  header: string;
  footer: string;
  notesTop: number;
  notes: SheetNote[];
  repeat?: { pos: number; top: number; height: number };
  endSeps: number[];
  rules: { top: number; height: number; xs: number[] }[];
  /** The STYLEREF results of its header and footer, by field kind as JSON, for drawn stories. */
  styleRefs?: Record<string, string>;
}

export interface PageLayout {
  pages: LayoutPage[];
  nodePage: number[];
  pageStarts: number[];
  firstHeader: string;
  lastFooter: string;
  sheets: Sheet[];
  origin: number;
  height: number;
  gap: number;
  hide: boolean;
  flow: Flow;
  result: PaginateResult;
  positions: number[];
}

export interface LayoutInput {
  flow: Flow;
  result: PaginateResult;
  /** Document position of each measured block. */
  positions: number[];
  sections: readonly Section[];
  page: unknown;
  /** Geometry of each section (one entry when there are none). */
  geometry: readonly PageGeometry[];
  hide: boolean;
  gap: number;
  /** True for a section whose columns are separated by a rule. */
  ruled?: (section: number) => boolean;
  /** The number labels of the notes, given the page index of a position on these pages. */
  noteLabels?: (pageOf: (pos: number) => number) => ReadonlyMap<number, string>;
  /**
   * A STYLEREF result over the body range from `from` up to `to`, for the
   * headers and footers; given only when some story holds one, as then every
   * sheet's texts follow the whole document.
   */
  styleRef?: (kind: unknown, from: number, to: number) => string | null;
}

const sectionFormat = (sections: readonly Section[], i: number) => {
  const f = sections[i]?.pageNumberFormat;
  return typeof f === 'string' ? f : undefined;
};

/** What a layout was built from, so that the next one can take over what did not change. */
interface Basis {
  /** The result's pages as they were: the result's own list is taken over by the next run. */
  records: readonly Page[];
  sections: readonly Section[];
  page: unknown;
  geometry: readonly PageGeometry[];
  counts: Map<number, number>;
  /** Pages whose sheet reads more than its page record and texts: repeats, column rules, notes. */
  special: number[];
}

const bases = new WeakMap<PageLayout, Basis>();

const sameGeometry = (a: readonly PageGeometry[], b: readonly PageGeometry[]) =>
  a.length === b.length &&
  a.every(
    (g, i) =>
      g.width === b[i]!.width &&
      g.height === b[i]!.height &&
      g.top === b[i]!.top &&
      g.bottom === b[i]!.bottom &&
      g.left === b[i]!.left &&
      g.right === b[i]!.right &&
      g.header === b[i]!.header &&
      g.footer === b[i]!.footer,
  );

/**
 * The pages that `previous` can give: those before `from` as they were, and
 * those from `to` on moved by the flow's kept tail. A resumed breaker keeps
 * the page records before the change and, when it rejoins the previous
 * result, those after; the pages between are new.
 */
function reusable(input: LayoutInput, previous: PageLayout | null | undefined) {
  const basis = previous ? bases.get(previous) : undefined;
  const { flow, result } = input;
  const count = result.pages.length;
  if (
    !previous ||
    !basis ||
    input.styleRef !== undefined ||
    basis.records.length !== count ||
    basis.sections !== input.sections ||
    basis.page !== input.page ||
    previous.hide !== input.hide ||
    previous.gap !== input.gap ||
    !sameGeometry(basis.geometry, input.geometry) ||
    // Endnote groups put later nodes' units between earlier ones.
    flow.endGroups.length > 0
  )
    return undefined;
  const same = (i: number) => result.pages[i] === basis.records[i];
  let from = 0;
  while (from < count && same(from)) from++;
  let to = count;
  while (to > from && same(to - 1)) to--;
  const tail = flow.reuse && flow.reuse.tail >= 0 ? flow.reuse : undefined;
  // Kept pages after new ones are the rejoined tail, which only a kept flow tail gives.
  if (to < count && (!tail || result.pages[to]!.start < tail.tail)) return undefined;
  if (from === count && tail && result.pages[count - 1]!.start >= tail.tail) return undefined;
  return { previous, basis, from, to, dPos: tail?.pos ?? 0, dNode: tail?.blocks ?? 0 };
}

/**
 * Builds the layout record of a paginate result. Given the layout built
 * from the result this one resumed from, it takes over the entries of the
 * pages the breaker kept and builds only those of the pages between; the
 * record is the same as one built from nothing.
 */
export function buildLayout(input: LayoutInput, previous?: PageLayout | null): PageLayout {
  const { flow, result, positions, sections, hide, gap } = input;
  const count = result.pages.length;
  const counts = new Map<number, number>();
  for (const p of result.pages) counts.set(p.section, (counts.get(p.section) ?? 0) + 1);
  const reuse = reusable(input, previous);
  const from = reuse?.from ?? 0;
  const to = reuse?.to ?? count;
  const kept = (i: number) => reuse !== undefined && (i < from || i >= to);

  const pageOf = (p: Page): LayoutPage => ({
    section: p.section,
    first: p.first,
    value: p.value,
    number: formatPageNumber(p.value, sectionFormat(sections, p.section)),
  });
  const pages: LayoutPage[] = reuse
    ? reuse.previous.pages
        .slice(0, from)
        .concat(result.pages.slice(from, to).map(pageOf), reuse.previous.pages.slice(to))
    : result.pages.map(pageOf);

  // A page's first position: its first unit's reference, never decreasing.
  const pageStarts: number[] = reuse ? reuse.previous.pageStarts.slice(0, from) : [];
  for (let i = pageStarts.length; i < count; i++) {
    const unit = flow.units[result.pages[i]!.start];
    const at = unit?.at;
    let pos = i === 0 ? 0 : at ? (at.kind === 'cells' ? (at.cells[0] ?? 0) : at.pos) : Infinity;
    if (!Number.isFinite(pos)) pos = pageStarts.at(-1) ?? 0;
    pageStarts.push(Math.max(pos, pageStarts.at(-1) ?? 0));
    // Past the new pages, once a start is the old one moved, so are all later ones.
    if (reuse && i >= to && pageStarts[i] === reuse.previous.pageStarts[i]! + reuse.dPos) {
      for (let j = i + 1; j < count; j++)
        pageStarts.push(reuse.previous.pageStarts[j]! + reuse.dPos);
      break;
    }
  }

  const nodePage = reuse ? nodePagesFrom(input, reuse) : fill(nodePages(input, 0, count, -1));

  const styleRef = input.styleRef;
  const text = (part: 'headers' | 'footers', i: number, found?: Record<string, string>) => {
    if (hide) return '';
    const p = result.pages[i]!;
    const from = pageStarts[i] ?? 0;
    const to = pageStarts[i + 1] ?? Infinity;
    const ref =
      styleRef &&
      ((kind: unknown) => {
        const value = styleRef(kind, from, to);
        if (value !== null && found) found[JSON.stringify(kind)] = value;
        return value;
      });
    return fillNumbers(
      headerFooterStory(sections, input.page, part, p, counts.get(p.section), ref),
      pages[i]!.number,
      count,
    );
  };
  const labels = input.noteLabels?.((pos) => pageIndexAt(pageStarts, pos));
  const sheetOf = (
    i: number,
    texts?: { header: string; footer: string; styleRefs?: Record<string, string> },
  ): Sheet => {
    const p = result.pages[i]!;
    const geo = input.geometry[Math.min(p.section, input.geometry.length - 1)]!;
    const bodyTop = p.sheetTop + p.box.bodyTop;
    const bodyBottom = bodyTop + p.box.bodyHeight;
    const notesTop = bodyBottom - p.notesHeight;
    const notes: SheetNote[] = [];
    const found: Record<string, string> = {};
    let top = notesTop + NOTE_SEPARATOR;
    for (const piece of p.footnotes) {
      notes.push({ ...piece, n: labels?.get(piece.id) ?? '', top });
      top += piece.to - piece.from;
    }
    const sheet: Sheet = {
      index: i,
      top: p.sheetTop,
      height: p.box.height,
      bodyTop,
      bodyBottom,
      contentEnd: Math.min(p.contentEnd, notesTop),
      geo,
      header: texts?.header ?? text('headers', i, found),
      footer: texts?.footer ?? text('footers', i, found),
      notesTop,
      notes,
      endSeps: endSeparators(flow, result, p),
      rules: [],
    };
    const styleRefs = texts ? texts.styleRefs : found;
    if (styleRefs && Object.keys(styleRefs).length > 0) sheet.styleRefs = styleRefs;
    if (p.repeat) {
      const block = flow.tables[p.repeat.table]?.block;
      const pos = block !== undefined ? positions[flow.blocks[block]?.top ?? -1] : undefined;
      if (pos !== undefined) sheet.repeat = { pos, top: bodyTop, height: p.repeat.height };
    }
    for (const set of p.sets) {
      const region = flow.regions[set.region];
      if (
        !region ||
        region.columns.length < 2 ||
        input.ruled?.(flow.units[region.first]?.section ?? -1) !== true
      )
        continue;
      const xs: number[] = [];
      for (let c = 1; c < region.columns.length; c++) {
        const a = region.columns[c - 1]!;
        const b = region.columns[c]!;
        xs.push((a.x + a.width + b.x) / 2);
      }
      sheet.rules.push({ top: set.top, height: set.height, xs });
    }
    return sheet;
  };
  const isSpecial = (i: number) => {
    const p = result.pages[i]!;
    return (
      p.repeat !== undefined ||
      p.sets.length > 0 ||
      (labels !== undefined && p.footnotes.length > 0)
    );
  };

  let sheets: Sheet[];
  let special: number[];
  if (reuse) {
    const old = reuse.previous.sheets;
    const fresh = Array.from({ length: to - from }, (_, k) => sheetOf(from + k));
    sheets = old.slice(0, from).concat(fresh, old.slice(to));
    // A kept sheet's texts count its section's pages; its other parts read the new flow.
    const recount = new Set<number>();
    for (const [s, n] of counts) if (reuse.basis.counts.get(s) !== n) recount.add(s);
    const rebuild = (i: number) => {
      const texts = recount.has(result.pages[i]!.section) ? undefined : sheets[i];
      sheets[i] = sheetOf(i, texts);
    };
    if (recount.size > 0)
      for (let i = 0; i < count; i++)
        if (kept(i) && recount.has(result.pages[i]!.section)) rebuild(i);
    special = [];
    for (const i of reuse.basis.special) {
      if (i >= from) break;
      if (!recount.has(result.pages[i]!.section)) rebuild(i);
      special.push(i);
    }
    for (let i = from; i < to; i++) if (isSpecial(i)) special.push(i);
    for (const i of reuse.basis.special) {
      if (i < to) continue;
      if (!recount.has(result.pages[i]!.section)) rebuild(i);
      special.push(i);
    }
  } else {
    sheets = result.pages.map((_, i) => sheetOf(i));
    special = [];
    for (let i = 0; i < count; i++) if (isSpecial(i)) special.push(i);
  }
  const layout: PageLayout = {
    pages,
    nodePage,
    pageStarts,
    firstHeader: sheets[0]?.header ?? '',
    lastFooter: sheets.at(-1)?.footer ?? '',
    sheets,
    origin: result.origin,
    height: result.height,
    gap,
    hide,
    flow,
    result,
    positions,
  };
  bases.set(layout, {
    records: result.pages.slice(),
    sections,
    page: input.page,
    geometry: input.geometry,
    counts,
    special,
  });
  return layout;
}

/** `nodePage` with each node shown nowhere (-1) given its predecessor's page, from `from` up to `to`. */
function fill(nodePage: number[], from = 0, to = nodePage.length): number[] {
  for (let i = from; i < to; i++)
    if (nodePage[i] === -1) nodePage[i] = i > 0 ? nodePage[i - 1]! : 0;
  return nodePage;
}

/**
 * The first page index showing each node, from the pages `from` to `to`,
 * for nodes after `after`, written into `out` (-1 for none, a new list when
 * not given).
 */
function nodePages(
  input: LayoutInput,
  from: number,
  to: number,
  after: number,
  out = new Array<number>(input.positions.length).fill(-1),
): number[] {
  const { flow, result } = input;
  for (let i = from; i < to; i++) {
    const page = result.pages[i]!;
    for (let u = page.start; u < page.end; u++) {
      const top = flow.blocks[flow.units[u]!.block]?.top;
      if (top !== undefined && top > after && out[top] === -1) out[top] = i;
    }
  }
  return out;
}

/**
 * The nodes shown first on kept pages keep their entries: those up to the
 * first new page's first node as they were, those after the rejoined
 * tail's first node moved by the count of nodes added before them.
 */
function nodePagesFrom(
  input: LayoutInput,
  reuse: NonNullable<ReturnType<typeof reusable>>,
): number[] {
  const { flow, result } = input;
  const { from, to, dNode } = reuse;
  const old = reuse.previous.nodePage;
  const n = input.positions.length;
  const nodeAt = (i: number) => {
    const u = i < result.pages.length ? flow.units[result.pages[i]!.start] : undefined;
    return u ? (flow.blocks[u.block]?.top ?? n) : n;
  };
  const head = Math.min(nodeAt(from), n - 1);
  const tail = nodeAt(to);
  if (dNode === 0 && old.length === n && tail < n) {
    // No node came or went before the kept pages: the previous list is
    // taken over and only the nodes of the new pages are written, as a
    // list of the document's length a key is what a long document's typing
    // would spend most of its layout on. The nodes after the kept pages'
    // first one keep their pages, which are the same records; those shown
    // nowhere just after it, the page before.
    for (let i = head + 1; i <= tail; i++) old[i] = -1;
    nodePages(input, from, to, head, old);
    if (old[tail] === -1) old[tail] = to;
    fill(old, head + 1, tail + 1);
    for (let i = tail + 1; i < n && old[i]! < to; i++) old[i] = old[i - 1]!;
    return old;
  }
  const out = nodePages(input, from, to, head);
  for (let i = 0; i <= head; i++) out[i] = i < old.length ? old[i]! : -1;
  if (tail >= n) return fill(out);
  if (out[tail] === -1) out[tail] = to;
  // A later node shown on a kept page has its old page; one shown nowhere, its predecessor's.
  for (let i = tail + 1; i < n; i++) {
    const v = old[i - dNode];
    out[i] = v !== undefined && v >= to ? v : out[i - 1]!;
  }
  return fill(out);
}

/** The entry of `pages` for the page holding a document position, if any. */
export function pageAt(layout: PageLayout | null | undefined, pos: number): LayoutPage | undefined {
  if (!layout) return undefined;
  const i = pageIndexAt(layout.pageStarts, pos);
  return i < 0 ? undefined : layout.pages[i];
}
