// The status bar and the window's shortcuts in Chromium with the fake
// bridge: the caret's page of a paged document, and every key of the
// shortcut table reaching its action, from the document and from outside it.
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { commandsSince, patience, selectedText, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();
const shots = process.env.FENNORY_SHOTS;

/** Five pages: each paragraph after the first starts a page; the second is a heading. */
const fivePages: DocumentData = {
  body: Array.from({ length: 5 }, (_, i): Block =>
    para(
      i + 1,
      `page ${['one', 'two', 'three', 'four', 'five'][i]} text`,
      i === 0 ? undefined : { pageBreakBefore: true, ...(i === 1 ? { style: 'Heading1' } : {}) },
    ),
  ),
  numbering: { defs: [] },
  styles: builtInStyles as never,
  sections: [],
};

async function open(language: 'en' | 'de' = 'en'): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize({ width: 1300, height: 800 });
  await page.addInitScript((id) => localStorage.setItem('fennory.locale', id), language);
  await page.addInitScript(() => {
    (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__ = false;
  });
  const config: FakeBridgeConfig = {
    label: 'main',
    document: fivePages,
    replies: { launch_pending: false },
  };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect.poll(() => block(page, 'page two').count(), patience).toBe(1);
  return page;
}

const block = (page: Page, text: string) => page.locator(':is(p, h1)', { hasText: text });

async function selectBlock(page: Page, text: string): Promise<void> {
  await block(page, text).click();
  await page.keyboard.press('Home');
  await page.keyboard.press('Shift+End');
  await expect.poll(() => selectedText(page), patience).toContain(text);
}

const pageStatus = (page: Page) => page.getByTestId('page-status').textContent();

describe('the status bar', () => {
  it('shows the page that holds the caret', async () => {
    const page = await open();
    await expect.poll(() => pageStatus(page), patience).toBe('Page 1 of 5');
    await block(page, 'page two').click();
    await expect.poll(() => pageStatus(page), patience).toBe('Page 2 of 5');
    await block(page, 'page five').click();
    await expect.poll(() => pageStatus(page), patience).toBe('Page 5 of 5');
    await page.close();
  });

  it.each(['en', 'de'] as const)('looks right in %s, with the shortcut help', async (language) => {
    const page = await open(language);
    await block(page, 'page two').click();
    await expect
      .poll(() => pageStatus(page), patience)
      .toBe(language === 'en' ? 'Page 2 of 5' : 'Seite 2 von 5');
    await page.keyboard.press('Control+/');
    const help = page.getByRole('dialog');
    await expect.poll(() => help.count(), patience).toBe(1);
    const text = (await help.textContent()) ?? '';
    expect(text).toContain(language === 'en' ? 'Ctrl+Shift+K' : 'Strg+Umschalt+K');
    expect(text).toContain(language === 'en' ? 'Small caps' : 'Kapitälchen');
    if (shots) {
      mkdirSync(shots, { recursive: true });
      await page.getByTestId('status-bar').screenshot({ path: `${shots}/status-${language}.png` });
      await page.screenshot({ path: `${shots}/help-${language}.png` });
    }
    await page.getByRole('button', { name: language === 'en' ? 'Close' : 'Schließen' }).click();
    expect(await help.count()).toBe(0);
    await page.close();
  });
});

type Effect = { command: Record<string, unknown> } | { shows: string } | { event: string };

// Each key with what shows that it reached its action: the command sent for
// the selected heading "page two text" (block 2), or what appears. The
// assistant takes Ctrl+Shift+A before all caps.
const keys: [string, Effect, string?][] = [
  ['Control+]', { command: { type: 'setRunProps', block: 2 } }],
  ['Control+[', { command: { type: 'setRunProps', block: 2 } }],
  ['Control+Shift+>', { command: { type: 'setRunProps', block: 2 } }],
  ['Control+Shift+<', { command: { type: 'setRunProps', block: 2 } }],
  ['Control+Shift+K', { command: { type: 'setRunProps', patch: { smallCaps: true } } }],
  ['Control+Shift+A', { shows: '[data-testid="ai-pane"]' }],
  ['Control+Shift+D', { command: { type: 'setRunProps', patch: { underline: 'double' } } }],
  ['Control+Shift+W', { command: { type: 'setRunProps', patch: { underline: 'words' } } }],
  ['Shift+F3', { command: { type: 'changeCase' } }],
  ['Control+T', { command: { type: 'setParagraphProps', blocks: [2] } }],
  ['Control+Shift+T', { command: { type: 'setParagraphProps', blocks: [2] } }],
  ['Control+Q', { command: { type: 'replaceBlocks' } }],
  ['Control+Shift+N', { command: { blocks: [2] } }],
  ['Control+Shift+S', { shows: '[data-testid="apply-styles"]' }],
  ['Control+Alt+Shift+S', { shows: '[data-testid="styles-pane"]' }],
  ['Shift+F1', { shows: '[data-testid="reveal-formatting"]' }],
  ['Control+P', { event: 'fennory:open-backstage' }],
  ['Control+/', { shows: '[role="dialog"] >> text=Keyboard shortcuts' }],
  ['Control+F', { shows: '[data-testid="find-bar"]' }],
  ['Control+H', { shows: '[data-testid="find-bar"]' }],
  ['Control+1', { command: { type: 'setParagraphProps', blocks: [2] } }],
  ['Control+2', { command: { type: 'setParagraphProps', blocks: [2] } }],
  ['Control+5', { command: { type: 'setParagraphProps', blocks: [2] } }],
  ['Control+0', { command: { type: 'setParagraphProps', blocks: [2] } }],
  ['Control+M', { command: { type: 'setParagraphProps', blocks: [2] } }],
  ['Control+Shift+M', { command: { type: 'setParagraphProps', blocks: [2] } }],
  ['Control+E', { command: { type: 'setParagraphProps', patch: { alignment: 'center' } } }],
  ['Control+L', { command: { type: 'setParagraphProps', blocks: [2] } }],
  ['Control+R', { command: { type: 'setParagraphProps', patch: { alignment: 'right' } } }],
  ['Control+J', { command: { type: 'setParagraphProps', patch: { alignment: 'justify' } } }],
  ['Control+Shift+L', { command: {} }, 'page three'],
  ['Control+Alt+1', { command: { blocks: [2] } }],
  ['Control+Alt+2', { command: { blocks: [2] } }],
  ['Control+Alt+3', { command: { blocks: [2] } }],
  ['Control+Alt+F', { command: {} }],
  ['Control+Alt+D', { command: {} }],
  ['Control+Alt+M', { shows: '[data-testid="draft-composer"], [data-testid="user-name"]' }],
];

async function reached(page: Page, press: () => Promise<void>, effect: Effect) {
  const start = (await sentCommands(page)).length;
  if ('event' in effect)
    await page.evaluate((name) => {
      const w = window as { __seen?: boolean };
      window.addEventListener(name, () => (w.__seen = true), { once: true });
    }, effect.event);
  await press();
  if ('command' in effect)
    expect((await commandsSince(page, start, 1))[0]).toMatchObject(effect.command);
  else if ('shows' in effect)
    await expect.poll(() => page.locator(effect.shows).count(), patience).toBeGreaterThan(0);
  else
    await expect
      .poll(() => page.evaluate(() => (window as { __seen?: boolean }).__seen), patience)
      .toBe(true);
}

describe('each shortcut reaches its action', () => {
  it.each(keys)('%s from the document', async (key, effect, at = 'page two') => {
    const page = await open();
    await selectBlock(page, at);
    await reached(page, () => page.keyboard.press(key), effect);
    await page.close();
  });

  it.each(keys.filter(([key]) => key !== 'Control+Alt+M'))(
    '%s with the focus on the ribbon',
    async (key, effect, at = 'page two') => {
      const page = await open();
      await selectBlock(page, at);
      await page.getByTestId('tab-home').focus();
      await reached(page, () => page.keyboard.press(key), effect);
      await page.close();
    },
  );

  it('pastes a picked-up format, and leaves Ctrl+Shift+V alone without one', async () => {
    const page = await open();
    await selectBlock(page, 'page two');
    const start = (await sentCommands(page)).length;
    await page.keyboard.press('Control+Shift+V');
    await page.waitForTimeout(300);
    expect((await sentCommands(page)).length).toBe(start);
    await reached(page, () => page.keyboard.press('Control+B'), {
      command: { patch: { bold: true } },
    });
    await page.keyboard.press('Control+Shift+C');
    // A click would apply the painter at once: move by keys instead.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Home');
    await page.keyboard.press('Shift+End');
    await expect.poll(() => selectedText(page), patience).toContain('page three');
    await reached(page, () => page.keyboard.press('Control+Shift+V'), {
      command: { block: 3, patch: { bold: true } },
    });
    await page.close();
  });
});
