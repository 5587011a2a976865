// The numbers that note references show, under each section's numbering:
// the page's display labels the notes with them, the notes feature inserts
// and moves between them.
import type { Node as PMNode } from '@tiptap/pm/model';
import { isObj, type JsonObject, type Section } from '../model/types';
import { formatPageNumber } from './numbers';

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
  /** Shows a mark of its own, and its note takes no number. */
  custom: boolean;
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
        custom: node.attrs.customMark === true,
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
    if (labels.has(ref.id) || ref.custom) continue;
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
    if (labels.has(ref.id) || ref.custom) continue;
    n[ref.kind] += 1;
    labels.set(ref.id, formatPageNumber(n[ref.kind], DEFAULT_FORMAT[ref.kind]));
  }
  return labels;
}
