// The Review tab's markup views and the Selection pane's several selected
// objects, in Chromium with the fake bridge: all markup shows balloons,
// simple markup an indicator that opens and closes its thread, no markup and
// original nothing; Ctrl, Shift (and Shift+Enter from the keyboard) add
// objects in the pane, which each get an outline.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData, Inline } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { openDocument, patience, useBrowser } from './harness';

const chromium = useBrowser();

const run = (text: string): Inline => ({ kind: 'run', value: { text } });
const shape = (id: number, z: number): Inline =>
  ({
    kind: 'drawing',
    value: {
      id,
      kind: 'shape',
      width: 600_000,
      height: 400_000,
      preset: 'rect',
      anchor: { wrap: 'inFront', z },
    },
  }) as unknown as Inline;

const doc: DocumentData = {
  styles: builtInStyles,
  numbering: { defs: [] },
  body: [
    para(1, 'Intro'),
    {
      kind: 'paragraph',
      value: {
        id: 2,
        inlines: [
          run('Before '),
          { kind: 'commentStart', value: { id: 1 } },
          run('commented words'),
          { kind: 'commentEnd', value: { id: 1 } },
          run(' after.'),
        ],
      },
    } as unknown as Block,
    {
      kind: 'paragraph',
      value: { id: 3, inlines: [run('Shapes'), shape(10, 1), shape(11, 2), shape(12, 3)] },
    } as unknown as Block,
  ],
  comments: [
    {
      id: 1,
      author: 'Ada Lovelace',
      initials: 'AL',
      date: '2024-05-06T07:08:09Z',
      content: [para(100, 'Check this wording')],
    },
  ],
} as unknown as DocumentData;

async function open(): Promise<Page> {
  const page = await openDocument(chromium, doc, { width: 1400, height: 900 });
  await expect.poll(() => page.locator('p', { hasText: 'commented words' }).count()).toBe(1);
  return page;
}

const count = (page: Page, selector: string) => page.locator(selector).count();

async function chooseMarkup(page: Page, mode: string) {
  await page.locator('[role="tab"][data-tab="review"]').click();
  await page.getByTestId('markup-select').selectOption(mode);
}

describe('markup views', () => {
  it('shows balloons, indicators or nothing as the view is chosen', async () => {
    const page = await open();
    await expect.poll(() => count(page, '[data-testid="comment-balloons"]'), patience).toBe(1);
    expect(await count(page, '.ProseMirror .comment-range')).toBe(1);

    await chooseMarkup(page, 'simple');
    await expect.poll(() => count(page, '[data-testid="comment-indicators"]')).toBe(1);
    expect(await count(page, '[data-testid="comment-balloons"]')).toBe(0);
    expect(await count(page, '.ProseMirror .comment-range')).toBe(0);
    const indicator = page.getByRole('button', { name: 'Comment by Ada Lovelace' });
    await expect.poll(() => indicator.isVisible()).toBe(true);
    // The indicator stands level with the commented line.
    const line = (await page.locator('p', { hasText: 'commented words' }).boundingBox())!;
    const mark = (await indicator.boundingBox())!;
    expect(Math.abs(mark.y - line.y)).toBeLessThan(line.height + 4);

    await indicator.click();
    const opened = page.locator('.comment-indicator-balloon');
    await expect.poll(() => opened.textContent()).toContain('Check this wording');
    expect(await count(page, '.ProseMirror .comment-range-active')).toBe(1);
    await indicator.click();
    await expect.poll(() => opened.count()).toBe(0);
    expect(await count(page, '.ProseMirror .comment-range')).toBe(0);

    // An open thread is closed by another view, and no comment stays active.
    await indicator.click();
    await expect.poll(() => opened.count()).toBe(1);
    for (const mode of ['none', 'original']) {
      await chooseMarkup(page, mode);
      await expect.poll(() => count(page, '[data-testid="comment-indicators"]')).toBe(0);
      expect(await count(page, '[data-testid="comment-balloons"]')).toBe(0);
      expect(await count(page, '.ProseMirror .comment-range')).toBe(0);
    }
    await chooseMarkup(page, 'all');
    await expect.poll(() => count(page, '[data-testid="comment-balloons"]')).toBe(1);
    expect(await count(page, '.fny-comment-card.fny-comment-active')).toBe(0);
    expect(await page.getByTestId('markup-select').inputValue()).toBe('all');
  });

  it('keeps room beside the page for the balloons or the indicators', async () => {
    const page = await open();
    await expect.poll(() => count(page, '[data-testid="comment-balloons"]'), patience).toBe(1);
    const room = () =>
      page.evaluate(() =>
        parseFloat(getComputedStyle(document.querySelector('.write-scroll')!).paddingRight),
      );
    const balloons = await room();
    await chooseMarkup(page, 'simple');
    await expect.poll(() => count(page, '[data-testid="comment-indicators"]')).toBe(1);
    const indicators = await room();
    await chooseMarkup(page, 'none');
    await expect.poll(() => count(page, '[data-testid="comment-indicators"]')).toBe(0);
    const none = await room();
    expect([balloons - none, indicators - none]).toEqual([264, 40]);
  });

  it('shows hidden comments again from an indicator under all markup', async () => {
    const page = await open();
    await page.locator('[role="tab"][data-tab="review"]').click();
    await page.getByTestId('comment-show').click();
    const indicator = page.getByRole('button', { name: 'Comment by Ada Lovelace' });
    await expect.poll(() => indicator.count(), patience).toBe(1);
    await indicator.click();
    await expect.poll(() => count(page, '[data-testid="comment-balloons"]')).toBe(1);
    expect(await count(page, '.fny-comment-card.fny-comment-active')).toBe(1);
  });
});

describe('several objects from the selection pane', () => {
  const pressed = (page: Page) =>
    page
      .getByTestId('selection-pane')
      .locator('.fny-object-name[aria-pressed="true"]')
      .allTextContents();

  it('adds objects with Ctrl, Shift and Shift+Enter and outlines each', async () => {
    const page = await open();
    await page.locator('p', { hasText: 'Intro' }).click();
    await page.keyboard.press('Alt+F10');
    const pane = page.getByTestId('selection-pane');
    await expect
      .poll(() => pane.locator('.fny-object-name').allTextContents())
      .toEqual(['Shape 3', 'Shape 2', 'Shape 1']);
    const row = (name: string) => pane.locator('.fny-object-name', { hasText: name });
    const forward = pane.getByRole('button', { name: 'Bring Forward' });
    expect(await forward.isDisabled()).toBe(true);

    await row('Shape 1').click();
    await expect.poll(() => pressed(page)).toEqual(['Shape 1']);
    expect(await forward.isDisabled()).toBe(false);
    await row('Shape 3').click({ modifiers: ['Control'] });
    await expect.poll(() => pressed(page)).toEqual(['Shape 3', 'Shape 1']);
    expect(await count(page, '.ProseMirror .fny-object-extra')).toBe(1);
    await row('Shape 2').click({ modifiers: ['Shift'] });
    await expect.poll(() => pressed(page)).toEqual(['Shape 3', 'Shape 2', 'Shape 1']);
    expect(await count(page, '.ProseMirror .fny-object-extra')).toBe(2);

    // A plain click starts again with that object alone.
    await row('Shape 2').click();
    await expect.poll(() => pressed(page)).toEqual(['Shape 2']);
    expect(await count(page, '.ProseMirror .fny-object-extra')).toBe(0);

    // From the keyboard the list keeps the focus, and Shift+Enter adds.
    await row('Shape 3').focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => pressed(page)).toEqual(['Shape 3']);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Shift+Enter');
    await expect.poll(() => pressed(page)).toEqual(['Shape 3', 'Shape 2']);
    expect(await count(page, '.ProseMirror .fny-object-extra')).toBe(1);

    // Clicking into the text ends the selection of objects.
    await page.locator('p', { hasText: 'Intro' }).click();
    await expect.poll(() => pressed(page)).toEqual([]);
    expect(await count(page, '.ProseMirror .fny-object-extra')).toBe(0);
  });
});
