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
