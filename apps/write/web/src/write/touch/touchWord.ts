// A long press in the editor selects the word under the finger. Outside a
// table the selection bar then takes the place of the menu.
import type { EditorView } from '@tiptap/pm/view';
import { TextSelection } from '@tiptap/pm/state';
import { touchMode, FORCE_MENU } from '../../app/controls/touchMode';
import { WORD_AFTER_TOUCH_MS, wordAt } from '../../app/controls/touchRules';

/** Whether the event is the selection bar's own request for the full menu. */
export function forcedMenu(event: Event): boolean {
  return (event as unknown as Record<string, unknown>)[FORCE_MENU] === true;
}

/**
 * Selects the word at the event's point when the menu comes from a recent
 * touch: "menu" when the menu should open as well (in a table), "bar" when
 * the word was selected and no menu opens, null when nothing changed.
 */
export function selectTouchedWord(
  view: EditorView,
  event: MouseEvent,
  now = performance.now(),
): 'menu' | 'bar' | null {
  if (!touchMode.get() || now - touchMode.lastTouch() > WORD_AFTER_TOUCH_MS) return null;
  const hit = view.posAtCoords({ left: event.clientX, top: event.clientY });
  if (!hit) return null;
  const $pos = view.state.doc.resolve(hit.pos);
  if (!$pos.parent.isTextblock) return null;
  const start = $pos.start();
  const text = $pos.parent.textBetween(0, $pos.parent.content.size, undefined, '\ufffc');
  const word = wordAt(text, hit.pos - start);
  if (!word) return null;
  view.dispatch(
    view.state.tr.setSelection(
      TextSelection.create(view.state.doc, start + word.from, start + word.to),
    ),
  );
  for (let d = $pos.depth; d > 0; d--) if ($pos.node(d).type.name === 'tableCell') return 'menu';
  return 'bar';
}
