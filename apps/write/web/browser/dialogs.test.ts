// Every dialog of the page opened as a user opens it, in Chromium with the
// fake bridge: the focus is inside the dialog, Escape closes it and the
// focus is back in the document. Also: work that ends while a dialog is open
// (the page numbers of a new table of contents) leaves the focus in the
// dialog, a dialog opened inside another holds the keys, and Escape with
// the draw tool armed closes the dialog first.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { dialogIds, type DialogId } from '../src/write/features/dialogIds';
import { richDocument } from '../tests/fixtures/documents';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { patience, selectFirstNode, selectParagraph, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();

const setOf = (id: string) => ({ id, styles: [{ id: 'Title', run: { size: 2800 } }] });
const config: FakeBridgeConfig = {
  label: 'main',
  document: richDocument,
  styleSets: { sets: [setOf('basic'), setOf('word')], current: setOf('basic') },
};

async function open(): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  // Wide enough that no ribbon group collapses.
  await page.setViewportSize({ width: 2400, height: 900 });
  await page.addInitScript(() => {
    (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__ = false;
  });
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect
    .poll(() => page.locator('p', { hasText: 'Not in a list' }).count(), patience)
    .toBe(1);
  return page;
}

/** Where the focus is: in which dialog (by its title), in the editor, or elsewhere. */
function focusPlace(page: Page): Promise<string> {
  return page.evaluate(() => {
    const active = document.activeElement;
    const dialog = active?.closest('[role="dialog"][aria-modal="true"]');
    if (dialog) {
      const title = document.getElementById(dialog.getAttribute('aria-labelledby') ?? '');
      return 'dialog: ' + (title?.textContent ?? dialog.getAttribute('aria-label') ?? '?');
    }
    if (active?.closest('.ProseMirror')) return 'editor';
    return active ? active.tagName.toLowerCase() : 'nothing';
  });
}

const dialogCount = (page: Page) => page.locator('[role="dialog"][aria-modal="true"]').count();

const panel = (page: Page) => page.getByTestId('ribbon-panel');
const tab = (page: Page, name: string) => page.getByRole('tab', { name, exact: true }).click();
const button = (page: Page, name: string) =>
  panel(page).getByRole('button', { name, exact: true }).first().click();
const item = (page: Page, name: string) =>
  page.getByRole('menuitem', { name, exact: true }).click();

async function caretIn(page: Page, text: string) {
  await page.locator('p', { hasText: text }).first().click();
}

async function pictureSelected(page: Page) {
  await selectFirstNode(page, 'image');
  await expect.poll(() => page.getByRole('tab', { name: 'Picture Format' }).count()).toBe(1);
}

const file = (page: Page) => page.getByRole('button', { name: 'File', exact: true }).click();

/** Opens the Options dialog of the File view and from it the word processor's Options. */
async function writeOptions(page: Page) {
  await file(page);
  await page.getByTestId('backstage-options').click();
  const settings = page.getByRole('dialog', { name: 'Options' });
  await settings.getByRole('tab', { name: 'General' }).click();
  await settings.getByRole('button', { name: 'Word processor options…' }).click();
}

async function notes(page: Page) {
  await caretIn(page, 'Not in a list');
  await tab(page, 'References');
  await button(page, 'Footnote and Endnote…');
}

/** How a user opens each dialog, from a caret in a plain paragraph unless the route says otherwise. */
const routes: Record<DialogId, (page: Page) => Promise<void>> = {
  font: async (page) => {
    await tab(page, 'Home');
    await button(page, 'Font…');
  },
  paragraph: async (page) => {
    await tab(page, 'Home');
    await button(page, 'Paragraph settings');
  },
  tabs: async (page) => {
    await tab(page, 'Home');
    await button(page, 'Tabs…');
  },
  bordersShading: async (page) => {
    await tab(page, 'Home');
    await button(page, 'Borders');
    await item(page, 'Borders and Shading…');
  },
  tableProps: async (page) => {
    await caretIn(page, 'Spanning two');
    await tab(page, 'Table Layout');
    await button(page, 'Properties');
  },
  tableBorders: async (page) => {
    await caretIn(page, 'Spanning two');
    await tab(page, 'Table Design');
    await button(page, 'Borders');
    await item(page, 'Borders and Shading…');
  },
  textToTable: async (page) => {
    await selectParagraph(page, 'Not in a list');
    await tab(page, 'Insert');
    await button(page, 'Table');
    await page.getByRole('button', { name: 'Convert Text to Table…' }).click();
  },
  tableToText: async (page) => {
    await caretIn(page, 'Spanning two');
    await tab(page, 'Table Layout');
    await button(page, 'Convert to Text');
  },
  splitCells: async (page) => {
    await caretIn(page, 'Spanning two');
    await tab(page, 'Table Layout');
    await button(page, 'Split Cells');
  },
  cellMargins: async (page) => {
    await caretIn(page, 'Spanning two');
    await tab(page, 'Table Layout');
    await button(page, 'Cell Margins');
  },
  rowHeight: async (page) => {
    await caretIn(page, 'Spanning two');
    await tab(page, 'Table Layout');
    await button(page, 'Row height');
  },
  pageSetup: async (page) => {
    await tab(page, 'Layout');
    await button(page, 'Margins');
    await item(page, 'Custom margins…');
  },
  headerFooter: async (page) => {
    await tab(page, 'Insert');
    await button(page, 'Header');
  },
  pageNumbers: async (page) => {
    await tab(page, 'Insert');
    await button(page, 'Page number');
    await item(page, 'Format page numbers…');
  },
  columns: async (page) => {
    await tab(page, 'Layout');
    await button(page, 'Columns');
    await item(page, 'More Columns…');
  },
  manageStyles: async (page) => {
    await tab(page, 'Home');
    await button(page, 'Styles pane');
    await page.getByRole('button', { name: 'Manage Styles…' }).click();
  },
  link: (page) => page.keyboard.press('Control+k'),
  bookmark: async (page) => {
    await tab(page, 'Insert');
    await button(page, 'Bookmark');
  },
  goTo: (page) => page.keyboard.press('Control+g'),
  caption: async (page) => {
    await tab(page, 'References');
    await button(page, 'Insert Caption');
  },
  crossRef: async (page) => {
    await tab(page, 'Insert');
    await button(page, 'Cross-reference');
  },
  notes,
  convertNotes: async (page) => {
    await notes(page);
    await page.getByRole('button', { name: 'Convert…' }).click();
  },
  separators: async (page) => {
    await notes(page);
    await page.getByRole('button', { name: 'Separators…' }).click();
  },
  symbol: async (page) => {
    await tab(page, 'Insert');
    await button(page, 'Symbol');
    await page.getByRole('button', { name: 'More Symbols…' }).click();
  },
  dateTime: async (page) => {
    await tab(page, 'Insert');
    await button(page, 'Date & Time');
  },
  field: async (page) => {
    await tab(page, 'Insert');
    await button(page, 'Field');
    await item(page, 'More fields');
  },
  numberFormat: async (page) => {
    await tab(page, 'Home');
    await button(page, 'Numbering library');
    await page.getByRole('button', { name: 'Define New Number Format…' }).click();
  },
  bulletFormat: async (page) => {
    await tab(page, 'Home');
    await button(page, 'Bullet library');
    await page.getByRole('button', { name: 'Define New Bullet…' }).click();
  },
  numberingValue: async (page) => {
    await caretIn(page, 'Numbered');
    await tab(page, 'Home');
    await button(page, 'Numbering library');
    await page.getByRole('button', { name: 'Set Numbering Value…' }).click();
  },
  layout: async (page) => {
    await pictureSelected(page);
    await tab(page, 'Picture Format');
    await button(page, 'Position');
    await item(page, 'More Layout Options…');
  },
  altText: async (page) => {
    await pictureSelected(page);
    await tab(page, 'Picture Format');
    await button(page, 'Alt text');
  },
  writeOptions,
  newDocument: async (page) => {
    await file(page);
    await page.getByTestId('backstage-new').click();
  },
  userName: async (page) => {
    await writeOptions(page);
    await page.getByRole('button', { name: 'User Name…' }).click();
  },
  saveStyleSet: async (page) => {
    await tab(page, 'Design');
    await button(page, 'More style sets');
    await item(page, 'Save as a New Style Set…');
  },
};

describe('every dialog', () => {
  it('takes the focus when it opens and gives it back to the document on Escape', async () => {
    const page = await open();
    const faults: string[] = [];
    for (const id of dialogIds) {
      await caretIn(page, 'Not in a list');
      await routes[id](page);
      await expect.poll(() => dialogCount(page), { ...patience, message: id }).toBe(1);
      const inside = await focusPlace(page);
      await page.keyboard.press('Escape');
      let closed = true;
      try {
        await expect.poll(() => dialogCount(page), { timeout: 3000 }).toBe(0);
      } catch {
        closed = false;
      }
      // The document takes the focus back once the dialog has handed it over.
      let after = await focusPlace(page);
      for (let i = 0; i < 20 && closed && after !== 'editor'; i++) {
        await page.waitForTimeout(50);
        after = await focusPlace(page);
      }
      if (!inside.startsWith('dialog: ') || !closed || after !== 'editor')
        faults.push(`${id}: focus ${inside}, ${closed ? 'closed' : 'still open'}, then ${after}`);
      // A dialog that did not close is closed for the next one.
      while ((await dialogCount(page)) > 0)
        await page
          .locator('[role="dialog"][aria-modal="true"]')
          .last()
          .getByRole('button', { name: 'Cancel' })
          .last()
          .click();
    }
    expect(faults).toEqual([]);
    await page.close();
  });
});

describe('a dialog holds the keys', () => {
  // A dialog's module loads the first time it is asked for. Keys typed
  // meanwhile go to the dialog once it shows, never into the document, and
  // an Escape gives the dialog up; the modules are held back here, so that
  // every key falls in the wait. The shortcut, its dialog's title, whether
  // the dialog's first field takes text (the Font dialog's focus starts on
  // its tabs) and the wait in ms:
  const loadingCases: [string, string, boolean, number][] = [];
  for (const [shortcut, title, field] of [
    ['Control+k', 'Insert Hyperlink', true],
    ['Control+d', 'Font', false],
  ] as const)
    for (const ms of [30, 100, 200]) loadingCases.push([shortcut, title, field, ms]);

  async function freshPage(): Promise<{ page: Page; text: () => Promise<string> }> {
    const page = await open();
    await page.route('**/*.js', async (route) => {
      await new Promise((done) => setTimeout(done, 400));
      await route.continue();
    });
    await caretIn(page, 'Not in a list');
    const text = () =>
      page.locator('.ProseMirror p', { hasText: 'Not in a list' }).first().innerText();
    return { page, text };
  }

  it.each(loadingCases)(
    '%s, then keys typed while it loads: %s (a text field %s) after %i ms',
    async (shortcut, title, field, ms) => {
      const { page, text } = await freshPage();
      const before = await text();
      await page.keyboard.press(shortcut);
      await page.waitForTimeout(ms);
      await page.keyboard.type('www');
      await expect.poll(() => focusPlace(page), patience).toBe(`dialog: ${title}`);
      if (field)
        await expect
          .poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement).value))
          .toContain('www');
      await page.waitForTimeout(200);
      expect(await text()).toBe(before);
      await page.close();
    },
  );

  it.each(loadingCases)(
    '%s, then Escape while it loads: %s (a text field %s) after %i ms',
    async (shortcut, _title, _field, ms) => {
      const { page, text } = await freshPage();
      const before = await text();
      await page.keyboard.press(shortcut);
      await page.waitForTimeout(ms);
      await page.keyboard.press('Escape');
      await page.waitForTimeout(1000);
      expect(await dialogCount(page)).toBe(0);
      await expect.poll(() => focusPlace(page), patience).toBe('editor');
      await page.keyboard.type('x');
      await expect.poll(() => text()).not.toBe(before);
      await page.close();
    },
  );

  it('gives up a loading dialog on a press elsewhere', async () => {
    const { page } = await freshPage();
    await page.keyboard.press('Control+d');
    await page.waitForTimeout(100);
    await page.locator('p', { hasText: 'Not in a list' }).first().click();
    await page.waitForTimeout(1000);
    expect(await dialogCount(page)).toBe(0);
    await page.close();
  });

  it('while the page numbers of a new table of contents come in', async () => {
    const page = await open();
    await caretIn(page, 'Not in a list');
    await tab(page, 'References');
    await button(page, 'Table of contents');
    await item(page, 'Automatic table (3 levels)');
    // Opened before the update, which waits for the page layout first.
    await tab(page, 'Home');
    await button(page, 'Font…');
    // The dialog's module is fetched the first time it is asked for.
    await expect.poll(() => focusPlace(page), patience).toBe('dialog: Font');
    await expect
      .poll(async () => (await sentCommands(page)).some((c) => c.type === 'updateToc'), patience)
      .toBe(true);
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
    expect(await focusPlace(page)).toBe('dialog: Font');
    const typed = (await sentCommands(page)).length;
    await page.keyboard.type('Ab');
    expect(await focusPlace(page)).toBe('dialog: Font');
    await page.keyboard.press('Escape');
    await expect.poll(() => focusPlace(page), patience).toBe('editor');
    // Nothing typed reached the document.
    expect((await sentCommands(page)).slice(typed).map((c) => c.type)).toEqual([]);
    await page.close();
  });

  it('in the Options of the File view and in New Label of Insert Caption', async () => {
    const page = await open();
    await caretIn(page, 'Not in a list');
    await file(page);
    await page.getByTestId('backstage-options').click();
    await expect.poll(() => focusPlace(page), patience).toBe('dialog: Options');
    await page.keyboard.press('Escape');
    await expect.poll(() => dialogCount(page)).toBe(0);
    await expect.poll(() => focusPlace(page), patience).toBe('editor');

    await tab(page, 'References');
    await button(page, 'Insert Caption');
    const caption = page.getByRole('dialog', { name: 'Caption' });
    await caption.getByRole('button', { name: 'New Label…' }).click();
    expect(await page.evaluate(() => document.activeElement?.closest('label')?.textContent)).toBe(
      'New label',
    );
    await page.keyboard.type('Chart');
    // Enter adds the label and selects it; the Caption dialog stays.
    await page.keyboard.press('Enter');
    // The label select, the form's first list, shows the new label.
    expect(await caption.locator('select').first().inputValue()).toBe('Chart');
    expect(await focusPlace(page)).toBe('dialog: Caption');
    await caption.getByRole('button', { name: 'New Label…' }).click();
    // Escape gives up the new label only.
    await page.keyboard.press('Escape');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('New Label…');
    expect(await dialogCount(page)).toBe(1);
    await page.keyboard.press('Escape');
    await expect.poll(() => dialogCount(page)).toBe(0);
    await expect.poll(() => focusPlace(page), patience).toBe('editor');
    // The Table of Figures menu lists the labels, made as it opens.
    await page.getByRole('button', { name: 'Insert Table of Figures' }).click();
    const figures = page.getByRole('menu', { name: 'Insert Table of Figures' });
    await expect
      .poll(() => figures.getByRole('menuitem').allTextContents())
      .toEqual(['Figure', 'Table', 'Equation']);
    await page.close();
  });

  it('before the armed draw tool', async () => {
    const page = await open();
    await caretIn(page, 'Not in a list');
    await tab(page, 'Insert');
    await page.getByTestId('insert-shapes').click();
    await page.locator('.fny-gallery-item[data-item="rect"]').click();
    const editor = page.getByTestId('editor');
    await expect.poll(() => editor.getAttribute('data-draw-tool')).toBe('rect');
    await tab(page, 'Home');
    await button(page, 'Font…');
    // The dialog's module is fetched the first time it is asked for.
    await expect.poll(() => focusPlace(page), patience).toBe('dialog: Font');
    await page.keyboard.press('Escape');
    await expect.poll(() => dialogCount(page)).toBe(0);
    expect(await editor.getAttribute('data-draw-tool')).toBe('rect');
    await page.keyboard.press('Escape');
    await expect.poll(() => editor.getAttribute('data-draw-tool')).toBe(null);
    await page.close();
  });
});
