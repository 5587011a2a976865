import { afterEach, describe, expect, it } from 'vitest';
import { Editor } from '@tiptap/core';
import { TextSelection, type Command } from '@tiptap/pm/state';
import { mapDocument } from '../src/write/diff/document';
import type { MapperOptions } from '../src/write/diff/options';
import { joinAfterList, joinListEnd, listBackspace } from '../src/write/editor/listKeys';
import { keepNestedLists } from '../src/write/editor/nestedLists';
import { documentNode } from '../src/write/convert/toEditor';
import { schemaExtensions } from '../src/write/schema/extensions';
import type { DocumentData } from '../src/write/model/types';
import { numbering, para } from './fixtures/documents';
import { at, editorWith } from './editorHarness';
import { connected } from './syncHarness';

const options: MapperOptions = {
  defaultStyle: 'Normal',
  listKindOf: (numId) => (numId === 5 ? 'bullet' : numId === 6 ? 'decimal' : undefined),
};
const item = (id: number, text: string) =>
  para(id, text, { style: 'ListParagraph', numbering: { numId: 5, level: 0 } }, { listLabel: '•' });

const doc: DocumentData = {
  body: [para(1, 'Before'), item(2, 'One'), item(3, 'Two'), para(4, 'After'), para(5, 'End')],
  numbering,
};

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function press(e: Editor, pos: number, command: Command): boolean {
  e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, pos)));
  return command(e.state, e.view.dispatch);
}

describe('joining at the edges of a list', () => {
  const cases: [string, (e: Editor) => number, Command, unknown][] = [
    [
      'Backspace at the start of the paragraph after a list',
      (e) => at(e, 4, 0),
      joinAfterList,
      { type: 'joinWithPrevious', block: 4 },
    ],
    [
      'Delete at the end of the last item',
      (e) => at(e, 3, 3),
      joinListEnd,
      { type: 'joinWithPrevious', block: 4 },
    ],
  ];
  it.each(cases)('%s joins the two paragraphs', (_name, where, command, expected) => {
    editor = editorWith(doc);
    const before = editor.state.doc;
    expect(press(editor, where(editor), command)).toBe(true);
    expect(mapDocument(before, editor.state.doc, options)?.command).toEqual(expected);
    expect(editor.getText()).toContain('TwoAfter');
    // The cursor sits where the two texts meet.
    expect(editor.state.selection.from).toBe(at(editor, 3, 3));
  });

  const ignored: [string, (e: Editor) => number, Command][] = [
    ['Backspace inside the paragraph after a list', (e) => at(e, 4, 2), joinAfterList],
    ['Backspace at the start of a paragraph after a paragraph', (e) => at(e, 5, 0), joinAfterList],
    ['Delete at the end of an item that is not the last', (e) => at(e, 2, 3), joinListEnd],
    ['Delete at the end of a plain paragraph', (e) => at(e, 1, 6), joinListEnd],
  ];
  it.each(ignored)('%s is left to the editor', (_name, where, command) => {
    editor = editorWith(doc);
    expect(press(editor, where(editor), command)).toBe(false);
  });
});

describe('Backspace at the start of a list item', () => {
  it('is consumed and sends listBackspace once the queue is idle', async () => {
    const { backend, controller, editor: e } = await connected(doc);
    editor = e;
    expect(press(e, at(e, 3, 0), listBackspace(controller))).toBe(true);
    await controller.idle();
    await new Promise((r) => setTimeout(r, 0));
    await controller.idle();
    expect(backend.commands).toEqual([{ type: 'listBackspace', block: 3 }]);
    // Elsewhere in the item it is an ordinary Backspace.
    expect(press(e, at(e, 3, 1), listBackspace(controller))).toBe(false);
    expect(press(e, at(e, 4, 0), listBackspace(controller))).toBe(false);
  });
});

describe('the list kind of a numbering definition', () => {
  it.each([
    ['a bullet first level', [{ kind: 'bullet' }], 'bullet'],
    ['a numbered first level', [{ kind: 'lowerRoman' }], 'decimal'],
    ['no levels at all', [], undefined],
  ])('%s', async (_name, levels, kind) => {
    const { controller, editor: e } = await connected(doc);
    editor = e;
    controller.numbering = { defs: [{ id: 9, levels: levels as never }] };
    expect(controller.mapperOptions.listKindOf(9)).toBe(kind);
    expect(controller.mapperOptions.listKindOf(10)).toBeUndefined();
  });
});

describe('toggling the kind of a list with an item the editor nested', () => {
  const flat: DocumentData = {
    body: [
      para(1, 'Before'),
      item(2, 'First'),
      item(3, 'Nested'),
      item(4, 'Second'),
      para(5, 'After'),
    ],
    numbering,
  };
  const cases: [string, [number, number], [number, number] | null, unknown][] = [
    // The nested item keeps its list and level; only the outer items change kind.
    [
      'caret in the first item',
      [2, 1],
      null,
      { type: 'applyList', blocks: [2, 4], kind: 'decimal' },
    ],
    [
      'the outer items selected',
      [2, 0],
      [4, 3],
      { type: 'applyList', blocks: [2, 4], kind: 'decimal' },
    ],
    ['caret in the nested item', [3, 1], null, { type: 'applyList', blocks: [3], kind: 'decimal' }],
  ];
  it.each(cases)('%s', (_name, [id, offset], to, expected) => {
    editor = new Editor({ extensions: [...schemaExtensions(), keepNestedLists] });
    const e = editor;
    e.commands.setContent(documentNode(e.schema, flat).toJSON());
    e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, at(e, 3, 1))));
    e.commands.sinkListItem('listItem');
    const before = e.state.doc;
    const from = at(e, id, offset);
    e.view.dispatch(
      e.state.tr.setSelection(TextSelection.create(e.state.doc, from, to ? at(e, ...to) : from)),
    );
    e.commands.toggleOrderedList();
    expect(mapDocument(before, e.state.doc, options)).toEqual({ command: expected });
  });
});
