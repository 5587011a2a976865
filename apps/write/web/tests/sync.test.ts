import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import type { Node as PMNode } from '@tiptap/pm/model';
import { checkReply, WriteApiError } from '../src/write/sync/writeApi';
import { parseReply } from '../src/app/reply';
import { blockPosById, documentBlocks, modelOffset } from '../src/write/convert/toModel';
import type { Block, DocumentData, JsonObject } from '../src/write/model/types';
import { numbering, para } from './fixtures/documents';
import { connected, paragraphBlock } from './syncHarness';
import { labelOf, writePendingLabels } from '../src/write/editor/listLabels';

/** The list label each text block shows, in document order. */
function shownLabels(editor: Editor): unknown[] {
  const out: unknown[] = [];
  editor.state.doc.descendants((n) => {
    if (n.isTextblock) out.push(labelOf(editor.state, n));
    return !n.isTextblock;
  });
  return out;
}

describe('reply checks', () => {
  const ok = (body: JsonObject) => ({ ok: body });
  const envelope = { revision: 1, patch: {}, canUndo: false, canRedo: false, dirty: false };
  const cases: [string, unknown, string, string, string][] = [
    ['not an object', [1], 'patch', 'bad_response', 'reply is not an object: [1]'],
    [
      'an error reply',
      { err: { code: 'bad_offset', message: 'offset 9 is past the end' } },
      'patch',
      'bad_offset',
      'offset 9 is past the end',
    ],
    [
      'an error without a text message',
      { err: { code: 'x' } },
      'patch',
      'bad_response',
      'malformed error reply: {"err":{"code":"x"}}',
    ],
    [
      'both ok and err',
      { ok: { type: 'patch' }, err: { code: 'a', message: 'b' } },
      'patch',
      'bad_response',
      'reply is neither ok nor err: {"ok":{"type":"patch"},"err":{"code":"a","message":"b"}}',
    ],
    [
      'another reply type',
      ok({ type: 'saved' }),
      'patch',
      'bad_response',
      'expected a "patch" reply, got "saved"',
    ],
    [
      'a missing member',
      ok({ type: 'opened', doc: {}, envelope }),
      'opened',
      'bad_response',
      '"opened" reply lacks "warnings"',
    ],
    [
      'an envelope without a patch',
      ok({ type: 'document', doc: {}, envelope: { revision: 1 } }),
      'document',
      'bad_response',
      'patch envelope lacks revision/patch',
    ],
  ];

  it.each(cases)('rejects %s', (_name, reply, expected, code, message) => {
    let error: unknown;
    try {
      checkReply(reply, expected);
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(WriteApiError);
    expect((error as WriteApiError).code).toBe(code);
    expect((error as WriteApiError).message).toBe(message);
    expect((error as WriteApiError).name).toBe('WriteApiError');
  });

  it('accepts a well-formed reply and refuses ids beyond the exact range', () => {
    expect(checkReply(ok({ type: 'patch', envelope }), 'patch').envelope).toEqual(envelope);
    expect(parseReply('{"id":9007199254740991}')).toEqual({ id: 9007199254740991 });
    expect(() => parseReply('{"id":9007199254740993}')).toThrow(/beyond the page's exact range/);
    expect(parseReply('{"text":"12345678901234567890"}')).toEqual({ text: '12345678901234567890' });
    expect(() => parseReply('[1, -9007199254740993]')).toThrow(/beyond the page's exact range/);
    expect(() => parseReply('9007199254740993')).toThrow(/beyond the page's exact range/);
  });

  it('reads long fractions and digits in text without the checking pass', () => {
    const parse = vi.spyOn(JSON, 'parse');
    const text = '{"ratio":1.0833333333333333,"at":[0.30000000000000004],"t":"12345678901234567"}';
    expect(parseReply(text)).toEqual({
      ratio: 1.0833333333333333,
      at: [0.30000000000000004],
      t: '12345678901234567',
    });
    expect(parse).toHaveBeenCalledExactlyOnceWith(text);
    parse.mockRestore();
  });

  it('turns a failed transport into a transport error', async () => {
    const { controller } = await connected({ body: [] });
    const failing = new (controller.api.constructor as new (b: unknown) => typeof controller.api)({
      dispatch: () => Promise.reject(new Error('pipe closed')),
    });
    await expect(failing.undo()).rejects.toMatchObject({
      code: 'transport',
      message: 'pipe closed',
    });
  });
});

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const doc3: DocumentData = {
  body: [paragraphBlock(7, 'Seven'), paragraphBlock(12, 'Twelve'), paragraphBlock(13, 'Thirteen')],
  numbering,
};

function posIn(e: Editor, id: number, offset: number): number {
  return blockPosById(e.state.doc, id)! + 1 + offset;
}

function cursor(e: Editor): { id: number; offset: number } {
  const $head = e.state.selection.$head;
  return { id: $head.parent.attrs.id, offset: modelOffset($head.parent, $head.parentOffset) };
}

function topNodes(e: Editor): PMNode[] {
  const out: PMNode[] = [];
  e.state.doc.forEach((n) => out.push(n));
  return out;
}

describe('the controller and the editor', () => {
  it('sends a split and the following keystroke with the real id, and keeps the queued paragraph untouched', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    backend.script.push(async (r) => {
      await gate;
      backend.revision += 1;
      const command = r.command as JsonObject;
      const newId = command.newId as number;
      // The native side answers the split with both halves; the second would blank the typing queued behind it.
      return {
        ok: {
          type: 'patch',
          envelope: backend.envelope({
            replaced: [paragraphBlock(7, 'Se')],
            inserted: [{ after: 7, parent: null, block: paragraphBlock(500, 'ven') }],
            idMap: [[newId, 500]],
          }),
        },
      };
    });
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, posIn(editor, 7, 2))),
    );
    editor.commands.splitBlock();
    editor.view.dispatch(editor.state.tr.insertText('!'));
    expect(controller.queue).toHaveLength(1);
    release();
    await controller.idle();
    expect(backend.commands[0]).toMatchObject({ type: 'splitParagraph', block: 7, offset: 2 });
    expect(backend.commands[1]).toEqual({
      type: 'insertText',
      block: 500,
      offset: 0,
      text: '!',
      props: {},
    });
    expect(documentBlocks(editor.state.doc).map((b) => b.value.id)).toEqual([7, 500, 12, 13]);
    expect(editor.state.doc.child(1).textContent).toBe('!ven');
  });

  it('keeps a paragraph split before a table in place when an older reply inserts the table again', async () => {
    // The reply to an edit in a cell gives the whole table again after the
    // block before it, which the core knows; the paragraph split off in
    // the meantime is not known to it yet and stays before the table.
    const table = (text: string): Block => ({
      kind: 'table',
      value: {
        id: 20,
        rows: [{ id: 21, cells: [{ id: 22, blocks: [paragraphBlock(23, text)] }] }],
      },
    });
    const setup = await connected({
      body: [paragraphBlock(7, 'Seven'), table('cell'), paragraphBlock(12, 'end')],
    });
    editor = setup.editor;
    const { backend, controller } = setup;
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    backend.script.push(async () => {
      await gate;
      backend.revision += 1;
      return {
        ok: {
          type: 'patch',
          envelope: backend.envelope({
            deleted: [20],
            inserted: [{ after: 7, parent: null, block: table('cell!') }],
          }),
        },
      };
    });
    backend.patch((r) => ({ idMap: [[(r.command as JsonObject).newId as number, 500]] }));
    const select = (id: number, offset: number) =>
      editor!.view.dispatch(
        editor!.state.tr.setSelection(
          TextSelection.create(editor!.state.doc, posIn(editor!, id, offset)),
        ),
      );
    select(23, 4);
    editor.view.dispatch(editor.state.tr.insertText('!'));
    select(7, 2);
    editor.commands.splitBlock();
    release();
    await controller.idle();
    expect(documentBlocks(editor.state.doc).map((b) => b.value.id)).toEqual([7, 500, 20, 12]);
  });

  it('keeps the element of a new paragraph when the reply gives it its real id', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.patch((r) => ({ idMap: [[(r.command as JsonObject).newId as number, 500]] }));
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, posIn(editor, 7, 5))),
    );
    editor.commands.splitBlock();
    const at = () => editor!.state.selection.$from.before();
    const drawn = editor.view.nodeDOM(at());
    await controller.idle();
    expect(documentBlocks(editor.state.doc).map((b) => b.value.id)).toEqual([7, 500, 12, 13]);
    expect(editor.view.nodeDOM(at())).toBe(drawn);
    // Any other change of its attributes draws it as it now is.
    editor.view.dispatch(editor.state.tr.setNodeAttribute(at(), 'align', 'center'));
    expect((editor.view.nodeDOM(at()) as HTMLElement).style.textAlign).toBe('center');
  });

  it('drops the queue and reloads the native document on a failed command, cursor kept', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.script.push(() => ({ err: { code: 'bad_offset', message: 'no such offset' } }));
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, posIn(editor, 12, 3))),
    );
    editor.view.dispatch(editor.state.tr.insertText('x'));
    editor.view.dispatch(editor.state.tr.insertText('y'));
    await controller.idle();
    expect(backend.commands).toHaveLength(1);
    expect(controller.getState().toasts.map((t) => t.message)).toEqual([
      'bad_offset: no such offset',
    ]);
    expect(editor.state.doc.child(1).textContent).toBe('Twelve');
    expect(cursor(editor)).toEqual({ id: 12, offset: 5 });
  });

  it('names a file that did not open in a message that stays, and keeps the document', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    controller.openFailedText = (name, reason) => `“${name}” could not be opened: ${reason}`;
    backend.script.push(() => ({ err: { code: 'invalid_file', message: 'not a package' } }));
    vi.useFakeTimers();
    try {
      expect(await controller.openDocx('UEs=', 'damaged.docx')).toBe(false);
      vi.advanceTimersByTime(60_000);
    } finally {
      vi.useRealTimers();
    }
    expect(controller.getState().toasts).toEqual([
      {
        id: expect.any(Number),
        message: '“damaged.docx” could not be opened: invalid_file: not a package',
        sticky: true,
      },
    ]);
    expect(editor.state.doc.child(1).textContent).toBe('Twelve');
    controller.dismissToast(controller.getState().toasts[0]!.id);
    expect(controller.getState().toasts).toEqual([]);
  });

  it('rebuilds only the replaced block of a remote step and keeps the selection in its paragraph', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, posIn(editor, 12, 4))),
    );
    const before = topNodes(editor);
    backend.patch({
      replaced: [paragraphBlock(12, 'XXTwelve', { props: { alignment: 'center' } })],
    });
    await controller.undo();
    const after = topNodes(editor);
    expect(after[0]).toBe(before[0]);
    expect(after[2]).toBe(before[2]);
    expect(after[1]!.attrs.align).toBe('center');
    expect(cursor(editor)).toEqual({ id: 12, offset: 4 });
    expect(controller.getState()).toMatchObject({ revision: 1, dirty: true, canUndo: true });
  });

  it('folds inserted and deleted blocks and renames temporary ids', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.patch({
      inserted: [{ after: 12, parent: null, block: paragraphBlock(40, 'New') }],
      deleted: [7],
    });
    await controller.run({ type: 'insertBlocks', after: 12, blocks: [] });
    expect(documentBlocks(editor.state.doc).map((b) => b.value.id)).toEqual([12, 40, 13]);
    // The paragraph holding the cursor is gone: the cursor stays a valid text cursor.
    expect(editor.state.selection.$head.parent.inlineContent).toBe(true);
  });

  it('rebuilds nothing but the new block when a patch inserts at the start', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, posIn(editor, 12, 3))),
    );
    const before = topNodes(editor);
    backend.patch({ inserted: [{ after: null, parent: null, block: paragraphBlock(40, 'New') }] });
    await controller.run({ type: 'insertBlocks', after: null, blocks: [] });
    const after = topNodes(editor);
    expect(documentBlocks(editor.state.doc).map((b) => b.value.id)).toEqual([40, 7, 12, 13]);
    expect(after[2]).toBe(before[1]);
    expect(after[3]).toBe(before[2]);
    expect(cursor(editor)).toEqual({ id: 12, offset: 3 });
  });

  it('reloads when a patch inserts after a block the editor lacks', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.patch({ inserted: [{ after: 999, parent: null, block: paragraphBlock(40, 'New') }] });
    await controller.run({ type: 'insertBlocks', after: 999, blocks: [] });
    expect(controller.getState().toasts.at(-1)?.message).toBe(
      'patch inserts after unknown block 999',
    );
    expect(backend.requests.at(-1)).toEqual({ type: 'getDocument' });
  });

  it('reloads when a patch replaces a block the editor lacks', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.patch({ replaced: [paragraphBlock(404, 'gone')] });
    await controller.undo();
    expect(controller.getState().toasts.at(-1)?.message).toBe('patch replaces unknown block 404');
    expect(controller.queue).toEqual([]);
  });

  it('wraps the body into columns when a patch gives a section two columns', async () => {
    const sectioned: DocumentData = {
      body: [paragraphBlock(1, 'a', { props: { sectionEnd: 50 } }), paragraphBlock(2, 'b')],
      sections: [
        { id: 50, columns: { count: 1, equal: true, spacing: 720, widths: [], separator: false } },
        { id: 51 },
      ],
    };
    const setup = await connected(sectioned);
    editor = setup.editor;
    const { backend, controller } = setup;
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, posIn(editor, 2, 1))),
    );
    backend.patch({
      sections: [
        { id: 50, columns: { count: 2, equal: true, spacing: 720, widths: [], separator: false } },
        { id: 51 },
      ],
    });
    await controller.undo();
    expect(topNodes(editor).map((n) => n.type.name)).toEqual(['columns', 'paragraph']);
    expect(topNodes(editor)[0]!.attrs.section).toBe(50);
    expect(cursor(editor)).toEqual({ id: 2, offset: 1 });
  });

  it('leaves the notes alone for a reply to a note edit while more note edits are queued, but not for an undo', async () => {
    const noted: DocumentData = {
      body: [
        {
          kind: 'paragraph',
          value: {
            id: 1,
            inlines: [
              { kind: 'run', value: { text: 'x' } },
              { kind: 'noteRef', value: { id: 30, kind: 'foot' } },
            ],
          },
        },
      ],
      notes: [{ id: 30, kind: 'foot', blocks: [para(31, 'note')] }],
    };
    const setup = await connected(noted);
    editor = setup.editor;
    const { backend, controller } = setup;
    const notesWith = (text: string) => ({
      notes: [{ id: 30, kind: 'foot', blocks: [para(31, text)] }],
    });
    backend.patch(notesWith('nXote'));
    backend.patch(notesWith('nXYote'));
    editor.view.dispatch(editor.state.tr.insertText('X', posIn(editor, 31, 1)));
    editor.view.dispatch(editor.state.tr.insertText('Y', posIn(editor, 31, 2)));
    editor.view.dispatch(editor.state.tr.insertText('Z', posIn(editor, 31, 3)));
    await controller.idle();
    expect(editor.state.doc.lastChild!.textContent).toBe('nXYZote');
    backend.patch(notesWith('restored'));
    await controller.undo();
    expect(editor.state.doc.lastChild!.textContent).toBe('restored');
  });

  it('leaves a block alone while a queued request still names it', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.patch({ replaced: [paragraphBlock(12, 'stale')] });
    editor.view.dispatch(editor.state.tr.insertText('a', posIn(editor, 12, 0)));
    editor.view.dispatch(editor.state.tr.insertText('b', posIn(editor, 12, 1)));
    await controller.idle();
    expect(editor.state.doc.child(1).textContent).toBe('abTwelve');
  });

  it('drops a reply older than the page', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    controller.set({ revision: 10 });
    backend.patch({ replaced: [paragraphBlock(12, 'old')] });
    await controller.undo();
    expect(editor.state.doc.child(1).textContent).toBe('Twelve');
    expect(controller.getState().revision).toBe(10);
  });

  it('updates labels from a patch whose blocks are otherwise equal, and keeps the labels of rebuilt neighbours', async () => {
    const listed: DocumentData = {
      body: [
        para(1, 'one', { numbering: { numId: 6, level: 0 } }, { listLabel: '1.' }),
        para(2, 'two', { numbering: { numId: 6, level: 0 } }, { listLabel: '2.' }),
        para(3, 'after'),
      ],
      numbering,
    };
    const setup = await connected(listed);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.patch({
      replaced: [para(2, 'two', { numbering: { numId: 6, level: 0 } }, { listLabel: '7.' })],
    });
    await controller.undo();
    const labels = () => shownLabels(editor!);
    expect(labels()).toEqual(['1.', '7.', null]);
    // The whole list is rebuilt; paragraph 1, which the reply does not name, keeps its label.
    backend.patch({
      replaced: [para(2, 'two!', { numbering: { numId: 6, level: 0 } }, { listLabel: '2.' })],
    });
    await controller.undo();
    expect(editor.state.doc.child(0).type.name).toBe('orderedList');
    expect(labels()).toEqual(['1.', '2.', null]);
    expect(editor.state.doc.child(0).textContent).toBe('onetwo!');
  });

  // Numbered through their style, as python-docx writes lists: 120 paragraphs, over two display groups.
  const item = (i: number, label: string, text = `Item ${i}`) =>
    para(100 + i, text, { style: 'ListNumber' }, { listLabel: label });
  const items = Array.from({ length: 120 }, (_, i) => i + 1);
  const relabelForms: [string, (moved: number[]) => Record<string, unknown>][] = [
    ['whole paragraphs', (moved) => ({ replaced: moved.map((i) => item(i, `${i + 1}.`)) })],
    ['labels named by id', (moved) => ({ labels: moved.map((i) => [100 + i, `${i + 1}.`]) })],
  ];
  it.each(relabelForms)(
    'relabels a long list sent as %s without changing a paragraph or its element',
    async (_form, relabel) => {
      const setup = await connected({ body: items.map((i) => item(i, `${i}.`)), numbering });
      editor = setup.editor;
      const { backend, controller } = setup;
      const shown = () => shownLabels(editor!);
      const elements = () => [...editor!.view.dom.querySelectorAll('p')];
      // Those far from the caret are written a moment after the reply.
      const drawn = async () => {
        await new Promise((resolve) => setTimeout(resolve, 20));
        return elements().map((el) => el.dataset.label);
      };
      const before = elements();
      const doc = editor.state.doc;
      // Every item after the fifth moves on by one, as after Enter at item 5.
      backend.patch(relabel(items.slice(5)));
      await controller.undo();
      expect(shown()).toEqual(items.map((i) => `${i <= 5 ? i : i + 1}.`));
      expect(editor.state.doc).toBe(doc);
      expect(elements()).toEqual(before);
      expect(await drawn()).toEqual(shown());
      // Back again, from a reply that names each item once more.
      backend.patch({ replaced: items.map((i) => item(i, `${i}.`)) });
      await controller.undo();
      expect(shown()).toEqual(items.map((i) => `${i}.`));
      expect(elements()).toEqual(before);
      expect(await drawn()).toEqual(shown());
    },
  );

  it('keeps a renumbered label through its paragraph drawn anew, until the document comes anew', async () => {
    const document = { body: [1, 2, 3].map((i) => item(i, `${i}.`)), numbering };
    const setup = await connected(document);
    editor = setup.editor;
    const { backend, controller } = setup;
    const drawnLabels = () =>
      [...editor!.view.dom.querySelectorAll('p')].map((p) => p.dataset.label);
    backend.patch({ labels: [[102, '9.']] });
    await controller.undo();
    expect(drawnLabels()).toEqual(['1.', '9.', '3.']);
    // A new alignment draws the paragraph anew, and typing in it changes it.
    let at = -1;
    editor.state.doc.descendants((n, pos) => {
      if (n.attrs.id === 102) at = pos;
    });
    editor.view.dispatch(editor.state.tr.setNodeAttribute(at, 'align', 'center'));
    editor.view.dispatch(editor.state.tr.insertText('!', at + 2));
    expect(editor.state.doc.nodeAt(at)!.textContent).toBe('I!tem 2');
    expect(drawnLabels()).toEqual(['1.', '9.', '3.']);
    expect(shownLabels(editor)).toEqual(['1.', '9.', '3.']);
    // The same document again: each paragraph's own label, though the editor keeps its nodes.
    controller.setDocument(document, backend.envelope());
    expect(shownLabels(editor)).toEqual(['1.', '2.', '3.']);
    expect(drawnLabels()).toEqual(['1.', '2.', '3.']);
  });

  it("writes a long list's new labels around the caret at once, the others just after, all before a print", async () => {
    const many = Array.from({ length: 1500 }, (_, i) => i + 1);
    const setup = await connected({ body: many.map((i) => item(i, `${i}.`)), numbering });
    editor = setup.editor;
    const { backend, controller } = setup;
    const drawnLabel = (i: number) =>
      editor!.view.dom.querySelectorAll('p')[i - 1]!.getAttribute('data-label');
    // In item 700.
    editor.commands.setTextSelection(posIn(editor, 100 + 700, 0));
    const relabel = (by: number) => {
      backend.patch({ labels: many.slice(5).map((i) => [100 + i, `${i + by}.`]) });
      return controller.undo();
    };
    await relabel(1);
    expect([670, 700, 730].map(drawnLabel)).toEqual(['671.', '701.', '731.']);
    expect([640, 760].map(drawnLabel)).toEqual(['640.', '760.']);
    expect([6, 900, 1500].map(drawnLabel)).toEqual(['6.', '900.', '1500.']);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect([6, 900, 1500].map(drawnLabel)).toEqual(['7.', '901.', '1501.']);
    // Printed at once, every label is written first.
    await relabel(2);
    expect(drawnLabel(1500)).toBe('1501.');
    writePendingLabels(editor.view.dom);
    expect([6, 900, 1500].map(drawnLabel)).toEqual(['8.', '902.', '1502.']);
  });

  it('writes at once only the new labels near the caret when the items stand pages apart', async () => {
    // Clauses of a contract: one item, then a long paragraph of text, and so on.
    const clauses = Array.from({ length: 20 }, (_, i) => i + 1);
    const body = clauses.flatMap((i) => [item(i, `${i}.`), para(500 + i, 'x'.repeat(12000))]);
    const setup = await connected({ body, numbering });
    editor = setup.editor;
    const { backend, controller } = setup;
    const drawnLabel = (i: number) =>
      editor!.view.dom.querySelectorAll('p[data-label]')[i - 1]!.getAttribute('data-label');
    editor.commands.setTextSelection(posIn(editor, 100 + 10, 0));
    backend.patch({ labels: clauses.map((i) => [100 + i, `${i + 1}.`]) });
    await controller.undo();
    expect([9, 10, 11, 12].map(drawnLabel)).toEqual(['10.', '11.', '12.', '13.']);
    expect([1, 20].map(drawnLabel)).toEqual(['1.', '20.']);
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect([1, 20].map(drawnLabel)).toEqual(['2.', '21.']);
  });

  it('names labels by id beside the blocks it replaces, in table cells, and to none', async () => {
    const table = (label: string): Block =>
      ({
        kind: 'table',
        value: {
          id: 20,
          rows: [
            {
              id: 21,
              cells: [{ id: 22, blocks: [para(23, 'In a cell', {}, { listLabel: label })] }],
            },
          ],
        },
      }) as unknown as Block;
    const setup = await connected({
      body: [item(1, '1.'), item(2, '2.'), item(3, '3.'), table('4.')],
      numbering,
    });
    editor = setup.editor;
    const { backend, controller } = setup;
    // Item 2 changed its text as well and comes whole; the others are named, one of them to lose its label.
    backend.patch({
      replaced: [item(2, '3.', 'Item two')],
      labels: [
        [103, '4.'],
        [23, '5.'],
        [101, null],
      ],
    });
    await controller.undo();
    expect(shownLabels(editor)).toEqual([null, '3.', '4.', '5.']);
    expect(editor.state.doc.textContent).toContain('Item two');
    expect(controller.getState().toasts).toEqual([]);
  });

  it('patches only the cells of a replaced table whose blocks changed', async () => {
    const tableOf = (second: string): Block =>
      ({
        kind: 'table',
        value: {
          id: 20,
          rows: [0, 1].map((r) => ({
            id: 21 + r * 5,
            cells: [0, 1].map((c) => ({
              id: 22 + r * 5 + c * 2,
              blocks: [para(23 + r * 5 + c * 2, r === 0 && c === 1 ? second : `r${r}c${c}`)],
            })),
          })),
        },
      }) as unknown as Block;
    const setup = await connected({
      body: [para(1, 'Before'), tableOf('r0c1'), para(2, 'After')],
      numbering,
    });
    editor = setup.editor;
    const { backend, controller } = setup;
    const cells = () => {
      const out: PMNode[] = [];
      editor!.state.doc.descendants((n) => {
        if (n.type.name === 'tableCell') out.push(n);
        return n.type.name !== 'tableCell';
      });
      return out;
    };
    const before = cells();
    backend.patch({ replaced: [tableOf('changed')] });
    await controller.undo();
    const after = cells();
    expect(after.map((n) => n.textContent)).toEqual(['r0c0', 'changed', 'r1c0', 'r1c1']);
    expect(after.filter((n, i) => n === before[i]).length).toBe(3);
  });

  it('gives a freshly made list its real id everywhere once the reply names one paragraph', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.patch((r) => {
      const blocks = (r.command as { blocks: number[] }).blocks;
      return {
        replaced: [
          para(
            blocks[0]!,
            'Seven',
            { style: 'ListParagraph', numbering: { numId: 9, level: 0 } },
            { listLabel: '•' },
          ),
        ],
        numbering: { defs: [{ id: 9, levels: [{ kind: 'bullet' }] }] },
      };
    });
    editor.view.dispatch(
      editor.state.tr.setSelection(
        TextSelection.create(editor.state.doc, posIn(editor, 7, 0), posIn(editor, 12, 2)),
      ),
    );
    editor.commands.toggleBulletList();
    await controller.idle();
    expect(backend.commands[0]).toEqual({ type: 'applyList', blocks: [7, 12], kind: 'bullet' });
    const list = editor.state.doc.child(0);
    expect(list.attrs.numId).toBe(9);
    expect(
      documentBlocks(editor.state.doc)
        .slice(0, 2)
        .map((b) => (b.value as { props?: JsonObject }).props?.numbering),
    ).toEqual([
      { numId: 9, level: 0 },
      { numId: 9, level: 0 },
    ]);
    expect(controller.getState().toasts).toEqual([]);
  });

  it('rebuilds a whole list when one of its paragraphs is replaced, so it stays one list', async () => {
    const listed: DocumentData = {
      body: [
        para(1, 'a', { numbering: { numId: 5, level: 0 } }),
        para(2, 'b', { numbering: { numId: 5, level: 0 } }),
        para(3, 'c', { numbering: { numId: 5, level: 0 } }),
      ],
      numbering,
    };
    const setup = await connected(listed);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.patch({ replaced: [para(2, 'B', { numbering: { numId: 5, level: 0 } })] });
    await controller.undo();
    expect(editor.state.doc.childCount).toBe(1);
    expect(editor.state.doc.child(0).childCount).toBe(3);
    expect(editor.state.doc.textContent).toBe('aBc');
  });

  it('takes side tables from a patch and applies a note change of a remote step', async () => {
    const noted: DocumentData = {
      body: [
        {
          kind: 'paragraph',
          value: {
            id: 1,
            inlines: [
              { kind: 'run', value: { text: 'x' } },
              { kind: 'noteRef', value: { id: 30, kind: 'foot' } },
            ],
          },
        },
      ],
      notes: [{ id: 30, kind: 'foot', blocks: [para(31, 'old note')] }],
    };
    const setup = await connected(noted);
    editor = setup.editor;
    const { backend, controller } = setup;
    const notes = [{ id: 30, kind: 'foot', blocks: [para(31, 'new note')] }];
    backend.patch({ notes, styles: { styles: [] }, info: '1 replacement' });
    await controller.undo();
    expect(controller.notes).toEqual(notes);
    expect(controller.styles).toEqual({ styles: [] });
    expect(controller.getState().info).toBe('1 replacement');
    expect(editor.state.doc.lastChild!.textContent).toBe('new note');
  });

  it('resolves idle at once with an empty queue, else after follow-ups', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    await controller.idle();
    const s = editor.schema;
    const list = s.nodes.bulletList!.create(null, [
      s.nodes.listItem!.create(null, s.nodes.paragraph!.create(null, s.text('pasted'))),
    ]);
    backend.patch((r) => {
      const blocks = (r.command as { blocks: { value: { id: number } }[] }).blocks;
      return {
        inserted: [{ after: 13, parent: null, block: paragraphBlock(60, 'pasted') }],
        idMap: [[blocks[0]!.value.id, 60]],
      };
    });
    editor.view.dispatch(editor.state.tr.insert(editor.state.doc.content.size, list));
    await controller.idle();
    expect(backend.commands.map((c) => c.type)).toEqual(['insertBlocks', 'applyList']);
    expect(backend.commands[1]).toEqual({ type: 'applyList', blocks: [60], kind: 'bullet' });
  });
});

describe('saving', () => {
  const saved = (name = 'Document.docx') => ({
    type: 'saved',
    bytesBase64: 'UEs=',
    suggestedName: name,
  });
  const state = (revision: number) => ({
    type: 'documentState',
    dirty: false,
    revision,
    name: null,
  });

  it('saves a name ending in .DOTX as a template, refreshes fields first and marks the document saved', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    controller.properties = { revision: 4, author: 'Ann' };
    await controller.setUser('  Bo ', ' B ');
    let seen: unknown = null;
    controller.beforeSave = () => {
      seen = controller.savingProperties;
      return { type: 'updateFields', values: [] };
    };
    backend.patch({});
    backend.reply(saved());
    backend.reply(state(3));
    const written: string[] = [];
    expect(
      await controller.saveDocx(async (name, bytes) => {
        written.push(name, bytes);
        return true;
      }, 'Letter.DOTX'),
    ).toBe(true);
    const [setUser, apply, save, mark] = backend.requests.slice(-4);
    expect(setUser).toEqual({ type: 'setUser', name: 'Bo', initials: 'B' });
    expect(apply).toEqual({ type: 'apply', command: { type: 'updateFields', values: [] } });
    expect(save).toMatchObject({
      type: 'saveDocx',
      template: true,
      user: 'Bo',
      modified: expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/),
    });
    expect(mark).toEqual({ type: 'markSaved', name: 'Letter.DOTX' });
    expect(seen).toMatchObject({
      revision: 5,
      author: 'Ann',
      lastModifiedBy: 'Bo',
      modified: save!.modified,
      created: save!.modified,
    });
    expect(controller.savingProperties).toBeNull();
    expect(controller.properties.revision).toBe(5);
    expect(written).toEqual(['Letter.DOTX', 'UEs=']);
    expect(controller.getState()).toMatchObject({ dirty: false, name: 'Letter.DOTX', revision: 3 });
  });

  it('returns false and marks nothing when the dialog was cancelled', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.reply(saved('Report.docx'));
    const asked: string[] = [];
    expect(
      await controller.saveDocx(async (name) => {
        asked.push(name);
        return null;
      }),
    ).toBe(false);
    expect(asked).toEqual(['Report.docx']);
    expect(backend.requests.map((r) => r.type)).toEqual(['newDocument', 'saveDocx']);
  });

  it('writes the other kind when the user picked a template name', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.reply(saved());
    backend.reply({ type: 'saved', bytesBase64: 'VEVNUA==', suggestedName: 'Document.dotx' });
    backend.reply(state(0));
    const second: string[] = [];
    const ok = await controller.saveDocx(
      async () => ({ name: 'Mine.dotx' }),
      'Document.docx',
      async (name, bytes) => {
        second.push(name, bytes);
        return true;
      },
    );
    expect(ok).toBe(true);
    expect(backend.requests.slice(-2)).toEqual([
      { type: 'saveDocx', template: true },
      { type: 'markSaved', name: 'Mine.dotx' },
    ]);
    expect(second).toEqual(['Mine.dotx', 'VEVNUA==']);
  });
});

describe('pictures', () => {
  it('fetches each picture once, retries a failure, and falls back to a data address', async () => {
    const setup = await connected(doc3);
    editor = setup.editor;
    const { backend, controller } = setup;
    backend.script.push(() => ({ err: { code: 'unknown_media', message: 'unknown media 2' } }));
    await expect(controller.media.resolve(2)).rejects.toMatchObject({ code: 'unknown_media' });
    backend.reply({ type: 'media', contentType: 'image/png', bytesBase64: 'iVBO' });
    const first = await controller.media.resolve(2);
    expect(first.startsWith('blob:')).toBe(true);
    expect(await controller.media.resolve(2)).toBe(first);
    expect(backend.requests.filter((r) => r.type === 'getMedia')).toEqual([
      { type: 'getMedia', id: 2 },
      { type: 'getMedia', id: 2 },
    ]);
    controller.media.clear();
    const objectUrls = URL.createObjectURL;
    (URL as { createObjectURL?: unknown }).createObjectURL = undefined;
    try {
      backend.reply({ type: 'media', contentType: 'image/png', bytesBase64: 'iVBO' });
      expect(await controller.media.resolve(2)).toBe('data:image/png;base64,iVBO');
    } finally {
      URL.createObjectURL = objectUrls;
    }
  });
});

describe('new documents', () => {
  it('get the default style set when one is stored, else the built-in one', async () => {
    const { backend, controller, editor } = await connected({ body: [paragraphBlock(1, 'a')] });
    const set = { id: 'mine', defaults: {}, styles: [] };
    controller.defaultStyleSet = () => set;
    await controller.newDocument();
    controller.defaultStyleSet = () => null;
    await controller.newDocument();
    expect(backend.requests.filter((r) => r.type === 'newDocument')).toEqual([
      { type: 'newDocument' },
      { type: 'newDocument', styleSet: set },
      { type: 'newDocument' },
    ]);
    editor.destroy();
  });

  it('replace the one before, where the two first differ inside a cell and last at the end', async () => {
    // The change ran from inside the first cell's paragraph to the end of
    // the body: fitted as one replacement, it put the new body into that cell.
    const tableOf = (id: number, text: string): Block => ({
      kind: 'table',
      value: {
        id,
        rows: [{ id: id + 1, cells: [{ id: id + 2, blocks: [paragraphBlock(id + 3, text)] }] }],
      },
    });
    const before: DocumentData = { body: [tableOf(1, 'typed'), paragraphBlock(5, 'one')] };
    const after: DocumentData = {
      body: [tableOf(1, ''), paragraphBlock(5, 'one'), tableOf(6, 'x'), paragraphBlock(10, '')],
    };
    const { backend, controller, editor } = await connected(before);
    backend.document = after;
    await controller.newDocument();
    expect(documentBlocks(editor.state.doc)).toEqual(after.body);
    editor.destroy();
  });
});
