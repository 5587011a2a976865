// Applying a style from the gallery, the Styles pane or the Apply Styles box:
// a paragraph style goes on the selected paragraphs, a character style on
// the selected text.
import type { Editor } from '@tiptap/core';
import { applyParagraphStyle } from '../editor/operations';
import { isParagraphKind, type Style } from '../styles/resolve';

export function applyStyle(editor: Editor, style: Style): void {
  if (isParagraphKind(style.kind)) {
    editor.commands.focus();
    applyParagraphStyle(editor.view, style.id);
  } else if (!editor.state.selection.empty)
    editor.chain().focus().setMark('charStyle', { id: style.id }).run();
}
