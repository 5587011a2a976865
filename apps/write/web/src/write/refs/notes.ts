// Footnotes and endnotes in the page: inserting a note at the caret and
// moving between a reference and its note (their numbers are the kernel's,
// pages/noteLabels.ts). The notes' bodies live in the notes container at the
// end of the document.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import { modelOffset, notesArea } from '../convert/toModel';
import { noteReferences, type NoteKind } from '../pages/noteLabels';
import type { SyncController } from '../sync/controller';
import { showAt } from './links';

export {
  noteNumbering,
  noteReferences,
  numberLabels,
  simpleLabels,
  type NoteKind,
  type NoteNumbering,
  type NoteReference,
} from '../pages/noteLabels';

function notePos(doc: PMNode, id: number): { pos: number; node: PMNode } | null {
  const area = notesArea(doc);
  if (!area) return null;
  let found: { pos: number; node: PMNode } | null = null;
  doc.forEach((child, offset) => {
    if (child !== area) return;
    child.forEach((note, inner) => {
      if (!found && note.attrs.id === id) found = { pos: offset + 1 + inner, node: note };
    });
  });
  return found;
}

/** Puts the caret at the end of the note's first paragraph; false without such a note. */
export function goToNote(view: EditorView, id: number): boolean {
  const found = notePos(view.state.doc, id);
  if (!found) return false;
  const first = found.node.firstChild;
  const end = found.pos + 1 + (first ? first.nodeSize - 1 : 0);
  showAt(view, end);
  return true;
}

/** Puts the caret just after the note's first reference in the body. */
export function goToReference(view: EditorView, id: number): boolean {
  const ref = noteReferences(view.state.doc, []).find((r) => r.id === id);
  if (!ref) return false;
  showAt(view, ref.pos + 1);
  return true;
}

/** Moves to the next or previous reference of a kind from the selection's start. */
export function nextReference(
  view: EditorView,
  direction: 1 | -1,
  kind: NoteKind = 'foot',
): boolean {
  const from = view.state.selection.from;
  const refs = noteReferences(view.state.doc, []).filter((r) => r.kind === kind);
  const ref =
    direction > 0 ? refs.find((r) => r.pos >= from) : refs.filter((r) => r.pos + 1 < from).pop();
  if (!ref) return false;
  showAt(view, ref.pos + 1);
  return true;
}

/** Whether a position lies in the notes container. */
export function inNotes(view: EditorView, pos = view.state.selection.from): boolean {
  const $pos = view.state.doc.resolve(pos);
  for (let d = $pos.depth; d > 0; d--) if ($pos.node(d).type.name === 'notes') return true;
  return false;
}

/** The caret's paragraph id and character offset, when the paragraph has an id. */
export function caretPoint(
  view: EditorView,
  minimum = 0,
): { block: number; offset: number } | null {
  const $from = view.state.selection.$from;
  const id = $from.parent.attrs.id;
  if (!$from.parent.isTextblock || typeof id !== 'number' || id < minimum) return null;
  return { block: id, offset: modelOffset($from.parent, $from.parentOffset) };
}

function noteIds(doc: PMNode): Set<number> {
  const ids = new Set<number>();
  notesArea(doc)?.forEach((note) => ids.add(note.attrs.id as number));
  return ids;
}

/** Inserts a note at the caret and puts the caret into its body. */
export async function insertNote(
  view: EditorView,
  controller: SyncController,
  kind: NoteKind,
): Promise<void> {
  await controller.idle();
  if (inNotes(view)) return;
  const at = caretPoint(view);
  if (!at) return;
  const before = noteIds(view.state.doc);
  await controller.run({ type: 'insertFootnote', ...at, text: '', kind });
  let created: number | null = null;
  notesArea(view.state.doc)?.forEach((note) => {
    if (created === null && !before.has(note.attrs.id as number)) created = note.attrs.id as number;
  });
  if (created !== null) goToNote(view, created);
}

/** The note at the caret: the note body holding it, or the reference beside it. */
export function noteAtCaret(view: EditorView): { id: number; kind: NoteKind } | null {
  const { $from } = view.state.selection;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type.name === 'note')
      return { id: node.attrs.id as number, kind: node.attrs.kind === 'end' ? 'end' : 'foot' };
  }
  for (const node of [$from.nodeAfter, $from.nodeBefore])
    if (node?.type.name === 'noteRef')
      return { id: node.attrs.id as number, kind: node.attrs.kind === 'end' ? 'end' : 'foot' };
  return null;
}
