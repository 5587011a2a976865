// The paged display live in Chromium, for documents of 2,000, 20,000 and
// 100,000 paragraphs: the time from opening the page to its first paragraph being
// shown and to the whole document being laid out in pages; then typing at
// a person's pace (a key every 200 ms, so that the pagination each key
// schedules runs before the next), each key from the browser taking it to
// its command reaching the bridge, the slowest key; the pagination run after
// each key; the longest task the main thread ran while typing; then the same
// from the first screen on, while the document is still being laid out.
// Then Enter and Backspace on an empty paragraph at the same pace, each
// with its reply applied and the main thread's longest task, and what the
// page allocates per key, which sets how often the collector pauses. A long
// task that holds an autosave round trip (every 30 seconds) is reported
// apart: it is the snapshot's, not the key's, and the stand-in bridge's copy
// of the snapshot lengthens it. Reports; asserts nothing. FENNORY_BENCH_SIZES (say "100000") picks the sizes run;
// FENNORY_BENCH_TRACE (a folder) keeps a Chromium performance trace of each typing phase there,
// which bench/longTasks.mjs sums up task by task; FENNORY_BENCH_HEAP (a folder) keeps the
// sampled heap profile of the Enter and Backspace keys there (bench/heapSites.mjs lists its sites).
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { it } from 'vitest';
import { longDocument } from '../tests/fixtures/documents';
import { installFakeBridge, type FakeBridgeConfig } from '../browser/fakeBridge';
import { host, useBrowser } from '../browser/harness';
import { clickAtEnd, summary, timeKeystrokes, traced, type KeyOptions } from './keystrokes';

const SIZES = (process.env.FENNORY_BENCH_SIZES ?? '2000,20000,100000').split(',').map(Number);
const KEYSTROKES = 30;
const WARMUP = 5;
const PACE = 200;
const TRACE = process.env.FENNORY_BENCH_TRACE;
const HEAP = process.env.FENNORY_BENCH_HEAP;

const chromium = useBrowser();

/** Records, in the page, when the first paragraph was first painted and when layouts came. */
function watchOpening() {
  const w = window as unknown as {
    __firstShown?: number;
    __layouts: { t: number; pages: number }[];
    __longTasks: { start: number; duration: number }[];
  };
  w.__layouts = [];
  w.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries())
      w.__longTasks.push({ start: e.startTime, duration: e.duration });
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

/** Opens the long document of `size` paragraphs in a page that watches its opening. */
async function openWatched(size: number): Promise<Page> {
  const context = chromium.browser().context;
  // The watcher must be there before the page's own scripts run.
  const watched = await context.newPage();
  await watched.addInitScript(watchOpening);
  // As the shell reads it beside the page and sends its text.
  const config: FakeBridgeConfig = {
    label: 'main',
    document: null,
    documentUrl: host(`/long-${size}.json`, JSON.stringify(longDocument(size))),
  };
  await watched.addInitScript(installFakeBridge, config);
  await watched.goto(chromium.url());
  return watched;
}

interface Typed {
  keys: number[];
  applied: number[];
  runs: number[];
  tasks: number[];
  /** Long tasks that held an autosave's snapshot or its storing. */
  autosaves: number[];
}

/** Waits until the last paragraph is in and its page is known, with no run pending. */
async function laidOut(page: Page, size: number): Promise<void> {
  const last = `Paragraph ${size} of the long document, with some ordinary text in it.`;
  await page.locator(`p:text-is("${last}")`).waitFor({ state: 'attached', timeout: 120000 });
  await page.waitForFunction(
    () => {
      const dom = document.querySelector<HTMLElement>('.tiptap-content');
      return dom?.dataset.pagination === 'done';
    },
    undefined,
    { timeout: 300000, polling: 100 },
  );
}

/** Types at a person's pace from the cursor; the keys and what the main thread did meanwhile. */
async function typeAtPace(page: Page, keys: KeyOptions = {}, name = 'typing'): Promise<Typed> {
  const end = await traced(page, TRACE, name);
  const since = await page.evaluate(() => {
    const w = window as unknown as { __longTasks: unknown[] };
    w.__longTasks = [];
    const dom = document.querySelector<HTMLElement>('.tiptap-content')!;
    dom.fennoryPaginationLog = [];
    return performance.now();
  });
  const { toBridge, toApplied } = await timeKeystrokes(page, KEYSTROKES, WARMUP, {
    ...keys,
    pace: PACE,
  });
  // Let the last key's run finish.
  await page.waitForTimeout(500);
  const { runs, tasks, autosaves } = await page.evaluate((since) => {
    const w = window as unknown as {
      __longTasks: { start: number; duration: number }[];
      __fakeBridge: { calls: { command: string; args: { request?: string } }[]; times: number[] };
    };
    const dom = document.querySelector<HTMLElement>('.tiptap-content')!;
    const log = dom.fennoryPaginationLog ?? [];
    const { calls, times } = w.__fakeBridge;
    const saving = times.filter(
      (t, i) =>
        t >= since &&
        (calls[i]!.command === 'recovery_put' ||
          String(calls[i]!.args.request).includes('"recoverySnapshot"')),
    );
    const holds = (task: { start: number; duration: number }) =>
      saving.some((t) => t >= task.start && t <= task.start + task.duration);
    return {
      runs: log.map((r) => Number(r.total)),
      tasks: w.__longTasks.filter((t) => !holds(t)).map((t) => t.duration),
      autosaves: w.__longTasks.filter(holds).map((t) => t.duration),
    };
  }, since);
  await end();
  return { keys: toBridge, applied: toApplied, runs, tasks, autosaves };
}

const SAMPLED_KEYS = 10;

/**
 * What the page allocates per key at a person's pace, from V8's sampling
 * heap profiler counting the objects collected since as well: at 100,000
 * paragraphs the long tasks after Enter and Backspace are the collector's.
 * Keys of their own, after the timed ones: the sampling slows allocating code.
 * What the test's own scripts allocate (the stand-in bridge copying an
 * autosave's snapshot, when one falls among the keys) is counted apart: the
 * desktop program's bridge is not in the page.
 */
async function allocatedPerKey(
  page: Page,
  keys: KeyOptions,
): Promise<{ page: number; harness: number }> {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.enable');
  await cdp.send('HeapProfiler.startSampling', {
    samplingInterval: 32768,
    includeObjectsCollectedByMajorGC: true,
    includeObjectsCollectedByMinorGC: true,
  });
  await timeKeystrokes(page, SAMPLED_KEYS, 0, { ...keys, pace: PACE });
  await page.waitForTimeout(500);
  const { profile } = await cdp.send('HeapProfiler.stopSampling');
  await cdp.detach();
  if (HEAP) writeFileSync(join(HEAP, `heap-${Date.now()}.json`), JSON.stringify(profile));
  const bytes = { page: 0, harness: 0 };
  const nodes = [{ node: profile.head, harness: false }];
  for (let item = nodes.pop(); item; item = nodes.pop()) {
    // Scripts added to the page by the test have no address; the browser's built-ins have no line.
    const { url, lineNumber } = item.node.callFrame;
    const harness = item.harness || (url === '' && lineNumber >= 0);
    bytes[harness ? 'harness' : 'page'] += item.node.selfSize;
    for (const node of item.node.children) nodes.push({ node, harness });
  }
  return { page: bytes.page / SAMPLED_KEYS, harness: bytes.harness / SAMPLED_KEYS };
}

function typingLines(what: string, typed: Typed, command = 'insertText') {
  const over = typed.tasks.filter((t) => t > 50).length;
  return [
    `[bench] ${what}: keystroke at ${PACE} ms pace to ${command} at the bridge (${typed.keys.length} keys): ${summary(typed.keys)}; slowest key ${Math.max(...typed.keys).toFixed(0)} ms`,
    `[bench] ${what}: keystroke to its reply applied: ${summary(typed.applied)}`,
    `[bench] ${what}: pagination runs while typing (${typed.runs.length}, all slices of each): ${typed.runs.length > 0 ? summary(typed.runs) : 'none'}; longest task while typing ${Math.max(0, ...typed.tasks).toFixed(0)} ms, ${over} tasks over 50 ms` +
      (typed.autosaves.length > 0
        ? `; apart from those, ${typed.autosaves.length} long tasks of an autosave, longest ${Math.max(...typed.autosaves).toFixed(0)} ms`
        : ''),
  ];
}

it(`lays out ${SIZES.join(', ')} paragraphs and types at a person's pace`, async () => {
  const lines: string[] = [];
  for (const size of SIZES) {
    const watched = await openWatched(size);
    await laidOut(watched, size);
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
    const typed = await typeAtPace(watched, {}, `typing-${size}`);
    await watched.close();
    lines.push(
      `[bench] ${size} paragraphs: open to first paragraph shown ${opening.firstShown.toFixed(0)} ms; ` +
        `first layout ${opening.firstLayout.toFixed(0)} ms; all ${opening.pages} pages laid out ${opening.settled.toFixed(0)} ms`,
      ...typingLines(`${size} paragraphs`, typed),
    );
  }
  // A person who starts typing as soon as the first screen is there, while
  // the rest is still being installed and laid out.
  for (const size of SIZES.filter((s) => s > 2000)) {
    const watched = await openWatched(size);
    await watched.waitForFunction(
      () => (window as unknown as { __firstShown?: number }).__firstShown !== undefined,
      undefined,
      { timeout: 120000, polling: 20 },
    );
    const done = () =>
      watched.evaluate(
        () => document.querySelector<HTMLElement>('.tiptap-content')?.dataset.pagination === 'done',
      );
    const before = !(await done());
    await clickAtEnd(watched.locator('p', { hasText: /^Paragraph 3 of/ }));
    const typed = await typeAtPace(watched, {}, `first-screen-${size}`);
    const stillLaying = !(await done());
    await watched.close();
    lines.push(
      ...typingLines(
        `${size} paragraphs, typing from the first screen (${before ? 'before' : 'after'} the layout finished; ${stillLaying ? 'still laying out at the end' : 'laid out by the end'})`,
        typed,
      ),
    );
  }
  for (const line of lines) console.log(line);
});

it(`presses Enter and Backspace on an empty paragraph in ${SIZES.join(', ')} paragraphs`, async () => {
  const lines: string[] = [];
  for (const size of SIZES) {
    const watched = await openWatched(size);
    await laidOut(watched, size);
    await clickAtEnd(watched.locator('p', { hasText: new RegExp(`^Paragraph ${size / 2} of`) }));
    // The first Enter makes the empty paragraph; then Backspace takes it and Enter makes it again.
    await watched.keyboard.press('Enter');
    await watched.waitForTimeout(PACE * 2);
    const keys: KeyOptions = {
      key: (i) => (i % 2 === 0 ? 'Backspace' : 'Enter'),
      sends: /"(splitParagraph|joinWithPrevious|insertBlocks|deleteBlocks)"/,
    };
    const enter = await typeAtPace(watched, keys, `enter-${size}`);
    const allocated = await allocatedPerKey(watched, keys);
    await watched.close();
    const of = (typed: Typed, parity: number): Typed => ({
      ...typed,
      keys: typed.keys.filter((_, i) => (i + WARMUP) % 2 === parity),
      applied: typed.applied.filter((_, i) => (i + WARMUP) % 2 === parity),
    });
    lines.push(
      ...typingLines(`${size} paragraphs, Enter`, of(enter, 1), 'its command'),
      ...typingLines(`${size} paragraphs, Backspace`, of(enter, 0), 'its command').slice(0, 2),
      `[bench] ${size} paragraphs, Enter and Backspace: allocated per key ${(allocated.page / 1e6).toFixed(1)} MB (${SAMPLED_KEYS} keys, sampled; ${(allocated.harness / 1e6).toFixed(1)} MB more in the test's own scripts)`,
    );
  }
  for (const line of lines) console.log(line);
});
