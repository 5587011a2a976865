// Rows that leave grid columns empty before their cells (and so hold fewer
// cells than the grid has columns): their cells stand in their own columns,
// with their own widths, and the editor keeps the rows as the document has
// them instead of filling them up with cells of its own.
import { afterEach, describe, expect, it } from 'vitest';
import { Editor, Extension } from '@tiptap/core';
import { schemaExtensions } from '../src/write/schema/extensions';
import { documentNode } from '../src/write/convert/toEditor';
import { tableRender } from '../src/write/table/tableRender';
import type { DocumentData } from '../src/write/model/types';
import { tableContext } from '../src/write/schema/tableContext';
import { selectInTable, type SelectWhat } from '../src/write/table/actions';
import { cellShading } from '../src/write/table/operations';

let nextId = 100;
const cell = (text: string) => ({
  id: nextId++,
  blocks: [
    { kind: 'paragraph', value: { id: nextId++, inlines: [{ kind: 'run', value: { text } }] } },
  ],
});
// Grid: a narrow first column, two number columns and a wide text column.
const table = {
  kind: 'table',
  value: {
    id: 1,
    props: { colWidths: [150, 300, 300, 6000] },
    rows: [
      { id: 2, props: { gridBefore: 1 }, cells: [cell('0'), cell('1'), cell('TEXT')] },
      { id: 3, cells: [{ ...cell('wide'), gridSpan: 2 }, cell('1'), cell('BINARY')] },
      { id: 4, props: { gridBefore: 1 }, cells: [{ ...cell('All'), gridSpan: 3 }] },
    ],
  },
};
const doc = { body: [table] } as unknown as DocumentData;

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((e) => e.destroy()));

function editorWith(data: DocumentData): Editor {
  const Render = Extension.create({
    name: 'testTableRender',
    addProseMirrorPlugins: () => [tableRender(() => null)],
  });
  const editor = new Editor({ extensions: [...schemaExtensions(), Render] });
  editors.push(editor);
  const tr = editor.state.tr.replaceWith(
    0,
    editor.state.doc.content.size,
    documentNode(editor.schema, data).content,
  );
  editor.view.dispatch(tr.setMeta('fennorySync', 'remote'));
  return editor;
}

const cellCounts = (editor: Editor) => {
  const out: number[] = [];
  editor.state.doc.firstChild!.forEach((row) => out.push(row.childCount));
  return out;
};

describe('rows that skip grid columns before their cells', () => {
  it('give each cell the width of its own grid columns', () => {
    const editor = editorWith(doc);
    const widths: unknown[] = [];
    editor.state.doc.firstChild!.forEach((row) =>
      row.forEach((c) => widths.push(c.attrs.colwidth)),
    );
    expect(widths).toEqual([[20], [20], [400], [10, 20], [20], [400], [20, 20, 400]]);
  });

  it('draw the skipped columns as one empty place before the cells', () => {
    const editor = editorWith(doc);
    const rows = [...editor.view.dom.querySelectorAll('tr')];
    const shape = rows.map((tr) =>
      [...tr.children].map((td) =>
        td.classList.contains('fny-grid-before')
          ? `skip ${(td as HTMLTableCellElement).colSpan}`
          : td.textContent,
      ),
    );
    expect(shape).toEqual([
      ['skip 1', '0', '1', 'TEXT'],
      ['wide', '1', 'BINARY'],
      ['skip 1', 'All'],
    ]);
    expect(editor.view.dom.querySelectorAll('colgroup > col')).toHaveLength(4);
  });

  it('keep their cells as the document has them, also while the text is edited', () => {
    const editor = editorWith(doc);
    expect(cellCounts(editor)).toEqual([3, 3, 1]);
    let inText = 0;
    editor.state.doc.descendants((node, pos) => {
      if (node.isText && node.text === 'TEXT') inText = pos + 1;
    });
    editor.view.dispatch(editor.state.tr.insertText('X', inText));
    expect(cellCounts(editor)).toEqual([3, 3, 1]);
    expect(editor.view.dom.querySelector('tr')!.textContent).toBe('01TXEXT');
  });
});

// Names stand for cells: a name's cell holds it as its text, and its id is
// looked up from the text, so the cases below read as the grid is drawn.
const named = (name: string, extra: object = {}) => ({ ...cell(name), ...extra });
const namedTable = (id: number, rows: object[]) => ({ kind: 'table', value: { id, rows } });
const grids = {
  body: [
    // Three grid columns: b and c skip the first, d spans two rows, j's row
    // leaves the last column empty after its cells.
    namedTable(500, [
      { id: 501, props: { gridBefore: 1 }, cells: [named('b'), named('c')] },
      {
        id: 502,
        cells: [named('d', { vMerge: 'restart' }), named('e'), named('f')],
      },
      {
        id: 503,
        cells: [named('', { vMerge: 'continue' }), named('g'), named('h')],
      },
      { id: 504, props: { gridAfter: 1 }, cells: [named('i'), named('j')] },
    ]),
    // No cell stands in the top-left or bottom-left corner: only r reaches
    // the first column, in the middle row.
    namedTable(600, [
      { id: 601, props: { gridBefore: 1 }, cells: [named('p'), named('q')] },
      { id: 602, cells: [named('r', { gridSpan: 2 }), named('s')] },
      { id: 603, props: { gridBefore: 1 }, cells: [named('t', { gridSpan: 2 })] },
    ]),
  ],
} as unknown as DocumentData;

describe('selections in rows that skip grid columns', () => {
  const cases: [string, SelectWhat, string[]][] = [
    ['d', 'column', ['d', 'i']],
    ['b', 'column', ['b', 'e', 'g', 'j']],
    ['c', 'column', ['c', 'f', 'h']],
    ['j', 'column', ['b', 'e', 'g', 'j']],
    ['b', 'row', ['b', 'c']],
    ['g', 'row', ['d', 'e', 'f', 'g', 'h']],
    ['e', 'cell', ['e']],
    ['b', 'table', ['b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j']],
    // p's and s's columns reach r and t, which reach the other columns.
    ['p', 'column', ['p', 'q', 'r', 's', 't']],
    ['s', 'column', ['p', 'q', 'r', 's', 't']],
    ['q', 'table', ['p', 'q', 'r', 's', 't']],
    ['t', 'row', ['t']],
  ];
  // No two cells' rectangle holds r there, which the editor's cell
  // selections are; the commands still take it.
  const notShown = new Set(['r']);

  it.each(cases)('from %s, Select %s takes the cells drawn there', (from, what, names) => {
    const editor = editorWith(grids);
    const byId = new Map<number, string>();
    let at = -1;
    editor.state.doc.descendants((node, pos) => {
      if (node.type.name !== 'tableCell') return true;
      byId.set(node.attrs.id as number, node.textContent);
      if (node.textContent === from) at = pos + 2;
      return false;
    });
    editor.commands.setTextSelection(at);
    expect(selectInTable(editor.view, what)).toBe(true);
    const ctx = tableContext(editor.state)!;
    // The cells the editor shows selected are the ones a command is sent for.
    const shown: string[] = [];
    editor.state.selection.ranges.forEach((r) => shown.push(r.$from.parent.textContent));
    expect((cellShading(ctx, null) as { cells: number[] }).cells.map((id) => byId.get(id))).toEqual(
      names,
    );
    const shownNames = names.filter((n) => !notShown.has(n));
    expect(shown.sort()).toEqual([...shownNames].sort());
  });
});
