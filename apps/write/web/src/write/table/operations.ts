// The table operations as the commands they send. Each takes the table
// context of the selection and yields the command to run (several go as one
// compound, so one undo step undoes the operation), or null when there is
// nothing to send.
import type { EditorState } from '@tiptap/pm/state';
import type { Rect } from '@tiptap/pm/tables';
import { combine, type WriteCommand } from '../commands';
import type { TableSeparator } from '../commands/table';
import type { JsonObject } from '../model/types';
import { cellOffsetsIn, widthsInUse, type TableContext } from '../schema/tableContext';

export interface BorderSide {
  style: string;
  width: number;
  color: JsonObject;
}
export const DEFAULT_PEN: BorderSide = { style: 'single', width: 10, color: { kind: 'auto' } };
export const NO_BORDER: BorderSide = { style: 'none', width: 0, color: { kind: 'auto' } };

export const LOOK_KEYS = [
  'firstRow',
  'lastRow',
  'firstCol',
  'lastCol',
  'bandedRows',
  'bandedCols',
] as const;
export type LookKey = (typeof LOOK_KEYS)[number];
export type TableLook = Record<LookKey, boolean>;

export function insertRow(ctx: TableContext, where: 'above' | 'below'): WriteCommand {
  const at = where === 'above' ? ctx.rect.top : ctx.rect.bottom;
  return { type: 'insertTableRow', table: ctx.table, at };
}

export function insertCol(ctx: TableContext, where: 'left' | 'right'): WriteCommand {
  const at = where === 'left' ? ctx.rect.left : ctx.rect.right;
  return { type: 'insertTableCol', table: ctx.table, at };
}

export function deleteTable(ctx: TableContext): WriteCommand {
  return { type: 'deleteBlocks', ids: [ctx.table] };
}

/** From the last selected row to the first, so the indices stay right; all rows delete the table. */
export function deleteRows(ctx: TableContext): WriteCommand | null {
  if (ctx.rowIndices.length >= ctx.rows) return deleteTable(ctx);
  return combine(
    [...ctx.rowIndices]
      .reverse()
      .map((at): WriteCommand => ({ type: 'deleteTableRow', table: ctx.table, at })),
  );
}

export function deleteCols(ctx: TableContext): WriteCommand | null {
  if (ctx.colIndices.length >= ctx.cols) return deleteTable(ctx);
  return combine(
    [...ctx.colIndices]
      .reverse()
      .map((at): WriteCommand => ({ type: 'deleteTableCol', table: ctx.table, at })),
  );
}

export function canMerge(ctx: TableContext): boolean {
  return ctx.cells.length >= 2;
}

export function mergeCells(ctx: TableContext): WriteCommand | null {
  if (!canMerge(ctx)) return null;
  const { top, left, bottom, right } = ctx.rect;
  return { type: 'mergeCells', table: ctx.table, top, left, bottom: bottom - 1, right: right - 1 };
}

/** Whether r rows fit the current cell: it spans one row, or a multiple of r. */
export function splitRowsFit(ctx: TableContext, rows: number): boolean {
  const span = ctx.cell.bottom - ctx.cell.top;
  return rows >= 1 && (span === 1 || span % rows === 0);
}

export function splitCell(ctx: TableContext, rows: number, cols: number): WriteCommand | null {
  if (rows < 1 || cols < 1 || (rows === 1 && cols === 1)) return null;
  return { type: 'splitCell', table: ctx.table, row: ctx.row, col: ctx.col, rows, cols };
}

/** No height clears a fixed height. */
export function setRowHeight(
  ctx: TableContext,
  height?: { value: number; rule: 'atLeast' | 'exact' },
): WriteCommand {
  return {
    type: 'setRowProps',
    table: ctx.table,
    rows: ctx.rowIndices,
    height: height ?? { value: 0, rule: 'atLeast' },
  };
}

export function setColumnWidths(ctx: TableContext, widths: readonly number[]): WriteCommand {
  return {
    type: 'setTableProps',
    table: ctx.table,
    patch: { colWidths: widths.map((w) => Math.max(1, Math.round(w))) },
  };
}

export function setSelectedColumnsWidth(
  ctx: TableContext,
  width: number,
  textWidth?: number,
): WriteCommand {
  const widths = widthsInUse(ctx, textWidth);
  for (const c of ctx.colIndices) widths[c] = Math.max(1, Math.round(width));
  return setColumnWidths(ctx, widths);
}

export function distributeColumns(ctx: TableContext, textWidth?: number): WriteCommand {
  const widths = widthsInUse(ctx, textWidth);
  const columns = ctx.colIndices.length > 1 ? ctx.colIndices : widths.map((_, i) => i);
  const total = columns.reduce((s, c) => s + widths[c]!, 0);
  const share = Math.floor(total / columns.length);
  columns.forEach((c, i) => {
    widths[c] = i === columns.length - 1 ? total - share * (columns.length - 1) : share;
  });
  return setColumnWidths(ctx, widths);
}

/** Rendered heights in twips, one per row of the table. */
export function distributeRows(ctx: TableContext, heights: readonly number[]): WriteCommand | null {
  const rows = ctx.rowIndices.length > 1 ? ctx.rowIndices : heights.map((_, i) => i);
  if (rows.length === 0) return null;
  const sum = rows.reduce((s, r) => s + (heights[r] ?? 0), 0);
  const value = Math.max(1, Math.round(sum / rows.length));
  return { type: 'setRowProps', table: ctx.table, rows, height: { value, rule: 'atLeast' } };
}

/** No colour sends the automatic one, which removes the shading. */
export function cellShading(ctx: TableContext, color: JsonObject | null): WriteCommand {
  return { type: 'setCellProps', cells: ctx.cells, patch: { shading: color ?? { kind: 'auto' } } };
}

/** The paragraph ids inside the selected cells. */
export function paragraphsInCells(ctx: TableContext): number[] {
  const ids: number[] = [];
  for (const offset of cellOffsetsIn(ctx.map, ctx.rect))
    ctx.node.nodeAt(offset)!.descendants((child) => {
      if (child.type.name === 'table') return false;
      if (!child.isTextblock) return true;
      if (typeof child.attrs.id === 'number' && child.attrs.id !== 0) ids.push(child.attrs.id);
      return false;
    });
  return ids;
}

export function cellAlignment(
  ctx: TableContext,
  vertical: 'top' | 'center' | 'bottom',
  horizontal: 'left' | 'center' | 'right',
): WriteCommand | null {
  const commands: WriteCommand[] = [
    { type: 'setCellProps', cells: ctx.cells, patch: { verticalAlign: vertical } },
  ];
  const blocks = paragraphsInCells(ctx);
  if (blocks.length)
    commands.push({ type: 'setParagraphProps', blocks, patch: { alignment: horizontal } });
  return combine(commands);
}

export function cellMargins(
  ctx: TableContext,
  margins: { top: number; left: number; bottom: number; right: number },
): WriteCommand {
  return { type: 'setTableProps', table: ctx.table, patch: { cellMargins: margins } };
}

/** The look shown: all six off, overlaid with the table's own. */
export function shownLook(ctx: TableContext): TableLook {
  const own = ctx.props.look as Partial<TableLook> | undefined;
  const look = {} as TableLook;
  for (const key of LOOK_KEYS) look[key] = own?.[key] === true;
  return look;
}

export const STYLED_LOOK: TableLook = {
  firstRow: true,
  lastRow: false,
  firstCol: true,
  lastCol: false,
  bandedRows: true,
  bandedCols: false,
};

/** The empty style clears it; a style on a table without a look brings the usual one. */
export function applyTableStyle(ctx: TableContext, style: string): WriteCommand {
  const patch: JsonObject = { style };
  if (style && ctx.props.look == null) patch.look = { ...STYLED_LOOK };
  return { type: 'setTableProps', table: ctx.table, patch };
}

export function toggleLook(ctx: TableContext, key: LookKey): WriteCommand {
  const look = shownLook(ctx);
  look[key] = !look[key];
  return { type: 'setTableProps', table: ctx.table, patch: { look } };
}

export type BorderChoice =
  | 'bottom'
  | 'top'
  | 'left'
  | 'right'
  | 'none'
  | 'all'
  | 'outside'
  | 'inside'
  | 'insideH'
  | 'insideV';

const SIDES = ['top', 'left', 'bottom', 'right'] as const;
type Side = (typeof SIDES)[number];

/** Cells with equal patches gathered, in order of first appearance, one command each. */
export function gatherCellPatches(patches: { cell: number; patch: JsonObject }[]): WriteCommand[] {
  const groups = new Map<string, { cells: number[]; patch: JsonObject }>();
  for (const { cell, patch } of patches) {
    if (Object.keys(patch).length === 0) continue;
    const key = JSON.stringify(patch);
    const group = groups.get(key);
    if (group) group.cells.push(cell);
    else groups.set(key, { cells: [cell], patch });
  }
  return [...groups.values()].map(({ cells, patch }) => ({ type: 'setCellProps', cells, patch }));
}

/** Each selected cell with its grid rectangle. */
export function selectedCellRects(ctx: TableContext): { id: number; rect: Rect }[] {
  return cellOffsetsIn(ctx.map, ctx.rect).flatMap((offset) => {
    const id = ctx.node.nodeAt(offset)?.attrs.id;
    return typeof id === 'number' && id !== 0 ? [{ id, rect: ctx.map.findCell(offset) }] : [];
  });
}

/** Which sides of a cell lie on the selected rectangle's boundary. */
export function edgesOf(cell: Rect, rect: Rect): Record<Side, boolean> {
  return {
    top: cell.top === rect.top,
    left: cell.left === rect.left,
    bottom: cell.bottom === rect.bottom,
    right: cell.right === rect.right,
  };
}

export function borderMenu(
  ctx: TableContext,
  choice: BorderChoice,
  pen: BorderSide = DEFAULT_PEN,
): WriteCommand | null {
  const patches = selectedCellRects(ctx).map(({ id, rect }) => {
    const edge = edgesOf(rect, ctx.rect);
    const borders: JsonObject = {};
    for (const side of SIDES) {
      const onEdge = edge[side];
      const horizontal = side === 'top' || side === 'bottom';
      let value: BorderSide | undefined;
      if (choice === side) value = onEdge ? pen : undefined;
      else if (choice === 'none') value = NO_BORDER;
      else if (choice === 'all') value = pen;
      else if (choice === 'outside') value = onEdge ? pen : undefined;
      else if (choice === 'inside') value = onEdge ? undefined : pen;
      else if (choice === 'insideH') value = horizontal && !onEdge ? pen : undefined;
      else if (choice === 'insideV') value = !horizontal && !onEdge ? pen : undefined;
      if (value) borders[side] = { ...value } as unknown as JsonObject;
    }
    const patch: JsonObject = Object.keys(borders).length ? { borders } : {};
    return { cell: id, patch };
  });
  return combine(gatherCellPatches(patches));
}

export function convertTableToText(ctx: TableContext, separator: TableSeparator): WriteCommand {
  return { type: 'convertTableToText', table: ctx.table, separator };
}

export function autoFit(
  ctx: TableContext,
  mode: 'contents' | 'window' | 'fixed',
  widths: readonly number[],
): WriteCommand {
  const command: WriteCommand = { type: 'autoFitTable', table: ctx.table, mode };
  if (widths.length === ctx.cols && widths.every((w) => w > 0))
    command.colWidths = widths.map((w) => Math.round(w));
  return command;
}

/** Wrapping around the table floats it at that position; null puts it in line. */
export function setTableWrap(ctx: TableContext, floating: JsonObject | null): WriteCommand {
  return { type: 'setTableWrap', table: ctx.table, floating };
}

export const DEFAULT_POSITION = {
  leftFromText: 180,
  rightFromText: 180,
  topFromText: 0,
  bottomFromText: 0,
  vertAnchor: 'text',
  x: 0,
  y: 1,
};

/** The separator's character for splitting text; none for paragraphs. */
function separatorText(separator: TableSeparator): string | null {
  if (separator.kind === 'tab') return '\t';
  if (separator.kind === 'comma') return ',';
  if (separator.kind === 'other') return separator.value || '-';
  return null;
}

export interface TextParagraph {
  id: number;
  text: string;
}

/** The paragraphs with ids met from the selection's start on, not inside tables. */
export function selectedParagraphs(state: EditorState): TextParagraph[] {
  const { from } = state.selection;
  const to = Math.max(state.selection.to, from + 1);
  const out: TextParagraph[] = [];
  state.doc.nodesBetween(from, Math.min(to, state.doc.content.size), (node) => {
    if (node.type.name === 'table') return false;
    if (node.isTextblock) {
      if (typeof node.attrs.id === 'number' && node.attrs.id !== 0)
        out.push({ id: node.attrs.id, text: node.textContent });
      return false;
    }
    return true;
  });
  return out;
}

export function proposedSeparator(paragraphs: readonly TextParagraph[]): TableSeparator {
  if (paragraphs.some((p) => p.text.includes('\t'))) return { kind: 'tab' };
  if (paragraphs.some((p) => p.text.includes(','))) return { kind: 'comma' };
  return { kind: 'paragraph' };
}

export function columnCount(
  paragraphs: readonly TextParagraph[],
  separator: TableSeparator,
): number {
  const text = separatorText(separator);
  if (text === null) return 1;
  return Math.max(1, ...paragraphs.map((p) => p.text.split(text).length));
}

export function rowCount(
  paragraphs: readonly TextParagraph[],
  separator: TableSeparator,
  columns: number,
): number {
  const text = separatorText(separator);
  const cols = Math.max(1, columns);
  if (text === null) return Math.ceil(paragraphs.length / cols);
  return paragraphs.reduce((s, p) => s + Math.ceil(p.text.split(text).length / cols), 0);
}

export function convertTextToTable(
  paragraphs: readonly TextParagraph[],
  separator: TableSeparator,
  columns: number,
): WriteCommand | null {
  if (paragraphs.length === 0) return null;
  const command: WriteCommand = {
    type: 'convertTextToTable',
    blocks: paragraphs.map((p) => p.id),
    separator,
  };
  if (columns > 0) command.cols = Math.min(63, Math.round(columns));
  return command;
}
