// The comment balloons: a column beside the print-layout pages holding one
// card per thread at the height of its text, the draft card with its
// composer, and a dashed line from the hovered or active text to its card.
import { useLayoutEffect, useRef, useState } from 'react';
import type { Editor } from '@tiptap/core';
import { useTranslate } from '../../app/i18n/react';
import type { WriteFeatures } from '../features/features';
import { authorColor } from './model';
import { commentRanges } from './ranges';
import { DraftCard, ThreadCard, useCards, useCommentView, useDisplayMode } from './CommentsPane';
import { DRAFT_KEY, balloonAnchors, placeBalloons } from './balloons';

const DRAFT_COLOR = '#2b579a';
/** The line meets the text and the card this far below their tops. */
const LINE_DROP = 16;

interface Placement {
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

/** The balloon column, shown only while comments are displayed as balloons. */
export function CommentBalloons({ features }: { features: WriteFeatures }) {
  return features.editor ? <BalloonMode editor={features.editor} features={features} /> : null;
}

function BalloonMode({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const mode = useDisplayMode(features.controller, features);
  return mode === 'balloons' ? <BalloonColumn editor={editor} features={features} /> : null;
}

function BalloonColumn({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const t = useTranslate();
  const view = useCommentView(features);
  const { ctx, threads, ranged } = useCards(editor, features.controller, features);
  const shown = threads.filter((th) => ranged.has(th.root.id));
  const column = useRef<HTMLDivElement>(null);
  const [placement, setPlacement] = useState<Placement>({ tops: new Map(), anchors: new Map() });
  const fixed = view.draft ? DRAFT_KEY : view.active;
  const rootKeys = shown.map((th) => th.root.id).join(',');
  const draftFrom = view.draft?.from ?? null;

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
        tops: placeBalloons(anchors, heights, fixed, gaps),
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

  const lineKey = view.draft ? DRAFT_KEY : (view.hover ?? view.active);
  const lineThread = shown.find((th) => String(th.root.id) === lineKey);
  const lineColor =
    lineKey === DRAFT_KEY ? DRAFT_COLOR : lineThread && authorColor(lineThread.root.author).dark;
  const lineFrom = lineKey === null ? undefined : placement.anchors.get(lineKey);
  const lineTo = lineKey === null ? undefined : placement.tops.get(lineKey);
  const place = (key: string) => {
    const top = placement.tops.get(key);
    return top === undefined ? { visibility: 'hidden' as const } : { top };
  };
  return (
    <div
      ref={column}
      className="comment-balloons"
      role="complementary"
      aria-label={t('write.comments.title')}
      data-testid="comment-balloons"
      // Presses in a card belong to the card, not to the text beside it.
      onMouseDown={(e) => e.stopPropagation()}
      onDoubleClick={(e) => e.stopPropagation()}
    >
      {lineColor && lineFrom !== undefined && lineTo !== undefined && (
        <svg className="comment-balloon-line" aria-hidden="true">
          <polyline
            points={`${lineFrom.x},${lineFrom.y + LINE_DROP} 0,${lineFrom.y + LINE_DROP} 12,${lineTo + LINE_DROP}`}
            fill="none"
            stroke={lineColor}
            strokeWidth={1}
            strokeDasharray="3 2"
          />
        </svg>
      )}
      {view.draft && (
        <div className="comment-balloon" data-balloon={DRAFT_KEY} style={place(DRAFT_KEY)}>
          <DraftCard ctx={ctx} />
        </div>
      )}
      {shown.map((thread) => {
        const key = String(thread.root.id);
        return (
          <div key={key} className="comment-balloon" data-balloon={key} style={place(key)}>
            <ThreadCard thread={thread} ctx={ctx} active={view.active === key} />
          </div>
        );
      })}
    </div>
  );
}
