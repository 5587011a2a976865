// Table rows too tall for the rest of a page, in Chromium: a row that may
// split continues on the next pages, every line of its cells standing in a
// sheet's body (none behind a page's foot or in the gap between sheets),
// whether its cells hold one-line paragraphs, longer ones, or a nested table;
// rows bound by a merged cell stay together.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { openPage, paginated, patience, useBrowser } from './harness';

const chromium = useBrowser();

let nextId = 5000;
const cell = (blocks: Block[]) => ({ id: nextId++, blocks });
const lines = (tag: string, n: number) =>
  Array.from({ length: n }, (_, k) => para(nextId++, `${tag} line ${k + 1}`));
const table = (rows: { id: number; cells: unknown[] }[]): Block =>
  ({ kind: 'table', value: { id: nextId++, rows } }) as never;
const row = (...cells: unknown[]) => ({ id: nextId++, cells });

/** Thirty paragraphs, then a table whose rows after its heading hold `rows`, then a last paragraph. */
function rowDocument(rows: unknown[][]): DocumentData {
  const body: Block[] = [];
  for (let i = 1; i <= 30; i++) body.push(para(i, `Paragraph ${i} before the table.`));
  body.push(
    table([
      row(cell([para(nextId++, 'Head A')]), cell([para(nextId++, 'Head B')])),
      ...rows.map((cells) => row(...cells)),
    ]),
  );
  body.push(para(nextId++, 'After the table.'));
  return { body, numbering: { defs: [] } };
}

async function settled(page: Page) {
  await expect.poll(() => paginated(page), patience).toBe(true);
  // Pagination runs again once the split row's spacers are measured.
  let last = '';
  for (let i = 0; i < 30; i++) {
    await page.waitForTimeout(300);
    const now = await page.evaluate(() =>
      JSON.stringify(
        (
          document.querySelector('[data-testid="editor"]') as HTMLElement & {
            fennoryLayout?: { sheets: unknown[]; result: { spacers: unknown[] } };
          }
        ).fennoryLayout?.result.spacers,
      ),
    );
    if (now === last && (await paginated(page))) return;
    last = now;
  }
}

/** The texts in cells that do not stand whole in a sheet's body, and the sheet count. */
function unseen(page: Page) {
  return page.evaluate(() => {
    const editor = document.querySelector<HTMLElement>('[data-testid="editor"]') as HTMLElement & {
      fennoryLayout: {
        sheets: { bodyTop: number; bodyBottom: number }[];
        result: { pages: { rowWindows: unknown[]; clips: unknown[] }[] };
      };
    };
    const base = editor.closest<HTMLElement>('.write-page')!.getBoundingClientRect().top;
    const { sheets, result } = editor.fennoryLayout;
    const out: string[] = [];
    const range = document.createRange();
    const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
    for (let t = walker.nextNode(); t; t = walker.nextNode()) {
      if (!t.parentElement?.closest('td') || !t.nodeValue?.trim()) continue;
      range.selectNodeContents(t);
      const r = range.getBoundingClientRect();
      const top = r.top - base;
      const bottom = r.bottom - base;
      if (!sheets.some((s) => top >= s.bodyTop - 1 && bottom <= s.bodyBottom + 1))
        out.push(t.nodeValue);
    }
    return {
      out,
      sheets: sheets.length,
      windows: result.pages.reduce((n, p) => n + p.rowWindows.length, 0),
      clips: result.pages.reduce((n, p) => n + p.clips.length, 0),
    };
  });
}

describe('a row too tall for the rest of its page', () => {
  const nested = () =>
    table(
      Array.from({ length: 14 }, (_, r) =>
        row(cell([para(nextId++, `Inner ${r} a`)]), cell([para(nextId++, `Inner ${r} b`)])),
      ),
    );
  const merged = (blocks: Block[], vMerge: 'restart' | 'continue') => ({ ...cell(blocks), vMerge });
  // `windows`: the pages that show a part of a split row.
  const cases = [
    {
      name: 'one-line paragraphs',
      rows: () => [[cell(lines('Left', 40)), cell(lines('Right', 25))]],
      sheets: 2,
      windows: 2,
    },
    {
      name: 'across three pages',
      rows: () => [[cell(lines('Left', 120)), cell(lines('Right', 10))]],
      sheets: 3,
      windows: 3,
    },
    {
      name: 'a nested table',
      rows: () => [
        [
          cell([para(nextId++, 'Outer before'), nested(), para(nextId++, 'Outer after')]),
          cell(lines('Right', 30)),
        ],
      ],
      sheets: 2,
      windows: 2,
    },
    {
      // Whose second row's first line is below the page's foot: the two rows move whole.
      name: 'a cell merged down into the next row',
      rows: () => [
        [merged(lines('Left', 40), 'restart'), cell([para(nextId++, 'Right top')])],
        [merged([para(nextId++, '')], 'continue'), cell([para(nextId++, 'Right bottom')])],
      ],
      sheets: 2,
      windows: 0,
    },
  ];
  for (const c of cases)
    it(`splits over pages, every line shown: ${c.name}`, async () => {
      const page = await openPage(chromium.browser(), chromium.url(), {
        label: 'main',
        document: rowDocument(c.rows()),
        replies: { launch_pending: false },
      });
      await page.setViewportSize({ width: 1200, height: 1000 });
      await settled(page);
      const seen = await unseen(page);
      expect(seen.out).toEqual([]);
      expect(seen.sheets).toBe(c.sheets);
      expect(seen.windows).toBe(c.windows);
      expect(seen.clips).toBe(0);
      await page.close();
    });
});
