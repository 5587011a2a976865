import { afterEach, describe, expect, it } from 'vitest';
import { getSchema, type Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { EditorState, TextSelection } from '@tiptap/pm/state';
import { documentNode, GROUP_SIZE } from '../src/write/convert/toEditor';
import { blockPosById, documentBlocks } from '../src/write/convert/toModel';
import { schemaExtensions } from '../src/write/schema/extensions';
import { mapDocument } from '../src/write/diff/document';
import type { MapperOptions } from '../src/write/diff/options';
import type { Block, DocumentData } from '../src/write/model/types';
import { applyParagraphStyle } from '../src/write/editor/operations';
import { CARET_GROUP, caretGroups } from '../src/write/editor/groupKeys';
import { snapshotOf } from '../src/write/editor/snapshot';
import { readStyleSheet } from '../src/write/styles/resolve';
import { numbering, para } from './fixtures/documents';
import { builtInStyles } from './fixtures/styles';
import { at, editorWith, pressKey } from './editorHarness';
import { connected, paragraphBlock } from './syncHarness';

const options: MapperOptions = { defaultStyle: 'Normal', listKindOf: () => 'bullet' };
const body = (count: number): Block[] =>
  Array.from({ length: count }, (_, i) => para(i + 1, 'Paragraph ' + (i + 1)));

// A body of two levels of groups holds more than GROUP_SIZE² paragraphs,
// each of which the editor renders into jsdom: seconds of work on a busy
// machine, more than Vitest's default five.
const twoLevels = { timeout: 30_000 };

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function depthOf(e: Editor, id: number): number {
  return e.state.doc.resolve(at(e, id)).depth;
}

function place(e: Editor, pos: number): void {
  e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, pos)));
}

describe('display groups of a long body', () => {
  // The grouping is the document's shape: no editor view needed, whose
  // rendering of thousands of paragraphs would be most of the work.
  it('nest a long body level by level and keep a short one flat', () => {
    const schema = getSchema(schemaExtensions());
    const depthIn = (doc: PMNode, id: number) => doc.resolve(blockPosById(doc, id)! + 1).depth;
    const short = documentNode(schema, { body: body(GROUP_SIZE) });
    expect(depthIn(short, 1)).toBe(1);
    const grouped = documentNode(schema, { body: body(GROUP_SIZE + 1) });
    expect(depthIn(grouped, GROUP_SIZE + 1)).toBe(2);
    expect(grouped.childCount).toBe(2);
    const long = documentNode(schema, { body: body(GROUP_SIZE * GROUP_SIZE + 1) });
    expect(depthIn(long, 1)).toBe(3);
    expect(documentBlocks(long)).toEqual(body(GROUP_SIZE * GROUP_SIZE + 1));
  });

  const edits: [string, number, (e: Editor) => void, unknown][] = [
    [
      'typing in a paragraph of a later group',
      120,
      (e) => e.view.dispatch(e.state.tr.insertText('x', at(e, 80, 2))),
      { type: 'insertText', block: 80, offset: 2, text: 'x', props: {} },
    ],
    [
      'typing in a two-level body',
      2600,
      (e) => e.view.dispatch(e.state.tr.insertText('x', at(e, 2555, 0))),
      { type: 'insertText', block: 2555, offset: 0, text: 'x', props: {} },
    ],
    [
      'Enter at the end of a group',
      120,
      (e) => {
        place(e, at(e, 50, 'Paragraph 50'.length));
        pressKey(e, 'Enter');
      },
      { type: 'splitParagraph', block: 50, offset: 12, newId: expect.any(Number) },
    ],
    [
      'Backspace at the start of a group',
      120,
      (e) => {
        place(e, at(e, 51));
        pressKey(e, 'Backspace');
      },
      { type: 'joinWithPrevious', block: 51 },
    ],
    [
      'Backspace at the start of a group of groups',
      2600,
      (e) => {
        place(e, at(e, 2501));
        pressKey(e, 'Backspace');
      },
      { type: 'joinWithPrevious', block: 2501 },
    ],
    [
      'Delete at the end of a group',
      120,
      (e) => {
        place(e, at(e, 100, 'Paragraph 100'.length));
        pressKey(e, 'Delete');
      },
      { type: 'joinWithPrevious', block: 101 },
    ],
    [
      'deleting across three groups',
      120,
      (e) => e.view.dispatch(e.state.tr.delete(at(e, 40, 3), at(e, 110, 3))),
      expect.objectContaining({ type: 'replaceBlocks' }),
    ],
  ];
  it.each(edits)('map %s to one command', twoLevels, (_name, count, change, expected) => {
    editor = editorWith({ body: body(count) });
    const before = editor.state.doc;
    change(editor);
    expect(mapDocument(before, editor.state.doc, options)?.command).toEqual(expected);
  });

  it('split an empty paragraph of a group on Enter, as outside groups', () => {
    editor = editorWith({ body: body(120) });
    place(editor, at(editor, 60, 'Paragraph 60'.length));
    pressKey(editor, 'Enter');
    const empty = editor.state.selection.$from.parent.attrs.id as number;
    const before = editor.state.doc;
    pressKey(editor, 'Enter');
    expect(mapDocument(before, editor.state.doc, options)?.command).toEqual({
      type: 'splitParagraph',
      block: empty,
      offset: 0,
      newId: expect.any(Number),
    });
    expect(documentBlocks(editor.state.doc)).toHaveLength(122);
  });

  it('join a paragraph after a list at a group boundary into the last item', () => {
    const blocks = body(51).map((b, i) =>
      i >= 45 && i < 50
        ? para(i + 1, 'Item ' + (i + 1), {
            style: 'ListParagraph',
            numbering: { numId: 5, level: 0 },
          })
        : b,
    );
    const doc: DocumentData = { body: blocks, numbering };
    editor = editorWith(doc);
    const before = editor.state.doc;
    place(editor, at(editor, 51));
    pressKey(editor, 'Backspace');
    expect(mapDocument(before, editor.state.doc, options)?.command).toEqual({
      type: 'joinWithPrevious',
      block: 51,
    });
  });

  // Typing lands at a skipped group's start, and Ctrl+Home and Ctrl+End at
  // the start of a skipped first or last group, so those are never skipped.
  it('mark the groups that hold an end of the selection or of the document, at every level, and only those', () => {
    editor = editorWith({ body: body(120) });
    place(editor, at(editor, 80, 2));
    const marked = editor.view.dom.querySelectorAll(`.${CARET_GROUP}`);
    expect([...marked].map((g) => g.querySelectorAll('p').length)).toEqual([50, 50, 20]);
    expect(marked[1]!.textContent).toContain('Paragraph 80');
    editor.commands.setTextSelection({ from: at(editor, 30), to: at(editor, 110) });
    expect(editor.view.dom.querySelectorAll(`.${CARET_GROUP}`)).toHaveLength(2);

    const schema = getSchema(schemaExtensions());
    const doc = documentNode(schema, { body: body(GROUP_SIZE * GROUP_SIZE + 1) });
    const state = EditorState.create({
      doc,
      selection: TextSelection.create(doc, blockPosById(doc, 2501)! + 1),
    });
    const ranges = caretGroups(state)
      .find()
      .sort((a, b) => a.from - b.from)
      .map((d) => doc.nodeAt(d.from)?.childCount);
    // The first outer group and its first inner group, then the second,
    // holding one inner group, which holds the paragraph and ends the document.
    expect(ranges).toEqual([50, 50, 1, 1]);
  });
});

describe('ids and list styles over display groups', () => {
  const ids = (e: Editor) => documentBlocks(e.state.doc).map((b) => b.value.id);
  const copyOf = (e: Editor, id: number) => e.state.doc.nodeAt(at(e, id) - 1)!;

  it('give a split, a copy and a copied original fresh ids, the first in order keeping its id', () => {
    editor = editorWith({ body: body(120) });
    const e = editor;
    place(e, at(e, 60, 3));
    e.commands.splitBlock();
    expect(ids(e).slice(59, 62)).toEqual([60, expect.any(Number), 61]);
    expect(ids(e)[60]).toBeLessThan(0);
    // A copy of paragraph 10 after paragraph 110: the copy is renumbered.
    e.view.dispatch(e.state.tr.insert(at(e, 111) - 1, copyOf(e, 10)));
    expect(ids(e)[9]).toBe(10);
    expect(ids(e)[111]).toBeLessThan(0);
    // A copy of paragraph 100 before paragraph 5: the copy keeps 100 and the original is renumbered.
    e.view.dispatch(e.state.tr.insert(at(e, 5) - 1, copyOf(e, 100)));
    expect(ids(e)[4]).toBe(100);
    expect(ids(e)[101]).toBeLessThan(0);
    expect(new Set(ids(e)).size).toBe(123);
  });

  it('give a paragraph made a list item the list paragraph style', () => {
    editor = editorWith({ body: body(120) });
    const e = editor;
    e.commands.setTextSelection({ from: at(e, 70), to: at(e, 71, 2) });
    e.commands.toggleBulletList();
    const styles = documentBlocks(e.state.doc)
      .slice(69, 71)
      .map((b) => (b.value as { props?: { style?: string } }).props?.style);
    expect(styles).toEqual(['ListParagraph', 'ListParagraph']);
  });
});

describe('the styles a grouped body uses', () => {
  it('follow an edit in one group and a change of style sheet', twoLevels, () => {
    const blocks = body(2600).map((b, i) =>
      i === 2550 ? para(2551, 'Quote', { style: 'Quote' }) : b,
    );
    editor = editorWith({ body: blocks });
    const sheet = readStyleSheet(builtInStyles);
    expect(snapshotOf(editor.state, sheet).used).toEqual(['Normal', 'Quote']);
    editor.commands.setTextSelection(at(editor, 30));
    applyParagraphStyle(editor.view, 'Heading2');
    expect(snapshotOf(editor.state, sheet).used).toEqual(['Heading2', 'Normal', 'Quote']);
    // Without a sheet no style is known, so every paragraph reads as Normal.
    expect(snapshotOf(editor.state, null).used).toEqual(['Normal']);
  });
});

describe('replies over display groups', () => {
  it('rebuild a replaced block of a later group and keep the cursor', async () => {
    const { backend, controller, editor: e } = await connected({ body: body(120) });
    editor = e;
    place(e, at(e, 81, 3));
    backend.patch({ replaced: [paragraphBlock(80, 'Changed eighty')] });
    await controller.run({ type: 'setStyle', blocks: [80], style: 'Normal' });
    expect(e.state.doc.nodeAt(at(e, 80) - 1)?.textContent).toBe('Changed eighty');
    expect(e.state.selection.from).toBe(at(e, 81, 3));
    expect(documentBlocks(e.state.doc)).toHaveLength(120);
  });

  it('insert and delete blocks across group boundaries', async () => {
    const { backend, controller, editor: e } = await connected({ body: body(120) });
    editor = e;
    backend.patch({
      deleted: [50, 51],
      inserted: [{ after: 100, parent: null, block: paragraphBlock(500, 'New') }],
    });
    await controller.run({ type: 'deleteBlocks', ids: [50, 51] });
    const ids = documentBlocks(e.state.doc).map((b) => b.value.id);
    expect(ids).toHaveLength(119);
    expect(ids.slice(47, 50)).toEqual([48, 49, 52]);
    expect(ids.slice(97, 100)).toEqual([100, 500, 101]);
    expect(controller.getState().toasts).toEqual([]);
  });

  it('give real ids and list labels to blocks of later groups only', twoLevels, async () => {
    const { backend, controller, editor: e } = await connected({ body: body(2600) });
    editor = e;
    place(e, at(e, 2555, 'Paragraph 2555'.length));
    const untouched = e.state.doc.child(0);
    backend.patch((request) => ({
      idMap: [[(request.command as { newId: number }).newId, 9000]],
      replaced: [paragraphBlock(80, 'Paragraph 80', { listLabel: '3.' })],
    }));
    pressKey(e, 'Enter');
    await controller.idle();
    expect(
      documentBlocks(e.state.doc)
        .map((b) => b.value.id)
        .slice(2554, 2557),
    ).toEqual([2555, 9000, 2556]);
    expect(e.state.doc.nodeAt(at(e, 80) - 1)?.attrs.listLabel).toBe('3.');
    expect(e.state.doc.child(0).child(1)).not.toBe(untouched.child(1));
    expect(e.state.doc.child(0).child(10)).toBe(untouched.child(10));
    expect(controller.getState().toasts).toEqual([]);
  });

  it(
    'leave an inserted block in place across group boundaries, and move it when it stands elsewhere',
    twoLevels,
    async () => {
      const { backend, controller, editor: e } = await connected({ body: body(2600) });
      editor = e;
      const before = e.state.doc;
      const block = body(2501)[2500]!;
      backend.patch({ inserted: [{ after: 2500, parent: null, block }] });
      await controller.run({ type: 'compound', commands: [] });
      expect(e.state.doc).toBe(before);
      backend.patch({ inserted: [{ after: 2498, parent: null, block }] });
      await controller.run({ type: 'compound', commands: [] });
      expect(
        documentBlocks(e.state.doc)
          .map((b) => b.value.id)
          .slice(2497, 2502),
      ).toEqual([2498, 2501, 2499, 2500, 2502]);
      expect(controller.getState().toasts).toEqual([]);
    },
  );

  it('reload keeps the nodes that did not change, so later updates compare them by identity', async () => {
    const { backend, controller, editor: e } = await connected({ body: body(120) });
    editor = e;
    place(e, at(e, 90, 4));
    const before = e.state.doc;
    backend.document = {
      body: body(120).map((b, i) => (i === 89 ? paragraphBlock(90, 'Other') : b)),
    };
    await controller.reload();
    const after = e.state.doc;
    expect(after.child(0)).toBe(before.child(0));
    expect(after.child(1)).not.toBe(before.child(1));
    expect(after.child(1).child(0)).toBe(before.child(1).child(0));
    expect(e.state.doc.nodeAt(at(e, 90) - 1)?.textContent).toBe('Other');
    expect(e.state.selection.from).toBe(at(e, 90, 4));
  });

  it('delete a whole group, and group a body rebuilt by one step afresh', async () => {
    const { backend, controller, editor: e } = await connected({ body: body(120) });
    editor = e;
    const last = Array.from({ length: 20 }, (_, i) => 101 + i);
    backend.patch({ deleted: last });
    await controller.run({ type: 'deleteBlocks', ids: last });
    expect(documentBlocks(e.state.doc)).toHaveLength(100);
    expect(e.state.doc.childCount).toBe(2);
    const replaced = body(100).map((b) => paragraphBlock(b.value.id, 'New ' + b.value.id));
    backend.patch({ replaced });
    await controller.run({ type: 'compound', commands: [] });
    expect(documentBlocks(e.state.doc).map((b) => b.value.id)).toEqual(
      body(100).map((b) => b.value.id),
    );
    expect(e.state.doc.childCount).toBe(2);
    expect(depthOf(e, 100)).toBe(2);
    expect(controller.getState().toasts).toEqual([]);
  });
});
