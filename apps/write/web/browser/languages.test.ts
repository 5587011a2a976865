// Every interface language in Chromium: the Home tab speaks it, and the frame
// in a few of them is kept as screenshots for people to look at.
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { LANGUAGES } from '../src/app/i18n/languages';
import sharedDe from '../src/app/locales/de';
import writeDe from '../src/write/locales/de';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { reportDocument } from './reportDocument';
import { useBrowser } from './harness';

const chromium = useBrowser();
const output = resolve(import.meta.dirname, '..', 'test-output');
const src = resolve(import.meta.dirname, '..', 'src');

async function open(language: string, size = { width: 1920, height: 900 }): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize(size);
  await page.addInitScript((id) => localStorage.setItem('fennory.locale', id), language);
  await page.addInitScript(() => {
    (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__ = false;
  });
  const config: FakeBridgeConfig = { label: 'main', document: reportDocument };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  await expect.poll(() => page.locator('p', { hasText: 'Sales grew' }).count()).toBe(1);
  await expect.poll(() => page.evaluate(() => document.documentElement.lang)).toBe(language);
  return page;
}

/**
 * The Home tab's texts in document order: tab names, group captions, and each
 * control's label, tooltip and visible words. Values that are the document's
 * own (font names and sizes, its style names) are left out.
 */
function homeTexts(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const texts: string[] = [];
    const add = (text: string | null | undefined) => {
      const t = text?.trim();
      if (t && /\p{L}{2}/u.test(t)) texts.push(t);
    };
    for (const tab of document.querySelectorAll('[role="tab"]')) add(tab.textContent);
    const panel = document.querySelector('[data-testid="ribbon-panel"]')!;
    const own = (e: Element) => !e.closest('input, select, .fny-gallery-preview');
    for (const group of panel.querySelectorAll<HTMLElement>('.fny-rgroup'))
      add(group.dataset.group);
    for (const e of panel.querySelectorAll('*')) {
      if (!own(e)) continue;
      add(e.getAttribute('aria-label'));
      add(e.getAttribute('title'));
      for (const n of e.childNodes) if (n.nodeType === Node.TEXT_NODE) add(n.textContent);
    }
    return texts;
  });
}

/** Every text of a language's locale scripts, for the labels a language writes as English does. */
function ownTexts(id: string): Set<string> {
  const texts = new Set<string>();
  if (id === 'de') for (const t of [sharedDe, writeDe].flatMap(Object.values)) texts.add(t.trim());
  for (const folder of ['app/locales', 'write/locales']) {
    const file = readdirSync(resolve(src, folder)).find((f) => f === `${id}.json`);
    if (!file) continue;
    const table = JSON.parse(readFileSync(resolve(src, folder, file), 'utf8')) as Record<
      string,
      string
    >;
    for (const text of Object.values(table)) texts.add(text.trim());
  }
  return texts;
}

describe('interface languages', () => {
  // Read once, by whichever language's case runs first.
  let english: Promise<Set<string>> | undefined;
  const englishTexts = () =>
    (english ??= open('en').then(async (page) => {
      const texts = new Set(await homeTexts(page));
      await page.close();
      return texts;
    }));

  const others = LANGUAGES.filter((l) => l.id !== 'en');
  it.each(others.map((l) => [l.english, l.id]))('shows the Home tab in %s', async (_, id) => {
    const shown = await englishTexts();
    expect(shown).toContain('Paste');
    const page = await open(id);
    const texts = await homeTexts(page);
    await page.close();
    // A text the English Home tab shows is English left over, unless the language's
    // own table writes that same word (a tooltip adds its shortcut in brackets).
    const own = ownTexts(id);
    expect([
      ...new Set(texts.filter((t) => shown.has(t) && !own.has(t.replace(/ \([^)]*\)$/, '')))),
    ]).toEqual([]);
  });

  it.each([['de'], ['el'], ['ga']])('keeps the frame in %s as a screenshot', async (id) => {
    mkdirSync(output, { recursive: true });
    for (const size of [
      { width: 1400, height: 900 },
      { width: 800, height: 600 },
    ]) {
      const page = await open(id, size);
      await page.screenshot({ path: resolve(output, `language-${id}-${size.width}.png`) });
      await page.close();
    }
  });
});
