// Header and footer stories drawn outside the editor: their tables take the
// borders and shading of the table styles as the editor's tables do, and
// empty paragraphs keep their line.
import { describe, expect, it } from 'vitest';
import type { JsonObject } from '../src/write/model/types';
import { fillStory, renderStory, richStory } from '../src/write/pages/stories';
import { drawingHtml } from '../src/write/pictures/drawingHtml';
import { registerNodeHtml, sharedSchema } from '../src/write/schema/extensions';
import type { StyleSheet } from '../src/write/styles/resolve';

const para = (id: number, text = ''): JsonObject => ({
  kind: 'paragraph',
  value: { id, inlines: text ? [{ kind: 'run', value: { text } }] : [] },
});
const cell = (id: number, blocks: JsonObject[], props?: JsonObject): JsonObject => ({
  id,
  blocks,
  ...(props ? { props } : {}),
});
const table = (id: number, props: JsonObject, rows: JsonObject[][], rowProps?: JsonObject) => ({
  kind: 'table',
  value: {
    id,
    props,
    rows: rows.map((cells, r) => ({
      id: id + 100 + r,
      cells,
      ...(rowProps ? { props: rowProps } : {}),
    })),
  },
});
const side = (style: string, width: number, hex?: string): JsonObject => ({
  style,
  width,
  color: hex ? { kind: 'rgb', value: hex } : { kind: 'auto' },
});

function cells(story: JsonObject[], styles: StyleSheet | null = null) {
  const { element } = renderStory(story, { schema: sharedSchema(), styles });
  return { element, tds: [...element.querySelectorAll<HTMLTableCellElement>('td')] };
}

/** The last value the cell's style text declares for a property, as written. */
function declared(td: HTMLElement, property: string): string | undefined {
  const values = (td.getAttribute('style') ?? '')
    .split(';')
    .map((part) => part.split(':'))
    .filter(([name]) => name!.trim() === property)
    .map((pair) => pair.slice(1).join(':').trim());
  return values.at(-1);
}
const border = (td: HTMLElement, s: string) => declared(td, 'border-' + s);

describe('stories drawn as more than a line of text', () => {
  const aligned = (alignment: string): JsonObject => ({
    kind: 'paragraph',
    value: {
      id: 1,
      props: { alignment },
      inlines: [{ kind: 'field', value: { kind: { kind: 'page' }, cached: '1' } }],
    },
  });
  it.each<[string, JsonObject[], boolean]>([
    ['plain runs', [para(1, 'Report'), para(2, 'Office')], false],
    ['a tab', [para(1, 'Report\tOffice')], true],
    ['a page number at the right, as a frame aligned right keeps it', [aligned('right')], true],
    ['a centred page number', [para(1, 'Report'), aligned('center')], true],
    ['a page number at the left', [aligned('left')], false],
  ])('%s', (_name, story, rich) => {
    expect(richStory(story)).toBe(rich);
  });
});

describe('tables in header and footer stories', () => {
  it.each<[string, JsonObject, string, string]>([
    // The document's style of that id wins over the page's built-in one.
    ['a table style of the document', { style: 'Boxed' }, '2px solid #ff0000', '2px solid #ff0000'],
    [
      'a built-in table style the document lacks',
      { style: 'TableGrid' },
      '1px solid #000',
      '1px solid #000',
    ],
    [
      "the table's own borders over its style",
      {
        style: 'TableGrid',
        borders: { top: side('double', 15, '0000FF'), insideV: side('none', 0) },
      },
      '3px double #0000FF',
      '1px dashed var(--write-gridline, transparent)',
    ],
    [
      'no style and no borders: only the gridlines',
      {},
      '1px dashed var(--write-gridline, transparent)',
      '1px dashed var(--write-gridline, transparent)',
    ],
  ])('%s', (_name, props, top, between) => {
    const sheet: StyleSheet = {
      defaults: { run: {}, paragraph: {} },
      styles: [
        {
          id: 'Boxed',
          name: 'Boxed',
          kind: 'table',
          table: {
            table: {
              borders: Object.fromEntries(
                ['top', 'left', 'bottom', 'right', 'insideH', 'insideV'].map((s) => [
                  s,
                  side('single', 30, 'ff0000'),
                ]),
              ),
            },
            conditional: [],
          },
        },
      ],
    } as unknown as StyleSheet;
    const { tds } = cells(
      [table(1, props, [[cell(2, [para(3, 'L')]), cell(4, [para(5, 'R')])]])],
      sheet,
    );
    expect(tds).toHaveLength(2);
    expect(border(tds[0]!, 'top')).toBe(top);
    // The left cell's right side is an inside border.
    expect(border(tds[0]!, 'right')).toBe(between);
    expect(tds[0]!.hasAttribute('data-styled')).toBe(true);
  });

  it("draws a cell's own border and shading over the style, and nested tables too", () => {
    const inner = table(20, { style: 'TableGrid' }, [[cell(21, [para(22, 'in')])]]);
    const { tds } = cells([
      table(1, { style: 'TableGrid' }, [
        [
          cell(2, [para(3, 'a'), inner, para(4)], {
            borders: { left: side('dotted', 30, '00FF00') },
            shading: { kind: 'rgb', value: 'FFFF00' },
          }),
        ],
      ]),
    ]);
    const [outer, nested] = tds;
    expect(border(outer!, 'left')).toBe('2px dotted #00FF00');
    expect(border(outer!, 'top')).toBe('1px solid #000');
    expect(declared(outer!, 'background-color')).toBe('#FFFF00');
    expect(border(nested!, 'bottom')).toBe('1px solid #000');
  });

  it('keeps the grid columns a row skips empty before its first cell', () => {
    const { element, tds } = cells([
      table(1, { style: 'TableGrid', colWidths: [600, 600] }, [[cell(2, [para(3, 'x')])]], {
        gridBefore: 1,
      }),
    ]);
    const row = element.querySelector('tr')!;
    expect(row.cells[0]!.className).toBe('fny-grid-before');
    expect(row.cells[1]).toBe(tds.find((td) => td.textContent === 'x'));
  });
});

describe('empty paragraphs of a story', () => {
  it('keep a line at the top level and inside cells', () => {
    const { element } = cells([
      para(1),
      table(2, { style: 'TableGrid' }, [[cell(3, [para(4)])]]),
      para(5, 'text'),
    ]);
    const blocks = [...element.querySelectorAll('p')];
    expect(blocks.map((p) => p.innerHTML)).toEqual(['<br>', '<br>', 'text']);
  });
});

describe('drawings in header and footer stories', () => {
  registerNodeHtml('drawing', drawingHtml);
  const ctx = { schema: sharedSchema(), styles: null };
  const drawing = (value: JsonObject): JsonObject => ({
    kind: 'paragraph',
    value: { id: 1, inlines: [{ kind: 'drawing', value }] },
  });
  const shape = (id: number, extra: JsonObject): JsonObject => ({
    id,
    preset: 'rect',
    width: 952500,
    height: 476250,
    ...extra,
  });
  const pageField = { kind: 'field', value: { kind: { kind: 'page' }, cached: '1' } };
  const cover: JsonObject = {
    id: 20,
    kind: 'group',
    name: 'Cover',
    width: 1905000,
    height: 952500,
    children: [
      { id: 21, kind: 'picture', width: 476250, height: 476250, picture: { media: 3 } },
      shape(22, { preset: 'ribbon', x: 952500, text: { blocks: [para(23, 'Annual report')] } }),
      {
        id: 24,
        kind: 'group',
        y: 476250,
        width: 952500,
        height: 476250,
        children: [
          { id: 25, kind: 'picture', width: 476250, height: 476250, picture: { media: 4 } },
        ],
      },
    ],
  };

  it('draw a group with its pictures, shapes and nested groups', () => {
    const { element } = renderStory([drawing(cover)], ctx);
    const wrap = element.querySelector<HTMLElement>('.drawing-wrap')!;
    expect(wrap.dataset.kind).toBe('group');
    const members = [...wrap.querySelectorAll<HTMLElement>('.drawing-member')];
    expect(members.map((m) => m.dataset.memberId)).toEqual(['21', '22', '24', '25']);
    expect(members[1]!.style.left).toBe('100px');
    // The story's own loader gives each picture its address.
    expect([...wrap.querySelectorAll('img')].map((i) => i.dataset.mediaId)).toEqual(['3', '4']);
    // A member's text keeps its paragraphs and their formatting.
    expect(members[1]!.querySelector('.drawing-text > p')?.textContent).toBe('Annual report');
  });

  it("fill a page-number disc's PAGE field and show WordArt's text", () => {
    const disc = shape(30, {
      preset: 'ellipse',
      text: { blocks: [{ kind: 'paragraph', value: { id: 9, inlines: [pageField] } }] },
    });
    const wordArt = shape(31, { text: { blocks: [para(32, 'Confidential')] } });
    const { element } = renderStory([drawing(disc), drawing(wordArt)], ctx);
    fillStory(element, '7', 9, ctx);
    const texts = [...element.querySelectorAll('.drawing-wrap .drawing-text')];
    expect(texts.map((t) => t.textContent)).toEqual(['7', 'Confidential']);
  });

  it.each<[string, JsonObject, string]>([
    ['a group whose members were all left out', { id: 40, kind: 'group', children: [] }, 'Group'],
    ['a kind the page cannot show', { id: 41, kind: 'chart', name: 'Sales chart' }, 'Sales chart'],
  ])('frame %s with its name', (_name, value, shown) => {
    const story = [drawing({ width: 952500, height: 952500, ...value })];
    const wrap = renderStory(story, ctx).element.querySelector<HTMLElement>('.drawing-wrap')!;
    expect(wrap.classList.contains('named-frame')).toBe(true);
    expect(wrap.style.width).toBe('100px');
    expect(wrap.textContent).toBe(shown);
  });
});
