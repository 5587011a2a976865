// The launch document's first sheet drawn by the start script while the
// application's scripts still load (held back here), then replaced by the
// live sheet in the same place; what is typed on the static sheet reaches
// the document.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { para, richDocument } from '../tests/fixtures/documents';
import type { DocumentData } from '../src/write/model/types';
import { normalSheet } from '../tests/fixtures/styles';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { openDocument, patience, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();

const launched = {
  file: { name: 'report.docx', bytesBase64: 'UEsFBg==', path: '/home/u/report.docx' },
  notOpened: [],
  unsupported: [],
};

/**
 * Paragraphs in a font whose own line height is not the fallback's, at a
 * multiple of it, long enough to wrap: a line ratio missing, measured from
 * another font or applied late moves every line below the first.
 */
const spacedDocument: DocumentData = {
  body: Array.from({ length: 8 }, (_, i) =>
    para(i + 1, `Paragraph ${i + 1}: ` + 'words that wrap over the width of the sheet, '.repeat(4)),
  ).map((block, i) =>
    // A raised run, which must not make its line taller on either sheet.
    i === 2 && block.kind === 'paragraph'
      ? {
          ...block,
          value: {
            ...block.value,
            inlines: [
              ...block.value.inlines,
              { kind: 'run', value: { text: '2', props: { verticalAlign: 'superscript' } } },
            ],
          },
        }
      : block,
  ),
  numbering: { defs: [] },
  styles: normalSheet('Cambria', 1200),
} as DocumentData;

/** A right-to-left paragraph and a quote with top and bottom borders among plain ones. */
const rtlQuoteDocument: DocumentData = {
  ...spacedDocument,
  body: spacedDocument.body.map((block, i) =>
    block.kind !== 'paragraph'
      ? block
      : i === 1
        ? {
            ...block,
            value: {
              ...block.value,
              inlines: [{ kind: 'run', value: { text: 'שלום עולם', props: { rtl: true } } }],
            },
          }
        : i === 3
          ? { ...block, value: { ...block.value, props: { style: 'Quote' } } }
          : block,
  ),
  styles: {
    styles: [
      ...(spacedDocument.styles!.styles as object[]),
      {
        id: 'Quote',
        name: 'Quote',
        kind: 'paragraph',
        basedOn: 'Normal',
        paragraph: {
          borders: {
            top: { style: 'single', width: 8, space: 4 },
            bottom: { style: 'single', width: 8, space: 4 },
          },
        },
      },
    ],
  },
} as DocumentData;

/** The page with the application's module held back until `release` is called. */
async function openHeld(
  document: DocumentData = richDocument,
): Promise<{ page: Page; release: () => void }> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize({ width: 1400, height: 900 });
  let release = () => {};
  const gate = new Promise<void>((resolve) => (release = resolve));
  await page.route(/\/assets\/main-[^/]*\.js$/, async (route) => {
    await gate;
    await route.continue();
  });
  const config: FakeBridgeConfig = {
    label: 'main',
    document,
    replies: { launch_pending: true, take_launch_documents: launched },
  };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  return { page, release };
}

/** The held page, its sheet clicked at the start of the first line, where the live caret then goes. */
async function clickedOnSheet(): Promise<{ page: Page; release: () => void }> {
  const held = await openHeld();
  const { page } = held;
  await expect
    .poll(() => page.getByTestId('first-sheet').textContent(), patience)
    .toContain('Report');
  const first = (await page.locator('.fny-first-text p').first().boundingBox())!;
  await page.mouse.click(first.x + 1, first.y + first.height / 2);
  return held;
}

const box = async (page: Page, selector: string) => {
  const b = await page.locator(selector).first().boundingBox();
  return b && { x: Math.round(b.x), y: Math.round(b.y), width: Math.round(b.width) };
};

describe('the first sheet before the editor', () => {
  it('shows the document and its title at once, and the live sheet takes its place', async () => {
    const { page, release } = await openHeld();
    const sheet = page.getByTestId('first-sheet');
    await expect.poll(() => sheet.textContent(), patience).toContain('Introduction');
    expect(await page.getByTestId('editor').count()).toBe(0);
    const titled = await page.evaluate(() =>
      (
        window as never as { __fakeBridge: { calls: { command: string; args: unknown }[] } }
      ).__fakeBridge.calls.filter((c) => c.command === 'plugin:window|set_title'),
    );
    expect(titled.map((c) => c.args)).toEqual([
      { label: 'main', value: 'report.docx – Fennory Write' },
    ]);
    const staticSheet = await box(page, '.fny-first-page');
    release();
    await expect.poll(() => sheet.count(), patience).toBe(0);
    expect(await page.getByTestId('editor').textContent()).toContain('Introduction');
    // Same size, same place: nothing jumps when the live sheet comes.
    expect(await box(page, '.write-page')).toEqual(staticSheet);
    // The launch document was taken and opened once, by the shell in the start script's take.
    const commands = await page.evaluate(() =>
      (
        window as never as { __fakeBridge: { calls: { command: string; args: unknown }[] } }
      ).__fakeBridge.calls.map((c) => c.command + ' ' + JSON.stringify(c.args)),
    );
    expect(commands.filter((c) => c.includes('openDocx'))).toEqual([
      expect.stringContaining('"from":"take_launch_documents"'),
    ]);
    expect(commands.filter((c) => c.startsWith('take_launch_documents {"open":true'))).toEqual([
      'take_launch_documents {"open":true,"dispatch":true}',
    ]);
    await page.close();
  });

  it.each([
    ['spaced lines', spacedDocument],
    ['a right-to-left paragraph and a bordered quote', rtlQuoteDocument],
  ])('has its lines where the live sheet puts them: %s', async (_name, document) => {
    const { page, release } = await openHeld(document);
    const tops = (selector: string) =>
      page.locator(selector).evaluateAll((paragraphs) =>
        paragraphs.slice(0, 8).map((p) => {
          const rects = [...p.getClientRects()];
          const range = p.ownerDocument.createRange();
          range.selectNodeContents(p);
          const lines = new Set([...range.getClientRects()].map((r) => Math.round(r.bottom)));
          return {
            top: Math.round(rects[0]!.top),
            left: Math.round(range.getClientRects()[0]!.left),
            lines: [...lines].sort((a, b) => a - b),
          };
        }),
      );
    await expect.poll(() => page.locator('.fny-first-text p').count(), patience).toBe(8);
    const first = await tops('.fny-first-text p');
    expect(first[0]!.lines.length).toBeGreaterThan(1);
    release();
    await expect.poll(() => page.getByTestId('first-sheet').count(), patience).toBe(0);
    await expect
      .poll(() => page.getByTestId('editor').locator('p').count(), patience)
      .toBeGreaterThanOrEqual(8);
    expect(await tops('[data-testid="editor"] p')).toEqual(first);
    await page.close();
  });

  it('hands the keys typed on the static sheet to the editor, in order', async () => {
    const { page, release } = await clickedOnSheet();
    await page.keyboard.type('Abc');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('d');
    await page.keyboard.press('Enter');
    release();
    await expect.poll(() => page.getByTestId('first-sheet').count(), patience).toBe(0);
    const editor = page.getByTestId('editor');
    await expect
      .poll(() => editor.locator('p, h1, h2').first().textContent(), patience)
      .toBe('Abd');
    expect(await editor.locator('p, h1, h2').nth(1).textContent()).toBe('Report');
    // The edits reached the document, not only the screen.
    await expect
      .poll(() => sentCommands(page), patience)
      .toEqual([
        { type: 'insertText', block: 1, offset: 0, text: 'Abc', props: {} },
        { type: 'deleteText', block: 1, from: 2, to: 3 },
        { type: 'insertText', block: 1, offset: 2, text: 'd', props: {} },
        { type: 'splitParagraph', block: 1, offset: 3, newId: expect.any(Number) },
      ]);
    await page.close();
  });
});

describe('a shortcut pressed while the page starts', () => {
  it('opens the print panel, pressed on the static sheet', async () => {
    const { page, release } = await clickedOnSheet();
    await page.keyboard.press('Control+p');
    release();
    await expect.poll(() => page.getByTestId('print-page').count(), patience).toBe(1);
    await page.close();
  });

  it('takes the keys pressed on the sheet that the page delivers after the editor took over', async () => {
    // A busy page hands keys over late, stamped with the time they were pressed.
    const { page, release } = await clickedOnSheet();
    const pressed = Date.now() / 1000;
    release();
    await expect.poll(() => page.getByTestId('first-sheet').count(), patience).toBe(0);
    const input = await page.context().newCDPSession(page);
    const keys = [
      { key: 'x', code: 'KeyX', windowsVirtualKeyCode: 88, text: 'x' },
      { key: 'p', code: 'KeyP', windowsVirtualKeyCode: 80, modifiers: 2 },
    ];
    for (const key of keys) {
      await input.send('Input.dispatchKeyEvent', { type: 'keyDown', timestamp: pressed, ...key });
      await input.send('Input.dispatchKeyEvent', { type: 'keyUp', timestamp: pressed, ...key });
    }
    await expect.poll(() => page.getByTestId('print-page').count(), patience).toBe(1);
    expect(await sentCommands(page)).toEqual([
      { type: 'insertText', block: 1, offset: 0, text: 'x', props: {} },
    ]);
    await page.close();
  });
});

describe('a request for the File view while it loads', () => {
  it('is answered by the view once loaded: the last one asked for opens', async () => {
    const page = await openDocument(chromium, richDocument, { width: 1400, height: 900 });
    await expect.poll(() => page.getByTestId('editor').textContent(), patience).toContain('Report');
    let release = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    await page.route(/\/assets\/Backstage-[^/]*\.js$/, async (route) => {
      await gate;
      await route.continue();
    });
    await page.getByTestId('editor').click();
    await page.keyboard.press('Alt+f');
    await page.keyboard.press('Control+p');
    release();
    await expect.poll(() => page.getByTestId('print-page').count(), patience).toBe(1);
    await page.close();
  });
});
