// Text boxes edited in editors of their own: typing reaches the drawing's
// value in the main editor, a new value from the document replaces the text
// and keeps the cursor's paragraph, and the text box's keys.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Editor } from '@tiptap/core';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import { schemaExtensions } from '../src/write/schema/extensions';
import { documentNode } from '../src/write/convert/toEditor';
import { drawingTextEditors, textBoxEditors } from '../src/write/editor/drawingText';
import { drawingBlocks, plainText } from '../src/write/pictures/drawingView';
import type { DocumentData, JsonObject } from '../src/write/model/types';
import { para, textBox } from './fixtures/documents';
import { pressKey } from './editorHarness';

const drawing = {
  ...textBox,
  text: { blocks: [para(41, 'Inside the box'), para(42, 'Second line')] },
};

const doc: DocumentData = {
  body: [
    {
      kind: 'paragraph',
      value: {
        id: 1,
        inlines: [
          { kind: 'run', value: { text: 'Before ' } },
          { kind: 'drawing', value: drawing as unknown as JsonObject },
        ],
      },
    },
  ],
};

const editors: Editor[] = [];
afterEach(() => {
  for (const e of editors.splice(0)) e.destroy();
  document.body.innerHTML = '';
});

function setUp() {
  const undo = vi.fn();
  const redo = vi.fn();
  const registry = textBoxEditors;
  let main: Editor | null = null;
  const innerEditor = drawingTextEditors({
    undo,
    redo,
    numbering: () => undefined,
    mainEditor: () => main,
  });
  const element = document.createElement('div');
  document.body.append(element);
  main = new Editor({ element, extensions: schemaExtensions({ innerEditor }) });
  editors.push(main);
  const tr = main.state.tr.replaceWith(
    0,
    main.state.doc.content.size,
    documentNode(main.schema, doc).content,
  );
  main.view.dispatch(tr.setMeta('fennorySync', 'remote'));
  const dom = element.querySelector('[data-testid="drawing-text"]') as HTMLElement & {
    editor: Editor;
  };
  return { main, inner: dom.editor, dom, undo, redo, registry };
}

/** The drawing's position and value in the main editor. */
function drawingIn(main: Editor): { pos: number; value: JsonObject } {
  let found: { pos: number; value: JsonObject } | null = null;
  main.state.doc.descendants((node, pos) => {
    if (node.type.name === 'drawing') found = { pos, value: node.attrs.value as JsonObject };
  });
  return found!;
}

describe('text-box editors', () => {
  it('edit the text in their own editor and write it back into the drawing', () => {
    const { main, inner, dom } = setUp();
    expect(dom.classList.contains('drawing-text-editor')).toBe(true);
    expect(dom.getAttribute('spellcheck')).toBe('true');
    expect(inner.state.doc.textContent).toBe('Inside the boxSecond line');
    const end = inner.state.doc.firstChild!.nodeSize - 1;
    inner.view.dispatch(inner.state.tr.insertText('!', end));
    const blocks = drawingBlocks(drawingIn(main).value)!;
    expect(plainText(blocks)).toBe('Inside the box!\nSecond line');
    expect(blocks.map((b) => b.value.id)).toEqual([41, 42]);
    // The rest of the drawing is kept.
    expect(drawingIn(main).value).toMatchObject({ id: 40, preset: 'rect', width: 1905000 });
  });

  it('take a new text from the document and keep the cursor in its paragraph', () => {
    const { main, inner } = setUp();
    const second = inner.state.doc.firstChild!.nodeSize;
    inner.view.dispatch(
      inner.state.tr.setSelection(TextSelection.create(inner.state.doc, second + 1 + 6)),
    );
    const { pos, value } = drawingIn(main);
    const text = { blocks: [para(41, 'Changed'), para(42, 'Second line again')] };
    main.view.dispatch(
      main.state.tr
        .setNodeAttribute(pos, 'value', { ...value, text })
        .setMeta('fennorySync', 'remote'),
    );
    expect(inner.state.doc.textContent).toBe('ChangedSecond line again');
    const { $from } = inner.state.selection;
    expect($from.parent.attrs.id).toBe(42);
    expect($from.parentOffset).toBe(6);
  });

  it('undo the document, type tabs and hand the drawing back on Escape', () => {
    const { main, inner, undo, redo, registry } = setUp();
    inner.commands.focus('end');
    inner.emit('focus', {
      editor: inner,
      event: new FocusEvent('focus'),
      transaction: inner.state.tr,
    });
    expect(registry.active()).toBe(inner);
    const key = (k: string, init: KeyboardEventInit = {}) =>
      inner.view.someProp('handleKeyDown', (f) =>
        f(inner.view, new KeyboardEvent('keydown', { key: k, cancelable: true, ...init })),
      );
    key('z', { ctrlKey: true });
    key('y', { ctrlKey: true });
    key('Z', { ctrlKey: true, shiftKey: true, keyCode: 90 });
    expect(undo).toHaveBeenCalledTimes(1);
    expect(redo).toHaveBeenCalledTimes(2);
    expect(pressKey(inner, 'Tab')).toBe(true);
    expect(inner.state.doc.lastChild!.textContent).toBe('Second line\t');
    expect(pressKey(inner, 'Escape')).toBe(true);
    expect(registry.active()).toBeNull();
    const selection = main.state.selection;
    expect(selection instanceof NodeSelection && selection.node.type.name).toBe('drawing');
    expect(selection.from).toBe(drawingIn(main).pos);
  });
});
