import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Editor } from '@tiptap/core';
import type { Platform, SavedFile } from '../src/app/platform';
import { CloseGuard } from '../src/app/session/closeGuard';
import { fileCommands } from '../src/write/fileCommands';
import { para } from './fixtures/documents';
import { connected } from './syncHarness';

let editor: Editor | null = null;
afterEach(() => {
  vi.unstubAllGlobals();
  editor?.destroy();
  editor = null;
});

async function setup(opened: { name: string; bytesBase64: string } | null = null) {
  const { backend, controller, editor: e } = await connected({ body: [para(1, 'One')] });
  editor = e;
  const saves: { name: string; saveAs: boolean }[] = [];
  let answer: SavedFile | false = { name: 'chosen.docx', path: '/d/chosen.docx' };
  const platform = {
    openFile: async () => opened,
    saveFile: async (name: string, _bytes: string, options?: { saveAs?: boolean }) => {
      saves.push({ name, saveAs: options?.saveAs === true });
      return answer;
    },
    windows: { newWindow: async () => undefined, closeWindow: async () => undefined },
  } as unknown as Platform;
  const hooks = {
    setGuard: async () => undefined,
    onCloseRequested: () => () => undefined,
    close: async () => undefined,
    cancelled: async () => undefined,
  };
  const commands = fileCommands(platform, controller, () => guard);
  const guard = new CloseGuard(
    {
      dirty: () => controller.getState().dirty,
      name: () => controller.getState().name,
      save: () => commands.save(),
    },
    hooks,
    () => 'Untitled',
  );
  backend.reply({ type: 'saved', bytesBase64: 'AA==', suggestedName: 'Document.docx' });
  return {
    backend,
    controller,
    commands,
    guard,
    saves,
    answer: (a: SavedFile | false) => (answer = a),
  };
}

describe('file commands', () => {
  it('asks where to save a document without a name, and saves a named one in place', async () => {
    const { backend, controller, commands, saves } = await setup();
    backend.reply({ type: 'documentState', dirty: false, revision: 0, name: 'chosen.docx' });
    expect(await commands.save()).toBe(true);
    expect(controller.getState().name).toBe('chosen.docx');
    backend.reply({ type: 'saved', bytesBase64: 'AA==', suggestedName: 'chosen.docx' });
    backend.reply({ type: 'documentState', dirty: false, revision: 0, name: 'chosen.docx' });
    expect(await commands.save()).toBe(true);
    expect(saves).toEqual([
      { name: 'Document.docx', saveAs: true },
      { name: 'chosen.docx', saveAs: false },
    ]);
  });

  it('sends no markSaved when the save dialog is cancelled', async () => {
    const { backend, commands, answer } = await setup();
    answer(false);
    expect(await commands.save()).toBe(false);
    expect(backend.requests.map((r) => r.type)).not.toContain('markSaved');
  });

  it('changes nothing when the open dialog is cancelled, and opens a chosen file', async () => {
    const none = await setup();
    expect(await none.commands.open()).toBe(false);
    expect(none.backend.requests.map((r) => r.type)).not.toContain('openDocx');
    expect(none.controller.getState().toasts).toEqual([]);
    editor?.destroy();
    const some = await setup({ name: 'a.docx', bytesBase64: 'UEs=' });
    some.backend.script.length = 0;
    some.backend.reply({
      type: 'opened',
      doc: { body: [para(5, 'Opened')] },
      warnings: [],
      envelope: { revision: 0, patch: {}, canUndo: false, canRedo: false, dirty: false },
    });
    expect(await some.commands.open()).toBe(true);
    expect(some.controller.getState().name).toBe('a.docx');
  });

  it('makes a document from a template only after the unsaved-changes check', async () => {
    const { backend, controller, commands, guard } = await setup();
    const fetched: string[] = [];
    vi.stubGlobal('fetch', async (address: string) => {
      fetched.push(address);
      return new Response(new Uint8Array([0x50, 0x4b]));
    });
    controller.set({ dirty: true });
    const made = commands.newFromTemplate('letter.dotx');
    await new Promise((r) => setTimeout(r, 0));
    expect(guard.getState()).toEqual({ kind: 'save', name: 'Untitled' });
    guard.choose('cancel');
    expect(await made).toBe(false);
    expect(fetched).toEqual([]);
    expect(backend.requests.map((r) => r.type)).not.toContain('newFromTemplate');
  });

  it('sends the fetched template under its file name, and shows a failed fetch', async () => {
    const { backend, controller, commands } = await setup();
    controller.set({ dirty: false });
    vi.stubGlobal('fetch', async (address: string) =>
      address.endsWith('/memo.de.dotx')
        ? new Response(new Uint8Array([0x50, 0x4b, 0xff]))
        : new Response('missing', { status: 404 }),
    );
    backend.script.length = 0;
    backend.reply({
      type: 'opened',
      doc: { body: [para(5, 'Aktennotiz')] },
      warnings: [],
      envelope: { revision: 0, patch: {}, canUndo: false, canRedo: false, dirty: false },
    });
    expect(await commands.newFromTemplate('memo.de.dotx')).toBe(true);
    const sent = backend.requests.find((r) => r.type === 'newFromTemplate');
    expect(sent).toMatchObject({ bytesBase64: 'UEv/', name: 'memo.de.dotx' });
    expect(controller.getState().name).toBe(null);
    expect(await commands.newFromTemplate('gone.dotx')).toBe(false);
    expect(controller.getState().toasts.map((t) => t.message)).toEqual([
      '/templates/gone.dotx: HTTP 404',
    ]);
  });
});
