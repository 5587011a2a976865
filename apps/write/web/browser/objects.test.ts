// Several floating pictures arranged in Chromium with the fake bridge, where
// their places come from the real layout: a Shift+click adds the second
// picture to the selection, Align Top against each other moves only the
// lower one, an arrow key moves both in one command, and Group replaces them
// with one group drawing.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData, Inline } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { commandsSince, openDocument, patience, sentCommands, useBrowser } from './harness';

const chromium = useBrowser();
const EMU = 9525;

/** A 100 × 50 px picture in front of the text at (x, y) px from its paragraph. */
const picture = (x: number, y: number): Inline =>
  ({
    kind: 'image',
    value: {
      media: 1,
      width: 100 * EMU,
      height: 50 * EMU,
      anchor: {
        wrap: 'inFront',
        h: { relativeTo: 'column', place: { kind: 'offset', value: x * EMU } },
        v: { relativeTo: 'paragraph', place: { kind: 'offset', value: y * EMU } },
      },
    },
  }) as unknown as Inline;

const doc = {
  styles: builtInStyles,
  numbering: { defs: [] },
  body: [
    para(1, 'Intro'),
    {
      kind: 'paragraph',
      value: {
        id: 2,
        inlines: [{ kind: 'run', value: { text: 'Pictures' } }, picture(0, 0), picture(200, 40)],
      },
    } as unknown as Block,
  ],
} as unknown as DocumentData;

async function open(): Promise<Page> {
  const page = await openDocument(chromium, doc, { width: 1400, height: 900 });
  await expect.poll(() => page.locator('.inline-image-wrap.floating').count(), patience).toBe(2);
  return page;
}

type Anchored = { anchor: { h: { place: { value: number } }; v: { place: { value: number } } } };
const place = (c: Record<string, unknown>) => {
  const a = (c as unknown as Anchored).anchor;
  return [a.h.place.value / EMU, a.v.place.value / EMU];
};

/** The horizontal offsets of the editor's pictures, in px to 0.01. */
function pictureOffsets(page: Page): Promise<number[]> {
  return page.evaluate((emu) => {
    type Node = { type: { name: string }; attrs: { anchor?: Anchored['anchor'] } };
    const el = document.querySelector('.ProseMirror') as unknown as {
      editor: { state: { doc: { descendants(f: (n: Node) => void): void } } };
    };
    const out: number[] = [];
    el.editor.state.doc.descendants((n) => {
      if (n.type.name === 'image' && n.attrs.anchor)
        out.push(Math.round((n.attrs.anchor.h.place.value / emu) * 100) / 100);
    });
    return out;
  }, EMU);
}

describe('several objects', () => {
  it('selects with Shift, aligns to each other, moves with an arrow and groups', async () => {
    const page = await open();
    const pictures = page.locator('.inline-image-wrap');
    await pictures.nth(0).click();
    await expect.poll(() => page.locator('.inline-image-wrap.selected').count()).toBe(1);
    await pictures.nth(1).click({ modifiers: ['Shift'] });
    await expect.poll(() => page.locator('.inline-image-wrap.fny-object-extra').count()).toBe(1);

    await page.getByRole('tab', { name: 'Picture Format' }).click();
    await page.getByTestId('arrange-align').click();
    const selected = page.getByRole('menuitemradio', { name: 'Align Selected Objects' });
    expect(await selected.isDisabled()).toBe(false);
    let start = (await sentCommands(page)).length;
    await page.getByRole('menuitem', { name: 'Align Top' }).click();
    const [aligned] = await commandsSince(page, start, 1);
    // The lower picture (after "Pictures" and the first) comes up to the first one's top.
    expect(aligned).toMatchObject({ type: 'setImageAnchor', block: 2, offset: 9 });
    const [x, y] = place(aligned!);
    expect(x).toBeCloseTo(200, 1);
    expect(y).toBeCloseTo(0, 1);

    start = (await sentCommands(page)).length;
    await page.keyboard.press('ArrowRight');
    await expect.poll(() => pictureOffsets(page), patience).toEqual([12.48, 212.48]);
    await commandsSince(page, start, 1);
    expect((await sentCommands(page)).length).toBe(start + 1);
    await expect.poll(() => page.locator('.inline-image-wrap.fny-object-extra').count()).toBe(1);

    await page.getByTestId('arrange-group').click();
    await page.getByRole('menuitem', { name: 'Group', exact: true }).click();
    await expect
      .poll(() => page.locator('.drawing-wrap.selected[data-kind="group"]').count(), patience)
      .toBe(1);
    expect(await pictures.count()).toBe(0);
  });
});

describe('a picture the web view cannot show', () => {
  it('keeps its frame with its name', async () => {
    const unknown = (name?: string): Inline =>
      ({
        kind: 'image',
        value: { media: 7, width: 100 * EMU, height: 50 * EMU, ...(name ? { name } : {}) },
      }) as unknown as Inline;
    const page = await openDocument(
      chromium,
      {
        styles: builtInStyles,
        numbering: { defs: [] },
        body: [{ kind: 'paragraph', value: { id: 1, inlines: [unknown('Logo.pdf'), unknown()] } }],
      },
      { width: 1200, height: 800 },
    );
    const frames = page.locator('.inline-image-wrap .picture-frame');
    await expect.poll(() => page.locator('.inline-image.missing').count(), patience).toBe(2);
    const names = await frames.evaluateAll((els) =>
      els.map((el) => getComputedStyle(el, '::after').content),
    );
    expect(names).toEqual(['"Logo.pdf"', '"Picture"']);
    await page.close();
  });
});
