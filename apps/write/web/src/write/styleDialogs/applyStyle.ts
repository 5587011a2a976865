// Applying a style from the gallery, the Styles pane or the Apply Styles box.
// A pending list of instances (Select All in the style menu) takes a
// paragraph style at once; a character style, and a linked style on part of
// one paragraph, go to the engine as character-style commands; any other
// paragraph style is set on the selected paragraphs in the editor.
import type { Editor } from '@tiptap/core';
import type { EditorState } from '@tiptap/pm/state';
import { combine, type WriteCommand } from '../commands';
import { modelOffset } from '../convert/toModel';
import { applyParagraphStyle } from '../editor/operations';
import { flushDom } from '../editor/flushDom';
import type { UiStore } from '../features/uiState';
import { pieces } from '../styles/directFormatting';
import { isParagraphKind, styleById, type StyleSheet } from '../styles/resolve';
import type { SyncController } from '../sync/controller';
import { instancesInFlight } from './selectInstances';

export type StyleApplication =
  { kind: 'command'; command: WriteCommand } | { kind: 'paragraph'; style: string } | null;

const wordChar = /[\p{L}\p{N}_]/u;

/** The word around an empty selection, in model offsets of its paragraph. */
function wordRange(state: EditorState): { block: number; from: number; to: number } | null {
  const $from = state.selection.$from;
  const block = $from.parent;
  const id: unknown = block.attrs.id;
  if (!block.isTextblock || typeof id !== 'number' || id < 0) return null;
  const text = block.textBetween(0, block.content.size, undefined, '\ufffc');
  let start = $from.parentOffset;
  let end = start;
  while (start > 0 && wordChar.test(text[start - 1]!)) start--;
  while (end < text.length && wordChar.test(text[end]!)) end++;
  if (start === end) return null;
  return { block: id, from: modelOffset(block, start), to: modelOffset(block, end) };
}

function characterCommands(state: EditorState, style: string): WriteCommand | null {
  const ranges = state.selection.empty
    ? [wordRange(state)].filter((r) => r !== null)
    : pieces(state).filter((p) => p.to > p.from);
  return combine(
    ranges.map(({ block, from, to }) => ({ type: 'applyCharacterStyle', block, from, to, style })),
  );
}

/** Part of one paragraph is selected: the single piece, else null. */
function partOfOneParagraph(state: EditorState) {
  if (state.selection.empty) return null;
  const all = pieces(state);
  const only = all.length === 1 ? all[0]! : null;
  return only && only.to > only.from && (only.from > 0 || only.to < only.length) ? only : null;
}

/** What applying the style does with this selection; null when nothing. */
export function styleApplication(
  state: EditorState,
  sheet: StyleSheet | null,
  id: string,
  pending: readonly number[] | null,
  linkedDisabled: boolean,
): StyleApplication {
  const style = styleById(sheet, id);
  if (!style) return null;
  const paragraphKind = isParagraphKind(style.kind);
  if (pending?.length && paragraphKind)
    return { kind: 'command', command: { type: 'setStyle', blocks: [...pending], style: id } };
  if (style.kind === 'character') {
    const command = characterCommands(state, id);
    return command ? { kind: 'command', command } : null;
  }
  const part = style.kind === 'linked' && !linkedDisabled ? partOfOneParagraph(state) : null;
  if (part)
    return {
      kind: 'command',
      command: {
        type: 'applyCharacterStyle',
        block: part.block,
        from: part.from,
        to: part.to,
        style: id,
      },
    };
  return paragraphKind ? { kind: 'paragraph', style: id } : null;
}

export interface StyleTarget {
  editor: Editor;
  controller: Pick<SyncController, 'run'>;
  ui: UiStore;
  sheet: StyleSheet | null;
}

/** Applies the style; any pending instance list is used up by it. */
export function applyStyle(target: StyleTarget, id: string): void {
  const waiting = instancesInFlight(target.editor);
  if (waiting) {
    void waiting.then(() => applyStyle(target, id));
    return;
  }
  const { editor, controller, ui, sheet } = target;
  // Typing the browser has not handed to the editor yet belongs before the style.
  flushDom(editor.view);
  const { styleInstances, linkedDisabled } = ui.getState();
  const application = styleApplication(editor.state, sheet, id, styleInstances, linkedDisabled);
  if (styleInstances !== null && application) ui.set({ styleInstances: null });
  if (application?.kind === 'command') void controller.run(application.command);
  else if (application?.kind === 'paragraph') {
    editor.commands.focus();
    applyParagraphStyle(editor.view, application.style);
  }
}
