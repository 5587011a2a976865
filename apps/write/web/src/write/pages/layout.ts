// The layout record: what the page frame draws and the rest of the page
// reads (page numbers, the page of a node, the page map). It is derived from
// a paginate result alone, so that the same record serves the screen and
// printing.
import type { Section } from '../model/types';
import { formatPageNumber, pageIndexAt, type PageGeometry } from './numbers';
import { fillNumbers, headerFooterStory } from './sections';
import { NOTE_SEPARATOR, type Flow, type PaginateResult } from './types';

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
  /** Number label of a note, given the page index of its reference. */
  noteLabel?: (id: number) => string;
}

const sectionFormat = (sections: readonly Section[], i: number) => {
  const f = sections[i]?.pageNumberFormat;
  return typeof f === 'string' ? f : undefined;
};

export function buildLayout(input: LayoutInput): PageLayout {
  const { flow, result, positions, sections, hide, gap } = input;
  const count = result.pages.length;
  const pages: LayoutPage[] = result.pages.map((p) => ({
    section: p.section,
    first: p.first,
    value: p.value,
    number: formatPageNumber(p.value, sectionFormat(sections, p.section)),
  }));
  const sectionCounts = new Map<number, number>();
  for (const p of result.pages)
    sectionCounts.set(p.section, (sectionCounts.get(p.section) ?? 0) + 1);

  // A page's first position: its first unit's reference, never decreasing.
  const pageStarts: number[] = [];
  result.pages.forEach((p, i) => {
    const unit = flow.units[p.start];
    const at = unit?.at;
    let pos = i === 0 ? 0 : at ? (at.kind === 'cells' ? (at.cells[0] ?? 0) : at.pos) : Infinity;
    if (!Number.isFinite(pos)) pos = pageStarts.at(-1) ?? 0;
    pageStarts.push(Math.max(pos, pageStarts.at(-1) ?? 0));
  });

  const nodePage: number[] = new Array<number>(positions.length).fill(-1);
  result.pages.forEach((p, i) => {
    for (const c of p.columns)
      for (const f of c.fragments) {
        const top = flow.blocks[f.block]?.top;
        if (top !== undefined && nodePage[top] === -1) nodePage[top] = i;
      }
  });
  for (let i = 0; i < nodePage.length; i++)
    if (nodePage[i] === -1) nodePage[i] = i > 0 ? nodePage[i - 1]! : 0;

  const text = (part: 'headers' | 'footers', i: number) => {
    if (hide) return '';
    const p = result.pages[i]!;
    return fillNumbers(
      headerFooterStory(sections, input.page, part, p, sectionCounts.get(p.section)),
      pages[i]!.number,
      count,
    );
  };
  const sheets: Sheet[] = result.pages.map((p, i) => {
    const geo = input.geometry[Math.min(p.section, input.geometry.length - 1)]!;
    const bodyTop = p.sheetTop + p.box.bodyTop;
    const bodyBottom = bodyTop + p.box.bodyHeight;
    const notesTop = bodyBottom - p.notesHeight;
    const notes: SheetNote[] = [];
    let top = notesTop + NOTE_SEPARATOR;
    for (const piece of p.footnotes) {
      notes.push({ ...piece, n: input.noteLabel?.(piece.id) ?? '', top });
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
      header: text('headers', i),
      footer: text('footers', i),
      notesTop,
      notes,
      endSeps: [],
      rules: [],
    };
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
  });
  return {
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
}

/** The entry of `pages` for the page holding a document position, if any. */
export function pageAt(layout: PageLayout | null | undefined, pos: number): LayoutPage | undefined {
  if (!layout) return undefined;
  const i = pageIndexAt(layout.pageStarts, pos);
  return i < 0 ? undefined : layout.pages[i];
}
