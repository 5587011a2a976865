// The table under the selection, read from the editor state whenever an
// operation needs it: the innermost table holding the selection's start, its
// grid, the current cell and the selected rectangle widened so that it never
// cuts a merged cell; and the column widths a table uses and how one column
// is resized, which the table's own controls and the ruler share.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import { CellSelection, TableMap, type Rect } from '@tiptap/pm/tables';
import type { JsonObject } from '../model/types';

export interface TableContext {
  table: number;
  pos: number;
  node: PMNode;
  map: TableMap;
  row: number;
  col: number;
  rows: number;
  cols: number;
  cell: Rect;
  rect: Rect;
  cells: number[];
  rowIndices: number[];
  colIndices: number[];
  props: JsonObject;
  rowProps: JsonObject;
}

const obj = (value: unknown): JsonObject =>
  value && typeof value === 'object' && !Array.isArray(value) ? (value as JsonObject) : {};

/** Each cell of `table` by its offset in the table, in one walk: `nodeAt` per cell is slow in a long table. */
export function cellsByOffset(table: PMNode): Map<number, PMNode> {
  const cells = new Map<number, PMNode>();
  table.forEach((row, rowOffset) =>
    row.forEach((cell, cellOffset) => cells.set(rowOffset + 1 + cellOffset, cell)),
  );
  return cells;
}

/** The grid columns a row leaves empty before its first cell. */
export function gridBefore(rowProps: unknown): number {
  const n = obj(rowProps).gridBefore;
  return typeof n === 'number' && n > 0 ? Math.floor(n) : 0;
}

/**
 * Every cell's rectangle by its offset, in one pass over the grid (findCell
 * searches the grid). Grid places of a short row hold no cell (offset 0).
 */
export function cellRects(map: TableMap): Map<number, Rect> {
  const rects = new Map<number, Rect>();
  for (let i = 0; i < map.map.length; i++) {
    const offset = map.map[i]!;
    if (offset === 0) continue;
    const row = Math.floor(i / map.width);
    const col = i % map.width;
    const known = rects.get(offset);
    if (!known) rects.set(offset, { left: col, top: row, right: col + 1, bottom: row + 1 });
    else {
      known.right = Math.max(known.right, col + 1);
      known.bottom = Math.max(known.bottom, row + 1);
    }
  }
  return rects;
}

/**
 * The rectangle of the cell covering a grid place, found from that place:
 * `findCell` and a map of every cell search the whole grid, which a long
 * table pays for on every transaction.
 */
function spanAt(map: TableMap, row: number, col: number): Rect {
  const w = map.width;
  const offset = map.map[row * w + col];
  let top = row;
  let left = col;
  let bottom = row + 1;
  let right = col + 1;
  while (top > 0 && map.map[(top - 1) * w + col] === offset) top--;
  while (left > 0 && map.map[row * w + left - 1] === offset) left--;
  while (bottom < map.height && map.map[bottom * w + col] === offset) bottom++;
  while (right < w && map.map[row * w + right] === offset) right++;
  return { top, left, bottom, right };
}

/** The rectangle of the cell at `offset`, which starts in grid row `row`; null when the row does not hold it. */
function spanOf(map: TableMap, offset: number, row: number): Rect | null {
  for (let col = 0; col < map.width; col++)
    if (map.map[row * map.width + col] === offset) return spanAt(map, row, col);
  return null;
}

/**
 * The rectangle grown until no merged cell reaches out of it. Only the cells
 * with a place inside it can reach out, so only those are looked at.
 */
export function widenRect(map: TableMap, rect: Rect): Rect {
  const out = { ...rect };
  for (let changed = true; changed;) {
    changed = false;
    for (let r = out.top; r < out.bottom; r++)
      for (let c = out.left; c < out.right; c++) {
        if (map.map[r * map.width + c] === 0) continue;
        const span = spanAt(map, r, c);
        if (
          span.top < out.top ||
          span.left < out.left ||
          span.bottom > out.bottom ||
          span.right > out.right
        ) {
          out.top = Math.min(out.top, span.top);
          out.left = Math.min(out.left, span.left);
          out.bottom = Math.max(out.bottom, span.bottom);
          out.right = Math.max(out.right, span.right);
          changed = true;
        }
      }
  }
  return out;
}

/** The cell offsets (relative to the table's content) inside a rectangle, row by row, each once. */
export function cellOffsetsIn(map: TableMap, rect: Rect): number[] {
  const out: number[] = [];
  const seen = new Set<number>();
  for (let r = rect.top; r < rect.bottom; r++)
    for (let c = rect.left; c < rect.right; c++) {
      const offset = map.map[r * map.width + c]!;
      if (offset === 0 || seen.has(offset)) continue;
      seen.add(offset);
      out.push(offset);
    }
  return out;
}

// The framework lays a row's cells from the grid's first column, but a row
// that skips columns before its cells draws them further right, and the
// core's column commands count grid columns: every map, the framework's own
// cell selections' too, puts those cells in the columns they are drawn in.
// Looked up once per table node, as the framework's own maps are: null for
// a table none of whose rows skip columns.
const frameworkMap = TableMap.get;
const shiftedMaps = new WeakMap<PMNode, TableMap | null>();
TableMap.get = function (table: PMNode): TableMap {
  let map = shiftedMaps.get(table);
  if (map === undefined) {
    let skips = false;
    table.forEach((row) => (skips ||= gridBefore(row.attrs.props) > 0));
    shiftedMaps.set(table, (map = skips ? gridColumnsMap(table) : null));
  }
  return map ?? frameworkMap.call(TableMap, table);
};

/** The grid of a table some of whose rows skip columns before their cells. */
function gridColumnsMap(table: PMNode): TableMap {
  const height = table.childCount;
  const places: number[][] = Array.from({ length: height }, () => []);
  let problems: TableMap['problems'] = null;
  for (let r = 0, pos = 0; r < height; r++) {
    const row = table.child(r);
    pos++;
    let col = gridBefore(row.attrs.props);
    row.forEach((cell) => {
      while (places[r]![col]) col++;
      const colspan = Math.max(1, Number(cell.attrs.colspan) || 1);
      const rowspan = Math.max(1, Number(cell.attrs.rowspan) || 1);
      for (let h = 0; h < rowspan; h++) {
        if (r + h >= height) {
          (problems ??= []).push({ type: 'overlong_rowspan', pos, n: rowspan - h });
          break;
        }
        const line = places[r + h]!;
        for (let w = 0; w < colspan; w++)
          if (line[col + w])
            (problems ??= []).push({ type: 'collision', row: r, pos, n: colspan - w });
          else line[col + w] = pos;
      }
      col += colspan;
      pos += cell.nodeSize;
    });
    pos++;
  }
  const width = Math.max(0, ...places.map((line) => line.length));
  const map: number[] = [];
  for (const line of places) for (let c = 0; c < width; c++) map.push(line[c] ?? 0);
  return new TableMap(width, height, map, problems);
}

// A grid place without a cell is no cell to move to.
const nextCell = TableMap.prototype.nextCell;
TableMap.prototype.nextCell = function (this: TableMap, pos, axis, dir) {
  return nextCell.call(this, pos, axis, dir) || null;
};

// Rows are kept as short as the document has them, so a grid place may hold
// no cell: its offset is 0, the first row's own place, never a cell's. The
// framework's cell selections take their cells from cellsInRect, which would
// count that place as a cell (the whole first row) in every selection that
// reaches a short row's end.
const cellsInRect = TableMap.prototype.cellsInRect;
TableMap.prototype.cellsInRect = function (this: TableMap, rect: Rect): number[] {
  return cellsInRect.call(this, rect).filter((offset) => offset !== 0);
};

/**
 * Two cells whose rectangle holds every cell inside `rect`, as the
 * framework's cell selection is the rectangle of two cells and holds each
 * cell that starts in it: where short rows leave a corner of the cells'
 * bounds empty, two cells that together touch all four sides of the bounds,
 * and when no two do, the two whose rectangle holds the most of the cells
 * (an operation widens it over the rest). Null when the rectangle holds no
 * cell.
 */
export function spanningCells(map: TableMap, rect: Rect): [number, number] | null {
  const offsets = new Set(cellOffsetsIn(map, rect));
  if (offsets.size === 0) return null;
  const rects = [...cellRects(map)].filter(([offset]) => offsets.has(offset));
  const bounds = { ...rects[0]![1] };
  for (const [, r] of rects) {
    bounds.top = Math.min(bounds.top, r.top);
    bounds.left = Math.min(bounds.left, r.left);
    bounds.bottom = Math.max(bounds.bottom, r.bottom);
    bounds.right = Math.max(bounds.right, r.right);
  }
  // One cell for each combination of the bounds' sides it touches.
  const bySides = new Map<number, [number, Rect]>();
  for (const [offset, r] of rects) {
    const sides =
      (r.top === bounds.top ? 1 : 0) |
      (r.left === bounds.left ? 2 : 0) |
      (r.bottom === bounds.bottom ? 4 : 0) |
      (r.right === bounds.right ? 8 : 0);
    if (!bySides.has(sides)) bySides.set(sides, [offset, r]);
  }
  for (const [a, [first]] of bySides)
    for (const [b, [second]] of bySides) if ((a | b) === 15) return [first, second];
  const held = (a: Rect, b: Rect) => {
    const top = Math.min(a.top, b.top);
    const left = Math.min(a.left, b.left);
    const bottom = Math.max(a.bottom, b.bottom);
    const right = Math.max(a.right, b.right);
    let count = 0;
    for (const [, r] of rects)
      if (r.top >= top && r.top < bottom && r.left >= left && r.left < right) count++;
    return count;
  };
  let best: [number, number] = [rects[0]![0], rects[0]![0]];
  let most = 0;
  for (const [first, ra] of bySides.values())
    for (const [second, rb] of bySides.values()) {
      const count = held(ra, rb);
      if (count > most) {
        most = count;
        best = [first, second];
      }
    }
  return best;
}

const range = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => from + i);

/** The grid map read last, which the next version of its table starts from. */
let lastGrid: { node: PMNode; map: TableMap } | null = null;

/**
 * The grid map of a table. Typing in a cell makes a new table node whose grid
 * differs from the previous version's only in the offsets after that cell:
 * those are shifted rather than the whole grid being read again, which a long
 * table would pay for on every keystroke. Any other change reads it anew.
 */
export function gridMap(node: PMNode): TableMap {
  const last = lastGrid;
  if (last?.node === node) return last.map;
  const map = (last && shiftedGrid(last.node, last.map, node)) || TableMap.get(node);
  lastGrid = { node, map };
  return map;
}

/** The grid of `b` from that of `a` when they differ in the content of one cell only. */
function shiftedGrid(a: PMNode, map: TableMap, b: PMNode): TableMap | null {
  if (map.problems || !a.sameMarkup(b) || a.childCount !== b.childCount) return null;
  let changed = -1;
  let delta = 0;
  let offset = 0;
  for (let r = 0; r < a.childCount; r++) {
    const ra = a.child(r);
    const rb = b.child(r);
    if (ra !== rb) {
      if (changed >= 0 || !ra.sameMarkup(rb) || ra.childCount !== rb.childCount) return null;
      let cellOffset = offset + 1;
      for (let c = 0; c < ra.childCount; c++) {
        const ca = ra.child(c);
        const cb = rb.child(c);
        if (ca !== cb) {
          if (changed >= 0 || !ca.sameMarkup(cb)) return null;
          changed = cellOffset;
          delta = cb.nodeSize - ca.nodeSize;
        }
        cellOffset += ca.nodeSize;
      }
      if (changed < 0) return null;
    }
    offset += ra.nodeSize;
  }
  if (changed < 0) return null;
  const shifted = map.map.map((o) => (o > changed ? o + delta : o));
  return new TableMap(map.width, map.height, shifted, map.problems);
}

/** The context of the selection's start; none outside a table or in a table without id. */
export function tableContext(state: EditorState): TableContext | null {
  const { selection } = state;
  const $from = selection.$from;
  let depth = -1;
  for (let d = $from.depth; d > 0; d--)
    if ($from.node(d).type.name === 'table') {
      depth = d;
      break;
    }
  if (depth < 0 || $from.depth < depth + 2) return null;
  const node = $from.node(depth);
  const id = node.attrs.id;
  if (typeof id !== 'number' || id === 0) return null;
  const pos = $from.before(depth);
  const start = pos + 1;
  const map = gridMap(node);
  const cellPos = $from.before(depth + 2);
  const cell = spanOf(map, cellPos - start, $from.index(depth)) ?? map.findCell(cellPos - start);
  let rect: Rect;
  if (
    selection instanceof CellSelection &&
    selection.$anchorCell.start(-1) === start &&
    selection.$headCell.start(-1) === start
  ) {
    rect = map.rectBetween(selection.$anchorCell.pos - start, selection.$headCell.pos - start);
  } else {
    rect = { ...cell };
    const from = selection.from;
    const to = Math.max(selection.to, from + 1);
    // Only the rows the selection reaches are opened, from the one holding its
    // start; a cell belongs to the row it starts in.
    for (
      let r = $from.index(depth), rowStart = $from.posAtIndex(r, depth);
      r < node.childCount && rowStart < to;
      rowStart += node.child(r).nodeSize, r++
    ) {
      const row = node.child(r);
      row.forEach((cellNode, cellOffset) => {
        const cellStart = rowStart + 1 + cellOffset;
        if (cellStart >= to || from >= cellStart + cellNode.nodeSize) return;
        const span = spanOf(map, cellStart - start, r);
        if (span)
          rect = {
            left: Math.min(rect.left, span.left),
            top: Math.min(rect.top, span.top),
            right: Math.max(rect.right, span.right),
            bottom: Math.max(rect.bottom, span.bottom),
          };
      });
    }
  }
  rect = widenRect(map, rect);
  const cells = cellOffsetsIn(map, rect)
    .map((offset) => node.nodeAt(offset)?.attrs.id)
    .filter((c): c is number => typeof c === 'number' && c !== 0);
  const rowNode = node.child(Math.min(cell.top, node.childCount - 1));
  return {
    table: id,
    pos,
    node,
    map,
    row: cell.top,
    col: cell.left,
    rows: map.height,
    cols: map.width,
    cell,
    rect,
    cells,
    rowIndices: range(rect.top, rect.bottom),
    colIndices: range(rect.left, rect.right),
    props: obj(node.attrs.props),
    rowProps: obj(rowNode.attrs.props),
  };
}

export const MIN_COLUMN = 360;
/** The page's text width when no page is known. */
export const DEFAULT_TEXT_WIDTH = 9026;

/** The page's width less its left and right margins; the default when the page is not known. */
export function textWidthOf(page: JsonObject | null): number {
  const margins = page?.margins as JsonObject | undefined;
  const { width } = page ?? {};
  const left = margins?.left;
  const right = margins?.right;
  if (typeof width !== 'number' || typeof left !== 'number' || typeof right !== 'number')
    return DEFAULT_TEXT_WIDTH;
  const text = width - left - right;
  return text > 0 ? text : DEFAULT_TEXT_WIDTH;
}

/** The table's column widths when there is one per grid column, else an even share of the text width. */
export function widthsInUse(ctx: TableContext, textWidth = DEFAULT_TEXT_WIDTH): number[] {
  const widths = ctx.props.colWidths;
  if (
    Array.isArray(widths) &&
    widths.length === ctx.cols &&
    widths.every((w) => typeof w === 'number')
  )
    return [...(widths as number[])];
  return Array.from({ length: ctx.cols }, () => Math.floor(textWidth / ctx.cols));
}

/**
 * One column resized by `delta` twips. The last column grows or shrinks the
 * table; any other trades width with its right neighbour, their sum kept.
 */
export function resizeColumn(widths: readonly number[], index: number, delta: number): number[] {
  const out = [...widths];
  if (index < 0 || index >= out.length) return out;
  const width = out[index]!;
  if (index === out.length - 1) {
    out[index] = Math.max(MIN_COLUMN, width + delta);
    return out;
  }
  const sum = width + out[index + 1]!;
  const next = Math.min(Math.max(MIN_COLUMN, width + delta), sum - MIN_COLUMN);
  out[index] = next;
  out[index + 1] = sum - next;
  return out;
}
