// Rendering a long document from its JSON, and the time from a keystroke to
// its command reaching the bridge and to the reply being applied, in
// Chromium, for a long and a ten times longer document in the same run (the
// two should stay close: a keystroke must not cost more in a longer
// document). Reports; asserts nothing.
import type { Page } from 'playwright-core';
import { it } from 'vitest';
import { longDocument } from '../tests/fixtures/documents';
import { openPage, useBrowser } from '../browser/harness';
import { clickAtEnd, summary, timeKeystrokes } from './keystrokes';

const SIZES = [2000, 20000];
const KEYSTROKES = 30;
/** Keystrokes before the measured ones, so that both sizes are measured with the page warmed up. */
const WARMUP = 5;

const chromium = useBrowser();

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

interface Run {
  firstShown: number;
  reloads: number[];
  toBridge: number[];
  toApplied: number[];
}

async function reinstall(page: Page): Promise<number> {
  return page.evaluate(async () => {
    const controller = (window as unknown as { __fennoryWrite: { reload(): Promise<void> } })
      .__fennoryWrite;
    const t0 = performance.now();
    await controller.reload();
    await new Promise((r) => requestAnimationFrame(() => r(null)));
    return performance.now() - t0;
  });
}

async function measure(paragraphs: number): Promise<Run> {
  const started = Date.now();
  const page = await openPage(chromium.browser(), chromium.url(), {
    label: 'main',
    document: longDocument(paragraphs),
  });
  await page
    .locator(
      `p:text-is("Paragraph ${paragraphs} of the long document, with some ordinary text in it.")`,
    )
    .waitFor({ state: 'attached', timeout: 120000 });
  const firstShown = Date.now() - started;

  // Installing the whole document again: JSON to editor nodes, one transaction, the DOM.
  const reloads: number[] = [];
  for (let i = 0; i < 3; i++) reloads.push(await reinstall(page));

  const target = page.locator('p', { hasText: new RegExp(`^Paragraph ${paragraphs / 2} of`) });
  await clickAtEnd(target);
  const { toBridge, toApplied } = await timeKeystrokes(page, KEYSTROKES, WARMUP);
  await page.close();
  return { firstShown, reloads, toBridge, toApplied };
}

it(`renders ${SIZES.join(' and ')} paragraphs and sends keystrokes`, async () => {
  const runs = new Map<number, Run>();
  for (const size of SIZES) runs.set(size, await measure(size));
  for (const [size, run] of runs) {
    console.log(
      `[bench] ${size} paragraphs: page start to last paragraph shown ${run.firstShown} ms`,
    );
    console.log(
      `[bench] ${size} paragraphs: reinstalling the document from JSON ${summary(run.reloads)}`,
    );
    console.log(
      `[bench] ${size} paragraphs: keystroke to insertText at the bridge (${KEYSTROKES} keys): ${summary(run.toBridge)}`,
    );
    console.log(
      `[bench] ${size} paragraphs: keystroke to its reply applied: ${summary(run.toApplied)}`,
    );
  }
  const [small, large] = SIZES.map((s) => median(runs.get(s)!.toBridge));
  console.log(
    `[bench] keystroke to bridge, ${SIZES[1]} against ${SIZES[0]} paragraphs: ${(large! / small!).toFixed(2)}×`,
  );
});
