// The document session in the built page: file commands, the unsaved-changes
// prompt, recovery, and a whole editing round, over the fake bridge.
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { richDocument } from '../tests/fixtures/documents';
import { calls, openPage, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();

function emit(page: Page, event: string, label: string): Promise<void> {
  return page.evaluate(
    ([e, l]) =>
      (
        window as never as { __fakeBridge: { emit: (e: string, p: unknown, l: string) => void } }
      ).__fakeBridge.emit(e!, l, l!),
    [event, label],
  );
}

/** Replaces the fake shell's answer of one command by a fixed value. */
function answer(page: Page, command: string, value: unknown): Promise<void> {
  return page.evaluate(
    ([c, v]) =>
      (
        window as never as { __fakeBridge: { on: (c: string, h: () => unknown) => void } }
      ).__fakeBridge.on(c as string, () => v),
    [command, value] as const,
  );
}

async function requests(page: Page): Promise<{ type: string; [key: string]: unknown }[]> {
  return (await calls(page))
    .filter((c) => c.command === 'dispatch')
    .map((c) => JSON.parse(String(c.args.request)));
}

async function commandsOf(page: Page, name: string) {
  return (await calls(page)).filter((c) => c.command === name);
}

async function typeAtEnd(page: Page, text: string): Promise<void> {
  const last = page.locator('p', { hasText: 'The end' });
  await expect.poll(() => last.count()).toBe(1);
  await last.click();
  await page.keyboard.press('End');
  await page.keyboard.type(text);
}

describe('unsaved changes', () => {
  it("asks before a held close: Cancel keeps the window, Don't save closes it", async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: richDocument,
    });
    await typeAtEnd(page, 'x');
    await expect.poll(async () => (await sentCommands(page)).length).toBe(1);
    const prompt = page.getByTestId('confirm-discard');
    await emit(page, 'fennory://close-requested', 'main');
    await expect.poll(() => prompt.textContent()).toContain('Save changes to Untitled?');
    // A second close while the prompt is open is answered at once.
    await emit(page, 'fennory://close-requested', 'main');
    await expect.poll(async () => (await commandsOf(page, 'close_cancelled')).length).toBe(1);
    expect(await prompt.count()).toBe(1);
    await page.keyboard.press('Escape');
    await expect.poll(() => prompt.count()).toBe(0);
    expect((await commandsOf(page, 'close_cancelled')).length).toBe(2);
    expect(await commandsOf(page, 'plugin:window|close')).toEqual([]);

    await emit(page, 'fennory://close-requested', 'main');
    await page.getByRole('button', { name: "Don't save" }).click();
    await expect.poll(async () => (await commandsOf(page, 'plugin:window|close')).length).toBe(1);
    const guard = (await commandsOf(page, 'set_close_guard')).map((c) => c.args.on);
    expect(guard).toEqual([false, true, false]);
    await page.close();
  });

  it('saves from the prompt; a cancelled save dialog keeps the window', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: richDocument,
      replies: { save_file: null },
    });
    await typeAtEnd(page, 'x');
    await expect.poll(async () => (await sentCommands(page)).length).toBe(1);
    await emit(page, 'fennory://close-requested', 'main');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(async () => (await commandsOf(page, 'close_cancelled')).length).toBe(1);
    expect((await requests(page)).map((r) => r.type)).not.toContain('markSaved');

    await answer(page, 'save_file', { path: '/home/u/report.docx', name: 'report.docx' });
    await emit(page, 'fennory://close-requested', 'main');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(async () => (await commandsOf(page, 'plugin:window|close')).length).toBe(1);
    const saves = await commandsOf(page, 'save_file');
    expect(saves.map((c) => c.args.saveAs)).toEqual([true, true]);
    expect((await requests(page)).filter((r) => r.type === 'markSaved')).toEqual([
      { type: 'markSaved', name: 'report.docx' },
    ]);
    await page.close();
  });
});

describe('recovery', () => {
  it("offers an ended session's snapshot and restores it under this session", async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: richDocument,
      recoveries: [
        {
          id: 'ended-1',
          name: 'notes.docx',
          savedAt: Date.now() - 3600_000,
          revision: 4,
          json: '{"x":1}',
        },
      ],
    });
    const banner = page.getByTestId('recovery-banner');
    await expect.poll(() => banner.textContent()).toContain('notes.docx');
    await page.getByRole('button', { name: 'Restore notes.docx' }).click();
    await expect.poll(() => banner.count()).toBe(0);
    const restore = (await requests(page)).find((r) => r.type === 'restoreRecovery');
    expect(restore).toEqual({ type: 'restoreRecovery', json: '{"x":1}', name: 'notes.docx' });
    await expect.poll(async () => (await commandsOf(page, 'recovery_put')).length).toBe(1);
    const put = (await commandsOf(page, 'recovery_put'))[0]!.args.entry as { id: string };
    expect(put.id).not.toBe('ended-1');
    expect((await commandsOf(page, 'recovery_remove')).map((c) => c.args.id)).toContain('ended-1');
    await page.close();
  });
});

describe('an editing round', () => {
  it('opens a document, types, splits, makes a list, undoes and saves it', async () => {
    const bytes = readFileSync('/work/shared/corpus/docx/pandoc-tabs.docx').toString('base64');
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: richDocument,
      replies: {
        open_file_dialog: { path: '/corpus/tabs.docx', name: 'tabs.docx', bytesBase64: bytes },
        save_file: { path: '/corpus/tabs.docx', name: 'tabs.docx' },
      },
    });
    await expect.poll(() => page.getByTestId('editor').textContent()).toContain('The end');
    await page.getByTestId('editor').click();
    await page.keyboard.press('Control+o');
    await expect
      .poll(async () => (await requests(page)).find((r) => r.type === 'openDocx'))
      .toEqual({ type: 'openDocx', bytesBase64: bytes, name: 'tabs.docx' });
    await typeAtEnd(page, 'a');
    await page.keyboard.press('Enter');
    await page.keyboard.type('b');
    await page.keyboard.press('Control+Shift+Digit8');
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+s');
    await expect.poll(async () => (await commandsOf(page, 'save_file')).length).toBe(1);
    const sent = await requests(page);
    // Shape outline queries do not change the document and run outside the edit queue.
    const edits = sent
      .slice(sent.findIndex((r) => r.type === 'openDocx') + 1)
      .filter((r) => r.type !== 'shapePaths');
    expect(
      edits.map((r) => (r.type === 'apply' ? (r.command as { type: string }).type : r.type)),
    ).toEqual([
      'insertText',
      'splitParagraph',
      'insertText',
      'applyList',
      'undo',
      'saveDocx',
      'markSaved',
    ]);
    const list = edits[3]!.command as { blocks: number[]; kind: string };
    expect(list.kind).toBe('bullet');
    expect(list.blocks.every((id) => id >= 0)).toBe(true);
    // A named document is saved to its file without a dialog.
    expect((await commandsOf(page, 'save_file'))[0]!.args).toMatchObject({
      suggestedName: 'tabs.docx',
      saveAs: false,
    });
    expect(edits[6]).toEqual({ type: 'markSaved', name: 'tabs.docx' });
    await page.close();
  });
});
