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

describe('the built page with the fake bridge', () => {
  it('starts, listens for both events in its own window and renders the document', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'doc-2',
      document: richDocument,
      replies: { launch_pending: false },
    });
    const editor = page.getByTestId('editor');
    await expect.poll(() => editor.textContent()).toContain('The end');
    // Served as the shell serves it, with no character set but the page's
    // own: read as another, the style sheet's non-ASCII characters (the
    // space after a list label) show as two each.
    expect(await page.evaluate(() => document.characterSet)).toBe('UTF-8');
    const recorded = await calls(page);
    const listens = recorded.filter((c) => c.command === 'plugin:event|listen');
    expect(listens.map((c) => c.args.event).sort()).toEqual([
      'fennory://close-requested',
      'fennory://open-document',
    ]);
    for (const l of listens) expect(l.args.target).toEqual({ kind: 'AnyLabel', label: 'doc-2' });
    const first = JSON.parse(String(recorded.find((c) => c.command === 'dispatch')?.args.request));
    expect(first).toEqual({ type: 'newDocument' });

    expect(await page.locator('p.doc-title').textContent()).toBe('Report');
    expect(await page.locator('h1').textContent()).toBe('Introduction');
    expect(await page.locator('ul > li').count()).toBe(3);
    expect(await page.locator('td[rowspan="3"]').count()).toBe(1);
    expect(await page.locator('td[colspan="2"]').textContent()).toBe('Spanning two');
    expect(await page.locator('col').count()).toBe(3);
    expect(await page.locator('[data-testid="notes-area"] .note').count()).toBe(1);
    expect(await page.locator('span.field[data-locked="true"]').textContent()).toBe('3');
    expect(await page.locator('img[data-media-id="1"]').getAttribute('style')).toContain(
      'filter: grayscale(1)',
    );
    expect(await page.locator('span.text-style').first().getAttribute('style')).toContain(
      'Cambria',
    );
    expect(await page.locator('u[data-u="double"]').count()).toBe(1);

    // The page asks for a launch document before its first one, the session
    // again as it starts, and again for an event addressed to this window only.
    const pending = async () =>
      (await calls(page)).filter((c) => c.command === 'launch_pending').length;
    await expect.poll(pending).toBe(2);
    await emit(page, 'fennory://open-document', 'main');
    await emit(page, 'fennory://open-document', 'doc-2');
    await expect.poll(pending).toBe(3);

    // A clean document lets a held close go ahead.
    await emit(page, 'fennory://close-requested', 'doc-2');
    await expect
      .poll(async () => (await calls(page)).map((c) => c.command))
      .toContain('plugin:window|close');
    const closing = (await calls(page)).filter(
      (c) => c.command === 'set_close_guard' || c.command === 'plugin:window|close',
    );
    expect(closing.map((c) => [c.command, c.args])).toEqual([
      ['set_close_guard', { on: false }],
      ['set_close_guard', { on: false }],
      ['plugin:window|close', { label: 'doc-2' }],
    ]);
    await page.close();
  });

  it('sends one command per keystroke with the real ids', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: richDocument,
    });
    const last = page.locator('p', { hasText: 'The end' });
    await expect.poll(() => last.count()).toBe(1);
    await last.click();
    await page.keyboard.press('End');
    await page.keyboard.type('ab');
    await page.keyboard.press('Enter');
    await page.keyboard.type('c');
    await expect.poll(async () => (await sentCommands(page)).length).toBe(4);
    const sent = await sentCommands(page);
    expect(sent[0]).toEqual({ type: 'insertText', block: 34, offset: 9, text: 'a', props: {} });
    expect(sent[1]).toEqual({ type: 'insertText', block: 34, offset: 10, text: 'b', props: {} });
    expect(sent[2]).toMatchObject({ type: 'splitParagraph', block: 34, offset: 11 });
    const newId = sent[2]!.newId as number;
    expect(newId).toBeLessThan(0);
    // The fake engine answered the split with real id 100003; the next keystroke names it.
    expect(sent[3]).toEqual({ type: 'insertText', block: 100003, offset: 0, text: 'c', props: {} });

    // Unsaved changes turn the close guard on.
    await expect
      .poll(async () =>
        (await calls(page)).filter((c) => c.command === 'set_close_guard').map((c) => c.args.on),
      )
      .toEqual([false, true]);
    await page.close();
  });

  it('stays empty without the shell bridge', async () => {
    const page = await chromium.browser().context.newPage();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(chromium.url());
    await expect.poll(() => errors).toContain('WASM backend is only available in the web build');
    expect(await page.locator('#root').innerHTML()).toBe('');
    await page.close();
  });
});
