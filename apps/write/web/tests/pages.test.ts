import { describe, expect, it } from 'vitest';
import { buildFlow } from '../src/write/pages/flow';
import {
  formatPageNumber,
  pageBox,
  pageGeometry,
  pageIndexAt,
  sectionBreakKind,
} from '../src/write/pages/numbers';
import { columnsOf, paginate } from '../src/write/pages/paginate';
import { BOX, LINE, layout, notes, options, para, plain, table } from './pagesFixtures';

const starts = (r: ReturnType<typeof layout>['result']) => r.pages.map((p) => p.start);

describe('breaking text into pages', () => {
  it('gives an empty document one page numbered 1', () => {
    const { result } = layout({ blocks: [] });
    expect(result.pages).toHaveLength(1);
    expect(result.pages[0]).toMatchObject({ start: 0, end: 0, value: 1, first: true });
    expect(result.origin).toBe(BOX.bodyTop);
  });

  // Ten 20 px lines fill a page body.
  const cases: { name: string; blocks: Parameters<typeof para>[0][]; starts: number[] }[] = [
    { name: 'lines fill pages in order', blocks: [{ lines: 25 }], starts: [0, 10, 20] },
    {
      name: 'a three-line paragraph under widow control never splits',
      blocks: [{ lines: 8 }, { lines: 3 }],
      starts: [0, 8],
    },
    {
      name: 'a four-line paragraph whose first three fit splits two and two',
      blocks: [{ lines: 7 }, { lines: 4 }],
      starts: [0, 9],
    },
    {
      name: 'without widow control the break falls where the page is full',
      blocks: [{ lines: 8 }, { lines: 3, flow: { widowControl: false } }],
      starts: [0, 10],
    },
    {
      name: 'a keepLines paragraph longer than a page starts a page, then breaks when full',
      blocks: [{ lines: 3 }, { lines: 15, flow: { keepLines: true } }],
      starts: [0, 3, 13],
    },
    {
      name: 'a keepNext heading moves to the next page with its paragraph',
      blocks: [{ lines: 9 }, { lines: 1, flow: { keepNext: true } }, { lines: 3 }],
      starts: [0, 9],
    },
    {
      name: 'keep with next runs through a chain of headings',
      blocks: [
        { lines: 8 },
        { lines: 1, flow: { keepNext: true } },
        { lines: 1, flow: { keepNext: true } },
        { lines: 2 },
      ],
      starts: [0, 8],
    },
    {
      name: 'keep rules that would empty the page are ignored',
      blocks: [
        { lines: 1, flow: { keepNext: true } },
        { lines: 1, flow: { keepNext: true } },
        { lines: 12, flow: { keepLines: true } },
      ],
      starts: [0, 10],
    },
    {
      name: 'a page break before a paragraph starts a page',
      blocks: [{ lines: 2 }, { lines: 2, pageBreakBefore: true }],
      starts: [0, 2],
    },
  ];
  it.each(cases)('$name', ({ blocks, starts: expected }) => {
    const { result } = layout({ blocks: blocks.map(para) });
    expect(starts(result)).toEqual(expected);
    // Each page's first unit lands on its body top.
    for (const p of result.pages) {
      expect(result.vtop[p.start]).toBe(p.sheetTop + p.box.bodyTop);
    }
  });

  it('places spacers that bring each page start to the next body top', () => {
    const { flow, result } = layout({ blocks: [para({ lines: 12 })] });
    expect(plain(result.spacers)).toEqual([
      { at: { kind: 'inline', pos: 11 }, height: 116, kind: 'page', unit: 10 },
    ]);
    expect(result.pages[1]).toMatchObject({ sheetTop: 316, value: 2, contentEnd: 376 });
    expect(columnsOf(flow, result, result.pages[1]!)[0]!.fragments).toEqual([
      { block: 0, from: 10, to: 12, top: 200, bottom: 240, y: 20 },
    ]);
    expect(result.height).toBe(616);
  });
});

describe('sections', () => {
  it('leaves an empty first page when a section must start on an even page', () => {
    const { result } = layout(
      { blocks: [para({ lines: 15, sectionEnd: 0 }), para({ lines: 2 })], sections: [0, 1] },
      {},
      () => 'even',
    );
    expect(result.pages.map((p) => [p.value, p.section, p.first, p.end - p.start])).toEqual([
      [1, 0, true, 10],
      [2, 0, false, 5],
      [3, 1, true, 0],
      [4, 1, false, 2],
    ]);
  });

  it('restarts page numbers where a section asks for it', () => {
    const { result } = layout(
      { blocks: [para({ lines: 15, sectionEnd: 0 }), para({ lines: 12 })], sections: [0, 1] },
      { numberStart: (s) => (s === 1 ? 1 : undefined) },
    );
    expect(result.pages.map((p) => p.value)).toEqual([1, 2, 1, 2]);
  });

  it('breaks the page between continuous sections of different page sizes', () => {
    const a4 = pageGeometry(undefined);
    const letter = pageGeometry({ width: 12240, height: 15840 });
    expect(sectionBreakKind('continuous', a4, a4)).toBeUndefined();
    expect(sectionBreakKind('continuous', a4, letter)).toBe('page');
    expect(sectionBreakKind('oddPage', a4, a4)).toBe('odd');
    const { result } = layout(
      { blocks: [para({ lines: 2, sectionEnd: 0 }), para({ lines: 2 })], sections: [0, 1] },
      {},
      () => sectionBreakKind('continuous', a4, letter),
    );
    expect(starts(result)).toEqual([0, 2]);
  });
});

describe('footnotes', () => {
  it('cuts a footnote after its last fitting line and carries the rest', () => {
    const { result } = layout({
      blocks: [
        para({ lines: 12, flow: { widowControl: false }, notes: { 7: [1] } }),
        notes([{ id: 1, lines: 5 }]),
      ],
    });
    expect(result.pages[0]!.footnotes).toEqual([{ id: 1, from: 0, to: 20 }]);
    expect(result.pages[0]!.notesHeight).toBe(34);
    expect(result.pages[1]!.footnotes).toEqual([{ id: 1, from: 20, to: 50 }]);
  });

  it('flows endnotes at the document end as lines after the body, beside the footnotes', () => {
    const endnotes = notes([{ id: 1, lines: 2 }]);
    endnotes.items = Array.from({ length: 6 }, (_, i) => ({
      kind: 'line' as const,
      top: i * LINE,
      bottom: (i + 1) * LINE,
    }));
    endnotes.height = 6 * LINE;
    const { flow, result } = layout({
      blocks: [para({ lines: 8, flow: { widowControl: false }, notes: { 0: [1] } }), endnotes],
    });
    expect(flow.units).toHaveLength(14);
    expect(flow.footnotes.get(1)?.height).toBe(20);
    // The footnote (14 + 20 px) leaves room for eight lines of the first body.
    expect(starts(result)).toEqual([0, 8]);
    expect(result.pages[1]!.end).toBe(14);
  });

  it('keep the space after of their paragraphs between notes, not below the last', () => {
    const page = (refs: Record<number, number[]>, ids: number[]) =>
      layout({
        blocks: [
          para({ lines: 12, flow: { widowControl: false }, notes: refs }),
          notes(ids.map((id) => ({ id, lines: 2, after: 10 }))),
        ],
      }).result.pages[0]!;
    // 14 + 20: the space after the only note stands below the body bottom.
    const one = page({ 0: [1] }, [1]);
    expect([one.notesHeight, one.end]).toEqual([34, 8]);
    // 14 + 30 + 20: the first note's space after parts it from the second.
    const two = page({ 0: [1], 1: [2] }, [1, 2]);
    expect([two.notesHeight, two.end]).toEqual([64, 6]);
    expect(two.footnotes).toEqual([
      { id: 1, from: 0, to: 30 },
      { id: 2, from: 0, to: 30 },
    ]);
  });

  it('lets carried notes take at most half of the next body', () => {
    const { result } = layout({
      blocks: [
        para({ lines: 14, flow: { widowControl: false }, notes: { 5: [1] } }),
        notes([{ id: 1, lines: 30 }]),
      ],
    });
    const second = result.pages[1]!.footnotes[0]!;
    expect(second.from).toBeGreaterThan(0);
    expect(second.to - second.from).toBeLessThanOrEqual(BOX.bodyHeight / 2 - 14);
    const pieces = result.pages.flatMap((p) => p.footnotes);
    expect(pieces.at(-1)!.to).toBe(300);
  });

  it('carries a footnote whole when the page holds other notes, else moves the line', () => {
    const beside = layout({
      blocks: [
        para({ lines: 12, flow: { widowControl: false }, notes: { 0: [1], 7: [2] } }),
        notes([
          { id: 1, lines: 2 },
          { id: 2, lines: 3 },
        ]),
      ],
    }).result;
    expect(beside.pages[0]!.footnotes).toEqual([{ id: 1, from: 0, to: 20 }]);
    expect(beside.pages[0]!.end).toBe(8);
    expect(beside.pages[1]!.footnotes[0]).toEqual({ id: 2, from: 0, to: 30 });

    const alone = layout({
      blocks: [
        para({ lines: 12, flow: { widowControl: false }, notes: { 8: [1] } }),
        notes([{ id: 1, lines: 3 }]),
      ],
    }).result;
    expect(alone.pages[0]!.footnotes).toEqual([]);
    expect(alone.pages[1]!.start).toBe(8);
    expect(alone.pages[1]!.footnotes).toEqual([{ id: 1, from: 0, to: 30 }]);
  });
});

describe('tables', () => {
  it('moves a table whose data rows would start on the next page and repeats its header', () => {
    const rows = [{ header: true }, ...Array.from({ length: 14 }, () => ({}))];
    const { result } = layout({ blocks: [para({ lines: 9 }), table(rows)] });
    expect(starts(result)).toEqual([0, 9, 19]);
    expect(result.pages[1]!.repeat).toBeUndefined();
    expect(result.pages[2]!.repeat).toEqual({ table: 0, height: LINE });
    const third = result.pages[2]!;
    expect(result.vtop[third.start]).toBe(third.sheetTop + third.box.bodyTop + LINE);
  });

  it.each([300, 700])('cuts a row of %i px that may not split at the body bottom', (height) => {
    const { result } = layout({
      blocks: [table([{ height, cantSplit: true, cells: [1] }]), para({ lines: 1 })],
    });
    expect(result.pages[0]!.clips).toEqual([{ unit: 0, bottom: 220 }]);
    expect(result.pages[0]!.contentEnd).toBe(220);
    const next = result.pages[1]!;
    expect(result.vtop[1]).toBe(next.sheetTop + next.box.bodyTop);
  });

  it('splits a tall row across pages cell by cell', () => {
    const { result } = layout({ blocks: [table([{ cells: [15, 4] }]), para({ lines: 1 })] });
    expect(result.pages).toHaveLength(2);
    expect(result.pages[0]!.rowWindows).toEqual([{ unit: 0, top: 20, bottom: 220 }]);
    expect(result.pages[1]!.rowWindows).toEqual([{ unit: 0, top: 336, bottom: 436 }]);
    expect(result.spacers.map((s) => [s.at, s.height])).toEqual([
      [{ kind: 'inline', pos: 12 }, 116],
    ]);
    expect(result.vtop[1]).toBe(436);
  });
});

describe('column regions', () => {
  const columns = [
    { x: 0, width: 200 },
    { x: 220, width: 200 },
  ];
  it('balances a region that fits on one page', () => {
    const { flow, result } = layout({ blocks: [para({ lines: 10 })], regions: [true], columns });
    const page = result.pages[0]!;
    expect(page.sets).toEqual([{ region: 0, top: 20, height: 100 }]);
    expect(page.regionColumns.map((c) => [c.start, c.end])).toEqual([
      [0, 5],
      [5, 10],
    ]);
    expect(plain(result.spacers)).toEqual([
      { at: { kind: 'inline', pos: 6 }, height: 0, kind: 'column', unit: 5 },
    ]);
    expect(columnsOf(flow, result, page).map((c) => c.x)).toEqual([0, 220]);
  });

  it('starts the next column at a column break', () => {
    const { result } = layout({
      blocks: [para({ lines: 10, columnBreakAt: [2], flow: { widowControl: false } })],
      regions: [true],
      columns,
    });
    expect(result.pages[0]!.regionColumns.map((c) => [c.start, c.end])).toEqual([
      [0, 2],
      [2, 10],
    ]);
    expect(result.spacers).toEqual([]);
  });

  it('moves the rest of a region to the next page with a spanning spacer at a page break', () => {
    const { result } = layout({
      blocks: [para({ lines: 4 }), para({ lines: 4, pageBreakBefore: true }), para({ lines: 1 })],
      regions: [true, true, false],
      columns,
    });
    expect(starts(result)).toEqual([0, 4]);
    expect(result.spacers.filter((s) => s.kind === 'span').map((s) => s.unit)).toEqual([4]);
    // The paragraph after the region starts below its taller column.
    const second = result.pages[1]!;
    expect(result.vtop[8]).toBe(second.sheetTop + second.box.bodyTop + 2 * LINE);
  });
});

describe('page geometry and numbers', () => {
  it('reads twips with A4 defaults and hides white space by keeping only the body', () => {
    const geo = pageGeometry({ width: 16838, height: 11906, margins: { top: 720 } });
    expect(geo).toMatchObject({ width: 16838 / 15, height: 11906 / 15, top: 48, left: 96 });
    expect(pageBox(pageGeometry(undefined), 0, 0, false)).toEqual({
      height: 1123,
      bodyTop: 96,
      bodyHeight: 931,
    });
    expect(pageBox(pageGeometry(undefined), 80, 0, true)).toEqual({
      height: 1123 - 96 - 127,
      bodyTop: 0,
      bodyHeight: 1123 - 96 - 127,
    });
    expect(pageBox(pageGeometry({ height: 1500 }), 0, 0, false).bodyHeight).toBe(48);
  });

  it.each([
    [4, 'lowerRoman', 'iv'],
    [1994, 'upperRoman', 'MCMXCIV'],
    [28, 'lowerLetter', 'bb'],
    [3, 'upperLetter', 'C'],
    [7, 'decimalZero', '07'],
    [12, 'decimalZero', '12'],
    [0, 'lowerRoman', '0'],
    [5, undefined, '5'],
  ])('formats %i as %s: %s', (value, format, text) => {
    expect(formatPageNumber(value, format)).toBe(text);
  });

  it('finds the page holding a position', () => {
    const starts = [0, 40, 40, 90];
    expect([0, 39, 40, 89, 90, 500].map((p) => pageIndexAt(starts, p))).toEqual([0, 0, 2, 2, 3, 3]);
    expect(pageIndexAt([], 3)).toBe(-1);
  });
});

describe('flow', () => {
  it('collapses margins and puts pending breaks on the next block', () => {
    const a = { ...para({ lines: 1 }), mb: 10, breakAfter: 'page' as const };
    const b = { ...para({ lines: 1 }), mt: 16 };
    const flow = buildFlow(
      [
        { measure: a, pos: 0, section: 0, region: false },
        { measure: b, pos: 5, section: 0, region: false },
      ],
      () => undefined,
      'k',
    );
    expect(flow.units[1]).toMatchObject({ top: 36, collapse: 16, breakBefore: 'page' });
    expect(flow.end).toBe(56);
    expect(paginate(flow, options()).pages).toHaveLength(2);
  });
});
