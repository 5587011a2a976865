// Problem reports: the form's limits, the report's members, the relay's
// answers (through the local relay double), and the hourly pause in storage.
import { act, createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  INSTANCE_KEY,
  NEXT_ALLOWED_KEY,
  PAUSE_MS,
  appFromPing,
  base64Size,
  buildReport,
  captureName,
  checkForm,
  checkScreenshots,
  diagnosticsOf,
  emptyForm,
  instanceIdFrom,
  isInstanceId,
  osOf,
  outcomeMessage,
  outcomeOf,
  postReport,
  readNextAllowedAt,
  uuidFromBytes,
  waitMinutes,
  type Context,
  type FormContent,
  type Screenshot,
} from '../src/app/report/report';
import { ReportController } from '../src/app/report/controller';
import { ReportDialog } from '../src/app/report/ReportDialog';
import { reportMembers, startReportRelay, type ReportRelay } from '../browser/reportRelay.mjs';

/** Base64 text standing for `bytes` bytes. */
const data = (bytes: number) =>
  'A'.repeat(Math.floor(bytes / 3) * 4) + ['', 'AA==', 'AAA='][bytes % 3];
const shot = (name: string, bytes: number): Screenshot => ({
  name,
  mime: 'image/png',
  dataBase64: data(bytes),
});
const MiB = 1024 * 1024;

const valid = (patch: Partial<FormContent> = {}): FormContent => ({
  ...emptyForm(),
  title: 'Crash on save',
  description: 'Saving a table with merged cells closes the window.',
  understood: true,
  ...patch,
});

const context: Context = {
  app: 'write',
  appVersion: '3.14159.0',
  platform: 'desktop',
  os: 'Linux',
  locale: 'en',
  instanceId: '0b0c5e3e-1d4b-4f3a-9c2d-7e8f9a0b1c2d',
};

describe('the form check', () => {
  it.each([
    [
      'a description of 19 characters in blanks',
      { description: '   ' + 'x'.repeat(19) + '\n ' },
      ['description'],
    ],
    ['a description of exactly 20', { description: 'x'.repeat(20) }, []],
    ['a description of 4001', { description: 'x'.repeat(4001) }, ['description']],
    ['a title of 121 code points', { title: '😀'.repeat(121) }, ['title']],
    ['a title of 120 code points (240 UTF-16 units)', { title: '😀'.repeat(120) }, []],
    ['a blank title', { title: '   ' }, ['title']],
    ['bug steps over 4000', { steps: 'x'.repeat(4001) }, ['steps']],
    ['long steps on a question are not checked', { kind: 'question', steps: 'x'.repeat(4001) }, []],
    ['not understood', { understood: false }, ['understood']],
    [
      'four screenshots',
      { screenshots: [1, 2, 3, 4].map((i) => shot(`s${i}.png`, 10)) },
      ['screenshots'],
    ],
  ] as [string, Partial<FormContent>, string[]][])('%s', (_, patch, failing) => {
    expect(Object.keys(checkForm(valid(patch))).sort()).toEqual(failing);
  });

  it('checks a growing screenshot list: count, size of one, total', () => {
    expect(checkScreenshots([shot('a.png', 1.5 * MiB), shot('b.png', 2 * MiB)])).toBeNull();
    expect(
      checkScreenshots([shot('a.png', 1.5 * MiB), shot('b.png', 2 * MiB), shot('c.png', 2 * MiB)]),
    ).toEqual({ key: 'report.v.total' });
    expect(checkScreenshots([shot('big.png', 2 * MiB + 3)])).toEqual({
      key: 'report.v.size',
      params: { name: 'big.png' },
    });
    expect(checkScreenshots([1, 2, 3, 4].map((i) => shot(`${i}`, 1)))).toEqual({
      key: 'report.v.count',
    });
  });

  it.each([
    ['', 0],
    ['QUJD', 3],
    ['QUI=', 2],
    ['QQ==', 1],
  ])('sizes Base64 %j as %i bytes', (text, bytes) => expect(base64Size(text)).toBe(bytes));
});

describe('the report', () => {
  it('carries its members in order, steps only for non-blank bug steps, diagnostics only when on', () => {
    const diagnostics = diagnosticsOf({
      userAgent: 'Mozilla\u0000\u0001X11\u007f',
      width: 1299.6,
      height: -3,
      stats: { blocks: 12, cells: -1, slides: 1.5 },
      lastError: '  boom  ',
    });
    expect(diagnostics).toEqual({
      userAgent: 'Mozilla X11',
      viewport: { width: 1300, height: 0 },
      docStats: { blocks: 12 },
      lastError: 'boom',
    });
    const report = buildReport(
      valid({
        title: ' Tab\tin\u0007title ',
        steps: '1. Open\n2. Save',
        description: '  ' + 'y'.repeat(25) + ' ',
      }),
      context,
      diagnostics,
    );
    expect(Object.keys(report)).toEqual(reportMembers);
    expect(report.title).toBe('Tab in title');
    expect(report.description).toBe('y'.repeat(25));
    const lean = buildReport(
      valid({ steps: '  \n ', includeDiagnostics: false }),
      context,
      diagnostics,
    );
    expect('steps' in lean || 'diagnostics' in lean).toBe(false);
    const question = buildReport(
      valid({ kind: 'question', steps: 'kept out' }),
      context,
      diagnostics,
    );
    expect('steps' in question).toBe(false);
    expect(
      diagnosticsOf({ userAgent: 'x', width: 1, height: 1, stats: null, lastError: ' ' }),
    ).toEqual({
      userAgent: 'x',
      viewport: { width: 1, height: 1 },
    });
  });

  it.each([
    ['Fennory Write 3.14159.0', { app: 'write', appVersion: '3.14159.0' }],
    ['  fennory   WRITE  ', { app: 'write', appVersion: 'unknown' }],
    ['Fennory Write ' + 'v'.repeat(50), { app: 'write', appVersion: 'v'.repeat(40) }],
    ['Fennory Sheets 1.0', null],
    ['Fennory Write 1.0 extra', null],
    [42, null],
  ] as [unknown, unknown][])('reads the ping answer %j', (answer, expected) =>
    expect(appFromPing(answer)).toEqual(expected),
  );

  it.each([
    ['Linux x86_64', '', 'Linux'],
    ['', 'Mozilla/5.0 (X11; Linux x86_64)', 'Linux'],
    ['Win32', 'Linux', 'Windows'],
    ['MacIntel', '', 'macOS'],
    ['', 'Mozilla/5.0 (Linux; Android 14)', 'Android'],
    ['', 'Mozilla/5.0 (iPad; CPU OS 17)', 'iOS'],
    ['', 'Mozilla/5.0 (X11; CrOS x86_64)', 'ChromeOS'],
    ['', 'Haiku', 'unknown'],
  ])('names the system of %j / %j as %s', (platform, ua, os) =>
    expect(osOf(platform, ua)).toBe(os),
  );

  it('names a capture by the UTC time to the second', () => {
    expect(captureName(new Date(Date.UTC(2025, 2, 1, 14, 5, 9, 700)), 'png')).toBe(
      'window-2025-03-01-14-05-09.png',
    );
  });
});

describe("the relay's answer", () => {
  it.each([
    [
      201,
      { number: 7, url: 'https://github.com/o/r/issues/7' },
      null,
      { kind: 'ok', number: 7, url: 'https://github.com/o/r/issues/7', warnings: [] },
    ],
    [
      200,
      { number: 8, url: 'https://x/8', warnings: ['screenshots not attached', 3] },
      null,
      { kind: 'ok', number: 8, url: 'https://x/8', warnings: ['screenshots not attached'] },
    ],
    [200, { number: 8, url: 'http://x/8' }, null, { kind: 'failed', status: 200 }],
    [201, { number: '8', url: 'https://x/8' }, null, { kind: 'failed', status: 201 }],
    [200, undefined, null, { kind: 'failed', status: 200 }],
    [400, { error: 'e'.repeat(400) }, null, { kind: 'invalid', message: 'e'.repeat(300) }],
    [400, undefined, null, { kind: 'invalid', message: '' }],
    [413, {}, null, { kind: 'tooLarge' }],
    [429, { retryAfterSeconds: 90 }, '5', { kind: 'rateLimited', seconds: 90 }],
    [429, { retryAfterSeconds: 1.2 }, null, { kind: 'rateLimited', seconds: 2 }],
    [429, undefined, '7.2', { kind: 'rateLimited', seconds: 8 }],
    [429, { retryAfterSeconds: -1 }, 'soon', { kind: 'rateLimited', seconds: 3600 }],
    [429, {}, null, { kind: 'rateLimited', seconds: 3600 }],
    [502, {}, null, { kind: 'github' }],
    [500, {}, null, { kind: 'failed', status: 500 }],
    [404, {}, null, { kind: 'failed', status: 404 }],
  ] as [number, unknown, string | null, unknown][])(
    '%i %j (retry-after %j)',
    (status, body, header, outcome) => expect(outcomeOf(status, body, header)).toEqual(outcome),
  );

  it.each([
    [
      { kind: 'rateLimited', seconds: 90 },
      { key: 'report.err.rate', params: { minutes: 2 } },
    ],
    [
      { kind: 'failed', status: 503 },
      { key: 'report.err.failed', params: { status: 503 } },
    ],
    [
      { kind: 'invalid', message: 'no' },
      { key: 'report.err.invalid', params: { message: 'no' } },
    ],
    [{ kind: 'tooLarge' }, { key: 'report.err.tooLarge' }],
    [{ kind: 'offline' }, { key: 'report.err.offline' }],
  ] as const)('words %j', (outcome, message) => expect(outcomeMessage(outcome)).toEqual(message));

  it.each([
    [0, 0],
    [-5, 0],
    [1, 1],
    [60_000, 1],
    [60_001, 2],
    [PAUSE_MS, 60],
  ])('counts a wait of %i ms as %i min', (ms, minutes) => expect(waitMinutes(ms)).toBe(minutes));
});

describe('posting to the relay double', () => {
  let relay: ReportRelay;
  beforeAll(async () => {
    relay = await startReportRelay();
  });
  afterAll(() => relay.close());

  it('sends JSON without credentials and reads every kind of answer', async () => {
    const report = buildReport(
      valid(),
      context,
      diagnosticsOf({ userAgent: 'ua', width: 1, height: 1, stats: null, lastError: null }),
    );
    const post = () => postReport(relay.url + '/report', report, () => true);
    expect(await post()).toMatchObject({ kind: 'ok', number: 101 });
    const sent = relay.requests.at(-1)!;
    expect([sent.method, sent.path, sent.headers['content-type']]).toEqual([
      'POST',
      '/report',
      'application/json',
    ]);
    expect(sent.headers.cookie).toBeUndefined();
    expect(sent.body).toEqual(report);
    relay.enqueue(
      { status: 429, body: { retryAfterSeconds: 90 } },
      { status: 429, headers: { 'retry-after': '7.2' } },
      { status: 400, body: { error: 'title missing' } },
      { status: 413 },
      { status: 502, body: {} },
      { status: 503, body: {} },
      { redirect: true },
      { status: 200, body: 'not json {' },
    );
    const outcomes = [];
    for (let i = 0; i < 8; i++) outcomes.push(await post());
    expect(outcomes).toEqual([
      { kind: 'rateLimited', seconds: 90 },
      { kind: 'rateLimited', seconds: 8 },
      { kind: 'invalid', message: 'title missing' },
      { kind: 'tooLarge' },
      { kind: 'github' },
      { kind: 'failed', status: 503 },
      { kind: 'network' },
      { kind: 'failed', status: 200 },
    ]);
    // Nobody listens on the double's address once it is closed.
    const closed = await startReportRelay();
    await closed.close();
    expect(await postReport(closed.url + '/report', report, () => false)).toEqual({
      kind: 'offline',
    });
    expect(await postReport(closed.url + '/report', report, () => true)).toEqual({
      kind: 'network',
    });
  });
});

describe('the stored pause and installation id', () => {
  beforeEach(() => localStorage.clear());

  it('reads a missing or malformed pause as none', () => {
    expect(readNextAllowedAt(localStorage)).toBe(0);
    localStorage.setItem(NEXT_ALLOWED_KEY, 'soon');
    expect(readNextAllowedAt(localStorage)).toBe(0);
    localStorage.setItem(NEXT_ALLOWED_KEY, '1700000000000');
    expect(readNextAllowedAt(localStorage)).toBe(1_700_000_000_000);
    const failing = {
      getItem: () => {
        throw new Error('denied');
      },
    };
    expect(readNextAllowedAt(failing)).toBe(0);
  });

  it('keeps a well-formed id and replaces any other', () => {
    const made = uuidFromBytes(new Uint8Array(16).fill(0xff));
    expect(made).toBe('ffffffff-ffff-4fff-bfff-ffffffffffff');
    expect(isInstanceId(made)).toBe(true);
    for (const bad of [
      'FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF',
      'ffffffff-ffff-1fff-bfff-ffffffffffff',
      'ffffffff-ffff-4fff-cfff-ffffffffffff',
      'x',
    ]) {
      localStorage.setItem(INSTANCE_KEY, bad);
      expect(instanceIdFrom(localStorage, () => made)).toBe(made);
      expect(localStorage.getItem(INSTANCE_KEY)).toBe(made);
    }
    const kept = '0b0c5e3e-1d4b-4f3a-9c2d-7e8f9a0b1c2d';
    localStorage.setItem(INSTANCE_KEY, kept);
    expect(instanceIdFrom(localStorage, () => made)).toBe(kept);
  });

  it('pauses an hour after a report, refuses the next without sending, and keeps the relay’s wait', async () => {
    const relay = await startReportRelay();
    let now = 1_000_000;
    const controller = new ReportController(relay.url + '/report', () => now);
    controller.attach({ kind: 'native', ping: async () => 'Fennory Write 3.14159.0' });
    controller.setDocStats(() => ({ blocks: 3 }));
    controller.open();
    expect(await controller.submit(valid())).toMatchObject({ kind: 'ok' });
    expect(controller.getState()).toMatchObject({ phase: 'done', form: emptyForm() });
    expect(localStorage.getItem(NEXT_ALLOWED_KEY)).toBe(String(now + PAUSE_MS));
    const sent = relay.requests[0]!.body!;
    expect(sent).toMatchObject({
      app: 'write',
      appVersion: '3.14159.0',
      platform: 'desktop',
      locale: 'en',
    });
    expect((sent.diagnostics as { docStats: unknown }).docStats).toEqual({ blocks: 3 });
    expect(isInstanceId(sent.instanceId)).toBe(true);
    expect(localStorage.getItem(INSTANCE_KEY)).toBe(sent.instanceId);
    // Reopening after a report starts an empty form; a second report within the hour is refused here.
    now += 59 * 60_000;
    controller.open();
    expect(controller.getState().phase).toBe('edit');
    expect(await controller.submit(valid())).toEqual({ kind: 'rateLimited', seconds: 60 });
    expect(relay.requests).toHaveLength(1);
    // The relay's own refusal stores its wait; any other failure keeps the form for another try.
    now += 61 * 60_000;
    relay.enqueue({ status: 429, body: { retryAfterSeconds: 90 } }, { status: 500 });
    expect(await controller.submit(valid())).toEqual({ kind: 'rateLimited', seconds: 90 });
    expect(localStorage.getItem(NEXT_ALLOWED_KEY)).toBe(String(now + 90_000));
    now += 90_000;
    const form = valid({ title: 'Kept' });
    expect(await controller.submit(form)).toEqual({ kind: 'failed', status: 500 });
    expect(controller.getState()).toMatchObject({ phase: 'edit', form });
    await relay.close();
  });

  it('refuses a second submit while one is being sent', async () => {
    const relay = await startReportRelay();
    const controller = new ReportController(relay.url + '/report');
    controller.open();
    const first = controller.submit(valid());
    expect(await controller.submit(valid())).toEqual({ kind: 'failed', status: 0 });
    expect(await first).toMatchObject({ kind: 'ok' });
    expect(relay.requests).toHaveLength(1);
    await relay.close();
  });
});

describe('a build without a relay', () => {
  it('says reporting is not set up and offers nothing to send', () => {
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
    const controller = new ReportController('');
    const root = createRoot(document.body.appendChild(document.createElement('div')));
    act(() => root.render(createElement(ReportDialog, { controller })));
    act(() => controller.open());
    const dialog = document.querySelector('[data-testid="report-dialog"]')!;
    expect(dialog.querySelector('[data-testid="report-unset"]')?.textContent).toBe(
      'Reporting a problem is not set up in this build of the program.',
    );
    expect(dialog.querySelector('form')).toBeNull();
    act(() => root.unmount());
  });
});
