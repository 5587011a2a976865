// The print laid out again for other options: when it is needed, the scale
// a typed text gives, and the page size and clean-up of a new layout.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { scaleOf } from '../src/write/backstage/PrintPanel';
import { DEFAULT_PRINT_OPTIONS, type PrintOptions } from '../src/write/pages/print';
import { printsAsLaidOut, relayoutForPrint } from '../src/write/pages/printLayout';
import { editorWith } from './editorHarness';

const para = (id: number, text: string) => ({
  kind: 'paragraph' as const,
  value: { id, inlines: [{ kind: 'run' as const, value: { text } }] },
});

// jsdom lays nothing out; its ranges have no boxes at all.
const rects = Range.prototype.getClientRects;
beforeAll(() => {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
});
afterAll(() => {
  Range.prototype.getClientRects = rects;
});

describe('print layout options', () => {
  it.each<[Partial<PrintOptions>, boolean]>([
    [{}, true],
    [{ range: '2-3' }, true],
    [{ paper: 'Letter' }, false],
    [{ orientation: 'landscape' }, false],
    [{ margins: 'narrow' }, false],
    [{ scale: 50 }, false],
    [{ markup: true }, false],
  ])('prints %j as laid out on screen: %s', (change, same) => {
    expect(printsAsLaidOut({ ...DEFAULT_PRINT_OPTIONS, ...change })).toBe(same);
  });

  it.each<[string, number | null]>([
    ['50', 50],
    [' 80 ', 80],
    ['25', 25],
    ['200', 200],
    ['24', null],
    ['201', null],
    ['5.5', null],
    ['-50', null],
    ['', null],
  ])('reads the scale %j as %s', (text, scale) => {
    expect(scaleOf(text)).toBe(scale);
  });

  it.each<[Partial<PrintOptions>, number, number]>([
    // The document's page is A4 portrait (no page set).
    [{ paper: 'Letter' }, 8.5, 11],
    [{ paper: 'Letter', orientation: 'landscape' }, 11, 8.5],
    [{ paper: 'A3' }, 297 / 25.4, 420 / 25.4],
    // The scale changes the layout, never the paper.
    [{ scale: 50 }, 794 / 96, 1123 / 96],
  ])('lays %j out on a page of %f × %f inches and leaves nothing behind', (change, w, h) => {
    const editor = editorWith({ body: [para(1, 'Alpha'), para(2, 'Bravo')] });
    const before = document.body.children.length;
    const doc = relayoutForPrint(
      editor.view,
      [],
      undefined,
      { ...DEFAULT_PRINT_OPTIONS, ...change },
      () => ({}),
    );
    expect([doc.widthIn, doc.heightIn]).toEqual([expect.closeTo(w, 3), expect.closeTo(h, 3)]);
    expect(doc.pages.length).toBeGreaterThanOrEqual(1);
    expect(doc.pages.join('')).toContain('Alpha');
    expect(doc.pages.some((p) => p.includes('fny-write-scaled'))).toBe(change.scale === 50);
    expect(document.body.children.length).toBe(before);
  });

  it('keeps the headers and footers of the sections', () => {
    const story = (text: string) => [para(90, text)];
    const sections = [
      { id: 1, headers: { default: story('Head') }, footers: { default: story('Foot') } },
    ];
    const editor = editorWith({ body: [para(1, 'Alpha')], sections });
    const doc = relayoutForPrint(
      editor.view,
      sections,
      undefined,
      { ...DEFAULT_PRINT_OPTIONS, paper: 'Letter' },
      () => ({}),
    );
    expect(doc.pages[0]).toMatch(/fny-write-hf[^>]*>Head</);
    expect(doc.pages[0]).toMatch(/fny-write-hf[^>]*>Foot</);
  });

  it('measures the blocks with their own spacing, which the printed pieces drop', () => {
    // 12,000 twips (800 px) after each paragraph: two fit in an A4 body of 931 px,
    // the third starts the next page; without its spacing all would share one.
    const spaced = (id: number) => ({
      kind: 'paragraph' as const,
      value: { ...para(id, 'P' + id).value, props: { spacing: { after: 12000 } } },
    });
    const editor = editorWith({ body: [spaced(1), spaced(2), spaced(3)] });
    const doc = relayoutForPrint(
      editor.view,
      [],
      undefined,
      { ...DEFAULT_PRINT_OPTIONS, margins: 'normal' },
      () => ({}),
    );
    expect(doc.pages.length).toBe(2);
    expect(doc.pages.join('')).not.toMatch(/margin-bottom: 800px/);
  });

  it('prints a landscape second section on landscape pages of the chosen paper', () => {
    const A4 = { width: 11906, height: 16838 };
    const sections = [
      { id: 1, kind: 'nextPage', page: A4 },
      { id: 2, kind: 'nextPage', page: { width: A4.height, height: A4.width } },
    ];
    const ends = {
      ...para(1, 'Portrait'),
      value: { ...para(1, 'Portrait').value, props: { sectionEnd: 1 } },
    };
    const editor = editorWith({ body: [ends, para(2, 'Landscape')], sections } as never);
    const doc = relayoutForPrint(
      editor.view,
      sections as never,
      undefined,
      { ...DEFAULT_PRINT_OPTIONS, paper: 'Letter', scale: 50 },
      () => ({}),
    );
    expect(doc.pages.length).toBe(2);
    expect([doc.widthIn, doc.heightIn]).toEqual([8.5, 11]);
    // The landscape page has a named size of its own, in paper inches whatever the scale.
    expect(doc.pages[0]).not.toContain('fny-wsize');
    expect(doc.pages[1]).toContain('fny-wsize fny-wsize-1');
    expect(doc.css).toContain('@page fny-wsize-1 { size: 11.000in 8.500in; margin: 0; }');
    expect(doc.pages[1]).toContain('Landscape');
  });

  it('adds the comment threads beside the pages only with markup and comments', () => {
    const commented = {
      kind: 'paragraph' as const,
      value: {
        id: 1,
        inlines: [
          { kind: 'commentStart', value: { id: 4 } },
          { kind: 'run', value: { text: 'Seen' } },
          { kind: 'commentEnd', value: { id: 4 } },
        ],
      },
    };
    const comments = [
      { id: 4, author: 'Ann', date: '2024-05-06T07:08:09Z', content: [para(9, 'Look <here>')] },
      { id: 5, author: 'Bob', parent: 4, content: [para(10, 'Done')] },
    ];
    const editor = editorWith({ body: [commented], comments } as never);
    const print = (markup: boolean, list: object[]) =>
      relayoutForPrint(
        editor.view,
        [],
        undefined,
        { ...DEFAULT_PRINT_OPTIONS, markup },
        () => ({}),
        { comments: list as never, formatDate: () => 'May 6' },
      );
    const doc = print(true, comments);
    expect(doc.pages[0]).toContain('fny-markup-page');
    expect(doc.pages[0]).toContain('<b>Ann</b> · May 6');
    expect(doc.pages[0]).toContain('Look &#60;here&#62;');
    expect(doc.pages[0]).toMatch(/fny-markup-reply.*Bob.*Done/);
    expect(doc.css).toContain('#fff3b0');
    for (const plain of [print(false, comments), print(true, [])]) {
      expect(plain.pages[0]).not.toContain('fny-markup');
      expect(plain.css).not.toContain('#fff3b0');
    }
  });
});
