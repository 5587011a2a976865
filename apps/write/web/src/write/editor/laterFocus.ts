// Work that ends after its command was given (a reply, a layout pass) hands
// the focus back to the editor only while nothing else holds it: keys typed
// into a dialog or a field opened in the meantime must stay there.
import type { EditorView } from '@tiptap/pm/view';

/** Focuses the editor unless the focus is on something other than the page or the editor. */
export function focusWhenFree(view: EditorView): void {
  const active = document.activeElement;
  if (active === null || active === document.body || view.dom.contains(active)) view.focus();
}
