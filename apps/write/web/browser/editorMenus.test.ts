// The editor's context menu and a dialog it opens, in Chromium with the fake
// bridge: the menu's items by where the user clicked, and a dialog that is
// complete from the keyboard (focus trap, Enter commits, Escape cancels,
// the focus goes back to the editor).
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { DocumentData } from '../src/write/model/types';
import { numbering, para } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { commandsSince, patience, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();
const output = resolve(import.meta.dirname, '..', 'test-output');

const doc: DocumentData = {
  styles: builtInStyles,
  numbering,
  body: [
    para(1, 'A plain paragraph'),
    para(2, 'First item', { numbering: { numId: 6, level: 0 } }, { listLabel: '1.' }),
    para(3, 'Second item', { numbering: { numId: 6, level: 0 } }, { listLabel: '2.' }),
  ],
};

async function open(language: 'en' | 'de', compact = false): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize(compact ? { width: 600, height: 800 } : { width: 1200, height: 800 });
  await page.addInitScript((id) => localStorage.setItem('fennory.locale', id), language);
  await page.addInitScript((force) => {
    (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__ = force;
  }, compact);
  const config: FakeBridgeConfig = { label: 'main', document: doc };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect.poll(() => page.locator('li p', { hasText: 'First item' }).count()).toBe(1);
  return page;
}

/** The menu's entries as shown: labels, "-" for a separator, disabled ones in brackets. */
function menuEntries(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll('.fny-context-menu [role="menu"] > *')].map((el) => {
      if (el.getAttribute('role') === 'separator') return '-';
      const label = el.querySelector('.fny-menu-label')?.textContent ?? '';
      return (el as HTMLButtonElement).disabled ? `(${label})` : label;
    }),
  );
}

const focusedLabel = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    return el?.closest('label')?.textContent ?? el?.textContent ?? el?.className ?? '';
  });

const editorFocused = (page: Page) =>
  page.evaluate(() => document.activeElement?.closest('[data-testid="editor"]') !== null);

describe('the editor context menu', () => {
  it('opens at a right click with the items for the place clicked', async () => {
    const page = await open('en');
    await page.locator('p', { hasText: 'A plain paragraph' }).click({ button: 'right' });
    const menu = page.getByRole('menu', { name: 'Editor' });
    await expect.poll(() => menu.isVisible(), patience).toBe(true);
    expect(await menuEntries(page)).toEqual([
      '(Cut)',
      '(Copy)',
      'Paste',
      '-',
      'Link…',
      '-',
      'New Comment',
      '-',
      'Paragraph…',
      'Clear formatting',
    ]);
    // The first enabled item has the focus; Escape closes and the editor gets it back.
    expect(await focusedLabel(page)).toContain('Paste');
    await page.keyboard.press('Escape');
    await expect.poll(() => menu.count(), patience).toBe(0);
    expect(await editorFocused(page)).toBe(true);

    await page.locator('li p', { hasText: 'First item' }).click({ button: 'right' });
    await expect.poll(() => menuEntries(page), patience).toContain('Restart at 1');
    expect(await menuEntries(page)).toEqual([
      '(Cut)',
      '(Copy)',
      'Paste',
      '-',
      'Link…',
      '-',
      'Restart at 1',
      'Continue numbering',
      'Set Numbering Value…',
      '-',
      'New Comment',
      '-',
      'Paragraph…',
      'Clear formatting',
    ]);
    const before = (await sentCommands(page)).length;
    await page.getByRole('menuitem', { name: 'Restart at 1' }).click();
    expect(await commandsSince(page, before, 1)).toEqual([
      { type: 'restartList', block: 2, start: 1 },
    ]);
    expect(await menu.count()).toBe(0);
    await page.close();
  });

  it('opens a dialog that traps the focus, commits on Enter and cancels on Escape', async () => {
    const page = await open('en');
    const openDialog = async () => {
      // On a busy machine the menu can miss a right-click made while the page settles:
      // open it until its item shows.
      const item = page.getByRole('menuitem', { name: 'Set Numbering Value…' });
      await expect
        .poll(async () => {
          if (!(await item.isVisible()))
            await page.locator('li p', { hasText: 'Second item' }).click({ button: 'right' });
          return item.isVisible();
        }, patience)
        .toBe(true);
      await item.click();
      const dialog = page.getByRole('dialog', { name: 'Set Numbering Value…' });
      await expect.poll(() => dialog.isVisible(), patience).toBe(true);
      return dialog;
    };
    let dialog = await openDialog();
    // The first field has the focus; Tab from the last control comes back to it.
    expect(await focusedLabel(page)).toBe('Start new list');
    await page.keyboard.press('Shift+Tab');
    expect(await focusedLabel(page)).toBe('Cancel');
    await page.keyboard.press('Tab');
    expect(await focusedLabel(page)).toBe('Start new list');
    for (let i = 0; i < 8; i++) {
      await page.keyboard.press('Tab');
      expect(await page.evaluate(() => !!document.activeElement?.closest('.fny-dialog'))).toBe(
        true,
      );
    }
    // An invalid value disables OK; a whole number committed with Enter is sent.
    const value = dialog.getByRole('textbox', { name: 'Set value to' });
    await value.fill('1.5');
    expect(await dialog.getByRole('button', { name: 'OK' }).isDisabled()).toBe(true);
    await value.fill('3');
    const before = (await sentCommands(page)).length;
    await page.keyboard.press('Enter');
    expect(await commandsSince(page, before, 1)).toEqual([
      { type: 'restartList', block: 3, start: 3 },
    ]);
    await expect.poll(() => dialog.count(), patience).toBe(0);
    await expect.poll(() => editorFocused(page), patience).toBe(true);

    // Escape cancels: nothing is sent and the editor has the focus again.
    dialog = await openDialog();
    await dialog.getByRole('radio', { name: 'Continue from previous list' }).check();
    // The radio group is one stop: Shift+Tab from its checked button wraps to the last control.
    await page.keyboard.press('Shift+Tab');
    expect(await focusedLabel(page)).toBe('Cancel');
    const sent = (await sentCommands(page)).length;
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count(), patience).toBe(0);
    await expect.poll(() => editorFocused(page), patience).toBe(true);
    expect((await sentCommands(page)).length).toBe(sent);

    // The Cancel button does the same; continuing is sent when chosen.
    dialog = await openDialog();
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => dialog.count(), patience).toBe(0);
    dialog = await openDialog();
    await dialog.getByRole('radio', { name: 'Continue from previous list' }).check();
    await dialog.getByRole('button', { name: 'OK' }).click();
    expect(await commandsSince(page, sent, 1)).toEqual([{ type: 'continueList', block: 3 }]);
    await page.close();
  });

  it('looks right in German', async () => {
    mkdirSync(output, { recursive: true });
    const page = await open('de');
    await page.locator('li p', { hasText: 'First item' }).click({ button: 'right' });
    const menu = page.getByRole('menu', { name: 'Editor' });
    await expect.poll(() => menu.isVisible(), patience).toBe(true);
    expect(await menuEntries(page)).toContain('Neu beginnen mit 1');
    await page.screenshot({ path: resolve(output, 'context-menu-de.png') });
    await page.getByRole('menuitem', { name: 'Nummerierungswert festlegen…' }).click();
    const dialog = page.getByRole('dialog', { name: 'Nummerierungswert festlegen…' });
    await expect.poll(() => dialog.isVisible(), patience).toBe(true);
    expect(await dialog.getByRole('button', { name: 'Abbrechen' }).count()).toBe(1);
    await page.screenshot({ path: resolve(output, 'numbering-value-de.png') });
    await page.close();
  });

  it('opens as bottom sheets in the compact layout', async () => {
    mkdirSync(output, { recursive: true });
    const page = await open('en', true);
    await page.locator('li p', { hasText: 'First item' }).click({ button: 'right' });
    const sheet = page.getByTestId('context-sheet');
    await expect.poll(() => sheet.isVisible(), patience).toBe(true);
    const item = sheet.getByRole('menuitem', { name: 'Set Numbering Value…' });
    expect((await item.boundingBox())!.height).toBeGreaterThanOrEqual(44);
    await page.screenshot({ path: resolve(output, 'context-menu-compact.png') });
    await item.click();
    const dialog = page.getByTestId('dialog-sheet').getByRole('dialog');
    await expect.poll(() => dialog.isVisible(), patience).toBe(true);
    expect(await focusedLabel(page)).toBe('Start new list');
    // A tap on the backdrop leaves the dialog open; Cancel closes it.
    await page.getByTestId('sheet-backdrop').click({ position: { x: 10, y: 10 } });
    expect(await dialog.isVisible()).toBe(true);
    await page.screenshot({ path: resolve(output, 'numbering-value-compact.png') });
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await expect.poll(() => dialog.count(), patience).toBe(0);
    await page.close();
  });
});
