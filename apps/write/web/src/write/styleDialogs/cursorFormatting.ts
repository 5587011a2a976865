// What Create New Style from Formatting reads at the cursor: the paragraph,
// its style and the formatting a new style would take from it.
import type { EditorState } from '@tiptap/pm/state';
import { modelOffset } from '../convert/toModel';
import { cursorPoint } from '../editor/operations';
import { mergeParagraph } from '../model/merge';
import type { JsonObject, ParagraphProps } from '../model/types';
import {
  paragraphStyleFormatting,
  paragraphStyleOf,
  runAtCursor,
  type StyleSheet,
} from '../styles/resolve';
import type { CursorParagraph, StyleForm } from './styleForm';

export function cursorParagraph(
  state: EditorState,
  sheet: StyleSheet | null,
): CursorParagraph | null {
  const point = cursorPoint(state);
  if (!point) return null;
  const parent = state.selection.$from.parent;
  return {
    block: point.block,
    offset: point.offset,
    length: modelOffset(parent, parent.content.size),
    style: paragraphStyleOf(sheet, parent),
  };
}

/** The form Modify… of Create opens on: the cursor's formatting under a new name. */
export function cursorForm(state: EditorState, sheet: StyleSheet | null, name: string): StyleForm {
  const parent = state.selection.$from.parent;
  const style = paragraphStyleOf(sheet, parent);
  const own: JsonObject = {};
  for (const [member, attr] of [
    ['alignment', 'align'],
    ['indent', 'indent'],
    ['spacing', 'spacing'],
  ] as const)
    if (parent.attrs[attr] != null) own[member] = parent.attrs[attr];
  const paragraph: JsonObject = mergeParagraph(paragraphStyleFormatting(sheet, style), own);
  delete paragraph.style;
  return {
    name,
    kind: 'paragraph',
    basedOn: style,
    next: '',
    run: runAtCursor(sheet, state),
    paragraph: paragraph as ParagraphProps,
    quickFormat: true,
    autoRedefine: false,
  };
}
