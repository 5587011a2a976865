// Column resizing in Chromium with the fake bridge: hovering a cell's right
// border shows the resize cursor, dragging it sends the new column widths in
// twips (the dragged column and its neighbour trading width), and a press
// that moves less than one pixel's worth sends nothing. With touch, a
// sideways drag near a border resizes too, while a vertical swipe scrolls.
import type { CDPSession, Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { commandsSince, openDocument, sentCommands, useBrowser } from './harness';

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
