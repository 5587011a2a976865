// The column borders of the table at the cursor, as the ruler shows them:
// one marker at each column's right border, measured from the table's left
// edge. Moving a marker resizes that column as dragging its border does.
import type { EditorState } from '@tiptap/pm/state';
import type { JsonObject } from '../model/types';
import { resizeColumn, tableContext, textWidthOf, widthsInUse } from '../schema/tableContext';
import { snapIndent, type RulerUnit } from './rulerModel';

export interface RulerTable {
  id: number;
  /** The table node's position, to find its element. */
  pos: number;
  /** The column widths in use, twips. */
  widths: number[];
}

/** The table at the cursor with its widths; null outside a table. */
export function rulerTable(state: EditorState, page: JsonObject | null): RulerTable | null {
  const ctx = tableContext(state);
  return ctx ? { id: ctx.table, pos: ctx.pos, widths: widthsInUse(ctx, textWidthOf(page)) } : null;
}

/** Each column's right border, in twips from the table's left edge. */
export function borderPositions(widths: readonly number[]): number[] {
  let x = 0;
  return widths.map((w) => (x += w));
}

/** The widths after moving the border of `column` by `delta` twips, snapped to the unit's grid unless free. */
export function movedBorder(
  widths: readonly number[],
  column: number,
  delta: number,
  unit: RulerUnit,
  free: boolean,
): number[] {
  return resizeColumn(widths, column, snapIndent(delta, unit, free));
}
