// Touch on a phone-sized window in Chromium with touch emulation and the
// fake bridge: a long press selects a word and brings the handles and the
// selection bar, a handle drags the selection's end, a pinch and a double
// tap change the zoom within its limits, and screenshots for people to
// look at.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { CDPSession, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { reportDocument } from './reportDocument';
import type { Block, DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { patience, selectedText, useBrowser } from './harness';

const chromium = useBrowser();
const output = resolve(import.meta.dirname, '..', 'test-output');
const phone = { width: 390, height: 844 };

interface Touch {
  page: Page;
  cdp: CDPSession;
}

const tableDocument: DocumentData = {
  styles: builtInStyles,
  numbering: { defs: [] },
  body: [
    para(1, 'Before'),
    {
      kind: 'table',
      value: {
        id: 10,
        props: { colWidths: [2000, 2000, 3000], style: 'TableGrid' },
        rows: [0, 1].map((r) => ({
          id: 20 + r,
          cells: [0, 1, 2].map((c) => ({
            id: 30 + r * 3 + c,
            blocks: [para(40 + r * 3 + c, `cell ${r}${c}`)],
          })),
        })),
      },
    } as unknown as Block,
  ],
};

async function open(
  language: 'en' | 'de' = 'en',
  document: DocumentData = reportDocument,
  first = 'Sales grew',
): Promise<Touch> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize(phone);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await cdp.send('Emulation.setEmulatedMedia', {
    features: [
      { name: 'pointer', value: 'coarse' },
      { name: 'any-pointer', value: 'coarse' },
      { name: 'hover', value: 'none' },
    ],
  });
  await page.addInitScript((id) => localStorage.setItem('fennory.locale', id), language);
  const config: FakeBridgeConfig = { label: 'main', document };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect.poll(() => page.locator('p', { hasText: first }).count()).toBe(1);
  // The page fits itself to the width once the scroll area is measured.
  await expect.poll(() => zoomOf(page), patience).toMatchObject({ fit: true });
  await expect.poll(() => zoomOf(page).then((z) => z.zoom), patience).toBeLessThan(1);
  await settled(page);
  return { page, cdp };
}

type Point = { x: number; y: number };

/** Waits until the page has drawn twice, so that a layout started by a zoom has run. */
const settled = (page: Page) =>
  page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );
const touch = (cdp: CDPSession, type: 'touchStart' | 'touchMove' | 'touchEnd', points: Point[]) =>
  cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map((p, id) => ({ x: p.x, y: p.y, id })),
  });

/** Where a stretch of text of a paragraph lies on the screen. */
function textPoint(page: Page, paragraph: string, word: string): Promise<Point> {
  return page.evaluate(
    ([paragraph, word]) => {
      const p = [...document.querySelectorAll('.ProseMirror p')].find((el) =>
        el.textContent?.includes(paragraph),
      );
      const walker = document.createTreeWalker(p as Node, NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        const at = n.textContent?.indexOf(word) ?? -1;
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(n, at + 1);
        range.setEnd(n, at + 2);
        const box = range.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
      }
      throw new Error(`no ${word}`);
    },
    [paragraph, word] as const,
  );
}

const zoomOf = (page: Page) =>
  page.locator('.write-zoom').evaluate((el) => ({
    zoom: Number((el as HTMLElement).dataset.zoom),
    fit: (el as HTMLElement).hasAttribute('data-fit'),
  }));

/** Taps the middle of an element with one finger. */
async function tapOn(t: Touch, locator: ReturnType<Page['locator']>) {
  const box = (await locator.boundingBox())!;
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await touch(t.cdp, 'touchStart', [at]);
  await touch(t.cdp, 'touchEnd', []);
}

/** Holds a finger on the point until the selection bar shows, then lifts it. */
async function longPress(t: Touch, at: Point, bar = 'Selection') {
  await touch(t.cdp, 'touchStart', [at]);
  await expect.poll(() => t.page.getByRole('toolbar', { name: bar }).count(), patience).toBe(1);
  await touch(t.cdp, 'touchEnd', []);
}

describe('touch on a phone', () => {
  it('selects the pressed word and shows the handles and the selection bar, and a handle extends it', async () => {
    const t = await open();
    const { page } = t;
    await expect.poll(() => page.locator('[data-fny-app][data-touch]').count()).toBe(1);
    await longPress(t, await textPoint(page, 'Sales grew', 'grew'));
    expect(await selectedText(page)).toBe('grew');
    const bar = page.getByRole('toolbar', { name: 'Selection' });
    for (const name of ['Bold', 'Italic', 'Underline', 'Copy', 'Cut', 'Paste', 'More'])
      await expect.poll(() => bar.getByRole('button', { name }).count()).toBe(1);
    const end = page.getByRole('slider', { name: 'Selection end' });
    await expect.poll(() => page.getByRole('slider', { name: 'Selection start' }).count()).toBe(1);
    mkdirSync(output, { recursive: true });
    await page.screenshot({ path: resolve(output, 'touch-phone-selection.png') });

    // Drag the end handle along the line to the next word.
    const box = (await end.boundingBox())!;
    const from = { x: box.x + 22, y: box.y + 12 };
    await touch(t.cdp, 'touchStart', [from]);
    await touch(t.cdp, 'touchMove', [{ x: from.x + 30, y: from.y }]);
    await touch(t.cdp, 'touchMove', [{ x: from.x + 60, y: from.y }]);
    await touch(t.cdp, 'touchEnd', []);
    await expect.poll(() => selectedText(page), patience).toMatch(/^grew\s?\S+/);
    await page.close();
  });

  it('bolds the selected word from the bar and opens the full menu from More', async () => {
    const t = await open();
    const { page } = t;
    await longPress(t, await textPoint(page, 'Sales grew', 'grew'));
    const bar = page.getByRole('toolbar', { name: 'Selection' });
    await tapOn(t, bar.getByRole('button', { name: 'Bold' }));
    await expect
      .poll(
        () => page.locator('.ProseMirror strong, .ProseMirror [style*="bold"]').count(),
        patience,
      )
      .toBeGreaterThan(0);
    expect(await selectedText(page)).toBe('grew');
    await tapOn(t, bar.getByRole('button', { name: 'More' }));
    await expect
      .poll(() => page.getByRole('menuitem', { name: 'Copy' }).count(), patience)
      .toBeGreaterThan(0);
    expect(await selectedText(page)).toBe('grew');
    await page.close();
  });

  it('fits the page to the width, and zooms by double tap and within limits by pinch', async () => {
    const t = await open();
    const { page, cdp } = t;
    await expect.poll(() => zoomOf(page), patience).toMatchObject({ fit: true });
    const fit = (await zoomOf(page)).zoom;
    expect(fit).toBeGreaterThan(0.3);
    expect(fit).toBeLessThan(1);
    const area = (await page.locator('.write-scroll').boundingBox())!;
    // Below the text, on the empty part of the page.
    const mid = { x: area.x + area.width / 2, y: area.y + 450 };

    // A double tap toggles between the fit zoom and 1.
    const tap = async () => {
      await touch(cdp, 'touchStart', [mid]);
      await touch(cdp, 'touchEnd', []);
    };
    await tap();
    await tap();
    await expect.poll(() => zoomOf(page), patience).toEqual({ zoom: 1, fit: false });
    await settled(page);
    await page.screenshot({ path: resolve(output, 'touch-phone-zoom1.png') });
    await tap();
    await tap();
    await expect.poll(() => zoomOf(page), patience).toEqual({ zoom: fit, fit: true });
    await settled(page);

    // Spreading far beyond the limit stops at 2; pinching far in stops at the fit zoom.
    const pinch = async (from: number, to: number) => {
      const at = (d: number) => [
        { x: mid.x - d, y: mid.y },
        { x: mid.x + d, y: mid.y },
      ];
      await touch(cdp, 'touchStart', at(from));
      for (const d of [from + (to - from) / 2, to]) await touch(cdp, 'touchMove', at(d));
      await touch(cdp, 'touchEnd', []);
    };
    await pinch(20, 180);
    await expect.poll(() => zoomOf(page), patience).toEqual({ zoom: 2, fit: false });
    await pinch(100, 110);
    await expect.poll(() => zoomOf(page), patience).toEqual({ zoom: 2, fit: false });
    await pinch(150, 100);
    await expect.poll(() => zoomOf(page), patience).toEqual({ zoom: 1.333, fit: false });
    await pinch(180, 5);
    await expect.poll(() => zoomOf(page), patience).toEqual({ zoom: fit, fit: true });
    await page.close();
  });

  it('shows the German bar', async () => {
    const t = await open('de');
    await longPress(t, await textPoint(t.page, 'Sales grew', 'grew'), 'Auswahl');
    await expect
      .poll(() =>
        t.page
          .getByRole('toolbar', { name: 'Auswahl' })
          .getByRole('button', { name: 'Mehr' })
          .count(),
      )
      .toBe(1);
    await t.page.screenshot({ path: resolve(output, 'touch-phone-selection-de.png') });
    await t.page.close();
  });

  it('selects a table row from its selector', async () => {
    const t = await open('en', tableDocument, 'cell 11');
    const { page } = t;
    await tapOn(t, page.locator('p', { hasText: 'cell 11' }));
    const row = page.getByRole('button', { name: 'Select Row 2' });
    await expect.poll(() => row.count(), patience).toBe(1);
    await expect
      .poll(() => page.getByRole('button', { name: /^Select Column \d$/ }).count())
      .toBe(3);
    await tapOn(t, row);
    await expect
      .poll(() => page.locator('.ProseMirror .selectedCell').allTextContents(), patience)
      .toEqual(['cell 10', 'cell 11', 'cell 12']);
    await expect.poll(() => row.getAttribute('aria-pressed')).toBe('true');
    expect(
      await page.getByRole('button', { name: 'Select Row 1' }).getAttribute('aria-pressed'),
    ).toBe('false');
    await page.screenshot({ path: resolve(output, 'touch-phone-table.png') });
    await page.close();
  });
});
