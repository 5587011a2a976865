import { describe, expect, it } from 'vitest';
import { Node as PMNode } from '@tiptap/pm/model';
import type { Transaction } from '@tiptap/pm/state';
import { CellSelection, TableMap } from '@tiptap/pm/tables';
import { gridMap, resizeColumn, tableContext, widthsInUse } from '../src/write/schema/tableContext';
import { cell, docOf, para, schema, stateAt, table } from './tableFixture';
import {
  applyTableStyle,
  borderMenu,
  columnCount,
  convertTextToTable,
  DEFAULT_PEN,
  deleteCols,
  deleteRows,
  distributeColumns,
  insertCol,
  insertRow,
  mergeCells,
  proposedSeparator,
  rowCount,
  splitCell,
  splitRowsFit,
  toggleLook,
} from '../src/write/table/operations';
import { typedColumns } from '../src/write/table/TableDialogs';
import { formCommands, initialForm } from '../src/write/table/properties';

describe('the table context', () => {
  // a b c / d(rowspan 2) e f / g h
  const merged = () =>
    docOf(
      table(
        [
          ['a', 'b', 'c'],
          [{ text: 'd', rowspan: 2 }, 'e', 'f'],
          ['g', 'h'],
        ],
        7,
      ),
    );

  it.each([
    // cursor text, selection end, current cell, selected rectangle
    [
      'a',
      undefined,
      { top: 0, left: 0, bottom: 1, right: 1 },
      { top: 0, left: 0, bottom: 1, right: 1 },
    ],
    [
      'd',
      undefined,
      { top: 1, left: 0, bottom: 3, right: 1 },
      { top: 1, left: 0, bottom: 3, right: 1 },
    ],
    [
      'h',
      undefined,
      { top: 2, left: 2, bottom: 3, right: 3 },
      { top: 2, left: 2, bottom: 3, right: 3 },
    ],
    // From b to d in document order passes c, and reaches d's whole span.
    ['b', 'd', { top: 0, left: 1, bottom: 1, right: 2 }, { top: 0, left: 0, bottom: 3, right: 3 }],
    // g lies beside the merged d: touching d's column widens to its span.
    ['g', 'h', { top: 2, left: 1, bottom: 3, right: 2 }, { top: 2, left: 1, bottom: 3, right: 3 }],
  ])('cursor at %s to %s', (text, to, cellRect, rect) => {
    const ctx = tableContext(stateAt(merged(), text, to))!;
    expect(ctx.table).toBe(7);
    expect({ rows: ctx.rows, cols: ctx.cols }).toEqual({ rows: 3, cols: 3 });
    expect(ctx.cell).toEqual(cellRect);
    expect(ctx.rect).toEqual(rect);
    expect({ row: ctx.row, col: ctx.col }).toEqual({ row: cellRect.top, col: cellRect.left });
    expect(ctx.rowIndices).toEqual(
      Array.from({ length: rect.bottom - rect.top }, (_, i) => rect.top + i),
    );
  });

  it('a selection from e over to the cell below d widens to d, its cells each once', () => {
    const doc = merged();
    const state = stateAt(doc, 'e');
    // A cell selection from e to g: g's column 1 row 2 rectangle crosses nothing merged...
    let ePos = -1;
    let gPos = -1;
    doc.descendants((node, pos) => {
      if (node.type.name === 'tableCell' && node.textContent === 'e') ePos = pos;
      if (node.type.name === 'tableCell' && node.textContent === 'd') gPos = pos;
    });
    const selected = state.apply(state.tr.setSelection(CellSelection.create(doc, ePos, gPos)));
    const ctx = tableContext(selected)!;
    expect(ctx.rect).toEqual({ top: 1, left: 0, bottom: 3, right: 2 });
    const texts = ctx.cells.map((id) => {
      let text = '';
      doc.descendants((node) => {
        if (node.attrs.id === id && node.type.name === 'tableCell') text = node.textContent;
      });
      return text;
    });
    expect(texts).toEqual(['d', 'e', 'g']);
  });

  it('is the innermost table in a nested one, and none outside tables or without an id', () => {
    const inner = table([['x', 'y']], 9);
    const doc = docOf(para('before'), table([['a', { content: [para('p'), inner] }]], 8));
    const ctx = tableContext(stateAt(doc, 'y'))!;
    expect(ctx.table).toBe(9);
    expect(ctx.cell).toEqual({ top: 0, left: 1, bottom: 1, right: 2 });
    expect(tableContext(stateAt(doc, 'p'))!.table).toBe(8);
    expect(tableContext(stateAt(doc, 'before'))).toBeNull();
    const noId = docOf(
      schema.nodes.table!.create({ id: null }, [schema.nodes.tableRow!.create(null, [cell('z')])]),
    );
    expect(tableContext(stateAt(noId, 'z'))).toBeNull();
  });
});

describe('the grid map of a table after an edit', () => {
  // a b c / d(rowspan 2) e f / g h, with a nested table in f
  const doc = () =>
    docOf(
      para('before'),
      table([
        ['a', 'b', 'c'],
        [{ text: 'd', rowspan: 2 }, 'e', { content: [para('f'), table([['x', 'y']])] }],
        ['g', 'h'],
      ]),
    );
  const textAt = (d: PMNode, text: string) => {
    let at = -1;
    d.descendants((node, pos) => {
      if (at < 0 && node.isText && node.text === text) at = pos;
    });
    return at;
  };
  const cellAt = (d: PMNode, text: string) => d.resolve(textAt(d, text)).before(-1);
  const cases: [string, (d: PMNode) => Transaction][] = [
    ['typing in the first cell', (d) => stateAt(d, 'a').tr.insertText('aaa', textAt(d, 'a'))],
    ['typing in the merged cell', (d) => stateAt(d, 'd').tr.insertText('dd', textAt(d, 'd'))],
    [
      'deleting in the last cell',
      (d) => stateAt(d, 'h').tr.delete(textAt(d, 'h'), textAt(d, 'h') + 1),
    ],
    ['typing in the nested table', (d) => stateAt(d, 'x').tr.insertText('xx', textAt(d, 'x'))],
    [
      'typing in two cells',
      (d) =>
        stateAt(d, 'a')
          .tr.insertText('1', textAt(d, 'a'))
          .insertText('2', textAt(d, 'h') + 1),
    ],
    ['widening a cell', (d) => stateAt(d, 'b').tr.setNodeAttribute(cellAt(d, 'b'), 'colspan', 2)],
    [
      'adding a row',
      (d) => {
        const end = d.child(1).nodeSize + d.child(0).nodeSize - 1;
        return stateAt(d, 'a').tr.insert(
          end,
          schema.nodes.tableRow!.create(null, [cell('i'), cell('j'), cell('k')]),
        );
      },
    ],
  ];
  it.each(cases)('%s: as read afresh', (_name, change) => {
    const before = doc();
    gridMap(before.child(1));
    const next = change(before).doc;
    const fresh = TableMap.get(PMNode.fromJSON(schema, next.child(1).toJSON()));
    expect(gridMap(next.child(1))).toEqual(fresh);
    expect(tableContext(stateAt(next, 'g'))!.cell).toEqual({
      top: 2,
      left: 1,
      bottom: 3,
      right: 2,
    });
  });
});

describe('table commands', () => {
  const six = () => docOf(table([['r0'], ['r1'], ['r2'], ['r3'], ['r4'], ['r5']], 5));

  it('deletes the selected rows from the last to the first, or the whole table', () => {
    expect(deleteRows(tableContext(stateAt(six(), 'r2', 'r4'))!)).toEqual({
      type: 'compound',
      commands: [4, 3, 2].map((at) => ({ type: 'deleteTableRow', table: 5, at })),
    });
    expect(deleteRows(tableContext(stateAt(six(), 'r0', 'r5'))!)).toEqual({
      type: 'deleteBlocks',
      ids: [5],
    });
    expect(deleteCols(tableContext(stateAt(six(), 'r1'))!)).toEqual({
      type: 'deleteBlocks',
      ids: [5],
    });
  });

  it('inserts rows and columns beside the selection', () => {
    const doc = docOf(
      table(
        [
          ['a', 'b', 'c'],
          ['d', 'e', 'f'],
        ],
        3,
      ),
    );
    const ctx = tableContext(stateAt(doc, 'b', 'c'))!;
    expect(insertRow(ctx, 'above')).toEqual({ type: 'insertTableRow', table: 3, at: 0 });
    expect(insertRow(ctx, 'below')).toEqual({ type: 'insertTableRow', table: 3, at: 1 });
    expect(insertCol(ctx, 'left')).toEqual({ type: 'insertTableCol', table: 3, at: 1 });
    expect(insertCol(ctx, 'right')).toEqual({ type: 'insertTableCol', table: 3, at: 3 });
  });

  it('merges only two cells or more, with inclusive ends; splits only to more than one cell', () => {
    const doc = docOf(
      table(
        [
          ['a', 'b'],
          ['c', 'd'],
        ],
        3,
      ),
    );
    expect(mergeCells(tableContext(stateAt(doc, 'a'))!)).toBeNull();
    expect(mergeCells(tableContext(stateAt(doc, 'a', 'b'))!)).toEqual({
      type: 'mergeCells',
      table: 3,
      top: 0,
      left: 0,
      bottom: 0,
      right: 1,
    });
    const ctx = tableContext(stateAt(doc, 'd'))!;
    expect(splitCell(ctx, 1, 1)).toBeNull();
    expect(splitCell(ctx, 0, 2)).toBeNull();
    expect(splitCell(ctx, 1, 2)).toEqual({
      type: 'splitCell',
      table: 3,
      row: 1,
      col: 1,
      rows: 1,
      cols: 2,
    });
  });

  it('splits a cell spanning three rows into 3 rows but not 2', () => {
    const doc = docOf(table([[{ text: 'm', rowspan: 3 }, 'a'], ['b'], ['c']], 3));
    const ctx = tableContext(stateAt(doc, 'm'))!;
    expect([1, 2, 3].map((r) => splitRowsFit(ctx, r))).toEqual([true, false, true]);
  });

  it('applies a style with the usual look on a table without one, and toggles look options', () => {
    const doc = docOf(table([['a']], 3));
    const ctx = tableContext(stateAt(doc, 'a'))!;
    expect(applyTableStyle(ctx, 'TableGrid')).toEqual({
      type: 'setTableProps',
      table: 3,
      patch: {
        style: 'TableGrid',
        look: {
          firstRow: true,
          lastRow: false,
          firstCol: true,
          lastCol: false,
          bandedRows: true,
          bandedCols: false,
        },
      },
    });
    expect(applyTableStyle(ctx, '')).toEqual({
      type: 'setTableProps',
      table: 3,
      patch: { style: '' },
    });
    const looked = docOf(table([['a']], 3, { look: { firstRow: true } }));
    expect(toggleLook(tableContext(stateAt(looked, 'a'))!, 'bandedCols')).toMatchObject({
      patch: {
        look: { firstRow: true, lastRow: false, bandedRows: false, bandedCols: true },
      },
    });
  });

  it('gathers border patches of a 2 x 2 selection by equal patch', () => {
    const doc = docOf(
      table(
        [
          ['a', 'b'],
          ['c', 'd'],
        ],
        3,
      ),
    );
    const ctx = tableContext(stateAt(doc, 'a', 'd'))!;
    const ids = ctx.cells;
    const pen = { ...DEFAULT_PEN };
    expect(borderMenu(ctx, 'top')).toEqual({
      type: 'setCellProps',
      cells: [ids[0], ids[1]],
      patch: { borders: { top: pen } },
    });
    expect(borderMenu(ctx, 'insideH')).toEqual({
      type: 'compound',
      commands: [
        { type: 'setCellProps', cells: [ids[0], ids[1]], patch: { borders: { bottom: pen } } },
        { type: 'setCellProps', cells: [ids[2], ids[3]], patch: { borders: { top: pen } } },
      ],
    });
  });
});

describe('column widths', () => {
  it.each([
    // widths, column, delta, result
    [[1440, 1440, 1440], 0, 300, [1740, 1140, 1440]],
    // an inner border never takes either neighbour below 360, their sum kept
    [[1440, 1440, 1440], 0, 5000, [2520, 360, 1440]],
    [[1440, 1440, 1440], 1, -5000, [1440, 360, 2520]],
    // the last column grows the table, and stops at 360 going left
    [[1440, 1440], 1, 600, [1440, 2040]],
    [[1440, 1440], 1, -5000, [1440, 360]],
    // a column outside the list changes nothing
    [[1440, 1440], 2, 100, [1440, 1440]],
  ])('%j: column %i by %i twips', (widths, column, delta, result) => {
    expect(resizeColumn(widths, column, delta)).toEqual(result);
  });

  it('uses an even share of the text width unless the table has one width per column', () => {
    const even = tableContext(stateAt(docOf(table([['a', 'b', 'c']], 3)), 'a'))!;
    expect(widthsInUse(even)).toEqual([3008, 3008, 3008]);
    const own = tableContext(
      stateAt(docOf(table([['a', 'b', 'c']], 3, { colWidths: [1000, 2000, 3001] })), 'a', 'b'),
    )!;
    expect(widthsInUse(own)).toEqual([1000, 2000, 3001]);
    // Over the two selected columns, the last taking what the share leaves.
    expect(distributeColumns(own)).toEqual({
      type: 'setTableProps',
      table: 3,
      patch: { colWidths: [1500, 1500, 3001] },
    });
  });
});

describe('text to table', () => {
  const paras = (...texts: string[]) => texts.map((text, i) => ({ id: i + 1, text }));

  it('proposes the separator, counts columns and rows', () => {
    const three = paras('a,b', 'c,d,e', 'f');
    expect(proposedSeparator(three)).toEqual({ kind: 'comma' });
    expect(columnCount(three, { kind: 'comma' })).toBe(3);
    expect(rowCount(three, { kind: 'comma' }, 3)).toBe(3);
    expect(columnCount(three, { kind: 'paragraph' })).toBe(1);
    expect(rowCount(three, { kind: 'paragraph' }, 1)).toBe(3);
    expect(proposedSeparator(paras('a\tb', 'c,d'))).toEqual({ kind: 'tab' });
    expect(proposedSeparator(paras('a', 'b'))).toEqual({ kind: 'paragraph' });
    expect(columnCount(paras('a-b-c'), { kind: 'other', value: '' })).toBe(3);
  });

  it('sends at most 63 columns, and nothing without paragraphs', () => {
    expect(convertTextToTable(paras('x'), { kind: 'tab' }, 100)).toEqual({
      type: 'convertTextToTable',
      blocks: [1],
      separator: { kind: 'tab' },
      cols: 63,
    });
    expect(convertTextToTable([], { kind: 'tab' }, 2)).toBeNull();
    expect(['', 'abc', '0', '7.6', '99'].map(typedColumns)).toEqual([1, 1, 1, 8, 63]);
  });
});

describe('the table properties form', () => {
  const ctxOf = (props: object | null = null) =>
    tableContext(
      stateAt(
        docOf(
          table(
            [
              ['a', 'b'],
              ['c', 'd'],
            ],
            3,
            props,
          ),
        ),
        'a',
        'c',
      ),
    )!;

  it('sends nothing for an unchanged table', () => {
    const ctx = ctxOf({ alignment: 'center', width: { kind: 'pct', value: 2500 } });
    const form = initialForm(ctx);
    expect(form).toMatchObject({ alignment: 'center', widthOn: true, widthUnit: 'pct', width: 50 });
    expect(formCommands(ctx, form, { ...form })).toBeNull();
  });

  it.each([
    // the change, the command sent
    [
      { widthOn: true, widthUnit: 'pct', width: 100 },
      { type: 'setTableProps', table: 3, patch: { width: { kind: 'pct', value: 5000 } } },
    ],
    [
      { widthOn: true, widthUnit: 'pct', width: 700 },
      { type: 'setTableProps', table: 3, patch: { width: { kind: 'pct', value: 30000 } } },
    ],
    [
      { widthOn: true, width: 9026 },
      { type: 'setTableProps', table: 3, patch: { width: { kind: 'twips', value: 9026 } } },
    ],
    [{ autoResize: false }, { type: 'setTableProps', table: 3, patch: { layout: 'fixed' } }],
    [
      { heightOn: true, height: 567, heightRule: 'exact' },
      { type: 'setRowProps', table: 3, rows: [0, 1], height: { value: 567, rule: 'exact' } },
    ],
    [{ cantSplit: true }, { type: 'setRowProps', table: 3, rows: [0, 1], cantSplit: true }],
    [
      { wrap: 'around' },
      {
        type: 'setTableWrap',
        table: 3,
        floating: {
          leftFromText: 180,
          rightFromText: 180,
          topFromText: 0,
          bottomFromText: 0,
          vertAnchor: 'text',
          x: 0,
          y: 1,
        },
      },
    ],
  ])('%j', (change, command) => {
    const ctx = ctxOf();
    const form = initialForm(ctx);
    expect(formCommands(ctx, form, { ...form, ...(change as object) })).toEqual(command);
  });

  it('sends the table patch, the row and the cell change as one compound, in that order', () => {
    const ctx = tableContext(
      stateAt(
        docOf(
          table(
            [
              ['a', 'b'],
              ['c', 'd'],
            ],
            3,
            { colWidths: [2000, 3000] },
          ),
        ),
        'a',
      ),
    )!;
    const form = initialForm(ctx);
    expect(form.colWidth).toBe(2000);
    const command = formCommands(ctx, form, {
      ...form,
      colWidth: 1500,
      header: true,
      vAlign: 'bottom',
    });
    // The table's own widths are left as they were.
    expect(ctx.props.colWidths).toEqual([2000, 3000]);
    expect(command).toEqual({
      type: 'compound',
      commands: [
        { type: 'setTableProps', table: 3, patch: { colWidths: [1500, 3000] } },
        { type: 'setRowProps', table: 3, rows: [0], header: true },
        { type: 'setCellProps', cells: ctx.cells, patch: { verticalAlign: 'bottom' } },
      ],
    });
  });
});
