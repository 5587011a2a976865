import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { APP_EVENTS, currentLabel, listen, setTitle, shortVersion } from '../src/app/bridge';
import { createPlatform } from '../src/app/platform';
import { installFakeBridge, type RecordedCall } from '../browser/fakeBridge';

type Fake = {
  calls: RecordedCall[];
  emit: (event: string, payload: unknown, label?: string) => void;
};
const fake = () => (window as unknown as { __fakeBridge: Fake }).__fakeBridge;

afterEach(() => {
  delete (window as { __FENNORY_BRIDGE__?: unknown }).__FENNORY_BRIDGE__;
});

describe('without the shell', () => {
  it('has no label, cannot listen and stops at the platform', async () => {
    expect(currentLabel()).toBeUndefined();
    await expect(listen(APP_EVENTS.openDocument, () => undefined)).rejects.toThrow();
    expect(() => createPlatform()).toThrow('WASM backend is only available in the web build');
  });
});

describe('with the shell bridge', () => {
  beforeEach(() => installFakeBridge({ label: 'doc-3', document: { body: [] } }));

  it('listens with the window as target and delivers only what is sent to it', async () => {
    const seen: unknown[] = [];
    const stop = await listen(APP_EVENTS.openDocument, (record) => seen.push(record));
    expect(fake().calls[0]).toEqual({
      command: 'plugin:event|listen',
      args: {
        event: 'fennory://open-document',
        target: { kind: 'AnyLabel', label: 'doc-3' },
        handler: expect.any(Number),
      },
    });
    fake().emit(APP_EVENTS.openDocument, null, 'main');
    fake().emit(APP_EVENTS.openDocument, 'p', 'doc-3');
    expect(seen).toEqual([{ event: 'fennory://open-document', id: 1, payload: 'p' }]);
    await stop();
    await stop();
    expect(fake().calls.filter((c) => c.command === 'plugin:event|unlisten')).toEqual([
      { command: 'plugin:event|unlisten', args: { event: 'fennory://open-document', eventId: 1 } },
      { command: 'plugin:event|unlisten', args: { event: 'fennory://open-document', eventId: 1 } },
    ]);
    fake().emit(APP_EVENTS.openDocument, 'late', 'doc-3');
    expect(seen).toHaveLength(1);
  });

  it('sets the title of its own window and sends dispatch as text', async () => {
    await setTitle('Report.docx - Fennory Write');
    const platform = createPlatform();
    const reply = await platform.dispatch({ type: 'getDocument' });
    expect(reply).toMatchObject({ ok: { type: 'document' } });
    expect(fake().calls).toEqual([
      {
        command: 'plugin:window|set_title',
        args: { label: 'doc-3', value: 'Report.docx - Fennory Write' },
      },
      { command: 'dispatch', args: { request: '{"type":"getDocument"}' } },
    ]);
  });
});

describe('a save the shell refuses', () => {
  beforeEach(() => installFakeBridge({ label: 'doc-1', document: { body: [] } }));
  const refusals = {
    changedOnDisk: { kind: 'changedOnDisk', message: 'changed' },
    openElsewhere: {
      kind: 'openElsewhere',
      message: 'open',
      name: 'report.docx',
      title: 'report.docx - Fennory Write',
      window: 'main',
    },
  };
  const saves = () =>
    fake()
      .calls.filter((c) => c.command === 'save_file')
      .map((c) => ({ saveAs: c.args.saveAs, overwrite: c.args.overwrite }));

  it.each([
    [
      'changedOnDisk',
      'replace',
      { kind: 'changedOnDisk', name: 'a.docx' },
      { name: 'a.docx' },
      [{ saveAs: false }, { saveAs: false, overwrite: true }],
    ],
    [
      'changedOnDisk',
      'saveAs',
      { kind: 'changedOnDisk', name: 'a.docx' },
      { name: 'a.docx' },
      [{ saveAs: false }, { saveAs: true }],
    ],
    [
      'openElsewhere',
      'show',
      { kind: 'openElsewhere', name: 'report.docx', title: 'report.docx - Fennory Write' },
      false,
      [{ saveAs: false }],
    ],
    [
      'openElsewhere',
      'cancel',
      { kind: 'openElsewhere', name: 'report.docx', title: 'report.docx - Fennory Write' },
      false,
      [{ saveAs: false }],
    ],
  ] as const)('%s answered %s', async (kind, answer, question, result, sent) => {
    let first = true;
    (fake() as unknown as { on: (c: string, h: () => unknown) => void }).on('save_file', () => {
      if (!first) return { name: 'a.docx', path: '/f/a.docx' };
      first = false;
      return Promise.reject(refusals[kind]);
    });
    const platform = createPlatform();
    const saved = platform.saveFile('a.docx', 'UEs=');
    await expect.poll(() => platform.filePrompt?.getState()).toEqual(question);
    platform.filePrompt!.answer(answer);
    if (result) expect(await saved).toMatchObject(result);
    else expect(await saved).toBe(false);
    expect(saves()).toEqual(sent.map((s) => ({ overwrite: undefined, ...s })));
    const focused = fake().calls.filter((c) => c.command === 'window_focus');
    expect(focused).toEqual(
      answer === 'show' ? [{ command: 'window_focus', args: { label: 'main' } }] : [],
    );
    expect(platform.filePrompt!.getState()).toBeNull();
  });

  it('passes any other failure on', async () => {
    (fake() as unknown as { on: (c: string, h: () => unknown) => void }).on('save_file', () =>
      Promise.reject('i/o error: Permission denied'),
    );
    await expect(createPlatform().saveFile('a.docx', 'UEs=')).rejects.toBe(
      'i/o error: Permission denied',
    );
  });
});

describe('version', () => {
  it.each([
    ['3.14159.0', '3.14159'],
    [' v3.14159.0 ', '3.14159'],
    ['3.14159.2', '3.14159.2'],
    ['3.0', '3.0'],
  ])('%s is shown as %s', (full, short) => {
    expect(shortVersion(full)).toBe(short);
  });
});
