// The paged display live in Chromium, for a long and a ten times longer
// document: the time from opening the page to its first paragraph being
// shown and to the whole document being laid out in pages; then typing at
// a person's pace (a key every 200 ms, so that the pagination each key
// schedules runs before the next), each key from the browser taking it to
// its command reaching the bridge; the pagination run after each key; the
// longest task the main thread ran while typing. Reports; asserts nothing.
import { it } from 'vitest';
import { longDocument } from '../tests/fixtures/documents';
import { installFakeBridge, type FakeBridgeConfig } from '../browser/fakeBridge';
import { useBrowser } from '../browser/harness';
import { clickAtEnd, summary, timeKeystrokes } from './keystrokes';

const SIZES = [2000, 20000];
const KEYSTROKES = 30;
const WARMUP = 5;
const PACE = 200;

const chromium = useBrowser();

/** Records, in the page, when the first paragraph was first painted and when layouts came. */
function watchOpening() {
  const w = window as unknown as {
    __firstShown?: number;
    __layouts: { t: number; pages: number }[];
    __longTasks: number[];
  };
  w.__layouts = [];
  w.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) w.__longTasks.push(e.duration);
  }).observe({ type: 'longtask', buffered: true });
  document.addEventListener(
    'fennory-layout',
    (e) => {
      const layout = (e as CustomEvent<{ pages: unknown[] }>).detail;
      w.__layouts.push({ t: performance.now(), pages: layout.pages.length });
    },
    { capture: true },
  );
  const look = () => {
    const p = [...document.querySelectorAll('.tiptap-content p')].find((el) =>
      el.textContent?.startsWith('Paragraph 1 of'),
    );
    const r = p?.getBoundingClientRect();
    if (r && r.height > 0 && r.top < innerHeight) {
      // The frame after the one that laid it out: it has been painted.
      requestAnimationFrame(() => (w.__firstShown = performance.now()));
      return;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

interface Opening {
  firstShown: number;
  firstLayout: number;
  settled: number;
  pages: number;
}

it(`lays out ${SIZES.join(' and ')} paragraphs and types at a person's pace`, async () => {
  const lines: string[] = [];
  for (const size of SIZES) {
    const context = chromium.browser().context;
    // The watcher must be there before the page's own scripts run.
    const watched = await context.newPage();
    await watched.addInitScript(watchOpening);
    const config: FakeBridgeConfig = { label: 'main', document: longDocument(size) };
    await watched.addInitScript(installFakeBridge, config);
    await watched.goto(chromium.url());
    const last = `Paragraph ${size} of the long document, with some ordinary text in it.`;
    await watched.locator(`p:text-is("${last}")`).waitFor({ state: 'attached', timeout: 120000 });
    // Laid out: the last paragraph's page is known and no run is pending.
    await watched.waitForFunction(
      () => {
        const dom = document.querySelector<HTMLElement>('.tiptap-content');
        return dom?.dataset.pagination === 'done';
      },
      undefined,
      { timeout: 300000, polling: 100 },
    );
    const opening = await watched.evaluate((): Opening => {
      const w = window as unknown as {
        __firstShown?: number;
        __layouts: { t: number; pages: number }[];
      };
      return {
        firstShown: w.__firstShown ?? NaN,
        firstLayout: w.__layouts[0]?.t ?? NaN,
        settled: w.__layouts.at(-1)?.t ?? NaN,
        pages: w.__layouts.at(-1)?.pages ?? 0,
      };
    });
    const target = watched.locator('p', { hasText: new RegExp(`^Paragraph ${size / 2} of`) });
    await clickAtEnd(target);
    await watched.evaluate(() => {
      const w = window as unknown as { __longTasks: number[] };
      w.__longTasks = [];
      const dom = document.querySelector<HTMLElement>('.tiptap-content')!;
      dom.fennoryPaginationLog = [];
    });
    const { toBridge } = await timeKeystrokes(watched, KEYSTROKES, WARMUP, PACE);
    // Let the last key's run finish.
    await watched.waitForTimeout(500);
    const { runs, longest } = await watched.evaluate(() => {
      const w = window as unknown as { __longTasks: number[] };
      const dom = document.querySelector<HTMLElement>('.tiptap-content')!;
      const log = dom.fennoryPaginationLog ?? [];
      return {
        runs: log.map((r) => Number(r.total)),
        longest: Math.max(0, ...w.__longTasks),
      };
    });
    await watched.close();
    lines.push(
      `[bench] ${size} paragraphs: open to first paragraph shown ${opening.firstShown.toFixed(0)} ms; ` +
        `first layout ${opening.firstLayout.toFixed(0)} ms; all ${opening.pages} pages laid out ${opening.settled.toFixed(0)} ms`,
      `[bench] ${size} paragraphs: keystroke at ${PACE} ms pace to insertText at the bridge (${KEYSTROKES} keys): ${summary(toBridge)}`,
      `[bench] ${size} paragraphs: pagination runs while typing (${runs.length}, all slices of each): ${runs.length > 0 ? summary(runs) : 'none'}; longest task while typing ${longest.toFixed(0)} ms`,
    );
  }
  for (const line of lines) console.log(line);
});
