// The page against the real core (the loopback host serving this build of
// the page), on documents python-docx writes (bench/long_documents.py):
// Enter and Backspace at item 11 of one numbered list of 2,000 and of
// 20,000 items, in a clause of a contract of 20,000 paragraphs numbered in
// 400 clauses, and in a cell of a 500-row table; typing beside them; and
// plain documents of 2,000 and 20,000 paragraphs as the control, all in one
// run. Keys at a person's pace (one every 200 ms), each from the browser
// taking it to its reply applied, and the longest tasks the main thread ran
// meanwhile. Reports; asserts nothing. FENNORY_LOOPBACK names the host
// (build/apps/write/shell/fennory-write-loopback by default);
// FENNORY_BENCH_CASES (say "list-2000,table") picks the cases run;
// FENNORY_BENCH_KEYS the keys per case (20); FENNORY_BENCH_TRACE (a folder)
// keeps a Chromium performance trace of each case's keys there, which
// bench/longTasks.mjs sums up task by task.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, it } from 'vitest';
import { launch, type Browser } from '../browser/harness';
import { clickAtEnd, summary, timeKeystrokes, traced, type KeyOptions } from './keystrokes';

const web = resolve(import.meta.dirname, '..');
const HOST =
  process.env.FENNORY_LOOPBACK ??
  resolve(web, '..', '..', '..', 'build', 'apps', 'write', 'shell', 'fennory-write-loopback');
const KEYS = Number(process.env.FENNORY_BENCH_KEYS ?? 20);
const WARMUP = 4;
const PACE = 200;
const TRACE = process.env.FENNORY_BENCH_TRACE;

interface Case {
  name: string;
  /** The generator's kind and count. */
  document: [string, number];
  /** The text of the paragraph the keys go to the end of. */
  target: RegExp;
  /** The text of the document's last paragraph, there once it is all in. */
  last: string;
  keys: 'enter' | 'type';
}

const TEXT = 'with some ordinary text in it, as a report or a set of minutes has.';
const plain = (n: number, keys: Case['keys']): Case => ({
  name: `${n} plain paragraphs, ${keys === 'enter' ? 'Enter and Backspace' : 'typing'}`,
  document: ['plain', n],
  target: new RegExp(`^Paragraph ${n / 2} of the document`),
  last: `Paragraph ${n} of the document, ${TEXT}`,
  keys,
});
const list = (n: number, keys: Case['keys']): Case => ({
  name: `list of ${n} items, item 11, ${keys === 'enter' ? 'Enter and Backspace' : 'typing'}`,
  document: ['list', n],
  target: /^Item 11 of the list/,
  last: 'After the list.',
  keys,
});
const CASES: Record<string, Case> = {
  'plain-2000': plain(2000, 'enter'),
  'plain-2000-typing': plain(2000, 'type'),
  'plain-20000': plain(20000, 'enter'),
  'plain-20000-typing': plain(20000, 'type'),
  'list-2000': list(2000, 'enter'),
  'list-2000-typing': list(2000, 'type'),
  'list-20000': list(20000, 'enter'),
  contract: {
    name: 'contract of 20000 paragraphs in 400 clauses, clause 11, Enter and Backspace',
    document: ['contract', 20000],
    target: /^Clause 11 of the contract$/,
    last: `Paragraph 20000 of the contract, ${TEXT}`,
    keys: 'enter',
  },
  table: {
    name: '500-row table, row 250 column 2, Enter and Backspace',
    document: ['table', 500],
    target: /^Row 250 column 2$/,
    last: 'After the table.',
    keys: 'enter',
  },
  'table-typing': {
    name: '500-row table, row 250 column 2, typing',
    document: ['table', 500],
    target: /^Row 250 column 2$/,
    last: 'After the table.',
    keys: 'type',
  },
};
const chosen = (process.env.FENNORY_BENCH_CASES ?? Object.keys(CASES).join(','))
  .split(',')
  .map((name) => {
    const found = CASES[name];
    if (!found)
      throw new Error(`no bench case ${name}; there are ${Object.keys(CASES).join(', ')}`);
    return found;
  });

let browser: Browser | undefined;
let host: ChildProcess | undefined;
let url = '';
const folder = mkdtempSync(join(tmpdir(), 'fennory-core-bench-'));

beforeAll(async () => {
  if (!existsSync(HOST)) throw new Error(`build the loopback host first (${HOST})`);
  host = spawn(HOST, [], {
    env: {
      ...process.env,
      XDG_DATA_HOME: folder,
      FENNORY_LOOPBACK_DIST: process.env.FENNORY_DIST ?? join(web, 'dist'),
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  url = await new Promise<string>((ok, fail) => {
    let text = '';
    host!.stdout!.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) ok(text.split('\n')[0]!.trim());
    });
    host!.on('exit', (code) => fail(new Error('the loopback host ended with ' + code)));
  });
  browser = await launch();
});

afterAll(async () => {
  await browser?.close();
  host?.kill();
  rmSync(folder, { recursive: true, force: true });
});

/** Records the main thread's long tasks, from before the page's own scripts run. */
function watchTasks() {
  const w = window as unknown as { __longTasks: number[] };
  w.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) w.__longTasks.push(e.duration);
  }).observe({ type: 'longtask', buffered: true });
}

const written = new Map<string, string>();

function documentFile([kind, count]: [string, number]): string {
  const key = `${kind}-${count}`;
  let file = written.get(key);
  if (!file) {
    file = join(folder, `${key}.docx`);
    execFileSync('/usr/bin/python3', [
      join(web, 'bench', 'long_documents.py'),
      file,
      kind,
      String(count),
    ]);
    written.set(key, file);
  }
  return file;
}

/** A page in English holding the case's document, all of it in and laid out. */
async function opened(c: Case): Promise<Page> {
  const page = await browser!.context.newPage();
  await page.setViewportSize({ width: 1500, height: 1000 });
  await page.addInitScript(() => localStorage.setItem('fennory.locale', 'en'));
  await page.addInitScript(watchTasks);
  await page.goto(url);
  await page.waitForFunction(
    () =>
      (window as unknown as { __fennoryWrite?: { state: { ready: boolean } } }).__fennoryWrite
        ?.state.ready,
    null,
    { timeout: 60000 },
  );
  const bytes = readFileSync(documentFile(c.document)).toString('base64');
  await page.evaluate(
    ({ b, n }) =>
      (
        window as unknown as {
          __fennoryWrite: { openDocx(b: string, n: string): Promise<boolean> };
        }
      ).__fennoryWrite.openDocx(b, n),
    { b: bytes, n: `${c.document[0]}.docx` },
  );
  await page
    .locator('p', { hasText: c.last })
    .last()
    .waitFor({ state: 'attached', timeout: 300000 });
  await page.waitForFunction(
    () => document.querySelector<HTMLElement>('.tiptap-content')?.dataset.pagination === 'done',
    undefined,
    { timeout: 300000, polling: 100 },
  );
  return page;
}

async function measure(c: Case): Promise<string[]> {
  const page = await opened(c);
  await clickAtEnd(page.locator('p', { hasText: c.target }).first());
  const keys: KeyOptions =
    c.keys === 'enter' ? { key: (i) => (i % 2 === 0 ? 'Enter' : 'Backspace') } : {};
  const end = await traced(page, TRACE, c.name);
  await page.evaluate(() => ((window as unknown as { __longTasks: number[] }).__longTasks = []));
  const { toApplied } = await timeKeystrokes(page, KEYS, WARMUP, { ...keys, pace: PACE });
  await page.waitForTimeout(500);
  await end();
  const tasks = await page.evaluate(
    () => (window as unknown as { __longTasks: number[] }).__longTasks,
  );
  await page.close();
  const over = tasks.filter((t) => t > 50).length;
  const taskLine = `longest task ${Math.max(0, ...tasks).toFixed(0)} ms, ${over} tasks over 50 ms`;
  if (c.keys === 'type')
    return [
      `[bench] ${c.name}: keystroke to its reply applied: ${summary(toApplied)}; ${taskLine}`,
    ];
  // WARMUP is even: the measured keys start with an Enter.
  const of = (parity: number) => toApplied.filter((_, i) => i % 2 === parity);
  return [
    `[bench] ${c.name}: Enter to its reply applied: ${summary(of(0))}`,
    `[bench] ${c.name}: Backspace to its reply applied: ${summary(of(1))}; ${taskLine}`,
  ];
}

it(`edits long lists, a long table and plain documents against the real core`, async () => {
  const lines: string[] = [];
  for (const c of chosen) lines.push(...(await measure(c)));
  for (const line of lines) console.log(line);
});
