// Typing in a cell of a long styled table in Chromium: the time from each
// keystroke to its command reaching the bridge and to the reply being
// applied, in a table of 500 rows drawn with a banded table style. Reports;
// asserts nothing.
import { it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { openPage, useBrowser } from '../browser/harness';
import { summary, timeKeystrokes } from './keystrokes';

const ROWS = 500;
const COLS = 4;
const KEYSTROKES = 30;
const WARMUP = 5;

const chromium = useBrowser();

function longTable(): DocumentData {
  let id = 100;
  const rows = Array.from({ length: ROWS }, (_, r) => ({
    id: id++,
    cells: Array.from({ length: COLS }, (_, c) => ({
      id: id++,
      blocks: [para(id++, `Row ${r + 1} column ${c + 1}`)],
    })),
  }));
  const table = {
    kind: 'table',
    value: {
      id: 1,
      props: {
        style: 'GridTable4-Accent1',
        look: { firstRow: true, firstCol: true, bandedRows: true },
        colWidths: Array.from({ length: COLS }, () => 2256),
      },
      rows,
    },
  } as unknown as Block;
  return { body: [para(2, 'Before the table'), table], numbering: { defs: [] } };
}

it(`types in a cell of a ${ROWS}-row styled table`, async () => {
  const page = await openPage(chromium.browser(), chromium.url(), {
    label: 'main',
    document: longTable(),
  });
  const target = page.locator('td p', { hasText: /^Row 250 column 2$/ });
  await target.waitFor({ state: 'attached', timeout: 120000 });
  await target.click();
  await page.keyboard.press('End');
  const { toBridge, toApplied } = await timeKeystrokes(page, KEYSTROKES, WARMUP);
  const styled = await page.locator('td[data-styled]').count();
  await page.close();
  console.log(`[bench] ${ROWS}-row table: ${styled} cells drawn with the table style`);
  console.log(
    `[bench] ${ROWS}-row table: keystroke to insertText at the bridge (${KEYSTROKES} keys): ${summary(toBridge)}`,
  );
  console.log(`[bench] ${ROWS}-row table: keystroke to its reply applied: ${summary(toApplied)}`);
});
