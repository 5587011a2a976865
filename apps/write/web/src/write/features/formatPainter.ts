// The format painter of a window: it copies the character formatting at the
// cursor and lays it on the next text the user picks. A sticky copy keeps
// painting until it is ended; a plain one ends after one paste.
import type { Mark } from '@tiptap/pm/model';
import { TextSelection, type EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';

/** The marks a copy takes: stored marks, else the cursor's, at a paragraph's very start its first text's. */
export function copiedMarks(state: EditorState): readonly Mark[] {
  if (state.storedMarks) return state.storedMarks;
  const { $from, empty } = state.selection;
  if (empty && $from.parentOffset === 0 && $from.parent.firstChild?.isText)
    return $from.parent.firstChild.marks;
  return $from.marks();
}

const WORD = /[\p{L}\p{N}_]/u;

/** The word around an empty cursor (letters, digits, underscore), as document positions; null in white space. */
export function wordAround(state: EditorState): { from: number; to: number } | null {
  const { $from } = state.selection;
  const parent = $from.parent;
  if (!parent.isTextblock) return null;
  // Atoms count as one non-word character, so offsets match document positions.
  const text = parent.textBetween(0, parent.content.size, undefined, '\ufffc');
  let start = $from.parentOffset;
  let end = start;
  while (start > 0 && WORD.test(text[start - 1]!)) start--;
  while (end < text.length && WORD.test(text[end]!)) end++;
  if (start === end) return null;
  return { from: $from.start() + start, to: $from.start() + end };
}

export class FormatPainter {
  private marks: readonly Mark[] | null = null;
  private sticky = false;
  private readonly listeners = new Set<() => void>();

  get active(): boolean {
    return this.marks !== null;
  }

  get isSticky(): boolean {
    return this.active && this.sticky;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  copy(state: EditorState, sticky: boolean): void {
    this.marks = copiedMarks(state);
    this.sticky = sticky;
    this.changed();
  }

  end(): void {
    if (!this.active) return;
    this.marks = null;
    this.changed();
  }

  /** Paints the selection (else the word at the cursor); false when there is nothing to paint. */
  paste(view: EditorView): boolean {
    const marks = this.marks;
    if (!marks) return false;
    const { state } = view;
    const range = state.selection.empty ? wordAround(state) : state.selection;
    if (!range) return false;
    const { from, to } = range;
    const tr = state.tr.removeMark(from, to);
    for (const mark of marks) tr.addMark(from, to, mark);
    tr.setSelection(TextSelection.create(tr.doc, from, to));
    view.dispatch(tr);
    if (!this.sticky) this.end();
    return true;
  }

  private changed(): void {
    for (const listener of [...this.listeners]) listener();
  }
}
