// An edit inside one cell of a table, found on the editor nodes. While the
// table, its rows and its cells keep their attributes, the model table differs
// only in the blocks of the cells whose nodes changed, so only such a cell is
// converted: a keystroke in a long table costs what it costs in a paragraph.
import type { Node as PMNode } from '@tiptap/pm/model';
import { cellBlocks } from '../convert/toModel';
import { cellChange, type RangeChange } from './blocks';
import type { MapperOptions } from './options';

/**
 * Whether a cell spans rows beyond what its `continues` records: the model
 * then gets covered cells with fresh ids on every conversion, and the table
 * never maps cell by cell.
 */
function makesUpCells(cell: PMNode): boolean {
  const rowspan = Number(cell.attrs.rowspan) || 1;
  const known = Array.isArray(cell.attrs.continues) ? cell.attrs.continues.length : 0;
  return rowspan > 1 && known < rowspan - 1;
}

const rowMakesUp = new WeakMap<PMNode, boolean>();

/** Whether any cell of a row makes up cells; kept against the row, which never changes. */
function rowMakesUpCells(row: PMNode): boolean {
  let found = rowMakesUp.get(row);
  if (found === undefined) {
    found = false;
    row.forEach((cell) => (found ||= makesUpCells(cell)));
    rowMakesUp.set(row, found);
  }
  return found;
}

/** The one cell whose node changed between two versions of a table of unchanged structure. */
function changedCell(a: PMNode, b: PMNode): [PMNode, PMNode] | null {
  if (a.type.name !== 'table' || !a.sameMarkup(b) || a.childCount !== b.childCount) return null;
  let changed: [PMNode, PMNode] | null = null;
  for (let r = 0; r < a.childCount; r++) {
    const ra = a.child(r);
    const rb = b.child(r);
    if (rowMakesUpCells(rb)) return null;
    if (ra === rb) continue;
    if (!ra.sameMarkup(rb) || ra.childCount !== rb.childCount) return null;
    for (let c = 0; c < rb.childCount; c++) {
      const ca = ra.child(c);
      const cb = rb.child(c);
      if (ca === cb) continue;
      if (changed || !ca.sameMarkup(cb)) return null;
      changed = [ca, cb];
    }
  }
  return changed;
}

/**
 * The table mapper's result for a change between two table nodes that lies in
 * one cell, or undefined when the tables must be compared as model blocks
 * (structure changed, several cells changed, or no command for the cell fits).
 */
export function cellEdit(a: PMNode, b: PMNode, options: MapperOptions): RangeChange | undefined {
  const cells = changedCell(a, b);
  if (!cells) return undefined;
  return cellChange(cells[1].attrs.id, cellBlocks(cells[0]), cellBlocks(cells[1]), options);
}
