// The editor that holds the text focus: a text box's own editor while one is
// active, else the main editor. Formatting from the ribbon and the keyboard
// acts there, so that it reaches the text box's text.
import { useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import { textBoxEditors } from './drawingText';

export function textFocusEditor<E extends Editor | null>(main: E): Editor | E {
  return textBoxEditors.active() ?? main;
}

/** The active text box's editor, following the registry; null when none is. */
export function useTextBoxEditor(): Editor | null {
  return useSyncExternalStore(
    (listener) => textBoxEditors.subscribe(listener),
    () => textBoxEditors.active(),
  );
}
