import { describe, expect, it } from 'vitest';
import { sharedSchema } from '../src/write/schema/extensions';
import { blockNodes, documentNode, sortNotes } from '../src/write/convert/toEditor';
import {
  blockAt,
  blockPosById,
  documentBlocks,
  documentNotes,
  editorOffset,
  modelOffset,
} from '../src/write/convert/toModel';
import {
  blockKey,
  canonicalBlock,
  mergeRuns,
  normalize,
  stableKey,
} from '../src/write/model/canonical';
import type { Block, DocumentData, Inline, Paragraph, Table } from '../src/write/model/types';
import { numbering, para, richBlocks, richDocument } from './fixtures/documents';

const schema = sharedSchema();

function roundTrip(blocks: Block[], sections?: DocumentData['sections']): Block[] {
  return documentBlocks(documentNode(schema, { body: blocks, numbering, sections }));
}

const keys = (blocks: Block[]) => blocks.map(blockKey);

describe('document to editor and back', () => {
  const cases: [string, Block[]][] = richBlocks.map((b) => [`${b.kind} ${b.value.id}`, [b]]);
  cases.push(['the whole rich body', richBlocks]);
  cases.push([
    'lists at levels 0, 1, 1, 0',
    [
      para(1, 'a', { numbering: { numId: 6, level: 0 } }),
      para(2, 'b', { numbering: { numId: 6, level: 1 } }),
      para(3, 'c', { numbering: { numId: 6, level: 1 } }),
      para(4, 'd', { numbering: { numId: 6, level: 0 } }),
    ],
  ]);
  cases.push([
    'two sibling lists',
    [
      para(1, 'a', { numbering: { numId: 5, level: 0 } }),
      para(2, 'b', { numbering: { numId: 6, level: 0 } }),
    ],
  ]);
  cases.push([
    'provisional lists',
    [
      para(1, 'a', { numbering: { numId: -1, level: 0 } }),
      para(2, 'b', { numbering: { numId: -2, level: 0 } }),
    ],
  ]);
  cases.push([
    'a merge two columns wide, and a continued cell with nothing above it',
    [
      {
        kind: 'table',
        value: {
          id: 1,
          rows: [
            {
              id: 2,
              cells: [
                { id: 3, gridSpan: 2, vMerge: 'restart', blocks: [para(4, 'x')] },
                { id: 5, blocks: [para(6, 'y')] },
              ],
            },
            {
              id: 7,
              cells: [
                { id: 8, gridSpan: 2, vMerge: 'continue', blocks: [para(9, '')] },
                { id: 10, vMerge: 'continue', blocks: [para(11, 'z')] },
              ],
            },
            {
              id: 12,
              cells: [
                { id: 13, vMerge: 'continue', blocks: [para(14, '')] },
                { id: 15, blocks: [para(16, '')] },
                { id: 17, blocks: [para(18, '')] },
              ],
            },
          ],
        },
      },
    ],
  ]);
  cases.push([
    'a note reference with a custom mark beside a numbered one',
    [
      {
        kind: 'paragraph',
        value: {
          id: 1,
          inlines: [
            { kind: 'noteRef', value: { id: 2, kind: 'foot', customMark: true, mark: '*' } },
            { kind: 'run', value: { text: ', two' } },
            { kind: 'noteRef', value: { id: 3, kind: 'foot' } },
          ],
        },
      },
    ],
  ]);
  cases.push([
    'a heading style inside a list',
    [para(1, 'h', { style: 'Heading2', numbering: { numId: 6, level: 0 } })],
  ]);

  it.each(cases)('%s converts back to the same blocks', (_name, blocks) => {
    expect(keys(roundTrip(blocks))).toEqual(keys(blocks));
  });

  it('keeps column sections through their containers', () => {
    const sections = [
      { id: 1, columns: { count: 2, equal: true, spacing: 720, widths: [], separator: true } },
      { id: 2, columns: { count: 1, equal: true, spacing: 720, widths: [], separator: false } },
    ];
    const blocks = [
      para(1, 'one'),
      para(2, 'end of two columns', { sectionEnd: 1 }),
      para(3, 'single'),
    ];
    const doc = documentNode(schema, { body: blocks, sections });
    expect(doc.child(0).type.name).toBe('columns');
    expect(doc.child(0).childCount).toBe(2);
    expect(doc.child(1).type.name).toBe('paragraph');
    expect(keys(documentBlocks(doc))).toEqual(keys(blocks));
  });

  it('gives an empty body one empty paragraph and appends the notes', () => {
    const empty = documentNode(schema, { body: [] });
    expect(empty.childCount).toBe(1);
    expect(empty.child(0).type.name).toBe('paragraph');
    const doc = documentNode(schema, richDocument);
    expect(doc.lastChild?.type.name).toBe('notes');
    expect(documentNotes(doc)).toEqual(richDocument.notes);
  });
});

describe('node types chosen for paragraphs', () => {
  it('maps heading and title styles outside lists only', () => {
    const [h, t, inList] = blockNodes(
      schema,
      [para(1, 'h', { style: 'Heading2' }), para(2, 't', { style: 'Title' })],
      undefined,
    ).concat(
      blockNodes(
        schema,
        [para(3, 'l', { style: 'Heading2', numbering: { numId: 6, level: 0 } })],
        numbering,
      ),
    );
    expect(h!.type.name).toBe('heading');
    expect(h!.attrs.level).toBe(2);
    expect(h!.attrs.style).toBeUndefined();
    expect(t!.type.name).toBe('title');
    expect(inList!.type.name).toBe('orderedList');
    expect(inList!.firstChild!.firstChild!.attrs.style).toBe('Heading2');
  });

  it('nests lists by level and starts a sibling list for another numId', () => {
    const nested = blockNodes(
      schema,
      [
        para(1, 'a', { numbering: { numId: 6, level: 0 } }),
        para(2, 'b', { numbering: { numId: 6, level: 1 } }),
        para(3, 'c', { numbering: { numId: 6, level: 1 } }),
        para(4, 'd', { numbering: { numId: 6, level: 0 } }),
      ],
      numbering,
    );
    expect(nested).toHaveLength(1);
    const list = nested[0]!;
    expect(list.childCount).toBe(2);
    const sub = list.child(0).child(1);
    expect(sub.type.name).toBe('orderedList');
    expect(sub.childCount).toBe(2);
    expect(sub.attrs).toMatchObject({ numId: 6, level: 1, kind: 'lowerLetter' });
    const siblings = blockNodes(
      schema,
      [
        para(1, 'a', { numbering: { numId: 5, level: 0 } }),
        para(2, 'b', { numbering: { numId: 6, level: 0 } }),
      ],
      numbering,
    );
    expect(siblings.map((n) => n.type.name)).toEqual(['bulletList', 'orderedList']);
  });

  it('keeps numId 0 in extra', () => {
    const [node] = blockNodes(
      schema,
      [para(8, 'x', { numbering: { numId: 0, level: 0 } })],
      numbering,
    );
    expect(node!.type.name).toBe('paragraph');
    expect(node!.attrs.extra).toEqual({ numbering: { numId: 0, level: 0 } });
  });

  it('keeps bold false as textStyle extra', () => {
    const [node] = blockNodes(
      schema,
      [
        {
          kind: 'paragraph',
          value: {
            id: 1,
            inlines: [{ kind: 'run', value: { text: 'x', props: { bold: false } } }],
          },
        },
      ],
      undefined,
    );
    const marks = node!.firstChild!.marks;
    expect(marks.map((m) => m.type.name)).toEqual(['textStyle']);
    expect(marks[0]!.attrs.extra).toEqual({ bold: false });
  });
});

describe('tables', () => {
  const table = richBlocks.find((b) => b.kind === 'table') as { kind: 'table'; value: Table };

  it('turns a vertical merge into one cell with a row span and its covered cells', () => {
    const [node] = blockNodes(schema, [table], numbering);
    const merged = node!.child(0).child(1);
    expect(merged.attrs.rowspan).toBe(3);
    expect(merged.attrs.continues).toHaveLength(2);
    expect(node!.child(1).childCount).toBe(2);
    expect(node!.child(0).child(0).attrs.colspan).toBe(2);
    expect(node!.child(0).child(0).attrs.colwidth).toEqual([133, 133]);
  });

  it('makes up covered cells with ids of their own when the merge was created in the editor', () => {
    const plain: Block = {
      kind: 'table',
      value: {
        id: 1,
        rows: [
          { id: 2, cells: [{ id: 3, blocks: [para(4, 'top')] }] },
          { id: 5, cells: [] },
        ],
      },
    };
    const [node] = blockNodes(schema, [plain], undefined);
    const cell = node!.child(0).child(0);
    const tr = documentNode(schema, { body: [plain] }).type.schema.nodes.table!.create(
      node!.attrs,
      [
        node!
          .child(0)
          .copy(
            node!
              .child(0)
              .content.replaceChild(
                0,
                cell.type.create({ ...cell.attrs, rowspan: 2 }, cell.content),
              ),
          ),
        node!.child(1),
      ],
    );
    const back = (documentBlocks(schema.nodes.doc!.create(null, [tr]))[0] as { value: Table })
      .value;
    expect(back.rows[0]!.cells[0]!.vMerge).toBe('restart');
    const covered = back.rows[1]!.cells[0]!;
    expect(covered.vMerge).toBe('continue');
    expect(covered.id).toBeLessThan(-1_000_000);
    expect(covered.blocks[0]!.value.id).toBeLessThan(-1_000_000);
  });
});

describe('canonical forms', () => {
  it('treats equal adjacent runs as one run', () => {
    const split: Inline[] = [
      { kind: 'run', value: { text: 'ab', props: { bold: true } } },
      { kind: 'run', value: { text: 'c', props: { bold: true, italic: null } as never } },
    ];
    expect(mergeRuns(split)).toEqual([
      { kind: 'run', value: { text: 'abc', props: { bold: true } } },
    ]);
    expect(blockKey({ kind: 'paragraph', value: { id: 1, inlines: split } })).toBe(
      blockKey({
        kind: 'paragraph',
        value: { id: 1, inlines: [{ kind: 'run', value: { text: 'abc', props: { bold: true } } }] },
      }),
    );
  });

  it('drops null, false header and isDefault, empty colWidths and empty objects, keeps other false and 0', () => {
    expect(
      normalize({
        a: null,
        header: false,
        isDefault: false,
        colWidths: [],
        b: { c: null },
        d: false,
        e: 0,
        f: '',
      }),
    ).toEqual({ d: false, e: 0, f: '' });
    expect(stableKey({ b: 1, a: [2, { d: undefined, c: 3 }] })).toBe('{"a":[2,{"c":3}],"b":1}');
    // Arrays keep their length: an element that normalises to nothing stays an empty object.
    expect(normalize({ widths: [{ width: null }, { width: 5 }], tabs: [null] })).toEqual({
      widths: [{}, { width: 5 }],
      tabs: [null],
    });
  });

  it('drops the list label and default drawing members', () => {
    const drawing = {
      kind: 'shape',
      rotation: 0,
      flipH: false,
      adjust: {},
      fill: { kind: 'none' },
      x: 0,
      width: 5,
      text: {
        blocks: [],
        insets: { top: 45720, bottom: 45720, left: 91440, right: 91440 },
        wrap: true,
      },
    };
    const block: Block = {
      kind: 'paragraph',
      value: { id: 1, listLabel: '1.', inlines: [{ kind: 'drawing', value: drawing }] },
    };
    expect(canonicalBlock(block)).toEqual({
      kind: 'paragraph',
      value: { id: 1, inlines: [{ kind: 'drawing', value: { width: 5, text: { blocks: [] } } }] },
    });
  });
});

describe('positions', () => {
  const p: Paragraph = {
    id: 9,
    inlines: [
      { kind: 'run', value: { text: 'a\u{1F600}b' } },
      { kind: 'field', value: { kind: { kind: 'page' }, cached: '12' } },
      { kind: 'run', value: { text: 'c' } },
    ],
  };
  const doc = documentNode(schema, { body: [para(1, 'first'), { kind: 'paragraph', value: p }] });
  const at = blockPosById(doc, 9)!;
  const node = doc.nodeAt(at)!;

  it.each([
    [0, 0],
    [1, 1],
    [3, 2],
    [4, 3],
    [5, 4],
    [6, 5],
  ])('editor offset %i is model offset %i', (editor, model) => {
    expect(modelOffset(node, editor)).toBe(model);
    expect(editorOffset(node, model)).toBe(editor);
  });

  it('finds blocks by id and reads the block at a position with its list numbering', () => {
    expect(blockPosById(doc, 1)).toBe(0);
    expect(blockPosById(doc, 77)).toBeNull();
    const listed = documentNode(schema, {
      body: [para(4, 'item', { numbering: { numId: 6, level: 0 } })],
      numbering,
    });
    const pos = blockPosById(listed, 4)!;
    expect(blockAt(listed, pos)).toEqual(para(4, 'item', { numbering: { numId: 6, level: 0 } }));
  });

  it('sorts notes: footnotes first, by first reference, unreferenced last', () => {
    const body: Block[] = [
      {
        kind: 'paragraph',
        value: {
          id: 1,
          inlines: [
            { kind: 'noteRef', value: { id: 3, kind: 'foot' } },
            { kind: 'noteRef', value: { id: 2, kind: 'foot' } },
          ],
        },
      },
    ];
    const notes = [
      { id: 1, kind: 'end' as const, blocks: [] },
      { id: 4, kind: 'foot' as const, blocks: [] },
      { id: 2, kind: 'foot' as const, blocks: [] },
      { id: 3, kind: 'foot' as const, blocks: [] },
    ];
    expect(sortNotes(notes, body).map((n) => n.id)).toEqual([3, 2, 4, 1]);
  });
});
