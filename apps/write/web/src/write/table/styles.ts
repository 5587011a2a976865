// Table styles as the page draws them: a style resolved along its basedOn
// chain, the conditional regions that cover a cell in their fixed order, the
// formatting of one cell, and the attributes the cells are drawn with. The
// page carries the seven built-in styles for the gallery and for documents
// that name one without defining it.
import type { JsonObject } from '../model/types';
import { borderCss, colourCss, lineSpacingCss } from '../schema/css';
import { fontFamilyCss } from '../styles/styleCss';
import { styleChain, type Style, type StyleSheet } from '../styles/resolve';
import type { TableLook } from './operations';

export type RegionKind =
  | 'wholeTable'
  | 'band1Vert'
  | 'band2Vert'
  | 'band1Horz'
  | 'band2Horz'
  | 'firstRow'
  | 'lastRow'
  | 'firstCol'
  | 'lastCol'
  | 'neCell'
  | 'nwCell'
  | 'seCell'
  | 'swCell';

export interface ConditionalFormat {
  kind: RegionKind;
  paragraph?: JsonObject;
  run?: JsonObject;
  cell?: JsonObject;
}

export interface TableStyle {
  table?: JsonObject;
  cell?: JsonObject;
  rowBandSize?: number;
  colBandSize?: number;
  conditional?: ConditionalFormat[];
}

export interface ResolvedTableStyle {
  table: JsonObject;
  cell: JsonObject;
  rowBandSize?: number;
  colBandSize?: number;
  conditional: ConditionalFormat[];
  paragraph: JsonObject;
  run: JsonObject;
}

/** A grid rectangle with inclusive ends. */
export interface CellSpan {
  row0: number;
  row1: number;
  col0: number;
  col1: number;
}

export interface Region {
  kind: RegionKind;
  rows: [number, number];
  cols: [number, number];
}

const isObj = (v: unknown): v is JsonObject => !!v && typeof v === 'object' && !Array.isArray(v);
const SIDES6 = ['top', 'left', 'bottom', 'right', 'insideH', 'insideV'] as const;

/** Present members replace; the listed members merge per side. */
function overlay(base: JsonObject, top: JsonObject | undefined, perSide: string[]): JsonObject {
  const out: JsonObject = { ...base };
  for (const [key, value] of Object.entries(top ?? {})) {
    if (value == null) continue;
    out[key] =
      perSide.includes(key) && isObj(value) && isObj(out[key])
        ? { ...(out[key] as JsonObject), ...stripNull(value) }
        : value;
  }
  return out;
}

function stripNull(value: JsonObject): JsonObject {
  return Object.fromEntries(Object.entries(value).filter(([, v]) => v != null));
}

const mergeCell = (base: JsonObject, top: JsonObject | undefined) =>
  overlay(base, top, ['borders', 'margins']);
const mergeTable = (base: JsonObject, top: JsonObject | undefined) =>
  overlay(base, top, ['borders', 'cellMargins']);

/** The style's merged formatting from the root of its chain down; none for a missing style. */
export function resolveTableStyle(
  styles: StyleSheet | null,
  id: string | null | undefined,
): ResolvedTableStyle | null {
  const chain = styleChain(styles, id);
  if (chain.length === 0) return null;
  const out: ResolvedTableStyle = { table: {}, cell: {}, conditional: [], paragraph: {}, run: {} };
  for (const style of chain as (Style & { table?: TableStyle })[]) {
    out.paragraph = { ...out.paragraph, ...(style.paragraph ?? {}) };
    out.run = { ...out.run, ...(style.run ?? {}) };
    const t = style.table;
    if (!t) continue;
    out.table = mergeTable(out.table, t.table);
    out.cell = mergeCell(out.cell, t.cell);
    if (t.rowBandSize != null) out.rowBandSize = t.rowBandSize;
    if (t.colBandSize != null) out.colBandSize = t.colBandSize;
    for (const format of t.conditional ?? []) {
      const known = out.conditional.find((f) => f.kind === format.kind);
      if (!known) {
        out.conditional.push(structuredClone(format));
        continue;
      }
      known.paragraph = { ...(known.paragraph ?? {}), ...(format.paragraph ?? {}) };
      known.run = { ...(known.run ?? {}), ...(format.run ?? {}) };
      known.cell = mergeCell(known.cell ?? {}, format.cell);
    }
  }
  return out;
}

/** The table's style when it names a table style, else the default table style. */
export function tableStyleId(sheet: StyleSheet | null, props: JsonObject): string | null {
  const styles = sheet?.styles ?? [];
  const named = typeof props.style === 'string' ? props.style : '';
  if (named && styles.some((s) => s.id === named && s.kind === 'table')) return named;
  return styles.find((s) => s.kind === 'table' && s.isDefault === true)?.id ?? null;
}

/** The regions that apply to a cell, in their order; later ones win. */
export function regionsOf(
  span: CellSpan,
  rows: number,
  cols: number,
  look: TableLook,
  style: Pick<ResolvedTableStyle, 'rowBandSize' | 'colBandSize'>,
): Region[] {
  const { row0, row1, col0, col1 } = span;
  const lastRow = Math.max(0, rows - 1);
  const lastCol = Math.max(0, cols - 1);
  const firstRowOn = look.firstRow && rows > 0;
  const lastRowOn = look.lastRow && rows > 1;
  const firstColOn = look.firstCol && cols > 0;
  const lastColOn = look.lastCol && cols > 1;
  const allRows: [number, number] = [0, lastRow];
  const allCols: [number, number] = [0, lastCol];
  const out: Region[] = [{ kind: 'wholeTable', rows: allRows, cols: allCols }];
  const band = (at: number, start: number, end: number, size: number | undefined) => {
    if (at < start || at >= end) return null;
    const s = Math.max(1, size ?? 1);
    const j = Math.floor((at - start) / s);
    const from = start + j * s;
    return {
      odd: j % 2 === 1,
      range: [from, Math.min(from + s - 1, Math.max(0, end - 1))] as [number, number],
    };
  };
  if (look.bandedCols) {
    const b = band(col0, firstColOn ? 1 : 0, lastColOn ? lastCol : cols, style.colBandSize);
    if (b) out.push({ kind: b.odd ? 'band2Vert' : 'band1Vert', rows: allRows, cols: b.range });
  }
  if (look.bandedRows) {
    const b = band(row0, firstRowOn ? 1 : 0, lastRowOn ? lastRow : rows, style.rowBandSize);
    if (b) out.push({ kind: b.odd ? 'band2Horz' : 'band1Horz', rows: b.range, cols: allCols });
  }
  const inFirstRow = firstRowOn && row0 === 0;
  const inLastRow = lastRowOn && row1 === lastRow;
  const inFirstCol = firstColOn && col0 === 0;
  const inLastCol = lastColOn && col1 === lastCol;
  if (inFirstRow) out.push({ kind: 'firstRow', rows: [0, 0], cols: allCols });
  if (inLastRow) out.push({ kind: 'lastRow', rows: [lastRow, lastRow], cols: allCols });
  if (inFirstCol) out.push({ kind: 'firstCol', rows: allRows, cols: [0, 0] });
  if (inLastCol) out.push({ kind: 'lastCol', rows: allRows, cols: [lastCol, lastCol] });
  const corner = (kind: RegionKind, r: number, c: number) =>
    out.push({ kind, rows: [r, r], cols: [c, c] });
  if (inFirstRow && inLastCol) corner('neCell', 0, lastCol);
  if (inFirstRow && inFirstCol) corner('nwCell', 0, 0);
  if (inLastRow && inLastCol) corner('seCell', lastRow, lastCol);
  if (inLastRow && inFirstCol) corner('swCell', lastRow, 0);
  return out;
}

export interface CellFormat {
  cell: JsonObject;
  run: JsonObject;
  /** The table style's paragraph formatting, which its cells' body paragraphs take. */
  paragraph?: JsonObject;
}

type Slot = 'top' | 'left' | 'bottom' | 'right';

/** One cell's borders, shading, margins, alignment and run formatting. */
export function formatCell(
  style: ResolvedTableStyle | null,
  tableProps: JsonObject,
  cellProps: JsonObject,
  span: CellSpan,
  rows: number,
  cols: number,
  look: TableLook,
): CellFormat {
  const tableBorders = {
    ...((style?.table.borders as JsonObject) ?? {}),
    ...stripNull((tableProps.borders as JsonObject) ?? {}),
  };
  const slots: Partial<Record<Slot, unknown>> = {
    top: tableBorders[span.row0 === 0 ? 'top' : 'insideH'],
    left: tableBorders[span.col0 === 0 ? 'left' : 'insideV'],
    bottom: tableBorders[span.row1 + 1 >= rows ? 'bottom' : 'insideH'],
    right: tableBorders[span.col1 + 1 >= cols ? 'right' : 'insideV'],
  };
  const bySide = (borders: unknown) => {
    if (!isObj(borders)) return;
    for (const side of ['top', 'left', 'bottom', 'right'] as const)
      if (borders[side] != null) slots[side] = borders[side];
  };
  const { borders: styleCellBorders, ...styleCell } = style?.cell ?? {};
  let cell: JsonObject = { ...styleCell };
  bySide(styleCellBorders);
  const margins = {
    ...((style?.table.cellMargins as JsonObject) ?? {}),
    ...stripNull((tableProps.cellMargins as JsonObject) ?? {}),
    ...stripNull((style?.cell.margins as JsonObject) ?? {}),
  };
  if (Object.keys(margins).length) cell.margins = margins;
  let run: JsonObject = {};
  for (const region of style ? regionsOf(span, rows, cols, look, style) : []) {
    const format = style!.conditional.find((f) => f.kind === region.kind);
    if (!format) continue;
    run = { ...run, ...stripNull(format.run ?? {}) };
    const { borders, ...rest } = format.cell ?? {};
    if (isObj(borders)) {
      const edge = {
        top: span.row0 === region.rows[0],
        left: span.col0 === region.cols[0],
        bottom: span.row1 === region.rows[1],
        right: span.col1 === region.cols[1],
      };
      for (const side of ['top', 'left', 'bottom', 'right'] as const) {
        const inner = side === 'top' || side === 'bottom' ? 'insideH' : 'insideV';
        const value = edge[side] ? borders[side] : borders[inner];
        if (value != null) slots[side] = value;
      }
    }
    cell = mergeCell(cell, rest);
  }
  const { borders: ownBorders, ...own } = cellProps;
  bySide(ownBorders);
  cell = mergeCell(cell, own);
  const set = Object.fromEntries(Object.entries(slots).filter(([, v]) => v != null));
  if (Object.keys(set).length) cell.borders = set as JsonObject;
  return { cell, run, ...(style?.paragraph ? { paragraph: style.paragraph } : {}) };
}

/**
 * The table style's spacing as custom properties: a cell's paragraphs of the
 * default style take it in place of the document's default spacing, as print
 * has them (a table style that sets no space after keeps rows one line high).
 */
function spacingVars(paragraph: JsonObject | undefined): [string, string | null][] {
  const spacing = isObj(paragraph?.spacing) ? paragraph.spacing : {};
  const pt = (v: unknown) => (typeof v === 'number' ? v / 20 + 'pt' : null);
  return [
    ['pmt', pt(spacing.before)],
    ['pmb', pt(spacing.after)],
    ['plh', isObj(spacing.line) ? lineSpacingCss(spacing.line) : null],
  ];
}

const GRIDLINE = '1px dashed var(--write-gridline, transparent)';
const px = (twips: unknown, fallback: number) =>
  ((typeof twips === 'number' ? twips : fallback) / 15).toFixed(1) + 'px';

/** The style text and data attributes a formatted cell is drawn with. */
export function cellAttributes({ cell, run, paragraph }: CellFormat): Record<string, string> {
  const parts: string[] = [];
  const borders = isObj(cell.borders) ? cell.borders : {};
  for (const side of ['top', 'left', 'bottom', 'right'])
    parts.push(`border-${side}: ${borderCss(borders[side]) ?? GRIDLINE}`);
  const shading = colourCss(cell.shading);
  if (shading) parts.push('background-color: ' + shading);
  if (isObj(cell.margins)) {
    const m = cell.margins;
    parts.push(
      `padding: ${px(m.top, 0)} ${px(m.right, 108)} ${px(m.bottom, 0)} ${px(m.left, 108)}`,
    );
  }
  if (typeof cell.verticalAlign === 'string')
    parts.push(
      'vertical-align: ' + (cell.verticalAlign === 'center' ? 'middle' : cell.verticalAlign),
    );
  const colour = colourCss(run.color);
  if (colour) parts.push('color: ' + colour);
  if (run.bold === true) parts.push('font-weight: 700');
  if (run.italic === true) parts.push('font-style: italic');
  const attrs: Record<string, string> = { 'data-styled': '' };
  const vars: [string, string | null][] = [
    ['b', typeof run.bold === 'boolean' ? (run.bold ? '700' : '400') : null],
    ['i', typeof run.italic === 'boolean' ? (run.italic ? 'italic' : 'normal') : null],
    ['c', colour],
    ['sz', typeof run.size === 'number' ? run.size / 100 + 'pt' : null],
    ['ff', fontFamilyCss(run.font)],
    ['u', decoration(run)],
    ['caps', typeof run.allCaps === 'boolean' ? (run.allCaps ? 'uppercase' : 'none') : null],
    ...spacingVars(paragraph),
  ];
  for (const [key, value] of vars) {
    if (value === null) continue;
    parts.push(`--ts-${key}: ${value}`);
    attrs['data-ts-' + key] = '';
  }
  attrs.style = parts.join('; ');
  return attrs;
}

function decoration(run: JsonObject): string | null {
  if (run.underline == null && run.strike == null) return null;
  const out: string[] = [];
  if (run.underline != null && run.underline !== 'none') out.push('underline');
  if (run.strike === true) out.push('line-through');
  return out.length ? out.join(' ') : 'none';
}

// The built-in catalogue.
const border = (style: string, color: JsonObject = { kind: 'auto' }, width = 10): JsonObject => ({
  style,
  width,
  color,
});
const theme = (slot: string, tint?: number): JsonObject => ({
  kind: 'theme',
  value: tint === undefined ? { slot } : { slot, tint },
});
const NONE = border('none', { kind: 'auto' }, 0);
const all6 = (side: JsonObject): JsonObject =>
  Object.fromEntries(SIDES6.map((s) => [s, side])) as JsonObject;
const SINGLE_SPACED = { spacing: { after: 0, line: { kind: 'multiple' as const, value: 1 } } };

function builtIn(
  id: string,
  name: string,
  table: JsonObject,
  conditional: ConditionalFormat[] = [],
  bands = true,
): Style & { table: TableStyle } {
  return {
    id,
    name,
    kind: 'table',
    basedOn: 'TableNormal',
    paragraph: SINGLE_SPACED,
    table: { table, ...(bands ? { rowBandSize: 1, colBandSize: 1 } : {}), conditional },
  };
}

function gridTable4(n: 1 | 2 | 3): Style & { table: TableStyle } {
  const accent = 'accent' + n;
  const bold = { bold: true };
  return builtIn(
    `GridTable4-Accent${n}`,
    `Grid Table 4 Accent ${n}`,
    { borders: all6(border('single', theme(accent, 0.4))) },
    [
      {
        kind: 'firstRow',
        run: { bold: true, color: theme('light1') },
        cell: {
          shading: theme(accent),
          borders: {
            top: border('single', theme(accent)),
            left: border('single', theme(accent)),
            bottom: border('single', theme(accent)),
            right: border('single', theme(accent)),
            insideH: NONE,
            insideV: NONE,
          },
        },
      },
      { kind: 'lastRow', run: bold, cell: { borders: { top: border('double', theme(accent)) } } },
      { kind: 'firstCol', run: bold },
      { kind: 'lastCol', run: bold },
      { kind: 'band1Vert', cell: { shading: theme(accent, 0.8) } },
      { kind: 'band1Horz', cell: { shading: theme(accent, 0.8) } },
    ],
  );
}

export const BUILT_IN_TABLE_STYLES: (Style & { table: TableStyle })[] = [
  {
    id: 'TableNormal',
    name: 'Normal Table',
    kind: 'table',
    isDefault: true,
    table: { table: { cellMargins: { top: 0, left: 108, bottom: 0, right: 108 }, indent: 0 } },
  },
  builtIn('TableGrid', 'Table Grid', { borders: all6(border('single')) }, [], false),
  builtIn(
    'PlainTable1',
    'Plain Table 1',
    { borders: all6(border('single', theme('light1', -0.25))) },
    [
      { kind: 'firstRow', run: { bold: true } },
      {
        kind: 'lastRow',
        run: { bold: true },
        paragraph: { spacing: { before: 0, after: 0, line: { kind: 'multiple', value: 1 } } },
        cell: { borders: { top: border('double', theme('light1', -0.25)) } },
      },
      { kind: 'firstCol', run: { bold: true } },
      { kind: 'lastCol', run: { bold: true } },
      { kind: 'band1Vert', cell: { shading: theme('light1', -0.05) } },
      { kind: 'band1Horz', cell: { shading: theme('light1', -0.05) } },
    ],
  ),
  builtIn(
    'ListTable3',
    'List Table 3',
    {
      borders: {
        top: border('single', theme('dark1')),
        left: border('single', theme('dark1')),
        bottom: border('single', theme('dark1')),
        right: border('single', theme('dark1')),
      },
    },
    [
      {
        kind: 'firstRow',
        run: { bold: true, color: theme('light1') },
        cell: { shading: theme('dark1') },
      },
      {
        kind: 'lastRow',
        run: { bold: true },
        cell: { borders: { top: border('double', theme('dark1')) } },
      },
      { kind: 'firstCol', run: { bold: true } },
      { kind: 'lastCol', run: { bold: true }, cell: { borders: { left: NONE } } },
      {
        kind: 'band1Vert',
        cell: {
          borders: {
            left: border('single', theme('dark1')),
            right: border('single', theme('dark1')),
          },
        },
      },
      {
        kind: 'band1Horz',
        cell: {
          borders: {
            top: border('single', theme('dark1')),
            bottom: border('single', theme('dark1')),
          },
        },
      },
      { kind: 'neCell', cell: { borders: { left: NONE } } },
      { kind: 'nwCell', cell: { borders: { right: NONE } } },
    ],
  ),
  gridTable4(1),
  gridTable4(2),
  gridTable4(3),
];

/** The document's styles completed by the built-in ones it lacks. */
export function withBuiltIns(sheet: StyleSheet | null): StyleSheet {
  const styles = sheet?.styles ?? [];
  const missing = BUILT_IN_TABLE_STYLES.filter((b) => !styles.some((s) => s.id === b.id));
  return {
    defaults: sheet?.defaults ?? { run: {}, paragraph: {} },
    styles: [...styles, ...missing],
  };
}

/** The gallery's style ids: the built-ins other than TableNormal, then the document's own. */
export function galleryEntries(sheet: StyleSheet | null): { id: string; name: string }[] {
  const styles = sheet?.styles ?? [];
  const nameOf = (id: string) =>
    styles.find((s) => s.id === id)?.name ||
    BUILT_IN_TABLE_STYLES.find((s) => s.id === id)?.name ||
    id;
  const builtIns = BUILT_IN_TABLE_STYLES.slice(1).map((s) => s.id);
  const own = styles
    .filter((s) => s.kind === 'table' && s.id !== 'TableNormal' && !builtIns.includes(s.id))
    .map((s) => s.id);
  return [...builtIns, ...own].map((id) => ({ id, name: nameOf(id) }));
}
