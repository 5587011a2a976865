// The comment cards in the balloon column, in Chromium with the fake bridge:
// however narrow the balloon, the author's name and the time are shown
// whole, and every button of a card (Resolve or Reopen, Reply, Cancel and
// Post) stands inside it, in English and in German's longer words.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData, Inline } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { patience, selectParagraph, useBrowser } from './harness';

const chromium = useBrowser();

/** Eleven letters: as long as a name shown whole must be. */
const AUTHOR = 'Maximiliana';

const run = (text: string): Inline => ({ kind: 'run', value: { text } });
const commented = (id: number, comment: number, text: string): Block =>
  ({
    kind: 'paragraph',
    value: {
      id,
      inlines: [
        { kind: 'commentStart', value: { id: comment } },
        run(text),
        { kind: 'commentEnd', value: { id: comment } },
      ],
    },
  }) as unknown as Block;

/** A comment made a moment ago, its reply, and a resolved one from a year long past. */
const doc = (): DocumentData =>
  ({
    styles: builtInStyles,
    numbering: { defs: [] },
    body: [
      commented(1, 1, 'Fresh words'),
      para(2, 'Between'),
      commented(3, 2, 'Settled words'),
      para(4, 'A word to comment on'),
    ],
    comments: [
      {
        id: 1,
        author: AUTHOR,
        initials: 'MX',
        date: new Date().toISOString(),
        content: [para(100, 'Check this')],
      },
      {
        id: 3,
        parent: 1,
        author: AUTHOR,
        initials: 'MX',
        date: new Date().toISOString(),
        content: [para(101, 'Done')],
      },
      {
        id: 2,
        author: AUTHOR,
        initials: 'MX',
        date: '2019-11-28T09:30:00Z',
        resolved: true,
        content: [para(102, 'Fine now')],
      },
    ],
  }) as unknown as DocumentData;

async function open(language: string): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.addInitScript(
    ({ locale, user }) => {
      localStorage.setItem('fennory.locale', locale);
      localStorage.setItem('fennory.write.user', user);
    },
    { locale: language, user: JSON.stringify({ name: AUTHOR, initials: 'MX' }) },
  );
  const config: FakeBridgeConfig = { label: 'main', document: doc() };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  return page;
}

/**
 * What a balloon's card fails to show: each name or time cut short (its text
 * wider than its box) and each button reaching out of the card.
 */
const faults = (page: Page, balloon: string) =>
  page.evaluate((key) => {
    const card = document.querySelector(`[data-balloon="${key}"] article`);
    if (!card) return ['no card'];
    const box = card.getBoundingClientRect();
    const cut = [...card.querySelectorAll('.fny-comment-author, .fny-comment-date')]
      .filter((el) => el.scrollWidth > el.clientWidth)
      .map((el) => `${key} cut: ${el.textContent}`);
    const outside = [...card.querySelectorAll('button')]
      .filter((el) => {
        const b = el.getBoundingClientRect();
        return b.left < box.left || b.right > box.right || b.bottom > box.bottom;
      })
      .map((el) => `${key} outside: ${el.textContent}`);
    return [...cut, ...outside];
  }, balloon);

describe('comment cards in balloons', () => {
  it.each(['en', 'de'])(
    'show the name and the time whole and keep their buttons inside (%s)',
    async (language) => {
      const page = await open(language);
      const thread = page.locator('[data-balloon="1"] article');
      await expect.poll(() => thread.isVisible(), patience).toBe(true);
      await thread.click({ position: { x: 40, y: 8 } });
      await page.getByTestId('reply-composer').waitFor();
      expect(await thread.locator('.fny-comment-author').allTextContents()).toEqual([
        AUTHOR,
        AUTHOR,
      ]);
      const found = [...(await faults(page, '1')), ...(await faults(page, '2'))];

      await selectParagraph(page, 'A word to comment on');
      await page.keyboard.press('Control+Alt+m');
      const draft = page.locator('[data-balloon="draft"] article');
      await draft.getByTestId('draft-composer').waitFor();
      await expect.poll(() => draft.locator('.fny-comment-author').textContent()).toBe(AUTHOR);
      expect(await draft.locator('button.fny-button').count()).toBe(2);
      found.push(...(await faults(page, 'draft')));
      expect(found).toEqual([]);
    },
  );
});
