// The live editor takes the static first sheet's place: once the document is
// installed and drawn, the static layer goes and the keys typed on it reach
// the document at the caret, and a click places the caret, as if made there.
import type { Editor } from '@tiptap/react';
import { traceStart } from '../../app/bridge';
import { typeText } from './blockObjectTyping';
import { firstSheetShown, removeFirstSheet, type HeldKey } from '../../app/start/sheetLayer';

/** A character deleted beside an empty selection inside its paragraph, where no key binding acts. */
function deleteCharacter(editor: Editor, forward: boolean): void {
  const view = editor.view;
  const { $from, empty } = view.state.selection;
  if (!empty) {
    view.dispatch(view.state.tr.deleteSelection());
    return;
  }
  const text = $from.parent.textBetween(0, $from.parent.content.size, undefined, '\ufffc');
  const at = $from.parentOffset;
  if (forward ? at >= text.length : at === 0) return;
  const pair = forward ? text.codePointAt(at)! > 0xffff : /[\udc00-\udfff]/.test(text[at - 1]!);
  const size = pair ? 2 : 1;
  const pos = $from.pos;
  view.dispatch(
    forward ? view.state.tr.delete(pos, pos + size) : view.state.tr.delete(pos - size, pos),
  );
}

/** Replays the held keys into the editor, in order. */
export function replayHeldKeys(editor: Editor, held: readonly HeldKey[]): void {
  for (const key of held) {
    if ('text' in key) {
      typeText(editor.view, key.text);
      continue;
    }
    if ('shortcut' in key) {
      // Through the editor to the window: its key bindings and the page's shortcuts both see it.
      const init = { ...key.shortcut, bubbles: true, cancelable: true };
      editor.view.dom.dispatchEvent(new KeyboardEvent('keydown', init));
      continue;
    }
    if ('click' in key) {
      const at = editor.view.posAtCoords({ left: key.click.x, top: key.click.y });
      if (at) editor.commands.setTextSelection(at.pos);
      continue;
    }
    const before = editor.state.doc;
    editor.commands.keyboardShortcut((key.shift ? 'Shift-' : '') + key.key);
    // Inside a word no binding deletes: there the browser's own deletion does.
    if (key.key !== 'Enter' && editor.state.doc === before)
      deleteCharacter(editor, key.key === 'Delete');
  }
}

/**
 * Hands the static first sheet over to the editor, if it shows: after the
 * frame that draws the live sheet, so that nothing blank shows between.
 * `shownSince` learns when the document began to show, so that keys pressed
 * on the sheet that the page delivers after it went still count.
 */
export function handOverFirstSheet(editor: Editor, shownSince: (time: number) => void): void {
  if (!firstSheetShown()) return;
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      const handover = removeFirstSheet();
      if (!handover || editor.isDestroyed) return;
      traceStart('first sheet handed over', JSON.stringify(handover.held));
      shownSince(handover.since);
      // The static sheet had the focus: the editor takes it, so typing goes on there.
      editor.commands.focus();
      replayHeldKeys(editor, handover.held);
    }),
  );
}
