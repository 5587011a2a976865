// Comment ranges in the editor: where each comment's invisible start and end
// markers lie, what the cursor is in, where the next and previous comments
// are, and the draft range a new comment would cover.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import { modelOffset } from '../convert/toModel';
import type { CommentPoint } from '../commands/comment';
import { carryEntries } from '../editor/relabelCopies';

export interface CommentRange {
  id: number;
  /** Position of the start marker; the commented text lies between start + 1 and end. */
  start: number;
  end: number;
}

interface Marker {
  kind: 'start' | 'end';
  id: number;
  /** Offset inside the content of the block it is listed for. */
  offset: number;
}

// Markers inside one block, kept against the block node so that only
// changed blocks are walked again.
const markerCache = new WeakMap<PMNode, Marker[]>();
carryEntries(() => [markerCache]);

function blockMarkers(block: PMNode): Marker[] {
  const cached = markerCache.get(block);
  if (cached) return cached;
  const markers: Marker[] = [];
  // Nested blocks have their own entries, so a change in a long table walks
  // the changed cell only; the depth is the document's own.
  block.forEach((node, pos) => {
    const name = node.type.name;
    if ((name === 'commentStart' || name === 'commentEnd') && typeof node.attrs.id === 'number')
      markers.push({
        kind: name === 'commentStart' ? 'start' : 'end',
        id: node.attrs.id,
        offset: pos,
      });
    else if (!node.isLeaf)
      for (const m of blockMarkers(node)) markers.push({ ...m, offset: pos + 1 + m.offset });
  });
  markerCache.set(block, markers);
  return markers;
}

/** Every comment's range, sorted by start, then id; ids without both markers have none. */
export function commentRanges(doc: PMNode): CommentRange[] {
  const starts = new Map<number, number>();
  const ends = new Map<number, number>();
  doc.forEach((block, offset) => {
    for (const m of blockMarkers(block)) {
      const pos = offset + 1 + m.offset;
      if (m.kind === 'start') {
        if (!starts.has(m.id)) starts.set(m.id, pos);
      } else if (starts.has(m.id) && !ends.has(m.id)) ends.set(m.id, pos);
    }
  });
  return [...ends]
    .map(([id, end]) => ({ id, start: starts.get(id)!, end }))
    .sort((a, b) => a.start - b.start || a.id - b.id);
}

export function isEmptyRange(range: CommentRange): boolean {
  return range.end <= range.start + 1;
}

/** The shortest range holding the position (start < p <= end); the first of equal ones. */
export function commentAt(ranges: readonly CommentRange[], pos: number): CommentRange | null {
  let best: CommentRange | null = null;
  for (const r of ranges)
    if (r.start < pos && pos <= r.end && (!best || r.end - r.start < best.end - best.start))
      best = r;
  return best;
}

/** The next range from a position (wrapping to the first), or the previous (wrapping to the last). */
export function stepComment(
  ranges: readonly CommentRange[],
  pos: number,
  direction: 1 | -1,
): CommentRange | null {
  if (!ranges.length) return null;
  if (direction === 1) return ranges.find((r) => r.start >= pos) ?? ranges[0]!;
  return ranges.findLast((r) => r.start < pos - 1) ?? ranges[ranges.length - 1]!;
}

/** The comment point of an editor position: its paragraph's id (not temporary) and text offset. */
export function commentPoint(doc: PMNode, pos: number): CommentPoint | null {
  const $pos = doc.resolve(pos);
  const id = $pos.parent.attrs.id;
  if (!$pos.parent.isTextblock || typeof id !== 'number' || id < 0) return null;
  return { block: id, offset: modelOffset($pos.parent, $pos.parentOffset) };
}

/** The note a position lies in, or -1 outside the notes. */
function noteOf(doc: PMNode, pos: number): number {
  const $pos = doc.resolve(pos);
  for (let d = $pos.depth; d > 0; d--) if ($pos.node(d).type.name === 'note') return $pos.before(d);
  return -1;
}

const WORD_CHAR = /[\p{L}\p{N}_'\u2019-]/u;

export interface Draft {
  from: number;
  to: number;
  start: CommentPoint;
  end: CommentPoint;
}

/** The range a new comment covers: the selection, else the word around the cursor. */
export function draftRange(state: EditorState): Draft | null {
  let { from, to } = state.selection;
  if (from === to) {
    const $pos = state.doc.resolve(from);
    if ($pos.parent.isTextblock) {
      const parent = $pos.parent;
      const text = parent.textBetween(0, parent.content.size, undefined, '\ufffc');
      let a = $pos.parentOffset;
      let b = a;
      while (a > 0 && WORD_CHAR.test(text[a - 1]!)) a--;
      while (b < text.length && WORD_CHAR.test(text[b]!)) b++;
      from = $pos.start() + a;
      to = $pos.start() + b;
    }
  }
  return draftAt(state.doc, from, to);
}

/** A draft over editor positions, or none when its ends are not both in paragraphs with ids of one story. */
export function draftAt(doc: PMNode, from: number, to: number): Draft | null {
  if (from < 0 || to > doc.content.size) return null;
  const start = commentPoint(doc, from);
  const end = commentPoint(doc, to);
  if (!start || !end || noteOf(doc, from) !== noteOf(doc, to)) return null;
  return { from, to, start, end };
}
