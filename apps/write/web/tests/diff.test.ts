import { afterEach, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { EditorState, TextSelection } from '@tiptap/pm/state';
import { mapDocument } from '../src/write/diff/document';
import type { MapperOptions, MapResult } from '../src/write/diff/options';
import type { Block, DocumentData } from '../src/write/model/types';
import { numbering, para, richDocument } from './fixtures/documents';
import { at, editorWith } from './editorHarness';
import { idTagger } from '../src/write/editor/syncExtension';
import {
  alignmentOf,
  applyParagraphStyle,
  cursorPoint,
  indent,
  runPropsAtCursor,
  setAlignment,
  setTextStyle,
  toggleHeading,
} from '../src/write/editor/operations';

const options: MapperOptions = {
  defaultStyle: 'Normal',
  listKindOf: (numId) => (numId === 5 ? 'bullet' : numId === 6 ? 'decimal' : undefined),
};

const simple: DocumentData = {
  body: [
    para(6, 'Zero'),
    {
      kind: 'paragraph',
      value: {
        id: 7,
        inlines: [
          { kind: 'run', value: { text: 'Bold', props: { bold: true } } },
          {
            kind: 'run',
            value: { text: ' plain', props: { color: { kind: 'rgb', value: 'FF0000' } } },
          },
        ],
      },
    },
    para(8, 'Eight'),
    para(9, 'Nine', { style: 'Heading1' }),
    {
      kind: 'table',
      value: {
        id: 20,
        rows: [
          {
            id: 21,
            cells: [
              { id: 22, blocks: [para(23, 'cell one')] },
              { id: 24, blocks: [para(25, 'cell two')] },
            ],
          },
        ],
      },
    },
    {
      kind: 'paragraph',
      value: {
        id: 26,
        inlines: [
          { kind: 'run', value: { text: 'ref' } },
          { kind: 'noteRef', value: { id: 30, kind: 'foot' } },
          { kind: 'run', value: { text: ' after' } },
        ],
      },
    },
    para(
      27,
      'Item',
      { style: 'ListParagraph', numbering: { numId: 5, level: 0 } },
      { listLabel: '•' },
    ),
    para(
      28,
      'Item two',
      { style: 'ListParagraph', numbering: { numId: 5, level: 0 } },
      { listLabel: '•' },
    ),
  ],
  numbering,
  notes: [{ id: 30, kind: 'foot', blocks: [para(31, 'Note text')] }],
};

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

/** Runs one edit in a fresh editor over the document and maps the change. */
function edit(doc: DocumentData, change: (e: Editor) => void): MapResult | null {
  editor = editorWith(doc);
  const before = editor.state.doc;
  change(editor);
  return mapDocument(before, editor.state.doc, options);
}

const select = (e: Editor, from: number, to = from) =>
  e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, from, to)));
const type = (e: Editor, text: string) => e.view.dispatch(e.state.tr.insertText(text));

const table: [string, (e: Editor) => void, unknown][] = [
  [
    'typing at the end of a bold run',
    (e) => {
      select(e, at(e, 7, 4));
      type(e, 'a');
    },
    { type: 'insertText', block: 7, offset: 4, text: 'a', props: { bold: true } },
  ],
  [
    'typing into an empty selection start',
    (e) => {
      select(e, at(e, 6, 0));
      type(e, 'x');
    },
    { type: 'insertText', block: 6, offset: 0, text: 'x', props: {} },
  ],
  [
    'deleting characters',
    (e) => e.view.dispatch(e.state.tr.delete(at(e, 8, 1), at(e, 8, 3))),
    { type: 'deleteText', block: 8, from: 1, to: 3 },
  ],
  [
    'typing over three characters with the same formatting',
    (e) => {
      select(e, at(e, 8, 1), at(e, 8, 4));
      type(e, 'X');
    },
    { type: 'replaceText', block: 8, from: 1, to: 4, text: 'X' },
  ],
  [
    'typing over characters that start with the same formatting',
    (e) => {
      select(e, at(e, 7, 2), at(e, 7, 6));
      type(e, 'Y');
    },
    { type: 'replaceText', block: 7, from: 2, to: 6, text: 'Y' },
  ],
  [
    'typing over characters of another formatting',
    (e) =>
      e.view.dispatch(
        e.state.tr.replaceWith(
          at(e, 7, 4),
          at(e, 7, 8),
          e.schema.text('Y', [e.schema.marks.bold!.create()]),
        ),
      ),
    {
      type: 'compound',
      commands: [
        { type: 'deleteText', block: 7, from: 4, to: 8 },
        { type: 'insertText', block: 7, offset: 4, text: 'Y', props: { bold: true } },
      ],
    },
  ],
  [
    'splitting a paragraph in the middle',
    (e) => {
      select(e, at(e, 7, 4));
      e.commands.splitBlock();
    },
    { type: 'splitParagraph', block: 7, offset: 4, newId: expect.any(Number) },
  ],
  [
    'Enter at the end of a heading',
    (e) => {
      select(e, at(e, 9, 4));
      e.commands.splitBlock();
    },
    { type: 'splitParagraph', block: 9, offset: 4, newId: expect.any(Number) },
  ],
  [
    'Backspace at the start of a paragraph',
    (e) => {
      select(e, at(e, 8));
      e.commands.joinBackward();
    },
    { type: 'joinWithPrevious', block: 8 },
  ],
  [
    'making a word bold',
    (e) => {
      select(e, at(e, 8, 0), at(e, 8, 5));
      e.commands.setMark('bold');
    },
    { type: 'setRunProps', block: 8, from: 0, to: 5, patch: { bold: true } },
  ],
  [
    'removing bold',
    (e) => {
      select(e, at(e, 7, 0), at(e, 7, 4));
      e.commands.unsetMark('bold');
    },
    { type: 'setRunProps', block: 7, from: 0, to: 4, patch: { bold: false } },
  ],
  [
    'removing a colour, which no patch expresses',
    (e) => {
      select(e, at(e, 7, 4), at(e, 7, 10));
      e.commands.unsetMark('textStyle');
    },
    {
      type: 'compound',
      commands: [
        { type: 'deleteText', block: 7, from: 4, to: 10 },
        { type: 'insertText', block: 7, offset: 4, text: ' plain', props: {} },
      ],
    },
  ],
  [
    'aligning three paragraphs',
    (e) => {
      const tr = e.state.tr;
      for (const id of [6, 7, 8]) tr.setNodeAttribute(at(e, id) - 1, 'align', 'center');
      e.view.dispatch(tr);
    },
    { type: 'setParagraphProps', blocks: [6, 7, 8], patch: { alignment: 'center' } },
  ],
  [
    'inserting a block',
    (e) =>
      e.view.dispatch(
        e.state.tr.insert(
          at(e, 8) - 1,
          e.schema.nodes.paragraph!.create(null, e.schema.text('new')),
        ),
      ),
    {
      type: 'insertBlocks',
      after: 7,
      blocks: [
        {
          kind: 'paragraph',
          value: { id: expect.any(Number), inlines: [{ kind: 'run', value: { text: 'new' } }] },
        },
      ],
    },
  ],
  [
    'deleting a block',
    (e) => {
      const p = at(e, 8) - 1;
      e.view.dispatch(e.state.tr.delete(p, p + e.state.doc.nodeAt(p)!.nodeSize));
    },
    { type: 'deleteBlocks', ids: [8] },
  ],
  [
    'editing one cell',
    (e) => {
      select(e, at(e, 23, 4));
      type(e, '!');
    },
    { type: 'insertText', block: 23, offset: 4, text: '!', props: {} },
  ],
  [
    'editing two cells in one transaction',
    (e) => {
      const tr = e.state.tr.insertText('!', at(e, 25, 4));
      tr.insertText('?', at(e, 23, 4));
      e.view.dispatch(tr);
    },
    { type: 'replaceBlocks', ids: [20], blocks: [expect.objectContaining({ kind: 'table' })] },
  ],
  [
    'deleting a footnote reference with the text',
    (e) => e.view.dispatch(e.state.tr.delete(at(e, 26, 1), at(e, 26, 5))),
    {
      type: 'compound',
      commands: [
        { type: 'deleteText', block: 26, from: 1, to: 5 },
        { type: 'deleteFootnote', id: 30 },
      ],
    },
  ],
  [
    'typing in a footnote',
    (e) => {
      select(e, at(e, 31, 4));
      type(e, 's');
    },
    { type: 'insertText', block: 31, offset: 4, text: 's', props: {} },
  ],
  [
    'making two paragraphs a bulleted list',
    (e) => {
      select(e, at(e, 6), at(e, 8, 2));
      e.commands.toggleBulletList();
    },
    { type: 'applyList', blocks: [6, 7, 8], kind: 'bullet' },
  ],
  [
    'indenting a list item',
    (e) => {
      select(e, at(e, 28, 1));
      e.commands.sinkListItem('listItem');
    },
    { type: 'indentList', blocks: [28], delta: 1 },
  ],
  [
    'leaving a list',
    (e) => {
      select(e, at(e, 28, 1));
      e.commands.liftListItem('listItem');
    },
    { type: 'applyList', blocks: [28], kind: 'none' },
  ],
  [
    'restyling a paragraph',
    (e) => e.view.dispatch(e.state.tr.setNodeAttribute(at(e, 8) - 1, 'style', 'Quote')),
    { type: 'setStyle', blocks: [8], style: 'Quote' },
  ],
  [
    'applying a heading style',
    (e) => {
      select(e, at(e, 8, 1));
      applyParagraphStyle(e.view, 'Heading2');
    },
    { type: 'setStyle', blocks: [8], style: 'Heading2' },
  ],
  [
    'toggling off the heading a paragraph has',
    (e) => {
      select(e, at(e, 9, 1));
      toggleHeading(e.view, 1);
    },
    { type: 'setStyle', blocks: [9], style: 'Normal' },
  ],
  [
    'the alignment operation over two paragraphs',
    (e) => {
      select(e, at(e, 7, 1), at(e, 8, 1));
      setAlignment(e.view, 'right');
    },
    { type: 'setParagraphProps', blocks: [7, 8], patch: { alignment: 'right' } },
  ],
  [
    'indenting a plain paragraph',
    (e) => {
      select(e, at(e, 8, 1));
      indent(e.view, 1);
    },
    { type: 'setParagraphProps', blocks: [8], patch: { indent: { left: 720 } } },
  ],
  [
    'the indent operation in a list item',
    (e) => {
      select(e, at(e, 28, 1));
      indent(e.view, 1);
    },
    { type: 'indentList', blocks: [28], delta: 1 },
  ],
  [
    'setting a font size on a selection',
    (e) => {
      select(e, at(e, 8, 0), at(e, 8, 3));
      setTextStyle(e.view, { size: 1400 });
    },
    { type: 'setRunProps', block: 8, from: 0, to: 3, patch: { size: 1400 } },
  ],
  [
    'typing after setting a size at the cursor',
    (e) => {
      select(e, at(e, 8, 5));
      setTextStyle(e.view, { size: 1400 });
      type(e, 'z');
    },
    { type: 'insertText', block: 8, offset: 5, text: 'z', props: { size: 1400 } },
  ],
];

describe('editor transactions to editing commands', () => {
  it.each(table)('%s', (_name, change, expected) => {
    expect(edit(simple, change)?.command).toEqual(expected);
  });

  it('chooses the size of right-to-left text whole: its complex-script size goes', () => {
    const arabic = { rtl: true, size: 1100, complexScriptSize: 1400 };
    const doc: DocumentData = {
      body: [
        {
          kind: 'paragraph',
          value: { id: 8, inlines: [{ kind: 'run', value: { text: 'عربي', props: arabic } }] },
        },
      ],
    };
    const result = edit(doc, (e) => {
      select(e, at(e, 8, 0), at(e, 8, 4));
      setTextStyle(e.view, { size: 2000 });
    });
    expect(result?.command).toEqual({
      type: 'compound',
      commands: [
        { type: 'deleteText', block: 8, from: 0, to: 4 },
        { type: 'insertText', block: 8, offset: 0, text: 'عربي', props: { rtl: true, size: 2000 } },
      ],
    });
  });

  it('sends pasted list paragraphs without numbering and asks for the list afterwards', () => {
    const result = edit(simple, (e) => {
      const s = e.schema;
      const list = s.nodes.bulletList!.create(null, [
        s.nodes.listItem!.create(null, s.nodes.paragraph!.create(null, s.text('pasted'))),
      ]);
      e.view.dispatch(e.state.tr.insert(at(e, 8) - 1, list));
    });
    expect(result?.command).toMatchObject({ type: 'insertBlocks', after: 7 });
    const blocks = (result?.command as unknown as { blocks: Block[] }).blocks;
    expect(blocks[0]!.value).toEqual({
      id: expect.any(Number),
      inlines: [{ kind: 'run', value: { text: 'pasted' } }],
    });
    expect(result?.followUp).toEqual({ ids: [blocks[0]!.value.id], kind: 'bullet' });
  });

  it('gives the second half of a split and a pasted copy fresh temporary ids', () => {
    edit(simple, (e) => {
      select(e, at(e, 8, 2));
      e.commands.splitBlock();
    });
    const ids: number[] = [];
    editor!.state.doc.descendants((n) => {
      if (n.isTextblock) ids.push(n.attrs.id);
      return !n.isTextblock;
    });
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids.filter((id) => id < 0)).toHaveLength(1);
    const copy = edit(simple, (e) => {
      const p = at(e, 8) - 1;
      e.view.dispatch(e.state.tr.insert(p, e.state.doc.nodeAt(p)!));
    });
    const after = edit(simple, (e) => {
      const p = at(e, 8) - 1;
      const node = e.state.doc.nodeAt(p)!;
      e.view.dispatch(e.state.tr.insert(p + node.nodeSize, node));
    });
    expect(after?.command).toMatchObject({ type: 'insertBlocks', after: 8 });
    expect((after?.command as unknown as { blocks: Block[] }).blocks[0]!.value.id).toBeLessThan(0);
    // The copy, now first, keeps id 8; the paragraph itself is the new block.
    expect(copy?.command).toMatchObject({ type: 'insertBlocks', after: 8 });
    expect((copy?.command as unknown as { blocks: Block[] }).blocks[0]!.value.id).toBeLessThan(0);
  });

  it('leaves ids alone on steps inside one text block, which cannot make or move a block', () => {
    editor = editorWith({ body: [para(6, 'Zero'), para(7, 'Seven')] });
    const e = editor;
    const tagged = (tr: ReturnType<typeof e.state.tr.insertText>) =>
      idTagger.spec.appendTransaction!.call(
        idTagger,
        [tr],
        e.state,
        EditorState.create({ doc: tr.doc }),
      );
    const typing = e.state.tr.insertText('x', at(e, 6, 1));
    const bold = e.state.tr.addMark(at(e, 6, 0), at(e, 6, 2), e.schema.marks.bold!.create());
    const deleting = e.state.tr.delete(at(e, 7, 1), at(e, 7, 3));
    for (const tr of [typing, bold, deleting]) expect(tagged(tr)).toBeNull();
    // A split does make one, and the walk gives it its id.
    const split = e.state.tr.split(at(e, 6, 2));
    expect(tagged(split)?.docChanged).toBe(true);
  });

  it('refuses to remove a note that the body still references', () => {
    editor = editorWith(richDocument);
    const before = editor.state.doc;
    const notes = before.lastChild!;
    editor.view.dispatch(
      editor.state.tr.delete(before.content.size - notes.nodeSize, before.content.size),
    );
    expect(editor.state.doc.eq(before)).toBe(true);
  });

  it('reads the cursor point, its run properties and the alignment', () => {
    editor = editorWith(simple);
    select(editor, at(editor, 23, 4));
    expect(cursorPoint(editor.state)).toEqual({ block: 23, offset: 4, cell: 22 });
    select(editor, at(editor, 7, 2));
    expect(runPropsAtCursor(editor.state)).toEqual({ bold: true });
    expect(alignmentOf(editor.state)).toBeNull();
  });

  it.each([
    ['bold', (e: Editor) => e.commands.toggleBold(), { bold: true }],
    ['italic', (e: Editor) => e.commands.toggleItalic(), { italic: true }],
    ['underline', (e: Editor) => e.commands.toggleUnderline(), { underline: 'single' }],
  ])('switches %s on over a run that stores it switched off', (_name, toggle, patch) => {
    const off: DocumentData = {
      body: [
        {
          kind: 'paragraph',
          value: {
            id: 3,
            inlines: [
              {
                kind: 'run',
                value: { text: 'Plain', props: { bold: false, italic: false, underline: 'none' } },
              },
            ],
          },
        },
      ],
    };
    const result = edit(off, (e) => {
      select(e, at(e, 3, 0), at(e, 3, 5));
      toggle(e);
    });
    expect(result?.command).toEqual({ type: 'setRunProps', block: 3, from: 0, to: 5, patch });
  });

  it('maps nothing when nothing changed', () => {
    editor = editorWith(simple);
    expect(mapDocument(editor.state.doc, editor.state.doc, options)).toBeNull();
  });
});
