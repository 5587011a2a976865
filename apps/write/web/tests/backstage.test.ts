import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createPlatform, titleSetter, UnsupportedError } from '../src/app/platform';
import { documentFileName } from '../src/write/fileCommands';
import { timeDisplay } from '../src/write/backstage/Backstage';
import { dateText, propertyPatch } from '../src/write/backstage/InfoPage';
import { templateAddress, templateFile } from '../src/write/templates';
import { installFakeBridge, type RecordedCall } from '../browser/fakeBridge';

describe('template files', () => {
  it.each([
    ['letter', 'de', 'letter.de.dotx'],
    ['letter', 'de-AT', 'letter.de.dotx'],
    ['memo', 'DE', 'memo.de.dotx'],
    ['memo', 'en', 'memo.dotx'],
    ['report', 'fr', 'report.dotx'],
    ['minutes', 'da', 'minutes.dotx'],
  ] as const)('%s in %s is %s', (name, language, file) => {
    expect(templateFile(name, language)).toBe(file);
  });

  it('lies under the page base, with or without its slash', () => {
    expect(templateAddress('letter.de.dotx')).toBe('/templates/letter.de.dotx');
    expect(templateAddress('memo.dotx', '/app')).toBe('/app/templates/memo.dotx');
  });
});

describe('names to save under', () => {
  it.each([
    ['report.docx', 'report.docx'],
    ['notes', 'notes.docx'],
    ['  plan.DOTX ', 'plan.DOTX'],
    ['Brief.DocX', 'Brief.DocX'],
    ['draft.txt', 'draft.txt.docx'],
  ])('%j is saved as %j', (typed, saved) => {
    expect(documentFileName(typed)).toBe(saved);
  });
});

describe('the Info page', () => {
  it.each([
    ['', undefined, null],
    ['   ', '', null],
    ['  Plans  ', undefined, { title: 'Plans' }],
    ['Plans ', 'Plans', null],
    ['', 'Old', { title: '' }],
  ])('typing %j over %j sends %j', (typed, stored, patch) => {
    expect(propertyPatch('title', typed, stored)).toEqual(patch);
  });

  it('shows dates in the language, other texts as they are and nothing as a dash', () => {
    expect(dateText('2024-03-05T14:07:00Z', 'en')).toMatch(/Mar 5, 2024/);
    expect(dateText('2024-03-05T14:07:00Z', 'de')).toMatch(/05\.03\.2024/);
    expect(dateText('last spring', 'en')).toBe('last spring');
    expect(dateText(undefined, 'en')).toBe('—');
  });
});

describe('times of the recent list', () => {
  const now = new Date(2026, 11, 27, 18, 0).getTime();
  it('shows only the time today and the day and month before', () => {
    expect(timeDisplay(new Date(2026, 11, 27, 9, 5).getTime(), 'en', now)).toBe('09:05 AM');
    expect(timeDisplay(new Date(2026, 11, 27, 9, 5).getTime(), 'de', now)).toBe('09:05');
    expect(timeDisplay(new Date(2026, 10, 3, 16, 30).getTime(), 'de', now)).toBe('3. Nov. 16:30');
  });
});

describe('the native adapter', () => {
  type Fake = { calls: RecordedCall[] };
  const calls = () => (window as unknown as { __fakeBridge: Fake }).__fakeBridge.calls;
  beforeEach(() => installFakeBridge({ label: 'doc-1', document: { body: [] } }));
  afterEach(() => {
    delete (window as { __FENNORY_BRIDGE__?: unknown }).__FENNORY_BRIDGE__;
  });

  it('refuses the PDF export without the capability and never asks the shell', async () => {
    const platform = createPlatform();
    const paper = { widthMm: 210, heightMm: 297, landscape: false };
    const failure = platform.exportPdf('a.pdf', paper);
    await expect(failure).rejects.toBeInstanceOf(UnsupportedError);
    await expect(failure).rejects.toThrow('pdf is not supported on this platform');
    expect(await platform.takeLaunchDocument()).toBeNull();
    expect(calls().map((c) => c.command)).not.toContain('export_pdf');
  });

  it('saves a document of a remote folder there, and drops the binding after a local save', async () => {
    let remoteAnswer: { name: string } | undefined = { name: 'remote.docx' };
    let dropped = 0;
    const platform = createPlatform({
      trySave: async () => remoteAnswer,
      savedLocally: () => void (dropped += 1),
      decorateTitle: (raw) => raw,
      subscribe: () => () => undefined,
    });
    expect(await platform.saveFile('a.docx', 'AA==')).toEqual({ name: 'remote.docx' });
    expect(calls().map((c) => c.command)).not.toContain('save_file');
    remoteAnswer = undefined;
    const fake = (
      window as unknown as {
        __fakeBridge: { on: (command: string, answer: () => unknown) => void };
      }
    ).__fakeBridge;
    fake.on('save_file', () => ({ name: 'a.docx', path: '/d/a.docx' }));
    expect(await platform.saveFile('a.docx', 'AA==', { saveAs: true })).toEqual({
      name: 'a.docx',
      path: '/d/a.docx',
    });
    expect(calls().find((c) => c.command === 'save_file')?.args.saveAs).toBe(true);
    expect(dropped).toBe(1);
  });
});

describe('the window title', () => {
  it('shows the raw title as the remote client marks it, again when the mark changes', async () => {
    const shown: string[] = [];
    let mark = '';
    const listeners: (() => void)[] = [];
    const setTitle = titleSetter(async (text) => void shown.push(text), {
      trySave: async () => undefined,
      savedLocally: () => undefined,
      decorateTitle: (raw) => mark + raw,
      subscribe: (listener) => (listeners.push(listener), () => undefined),
    });
    await setTitle('a.docx – Fennory Write');
    await setTitle('a.docx – Fennory Write');
    mark = '☁ ';
    for (const listener of listeners) listener();
    expect(shown).toEqual(['a.docx – Fennory Write', '☁ a.docx – Fennory Write']);
  });
});
