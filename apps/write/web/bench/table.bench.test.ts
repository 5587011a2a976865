// Typing in a cell of a long styled table in Chromium: the time from each
// keystroke to its command reaching the bridge and to the reply being
// applied, in a table of 500 rows drawn with a banded table style, and how
// much of it the browser's own editing takes (the text put in, the table laid
// out again, the selection reported to input methods) before the page's
// scripts see the change. Reports; asserts nothing.
import { it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { installFakeBridge, type FakeBridgeConfig } from '../browser/fakeBridge';
import { useBrowser } from '../browser/harness';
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

/**
 * Records when each typed character's first change to the editor's content
 * is observed. The observer is made before the editor's own, so it is told first.
 */
function watchEdits(): void {
  const w = window as unknown as { __edits: number[] };
  w.__edits = [];
  let pending = false;
  window.addEventListener('keydown', (e) => (pending = e.key.length === 1), { capture: true });
  new MutationObserver((records) => {
    if (!pending) return;
    const inEditor = records.some((r) =>
      (r.target instanceof Element ? r.target : r.target.parentElement)?.closest('.tiptap'),
    );
    if (!inEditor) return;
    pending = false;
    w.__edits.push(performance.now());
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

it(`types in a cell of a ${ROWS}-row styled table`, async () => {
  const page = await chromium.browser().context.newPage();
  const config: FakeBridgeConfig = { label: 'main', document: longTable() };
  await page.addInitScript(installFakeBridge, config);
  await page.addInitScript(watchEdits);
  await page.goto(chromium.url());
  const target = page.locator('td p', { hasText: /^Row 250 column 2$/ });
  await target.waitFor({ state: 'attached', timeout: 120000 });
  await target.click();
  await page.keyboard.press('End');
  const before = await page.evaluate(
    () => (window as unknown as { __edits: number[] }).__edits.length,
  );
  const { toBridge, toApplied } = await timeKeystrokes(page, KEYSTROKES, WARMUP);
  const toEdit = await page.evaluate(
    ({ from, warmup }) => {
      const w = window as unknown as { __edits: number[]; __keys: number[] };
      return w.__keys.map((k, i) => w.__edits[from + i]! - k).slice(warmup);
    },
    { from: before, warmup: WARMUP },
  );
  const styled = await page.locator('td[data-styled]').count();
  await page.close();
  console.log(`[bench] ${ROWS}-row table: ${styled} cells drawn with the table style`);
  console.log(
    `[bench] ${ROWS}-row table: keystroke to insertText at the bridge (${KEYSTROKES} keys): ${summary(toBridge)}`,
  );
  console.log(
    `[bench] ${ROWS}-row table: keystroke to the change in the editor's content (the browser's editing): ${summary(toEdit)}`,
  );
  console.log(`[bench] ${ROWS}-row table: keystroke to its reply applied: ${summary(toApplied)}`);
  console.log(
    `[bench] ${ROWS}-row table: the page's own share, change seen to reply applied: ${summary(toApplied.map((t, i) => t - toEdit[i]!))}`,
  );
});
