// The frame in Chromium with the fake bridge: ribbon tabs, formatting that
// reaches the document as commands, the status bar's word count, shortcuts,
// and screenshots of the whole window for people to look at.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData, Inline, JsonObject } from '../src/write/model/types';
import { para, richDocument } from '../tests/fixtures/documents';
import { builtInStyles, normalSheet } from '../tests/fixtures/styles';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { reportDocument } from './reportDocument';
import { commandsSince, patience, selectParagraph, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();
const output = resolve(import.meta.dirname, '..', 'test-output');

const doc = reportDocument;

async function open(language: 'en' | 'de', size = { width: 1200, height: 800 }): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize(size);
  await page.addInitScript((id) => localStorage.setItem('fennory.locale', id), language);
  // These tests are about the full ribbon, which 800 pixels would replace by the compact bars.
  await page.addInitScript(() => {
    (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__ = false;
  });
  const config: FakeBridgeConfig = { label: 'main', document: doc };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect.poll(() => page.locator('p', { hasText: 'Sales grew' }).count()).toBe(1);
  return page;
}

/** Whether the element is what a user sees (and clicks) at its own centre. */
function isOnTop(page: Page, selector: string): Promise<boolean> {
  return page.evaluate((s) => {
    const element = document.querySelector(s);
    if (!element) return false;
    const box = element.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return hit !== null && element.contains(hit);
  }, selector);
}

/** The panel's groups as rendered: caption, collapsed or not, right edge; and the panel's inner right edge. */
function panelLayout(page: Page) {
  return page.evaluate(() => {
    const panel = document.querySelector<HTMLElement>('[data-testid="ribbon-panel"]')!;
    const box = panel.getBoundingClientRect();
    return {
      right: box.right - parseFloat(getComputedStyle(panel).paddingRight),
      groups: [...panel.querySelectorAll<HTMLElement>(':scope > .fny-rgroup')].map((g) => ({
        label: g.dataset.group,
        collapsed: g.classList.contains('fny-rgroup-collapsed'),
        right: g.getBoundingClientRect().right,
      })),
    };
  });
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

  it('sends a committed size and a picked colour as run properties', async () => {
    const page = await open('en');
    await selectParagraph(page, 'Sales grew');
    let start = (await sentCommands(page)).length;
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
    const cell = page.locator('button[aria-label="Standard color C00000"]');
    // The picker hangs below the ribbon in plain view, not clipped by the panel.
    expect(await isOnTop(page, 'button[aria-label="Standard color C00000"]')).toBe(true);
    await cell.click();
    expect((await commandsSince(page, start, 1))[0]).toMatchObject({
      type: 'setRunProps',
      patch: { color: { kind: 'rgb', value: 'C00000' } },
    });

    await page.close();
  });

  it('takes a font name typed into the font box as the font, not as text', async () => {
    const page = await open('en');
    const text = 'Sales grew in every region this quarter, led by the north.';
    const fontOf = (value: string) => [
      {
        type: 'setRunProps',
        block: 3,
        from: 0,
        to: text.length,
        patch: { font: { kind: 'named', value } },
      },
    ];
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label'));
    await selectParagraph(page, 'Sales grew');
    const box = page.getByLabel('Font family');
    let start = (await sentCommands(page)).length;
    await box.focus();
    await page.keyboard.type('Ari');
    // The box shows the font typed, and the keys stay in it.
    expect(await box.inputValue()).toBe('Arial');
    expect(await focused()).toBe('Font family');
    await page.keyboard.press('Enter');
    expect(await commandsSince(page, start, 1)).toEqual(fontOf('Arial'));
    await expect
      .poll(() => page.evaluate(() => !!document.activeElement?.closest('.ProseMirror')))
      .toBe(true);
    expect(await page.locator('p', { hasText: 'Sales grew' }).textContent()).toBe(text);

    // Leaving the box applies the font typed and goes where Tab goes; Escape brings the font back.
    start = (await sentCommands(page)).length;
    await box.focus();
    await page.keyboard.type('Ge');
    await page.keyboard.press('Tab');
    expect(await commandsSince(page, start, 1)).toEqual(fontOf('Georgia'));
    expect(await focused()).toBe('Font size');
    await box.focus();
    await page.keyboard.type('T');
    await page.keyboard.press('Escape');
    await expect.poll(() => box.inputValue()).toBe('Georgia');
    await page.keyboard.press('Tab');
    await page.evaluate(() =>
      (window as unknown as { __fennoryWrite: { idle(): Promise<void> } }).__fennoryWrite.idle(),
    );
    expect((await sentCommands(page)).length).toBe(start + 1);
    await page.close();
  });

  it('shows no tooltip over an open menu, and no page above the ruler', async () => {
    const page = await open('en');
    const button = page.getByRole('button', { name: 'Change Case' });
    expect(await button.getAttribute('title')).toBe('Change Case');
    await button.click();
    await expect.poll(() => page.getByRole('menu', { name: 'Change Case' }).count()).toBe(1);
    // A tooltip stays where the pointer rests, over the menu that opened below it.
    expect(await button.getAttribute('title')).toBe(null);
    await page.keyboard.press('Escape');
    await expect.poll(() => button.getAttribute('title')).toBe('Change Case');

    // Scrolled, the ruler stands at the scroll area's top edge, with nothing of the page above it.
    const edges = await page.evaluate(async () => {
      const scroll = document.querySelector<HTMLElement>('.write-scroll')!;
      scroll.style.height = '300px';
      scroll.scrollTo({ top: 200 });
      await new Promise((done) => requestAnimationFrame(done));
      const area = scroll.getBoundingClientRect();
      const ruler = scroll.querySelector('.write-ruler')!.getBoundingClientRect();
      const atTop = document.elementFromPoint(ruler.left + ruler.width / 2, area.top + 1);
      return { gap: ruler.top - area.top, onRuler: !!atTop?.closest('.write-ruler') };
    });
    expect(edges).toEqual({ gap: 0, onRuler: true });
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
    // "Fett" is also the German name of the Strong style in the gallery.
    const font = page.getByRole('group', { name: 'Schriftart' });
    expect(await font.getByRole('button', { name: 'Fett' }).getAttribute('title')).toBe(
      'Fett (Strg+B)',
    );
    await page.close();
  });
});

describe('the document in its styles', () => {
  it('draws the title, headings and body text in the style sheet’s formatting', async () => {
    // Wide enough for the whole Home tab, so the Styles group shows its gallery inline.
    const page = await open('en', { width: 1600, height: 800 });
    const look = (selector: string) =>
      page
        .locator(selector)
        .first()
        .evaluate((el) => {
          const s = getComputedStyle(el);
          return { size: s.fontSize, color: s.color, family: s.fontFamily, after: s.marginBottom };
        });
    expect(await look('.doc-title')).toMatchObject({ size: '37.3333px', after: '0px' });
    expect(await look('h1')).toMatchObject({ size: '21.3333px', color: 'rgb(47, 84, 150)' });
    expect((await look('h1')).family).toContain('Carlito');
    expect(await look('p:not(.doc-title)')).toMatchObject({
      size: '14.6667px',
      after: '10.6667px',
    });
    // The gallery shows the document's quick styles, the paragraph's own pressed.
    await page.locator('h1').click();
    await expect
      .poll(() => page.locator('.fny-gallery-item[aria-pressed="true"]').getAttribute('data-item'))
      .toBe('Heading1');
    await page.close();
  });
});

describe('headings that set no colour', () => {
  it('are drawn in the colour of the text, those that set one in theirs', async () => {
    // Heading 1 without a colour of its own, Heading 2 with the built-in blue.
    const styles = structuredClone(builtInStyles);
    const h1 = (styles.styles as JsonObject[]).find((s) => s.id === 'Heading1')!;
    delete (h1.run as JsonObject).color;
    const page = await chromium.browser().context.newPage();
    const document: DocumentData = {
      styles,
      numbering: { defs: [] },
      body: [
        para(1, 'Plain heading', { style: 'Heading1' }),
        para(2, 'Blue heading', { style: 'Heading2' }),
        para(3, 'Body text'),
      ],
    };
    await page.addInitScript(installFakeBridge, { label: 'main', document } as FakeBridgeConfig);
    await page.goto(chromium.url());
    await expect.poll(() => page.locator('h1').count()).toBe(1);
    const colour = (selector: string) =>
      page
        .locator(selector)
        .first()
        .evaluate((el) => getComputedStyle(el).color);
    expect(await colour('h1')).toBe(await colour('p'));
    expect(await colour('h1')).toBe('rgb(0, 0, 0)');
    expect(await colour('h2')).toBe('rgb(47, 84, 150)');
    await page.close();
  });
});

describe('right-to-left text', () => {
  const run = (text: string, rtl = false): Inline => ({
    kind: 'run',
    value: rtl ? { text, props: { rtl } } : { text },
  });
  const paragraph = (id: number, ...inlines: Inline[]): Block => ({
    kind: 'paragraph',
    value: { id, inlines },
  });

  it('reads right to left: a paragraph whose text opens with a right-to-left run stands at the right, its runs in right-to-left order', async () => {
    const page = await chromium.browser().context.newPage();
    const doc: DocumentData = {
      styles: builtInStyles,
      numbering: { defs: [] },
      body: [
        paragraph(1, run('1. يتناول هذا التقرير', true)),
        paragraph(2, run('تخطيط البنية ', true), run('Network plan')),
        paragraph(3, run('Plain English text')),
        paragraph(4, run('Quoted: '), run('التقرير', true)),
        // An empty paragraph of a right-to-left document: its mark is marked so.
        { kind: 'paragraph', value: { id: 5, inlines: [], props: { runDefaults: { rtl: true } } } },
      ],
    };
    await page.addInitScript(installFakeBridge, {
      label: 'main',
      document: doc,
    } as FakeBridgeConfig);
    await page.goto(chromium.url());
    await expect.poll(() => page.locator('p', { hasText: 'يتناول' }).count()).toBe(1);
    // Where each text stands in its paragraph: its left and right gaps, in pixels.
    const place = (text: string) =>
      page.evaluate((wanted) => {
        const editor = document.querySelector('[data-testid="editor"]')!;
        const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const at = node.textContent!.indexOf(wanted);
          if (at < 0) continue;
          const range = document.createRange();
          range.setStart(node, at);
          range.setEnd(node, at + wanted.length);
          const r = range.getBoundingClientRect();
          const p = node.parentElement!.closest('p')!.getBoundingClientRect();
          return { left: r.left - p.left, right: p.right - r.right };
        }
        return null;
      }, text);
    // The number that opens the Arabic text stands at its right.
    expect((await place('1.'))!.left).toBeGreaterThan((await place('يتناول'))!.left);
    // Right-aligned, as LibreOffice draws a right-to-left paragraph that sets no alignment.
    expect((await place('1. يتناول هذا التقرير'))!.right).toBeLessThan(1);
    expect((await place('1. يتناول هذا التقرير'))!.left).toBeGreaterThan(100);
    // The English run that follows the Arabic one stands at its left.
    const [arabicRun, englishRun] = [await place('تخطيط'), await place('Network plan')];
    expect(arabicRun!.right).toBeLessThan(1);
    expect(englishRun!.right).toBeGreaterThan(arabicRun!.right + 50);
    // Paragraphs that open with left-to-right text stay at the left.
    expect((await place('Plain English text'))!.left).toBeLessThan(1);
    expect((await place('Quoted:'))!.left).toBeLessThan(1);
    expect(
      await page.evaluate(() =>
        [...document.querySelectorAll<HTMLElement>('[data-testid="editor"] p')].map((p) => p.dir),
      ),
    ).toEqual(['rtl', 'rtl', '', '', 'rtl']);
    // The printed pages read as the sheets do, once there are sheets: a print
    // asked for before the first layout has nothing to print yet.
    await expect
      .poll(() =>
        page.evaluate(
          () =>
            (
              document.querySelector('[data-testid="editor"]') as HTMLElement & {
                fennoryLayout?: unknown;
              }
            ).fennoryLayout != null,
        ),
      )
      .toBe(true);
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('fennory:print')));
    await expect.poll(() => page.locator('#fennory-print-root .fny-print-page').count()).toBe(1);
    const printed = await page.evaluate(() =>
      [...document.querySelectorAll('#fennory-print-root .rtl-text')].map((run) => [
        run.textContent,
        run.closest('p')!.dir,
        getComputedStyle(run).direction,
        getComputedStyle(run).unicodeBidi,
      ]),
    );
    expect(printed).toEqual([
      ['1. يتناول هذا التقرير', 'rtl', 'rtl', 'normal'],
      ['تخطيط البنية ', 'rtl', 'rtl', 'normal'],
      ['التقرير', '', 'rtl', 'embed'],
    ]);
    await page.close();
  });

  it('draws right-to-left runs in the complex-script size the run or its styles give, a size set alone being both', async () => {
    const styles = structuredClone(builtInStyles);
    ((styles.defaults as JsonObject).run as JsonObject).complexScriptSize = 1600;
    const sized = (id: number, text: string, props: JsonObject): Block => ({
      kind: 'paragraph',
      value: { id, inlines: [{ kind: 'run', value: { text, props } }] },
    });
    const page = await chromium.browser().context.newPage();
    await page.addInitScript(installFakeBridge, {
      label: 'main',
      document: {
        styles,
        numbering: { defs: [] },
        body: [
          sized(1, 'بالحجم الافتراضي', { rtl: true }),
          sized(2, 'بحجم لاتيني', { rtl: true, size: 1200 }),
          sized(3, 'بحجم خاص', { rtl: true, size: 1100, complexScriptSize: 1400 }),
          sized(4, 'Latin at twelve', { size: 1200 }),
          sized(5, 'Latin at the default', {}),
        ],
      },
    } as FakeBridgeConfig);
    await page.goto(chromium.url());
    await expect.poll(() => page.locator('p', { hasText: 'Latin at the default' }).count()).toBe(1);
    const points = await page.evaluate(() =>
      [...document.querySelectorAll('[data-testid="editor"] p')].map((p) => {
        const text = [...p.querySelectorAll('span')].at(-1) ?? p;
        return Math.round(parseFloat(getComputedStyle(text).fontSize) * 0.75);
      }),
    );
    expect(points).toEqual([16, 12, 14, 12, 11]);
    await page.close();
  });

  it('draws right-to-left text in the complex-script font, its spaces, digits and lines too, not in the Latin font around it', async () => {
    // The Latin font's line and spaces are far from the Arabic font's, as
    // Carlito's are from DejaVu Sans's, which LibreOffice draws such text in.
    const arabic = 'يتناول هذا التقرير تخطيط البنية التحتية للشبكة في المنطقة وبناءها وصيانتها ';
    const page = await chromium.browser().context.newPage();
    await page.addInitScript(installFakeBridge, {
      label: 'main',
      document: {
        styles: normalSheet('Calibri', 1100),
        numbering: { defs: [] },
        body: [
          paragraph(1, run('12. ' + arabic.repeat(3), true)),
          paragraph(2, run('3. في المنطقة وبناءها', true)),
          {
            kind: 'paragraph',
            value: {
              id: 3,
              inlines: [
                {
                  kind: 'run',
                  value: {
                    text: '4. في المنطقة وبناءها',
                    props: { rtl: true, font: { kind: 'named', value: 'Liberation Serif' } },
                  },
                },
              ],
            },
          },
          paragraph(4, run('Latin text that wraps over the width of the sheet. '.repeat(6))),
        ],
      },
    } as FakeBridgeConfig);
    await page.goto(chromium.url());
    await expect.poll(() => page.locator('p', { hasText: 'Latin text' }).count()).toBe(1);
    const measured = await page.evaluate(() => {
      const size = (11 * 96) / 72;
      const probe = document.createElement('span');
      probe.textContent = 'Hg';
      probe.style.cssText =
        'position:absolute;line-height:normal;font-size:1000px;white-space:nowrap';
      document.body.append(probe);
      const single = (family: string) => {
        probe.style.fontFamily = family;
        return (probe.getBoundingClientRect().height / 1000) * size;
      };
      const context = document.createElement('canvas').getContext('2d')!;
      const width = (text: string, family: string) => {
        context.font = `${size}px ${family}`;
        context.direction = 'rtl';
        return context.measureText(text).width;
      };
      const paragraphs = [...document.querySelectorAll('[data-testid="editor"] p')];
      const pitch = (p: Element) => {
        const range = document.createRange();
        range.selectNodeContents(p);
        const tops = [...new Set([...range.getClientRects()].map((r) => r.top))].sort(
          (a, b) => a - b,
        );
        return tops[1]! - tops[0]!;
      };
      const runWidth = (p: Element) => p.querySelector('span')!.getBoundingClientRect().width;
      return {
        arabicPitch: pitch(paragraphs[0]!) - 1.15 * single('"DejaVu Sans"'),
        latinPitch: pitch(paragraphs[3]!) - 1.15 * single('Carlito'),
        arabicWidth: runWidth(paragraphs[1]!) - width('3. في المنطقة وبناءها', '"DejaVu Sans"'),
        namedWidth: runWidth(paragraphs[2]!) - width('4. في المنطقة وبناءها', '"Liberation Serif"'),
      };
    });
    // Lines and widths as the fonts give them, to a small part of a pixel.
    for (const [what, off] of Object.entries(measured))
      expect(Math.abs(off), what).toBeLessThan(0.2);
    await page.close();
  });
});

describe('list labels', () => {
  it('draws the document’s own bullets and numbers', async () => {
    const page = await chromium.browser().context.newPage();
    const config: FakeBridgeConfig = {
      label: 'main',
      document: { ...richDocument, styles: builtInStyles },
    };
    await page.addInitScript(installFakeBridge, config);
    await page.goto(chromium.url());
    await expect.poll(() => page.locator('li > p[data-label]').count(), patience).toBe(4);
    const labels = await page.evaluate(() =>
      [...document.querySelectorAll('li > p[data-label]')].map((p) => {
        const before = getComputedStyle(p, '::before');
        const marker = getComputedStyle(p.parentElement!).listStyleType;
        return [before.content, before.display, marker];
      }),
    );
    expect(labels).toEqual(
      ['"•"', '"o"', '"•"', '"1."'].map((content) => [content, 'inline-block', 'none']),
    );
    await page.close();
  });
});

describe('unequal columns', () => {
  it('moves each block of a region into its own column’s box', async () => {
    const page = await chromium.browser().context.newPage();
    await page.setViewportSize({ width: 1200, height: 800 });
    const text = 'Columns of unequal width hold these words in the narrow one and the wide one. ';
    const columned: DocumentData = {
      styles: builtInStyles,
      sections: [
        {
          id: 1,
          columns: {
            count: 2,
            equal: false,
            spacing: 0,
            widths: [
              { width: 2700, space: 300 },
              { width: 6000, space: 0 },
            ],
            separator: false,
          },
        },
        { id: 2, columns: { count: 1, equal: true, spacing: 720, widths: [], separator: false } },
      ],
      body: [
        ...Array.from({ length: 7 }, (_, i) => para(i + 1, text.repeat(2))),
        para(8, text, { sectionEnd: 1 }),
        para(9, 'After the columns.'),
      ],
    };
    const config: FakeBridgeConfig = { label: 'main', document: columned };
    await page.addInitScript(installFakeBridge, config);
    await page.goto(chromium.url());
    const placed = () =>
      page.evaluate(() => {
        const region = document.querySelector('.section-columns')!.getBoundingClientRect();
        return [...document.querySelectorAll<HTMLElement>('.section-columns > [data-ucol]')].map(
          (el) => {
            // A block split across both columns: its first fragment counts.
            const box = el.getClientRects()[0]!;
            return {
              column: Number(el.dataset.ucol),
              x: Math.round(box.left - region.left),
              width: Math.round(box.width),
            };
          },
        );
      });
    await expect
      .poll(async () => new Set((await placed()).map((p) => p.column)).size, patience)
      .toBe(2);
    // The 9,000 twips of columns are scaled to fill the region's width.
    const width = await page.evaluate(
      () => document.querySelector('.section-columns')!.clientWidth,
    );
    const px = (twips: number) => Math.round((twips * width) / 9000);
    const expected = (column: number) =>
      column === 0
        ? { column: 0, x: 0, width: px(2700) }
        : { column: 1, x: px(3000), width: px(6000) };
    // The assignment settles over a few frames: wait for the settled one.
    await expect
      .poll(async () => {
        const blocks = await placed();
        return blocks.filter((b) => JSON.stringify(b) !== JSON.stringify(expected(b.column)));
      }, patience)
      .toEqual([]);
    await page.close();
  });
});

describe('group collapsing', () => {
  it('keeps every group of both tabs inside the panel at 1200×800 and 800×600', async () => {
    for (const language of ['en', 'de'] as const) {
      for (const size of [
        { width: 1200, height: 800 },
        { width: 800, height: 600 },
      ]) {
        const page = await open(language, size);
        for (const tab of ['home', 'insert']) {
          await page.getByTestId('tab-' + tab).click();
          await expect.poll(async () => (await panelLayout(page)).groups.length).toBeGreaterThan(0);
          const layout = await panelLayout(page);
          const name = `${language} ${size.width} ${tab}`;
          expect(layout.groups.at(-1)!.right, name).toBeLessThanOrEqual(layout.right + 1);
          // Home with the assistant's group is wider than 1200 pixels in both languages:
          // Editing (its priority) and then Styles (the rightmost) collapse first.
          if (size.width === 1200)
            expect(
              layout.groups.filter((g) => g.collapsed).map((g) => g.label),
              name,
            ).toEqual(
              tab === 'home'
                ? language === 'en'
                  ? ['Styles', 'Editing']
                  : ['Formatvorlagen', 'Bearbeiten']
                : [],
            );
          // Among equal priorities the leftmost stays longest; the assistant's group is last.
          const kept = language === 'en' ? ['Clipboard', 'AI'] : ['Zwischenablage', 'KI'];
          if (tab === 'home')
            for (const label of kept)
              expect(layout.groups.find((g) => g.label === label)?.collapsed, name).toBe(false);
        }
        await page.close();
      }
    }
  });

  it('collapses Editing first, then from the right, at 800×600', async () => {
    const page = await open('en', { width: 800, height: 600 });
    const layout = await panelLayout(page);
    const collapsed = layout.groups.filter((g) => g.collapsed).map((g) => g.label);
    // Editing (its priority), then Styles, Paragraph and Font from the right; Undo,
    // Clipboard and the assistant's group (priority below the rest) stay whole.
    expect(collapsed).toEqual(['Font', 'Paragraph', 'Styles', 'Editing']);

    // A collapsed group opens its controls below itself, inside the window.
    const editing = page.locator('.fny-rgroup-collapsed[data-group="Editing"] > button');
    await editing.click();
    const popup = page.locator('.fny-rgroup-popup');
    const box = (await popup.boundingBox())!;
    expect(box.x + box.width).toBeLessThanOrEqual(800 - 4 + 0.5);
    expect(await isOnTop(page, '.fny-rgroup-popup')).toBe(true);
    await page.keyboard.press('Escape');
    expect(await popup.count()).toBe(0);

    // Widening the window brings the groups back.
    await page.setViewportSize({ width: 1600, height: 600 });
    await expect
      .poll(async () => (await panelLayout(page)).groups.filter((g) => g.collapsed).length)
      .toBe(0);
    await page.close();
  });

  it('starts without an error toast', async () => {
    const page = await open('en');
    await page.waitForTimeout(300);
    expect(await page.getByTestId('toast').count()).toBe(0);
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
    const name = `${language}-${size.width}x${size.height}`;
    await page.screenshot({ path: resolve(output, `frame-${name}.png`) });
    // The Insert tab, and the font colour picker open over the page.
    await page.getByTestId('tab-insert').click();
    await page.screenshot({ path: resolve(output, `frame-insert-${name}.png`) });
    await page.getByTestId('tab-home').click();
    // A narrow window shows the Font group collapsed: its popup holds the picker.
    const font = language === 'en' ? 'Font' : 'Schriftart';
    const collapsedFont = page.locator(`.fny-rgroup-collapsed[data-group="${font}"] > button`);
    if (await collapsedFont.count()) await collapsedFont.click();
    await page.getByTestId('font-color').click();
    await page.screenshot({ path: resolve(output, `frame-colors-${name}.png`) });
    await page.close();
  });
});
