// Where the balloons beside the page go: each thread's anchor read from the
// editor's screen positions, then stacked by the card layout so that the
// active card (the draft first) stays beside its text.
import { layoutBalloons, type Span } from '../model/comments';
import type { CommentRange } from './ranges';

export const DRAFT_KEY = 'draft';
/** The height a balloon is given before it has been measured. */
export const BALLOON_HEIGHT = 72;
export const BALLOON_GAP = 8;

export interface BalloonAnchor {
  key: string;
  anchor: number;
  /** Where the anchor lies across, from the column's left edge (negative: on the page). */
  x: number;
}

/**
 * Anchors relative to the column's top, for the threads that still have a
 * range (in document order) and the draft; a position the view cannot
 * place is left out rather than guessed.
 */
export function balloonAnchors(
  coordsAtPos: (pos: number) => { top: number; left: number },
  ranges: readonly CommentRange[],
  rootIds: ReadonlySet<number>,
  draftFrom: number | null,
  column: { top: number; left: number },
  zoom = 1,
): BalloonAnchor[] {
  const at = (key: string, pos: number): BalloonAnchor | null => {
    try {
      const c = coordsAtPos(pos);
      return { key, anchor: (c.top - column.top) / zoom, x: (c.left - column.left) / zoom };
    } catch {
      return null;
    }
  };
  const anchors: BalloonAnchor[] = [];
  const seen = new Set<number>();
  for (const r of ranges) {
    if (!rootIds.has(r.id) || seen.has(r.id)) continue;
    seen.add(r.id);
    const a = at(String(r.id), r.start + 1);
    if (a) anchors.push(a);
  }
  if (draftFrom !== null) {
    const a = at(DRAFT_KEY, draftFrom);
    if (a) anchors.push(a);
  }
  return anchors;
}

/** Tops of the balloons: measured heights where known, page gaps kept clear. */
export function placeBalloons(
  anchors: readonly BalloonAnchor[],
  heights: ReadonlyMap<string, number>,
  fixed: string | null,
  gaps: readonly Span[] = [],
): Map<string, number> {
  return layoutBalloons(
    anchors.map((a) => ({
      id: a.key,
      anchor: a.anchor,
      height: heights.get(a.key) ?? BALLOON_HEIGHT,
    })),
    { gap: BALLOON_GAP, fixed, obstacles: gaps },
  );
}

/** The height of an indicator in the margin column. */
export const INDICATOR_HEIGHT = 24;
export const INDICATOR_GAP = 2;

/** Tops of the indicators: all of one height, the active one kept beside its text. */
export function placeIndicators(
  anchors: readonly BalloonAnchor[],
  fixed: string | null,
): Map<string, number> {
  return layoutBalloons(
    anchors.map((a) => ({ id: a.key, anchor: a.anchor, height: INDICATOR_HEIGHT })),
    { gap: INDICATOR_GAP, fixed },
  );
}
