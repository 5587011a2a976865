import { describe, expect, it } from 'vitest';
import { blockRange } from '../src/write/diff/blocks';
import type { MapperOptions } from '../src/write/diff/options';
import { paragraphMapper } from '../src/write/diff/paragraph';
import type { Block, Inline, JsonObject } from '../src/write/model/types';
import { para } from './fixtures/documents';

const options: MapperOptions = {
  defaultStyle: 'Normal',
  listKindOf: (id) => (id === 5 ? 'bullet' : id === 6 ? 'decimal' : undefined),
};
const run = (text: string, props?: JsonObject): Inline => ({
  kind: 'run',
  value: { text, ...(props ? { props } : {}) },
});
const image = (width: number, extra: JsonObject = {}): Inline => ({
  kind: 'image',
  value: { media: 3, width, height: 100, ...extra },
});
const box = (text: string, extra: JsonObject = {}): Inline => ({
  kind: 'drawing',
  value: {
    id: 40,
    kind: 'textBox',
    width: 500,
    height: 500,
    text: { blocks: [para(41, text)] as unknown as JsonObject[] },
    ...extra,
  } as JsonObject,
});

describe('changes inside one paragraph', () => {
  const cases: [string, Inline[], Inline[], unknown][] = [
    [
      'resizing a picture',
      [run('a'), image(100)],
      [run('a'), image(200)],
      { type: 'setImageSize', block: 1, offset: 1, width: 200, height: 100 },
    ],
    [
      'a picture and its alternative text at once',
      [image(100)],
      [image(200, { alt: 'x', decorative: true })],
      {
        type: 'compound',
        commands: [
          { type: 'setImageSize', block: 1, offset: 0, width: 200, height: 100 },
          { type: 'setImageAlt', block: 1, offset: 0, alt: 'x', decorative: true },
        ],
      },
    ],
    [
      'typing in a text box',
      [box('Inside')],
      [box('Inside!')],
      { type: 'insertText', block: 41, offset: 6, text: '!', props: {} },
    ],
    [
      'moving a text box',
      [box('Inside')],
      [box('Inside', { rotation: 90 })],
      {
        type: 'setDrawingProps',
        block: 1,
        offset: 0,
        drawing: {
          id: 40,
          kind: 'textBox',
          width: 500,
          height: 500,
          rotation: 90,
          text: { blocks: [] },
        },
      },
    ],
    [
      'a shape that gains text sends its text apart from its properties',
      [
        {
          kind: 'drawing',
          value: { id: 40, kind: 'shape', preset: 'rect', width: 500, height: 500 },
        },
      ],
      [box('Typed', { kind: 'shape', preset: 'rect' })],
      {
        type: 'compound',
        commands: [
          {
            type: 'setDrawingProps',
            block: 1,
            offset: 0,
            drawing: {
              id: 40,
              preset: 'rect',
              width: 500,
              height: 500,
              text: { blocks: [] },
            },
          },
          { type: 'setDrawingText', block: 1, offset: 0, blocks: [para(41, 'Typed')] },
        ],
      },
    ],
    [
      "a new paragraph in a shape's text goes with id 0",
      [
        {
          kind: 'drawing',
          value: { id: 40, kind: 'shape', preset: 'rect', width: 500, height: 500 },
        },
      ],
      [
        {
          kind: 'drawing',
          value: {
            id: 40,
            kind: 'shape',
            preset: 'rect',
            width: 500,
            height: 500,
            text: { blocks: [para(-7, 'New')] as unknown as JsonObject[] },
          } as JsonObject,
        },
      ],
      {
        type: 'compound',
        commands: [
          expect.objectContaining({ type: 'setDrawingProps' }),
          { type: 'setDrawingText', block: 1, offset: 0, blocks: [para(0, 'New')] },
        ],
      },
    ],
    [
      'deleting across a comment start keeps the start',
      [
        run('ab'),
        { kind: 'commentStart', value: { id: 7 } },
        run('cd'),
        { kind: 'commentEnd', value: { id: 7 } },
      ],
      [
        run('a'),
        { kind: 'commentStart', value: { id: 7 } },
        run('d'),
        { kind: 'commentEnd', value: { id: 7 } },
      ],
      { type: 'deleteText', block: 1, from: 1, to: 4 },
    ],
    [
      'formatting two runs differently',
      [run('abcd')],
      [run('ab', { bold: true }), run('cd', { italic: true })],
      {
        type: 'compound',
        commands: [
          { type: 'deleteText', block: 1, from: 0, to: 4 },
          { type: 'insertText', block: 1, offset: 0, text: 'ab', props: { bold: true } },
          { type: 'insertText', block: 1, offset: 2, text: 'cd', props: { italic: true } },
        ],
      },
    ],
    [
      'changing a character style',
      [run('ab')],
      [{ kind: 'run', value: { text: 'ab', style: 'Strong' } }],
      { type: 'applyCharacterStyle', block: 1, from: 0, to: 2, style: 'Strong' },
    ],
  ];

  it.each(cases)('%s', (_name, before, after, expected) => {
    expect(paragraphMapper(1, before, after, options, blockRange)).toEqual(expected);
  });

  it('leaves a picture of no size to a replacement of the paragraph', () => {
    expect(paragraphMapper(1, [image(100)], [image(0)], options, blockRange)).toBeNull();
    expect(
      blockRange(
        [{ kind: 'paragraph', value: { id: 1, inlines: [image(100)] } }],
        [{ kind: 'paragraph', value: { id: 1, inlines: [image(0)] } }],
        null,
        options,
      )?.command,
    ).toMatchObject({ type: 'replaceBlocks', ids: [1] });
  });
});

describe('changes of paragraph properties', () => {
  const cases: [string, Block[], Block[], unknown][] = [
    [
      'the same spacing for two paragraphs',
      [para(1, 'a', { spacing: { after: 0 } }), para(2, 'b')],
      [para(1, 'a', { spacing: { after: 60 } }), para(2, 'b', { spacing: { after: 60 } })],
      { type: 'setParagraphProps', blocks: [1, 2], patch: { spacing: { after: 60 } } },
    ],
    [
      'two paragraphs ending with different spacing',
      [para(1, 'a', { spacing: { before: 120 } }), para(2, 'b')],
      [
        para(1, 'a', { spacing: { before: 120, after: 60 } }),
        para(2, 'b', { spacing: { after: 60 } }),
      ],
      {
        type: 'replaceBlocks',
        ids: [1, 2],
        blocks: [
          para(1, 'a', { spacing: { before: 120, after: 60 } }),
          para(2, 'b', { spacing: { after: 60 } }),
        ],
      },
    ],
    [
      'a numbered paragraph becoming a bullet one level deeper',
      [para(1, 'a', { numbering: { numId: 6, level: 0 } })],
      [para(1, 'a', { numbering: { numId: 5, level: 1 } })],
      {
        type: 'compound',
        commands: [
          { type: 'applyList', blocks: [1], kind: 'bullet' },
          { type: 'indentList', blocks: [1], delta: 1 },
        ],
      },
    ],
    [
      'a removed property, which no patch expresses',
      [para(1, 'a', { keepNext: true })],
      [para(1, 'a')],
      { type: 'replaceBlocks', ids: [1], blocks: [para(1, 'a')] },
    ],
    [
      'lists of unknown kind',
      [para(1, 'a')],
      [para(1, 'a', { numbering: { numId: 77, level: 0 } })],
      {
        type: 'replaceBlocks',
        ids: [1],
        blocks: [para(1, 'a', { numbering: { numId: 77, level: 0 } })],
      },
    ],
    [
      'a join that keeps the text',
      [para(1, 'ab'), para(2, 'cd')],
      [para(1, 'abcd')],
      { type: 'joinWithPrevious', block: 2 },
    ],
    [
      'a split that moves the text',
      [para(1, 'abcd')],
      [para(1, 'ab'), para(-5, 'cd')],
      { type: 'splitParagraph', block: 1, offset: 2, newId: -5 },
    ],
  ];

  it.each(cases)('%s', (_name, before, after, expected) => {
    expect(blockRange(before, after, null, options)?.command).toEqual(expected);
  });
});

describe('new blocks as they are sent', () => {
  it('zeroes temporary ids inside drawings only and moves a provisional list to a follow-up', () => {
    const boxed = (id: number, inner: number): Inline => ({
      kind: 'drawing',
      value: {
        id,
        kind: 'textBox',
        width: 500,
        height: 500,
        children: [{ id: id - 1 }],
        text: { blocks: [para(inner, 'in')] as unknown as JsonObject[] },
      } as JsonObject,
    });
    const cellWithBox: Block = {
      kind: 'table',
      value: {
        id: -20,
        rows: [
          {
            id: -21,
            cells: [
              {
                id: -22,
                blocks: [{ kind: 'paragraph', value: { id: -23, inlines: [boxed(-30, -31)] } }],
              },
            ],
          },
        ],
      },
    };
    const news: Block[] = [
      {
        kind: 'paragraph',
        value: {
          id: -10,
          inlines: [boxed(-12, -14)],
          props: { numbering: { numId: -1, level: 0 } },
        },
      },
      cellWithBox,
      para(-15, 'second kind', { numbering: { numId: -2, level: 0 } }),
    ];
    const result = blockRange([], news, para(1, 'before'), options);
    const box = (id: number, inner: number) => ({
      kind: 'drawing',
      value: {
        id,
        kind: 'textBox',
        width: 500,
        height: 500,
        children: [{ id: 0 }],
        text: { blocks: [para(inner, 'in')] },
      },
    });
    expect(result).toEqual({
      command: {
        type: 'insertBlocks',
        after: 1,
        blocks: [
          { kind: 'paragraph', value: { id: -10, inlines: [box(0, 0)] } },
          {
            kind: 'table',
            value: {
              id: -20,
              rows: [
                {
                  id: -21,
                  cells: [
                    {
                      id: -22,
                      blocks: [{ kind: 'paragraph', value: { id: -23, inlines: [box(0, 0)] } }],
                    },
                  ],
                },
              ],
            },
          },
          para(-15, 'second kind'),
        ],
      },
      followUp: { ids: [-10], kind: 'bullet' },
    });
    // The editor's blocks are left as they were.
    expect((news[0]!.value as { props?: JsonObject }).props).toEqual({
      numbering: { numId: -1, level: 0 },
    });
  });
});
