// The comment balloons: a column beside the print-layout pages holding one
// card per thread at the height of its text, the draft card with its
// composer, and a dashed line from the hovered or active text to its card.
import { useRef } from 'react';
import type { Editor } from '@tiptap/core';
import { useTranslate } from '../../app/i18n/react';
import type { WriteFeatures } from '../features/features';
import { authorColor } from '../model/comments';
import { DraftCard, ThreadCard, useCards, useCommentView, useDisplayMode } from './CommentsPane';
import { DRAFT_KEY, placeBalloons } from './balloons';
import { usePlacement } from './usePlacement';
import { IndicatorColumn } from './Indicators';

const DRAFT_COLOR = '#2b579a';
/** The line meets the text and the card this far below their tops. */
const LINE_DROP = 16;

/** The balloon column or the indicator column, as the comments are displayed now. */
export function CommentBalloons({ features }: { features: WriteFeatures }) {
  return features.editor ? <BalloonMode editor={features.editor} features={features} /> : null;
}

function BalloonMode({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const mode = useDisplayMode(features.controller, features);
  if (mode === 'indicators') return <IndicatorColumn editor={editor} features={features} />;
  return mode === 'balloons' ? <BalloonColumn editor={editor} features={features} /> : null;
}

function BalloonColumn({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const t = useTranslate();
  const view = useCommentView(features);
  const { ctx, threads, ranged } = useCards(editor, features.controller, features);
  const shown = threads.filter((th) => ranged.has(th.root.id));
  const column = useRef<HTMLDivElement>(null);
  const fixed = view.draft ? DRAFT_KEY : view.active;
  const rootKeys = shown.map((th) => th.root.id).join(',');
  const draftFrom = view.draft?.from ?? null;

  const placement = usePlacement(editor, column, rootKeys, draftFrom, (anchors, heights, gaps) =>
    placeBalloons(anchors, heights, fixed, gaps),
  );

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
