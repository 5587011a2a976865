// The print options' pure parts: page ranges, the page a print lays out on,
// and the paper sent to the shell; and a print through a shell that prints
// every page on one paper.
import { describe, expect, it, vi } from 'vitest';
import type { Platform } from '../src/app/platform';
import { pageGeometry } from '../src/write/pages/numbers';
import {
  DEFAULT_PRINT_OPTIONS,
  effectivePage,
  paperOf,
  parsePageRange,
  printPages,
  PRINT_ROOT_ID,
  type PrintDocument,
  type RangeResult,
} from '../src/write/pages/print';

describe('page ranges', () => {
  const cases: { text: string; count: number; want: RangeResult }[] = [
    { text: '', count: 3, want: { pages: [1, 2, 3] } },
    { text: '  ', count: 0, want: { error: 'print.nothing' } },
    { text: '1-3,5', count: 6, want: { pages: [1, 2, 3, 5] } },
    { text: '-2', count: 6, want: { pages: [1, 2] } },
    { text: '4-', count: 6, want: { pages: [4, 5, 6] } },
    { text: '5; 2 - 3, 2', count: 6, want: { pages: [2, 3, 5] } },
    { text: '3-1', count: 6, want: { error: 'print.range.invalid', part: '3-1' } },
    { text: '0', count: 6, want: { error: 'print.range.invalid', part: '0' } },
    { text: 'a', count: 6, want: { error: 'print.range.notPage', part: 'a' } },
    { text: '1 2', count: 6, want: { error: 'print.range.notPage', part: '1 2' } },
    { text: '-', count: 6, want: { error: 'print.range.notPage', part: '-' } },
    { text: '9', count: 5, want: { error: 'print.range.pages', count: 5 } },
    { text: '4-9', count: 5, want: { pages: [4, 5] } },
  ];
  it.each(cases)('"$text" of $count pages', ({ text, count, want }) => {
    expect(parsePageRange(text, count)).toEqual(want);
  });
});

describe('the page of a print', () => {
  const a4 = pageGeometry(undefined);
  it('keeps the document page with the default options', () => {
    expect(effectivePage(a4, DEFAULT_PRINT_OPTIONS)).toEqual(a4);
  });

  it('takes another paper, orientation and margins', () => {
    const letter = effectivePage(a4, { ...DEFAULT_PRINT_OPTIONS, paper: 'Letter' });
    expect([letter.width, letter.height]).toEqual([816, 1056]);
    const turned = effectivePage(a4, { ...DEFAULT_PRINT_OPTIONS, orientation: 'landscape' });
    expect([turned.width, turned.height]).toEqual([a4.height, a4.width]);
    const narrow = effectivePage(a4, { ...DEFAULT_PRINT_OPTIONS, margins: 'narrow' });
    expect([narrow.top, narrow.left]).toEqual([48, 48]);
    expect(narrow.header).toBeCloseTo(28.8, 6);
  });

  it('sends A4 portrait as 210 × 297 mm', () => {
    expect(paperOf(210 / 25.4, 297 / 25.4)).toEqual({
      widthMm: 210,
      heightMm: 297,
      landscape: false,
    });
    expect(paperOf(11, 8.5).landscape).toBe(true);
  });
});

describe('a print through a shell that prints every page on one paper', () => {
  const tall: [number, number] = [210 / 25.4, 297 / 25.4];
  const wide: [number, number] = [297 / 25.4, 210 / 25.4];
  const doc: PrintDocument = {
    widthIn: tall[0],
    heightIn: tall[1],
    css: '',
    pages: ['<p>Tall</p>', '<p>Wide</p>', '<p>Wide again</p>'],
    sizes: [tall, wide, wide],
    head: '',
  };
  // The paper is the first printed page's; the pages of the other way round are turned onto it.
  const cases = [
    { pages: undefined, landscape: false, turned: ['Wide', 'Wide again'] },
    { pages: [2, 3], landscape: true, turned: [] },
    { pages: [1, 3], landscape: false, turned: ['Wide again'] },
  ];
  it.each(cases)('of pages $pages', async ({ pages, landscape, turned }) => {
    const print = vi.fn(async () => {
      window.dispatchEvent(new Event('afterprint'));
    });
    const platform = { capabilities: { onePaper: true }, print } as unknown as Platform;
    await printPages(doc, platform, pages);
    expect(print).toHaveBeenCalledWith(expect.objectContaining({ landscape }));
    const fits = document.querySelectorAll<HTMLElement>(`#${PRINT_ROOT_ID} .fny-print-fit`);
    expect([...fits].map((f) => f.textContent)).toEqual(turned);
    for (const f of fits) expect(f.style.transform).toContain('rotate(-90deg)');
  });
});
