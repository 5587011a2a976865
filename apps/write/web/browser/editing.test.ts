// Keys at the edges of lists and of the display groups of a long body, and
// beside objects drawn as blocks, in Chromium with the page's whole key handling.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { DocumentData, Inline, JsonObject } from '../src/write/model/types';
import { numbering, para, textBox } from '../tests/fixtures/documents';
import { commandsSince, openPage, patience, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();

const item = (id: number, text: string) =>
  para(id, text, { style: 'ListParagraph', numbering: { numId: 5, level: 0 } }, { listLabel: '•' });

/** The page, once its editor is there: the application's scripts run after the page's load. */
async function open(document: DocumentData): Promise<Page> {
  const page = await openPage(chromium.browser(), chromium.url(), { label: 'main', document });
  await page.getByTestId('editor').waitFor();
  return page;
}

/** A body of `count` paragraphs, "Paragraph 1" on. */
const paragraphs = (count: number): DocumentData => ({
  body: Array.from({ length: count }, (_, i) => para(i + 1, `Paragraph ${i + 1}`)),
});

async function caretIn(page: Page, text: string, where: 'Home' | 'End'): Promise<void> {
  const target = page.locator('p', { hasText: new RegExp(`^${text}$`) });
  await expect.poll(() => target.count()).toBe(1);
  await target.click();
  await page.keyboard.press(where);
}

async function lastCommand(page: Page, count: number): Promise<Record<string, unknown>> {
  await expect.poll(async () => (await sentCommands(page)).length).toBe(count);
  return (await sentCommands(page))[count - 1]!;
}

describe('keys at the edges of a list', () => {
  const doc: DocumentData = {
    body: [para(1, 'Before'), item(2, 'One'), item(3, 'Two'), para(4, 'After')],
    numbering,
  };
  const cases: [string, string, 'Home' | 'End', string][] = [
    ['Backspace after the list', 'After', 'Home', 'Backspace'],
    ['Delete at the end of the last item', 'Two', 'End', 'Delete'],
  ];
  it.each(cases)('%s joins the paragraph to the item', async (_name, text, where, key) => {
    const page = await open(doc);
    await caretIn(page, text, where);
    await page.keyboard.press(key);
    expect(await lastCommand(page, 1)).toEqual({ type: 'joinWithPrevious', block: 4 });
    await page.close();
  });
});

describe('keys at the edges of display groups', () => {
  const doc = paragraphs(120);
  it('joins across a group boundary with Backspace and Delete, and splits with Enter', async () => {
    const page = await open(doc);
    // A long document is installed after its first screen: wait for all of it.
    await expect.poll(() => page.locator('.fny-group').count()).toBe(3);
    await caretIn(page, 'Paragraph 51', 'Home');
    await page.keyboard.press('Backspace');
    expect(await lastCommand(page, 1)).toEqual({ type: 'joinWithPrevious', block: 51 });
    await caretIn(page, 'Paragraph 100', 'End');
    await page.keyboard.press('Delete');
    expect(await lastCommand(page, 2)).toEqual({ type: 'joinWithPrevious', block: 101 });
    await caretIn(page, 'Paragraph 120', 'End');
    await page.keyboard.press('Enter');
    expect(await lastCommand(page, 3)).toMatchObject({
      type: 'splitParagraph',
      block: 120,
      offset: 13,
    });
    // A group the browser skips as out of view takes typed text at its start,
    // whatever the caret: the new paragraph's group must be shown at once.
    expect(
      await page.evaluate(() => {
        const node = getSelection()?.anchorNode;
        const element = node instanceof Element ? node : node?.parentElement;
        return getComputedStyle(element!.closest('.fny-group')!).contentVisibility;
      }),
    ).toBe('visible');
    await page.keyboard.type('z');
    expect(await lastCommand(page, 4)).toMatchObject({ type: 'insertText', offset: 0, text: 'z' });
    await page.close();
  });
});

describe('a render beside the editor', () => {
  const doc = paragraphs(300);
  it('leaves the text of the focused editor unread', async () => {
    const page = await open(doc);
    await caretIn(page, 'Paragraph 150', 'End');
    // A toast renders through React; its commit used to walk every text node of the editor.
    await page.evaluate(() => {
      const w = window as unknown as { __reads: number };
      w.__reads = 0;
      const value = Object.getOwnPropertyDescriptor(Node.prototype, 'nodeValue')!;
      Object.defineProperty(Node.prototype, 'nodeValue', {
        ...value,
        get(this: Node) {
          if (this.nodeType === Node.TEXT_NODE) w.__reads += 1;
          return value.get!.call(this);
        },
      });
      (
        window as unknown as { __fennoryWrite: { pushError(e: unknown): void } }
      ).__fennoryWrite.pushError(new Error('shown'));
    });
    await expect.poll(() => page.getByTestId('toast').count()).toBe(1);
    expect(
      await page.evaluate(() => document.activeElement?.classList.contains('ProseMirror')),
    ).toBe(true);
    expect(
      await page.evaluate(() => (window as unknown as { __reads: number }).__reads),
    ).toBeLessThan(doc.body!.length / 10);
    await page.close();
  });
});

describe('the cursor kept in view', () => {
  const doc = paragraphs(60);
  it('scrolls to the cursor as new lines move it below the view, in the frame after the key', async () => {
    const page = await open(doc);
    await page.setViewportSize({ width: 1000, height: 600 });
    // The last paragraph wholly in view: the new lines go below its edge.
    const last = await page.evaluate(() => {
      const area = document.querySelector('.write-scroll')!.getBoundingClientRect();
      const shown = [...document.querySelectorAll('.tiptap p')].filter(
        (p) => p.getBoundingClientRect().bottom < area.bottom,
      );
      return shown.at(-1)!.textContent!;
    });
    await caretIn(page, last, 'End');
    const caretBelow = () =>
      page.evaluate(() => {
        const area = document.querySelector('.write-scroll')!.getBoundingClientRect();
        // The line the cursor is on: an empty paragraph's collapsed range has no box.
        const at = getSelection()!.focusNode!;
        const line = (at instanceof Element ? at : at.parentElement!).getBoundingClientRect();
        return line.bottom - area.bottom;
      });
    // Enter is the editor's own, which the browser does not scroll for.
    for (let i = 0; i < 8; i++) await page.keyboard.press('Enter');
    await expect.poll(caretBelow).toBeLessThanOrEqual(0);
    expect(
      await page.evaluate(() => document.querySelector('.write-scroll')!.scrollTop),
    ).toBeGreaterThan(0);
    await page.close();
  });
});

describe('Ctrl+End and Ctrl+Home', () => {
  const doc = paragraphs(60);
  it('bring the caret into view also when it is already at that end of the document', async () => {
    const page = await open(doc);
    await page.setViewportSize({ width: 1000, height: 600 });
    await caretIn(page, 'Paragraph 1', 'Home');
    /**
     * How far the caret lies outside the scroll area, in whole pixels (0 when
     * inside): its own box, as the editor scrolls to it, not its paragraph's
     * line box, which the line's leading makes taller.
     */
    const outside = () =>
      page.evaluate(() => {
        const area = document.querySelector('.write-scroll')!.getBoundingClientRect();
        const caret = getSelection()!.getRangeAt(0).getBoundingClientRect();
        return Math.floor(Math.max(0, caret.bottom - area.bottom, area.top - caret.top));
      });
    /** The paragraph of the editor's own selection, once it has read the one the browser moved. */
    const caretParagraph = () =>
      page.evaluate(() => {
        const dom = document.querySelector('.ProseMirror') as unknown as {
          editor: { state: { selection: { $head: { parent: { textContent: string } } } } };
        };
        return dom.editor.state.selection.$head.parent.textContent;
      });
    const scrollTo = (top: number) =>
      page.evaluate((y) => document.querySelector('.write-scroll')!.scrollTo({ top: y }), top);
    for (const [key, away, paragraph] of [
      ['Control+End', 0, 'Paragraph 60'],
      ['Control+Home', 1e6, 'Paragraph 1'],
    ] as const) {
      await page.keyboard.press(key);
      await expect.poll(outside).toBe(0);
      // The editor reads the caret the browser moved a moment later and
      // scrolls to it then: scrolled away before, the view came back.
      await expect.poll(caretParagraph).toBe(paragraph);
      // Scrolled away from the caret, the same key again brings it back.
      await scrollTo(away);
      await expect.poll(outside).toBeGreaterThan(0);
      await page.keyboard.press(key);
      await expect.poll(outside).toBe(0);
    }
    await page.close();
  });
});

describe('typing before an object wrapped top and bottom', () => {
  // The browser has no caret place before an object drawn as a block: its
  // own typing went to the end of the paragraph before.
  const box = (id: number): Inline => ({
    kind: 'drawing',
    value: {
      ...textBox,
      id,
      text: { blocks: [para(id + 1, 'Box')] },
      anchor: { ...textBox.anchor, wrap: 'topAndBottom' },
    } as unknown as JsonObject,
  });
  const tail: Inline = { kind: 'run', value: { text: 'tail' } };
  const cases: [string, Inline[], number][] = [
    ['alone in its paragraph', [box(40)], 0],
    ['before text', [box(40), tail], 0],
    ['between two of them', [box(40), box(50)], 1],
  ];
  it.each(cases)('%s types at the caret', async (_name, inlines, offset) => {
    const page = await open({
      body: [para(1, 'First'), { kind: 'paragraph', value: { id: 2, inlines } }, para(3, 'Last')],
    });
    await expect.poll(() => page.getByTestId('drawing-text').count(), patience).toBeGreaterThan(0);
    const before = (await sentCommands(page)).length;
    // The caret right before the object (the paragraph start or after the first box).
    await page.evaluate((at) => {
      const dom = document.querySelector('.ProseMirror') as unknown as {
        editor: { view: { focus(): void }; commands: { setTextSelection(pos: number): void } };
      };
      // The view's own focus, at once: the editor's focus command focuses
      // only a frame later, after the caret below is set.
      dom.editor.view.focus();
      // The first paragraph is "First": its node ends at 7, the second's text starts at 8.
      dom.editor.commands.setTextSelection(8 + at);
    }, offset);
    await page.keyboard.type('x');
    expect(await commandsSince(page, before, 1)).toEqual([
      expect.objectContaining({ type: 'insertText', block: 2, offset, text: 'x' }),
    ]);
    await page.close();
  });
});
