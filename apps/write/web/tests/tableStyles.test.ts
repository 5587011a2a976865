import { describe, expect, it } from 'vitest';
import { EditorState } from '@tiptap/pm/state';
import type { StyleSheet } from '../src/write/styles/resolve';
import type { TableLook } from '../src/write/table/operations';
import {
  BUILT_IN_TABLE_STYLES,
  cellAttributes,
  formatCell,
  galleryEntries,
  regionsOf,
  resolveTableStyle,
  tableStyleId,
  withBuiltIns,
  type CellSpan,
} from '../src/write/table/styles';
import { tableRender, tableRenderKey } from '../src/write/table/tableRender';
import { draggedWidths } from '../src/write/table/columnResize';
import { sharedSchema } from '../src/write/schema/extensions';

const look = (on: Partial<TableLook> = {}): TableLook => ({
  firstRow: false,
  lastRow: false,
  firstCol: false,
  lastCol: false,
  bandedRows: false,
  bandedCols: false,
  ...on,
});
const at = (row: number, col: number): CellSpan => ({ row0: row, row1: row, col0: col, col1: col });
const sheet = withBuiltIns(null);
const styled = (id: string) => resolveTableStyle(sheet, id)!;
const kinds = (span: CellSpan, rows: number, cols: number, l: TableLook) =>
  regionsOf(span, rows, cols, l, { rowBandSize: 1, colBandSize: 1 }).map((r) => r.kind);
const accent1 = (tint?: number) => ({
  kind: 'theme',
  value: tint === undefined ? { slot: 'accent1' } : { slot: 'accent1', tint },
});

describe('regions of a cell', () => {
  const usual = look({ firstRow: true, firstCol: true, bandedRows: true });
  it.each([
    // cell, rows, cols, look, regions in their order
    [at(0, 0), 4, 3, usual, ['wholeTable', 'firstRow', 'firstCol', 'nwCell']],
    [at(1, 1), 4, 3, usual, ['wholeTable', 'band1Horz']],
    [at(2, 1), 4, 3, usual, ['wholeTable', 'band2Horz']],
    [at(3, 2), 4, 3, usual, ['wholeTable', 'band1Horz']],
    // No look: only the whole table.
    [at(0, 0), 4, 3, look(), ['wholeTable']],
    // A 2-row table with first and last rows leaves no row to band.
    [
      at(1, 0),
      2,
      2,
      look({ firstRow: true, lastRow: true, bandedRows: true }),
      ['wholeTable', 'lastRow'],
    ],
    // Columns band after the first column; the last column is its own.
    [
      at(2, 2),
      3,
      3,
      look({ lastRow: true, lastCol: true, bandedCols: true, firstCol: true }),
      ['wholeTable', 'lastRow', 'lastCol', 'seCell'],
    ],
    [at(1, 1), 3, 4, look({ firstCol: true, bandedCols: true }), ['wholeTable', 'band1Vert']],
    [at(1, 2), 3, 4, look({ firstCol: true, bandedCols: true }), ['wholeTable', 'band2Vert']],
    [
      at(2, 0),
      3,
      4,
      look({ lastRow: true, firstCol: true }),
      ['wholeTable', 'lastRow', 'firstCol', 'swCell'],
    ],
    [
      at(0, 3),
      3,
      4,
      look({ firstRow: true, lastCol: true }),
      ['wholeTable', 'firstRow', 'lastCol', 'neCell'],
    ],
  ])('%j in %i x %i with %j', (span, rows, cols, l, expected) => {
    expect(kinds(span, rows, cols, l)).toEqual(expected);
  });

  it('bands by the band size, covering the rows of the band', () => {
    const regions = regionsOf(at(4, 0), 8, 2, look({ bandedRows: true }), { rowBandSize: 2 });
    expect(regions[1]).toEqual({ kind: 'band1Horz', rows: [4, 5], cols: [0, 1] });
  });
});

describe('the built-in table styles', () => {
  const usual = look({ firstRow: true, firstCol: true, bandedRows: true });
  const single = (color: object = { kind: 'auto' }) => ({ style: 'single', width: 10, color });
  const double = (color: object) => ({ style: 'double', width: 10, color });
  const none = { style: 'none', width: 0, color: { kind: 'auto' } };
  const margins = { top: 0, left: 108, bottom: 0, right: 108 };

  it.each([
    // style, cell, look, the cell's formatting, its run formatting
    ['TableNormal', at(0, 0), usual, { margins }, {}],
    [
      'TableGrid',
      at(1, 1),
      usual,
      { margins, borders: { top: single(), left: single(), bottom: single(), right: single() } },
      {},
    ],
    [
      'PlainTable1',
      at(1, 1),
      usual,
      {
        margins,
        shading: { kind: 'theme', value: { slot: 'light1', tint: -0.05 } },
        borders: Object.fromEntries(
          ['top', 'left', 'bottom', 'right'].map((s) => [
            s,
            single({ kind: 'theme', value: { slot: 'light1', tint: -0.25 } }),
          ]),
        ),
      },
      {},
    ],
    [
      'PlainTable1',
      at(2, 1),
      look({ lastRow: true }),
      {
        margins,
        borders: {
          top: double({ kind: 'theme', value: { slot: 'light1', tint: -0.25 } }),
          left: single({ kind: 'theme', value: { slot: 'light1', tint: -0.25 } }),
          bottom: single({ kind: 'theme', value: { slot: 'light1', tint: -0.25 } }),
          right: single({ kind: 'theme', value: { slot: 'light1', tint: -0.25 } }),
        },
      },
      { bold: true },
    ],
    // A ListTable3 cell in the first row and last column: the corner's left none wins.
    [
      'ListTable3',
      at(0, 2),
      look({ firstRow: true, lastCol: true }),
      {
        margins,
        shading: { kind: 'theme', value: { slot: 'dark1' } },
        borders: {
          top: single({ kind: 'theme', value: { slot: 'dark1' } }),
          left: none,
          right: single({ kind: 'theme', value: { slot: 'dark1' } }),
        },
      },
      { bold: true, color: { kind: 'theme', value: { slot: 'light1' } } },
    ],
    [
      'GridTable4-Accent1',
      at(0, 1),
      usual,
      {
        margins,
        shading: accent1(),
        borders: { top: single(accent1()), left: none, bottom: single(accent1()), right: none },
      },
      { bold: true, color: { kind: 'theme', value: { slot: 'light1' } } },
    ],
    // Without a look the grid borders only, no header shading.
    [
      'GridTable4-Accent1',
      at(0, 1),
      look(),
      {
        margins,
        borders: Object.fromEntries(
          ['top', 'left', 'bottom', 'right'].map((s) => [s, single(accent1(0.4))]),
        ),
      },
      {},
    ],
    [
      'GridTable4-Accent2',
      at(1, 1),
      usual,
      {
        margins,
        shading: { kind: 'theme', value: { slot: 'accent2', tint: 0.8 } },
        borders: Object.fromEntries(
          ['top', 'left', 'bottom', 'right'].map((s) => [
            s,
            single({ kind: 'theme', value: { slot: 'accent2', tint: 0.4 } }),
          ]),
        ),
      },
      {},
    ],
    [
      'GridTable4-Accent3',
      at(2, 0),
      usual,
      {
        margins,
        borders: Object.fromEntries(
          ['top', 'left', 'bottom', 'right'].map((s) => [
            s,
            single({ kind: 'theme', value: { slot: 'accent3', tint: 0.4 } }),
          ]),
        ),
      },
      { bold: true },
    ],
  ])('%s at %j with %j', (id, span, l, cell, run) => {
    const { cell: got, run: gotRun } = formatCell(styled(id), {}, {}, span, 3, 3, l);
    expect({ cell: got, run: gotRun }).toEqual({ cell, run });
  });

  it('lets the cell own borders and shading win over every style format', () => {
    const own = {
      shading: { kind: 'rgb', value: 'FF0000' },
      borders: { top: { style: 'dotted', width: 5, color: { kind: 'auto' } } },
    };
    const { cell } = formatCell(
      styled('GridTable4-Accent1'),
      {},
      own,
      at(1, 1),
      3,
      3,
      look({ bandedRows: true }),
    );
    expect(cell.shading).toEqual(own.shading);
    expect((cell.borders as Record<string, unknown>).top).toEqual(own.borders.top);
  });

  it('resolves chains that loop once, and unknown style ids to the default table style', () => {
    const looping: StyleSheet = {
      defaults: { run: {}, paragraph: {} },
      styles: [
        { id: 'A', kind: 'table', basedOn: 'B', table: { cell: { verticalAlign: 'center' } } },
        { id: 'B', kind: 'table', basedOn: 'A', table: { cell: { verticalAlign: 'bottom' } } },
      ] as never,
    };
    expect(resolveTableStyle(looping, 'A')!.cell).toEqual({ verticalAlign: 'center' });
    expect(tableStyleId(sheet, { style: 'Nope' })).toBe('TableNormal');
    expect(BUILT_IN_TABLE_STYLES.map((s) => s.id)).toEqual([
      'TableNormal',
      'TableGrid',
      'PlainTable1',
      'ListTable3',
      'GridTable4-Accent1',
      'GridTable4-Accent2',
      'GridTable4-Accent3',
    ]);
    expect(galleryEntries(null).map((e) => e.name)[0]).toBe('Table Grid');
  });

  it('draws a cell as style text and data attributes', () => {
    const attrs = cellAttributes({
      cell: {
        borders: { top: { style: 'single', width: 15, color: { kind: 'rgb', value: '00FF00' } } },
        shading: { kind: 'rgb', value: '112233' },
        margins: { top: 30 },
        verticalAlign: 'center',
      },
      run: { bold: true, size: 2400 },
    });
    expect(attrs.style).toBe(
      'border-top: 1px solid #00FF00; border-left: 1px dashed var(--write-gridline, transparent); ' +
        'border-bottom: 1px dashed var(--write-gridline, transparent); ' +
        'border-right: 1px dashed var(--write-gridline, transparent); ' +
        'background-color: #112233; padding: 2.0px 7.2px 0.0px 7.2px; vertical-align: middle; ' +
        'font-weight: 700; --ts-b: 700; --ts-sz: 24pt',
    );
    expect(Object.keys(attrs).sort()).toEqual(['data-styled', 'data-ts-b', 'data-ts-sz', 'style']);
    // The table style's paragraph spacing, which its cells' default paragraphs take.
    const spaced = cellAttributes({
      cell: {},
      run: {},
      paragraph: { spacing: { after: 0, line: { kind: 'atLeast', value: 300 } } },
    });
    expect(spaced.style).toContain(
      '--ts-pmb: 0pt; --ts-plh: max(20.00px, calc(1 * var(--fny-line-ratio, 1)) * 1em)',
    );
    expect(Object.keys(spaced)).toEqual(expect.arrayContaining(['data-ts-pmb', 'data-ts-plh']));
    expect(spaced).not.toHaveProperty('data-ts-pmt');
  });
});

describe('the table render plugin', () => {
  const schema = sharedSchema();
  let id = 1;
  const rows = (n: number) =>
    Array.from({ length: n }, () =>
      schema.nodes.tableRow!.create({ id: id++ }, [
        schema.nodes.tableCell!.create({ id: id++ }, [
          schema.nodes.paragraph!.create({ id: id++ }),
        ]),
        schema.nodes.tableCell!.create({ id: id++ }, [
          schema.nodes.paragraph!.create({ id: id++ }),
        ]),
      ]),
    );

  it('formats again only the cell typed into', () => {
    const table = schema.nodes.table!.create(
      {
        id: 99,
        props: { style: 'GridTable4-Accent1', look: { firstRow: true, bandedRows: true } },
      },
      rows(4),
    );
    const doc = schema.nodes.doc!.create(null, [table]);
    const plugin = tableRender(() => null);
    let state = EditorState.create({ doc, plugins: [plugin] });
    const before = tableRenderKey.getState(state)!.find();
    expect(before).toHaveLength(8);
    const attrs = (d: (typeof before)[number]) =>
      (d as unknown as { type: { attrs: { style: string } } }).type.attrs;
    // Row 0 has the header shading, row 1 the band.
    expect(attrs(before[0]!).style).toContain('background-color: #4472C4');
    expect(attrs(before[2]!).style).toContain('background-color: #DAE3F3');
    state = state.apply(state.tr.insertText('x', 4));
    expect(state.doc.firstChild!.firstChild!.firstChild!.textContent).toBe('x');
    const after = tableRenderKey.getState(state)!.find();
    expect(after.map(attrs)).toEqual(before.map(attrs));
    // Unchanged cells keep the very same attribute objects.
    expect(after.slice(1).every((d, i) => attrs(d) === attrs(before[i + 1]!))).toBe(true);
  });
});

describe('column drag', () => {
  const hit = { tablePos: 0, column: 0, table: 1, tableElement: null as never };
  it.each([
    // widths, column, screen dx, zoom, result
    [[1440, 1440], 0, 20, 1, [1740, 1140]],
    [[1440, 1440], 0, 20, 2, [1590, 1290]],
    [[1440, 1440], 1, -500, 1, [1440, 360]],
    [[1440, 1440], 0, 0.9, 1, null],
    [[1440, 1440], 0, -1000, 1, [360, 2520]],
  ])('%j column %i by %f px at zoom %f', (widths, column, dx, zoom, result) => {
    expect(draggedWidths(widths, { ...hit, column }, dx, zoom)).toEqual(result);
  });
});
