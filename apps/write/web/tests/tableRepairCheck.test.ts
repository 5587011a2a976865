// The table grid check is left out only for edits inside one cell: a table
// with a short row is reported broken after any other change to it.
import { describe, expect, it } from 'vitest';
import type { EditorState, Transaction } from '@tiptap/pm/state';
import { fixTablesKey, tableEditing } from '@tiptap/pm/tables';
import { skipCellRepairCheck } from '../src/write/schema/repairCheck';
import { docOf, para, schema, stateAt, table } from './tableFixture';

const plugin = skipCellRepairCheck(tableEditing());

/** Whether the grid check asked for a repair after `edit`. */
function repairAsked(edit: (state: EditorState) => Transaction): boolean {
  // The second row is cells short: the check always finds it.
  const state = stateAt(docOf(table([['a1', 'b1', 'c1'], ['a2']]), para('after')), 'b1');
  const tr = edit(state);
  const next = state.apply(tr);
  const out = plugin.spec.appendTransaction!([tr], state, next);
  return out?.getMeta(fixTablesKey) != null;
}

const at = (state: EditorState) => state.selection.from;

describe('table grid check', () => {
  it.each<[string, (s: EditorState) => Transaction, boolean]>([
    ['typing in a cell', (s) => s.tr.insertText('x'), false],
    ['a new paragraph in a cell', (s) => s.tr.split(at(s)), false],
    ['bold in a cell', (s) => s.tr.addMark(at(s), at(s) + 2, schema.marks.bold!.create()), false],
    ['a table pasted into a cell', (s) => s.tr.replaceSelectionWith(table([['n']])), true],
    ['a change to a cell itself', (s) => s.tr.setNodeAttribute(at(s) - 2, 'shading', 'x'), true],
    ['a deletion across two cells', (s) => s.tr.delete(at(s) - 6, at(s) + 2), true],
  ])('%s: repair asked %s', (_, edit, asked) => {
    expect(repairAsked(edit)).toBe(asked);
  });
});
