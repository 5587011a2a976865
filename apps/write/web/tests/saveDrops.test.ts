import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import type { Platform } from '../src/app/platform';
import { CloseGuard } from '../src/app/session/closeGuard';
import { fileCommands } from '../src/write/fileCommands';
import { DropsPrompt, type DropChoice } from '../src/write/saveDrops';
import { SaveDropsDialog } from '../src/write/SaveDropsDialog';
import { para } from './fixtures/documents';
import { connected } from './syncHarness';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let editor: Editor | null = null;
let root: Root | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

const lost = ['VML pictures and embedded objects dropped'];

async function named(drops: string[] | undefined) {
  const { backend, controller, editor: e } = await connected({ body: [para(1, 'One')] });
  editor = e;
  const saves: { name: string; saveAs: boolean }[] = [];
  const platform = {
    saveFile: async (name: string, _bytes: string, options?: { saveAs?: boolean }) => {
      saves.push({ name, saveAs: options?.saveAs === true });
      return { name: options?.saveAs ? 'copy.docx' : name, path: '/d/' + name };
    },
  } as unknown as Platform;
  const prompt = new DropsPrompt();
  const asked: (readonly string[])[] = [];
  const commands = fileCommands(
    platform,
    controller,
    () => null as unknown as CloseGuard,
    (list) => {
      asked.push(list);
      return prompt.ask(list);
    },
  );
  // A document with a file of its own: Save writes over it.
  backend.reply({ type: 'saved', bytesBase64: 'AA==', suggestedName: 'a.docx' });
  backend.reply({ type: 'documentState', dirty: false, revision: 0, name: 'a.docx' });
  await commands.saveAs();
  saves.length = 0;
  const before = backend.requests.length;
  backend.reply({
    type: 'saved',
    bytesBase64: 'AA==',
    suggestedName: 'a.docx',
    ...(drops ? { drops } : {}),
  });
  const sent = () => backend.requests.slice(before).map((r) => r.type);
  return { backend, controller, commands, prompt, saves, asked, sent };
}

describe('a save that would delete content from the file', () => {
  const cases: {
    choice: DropChoice;
    saved: boolean;
    saves: { name: string; saveAs: boolean }[];
  }[] = [
    { choice: 'anyway', saved: true, saves: [{ name: 'a.docx', saveAs: false }] },
    { choice: 'copy', saved: true, saves: [{ name: 'a.docx', saveAs: true }] },
    { choice: 'cancel', saved: false, saves: [] },
  ];
  for (const c of cases) {
    it(`asks first, naming the loss; ${c.choice}`, async () => {
      const { backend, controller, commands, prompt, saves, asked, sent } = await named(lost);
      if (c.saved) backend.reply({ type: 'documentState', dirty: false, revision: 0 });
      const saving = commands.save();
      await expect.poll(() => prompt.getState()).toEqual(lost);
      prompt.choose(c.choice);
      expect(await saving).toBe(c.saved);
      expect(asked).toEqual([lost]);
      expect(saves).toEqual(c.saves);
      expect(sent().includes('markSaved')).toBe(c.saved);
      if (c.choice === 'copy') expect(controller.getState().name).toBe('copy.docx');
    });
  }

  it('asks nothing when nothing is lost, nor on Save As to a file of its own', async () => {
    const plain = await named(undefined);
    plain.backend.reply({ type: 'documentState', dirty: false, revision: 0 });
    expect(await plain.commands.save()).toBe(true);
    expect(plain.asked).toEqual([]);
    editor?.destroy();

    const elsewhere = await named(lost);
    elsewhere.backend.reply({ type: 'documentState', dirty: false, revision: 0 });
    expect(await elsewhere.commands.saveAs()).toBe(true);
    expect(elsewhere.asked).toEqual([]);
    expect(elsewhere.saves).toEqual([{ name: 'a.docx', saveAs: true }]);
  });

  it('answers a second question while the first is open with cancel', async () => {
    const prompt = new DropsPrompt();
    const first = prompt.ask(lost);
    expect(await prompt.ask(lost)).toBe('cancel');
    prompt.choose('anyway');
    expect(await first).toBe('anyway');
    expect(prompt.getState()).toBeNull();
  });

  it('shows what would be lost and answers with the button pressed', async () => {
    const prompt = new DropsPrompt();
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(createElement(SaveDropsDialog, { prompt })));
    expect(document.querySelector('[data-testid="save-drops"]')).toBeNull();
    const cases: [string, DropChoice][] = [
      ['Save anyway', 'anyway'],
      ['Save a copy', 'copy'],
      ['Cancel', 'cancel'],
    ];
    for (const [label, choice] of cases) {
      let answer!: Promise<DropChoice>;
      act(() => {
        answer = prompt.ask([...lost, 'equations dropped']);
      });
      const panel = document.querySelector('[data-testid="save-drops"]')!;
      expect([...panel.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
        ...lost,
        'equations dropped',
      ]);
      const button = [...panel.querySelectorAll('button')].find((b) => b.textContent === label)!;
      act(() => button.click());
      expect(await answer).toBe(choice);
      expect(document.querySelector('[data-testid="save-drops"]')).toBeNull();
    }
  });
});
