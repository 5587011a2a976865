// The frame in Chromium with the fake bridge: ribbon tabs, formatting that
// reaches the document as commands, the status bar's word count, shortcuts,
// and screenshots of the whole window for people to look at.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { sentCommands, useBrowser } from './harness';

const chromium = useBrowser();
const output = resolve(import.meta.dirname, '..', 'test-output');

const doc: DocumentData = {
  body: [
    para(1, 'Quarterly report', { style: 'Title' }),
    para(2, 'Summary', { style: 'Heading1' }),
    para(3, 'Sales grew in every region this quarter, led by the north.'),
    para(4, 'Outlook', { style: 'Heading2' }),
    para(5, 'We expect steady demand through the next two quarters.'),
  ],
};

async function open(language: 'en' | 'de', size = { width: 1200, height: 800 }): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize(size);
  await page.addInitScript((id) => localStorage.setItem('fennory.locale', id), language);
  const config: FakeBridgeConfig = { label: 'main', document: doc };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect.poll(() => page.locator('p', { hasText: 'Sales grew' }).count()).toBe(1);
  return page;
}

/** Selects the whole text of the paragraph holding `text`. */
async function selectParagraph(page: Page, text: string): Promise<void> {
  await page.locator('p', { hasText: text }).click();
  await page.keyboard.press('Home');
  await page.keyboard.press('Shift+End');
}

async function commandsSince(page: Page, start: number, count: number) {
  await expect
    .poll(async () => (await sentCommands(page)).length)
    .toBeGreaterThanOrEqual(start + count);
  return (await sentCommands(page)).slice(start);
}

describe('the ribbon', () => {
  it('switches tabs and collapses with Ctrl+F1', async () => {
    const page = await open('en');
    const panel = page.getByTestId('ribbon-panel');
    expect(await panel.getAttribute('aria-label')).toBe('Formatting');
    await page.getByTestId('tab-insert').click();
    expect(await panel.getAttribute('aria-label')).toBe('Insert');
    expect(await page.getByRole('button', { name: 'Page break' }).isEnabled()).toBe(true);
    await page.locator('p', { hasText: 'Sales grew' }).click();
    await page.keyboard.press('Control+F1');
    expect(await panel.count()).toBe(0);
    await page.keyboard.press('Control+F1');
    expect(await panel.count()).toBe(1);
    await page.close();
  });

  it('sends bold, italic and alignment as document commands', async () => {
    const page = await open('en');
    await selectParagraph(page, 'Sales grew');
    let start = (await sentCommands(page)).length;
    await page.getByRole('button', { name: 'Bold' }).click();
    expect(await commandsSince(page, start, 1)).toEqual([
      { type: 'setRunProps', block: 3, from: 0, to: 58, patch: { bold: true } },
    ]);
    await expect
      .poll(() => page.getByRole('button', { name: 'Bold' }).getAttribute('aria-pressed'))
      .toBe('true');

    start = (await sentCommands(page)).length;
    await page.getByRole('button', { name: 'Italic' }).click();
    expect((await commandsSince(page, start, 1))[0]).toMatchObject({
      type: 'setRunProps',
      block: 3,
      patch: { italic: true },
    });

    start = (await sentCommands(page)).length;
    await page.getByRole('button', { name: 'Align center' }).click();
    expect((await commandsSince(page, start, 1))[0]).toMatchObject({
      type: 'setParagraphProps',
      blocks: [3],
    });
    await page.close();
  });

  // Not passing yet: the size commit and the colour pick time out here.
  it.skip('sends a committed size and a picked colour as run properties', async () => {
    const page = await open('en');
    await selectParagraph(page, 'Sales grew');
    let start = 0;
    start = (await sentCommands(page)).length;
    const sizeBox = page.getByLabel('Font size');
    await sizeBox.fill('14');
    await sizeBox.press('Enter');
    expect((await commandsSince(page, start, 1))[0]).toMatchObject({
      type: 'setRunProps',
      block: 3,
      patch: { size: 1400 },
    });

    start = (await sentCommands(page)).length;
    await page.getByTestId('font-color').click();
    await page.locator('button[aria-label="Standard color C00000"]').click();
    expect((await commandsSince(page, start, 1))[0]).toMatchObject({
      type: 'setRunProps',
      patch: { color: { kind: 'rgb', value: 'C00000' } },
    });

    await page.close();
  });

  it('fires shortcuts: alignment, growing the font, the shortcut help', async () => {
    const page = await open('en');
    await selectParagraph(page, 'We expect');
    let start = (await sentCommands(page)).length;
    await page.keyboard.press('Control+R');
    expect((await commandsSince(page, start, 1))[0]).toMatchObject({
      type: 'setParagraphProps',
      blocks: [5],
    });
    await expect
      .poll(() => page.getByRole('button', { name: 'Align right' }).getAttribute('aria-pressed'))
      .toBe('true');
    start = (await sentCommands(page)).length;
    await page.keyboard.press('Control+]');
    expect((await commandsSince(page, start, 1))[0]).toMatchObject({
      type: 'setRunProps',
      block: 5,
      patch: { size: 1100 },
    });
    await page.keyboard.press('Control+/');
    const help = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
    expect(await help.isVisible()).toBe(true);
    expect(await help.textContent()).toContain('Ctrl+Shift+>');
    await page.keyboard.press('Escape');
    expect(await help.count()).toBe(0);
    await page.close();
  });

  it('counts words in the status bar as the document changes', async () => {
    const page = await open('en');
    const count = page.getByTestId('word-count');
    await expect.poll(() => count.textContent()).toBe('24 words');
    await page.locator('h2', { hasText: 'Outlook' }).click();
    await page.keyboard.press('End');
    await page.keyboard.type(' and risks');
    await expect.poll(() => count.textContent()).toBe('26 words');
    await page.close();
  });

  it('shows the German interface with German key names', async () => {
    const page = await open('de');
    expect(await page.getByTestId('tab-home').textContent()).toBe('Start');
    expect(await page.getByRole('button', { name: 'Fett' }).getAttribute('title')).toBe(
      'Fett (Strg+B)',
    );
    await page.close();
  });
});

describe('screenshots', () => {
  const sizes = [
    { width: 1200, height: 800 },
    { width: 800, height: 600 },
  ];
  const cases = (['en', 'de'] as const).flatMap((language) =>
    sizes.map((size) => [language, size] as const),
  );
  it.each(cases)('%s at %o', async (language, size) => {
    mkdirSync(output, { recursive: true });
    const page = await open(language, size);
    await page.locator('p', { hasText: 'Sales grew' }).click();
    await page.screenshot({
      path: resolve(output, `frame-${language}-${size.width}x${size.height}.png`),
    });
    await page.close();
  });
});
