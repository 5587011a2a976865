// The compact layout in Chromium with the fake bridge: the top bar and the
// bottom command bar in place of the ribbon on narrow windows, commands from
// the bar reaching the document, sheets in place of popups, the keyboard
// inset, switching back on a wide window, and screenshots for people to
// look at.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { reportDocument } from './reportDocument';
import { commandsSince, selectParagraph, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();
const output = resolve(import.meta.dirname, '..', 'test-output');

const doc = reportDocument;

const phone = { width: 390, height: 844 };
const tablet = { width: 800, height: 600 };
const desktop = { width: 1200, height: 800 };

async function open(
  size: { width: number; height: number },
  { language = 'en', force }: { language?: 'en' | 'de'; force?: boolean } = {},
): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize(size);
  await page.addInitScript((id) => localStorage.setItem('fennory.locale', id), language);
  if (force !== undefined)
    await page.addInitScript((on) => {
      (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__ = on;
    }, force);
  const config: FakeBridgeConfig = { label: 'main', document: doc };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect.poll(() => page.locator('p', { hasText: 'Sales grew' }).count()).toBe(1);
  return page;
}

/** What the layout has set on the root element. */
function rootState(page: Page) {
  return page.evaluate(() => {
    const root = document.documentElement;
    return {
      compact: root.hasAttribute('data-compact'),
      keyboard: root.hasAttribute('data-keyboard'),
      properties: ['--fny-vv-top', '--fny-vv-height', '--fny-kb-inset', '--fny-command-bar-h']
        .map((name) => [name, root.style.getPropertyValue(name)])
        .filter(([, value]) => value !== ''),
    };
  });
}

describe('the compact layout', () => {
  it.each([
    ['a tablet', tablet],
    ['a phone', phone],
  ])('replaces the ribbon with a top bar and a bottom command bar on %s', async (_, size) => {
    const page = await open(size);
    expect(await page.getByTestId('ribbon').count()).toBe(0);
    const state = await rootState(page);
    expect(state.compact).toBe(true);
    expect(state.keyboard).toBe(false);
    expect(Object.fromEntries(state.properties)).toMatchObject({
      '--fny-vv-top': '0px',
      '--fny-vv-height': `${size.height}px`,
      '--fny-kb-inset': '0px',
    });

    const top = (await page.getByTestId('compact-topbar').boundingBox())!;
    expect(top).toMatchObject({ y: 0, height: 44 });
    expect(await page.getByTestId('compact-topbar').textContent()).toContain('Untitled');
    // The bar lies on the bottom edge, and the status bar just above it.
    const bar = page.getByRole('region', { name: 'Commands' });
    const box = (await bar.boundingBox())!;
    expect(box.y + box.height).toBeCloseTo(size.height, 0);
    const status = (await page.locator('.fny-status').boundingBox())!;
    expect(status.y + status.height).toBeLessThanOrEqual(box.y + 0.5);
    expect(Object.fromEntries(state.properties)['--fny-command-bar-h']).toBe(
      `${Math.round(box.height)}px`,
    );

    const pills = bar.getByRole('tab');
    expect(await pills.allTextContents()).toEqual([
      'Home',
      'Insert',
      'Design',
      'Layout',
      'References',
      'Review',
      'View',
    ]);
    for (const pill of await pills.all())
      expect((await pill.boundingBox())!.height).toBeCloseTo(44, 0);
    // Buttons are touch targets with their label under the icon, and no group collapses.
    const bold = bar.getByRole('button', { name: 'Bold' });
    expect((await bold.boundingBox())!.height).toBeCloseTo(44, 0);
    expect(await bold.textContent()).toBe('Bold');
    expect(await page.locator('.fny-rgroup-collapsed').count()).toBe(0);
    expect(
      await bar.getByRole('group').evaluateAll((gs) => gs.map((g) => g.dataset.group)),
    ).toEqual(
      expect.arrayContaining(['Undo', 'Clipboard', 'Font', 'Paragraph', 'Styles', 'Editing']),
    );

    await page.getByTestId('pill-insert').click();
    expect(await bar.getByRole('toolbar').getAttribute('aria-label')).toBe('Insert');
    expect(await page.getByTestId('pill-insert').getAttribute('aria-selected')).toBe('true');
    await page.close();
  });

  it('sends Bold from the command bar and shows it pressed', async () => {
    const page = await open(phone);
    await selectParagraph(page, 'Sales grew');
    const start = (await sentCommands(page)).length;
    const bold = page.getByTestId('command-bar').getByRole('button', { name: 'Bold' });
    await bold.scrollIntoViewIfNeeded();
    await bold.click();
    expect(await commandsSince(page, start, 1)).toEqual([
      { type: 'setRunProps', block: 3, from: 0, to: 58, patch: { bold: true } },
    ]);
    await expect.poll(() => bold.getAttribute('aria-pressed')).toBe('true');
    await page.close();
  });

  it('opens menus, split buttons and the colour picker as bottom sheets', async () => {
    const page = await open(phone);
    await selectParagraph(page, 'Sales grew');
    const bar = page.getByTestId('command-bar');

    // A menu: its sheet is not a dialog, the list is the menu, choosing closes it.
    await bar.getByRole('button', { name: 'Change Case' }).click();
    const sheet = page.getByTestId('popup-sheet');
    expect(await sheet.getByRole('menu', { name: 'Change Case' }).isVisible()).toBe(true);
    expect(await sheet.getByRole('dialog').count()).toBe(0);
    const sheetBox = (await sheet.boundingBox())!;
    expect(sheetBox.y + sheetBox.height).toBeCloseTo(phone.height, 0);
    await page.keyboard.press('Escape');
    await expect.poll(() => sheet.count()).toBe(0);

    // A split button: the sheet's head runs the main action.
    let start = (await sentCommands(page)).length;
    await bar.getByRole('button', { name: 'Text highlight color' }).click();
    await page.getByTestId('popup-sheet').locator('.fny-sheet-head').click();
    await expect.poll(() => page.getByTestId('popup-sheet').count()).toBe(0);
    expect((await commandsSince(page, start, 1))[0]).toMatchObject({
      type: 'setRunProps',
      block: 3,
      patch: { highlight: { kind: 'rgb', value: 'FFFF00' } },
    });

    // The colour picker in its sheet, then a pick that reaches the document.
    start = (await sentCommands(page)).length;
    await bar.getByTestId('font-color').click();
    const colors = page.getByTestId('popover-sheet');
    expect(await colors.getByRole('dialog', { name: 'Font color' }).isVisible()).toBe(true);
    mkdirSync(output, { recursive: true });
    await page.screenshot({ path: resolve(output, 'compact-colors-en-390x844.png') });
    await colors.getByRole('button', { name: 'Standard color C00000' }).click();
    await expect.poll(() => colors.count()).toBe(0);
    expect((await commandsSince(page, start, 1))[0]).toMatchObject({
      type: 'setRunProps',
      patch: { color: { kind: 'rgb', value: 'C00000' } },
    });
    await page.close();
  });

  it('closes a sheet by its handle and backdrop, and lists more commands', async () => {
    const page = await open(phone);
    await page.getByTestId('compact-more').click();
    const more = page.getByRole('dialog', { name: 'More commands' });
    expect(
      await more.getByRole('menuitem').evaluateAll((items) => items.map((i) => i.textContent)),
    ).toEqual(['Options…', 'Keyboard shortcutsCtrl+/', 'Report a problem…']);
    expect(await more.getByLabel('Language').inputValue()).toBe('en');
    mkdirSync(output, { recursive: true });
    await page.screenshot({ path: resolve(output, 'compact-more-en-390x844.png') });
    await page.getByRole('button', { name: 'Close', exact: true }).click();
    await expect.poll(() => more.count()).toBe(0);

    await page.getByTestId('compact-more').click();
    await page.getByTestId('sheet-backdrop').click({ position: { x: 20, y: 20 } });
    await expect.poll(() => more.count()).toBe(0);

    await page.getByTestId('compact-more').click();
    await more.getByRole('menuitem', { name: /Keyboard shortcuts/ }).click();
    const help = page.getByTestId('dialog-sheet');
    await expect.poll(() => help.count()).toBe(1);
    expect(await help.getByRole('dialog', { name: 'Keyboard shortcuts' }).isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await expect.poll(() => help.count()).toBe(0);

    // Options… opens the Options dialog; the selector switches the language.
    await page.getByTestId('compact-more').click();
    await more.getByRole('menuitem', { name: 'Options…' }).click();
    await expect.poll(() => more.count()).toBe(0);
    const options = page.getByRole('dialog', { name: 'Options' });
    await expect.poll(() => options.isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await expect.poll(() => options.count()).toBe(0);
    await page.getByTestId('compact-more').click();
    await more.getByLabel('Language').selectOption('de');
    await expect.poll(() => page.getByTestId('compact-more').getAttribute('title')).toBe('Mehr');
    await page.close();
  });

  it('remembers the strip’s scroll position per tab', async () => {
    const page = await open(phone);
    const strip = page.getByTestId('command-strip');
    await strip.evaluate((el) => el.scrollTo({ left: 200 }));
    await expect.poll(() => strip.evaluate((el) => el.scrollLeft)).toBe(200);
    await page.getByTestId('pill-insert').click();
    await expect.poll(() => strip.evaluate((el) => el.scrollLeft)).toBe(0);
    await page.getByTestId('pill-home').click();
    await expect.poll(() => strip.evaluate((el) => el.scrollLeft)).toBe(200);
    // Arrow keys move between the pills, selecting as they go.
    await page.getByTestId('pill-home').focus();
    await page.keyboard.press('ArrowLeft');
    await expect
      .poll(() => page.getByTestId('pill-view').getAttribute('aria-selected'))
      .toBe('true');
    await page.close();
  });

  it('raises the command bar above an on-screen keyboard the host reports', async () => {
    const page = await open(phone);
    const report = (covered: number) =>
      page.evaluate(
        ({ height, covered }) => {
          (window as { __FENNORY_VISUAL_VIEWPORT__?: unknown }).__FENNORY_VISUAL_VIEWPORT__ = {
            height: height - covered,
            offsetTop: 0,
          };
          window.dispatchEvent(new Event('fennory:visualviewport'));
        },
        { height: phone.height, covered },
      );
    await report(80);
    expect(await rootState(page)).toMatchObject({ keyboard: false });
    await report(300);
    const state = await rootState(page);
    expect(state.keyboard).toBe(true);
    expect(Object.fromEntries(state.properties)['--fny-kb-inset']).toBe('300px');
    const bar = (await page.getByTestId('command-bar').boundingBox())!;
    expect(bar.y + bar.height).toBeCloseTo(phone.height - 300, 0);
    mkdirSync(output, { recursive: true });
    await page.screenshot({ path: resolve(output, 'compact-keyboard-en-390x844.png') });
    await report(0);
    expect(await rootState(page)).toMatchObject({ keyboard: false });
    await page.close();
  });

  it('switches to the full ribbon at 1200×800 and at 900 pixels, and removes what it set', async () => {
    const page = await open(tablet);
    await page.getByTestId('pill-insert').click();
    await page.setViewportSize(desktop);
    await expect.poll(() => page.getByTestId('ribbon').count()).toBe(1);
    expect(await page.getByTestId('command-bar').count()).toBe(0);
    expect(await rootState(page)).toEqual({ compact: false, keyboard: false, properties: [] });
    // The tab chosen in the compact bar stays chosen.
    expect(await page.getByTestId('tab-insert').getAttribute('aria-selected')).toBe('true');
    // The threshold: 899 pixels are compact, 900 are not.
    await page.setViewportSize({ width: 899, height: 600 });
    await expect.poll(() => page.getByTestId('command-bar').count()).toBe(1);
    await page.setViewportSize({ width: 900, height: 600 });
    await expect.poll(() => page.getByTestId('ribbon').count()).toBe(1);
    await page.close();
  });

  it('follows the host’s override in both directions', async () => {
    const full = await open(tablet, { force: false });
    expect(await full.getByTestId('ribbon').count()).toBe(1);
    expect((await rootState(full)).compact).toBe(false);
    await full.evaluate(() => {
      (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__ = true;
      window.dispatchEvent(new Event('fennory:force-compact'));
    });
    await expect.poll(() => full.getByTestId('command-bar').count()).toBe(1);
    await full.close();

    const forced = await open(desktop, { force: true });
    expect(await forced.getByTestId('command-bar').count()).toBe(1);
    await forced.evaluate(() => {
      delete (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__;
      window.dispatchEvent(new Event('fennory:force-compact'));
    });
    await expect.poll(() => forced.getByTestId('ribbon').count()).toBe(1);
    await forced.close();
  });
});

describe('compact screenshots', () => {
  const cases = (['en', 'de'] as const).flatMap((language) =>
    [tablet, phone].map((size) => [language, size] as const),
  );
  it.each(cases)('%s at %o', async (language, size) => {
    mkdirSync(output, { recursive: true });
    const page = await open(size, { language });
    // Near the paragraph's start, so that the click does not scroll the page sideways.
    await page.locator('p', { hasText: 'Sales grew' }).click({ position: { x: 4, y: 4 } });
    const name = `${language}-${size.width}x${size.height}`;
    await page.screenshot({ path: resolve(output, `compact-${name}.png`) });
    await page.getByTestId('pill-insert').click();
    await page.screenshot({ path: resolve(output, `compact-insert-${name}.png`) });
    await page.getByTestId('pill-home').click();
    await page
      .getByTestId('command-bar')
      .getByRole('button', { name: /paragraph styles|absatzformatvorlagen/i })
      .click();
    await expect.poll(() => page.getByTestId('popup-sheet').count()).toBe(1);
    await page.screenshot({ path: resolve(output, `compact-styles-${name}.png`) });
    await page.close();
  });
});
