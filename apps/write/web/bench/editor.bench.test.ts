// Rendering a long document from its JSON and the time from a keystroke to
// its command reaching the bridge, in Chromium. Reports; asserts nothing.
import { it } from 'vitest';
import { longDocument } from '../tests/fixtures/documents';
import { openPage, useBrowser } from '../browser/harness';

const PARAGRAPHS = 20000;
const KEYSTROKES = 30;

const chromium = useBrowser();

function summary(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!.toFixed(1);
  return `median ${at(0.5)} ms, p90 ${at(0.9)} ms, max ${sorted[sorted.length - 1]!.toFixed(1)} ms`;
}

it(`renders ${PARAGRAPHS} paragraphs and sends keystrokes`, async () => {
  const doc = longDocument(PARAGRAPHS);
  const started = Date.now();
  const page = await openPage(chromium.browser(), chromium.url(), { label: 'main', document: doc });
  await page.locator(`p:text-is("Paragraph ${PARAGRAPHS} of the long document, with some ordinary text in it.")`).waitFor({ state: 'attached', timeout: 120000 });
  const firstShown = Date.now() - started;

  // Installing the whole document again: JSON to editor nodes, one transaction, the DOM.
  const reloads: number[] = [];
  for (let i = 0; i < 3; i++) {
    reloads.push(await page.evaluate(async () => {
      const controller = (window as unknown as { __fennoryWrite: { reload(): Promise<void> } }).__fennoryWrite;
      const t0 = performance.now();
      await controller.reload();
      await new Promise((r) => requestAnimationFrame(() => r(null)));
      return performance.now() - t0;
    }));
  }

  const target = page.locator('p', { hasText: /^Paragraph 10000 of/ });
  await target.click();
  await page.keyboard.press('End');
  await page.evaluate(() => {
    const w = window as unknown as { __keys: number[] };
    w.__keys = [];
    window.addEventListener('keydown', () => w.__keys.push(performance.now()), { capture: true });
  });
  for (let i = 0; i < KEYSTROKES; i++) {
    await page.keyboard.press('x');
    await page.waitForFunction((n) => {
      const fake = (window as unknown as { __fakeBridge: { calls: { command: string; args: { request?: string } }[] } }).__fakeBridge;
      return fake.calls.filter((c) => c.command === 'dispatch' && String(c.args.request).includes('"insertText"')).length >= n;
    }, i + 1);
  }
  const latencies = await page.evaluate(() => {
    const w = window as unknown as { __keys: number[]; __fakeBridge: { calls: { command: string; args: { request?: string } }[]; times: number[] } };
    const sent = w.__fakeBridge.calls
      .map((c, i) => ({ c, t: w.__fakeBridge.times[i]! }))
      .filter(({ c }) => c.command === 'dispatch' && String(c.args.request).includes('"insertText"'))
      .map(({ t }) => t);
    return w.__keys.map((k, i) => sent[i]! - k);
  });
  console.log(`[bench] ${PARAGRAPHS} paragraphs: page start to last paragraph shown ${firstShown} ms`);
  console.log(`[bench] ${PARAGRAPHS} paragraphs: reinstalling the document from JSON ${summary(reloads)}`);
  console.log(`[bench] keystroke to insertText at the bridge (${KEYSTROKES} keys): ${summary(latencies)}`);
  await page.close();
});
