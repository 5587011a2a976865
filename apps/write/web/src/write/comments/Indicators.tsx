// The indicator column of simple markup (and of hidden comments): one small
// speech-bubble button beside each line that holds a comment. In simple
// markup a click opens that thread as a balloon beside its indicator and a
// second click closes it; otherwise a click shows the comments again.
import { useRef } from 'react';
import type { Editor } from '@tiptap/core';
import { useTranslate } from '../../app/i18n/react';
import type { WriteFeatures } from '../features/features';
import type { CommentView } from '../features/uiState';
import { authorColor } from '../model/comments';
import { ThreadCard, useCards, useCommentView } from './CommentsPane';
import { placeIndicators } from './balloons';
import { usePlacement } from './usePlacement';
import { revealComment } from './actions';

/** The UI change an indicator click makes, beside moving the cursor to the comment. */
export function indicatorClick(view: CommentView, id: string): Partial<CommentView> {
  if (view.markup === 'simple') return { active: view.active === id ? null : id };
  return { show: true, active: id };
}

function BubbleIcon({ color }: { color: string }) {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true">
      <path
        d="M2 2.5h12a1 1 0 0 1 1 1v7a1 1 0 0 1-1 1H7l-3.5 3v-3H2a1 1 0 0 1-1-1v-7a1 1 0 0 1 1-1z"
        fill={color}
      />
    </svg>
  );
}

export function IndicatorColumn({ editor, features }: { editor: Editor; features: WriteFeatures }) {
  const t = useTranslate();
  const view = useCommentView(features);
  const { ctx, threads, ranged } = useCards(editor, features.controller, features);
  const shown = threads.filter((th) => ranged.has(th.root.id));
  const column = useRef<HTMLDivElement>(null);
  const rootKeys = shown.map((th) => th.root.id).join(',');
  const placement = usePlacement(editor, column, rootKeys, null, (anchors) =>
    placeIndicators(anchors, view.active),
  );
  const open = view.markup === 'simple' ? view.active : null;
  return (
    <div
      ref={column}
      className="comment-indicators"
      role="complementary"
      aria-label={t('write.comments.title')}
      data-testid="comment-indicators"
      // Presses here belong to the column, not to the text beside it.
      onMouseDown={(e) => e.stopPropagation()}
      onDoubleClick={(e) => e.stopPropagation()}
    >
      {shown.map((thread) => {
        const key = String(thread.root.id);
        const top = placement.tops.get(key);
        const style = top === undefined ? { visibility: 'hidden' as const } : { top };
        return (
          <div key={key} className="comment-indicator-slot" style={style}>
            <button
              type="button"
              className="comment-indicator"
              aria-label={t('write.comments.indicator', { author: thread.root.author })}
              title={t('write.comments.indicator', { author: thread.root.author })}
              aria-expanded={view.markup === 'simple' ? open === key : undefined}
              data-indicator={key}
              onClick={() => {
                revealComment(editor, thread.root.id);
                features.ui.setComments(indicatorClick(features.ui.getState().comments, key));
              }}
            >
              <BubbleIcon color={authorColor(thread.root.author).dark} />
            </button>
            {open === key && (
              <div className="comment-indicator-balloon">
                <ThreadCard thread={thread} ctx={ctx} active />
              </div>
            )}
          </div>
        );
      })}
    </div>
  );
}
