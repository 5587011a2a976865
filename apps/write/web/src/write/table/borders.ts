// Table borders as commands: the pen and its presets, the borders dialog's
// starting state and presets, the border painter's side and neighbours, and
// the widths AutoFit sends. All of it reads the table context; nothing here
// touches the page.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { Rect, TableMap } from '@tiptap/pm/tables';
import { combine, type WriteCommand } from '../commands';
import { isObj, type JsonObject } from '../model/types';
import type { StyleSheet } from '../styles/resolve';
import { cellRects, MIN_COLUMN, type TableContext } from '../schema/tableContext';
import {
  DEFAULT_PEN,
  edgesOf,
  gatherCellPatches,
  NO_BORDER,
  selectedCellRects,
  type BorderSide,
} from './operations';
import { resolveTableStyle, tableStyleId } from './styles';

const auto = { kind: 'auto' };
const theme = (slot: string) => ({ kind: 'theme', value: { slot, tint: 0 } });
export const PEN_PRESETS: BorderSide[] = [
  { style: 'single', width: 10, color: auto },
  { style: 'single', width: 20, color: auto },
  { style: 'double', width: 10, color: auto },
  { style: 'dashed', width: 10, color: auto },
  { style: 'dotted', width: 10, color: auto },
  { style: 'single', width: 10, color: theme('accent1') },
  { style: 'single', width: 30, color: theme('accent1') },
  { style: 'double', width: 10, color: theme('accent2') },
];

/** A pen drawn as a CSS border: its width in pixels, its line, the current colour. */
export function penCss(pen: BorderSide): string {
  if (pen.style === 'none') return '1px dashed #c8c8c8';
  let width = Math.max(1, Math.round(pen.width / 15));
  if (pen.style === 'double') width = Math.max(3, width);
  const line = pen.style === 'double' || pen.style === 'dashed' || pen.style === 'dotted';
  return `${width}px ${line ? pen.style : 'solid'} currentColor`;
}

export const TABLE_SIDES = ['top', 'bottom', 'left', 'right', 'insideH', 'insideV'] as const;
export type TableSide = (typeof TABLE_SIDES)[number];
export type TableBorders = Partial<Record<TableSide, BorderSide>>;

export const PRESETS = ['none', 'box', 'all', 'grid'] as const;
export type Preset = (typeof PRESETS)[number];

/** The six sides a preset gives with the pen. */
export function presetBorders(preset: Preset, pen: BorderSide): Record<TableSide, BorderSide> {
  const outer = preset === 'none' ? NO_BORDER : pen;
  const inner = preset === 'all' ? pen : preset === 'grid' ? DEFAULT_PEN : NO_BORDER;
  return {
    top: outer,
    bottom: outer,
    left: outer,
    right: outer,
    insideH: inner,
    insideV: inner,
  };
}

const sideKey = (side: unknown) =>
  isObj(side) && side.style !== undefined && side.style !== 'none'
    ? JSON.stringify([side.style, side.width ?? 0, side.color ?? auto])
    : 'none';

/** Whether a side draws a line. */
export const hasLine = (side: BorderSide | undefined) => sideKey(side) !== 'none';

/** The preset whose six sides are exactly these, an absent side counting as none; else custom. */
export function presetOf(borders: TableBorders, pen: BorderSide): Preset | 'custom' {
  return (
    PRESETS.find((preset) => {
      const sides = presetBorders(preset, pen);
      return TABLE_SIDES.every((s) => sideKey(borders[s]) === sideKey(sides[s]));
    }) ?? 'custom'
  );
}

function sidesOf(value: unknown): TableBorders {
  const out: TableBorders = {};
  if (!isObj(value)) return out;
  for (const side of TABLE_SIDES)
    if (isObj(value[side])) out[side] = value[side] as unknown as BorderSide;
  return out;
}

/** The cell node at the current grid position. */
function currentCell(ctx: TableContext): PMNode | null {
  return ctx.node.nodeAt(ctx.map.map[ctx.row * ctx.cols + ctx.col]!);
}

/**
 * What the dialog starts from: with at most one cell selected the table's
 * borders (its style's overlaid with its own) for the whole table, else the
 * current cell's own borders.
 */
export function startingBorders(
  ctx: TableContext,
  sheet: StyleSheet | null,
): { borders: TableBorders; wholeTable: boolean } {
  if (ctx.cells.length > 1) {
    const extra = currentCell(ctx)?.attrs.extra;
    return { borders: sidesOf(isObj(extra) ? extra.borders : undefined), wholeTable: false };
  }
  const style = resolveTableStyle(sheet, tableStyleId(sheet, ctx.props));
  return {
    borders: { ...sidesOf(style?.table.borders), ...sidesOf(ctx.props.borders) },
    wholeTable: true,
  };
}

/** The first side with a line, in the dialog's order; else a thin single pen. */
export function startingPen(borders: TableBorders): BorderSide {
  for (const side of ['top', 'insideH', 'bottom', 'left', 'insideV', 'right'] as const) {
    const value = borders[side];
    if (value && hasLine(value))
      return {
        style: value.style,
        // Shown in points to two decimals, sent back in twentieths.
        width: Math.round((Math.round((value.width / 20) * 100) / 100) * 20),
        color: value.color ?? auto,
      };
  }
  return { ...DEFAULT_PEN };
}

/** The top-left selected cell's shading, none when automatic or absent. */
export function startingShading(ctx: TableContext): JsonObject | null {
  const first = ctx.node.nodeAt(ctx.map.map[ctx.rect.top * ctx.cols + ctx.rect.left]!);
  const shading = first?.attrs.shading;
  return isObj(shading) && shading.kind !== 'auto' ? shading : null;
}

export interface BordersSubmit {
  borders: TableBorders;
  wholeTable: boolean;
  /** Whether the borders differ from the starting ones. */
  bordersChanged: boolean;
  shading: JsonObject | null;
  shadingChanged: boolean;
}

const copy = (side: BorderSide) => ({ ...side }) as unknown as JsonObject;

/** The dialog's OK as one command; null when there is nothing to send. */
export function bordersDialogCommand(
  ctx: TableContext,
  submit: BordersSubmit,
): WriteCommand | null {
  const commands: WriteCommand[] = [];
  const { borders } = submit;
  if (submit.wholeTable) {
    const patch: JsonObject = {};
    for (const side of TABLE_SIDES) patch[side] = copy(borders[side] ?? NO_BORDER);
    commands.push({ type: 'setTableProps', table: ctx.table, patch: { borders: patch } });
  } else if (submit.bordersChanged) {
    const patches = selectedCellRects(ctx).map(({ id, rect }) => {
      const edge = edgesOf(rect, ctx.rect);
      const from = {
        top: edge.top ? borders.top : borders.insideH,
        bottom: edge.bottom ? borders.bottom : borders.insideH,
        left: edge.left ? borders.left : borders.insideV,
        right: edge.right ? borders.right : borders.insideV,
      };
      const cell: JsonObject = {};
      for (const [side, value] of Object.entries(from)) if (value) cell[side] = copy(value);
      const patch: JsonObject = Object.keys(cell).length ? { borders: cell } : {};
      return { cell: id, patch };
    });
    commands.push(...gatherCellPatches(patches));
  }
  if (submit.shadingChanged)
    commands.push({
      type: 'setCellProps',
      cells: ctx.cells,
      patch: { shading: submit.shading ?? { kind: 'auto' } },
    });
  return combine(commands);
}

export type CellSide = 'top' | 'bottom' | 'left' | 'right';
const PAINT_REACH = 8;

/** The side of a cell's box nearest the point when within reach; ties go top, bottom, left, right. */
export function nearestSide(
  box: { top: number; bottom: number; left: number; right: number },
  x: number,
  y: number,
): CellSide | null {
  const distances: [CellSide, number][] = [
    ['top', Math.abs(y - box.top)],
    ['bottom', Math.abs(box.bottom - y)],
    ['left', Math.abs(x - box.left)],
    ['right', Math.abs(box.right - x)],
  ];
  let best = distances[0]!;
  for (const d of distances) if (d[1] < best[1]) best = d;
  return best[1] <= PAINT_REACH ? best[0] : null;
}

const OPPOSITE: Record<CellSide, CellSide> = {
  top: 'bottom',
  bottom: 'top',
  left: 'right',
  right: 'left',
};

/**
 * The painter's stroke on one side of the cell at `offset` in `table`: the
 * cell gets the pen on that side and the cells across it on theirs.
 */
export function paintCommand(
  table: PMNode,
  map: TableMap,
  offset: number,
  side: CellSide,
  pen: BorderSide,
): WriteCommand | null {
  const id = table.nodeAt(offset)?.attrs.id;
  if (typeof id !== 'number' || id === 0) return null;
  const rect = cellRects(map).get(offset);
  if (!rect) return null;
  const commands: WriteCommand[] = [
    { type: 'setCellProps', cells: [id], patch: { borders: { [side]: copy(pen) } } },
  ];
  const across: [number, number][] = [];
  const rowsOf = (r: Rect) => Array.from({ length: r.bottom - r.top }, (_, i) => r.top + i);
  const colsOf = (r: Rect) => Array.from({ length: r.right - r.left }, (_, i) => r.left + i);
  if (side === 'top') for (const c of colsOf(rect)) across.push([rect.top - 1, c]);
  if (side === 'bottom') for (const c of colsOf(rect)) across.push([rect.bottom, c]);
  if (side === 'left') for (const r of rowsOf(rect)) across.push([r, rect.left - 1]);
  if (side === 'right') for (const r of rowsOf(rect)) across.push([r, rect.right]);
  const others: number[] = [];
  for (const [r, c] of across) {
    if (r < 0 || c < 0 || r >= map.height || c >= map.width) continue;
    const other = table.nodeAt(map.map[r * map.width + c]!)?.attrs.id;
    if (typeof other === 'number' && other !== 0 && other !== id && !others.includes(other))
      others.push(other);
  }
  if (others.length)
    commands.push({
      type: 'setCellProps',
      cells: others,
      patch: { borders: { [OPPOSITE[side]]: copy(pen) } },
    });
  return combine(commands);
}

/**
 * The widths AutoFit Contents proposes: per column the widest single-column
 * cell's widest paragraph (in twips) plus 216, at least 360, scaled down to
 * the available width when they add up to more.
 */
export function contentWidths(
  ctx: TableContext,
  measure: (textblock: PMNode, pos: number) => number,
  available: number,
): number[] {
  const widest = Array.from({ length: ctx.cols }, () => 0);
  for (const [offset, rect] of cellRects(ctx.map)) {
    if (rect.right - rect.left !== 1) continue;
    const cell = ctx.node.nodeAt(offset)!;
    const cellPos = ctx.pos + 1 + offset;
    cell.descendants((child, pos) => {
      if (child.type.name === 'table') return false;
      if (!child.isTextblock) return true;
      const twips = Math.ceil(measure(child, cellPos + 1 + pos));
      widest[rect.left] = Math.max(widest[rect.left]!, twips);
      return false;
    });
  }
  const widths = widest.map((w) => Math.max(MIN_COLUMN, w + 216));
  const sum = widths.reduce((s, w) => s + w, 0);
  if (sum <= available) return widths;
  return widths.map((w) => Math.max(MIN_COLUMN, Math.round((w * available) / sum)));
}
