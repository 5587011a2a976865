// Synthetic block measures for the page breaker: whole-pixel heights, so
// that a resumed layout can be compared with a full one exactly.
import { buildFlow } from '../src/write/pages/flow';
import type { LayoutInput } from '../src/write/pages/layout';
import { pageGeometry } from '../src/write/pages/numbers';
import { paginate, type PaginateOptions } from '../src/write/pages/paginate';
import type {
  BlockMeasure,
  BreakKind,
  Flow,
  FlowBlockInput,
  FlowProps,
  MeasureItem,
  NoteMeasure,
  PageBox,
  PaginateResult,
} from '../src/write/pages/types';

export const LINE = 20;
/** A sheet of 300 px with a body of 200 px (ten lines) at 20 px. */
export const BOX: PageBox = { height: 300, bodyTop: 20, bodyHeight: 200 };

export interface ParaSpec {
  lines: number;
  flow?: FlowProps;
  /** Footnote ids referenced from a line: line index → ids. */
  notes?: Record<number, number[]>;
  pageBreakBefore?: boolean;
  columnBreakAt?: number[];
  sectionEnd?: number;
  height?: number;
}

export function para(spec: ParaSpec): BlockMeasure {
  const h = spec.height ?? LINE;
  const items: MeasureItem[] = [];
  for (let i = 0; i < spec.lines; i++) {
    const item: MeasureItem = { kind: 'line', top: i * h, bottom: (i + 1) * h };
    if (i > 0) item.at = { kind: 'inline', pos: 1 + i };
    const notes = spec.notes?.[i];
    if (notes) item.notes = notes;
    if (i === 0 && spec.pageBreakBefore) item.pageBreakBefore = true;
    if (spec.columnBreakAt?.includes(i)) item.columnBreakBefore = true;
    items.push(item);
  }
  return {
    kind: 'flow',
    height: spec.lines * h,
    mt: 0,
    mb: 0,
    items,
    paras: [
      {
        first: 0,
        last: spec.lines - 1,
        flow: spec.flow ?? {},
        ...(spec.sectionEnd !== undefined ? { sectionEnd: spec.sectionEnd } : {}),
      },
    ],
    pad: 0,
  };
}

export interface RowSpec {
  height?: number;
  header?: boolean;
  cantSplit?: boolean;
  /** Lines per cell (20 px each); the row is as tall as its tallest cell. */
  cells?: number[];
}

export function table(rows: RowSpec[]): BlockMeasure {
  let top = 0;
  let headerRows = 0;
  let headerHeight = 0;
  let leading = true;
  const items: MeasureItem[] = rows.map((r, index) => {
    const cells = (r.cells ?? []).map((n, c) => ({
      bottom: top + n * LINE,
      lines: Array.from({ length: n }, (_, i) => ({
        top: top + i * LINE,
        bottom: top + (i + 1) * LINE,
        at: { kind: 'inline' as const, pos: 2 + index * 100 + c * 40 + i },
      })),
    }));
    const height = r.height ?? Math.max(LINE, ...(r.cells ?? []).map((n) => n * LINE));
    const item: MeasureItem = {
      kind: 'row',
      top,
      bottom: top + height,
      at: { kind: 'cells', cells: (r.cells ?? [1]).map((_, c) => 2 + index * 100 + c * 40) },
    };
    if (cells.length > 0) item.cells = cells;
    if (r.header) item.header = true;
    if (r.cantSplit) item.cantSplit = true;
    if (leading && r.header) {
      headerRows++;
      headerHeight += height;
    } else leading = false;
    top += height;
    return item;
  });
  return {
    kind: 'table',
    height: top,
    mt: 0,
    mb: 0,
    items,
    paras: [],
    pad: 0,
    headerRows,
    headerHeight,
  };
}

/** Footnotes of `lines` lines of `line` px, with `after` px of space after the last. */
export function notes(
  list: { id: number; lines: number; line?: number; after?: number }[],
): BlockMeasure {
  const footnotes: NoteMeasure[] = list.map((n) => {
    const h = n.line ?? 10;
    return {
      id: n.id,
      height: n.lines * h + (n.after ?? 0),
      lines: Array.from({ length: n.lines }, (_, i) => ({ top: i * h, bottom: (i + 1) * h })),
      ...(n.after ? { after: n.after } : {}),
    };
  });
  return { kind: 'notes', height: 0, mt: 0, mb: 0, items: [], paras: [], pad: 0, footnotes };
}

export interface Doc {
  blocks: BlockMeasure[];
  sections?: number[];
  regions?: boolean[];
  columns?: { x: number; width: number }[];
}

export function inputs(doc: Doc): FlowBlockInput[] {
  let pos = 0;
  return doc.blocks.map((measure, i) => {
    if (doc.regions?.[i] && doc.columns) measure.columns = doc.columns;
    const input: FlowBlockInput = {
      measure,
      pos,
      section: doc.sections?.[i] ?? 0,
      region: doc.regions?.[i] ?? false,
    };
    pos += measure.items.length * 100 + 2;
    return input;
  });
}

export function options(extra: Partial<PaginateOptions> = {}): PaginateOptions {
  return { pageBox: () => BOX, numberStart: () => undefined, gap: 16, ...extra };
}

export function layout(
  doc: Doc,
  extra: Partial<PaginateOptions> = {},
  sectionBreak: (s: number) => BreakKind | undefined = () => 'page',
) {
  const flow = buildFlow(inputs(doc), sectionBreak, 'k');
  return { flow, result: paginate(flow, options(extra)) };
}

// Header and footer stories: one paragraph of these inlines.
export const field = (kind: string) => ({ kind: 'field', value: { kind: { kind } } });
export const text = (value: string) => ({ kind: 'run', value: { text: value } });
export const story = (...inlines: object[]) => [{ kind: 'paragraph', value: { id: 1, inlines } }];

/** The layout record's input: no sections, one default page, shown white space; `extra` overrides. */
export function layoutInput(
  flow: Flow,
  result: PaginateResult,
  extra: Partial<LayoutInput> = {},
): LayoutInput {
  return {
    flow,
    result,
    positions: flow.inputs.map((i) => i.pos),
    sections: [],
    page: undefined,
    geometry: [pageGeometry(undefined)],
    hide: false,
    gap: 16,
    ...extra,
  };
}

/**
 * A flow or paginate result as plain values, as every reader sees them:
 * records keep what they were built with and read displaced values through
 * their frames, so two equal layouts can differ in those internals.
 */
export function plain(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(plain);
  if (ArrayBuffer.isView(value)) return Array.from(value as Float64Array);
  if (value === null || typeof value !== 'object' || value instanceof Map) return value;
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(value))
    if (!k.startsWith('_') && k !== 'frame') out[k] = plain(v);
  for (let proto = Object.getPrototypeOf(value); proto && proto !== Object.prototype;) {
    for (const [k, d] of Object.entries(Object.getOwnPropertyDescriptors(proto)))
      if (d.get && !(k in out)) out[k] = plain((value as Record<string, unknown>)[k]);
    proto = Object.getPrototypeOf(proto);
  }
  return out;
}
