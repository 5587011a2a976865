// Launch documents and the window title in the built page, over the fake
// bridge: the documents the shell holds for this window are taken at the
// start and again on "fennory://open-document", and the native title
// follows the document's name and its unsaved state.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { richDocument } from '../tests/fixtures/documents';
import { calls, openPage, useBrowser } from './harness';

const chromium = useBrowser();

const launched = {
  file: { name: 'report.docx', bytesBase64: 'UEsFBg==', path: '/home/u/report.docx' },
  notOpened: ['lost.docx'],
  unsupported: [],
};

function emit(page: Page, event: string, label: string): Promise<void> {
  return page.evaluate(
    ([e, l]) =>
      (
        window as never as { __fakeBridge: { emit: (e: string, p: unknown, l: string) => void } }
      ).__fakeBridge.emit(e!, l, l!),
    [event, label],
  );
}

async function commandsOf(page: Page, name: string) {
  return (await calls(page)).filter((c) => c.command === name);
}

async function opened(page: Page): Promise<unknown[]> {
  return (await commandsOf(page, 'dispatch'))
    .map((c) => JSON.parse(String(c.args.request)) as { type: string })
    .filter((r) => r.type === 'openDocx');
}

async function titles(page: Page): Promise<unknown[]> {
  return (await commandsOf(page, 'plugin:window|set_title')).map((c) => c.args);
}

async function typeAtEnd(page: Page, text: string): Promise<void> {
  await page.locator('p', { hasText: 'The end' }).click();
  await page.keyboard.press('End');
  await page.keyboard.type(text);
}

describe('documents handed over at launch', () => {
  it('opens the launch document at the start and titles the window after it', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'doc-3',
      document: richDocument,
      replies: {
        launch_pending: true,
        take_launch_documents: launched,
        save_file: { path: '/home/u/report.docx', name: 'report.docx' },
      },
    });
    await expect
      .poll(() => opened(page))
      .toEqual([{ type: 'openDocx', bytesBase64: 'UEsFBg==', name: 'report.docx' }]);
    // No blank document is made only to be replaced.
    const requests = (await commandsOf(page, 'dispatch')).map(
      (c) => (JSON.parse(String(c.args.request)) as { type: string }).type,
    );
    expect(requests).not.toContain('newDocument');
    // Taken once to open; the session's own look as it starts finds the queue empty.
    await expect
      .poll(async () => (await commandsOf(page, 'take_launch_documents')).map((c) => c.args))
      .toEqual([{ open: true, dispatch: true }, { open: false }]);
    // The files the shell could not open here are named to the user.
    await expect
      .poll(() => page.getByTestId('toast').allTextContents())
      .toContain('Not opened here: lost.docx. You find them under Recent.');
    const named = { label: 'doc-3', value: 'report.docx – Fennory Write' };
    await expect.poll(async () => (await titles(page)).at(-1)).toEqual(named);

    await typeAtEnd(page, 'x');
    await expect
      .poll(async () => (await titles(page)).at(-1))
      .toEqual({ label: 'doc-3', value: '• report.docx – Fennory Write' });
    await page.keyboard.press('Control+s');
    await expect.poll(async () => (await titles(page)).at(-1)).toEqual(named);
    await page.close();
  });

  it('asks before an open-document event replaces unsaved changes, and keeps them on Cancel', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: richDocument,
      replies: { launch_pending: false },
    });
    await expect.poll(() => page.getByTestId('editor').textContent()).toContain('The end');
    await typeAtEnd(page, 'x');
    await expect
      .poll(async () => (await titles(page)).at(-1))
      .toEqual({ label: 'main', value: '• Untitled – Fennory Write' });
    await page.evaluate(() =>
      (
        window as never as { __fakeBridge: { on: (c: string, h: () => unknown) => void } }
      ).__fakeBridge.on('launch_pending', () => true),
    );
    await emit(page, 'fennory://open-document', 'main');
    const prompt = page.getByTestId('confirm-discard');
    await expect.poll(() => prompt.textContent()).toContain('Save changes to Untitled?');
    await page.getByRole('button', { name: 'Cancel' }).click();
    // Refused: the shell keeps the document queued and nothing is replaced.
    // The start script's take, with nothing waiting then, comes first.
    await expect
      .poll(async () => (await commandsOf(page, 'take_launch_documents')).map((c) => c.args))
      .toEqual([{ open: true, dispatch: true }, { open: false }, { open: false }]);
    expect(await opened(page)).toEqual([]);
    expect(await page.getByTestId('editor').textContent()).toContain('The end 😀x');
    await page.close();
  });
});
