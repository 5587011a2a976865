// Column resizing in Chromium with the fake bridge: hovering a cell's right
// border shows the resize cursor, dragging it sends the new column widths in
// twips (the dragged column and its neighbour trading width), and a press
// that moves less than one pixel's worth sends nothing. With touch, a
// sideways drag near a border resizes too, while a vertical swipe scrolls.
// Table Layout's Select commands select the cells of the cell, its rows, its
// columns or the table, in a plain table, one with merged cells and one
// whose rows skip grid columns, by the grid columns the cells are drawn in.
import type { CDPSession, Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { commandsSince, openDocument, patience, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();

const table = {
  kind: 'table',
  value: {
    id: 10,
    props: { colWidths: [2000, 2000, 3000], style: 'TableGrid' },
    rows: [0, 1].map((r) => ({
      id: 20 + r,
      cells: [0, 1, 2].map((c) => ({
        id: 30 + r * 3 + c,
        blocks: [para(40 + r * 3 + c, `cell ${r}${c}`)],
      })),
    })),
  },
} as unknown as Block;

const doc: DocumentData = {
  styles: builtInStyles,
  numbering: { defs: [] },
  body: [para(1, 'Before'), table],
};

async function open(): Promise<Page> {
  const page = await openDocument(chromium, doc, { width: 1200, height: 800 });
  await expect.poll(() => page.locator('td p', { hasText: 'cell 00' }).count()).toBe(1);
  await page.evaluate(() =>
    (window as unknown as { __fennoryWrite: { idle(): Promise<void> } }).__fennoryWrite.idle(),
  );
  return page;
}

/** The element's box once it has one: a reply may redraw the table in between. */
async function boxOf(locator: Locator) {
  let box: Awaited<ReturnType<Locator['boundingBox']>> = null;
  await expect.poll(async () => (box = await locator.boundingBox()) !== null).toBe(true);
  return box!;
}

describe('column resizing', () => {
  it('drags the first column border by 20 px into widths in twips', async () => {
    const page = await open();
    const cell = await boxOf(page.locator('td', { hasText: 'cell 00' }));
    const x = cell.x + cell.width - 1;
    const y = cell.y + cell.height / 2;
    await page.mouse.move(x - 30, y);
    await page.mouse.move(x, y);
    await expect
      .poll(() => page.getByTestId('editor').getAttribute('class'))
      .toContain('col-resize');
    const start = (await sentCommands(page)).length;
    await page.mouse.down();
    await page.mouse.move(x + 10, y);
    await expect.poll(() => page.locator('.column-resize-guide').count()).toBe(1);
    await page.mouse.move(x + 20, y);
    await page.mouse.up();
    const sent = await commandsSince(page, start, 1);
    expect(sent[0]).toEqual({
      type: 'setTableProps',
      table: 10,
      patch: { colWidths: [2300, 1700, 3000] },
    });
    expect(await page.locator('.column-resize-guide').count()).toBe(0);
    // A press on the border that hardly moves sends nothing, and the text is left as it was.
    await page.mouse.move(x + 20, y + 1);
    const cell2 = await boxOf(page.locator('td', { hasText: 'cell 10' }));
    const bx = cell2.x + cell2.width - 1;
    await page.mouse.move(bx, cell2.y + 5);
    await page.mouse.down();
    await page.mouse.up();
    await page.locator('td p', { hasText: 'cell 11' }).click();
    await page.keyboard.type('z');
    const after = await commandsSince(page, start + 1, 1);
    expect(after.map((c) => c.type)).toEqual(['insertText']);
    await page.close();
  });
});

/** A table whose cells hold their own names; a cell given as [name, props] carries props. */
function namedTable(id: number, rows: { props?: object; cells: (string | [string, object])[] }[]) {
  let next = id;
  return {
    kind: 'table',
    value: {
      id,
      rows: rows.map((row) => ({
        id: ++next,
        ...(row.props ? { props: row.props } : {}),
        cells: row.cells.map((c) => {
          const [name, props] = typeof c === 'string' ? [c, {}] : c;
          return { id: ++next, ...props, blocks: [para(++next, name)] };
        }),
      })),
    },
  } as unknown as Block;
}

const selectDoc: DocumentData = {
  styles: builtInStyles,
  numbering: { defs: [] },
  body: [
    para(1, 'Tables to select in'),
    namedTable(100, [{ cells: ['a1', 'b1'] }, { cells: ['a2', 'b2'] }]),
    para(2, 'between'),
    // m00 spans two columns, m02 two rows.
    namedTable(200, [
      {
        cells: [
          ['m00', { gridSpan: 2 }],
          ['m02', { vMerge: 'restart' }],
        ],
      },
      { cells: ['m10', 'm11', ['', { vMerge: 'continue' }]] },
      { cells: ['m20', 'm21', 'm22'] },
    ]),
    para(3, 'between'),
    // The first and last rows leave a grid column empty before their cells.
    namedTable(300, [
      { props: { gridBefore: 1 }, cells: ['s0', 's1', 'sT'] },
      { cells: [['w', { gridSpan: 2 }], 's1b', 'sB'] },
      { props: { gridBefore: 1 }, cells: [['sA', { gridSpan: 3 }]] },
    ]),
    para(4, 'after'),
  ],
};

/** The names of the cells the editor shows as selected, in document order. */
function selectedCells(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll('.ProseMirror td.selectedCell')].map(
      (td) => td.textContent ?? '',
    ),
  );
}

describe('Select in Table Layout', () => {
  // From the cell holding the caret: cell, row, column and table, by name.
  const cases: [string, Record<'cell' | 'row' | 'column' | 'table', string[]>][] = [
    [
      'b2',
      { cell: ['b2'], row: ['a2', 'b2'], column: ['b1', 'b2'], table: ['a1', 'b1', 'a2', 'b2'] },
    ],
    [
      'm11',
      {
        cell: ['m11'],
        // The rows of m11 reach m02, which starts a row above.
        row: ['m00', 'm02', 'm10', 'm11'],
        // The column of m11 reaches m00, which spans the first column too.
        column: ['m00', 'm10', 'm11', 'm20', 'm21'],
        table: ['m00', 'm02', 'm10', 'm11', 'm20', 'm21', 'm22'],
      },
    ],
    // s1's and sB's columns reach sA, which reaches back to s0's column and
    // so to w's. No two cells' rectangle, which a selection of cells is,
    // holds both w and sA: the editor shows all but w, and a command widens
    // over it.
    [
      's1',
      {
        cell: ['s1'],
        row: ['s0', 's1', 'sT'],
        column: ['s0', 's1', 'sT', 's1b', 'sB', 'sA'],
        table: ['s0', 's1', 'sT', 's1b', 'sB', 'sA'],
      },
    ],
    [
      'sB',
      {
        cell: ['sB'],
        row: ['w', 's1b', 'sB'],
        column: ['s0', 's1', 'sT', 's1b', 'sB', 'sA'],
        table: ['s0', 's1', 'sT', 's1b', 'sB', 'sA'],
      },
    ],
  ];

  it('selects the cells of the cell, row, column or table', async () => {
    const page = await openDocument(chromium, selectDoc, { width: 1400, height: 900 });
    await expect.poll(() => page.locator('td p', { hasText: 'sA' }).count()).toBe(1);
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(e.message));
    for (const [from, expected] of cases)
      for (const [what, names] of Object.entries(expected)) {
        await page.locator('td p', { hasText: new RegExp(`^${from}$`) }).click();
        await page.getByRole('tab', { name: 'Table Layout' }).click();
        await page.getByRole('button', { name: 'Select', exact: true }).click();
        await page
          .getByRole('menuitem', { name: `Select ${what[0]!.toUpperCase()}${what.slice(1)}` })
          .click();
        await expect
          .poll(() => selectedCells(page), { ...patience, message: `${what} from ${from}` })
          .toEqual(names);
      }
    expect(errors).toEqual([]);
    await page.close();
  });

  it('acts on the cells of a selection that reaches past a short row, and nothing else', async () => {
    const page = await openDocument(chromium, selectDoc, { width: 1400, height: 900 });
    const from = await boxOf(page.locator('td', { hasText: /^s1$/ }));
    const to = await boxOf(page.locator('td', { hasText: /^sB$/ }));
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 5 });
    await page.mouse.up();
    // The grid place after sT holds no cell and is no part of the selection;
    // w stands in the grid columns before s1b, outside it.
    await expect.poll(() => selectedCells(page)).toEqual(['s1', 'sT', 's1b', 'sB']);
    expect(
      await page.evaluate(() => {
        const dom = document.querySelector('.ProseMirror') as unknown as {
          editor: { state: { selection: { ranges: unknown[] } } };
        };
        return dom.editor.state.selection.ranges.length;
      }),
    ).toBe(4);
    const start = (await sentCommands(page)).length;
    await page.getByRole('tab', { name: 'Table Layout' }).click();
    await page.getByRole('button', { name: 'Cell alignment' }).click();
    await page.getByRole('button', { name: 'Align Center', exact: true }).click();
    expect(await commandsSince(page, start, 1)).toEqual([
      {
        type: 'compound',
        commands: [
          {
            type: 'setCellProps',
            cells: [304, 306, 311, 313],
            patch: { verticalAlign: 'center' },
          },
          {
            type: 'setParagraphProps',
            blocks: [305, 307, 312, 314],
            patch: { alignment: 'center' },
          },
        ],
      },
    ]);
    await page.close();
  });
});

const touch = (cdp: CDPSession, type: 'touchStart' | 'touchMove' | 'touchEnd', x = 0, y = 0) =>
  cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
  });

describe('column resizing by touch', () => {
  it('drags a border sideways into widths, and a vertical swipe sends nothing', async () => {
    const page = await open();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const cell = await boxOf(page.locator('td', { hasText: 'cell 01' }));
    // Within the wider touch reach of the border between columns 0 and 1, from its right.
    const x = cell.x + 10;
    const y = cell.y + cell.height / 2;
    const start = (await sentCommands(page)).length;
    await touch(cdp, 'touchStart', x, y);
    await touch(cdp, 'touchMove', x - 12, y);
    await expect.poll(() => page.locator('.column-resize-guide').count()).toBe(1);
    await touch(cdp, 'touchMove', x - 20, y);
    await touch(cdp, 'touchEnd');
    const sent = await commandsSince(page, start, 1);
    expect(sent[0]).toEqual({
      type: 'setTableProps',
      table: 10,
      patch: { colWidths: [1700, 2300, 3000] },
    });
    expect(await page.locator('.column-resize-guide').count()).toBe(0);

    // Down from the same border first: the gesture is the page's scroll, and
    // turning sideways afterwards no longer resizes.
    const after = await boxOf(page.locator('td', { hasText: 'cell 01' }));
    const bx = after.x + 2;
    await touch(cdp, 'touchStart', bx, after.y + 4);
    for (const dy of [6, 20, 40]) await touch(cdp, 'touchMove', bx, after.y + 4 + dy);
    await touch(cdp, 'touchMove', bx + 40, after.y + 44);
    await touch(cdp, 'touchEnd');
    await page.evaluate(() =>
      (window as unknown as { __fennoryWrite: { idle(): Promise<void> } }).__fennoryWrite.idle(),
    );
    const commands = await sentCommands(page);
    expect(commands.slice(start + 1).filter((c) => c.type === 'setTableProps')).toEqual([]);
    expect(await page.locator('.column-resize-guide').count()).toBe(0);
    await page.close();
  });
});
