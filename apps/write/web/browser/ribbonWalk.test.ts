// Every ribbon tab of the built page, walked with a paragraph, a table cell,
// a picture and a shape selected: a control that is disabled where its tab
// says it works is a fault. Also screenshots of every tab in English and
// German and of the compact layout, for people to look at.
import { mkdirSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { richDocument } from '../tests/fixtures/documents';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import {
  commandsSince,
  patience,
  selectFirstNode,
  selectParagraph,
  sentCommands,
  useBrowser,
} from './harness';

const chromium = useBrowser();
const output = resolve(import.meta.dirname, '..', 'test-output');

/** Three sets for the gallery; the fixture's styles match the first. */
const setOf = (id: string, color: string, center: boolean) => ({
  id,
  styles: [
    {
      id: 'Title',
      paragraph: center ? { alignment: 'center' } : {},
      run: { size: 2800, color: { kind: 'rgb', value: color } },
    },
    { id: 'Heading1', run: { bold: true, color: { kind: 'rgb', value: color } } },
  ],
});
const styleSets = {
  sets: [
    setOf('basic', '1F3864', false),
    setOf('centered', 'C00000', true),
    setOf('word', '2F5496', false),
  ],
  current: setOf('basic', '1F3864', false),
};

type Selection = 'paragraph' | 'cell' | 'picture' | 'shape';

async function open(language: 'en' | 'de', size: { width: number; height: number }) {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize(size);
  await page.addInitScript((id) => localStorage.setItem('fennory.locale', id), language);
  const config: FakeBridgeConfig = { label: 'main', document: richDocument, styleSets };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect
    .poll(() => page.locator('p', { hasText: 'Not in a list' }).count(), patience)
    .toBe(1);
  return page;
}

async function select(page: Page, what: Selection) {
  if (what === 'paragraph') await selectParagraph(page, 'Not in a list');
  else if (what === 'cell') await page.locator('td p', { hasText: 'Spanning two' }).click();
  else await selectFirstNode(page, what === 'picture' ? 'image' : 'drawing');
}

/** Two frames later the panel shows what the last selection change rendered. */
function settled(page: Page) {
  return page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );
}

function tabIds(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('[role="tab"][data-tab]')].map(
      (tab) => tab.dataset.tab!,
    ),
  );
}

/** The disabled controls of the shown panel, as "group / control". */
function disabledControls(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    [
      ...document.querySelectorAll<HTMLElement>(
        '[data-testid="ribbon-panel"] :is(button, select, input):disabled',
      ),
    ].map((control) => {
      const group = control.closest<HTMLElement>('.fny-rgroup')?.dataset.group ?? '?';
      const name =
        control.getAttribute('aria-label') ??
        control.closest('label')?.textContent ??
        control.getAttribute('title') ??
        control.textContent;
      return `${group} / ${(name ?? '').trim()}`;
    }),
  );
}

/**
 * Controls their tab disables in every state walked ("tab: group / control"),
 * each with the reason; the fixture has no comments and nothing to undo.
 */
const allowed: Record<string, string> = {
  'home: Undo / Undo': 'nothing has been done yet',
  'home: Undo / Redo': 'nothing has been undone',
  'review: Comments / Resolve': 'no comment is active',
  'review: Comments / Delete the selected comment': 'the document has no comments',
  'review: Comments / Delete options': 'the document has no comments',
  'review: Comments / Previous': 'the document has no comments',
  'review: Comments / Next': 'the document has no comments',
};

/** What one selection adds to that list. */
const noObject = {
  'layout: Arrange / Bring Forward': 'disabled without a selected object',
  'layout: Arrange / Send Backward': 'disabled without a selected object',
};
const allowedIn: Partial<Record<Selection, Record<string, string>>> = {
  paragraph: noObject,
  cell: { ...noObject, 'tableLayout: Merge / Merge Cells': 'only one cell is selected' },
  shape: { 'shapeFormat: Text / Break Link': "the fixture's text box is in no chain" },
};

describe('the ribbon walk', () => {
  it('has no control disabled that should work, whatever is selected', async () => {
    // Wide enough that no group collapses and every control is in the panel.
    const page = await open('en', { width: 3000, height: 900 });
    const found: Record<string, string[]> = {};
    for (const what of ['paragraph', 'cell', 'picture', 'shape'] as const) {
      const contextual = { cell: 'tableDesign', picture: 'picture', shape: 'shapeFormat' } as const;
      // Focus coming back from the ribbon can land the editor's old selection
      // after this one, so select again until the selection's tab shows.
      await expect
        .poll(async () => {
          await select(page, what);
          await settled(page);
          return what === 'paragraph' || (await tabIds(page)).includes(contextual[what]);
        }, patience)
        .toBe(true);
      const tabs = await tabIds(page);
      const unexpected: string[] = [];
      for (const tab of tabs) {
        await page.locator(`[role="tab"][data-tab="${tab}"]`).click();
        await expect
          .poll(() => page.locator(`[role="tab"][data-tab="${tab}"]`).getAttribute('aria-selected'))
          .toBe('true');
        await settled(page);
        for (const control of await disabledControls(page)) {
          const key = `${tab}: ${control}`;
          (found[what] ??= []).push(key);
          if (!(key in allowed) && !(key in (allowedIn[what] ?? {}))) unexpected.push(key);
        }
      }
      // The walk moves the focus into the ribbon; the next selection starts from the editor.
      await page.keyboard.press('Escape');
      expect(unexpected, `disabled with a ${what} selected`).toEqual([]);
    }
    mkdirSync(output, { recursive: true });
    writeFileSync(resolve(output, 'ribbon-disabled.json'), JSON.stringify(found, null, 2));
    await page.close();
  });
});

describe('the Design and View tabs', () => {
  const tab = (page: Page, id: string) => page.locator(`[role="tab"][data-tab="${id}"]`).click();

  it('applies style sets and spacing, saves a set and makes the current one the default', async () => {
    const page = await open('en', { width: 1400, height: 900 });
    await selectParagraph(page, 'Not in a list');
    await tab(page, 'design');
    const gallery = page.getByRole('group', { name: 'Style Sets' }).first();
    await expect.poll(() => gallery.getByRole('button').count(), patience).toBe(3);
    expect(await gallery.getByRole('button', { name: 'Basic' }).getAttribute('aria-pressed')).toBe(
      'true',
    );
    const start = (await sentCommands(page)).length;
    await gallery.getByRole('button', { name: 'Centered' }).click();
    await page.getByRole('button', { name: 'Paragraph Spacing' }).click();
    await page.getByRole('menuitemradio', { name: 'Open' }).click();
    const [applied, spacing] = await commandsSince(page, start, 2);
    expect(applied).toEqual({ type: 'applyStyleSet', set: styleSets.sets[1] });
    expect(spacing).toEqual({
      type: 'setStyleDefaults',
      paragraph: { spacing: { before: 0, after: 200, line: { kind: 'multiple', value: 1.15 } } },
    });

    await page.getByTestId('more-style-sets').click();
    await page.getByRole('menuitem', { name: 'Save as a New Style Set…' }).click();
    const dialog = page.getByRole('dialog', { name: 'Save as a New Style Set' });
    await dialog.getByLabel('Name').fill('  Mine  ');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem('fennory.write.styleSets')), patience)
      .toContain('"id":"Mine"');
    // The saved set joins the gallery at once, after the built-in ones.
    await expect.poll(() => gallery.getByRole('button').count(), patience).toBe(4);

    await page.getByRole('button', { name: 'Set as Default' }).click();
    await expect
      .poll(() => page.getByTestId('status-bar').textContent(), patience)
      .toContain('New documents now start with this style set.');
    expect(
      await page.evaluate(() => localStorage.getItem('fennory.write.defaultStyleSet')),
    ).toContain('"id":"default"');
    // Reset now applies that default rather than the built-in Word set.
    const before = (await sentCommands(page)).length;
    await page.getByTestId('more-style-sets').click();
    await page.getByRole('menuitem', { name: 'Reset to the Default Style Set' }).click();
    const [reset] = await commandsSince(page, before, 1);
    expect(reset).toMatchObject({ type: 'applyStyleSet', set: { id: 'default' } });
    await page.close();
  });

  it('switches the view, zooms and toggles what the window shows', async () => {
    const page = await open('en', { width: 1400, height: 900 });
    await tab(page, 'view');
    const box = page.locator('.write-zoom');
    await page.getByRole('button', { name: 'Draft' }).click();
    await expect.poll(() => box.getAttribute('data-view')).toBe('draft');
    mkdirSync(output, { recursive: true });
    await page.screenshot({ path: resolve(output, 'ribbon-en-view-draft.png') });
    expect(await page.getByRole('button', { name: 'Draft' }).getAttribute('aria-pressed')).toBe(
      'true',
    );
    await page.getByRole('button', { name: 'Print Layout' }).click();
    await expect.poll(() => box.getAttribute('data-view')).toBe('print');

    const zoom = page.getByTestId('zoom-select');
    expect(await zoom.locator('option').allTextContents()).toEqual([
      '50 %',
      '75 %',
      '100 %',
      '125 %',
      '150 %',
      '200 %',
    ]);
    await zoom.selectOption('1.5');
    await expect.poll(() => box.getAttribute('data-zoom')).toBe('1.5');
    expect(await box.getAttribute('data-fit')).toBeNull();
    await page.getByRole('button', { name: '100 %', exact: true }).click();
    await expect.poll(() => box.getAttribute('data-zoom')).toBe('1');

    const editor = page.getByTestId('editor');
    await page.getByRole('checkbox', { name: 'Gridlines' }).uncheck();
    await expect.poll(() => editor.getAttribute('class')).toContain('hide-gridlines');
    await page.getByRole('checkbox', { name: 'Hidden text' }).check();
    await expect.poll(() => editor.getAttribute('class')).toContain('show-hidden');
    await page.getByRole('checkbox', { name: 'Ruler' }).uncheck();
    await expect.poll(() => page.getByTestId('ruler').count()).toBe(0);
    await page.getByRole('button', { name: 'Spelling' }).click();
    await expect.poll(() => editor.getAttribute('spellcheck')).toBe('false');
    await page.close();
  });
});

describe('screenshots', () => {
  it.each(['en', 'de'] as const)('shows every tab in %s at 1400 × 900', async (language) => {
    const page = await open(language, { width: 1400, height: 900 });
    mkdirSync(output, { recursive: true });
    const shown = new Set<string>();
    for (const what of ['cell', 'picture', 'shape'] as const) {
      await select(page, what);
      for (const tab of await tabIds(page)) {
        if (shown.has(tab)) continue;
        shown.add(tab);
        await page.locator(`[role="tab"][data-tab="${tab}"]`).click();
        await settled(page);
        await page.screenshot({ path: resolve(output, `ribbon-${language}-${tab}.png`) });
      }
      await page.keyboard.press('Escape');
    }
    await page.close();
  });

  it('shows the compact layout at 800 × 600', async () => {
    const page = await open('en', { width: 800, height: 600 });
    await expect.poll(() => page.locator('[data-compact]').count(), patience).toBe(1);
    mkdirSync(output, { recursive: true });
    await page.screenshot({ path: resolve(output, 'ribbon-compact.png') });
    await page.close();
  });
});
