// Formatting in a text box: while its editor holds the text focus, the
// formatting keys act on its text (reaching the drawing's value in the main
// editor) and the operations of the ribbon and the window's shortcuts are
// given that editor instead of the main one.
import { afterEach, describe, expect, it } from 'vitest';
import { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { schemaExtensions } from '../src/write/schema/extensions';
import { documentNode } from '../src/write/convert/toEditor';
import { drawingTextEditors, textBoxEditors } from '../src/write/editor/drawingText';
import { textFocusEditor } from '../src/write/editor/textFocus';
import { keyboardShortcuts, textBoxKeymap } from '../src/write/frame/keymap';
import { drawingBlocks } from '../src/write/pictures/drawingView';
import type { WriteFeatures } from '../src/write/features/features';
import type { DocumentData, JsonObject } from '../src/write/model/types';
import { para, textBox } from './fixtures/documents';

const doc: DocumentData = {
  body: [
    {
      kind: 'paragraph',
      value: {
        id: 1,
        inlines: [
          { kind: 'run', value: { text: 'Main text ' } },
          {
            kind: 'drawing',
            value: { ...textBox, text: { blocks: [para(41, 'Boxed')] } } as unknown as JsonObject,
          },
        ],
      },
    },
  ],
};

const editors: Editor[] = [];
afterEach(() => {
  textBoxEditors.release();
  for (const e of editors.splice(0)) e.destroy();
  document.body.innerHTML = '';
});

function setUp() {
  let main: Editor | null = null;
  const features = { styleSheet: null } as unknown as WriteFeatures;
  const innerEditor = drawingTextEditors({
    undo: () => undefined,
    redo: () => undefined,
    numbering: () => undefined,
    mainEditor: () => main,
    shortcuts: (editor) => keyboardShortcuts(textBoxKeymap, editor, features),
  });
  const element = document.createElement('div');
  document.body.append(element);
  main = new Editor({ element, extensions: schemaExtensions({ innerEditor }) });
  editors.push(main);
  const content = documentNode(main.schema, doc).content;
  main.view.dispatch(
    main.state.tr
      .replaceWith(0, main.state.doc.content.size, content)
      .setMeta('fennorySync', 'remote'),
  );
  const inner = (
    element.querySelector('[data-testid="drawing-text"]') as HTMLElement & { editor: Editor }
  ).editor;
  return { main, inner };
}

/** The text box's runs as the drawing's value in the main editor holds them. */
function boxRuns(main: Editor) {
  let value: JsonObject | null = null;
  main.state.doc.descendants((node) => {
    if (node.type.name === 'drawing') value = node.attrs.value as JsonObject;
  });
  const blocks = drawingBlocks(value!)!;
  const first = blocks[0]!.value as unknown as {
    inlines: { value: { text: string; props?: JsonObject } }[];
  };
  return first.inlines.map((i) => ({ text: i.value.text, props: i.value.props ?? {} }));
}

const press = (editor: Editor, key: string) =>
  editor.view.someProp('handleKeyDown', (f) =>
    f(editor.view, new KeyboardEvent('keydown', { key, ctrlKey: true, cancelable: true })),
  );

describe('formatting in a text box', () => {
  it.each([
    ['b', { bold: true }],
    ['i', { italic: true }],
    ['u', { underline: 'single' }],
    ['=', { verticalAlign: 'subscript' }],
  ])('Ctrl+%s formats the text box’s selected text', (key, props) => {
    const { main, inner } = setUp();
    inner.view.dispatch(inner.state.tr.setSelection(TextSelection.create(inner.state.doc, 1, 6)));
    expect(press(inner, key)).toBe(true);
    expect(boxRuns(main)).toEqual([{ text: 'Boxed', props }]);
    // The main editor's own text is untouched.
    expect(main.state.doc.firstChild!.firstChild!.marks).toEqual([]);
  });

  it('gives the text box’s editor to the ribbon and shortcuts only while it is active', () => {
    const { main, inner } = setUp();
    expect(textFocusEditor(main)).toBe(main);
    inner.emit('focus', {
      editor: inner,
      event: new FocusEvent('focus'),
      transaction: inner.state.tr,
    });
    expect(textFocusEditor(main)).toBe(inner);
    textBoxEditors.release();
    expect(textFocusEditor(main)).toBe(main);
  });
});
