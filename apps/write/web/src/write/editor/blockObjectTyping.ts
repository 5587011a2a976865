// Typing at a caret right before an object drawn as a block of its own (a
// picture or drawing wrapped top and bottom). The browser has no caret place
// there and moves it to the end of the line before, so its own typing lands
// in the paragraph before, or nowhere at the start of the body: the editor
// types at its caret itself.
import { Extension } from '@tiptap/core';
import { Plugin, PluginKey, TextSelection } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';

/** Types text over the selection as the browser's typing would, autocorrection included. */
export function typeText(view: EditorView, text: string): void {
  const { from, to } = view.state.selection;
  const insert = () => view.state.tr.insertText(text, from, to);
  const handled = view.someProp('handleTextInput', (f) => f(view, from, to, text, insert));
  if (!handled) view.dispatch(insert().scrollIntoView());
}

/** Whether the caret stands right before an inline node drawn as a block. */
function beforeBlockObject(view: EditorView): boolean {
  const selection = view.state.selection;
  const $cursor = selection instanceof TextSelection ? selection.$cursor : null;
  const after = $cursor?.nodeAfter;
  if (!$cursor || !after || after.isText) return false;
  const dom = view.nodeDOM($cursor.pos);
  return dom instanceof HTMLElement && getComputedStyle(dom).display === 'block';
}

export const blockObjectTyping = Extension.create({
  name: 'fennoryBlockObjectTyping',
  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey('fennoryBlockObjectTyping'),
        props: {
          // Key presses with a character only: the editor has already left
          // out compositions and shortcuts.
          handleKeyPress(view, event) {
            const text = String.fromCodePoint(event.charCode);
            if (/[\r\n]/.test(text) || !beforeBlockObject(view)) return false;
            typeText(view, text);
            return true;
          },
        },
      }),
    ];
  },
});
