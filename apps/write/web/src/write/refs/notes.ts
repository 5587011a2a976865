// Footnotes and endnotes in the page: the numbers their references show,
// inserting a note at the caret and moving between a reference and its note.
// The notes' bodies live in the notes container at the end of the document.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import { modelOffset, notesArea } from '../convert/toModel';
import { isObj, type JsonObject, type Section } from '../model/types';
import { formatPageNumber } from '../pages/numbers';
import type { SyncController } from '../sync/controller';
import { showAt } from './links';

export type NoteKind = 'foot' | 'end';

export interface NoteNumbering {
  format: string;
  start: number;
  restart: 'continuous' | 'eachSection' | 'eachPage';
}

const DEFAULT_FORMAT: Record<NoteKind, string> = { foot: 'decimal', end: 'lowerRoman' };

/** A section's numbering of one kind, with the defaults filled in. */
export function noteNumbering(section: Section | undefined, kind: NoteKind): NoteNumbering {
  const raw = section?.[kind === 'foot' ? 'footnoteNumbering' : 'endnoteNumbering'];
  const n = isObj(raw) ? raw : {};
  const restart =
    n.restart === 'eachSection' || n.restart === 'eachPage' ? n.restart : 'continuous';
  return {
    format: typeof n.format === 'string' ? n.format : DEFAULT_FORMAT[kind],
    start: typeof n.start === 'number' && n.start >= 1 ? Math.floor(n.start) : 1,
    restart,
  };
}

export interface NoteReference {
  id: number;
  kind: NoteKind;
  pos: number;
  /** Index of the section in force at the reference. */
  section: number;
}

/** The references in the body (not the notes), in document order, with their sections. */
export function noteReferences(doc: PMNode, sections: readonly Section[]): NoteReference[] {
  const indexOf = new Map(sections.map((s, i) => [s.id, i]));
  const out: NoteReference[] = [];
  let section = 0;
  // The section a paragraph ends takes effect after the paragraph's own content.
  let pending: { end: number; index: number } | null = null;
  doc.descendants((node, pos) => {
    if (pending && pos >= pending.end) {
      section = Math.max(section, pending.index);
      pending = null;
    }
    if (node.type.name === 'notes') return false;
    if (node.type.name === 'noteRef' && typeof node.attrs.id === 'number') {
      out.push({
        id: node.attrs.id,
        kind: node.attrs.kind === 'end' ? 'end' : 'foot',
        pos,
        section,
      });
      return false;
    }
    if (node.isTextblock) {
      const end = (node.attrs.extra as JsonObject | null)?.sectionEnd;
      const at = typeof end === 'number' ? indexOf.get(end) : undefined;
      if (at !== undefined)
        pending = { end: pos + node.nodeSize, index: Math.min(sections.length - 1, at + 1) };
    }
    return true;
  });
  return out;
}

/**
 * The label of every note as its references show it, under each section's
 * numbering; `pageOf` (what tells the page of a position apart, null when
 * unknown) only matters for numbering that restarts on each page. Page
 * values are not enough: a section restarting its numbering can give two
 * pages in a row the same value.
 */
export function numberLabels(
  doc: PMNode,
  sections: readonly Section[],
  pageOf?: (pos: number) => unknown,
): Map<number, string> {
  const labels = new Map<number, string>();
  if (doc.lastChild?.type.name !== 'notes') return labels;
  const counters: Record<
    NoteKind,
    { n: number; section: number; page: unknown; started: boolean }
  > = {
    foot: { n: 0, section: -1, page: null, started: false },
    end: { n: 0, section: -1, page: null, started: false },
  };
  for (const ref of noteReferences(doc, sections)) {
    if (labels.has(ref.id)) continue;
    const numbering = noteNumbering(sections[ref.section], ref.kind);
    const page = numbering.restart === 'eachPage' && pageOf ? (pageOf(ref.pos) ?? null) : null;
    const c = counters[ref.kind];
    if (
      !c.started ||
      (numbering.restart === 'eachSection' && c.section !== ref.section) ||
      (numbering.restart === 'eachPage' && page !== null && page !== c.page)
    )
      c.n = numbering.start - 1;
    c.n += 1;
    c.started = true;
    c.section = ref.section;
    c.page = page;
    labels.set(ref.id, formatPageNumber(c.n, numbering.format));
  }
  return labels;
}

/** Footnotes 1, 2, 3 … and endnotes i, ii, iii … in reference order, whatever the settings. */
export function simpleLabels(doc: PMNode): Map<number, string> {
  const labels = new Map<number, string>();
  const n: Record<NoteKind, number> = { foot: 0, end: 0 };
  for (const ref of noteReferences(doc, [])) {
    if (labels.has(ref.id)) continue;
    n[ref.kind] += 1;
    labels.set(ref.id, formatPageNumber(n[ref.kind], DEFAULT_FORMAT[ref.kind]));
  }
  return labels;
}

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
