// Keeps a margin column's entries (balloons or indicators) beside the text
// they belong to, re-stacked whenever the text or an entry moves.
import { useLayoutEffect, useState, type RefObject } from 'react';
import type { Editor } from '@tiptap/core';
import type { Span } from '../model/comments';
import { commentRanges } from './ranges';
import { balloonAnchors, type BalloonAnchor } from './balloons';

export interface Placement {
  tops: Map<string, number>;
  anchors: Map<string, { y: number; x: number }>;
}

const samePlacement = (a: Placement, b: Placement) =>
  a.tops.size === b.tops.size &&
  [...a.tops].every(([k, v]) => Math.abs((b.tops.get(k) ?? NaN) - v) < 0.5) &&
  [...a.anchors].every(
    ([k, v]) =>
      Math.abs((b.anchors.get(k)?.y ?? NaN) - v.y) < 0.5 &&
      Math.abs((b.anchors.get(k)?.x ?? NaN) - v.x) < 0.5,
  );

type Place = (
  anchors: BalloonAnchor[],
  heights: ReadonlyMap<string, number>,
  gaps: Span[],
) => Map<string, number>;

/**
 * Keeps a margin column's entries beside their text: after every render and
 * on editor transactions, window resizes and entry resizes (at most once a
 * frame) the anchors are read again and the entries stacked by `place`.
 */
export function usePlacement(
  editor: Editor,
  column: RefObject<HTMLDivElement | null>,
  rootKeys: string,
  draftFrom: number | null,
  place: Place,
): Placement {
  const [placement, setPlacement] = useState<Placement>({ tops: new Map(), anchors: new Map() });
  useLayoutEffect(() => {
    const host = column.current;
    if (!host) return;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const box = host.getBoundingClientRect();
      const top = box.top;
      // Screen pixels per column pixel, whatever zoom the page is drawn at.
      const scale = host.offsetWidth > 0 && box.width > 0 ? box.width / host.offsetWidth : 1;
      const roots = new Set(rootKeys.split(',').filter(Boolean).map(Number));
      const anchors = balloonAnchors(
        (pos) => editor.view.coordsAtPos(pos),
        commentRanges(editor.state.doc),
        roots,
        draftFrom,
        box,
        scale,
      );
      const heights = new Map<string, number>();
      for (const el of host.querySelectorAll<HTMLElement>('[data-balloon]'))
        heights.set(el.dataset.balloon!, el.offsetHeight);
      const page = host.parentElement;
      const gaps = [...(page?.querySelectorAll('.page-gap') ?? [])].map((g) => {
        const r = g.getBoundingClientRect();
        return { top: (r.top - top) / scale, bottom: (r.bottom - top) / scale };
      });
      const next = {
        tops: place(anchors, heights, gaps),
        anchors: new Map(anchors.map((a) => [a.key, { y: a.anchor, x: a.x }])),
      };
      setPlacement((prev) => (samePlacement(prev, next) ? prev : next));
    };
    const schedule = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    measure();
    const sizes = new ResizeObserver(schedule);
    for (const el of host.querySelectorAll('[data-balloon]')) sizes.observe(el);
    editor.on('transaction', schedule);
    window.addEventListener('resize', schedule);
    return () => {
      if (frame) cancelAnimationFrame(frame);
      sizes.disconnect();
      editor.off('transaction', schedule);
      window.removeEventListener('resize', schedule);
    };
  });
  return placement;
}
