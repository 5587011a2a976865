// Typing timed in the page: each keystroke from the moment the browser took
// it (the event's time stamp, so that a busy main thread counts) to its
// command reaching the fake bridge and to the reply being applied. Against
// the real core (no fake bridge) only the second is known.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { errors, type Locator, type Page } from 'playwright-core';

export function summary(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) =>
    sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!.toFixed(1);
  return `median ${at(0.5)} ms, p90 ${at(0.9)} ms, max ${sorted[sorted.length - 1]!.toFixed(1)} ms`;
}

/**
 * Puts the cursor at the end of `target` as a person does, scrolling to it
 * first: the page does not render the text far from the view. A layout
 * published meanwhile can move it away again, when it is scrolled to again.
 */
export async function clickAtEnd(target: Locator): Promise<void> {
  for (let attempt = 1; ; attempt++) {
    await target.evaluate((el) => el.closest('.fny-group')?.scrollIntoView({ block: 'center' }));
    try {
      await target.click({ timeout: 2000 });
      break;
    } catch (error) {
      if (!(error instanceof errors.TimeoutError) || attempt === 10) throw error;
    }
  }
  await target.page().keyboard.press('End');
}

export interface KeyOptions {
  /** Each key is pressed this many milliseconds after the previous one was. */
  pace?: number;
  /** The key pressed the i-th time; `x` by default. */
  key?: (i: number) => string;
  /** The commands the keys send, as they stand in the request; insertText by default. */
  sends?: RegExp;
}

/**
 * Presses a key warmup + count times at the cursor; the timings of the last
 * `count`. With a pace, each key is pressed that long after the previous one
 * was pressed, as a person types, so that work the previous key scheduled
 * runs between them; without it, as soon as the previous reply is in.
 */
export async function timeKeystrokes(
  page: Page,
  count: number,
  warmup: number,
  { pace, key = () => 'x', sends = /"insertText"/ }: KeyOptions = {},
): Promise<{ toBridge: number[]; toApplied: number[] }> {
  const earlier = await page.evaluate(() => {
    const w = window as unknown as {
      __keys: number[];
      __applied: number[];
      __fakeBridge?: { calls: unknown[] };
      __fennoryWrite: { subscribe(l: () => void): void; getState(): { revision: number } };
    };
    w.__keys = [];
    w.__applied = [];
    window.addEventListener('keydown', (e) => w.__keys.push(e.timeStamp), { capture: true });
    let revision = w.__fennoryWrite.getState().revision;
    // The state changes once the reply's envelope is taken; the patch is folded in the same task.
    w.__fennoryWrite.subscribe(() => {
      const now = w.__fennoryWrite.getState().revision;
      if (now === revision) return;
      revision = now;
      queueMicrotask(() => w.__applied.push(performance.now()));
    });
    return w.__fakeBridge?.calls.length ?? 0;
  });
  for (let i = 0; i < warmup + count; i++) {
    const pressed = Date.now();
    await page.keyboard.press(key(i));
    await page.waitForFunction((n) => {
      const w = window as unknown as { __applied: number[] };
      return w.__applied.length >= n;
    }, i + 1);
    if (pace !== undefined) {
      const rest = pace - (Date.now() - pressed);
      if (rest > 0) await page.waitForTimeout(rest);
    }
  }
  const { toBridge, toApplied } = await page.evaluate(
    ({ source, earlier }) => {
      const sends = new RegExp(source);
      const w = window as unknown as {
        __keys: number[];
        __applied: number[];
        __fakeBridge?: {
          calls: { command: string; args: { request?: string } }[];
          times: number[];
        };
      };
      const bridge = w.__fakeBridge;
      if (!bridge) return { toBridge: [], toApplied: w.__keys.map((k, i) => w.__applied[i]! - k) };
      const sent = bridge.calls
        .map((c, i) => ({ c, t: bridge.times[i]! }))
        .slice(earlier)
        .filter(({ c }) => c.command === 'dispatch' && sends.test(String(c.args.request)))
        .map(({ t }) => t);
      return {
        toBridge: w.__keys.map((k, i) => sent[i]! - k),
        toApplied: w.__keys.map((k, i) => w.__applied[i]! - k),
      };
    },
    { source: sends.source, earlier },
  );
  return { toBridge: toBridge.slice(warmup), toApplied: toApplied.slice(warmup) };
}

/** Starts a performance trace of `page` when a folder is given to keep it in; the function that ends and keeps it. */
export async function traced(
  page: Page,
  folder: string | undefined,
  name: string,
): Promise<() => Promise<void>> {
  if (!folder) return async () => {};
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Tracing.start', {
    transferMode: 'ReturnAsStream',
    traceConfig: {
      includedCategories: [
        'devtools.timeline',
        'disabled-by-default-devtools.timeline',
        'disabled-by-default-v8.cpu_profiler',
        'v8.execute',
        'blink.user_timing',
      ],
    },
  });
  // Starting the trace holds the page's main thread for half a second or
  // more: that task is the tracer's, not the typing's.
  await page.waitForTimeout(1000);
  return async () => {
    const done = new Promise<string>((ok) =>
      cdp.once('Tracing.tracingComplete', (e) => ok(e.stream ?? '')),
    );
    await cdp.send('Tracing.end');
    const stream = await done;
    let text = '';
    for (;;) {
      const chunk = await cdp.send('IO.read', { handle: stream });
      text += chunk.base64Encoded ? Buffer.from(chunk.data, 'base64').toString() : chunk.data;
      if (chunk.eof) break;
    }
    await cdp.send('IO.close', { handle: stream });
    writeFileSync(join(folder, `${name.replace(/[^\w]+/g, '-')}.json`), text);
  };
}
