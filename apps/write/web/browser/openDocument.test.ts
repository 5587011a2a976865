// Opening a document as a user does, in Chromium over the fake bridge:
// nothing typed while it opens reaches it, errors show above the sheets and
// go away, the document's table borders and its rich headers and footers
// are drawn, and a press below the text puts the caret in it.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { richDocument, para } from '../tests/fixtures/documents';
import { openPage, patience, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();

const launched = {
  file: { name: 'report.docx', bytesBase64: 'UEsFBg==', path: '/home/u/report.docx' },
  notOpened: [],
  unsupported: [],
};

function editorText(page: Page): Promise<string> {
  return page.evaluate(() => {
    const dom = document.querySelector('.ProseMirror') as unknown as {
      editor: { state: { doc: { textContent: string } } };
    };
    return dom.editor.state.doc.textContent;
  });
}

function release(page: Page, type: string): Promise<void> {
  return page.evaluate(
    (t) =>
      (window as never as { __fakeBridge: { release: (t: string) => void } }).__fakeBridge.release(
        t,
      ),
    type,
  );
}

const A4 = {
  width: 11906,
  height: 16838,
  margins: { top: 1440, bottom: 1440, left: 1440, right: 1440, header: 708, footer: 708 },
};

/** A one-page document whose section has this header and footer, open in a new page. */
function withHeaderAndFooter(header: unknown[], footer: unknown[]): Promise<Page> {
  const doc: DocumentData = {
    body: [para(1, 'Body text.')],
    numbering: { defs: [] },
    page: A4,
    sections: [
      {
        id: 1,
        kind: 'nextPage',
        page: A4,
        headers: { default: header },
        footers: { default: footer },
      },
    ],
  } as never;
  return openPage(chromium.browser(), chromium.url(), { label: 'main', document: doc });
}

describe('a document that takes a while to open', () => {
  it('shows that it is opening and takes no typing until it is there', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: richDocument,
      hold: ['openDocx'],
      replies: { launch_pending: true, take_launch_documents: launched },
    });
    const loading = page.getByTestId('loading');
    await expect.poll(() => loading.count(), patience).toBe(1);
    expect(await loading.textContent()).toContain('Opening the document');
    const before = await editorText(page);
    await page.getByTestId('editor').click();
    await page.keyboard.type('EARLY TEXT');
    await page.keyboard.press('Enter');
    expect(await editorText(page)).toBe(before);

    await release(page, 'openDocx');
    await expect.poll(() => loading.count(), patience).toBe(0);
    const opened = await editorText(page);
    expect(opened).not.toContain('EARLY');
    expect(await sentCommands(page)).toEqual([]);

    // Once open, typing edits the document again.
    await page.locator('p', { hasText: 'The end' }).click();
    await page.keyboard.press('End');
    await page.keyboard.type('!');
    await expect.poll(() => editorText(page), patience).toContain('!');
    await page.close();
  });
});

describe('errors', () => {
  it('are shown above the sheets, close on Dismiss and go away by themselves', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: richDocument,
    });
    await page.getByTestId('editor').waitFor();
    const push = (message: string) =>
      page.evaluate(
        (m) =>
          (
            window as never as { __fennoryWrite: { pushError(e: unknown): void } }
          ).__fennoryWrite.pushError(new Error(m)),
        message,
      );
    await push('first failure');
    const toast = page.getByTestId('toast');
    await expect.poll(() => toast.count(), patience).toBe(1);
    // Nothing of the page is drawn over the message.
    const onTop = await toast.evaluate((el) => {
      const box = el.getBoundingClientRect();
      const hit = document.elementFromPoint(box.left + box.width / 3, box.top + box.height / 2);
      return hit !== null && el.contains(hit);
    });
    expect(onTop).toBe(true);
    await page.getByRole('button', { name: 'Dismiss' }).click();
    expect(await toast.count()).toBe(0);

    await push('second failure');
    await expect.poll(() => toast.count(), patience).toBe(1);
    await expect.poll(() => toast.count(), { timeout: 20_000 }).toBe(0);
    await page.close();
  });
});

describe('the document as it is drawn', () => {
  it("draws a table's own borders: their style, width and colour, black without one", async () => {
    const cell = (id: number, text: string) => ({ id, blocks: [para(id + 1, text)] });
    const table: Block = {
      kind: 'table',
      value: {
        id: 10,
        props: {
          colWidths: [3000, 3000],
          borders: {
            top: { style: 'double', width: 6, color: { kind: 'rgb', value: 'C00000' } },
            bottom: { style: 'single', width: 30 },
            left: { style: 'dashed', width: 15 },
            right: { style: 'none' },
            insideH: { style: 'dotted', width: 15 },
            insideV: { style: 'single', width: 15, color: { kind: 'rgb', value: '00B050' } },
          },
        },
        rows: [
          { id: 20, cells: [cell(21, 'a'), cell(23, 'b')] },
          { id: 30, cells: [cell(31, 'c'), cell(33, 'd')] },
        ],
      },
    } as never;
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: { body: [para(1, 'Above'), table, para(2, 'Below')], numbering: { defs: [] } },
    });
    await page.locator('td').first().waitFor();
    const sides = await page.evaluate(() =>
      [...document.querySelectorAll('.ProseMirror td')].map((td) => {
        const s = getComputedStyle(td);
        return {
          top: `${s.borderTopStyle} ${s.borderTopColor}`,
          bottom: `${s.borderBottomWidth} ${s.borderBottomStyle} ${s.borderBottomColor}`,
          left: `${s.borderLeftStyle} ${s.borderLeftColor}`,
          right: `${s.borderRightStyle} ${s.borderRightColor}`,
        };
      }),
    );
    const [a, b, c, d] = sides;
    expect(a!.top).toBe('double rgb(192, 0, 0)');
    expect(a!.left).toBe('dashed rgb(0, 0, 0)');
    expect(a!.right).toBe('solid rgb(0, 176, 80)');
    expect(a!.bottom).toBe('1px dotted rgb(0, 0, 0)');
    // A side without a border shows the gridline.
    expect(b!.right).toBe('dashed rgb(208, 208, 208)');
    expect(c!.bottom).toBe('2px solid rgb(0, 0, 0)');
    expect(d!.bottom).toBe('2px solid rgb(0, 0, 0)');
    await page.close();
  });

  it('draws headers and footers holding a table, at their tab stops', async () => {
    const run = (text: string) => ({ kind: 'run', value: { text } });
    const header = [
      {
        kind: 'paragraph',
        value: {
          id: 900,
          props: {
            tabs: [
              { pos: 4513, kind: 'center' },
              { pos: 9026, kind: 'right' },
            ],
          },
          inlines: [run('Left part\tMiddle part\tRight part')],
        },
      },
    ];
    const footer = [
      {
        kind: 'table',
        value: {
          id: 910,
          props: { colWidths: [4500, 4500] },
          rows: [
            {
              id: 911,
              cells: [
                { id: 912, blocks: [para(913, 'Footer cell one')] },
                { id: 914, blocks: [para(915, 'Footer cell two')] },
              ],
            },
          ],
        },
      },
    ];
    const page = await withHeaderAndFooter(header, footer);
    const strip = page.getByTestId('page-header');
    await expect.poll(() => strip.textContent(), patience).toContain('Right part');
    const placed = await strip.evaluate((el) => {
      const box = el.getBoundingClientRect();
      const at = (text: string) => {
        const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
          const i = (n as Text).data.indexOf(text);
          if (i < 0) continue;
          const range = document.createRange();
          range.setStart(n, i);
          range.setEnd(n, i + text.length);
          const r = range.getBoundingClientRect();
          return { left: r.left - box.left, right: r.right - box.left };
        }
        return null;
      };
      return {
        width: box.width,
        left: at('Left'),
        middle: at('Middle part'),
        right: at('Right part'),
      };
    });
    const stop = (twips: number) => twips / 15;
    expect(placed.left!.left).toBeLessThan(2);
    expect(Math.abs((placed.middle!.left + placed.middle!.right) / 2 - stop(4513))).toBeLessThan(3);
    expect(Math.abs(placed.right!.right - stop(9026))).toBeLessThan(3);
    await expect
      .poll(() => page.getByTestId('page-footer').locator('table td').allTextContents(), patience)
      .toEqual(['Footer cell one', 'Footer cell two']);
    await page.close();
  });

  it("draws a header's group of a logo and a ribbon and a footer's page-number disc", async () => {
    const EMU = 9525;
    const text = (id: number, inlines: unknown[]) => ({
      blocks: [{ kind: 'paragraph', value: { id, inlines } }],
    });
    const drawingPara = (id: number, value: unknown) => [
      { kind: 'paragraph', value: { id, inlines: [{ kind: 'drawing', value }] } },
    ];
    const header = drawingPara(920, {
      id: 921,
      kind: 'group',
      name: 'Cover',
      width: 300 * EMU,
      height: 60 * EMU,
      children: [
        { id: 922, kind: 'picture', width: 60 * EMU, height: 60 * EMU, picture: { media: 1 } },
        {
          id: 923,
          preset: 'ribbon2',
          x: 70 * EMU,
          width: 230 * EMU,
          height: 60 * EMU,
          fill: { kind: 'solid', value: { kind: 'rgb', value: 'FFD966' } },
          text: text(924, [{ kind: 'run', value: { text: 'Header ribbon' } }]),
        },
      ],
    });
    const footer = drawingPara(930, {
      id: 931,
      preset: 'ellipse',
      width: 58 * EMU,
      height: 58 * EMU,
      fill: { kind: 'solid', value: { kind: 'rgb', value: '2E74B5' } },
      text: text(932, [{ kind: 'field', value: { kind: { kind: 'page' }, cached: '9' } }]),
    });
    const page = await withHeaderAndFooter(header, footer);
    const group = page.getByTestId('page-header').locator('.drawing-wrap[data-kind="group"]');
    await expect.poll(() => group.locator('.drawing-member').count(), patience).toBe(2);
    // The group draws no frame of its own.
    const frame = await group.locator(':scope > .drawing-box').evaluate((el) => {
      const style = getComputedStyle(el);
      return [style.outlineStyle, style.borderTopStyle];
    });
    expect(frame).toEqual(['none', 'none']);
    // The ribbon in its place in the group's box, its text over it.
    const ribbon = await group.locator('.drawing-member[data-member-id="923"]').boundingBox();
    expect(ribbon).toMatchObject({ width: 230, height: 60 });
    expect(await group.locator('.drawing-text p').textContent()).toBe('Header ribbon');
    const disc = page.getByTestId('page-footer').locator('.drawing-wrap .drawing-text');
    await expect.poll(() => disc.textContent(), patience).toBe('1');
    expect(await disc.evaluate((el) => el.getBoundingClientRect().width)).toBeCloseTo(58, 0);
    await page.close();
  });

  it('puts the caret at the end of the nearest line on a press below the text', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: {
        body: [para(1, 'First line.'), para(2, 'Last line')],
        numbering: { defs: [] },
        page: A4,
      },
    });
    await page.locator('p', { hasText: 'Last line' }).waitFor();
    // The press is on the sheet as laid out.
    await expect
      .poll(
        () =>
          page.evaluate(
            () =>
              (document.querySelector('[data-testid="editor"]') as { fennoryLayout?: unknown })
                ?.fennoryLayout != null,
          ),
        patience,
      )
      .toBe(true);
    const surface = await page.locator('.write-page').boundingBox();
    const last = await page.locator('p', { hasText: 'Last line' }).boundingBox();
    await page.mouse.click(surface!.x + surface!.width / 2, last!.y + last!.height + 200);
    await page.keyboard.type(' typed');
    await expect.poll(() => editorText(page), patience).toBe('First line.Last line typed');
    await page.close();
  });
});
