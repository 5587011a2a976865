import { describe, expect, it } from 'vitest';
import { TableMap } from '@tiptap/pm/tables';
import {
  bordersDialogCommand,
  contentWidths,
  nearestSide,
  paintCommand,
  penCss,
  presetBorders,
  presetOf,
  startingBorders,
  startingPen,
} from '../src/write/table/borders';
import { tableContext, textWidthOf } from '../src/write/schema/tableContext';
import { autoFit, borderMenu, DEFAULT_PEN, NO_BORDER } from '../src/write/table/operations';
import { formCommands, initialForm } from '../src/write/table/properties';
import { withBuiltIns } from '../src/write/table/styles';
import { docOf, para, stateAt, table } from './tableFixture';

const RED = { style: 'double', width: 30, color: { kind: 'rgb', value: 'FF0000' } };

/** The ids of the cells of a table in grid order, by their text. */
function cellIds(node: ReturnType<typeof table>): Record<string, number> {
  const ids: Record<string, number> = {};
  node.descendants((child) => {
    if (child.type.name === 'tableCell') ids[child.textContent] = child.attrs.id as number;
  });
  return ids;
}

describe('the Borders menu with the pen', () => {
  const t = table([
    ['a', 'b'],
    ['c', 'd'],
  ]);
  const ids = cellIds(t);
  const ctx = () => tableContext(stateAt(docOf(t), 'a', 'd'))!;

  it.each([
    // choice, the cells and sides that get the pen
    ['top', [[['a', 'b'], ['top']]]],
    [
      'insideV',
      [
        [['a', 'c'], ['right']],
        [['b', 'd'], ['left']],
      ],
    ],
    [
      'insideH',
      [
        [['a', 'b'], ['bottom']],
        [['c', 'd'], ['top']],
      ],
    ],
    [
      'outside',
      [
        [['a'], ['top', 'left']],
        [['b'], ['top', 'right']],
        [['c'], ['left', 'bottom']],
        [['d'], ['bottom', 'right']],
      ],
    ],
  ] as const)('%s sends the pen on those sides', (choice, expected) => {
    const command = borderMenu(ctx(), choice, RED);
    const commands = command?.type === 'compound' ? command.commands : [command];
    expect(commands).toEqual(
      expected.map(([cells, sides]) => ({
        type: 'setCellProps',
        cells: cells.map((c) => ids[c]),
        patch: { borders: Object.fromEntries(sides.map((s) => [s, RED])) },
      })),
    );
  });
});

describe('the borders dialog', () => {
  it.each([
    ['none', presetBorders('none', RED)],
    ['box', presetBorders('box', RED)],
    ['all', presetBorders('all', RED)],
    ['grid', presetBorders('grid', RED)],
    // An absent side counts as none: four outer sides alone are a box.
    ['box', { top: RED, bottom: RED, left: RED, right: RED }],
    ['custom', { ...presetBorders('box', RED), top: DEFAULT_PEN }],
    ['none', {}],
  ] as const)('recognises %s', (preset, borders) => {
    expect(presetOf(borders, RED)).toBe(preset);
  });

  it('starts from the style under the own borders for one cell, and Box sends the six sides', () => {
    const t = table([['a', 'b']], 40, {
      style: 'TableGrid',
      borders: { top: RED },
    });
    const ctx = tableContext(stateAt(docOf(t), 'a'))!;
    const start = startingBorders(ctx, withBuiltIns(null));
    expect(start.wholeTable).toBe(true);
    expect(start.borders.top).toEqual(RED);
    expect(start.borders.insideV).toEqual({ style: 'single', width: 10, color: { kind: 'auto' } });
    expect(startingPen(start.borders)).toEqual(RED);
    const command = bordersDialogCommand(ctx, {
      borders: presetBorders('box', RED),
      wholeTable: true,
      bordersChanged: true,
      shading: null,
      shadingChanged: false,
    });
    expect(command).toEqual({
      type: 'setTableProps',
      table: 40,
      patch: {
        borders: {
          top: RED,
          bottom: RED,
          left: RED,
          right: RED,
          insideH: NO_BORDER,
          insideV: NO_BORDER,
        },
      },
    });
  });

  it('gives a 2 x 2 selection its outer and inside sides per cell, then the fill', () => {
    const t = table([
      ['a', 'b'],
      ['c', 'd'],
    ]);
    const ids = cellIds(t);
    const ctx = tableContext(stateAt(docOf(t), 'a', 'd'))!;
    expect(startingBorders(ctx, null)).toEqual({ borders: {}, wholeTable: false });
    const inside = { ...RED, style: 'dotted' };
    const borders = { ...presetBorders('box', RED), insideH: inside, insideV: inside };
    const fill = { kind: 'rgb', value: 'FFFF00' };
    const command = bordersDialogCommand(ctx, {
      borders,
      wholeTable: false,
      bordersChanged: true,
      shading: fill,
      shadingChanged: true,
    });
    expect(command?.type).toBe('compound');
    const commands = command?.type === 'compound' ? command.commands : [];
    expect(commands[0]).toEqual({
      type: 'setCellProps',
      cells: [ids.a],
      patch: { borders: { top: RED, bottom: inside, left: RED, right: inside } },
    });
    expect(commands).toHaveLength(5);
    expect(commands[4]).toEqual({
      type: 'setCellProps',
      cells: [ids.a, ids.b, ids.c, ids.d],
      patch: { shading: fill },
    });
  });

  it('sends nothing for unchanged cell borders, and the automatic fill for No Color', () => {
    const t = table([['a', 'b']]);
    const ctx = tableContext(stateAt(docOf(t), 'a', 'b'))!;
    const base = { borders: {}, wholeTable: false, bordersChanged: false };
    expect(bordersDialogCommand(ctx, { ...base, shading: null, shadingChanged: false })).toBeNull();
    expect(bordersDialogCommand(ctx, { ...base, shading: null, shadingChanged: true })).toEqual({
      type: 'setCellProps',
      cells: ctx.cells,
      patch: { shading: { kind: 'auto' } },
    });
  });

  it('starts with a thin single pen when no side has a line', () => {
    expect(startingPen({ top: NO_BORDER })).toEqual(DEFAULT_PEN);
  });
});

describe('the border painter', () => {
  // a b c / d (two columns) e / f g h
  const t = table([
    ['a', 'b', 'c'],
    [{ text: 'd', colspan: 2 }, 'e'],
    ['f', 'g', 'h'],
  ]);
  const ids = cellIds(t);
  const map = TableMap.get(t);
  const offsetOf = (text: string) => {
    let found = -1;
    t.forEach((row, rowOffset) =>
      row.forEach((cell, cellOffset) => {
        if (cell.textContent === text) found = rowOffset + 1 + cellOffset;
      }),
    );
    return found;
  };

  it.each([
    // cell, side, the cells across and their side
    ['a', 'top', null],
    ['c', 'right', null],
    ['d', 'top', [['a', 'b'], 'bottom']],
    ['g', 'top', [['d'], 'bottom']],
    ['h', 'top', [['e'], 'bottom']],
    ['d', 'right', [['e'], 'left']],
    ['b', 'bottom', [['d'], 'top']],
  ] as const)('%s %s', (text, side, across) => {
    const first = {
      type: 'setCellProps',
      cells: [ids[text]],
      patch: { borders: { [side]: RED } },
    };
    const command = paintCommand(t, map, offsetOf(text), side, RED);
    if (!across) expect(command).toEqual(first);
    else
      expect(command).toEqual({
        type: 'compound',
        commands: [
          first,
          {
            type: 'setCellProps',
            cells: across[0].map((c) => ids[c]),
            patch: { borders: { [across[1]]: RED } },
          },
        ],
      });
  });

  it.each([
    // x, y in a 100 x 40 box at the origin
    [50, 3, 'top'],
    [50, 36, 'bottom'],
    [2, 20, 'left'],
    [97, 20, 'right'],
    [50, 20, null],
    // A corner is as near the top as the left: top wins.
    [0, 0, 'top'],
  ] as const)('a press at %d, %d is on the %s side', (x, y, side) => {
    expect(nearestSide({ top: 0, bottom: 40, left: 0, right: 100 }, x, y)).toBe(side);
  });

  it.each([
    [{ style: 'none', width: 0, color: {} }, '1px dashed #c8c8c8'],
    [{ style: 'single', width: 10, color: {} }, '1px solid currentColor'],
    [{ style: 'double', width: 10, color: {} }, '3px double currentColor'],
    [{ style: 'thick', width: 45, color: {} }, '3px solid currentColor'],
    [{ style: 'dotted', width: 120, color: {} }, '8px dotted currentColor'],
  ])('previews %j as %s', (pen, css) => {
    expect(penCss(pen)).toBe(css);
  });
});

describe('AutoFit', () => {
  const t = table([
    ['short', 'a much longer text'],
    [{ text: 'spanning both columns', colspan: 2 }],
  ]);
  const ctx = tableContext(stateAt(docOf(t), 'short'))!;
  // One twip per character, so the widths are easy to follow.
  const measure = (node: { textContent: string }) => node.textContent.length * 100;

  it('fits the widest single-column paragraph plus 216, at least 360, within the width', () => {
    expect(contentWidths(ctx, measure, 9026)).toEqual([500 + 216, 1800 + 216]);
    expect(contentWidths(ctx, () => 0, 9026)).toEqual([360, 360]);
    // 716 + 2016 = 2732 scaled to 1366: 358 is held at 360.
    expect(contentWidths(ctx, measure, 1366)).toEqual([360, 1008]);
  });

  it.each([
    [{ width: 12240, margins: { left: 1440, right: 1800 } }, 9000],
    [{ width: 12240 }, 9026],
    [{ width: 1000, margins: { left: 600, right: 600 } }, 9026],
    [null, 9026],
  ])('measures against the text width of %j: %d', (page, width) => {
    expect(textWidthOf(page)).toBe(width);
  });

  it.each([
    ['contents', [716.4, 2016], { colWidths: [716, 2016] }],
    ['window', [4000, 5026], { colWidths: [4000, 5026] }],
    ['fixed', [4000, 0], {}],
    ['fixed', [4000], {}],
  ] as const)('%s with %j', (mode, widths, extra) => {
    expect(autoFit(ctx, mode, widths)).toEqual({
      type: 'autoFitTable',
      table: ctx.table,
      mode,
      ...extra,
    });
  });
});

describe('floating table position', () => {
  const floating = { leftFromText: 180, rightFromText: 180, x: 0, y: 1, vertAnchor: 'text' };
  const ctx = tableContext(stateAt(docOf(table([['a']], 60, { floating }), para('after')), 'a'))!;

  it('sends the changed position, and nothing when only the key order differs', () => {
    const before = initialForm(ctx);
    const moved = { ...before.position, xSpec: 'center', horzAnchor: 'page', overlap: false };
    expect(formCommands(ctx, before, { ...before, position: moved })).toEqual({
      type: 'setTableWrap',
      table: 60,
      floating: { ...floating, xSpec: 'center', horzAnchor: 'page', overlap: false },
    });
    const reordered = Object.fromEntries(Object.entries(before.position).reverse());
    expect(formCommands(ctx, before, { ...before, position: reordered })).toBeNull();
  });
});
