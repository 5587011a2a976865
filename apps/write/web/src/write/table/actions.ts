// Table operations run from the ribbon, the context menu and the keys: the
// context is read from the editor, the command sent through the controller,
// and the cursor placed where the user expects it once the reply is in.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection, type EditorState } from '@tiptap/pm/state';
import { CellSelection, TableMap } from '@tiptap/pm/tables';
import type { EditorView } from '@tiptap/pm/view';
import type { WriteCommand } from '../commands';
import { nextTempId } from '../editor/syncExtension';
import type { SyncController } from '../sync/controller';
import { spanningCells, tableContext, widenRect, type TableContext } from '../schema/tableContext';

/** Runs what an operation builds from the selection's table; nothing without a table. */
export function runTableOperation(
  editor: Editor,
  controller: SyncController,
  build: (ctx: TableContext) => WriteCommand | null,
): boolean {
  const ctx = tableContext(editor.state);
  if (!ctx) return false;
  const command = build(ctx);
  if (command) void controller.run(command);
  return command !== null;
}

function tableIds(doc: PMNode): Set<number> {
  const ids = new Set<number>();
  doc.descendants((node) => {
    if (node.type.name === 'table' && typeof node.attrs.id === 'number') ids.add(node.attrs.id);
  });
  return ids;
}

/** The block holding the cursor (in its container) and the cell holding that container, if any. */
function insertionPoint(state: EditorState): { after: number | null; parent: number | null } {
  const $from = state.selection.$from;
  let after: number | null = null;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (after === null && node.isBlock && typeof node.attrs.id === 'number' && node.attrs.id !== 0)
      after = node.attrs.id;
    if (node.type.name === 'tableCell') {
      const id = node.attrs.id;
      return { after, parent: typeof id === 'number' ? id : null };
    }
  }
  return { after, parent: null };
}

function placeCursor(view: EditorView, pos: number): void {
  const tr = view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(pos)));
  view.dispatch(tr.scrollIntoView());
  view.focus();
}

/** Inserts a table and puts the cursor in the first paragraph of the new one. */
export async function insertTable(
  editor: Editor,
  controller: SyncController,
  rows: number,
  cols: number,
): Promise<void> {
  await controller.idle();
  const before = tableIds(editor.state.doc);
  const { after, parent } = insertionPoint(editor.state);
  await controller.run({ type: 'insertTable', after, parent, rows, cols });
  let found: number | null = null;
  editor.state.doc.descendants((node, pos) => {
    if (found !== null) return false;
    if (node.type.name === 'table' && !before.has(node.attrs.id)) {
      found = pos;
      return false;
    }
    return true;
  });
  if (found !== null) placeCursor(editor.view, found + 1);
}

/** The start of the cell at a grid position of the table at `tablePos`. */
function cellStart(doc: PMNode, tablePos: number, row: number, col: number): number | null {
  const table = doc.nodeAt(tablePos);
  if (!table || table.type.name !== 'table') return null;
  const map = TableMap.get(table);
  if (row >= map.height || col >= map.width) return null;
  return tablePos + 1 + map.map[row * map.width + col]! + 1;
}

/** Tab: the next cell; in the last cell a new row, the cursor in its first cell. */
export function nextCell(editor: Editor, controller: SyncController, direction: 1 | -1): boolean {
  const ctx = tableContext(editor.state);
  if (!ctx) return false;
  const order = [...new Set(ctx.map.map)];
  const here = order.indexOf(ctx.map.map[ctx.row * ctx.cols + ctx.col]!);
  const target = here + direction;
  if (target >= 0 && target < order.length) {
    placeCursor(editor.view, ctx.pos + 1 + order[target]! + 1);
    return true;
  }
  if (direction < 0) return true;
  const { table, rows, pos } = ctx;
  void controller.run({ type: 'insertTableRow', table, at: rows }).then(() => {
    const start = cellStart(editor.state.doc, pos, rows, 0);
    if (start !== null) placeCursor(editor.view, start);
  });
  return true;
}

/** Backspace or Delete in an empty paragraph between two tables joins them. */
export function joinTables(editor: Editor, controller: SyncController): boolean {
  const { selection } = editor.state;
  if (!selection.empty) return false;
  const $from = selection.$from;
  const paragraph = $from.parent;
  if (paragraph.type.name !== 'paragraph' || paragraph.content.size > 0) return false;
  const id = paragraph.attrs.id;
  if (typeof id !== 'number' || id <= 0 || $from.depth < 1) return false;
  const container = $from.node($from.depth - 1);
  const index = $from.index($from.depth - 1);
  const previous = index > 0 ? container.child(index - 1) : null;
  const next = index + 1 < container.childCount ? container.child(index + 1) : null;
  if (previous?.type.name !== 'table' || next?.type.name !== 'table') return false;
  void controller.run({ type: 'mergeTables', paragraph: id });
  return true;
}

/** In the first row an empty paragraph above the table; elsewhere the table splits before the row. */
export function splitTable(editor: Editor, controller: SyncController): boolean {
  const ctx = tableContext(editor.state);
  if (!ctx) return false;
  const $table = editor.state.doc.resolve(ctx.pos);
  const container = $table.parent;
  const index = $table.index();
  const { pos } = ctx;
  if (ctx.row === 0) {
    let after: number | null = null;
    if (index > 0) {
      let block = container.child(index - 1);
      // After the last paragraph of a list that precedes the table.
      while (block.type.name !== 'paragraph' && !block.isTextblock && block.lastChild)
        block = block.lastChild;
      after = typeof block.attrs.id === 'number' ? block.attrs.id : null;
    }
    const cell = $table.depth > 0 ? $table.node($table.depth) : null;
    const parent =
      cell?.type.name === 'tableCell' && typeof cell.attrs.id === 'number' ? cell.attrs.id : null;
    const command: WriteCommand = {
      type: 'insertBlocks',
      after,
      blocks: [{ kind: 'paragraph', value: { id: nextTempId(), inlines: [] } }] as never,
    };
    if (parent !== null) command.parent = parent;
    void controller.run(command).then(() => placeCursor(editor.view, pos + 1));
    return true;
  }
  const table = ctx.table;
  void controller
    .run({ type: 'splitTable', table, at: ctx.row, newIds: [nextTempId(), nextTempId()] })
    .then(() => {
      const first = editor.state.doc.nodeAt(pos);
      if (first) placeCursor(editor.view, pos + first.nodeSize + 1);
    });
  return true;
}

export type SelectWhat = 'cell' | 'row' | 'column' | 'table';

/** A cell selection of the current cell, its rows, its columns or the whole table. */
export function selectInTable(view: EditorView, what: SelectWhat): boolean {
  const ctx = tableContext(view.state);
  if (!ctx) return false;
  const { map, rect, cell, rows, cols } = ctx;
  const area =
    what === 'cell'
      ? cell
      : what === 'row'
        ? { top: rect.top, bottom: rect.bottom, left: 0, right: cols }
        : what === 'column'
          ? { top: 0, bottom: rows, left: rect.left, right: rect.right }
          : { top: 0, bottom: rows, left: 0, right: cols };
  const corners = spanningCells(map, widenRect(map, area));
  if (!corners) return false;
  const start = ctx.pos + 1;
  const doc = view.state.doc;
  const selection = new CellSelection(
    doc.resolve(start + corners[0]),
    doc.resolve(start + corners[1]),
  );
  view.dispatch(view.state.tr.setSelection(selection));
  return true;
}
