// After an edit, keeping the cursor in view waits for the next frame.
// Finding where the cursor and each scrolling box stand measures the layout
// around them, which in a long table costs about a millisecond a key; the
// frame lays it out anyway and scrolls before it paints, so no frame shows
// the cursor out of view. A moved selection still scrolls at once.
import { Extension, type Editor } from '@tiptap/core';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';

/** Whether the last transaction changed the document. */
const key = new PluginKey<boolean>('fennoryScrollInFrame');

/**
 * Whether the editor holds the selection the browser shows. Until it has
 * read a selection the browser moved (Ctrl+End, a line down), a dispatch
 * would put the old one back, and a scroll would go to the old one.
 */
export function selectionRead(view: EditorView): boolean {
  const dom = view.dom.ownerDocument.getSelection();
  if (!dom?.anchorNode || !dom.focusNode || !view.dom.contains(dom.anchorNode)) return true;
  const { anchor, head } = view.state.selection;
  try {
    return (
      view.posAtDOM(dom.anchorNode, dom.anchorOffset) === anchor &&
      view.posAtDOM(dom.focusNode, dom.focusOffset) === head
    );
  } catch {
    return false;
  }
}

/**
 * For a key the browser moves the caret by (Ctrl+End, Ctrl+Home): once it
 * has, a caret it left where it was is brought into view, as the browser
 * scrolls only to a caret it moves. A caret it moved and the editor has not
 * read yet was scrolled to by the browser.
 */
export function revealCaretAfterKey(view: EditorView): void {
  setTimeout(() => {
    if (!view.isDestroyed && selectionRead(view))
      view.dispatch(view.state.tr.scrollIntoView().setMeta('addToHistory', false));
  }, 0);
}

interface Pending {
  frame: number;
  /** The frame's own scroll, which the editor does as it always does. */
  now: boolean;
}

const pending = new WeakMap<EditorView, Pending>();

function scrollLater(view: EditorView): boolean {
  if (!key.getState(view.state) || typeof requestAnimationFrame !== 'function') return false;
  let p = pending.get(view);
  if (!p) pending.set(view, (p = { frame: 0, now: false }));
  if (p.now) return false;
  const state = p;
  state.frame ||= requestAnimationFrame(() => {
    state.frame = 0;
    // A selection the browser moved since was scrolled to by the browser.
    if (view.isDestroyed || !selectionRead(view)) return;
    state.now = true;
    try {
      // The editor's own scroll, with its margins and thresholds, has no
      // public entry but a transaction, which would run every plugin again.
      (view as unknown as { scrollToSelection(): void }).scrollToSelection();
    } finally {
      state.now = false;
    }
  });
  return true;
}

export const scrollInFrame = Extension.create({
  name: 'scrollInFrame',
  addProseMirrorPlugins() {
    return [
      new Plugin<boolean>({
        key,
        state: { init: () => false, apply: (tr) => tr.docChanged },
        props: { handleScrollToSelection: scrollLater },
        view: (view) => ({
          destroy() {
            const p = pending.get(view);
            if (p?.frame) cancelAnimationFrame(p.frame);
            pending.delete(view);
          },
        }),
      }),
    ];
  },
});

/** Scrolls the node at `pos` to the middle of the view (a pane's row was chosen). */
export function centre(editor: Editor, pos: number): void {
  const dom = editor.view.nodeDOM(pos);
  if (dom instanceof Element) dom.scrollIntoView({ block: 'center' });
}
