// The editor that holds the text focus: a text box's own editor while one is
// active, else the main editor. Formatting from the ribbon and the keyboard
// acts there, so that it reaches the text box's text.
import { useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import { textBoxEditors } from './drawingText';
import { keymap } from '../frame/keymap';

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

/** The keymap's entries that only an editor carries out (the window's shortcuts run the rest). */
const EDITOR_ONLY_FORMATTING = new Set([
  'toggleBold',
  'toggleItalic',
  'toggleUnderline',
  'toggleSubscript',
  'toggleSuperscript',
  'clearCharacterFormatting',
]);

export const textBoxKeymap = keymap.filter((b) => EDITOR_ONLY_FORMATTING.has(b.action));
