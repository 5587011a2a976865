// The table framework never repairs a table: a row short of cells is the
// document's own shape (it skips grid columns), whatever the edit.
import { describe, expect, it } from 'vitest';
import { EditorState, type Transaction } from '@tiptap/pm/state';
import { tableEditing } from '@tiptap/pm/tables';
import { withoutTableRepair } from '../src/write/schema/repairCheck';
import { docOf, para, schema, stateAt, table } from './tableFixture';

const plugins = [withoutTableRepair(tableEditing())];

/** The cells of each row of the first table after `edit`, with the plugin's own transactions. */
function rowsAfter(edit: (state: EditorState) => Transaction): number[] {
  const start = stateAt(docOf(table([['a1', 'b1', 'c1'], ['a2']]), para('after')), 'b1');
  const state = EditorState.create({ doc: start.doc, selection: start.selection, plugins });
  const { state: next } = state.applyTransaction(edit(state));
  const rows: number[] = [];
  next.doc.firstChild!.forEach((row) => rows.push(row.childCount));
  return rows;
}

const at = (state: EditorState) => state.selection.from;

describe('table grid repair', () => {
  it.each<[string, (s: EditorState) => Transaction]>([
    ['typing in a cell', (s) => s.tr.insertText('x')],
    ['a new paragraph in a cell', (s) => s.tr.split(at(s))],
    ['bold in a cell', (s) => s.tr.addMark(at(s), at(s) + 2, schema.marks.bold!.create())],
    ['a change to a cell itself', (s) => s.tr.setNodeAttribute(at(s) - 2, 'shading', 'x')],
    ['a table pasted into a cell', (s) => s.tr.replaceSelectionWith(table([['n']]))],
  ])('%s keeps the short row', (_, edit) => {
    expect(rowsAfter(edit)).toEqual([3, 1]);
  });
});
