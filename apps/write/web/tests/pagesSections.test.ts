// Sections as pagination reads them (column widths, the frame of sheets of
// several sizes, header and footer stories) and the layout record built
// from a paginate result.
import { describe, expect, it } from 'vitest';
import type { JsonObject, Section } from '../src/write/model/types';
import { buildLayout, pageAt } from '../src/write/pages/layout';
import { visibleSheets } from '../src/write/pages/PageSurface';
import {
  columnWidths,
  frameGeometry,
  headerFooterStory,
  storyText,
} from '../src/write/pages/sections';
import {
  field,
  inputs,
  layout,
  layoutInput,
  para,
  story as inlinesStory,
  text,
} from './pagesFixtures';

describe('column widths', () => {
  const cases: {
    name: string;
    columns: Parameters<typeof columnWidths>[0];
    content: number;
    want: { width: number; space: number }[];
  }[] = [
    {
      name: 'two equal columns with the default spacing',
      columns: { count: 2 },
      content: 9026,
      want: [
        { width: 4153, space: 720 },
        { width: 4153, space: 0 },
      ],
    },
    {
      name: 'unequal widths are kept when they fill the content width',
      columns: { count: 2, equal: false, widths: [{ width: 2907, space: 720 }, { width: 5399 }] },
      content: 9026,
      want: [
        { width: 2907, space: 720 },
        { width: 5399, space: 0 },
      ],
    },
    {
      name: 'unequal widths that do not fill it are scaled to fit',
      columns: { count: 2, equal: false, widths: [{ width: 1000, space: 500 }, { width: 3000 }] },
      content: 9000,
      want: [
        { width: 2000, space: 1000 },
        { width: 6000, space: 0 },
      ],
    },
    {
      name: 'a count out of range is brought to 1 .. 45',
      columns: { count: 0 },
      content: 9026,
      want: [{ width: 9026, space: 0 }],
    },
    {
      name: 'widths never go below zero',
      columns: { count: 3, spacing: 6000 },
      content: 9026,
      want: [
        { width: 0, space: 6000 },
        { width: 0, space: 6000 },
        { width: 0, space: 0 },
      ],
    },
  ];
  it.each(cases)('$name', ({ columns, content, want }) => {
    expect(columnWidths(columns, content)).toEqual(want);
  });
});

const portrait = { width: 11906, height: 16838 };
const landscape = { width: 16838, height: 11906 };

describe('the frame of sections with pages of two sizes', () => {
  it('centres the narrower sheets in the widest and shifts the landscape text column', () => {
    const frame = frameGeometry(
      [
        { id: 1, page: portrait },
        { id: 2, page: landscape },
      ] as Section[],
      undefined,
    );
    expect(frame.mixed).toBe(true);
    expect(frame.width).toBeCloseTo(16838 / 15, 3);
    const [a, b] = frame.sections;
    expect(a!.x).toBeCloseTo((16838 - 11906) / 30, 3);
    expect(b!.x).toBe(0);
    expect(frame.left).toBeCloseTo(a!.x + 96, 3);
    expect(b!.dx).toBeCloseTo(-a!.x, 3);
    expect(b!.extra).toBeCloseTo((16838 - 11906) / 15, 3);
  });

  it('is one sheet of the document page without sections', () => {
    const frame = frameGeometry([], portrait);
    expect(frame.mixed).toBe(false);
    expect(frame.sections).toHaveLength(1);
    expect(frame.left).toBe(96);
  });
});

const story = (text: string, field?: string): JsonObject[] => [
  {
    kind: 'paragraph',
    value: {
      id: 1,
      inlines: [
        { kind: 'run', value: { text } },
        ...(field ? [{ kind: 'field', value: { kind: { kind: field }, cached: '7' } }] : []),
      ],
    },
  },
];

describe('header and footer stories of a page', () => {
  const sections = [
    {
      id: 1,
      titlePage: true,
      headers: { default: story('Body '), first: story('Cover') },
      footers: { default: story('Page ', 'page'), even: story('Even ', 'page') },
    },
    { id: 2 },
  ] as unknown as Section[];
  const cases: {
    name: string;
    part: 'headers' | 'footers';
    page: { section: number; first: boolean; value: number };
    want: string;
  }[] = [
    {
      name: 'a title page takes the first-page story',
      part: 'headers',
      page: { section: 0, first: true, value: 1 },
      want: 'Cover',
    },
    {
      name: 'other pages the default one',
      part: 'headers',
      page: { section: 0, first: false, value: 3 },
      want: 'Body ',
    },
    {
      name: 'even pages the even one when any section has one',
      part: 'footers',
      page: { section: 0, first: false, value: 2 },
      want: 'Even {PAGE}',
    },
    {
      name: 'a section without stories takes those of the one before',
      part: 'footers',
      page: { section: 1, first: true, value: 5 },
      want: 'Page {PAGE}',
    },
  ];
  it.each(cases)('$name', ({ part, page, want }) => {
    expect(headerFooterStory(sections, undefined, part, page)).toBe(want);
  });

  it('reads a document without sections from its page setup', () => {
    expect(
      headerFooterStory([], { headerText: 'Draft {PAGE}' }, 'headers', {
        section: 0,
        first: true,
        value: 1,
      }),
    ).toBe('Draft {PAGE}');
  });

  it('turns fields into placeholders, section page counts or their cached text', () => {
    expect(storyText(story('of ', 'numPages'))).toBe('of {NUMPAGES}');
    expect(storyText(story('s ', 'sectionPages'), 4)).toBe('s 4');
    expect(storyText(story('d ', 'date'))).toBe('d 7');
  });
});

describe('the layout record', () => {
  it('numbers pages, fills headers and maps positions to pages', () => {
    // Three ten-line paragraphs: one a page.
    const doc = { blocks: Array.from({ length: 3 }, () => para({ lines: 10 })) };
    const { flow, result } = layout(doc);
    const positions = inputs(doc).map((i) => i.pos);
    const sections = [
      {
        id: 1,
        pageNumberFormat: 'lowerRoman',
        headers: { default: inlinesStory(field('page'), text(' / '), field('numPages')) },
      },
    ] as unknown as Section[];
    const record = buildLayout(layoutInput(flow, result, { sections }));
    expect(record.pages.map((p) => p.number)).toEqual(['i', 'ii', 'iii']);
    expect(record.sheets.map((s) => s.header)).toEqual(['i / 3', 'ii / 3', 'iii / 3']);
    expect(record.pageStarts).toEqual(positions);
    expect(record.nodePage).toEqual([0, 1, 2]);
    expect(pageAt(record, positions[1]! + 5)?.value).toBe(2);
    expect(pageAt(null, 0)).toBeUndefined();
    // With white space hidden no header or footer text is shown.
    const hidden = buildLayout(layoutInput(flow, result, { sections, hide: true, gap: 3 }));
    expect(hidden.sheets.every((s) => s.header === '' && s.footer === '')).toBe(true);
  });
});

describe('drawing only the sheets near the visible band', () => {
  const sheets = Array.from({ length: 100 }, (_, i) => ({ top: i * 1139, height: 1123 }));
  const cases = [
    { name: 'the start of the document', band: { top: 0, bottom: 800 }, want: [0, 2] },
    { name: 'its middle', band: { top: 50 * 1139 + 10, bottom: 50 * 1139 + 810 }, want: [48, 52] },
    {
      name: 'a band over two sheets',
      band: { top: 50 * 1139 + 1000, bottom: 50 * 1139 + 1800 },
      want: [48, 53],
    },
    { name: 'the end', band: { top: 99 * 1139, bottom: 99 * 1139 + 800 }, want: [97, 99] },
  ];
  it.each(cases)('$name', ({ band, want }) => {
    expect(visibleSheets(sheets as never, band)).toEqual(want);
  });
});
