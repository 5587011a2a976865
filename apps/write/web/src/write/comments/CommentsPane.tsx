// The Comments pane: the draft card of a comment being started, then the
// thread cards of the filtered threads in document order, each with its
// replies, resolve toggle, edit and delete actions and a reply composer.
import { useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import type { PaneProps } from '../features/panes';
import type { CommentView } from '../features/uiState';
import { PaneFrame } from '../../app/controls/PaneFrame';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import {
  authorColor,
  displayMode,
  filterThreads,
  fullDate,
  initialsOf,
  readComments,
  relativeTime,
  threadsOf,
  type Comment,
  type DisplayMode,
  type Thread,
} from '../model/comments';
import { commentRanges } from './ranges';
import { commentToComposer, mentionCandidates, type Person } from './content';
import { Composer } from './Composer';
import { knownAuthor, postDraft, reply, revealComment } from './actions';

export function useComments(controller: SyncController): Comment[] {
  const list = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.comments,
  );
  return useMemo(() => readComments(list), [list]);
}

export function useCommentView(features: WriteFeatures): CommentView {
  return useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().comments);
}

function useWindowWidth(): number {
  const [width, setWidth] = useState(() => window.innerWidth);
  useEffect(() => {
    const onResize = () => setWidth(window.innerWidth);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return width;
}

/** How comments are shown now: in the pane, as balloons or indicators, or not at all. */
export function useDisplayMode(controller: SyncController, features: WriteFeatures): DisplayMode {
  const comments = useComments(controller);
  const mode = displayMode(useCommentView(features), comments.length, useWindowWidth());
  // Balloons stand beside pages; without pages the pane takes their place.
  const print = useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().view);
  return mode === 'balloons' && print !== 'print' ? 'pane' : mode;
}

function Avatar({ name, initials }: { name: string; initials: string }) {
  const shown = (initials || initialsOf(name)).slice(0, 3) || '?';
  return (
    <span className="fny-avatar" aria-hidden="true" style={{ background: authorColor(name).dark }}>
      {shown}
    </span>
  );
}

function CommentHeader({ comment, children }: { comment: Comment; children?: ReactNode }) {
  const t = useTranslate();
  const language = useLanguage();
  return (
    <div className="fny-comment-head">
      <Avatar name={comment.author} initials={comment.initials} />
      <div className="fny-comment-who">
        <span className="fny-comment-author">{comment.author}</span>
        <div className="fny-comment-when">
          <span className="fny-comment-date" title={fullDate(comment.date, language)}>
            {relativeTime(comment.date, new Date(), t, language)}
          </span>
          {children}
        </div>
      </div>
    </div>
  );
}

function RunText({ run }: { run: Record<string, unknown> }) {
  const props = (run.props ?? {}) as Record<string, unknown>;
  const style = {
    fontWeight: props.bold === true ? 600 : undefined,
    fontStyle: props.italic === true ? 'italic' : undefined,
    textDecoration:
      [
        typeof props.underline === 'string' && props.underline !== 'none' ? 'underline' : '',
        props.strike === true ? 'line-through' : '',
      ]
        .filter(Boolean)
        .join(' ') || undefined,
  };
  const text = typeof run.text === 'string' ? run.text : '';
  const target = ((run.link ?? {}) as Record<string, unknown>).target as
    { kind: string; value: unknown } | undefined;
  if (target?.kind === 'email' && text.startsWith('@'))
    return (
      <span className="comment-mention" style={style}>
        {text}
      </span>
    );
  if (target?.kind === 'url' && typeof target.value === 'string' && /^https?:/i.test(target.value))
    return (
      <a
        className="fny-comment-link"
        href={target.value}
        target="_blank"
        rel="noopener noreferrer"
        style={style}
      >
        {text}
      </a>
    );
  return <span style={style}>{text}</span>;
}

/** A comment's content as shown: paragraphs of runs and line breaks. */
function CommentText({ comment }: { comment: Comment }) {
  return (
    <div className="fny-comment-text">
      {comment.content.map((block, i) => {
        const inlines = (block.value as { inlines?: unknown[] } | undefined)?.inlines ?? [];
        return (
          <p key={i}>
            {inlines.map((inline, j) => {
              const { kind, value } = inline as { kind: string; value: Record<string, unknown> };
              if (kind === 'break') return <br key={j} />;
              return kind === 'run' ? <RunText key={j} run={value} /> : null;
            })}
          </p>
        );
      })}
    </div>
  );
}

export interface CardContext {
  editor: Editor;
  controller: SyncController;
  features: WriteFeatures;
  people: Person[];
  author: string;
}

function CommentBody({ comment, ctx }: { comment: Comment; ctx: CardContext }) {
  const t = useTranslate();
  const view = useCommentView(ctx.features);
  const editing = view.editing === String(comment.id);
  if (editing)
    return (
      <Composer
        placeholder={t('write.comments.edit')}
        submitLabel={t('write.comments.save')}
        initial={commentToComposer(comment.content)}
        people={ctx.people}
        autoFocus
        onSubmit={(s) => {
          ctx.features.ui.setComments({ editing: null });
          void ctx.controller.run({
            type: 'editComment',
            id: comment.id,
            text: s.text,
            content: s.content,
          });
        }}
        onCancel={() => ctx.features.ui.setComments({ editing: null })}
      />
    );
  return <CommentText comment={comment} />;
}

export function ThreadCard({
  thread,
  ctx,
  active,
}: {
  thread: Thread;
  ctx: CardContext;
  active: boolean;
}) {
  const t = useTranslate();
  const { root, replies } = thread;
  const { ui } = ctx.features;
  const color = authorColor(root.author);
  const mine = (c: Comment) => c.author === ctx.author && ctx.author !== '';
  const activate = () => {
    if (active) return;
    ui.setComments({ active: String(root.id) });
    revealComment(ctx.editor, root.id);
  };
  const toggle = () =>
    void ctx.controller.run({
      type: root.resolved ? 'reopenComment' : 'resolveComment',
      id: root.id,
    });
  const editButton = (c: Comment) =>
    mine(c) && (
      <button
        type="button"
        className="fny-link-button"
        onClick={() => ui.setComments({ editing: String(c.id) })}
      >
        {t('write.comments.edit')}
      </button>
    );
  return (
    <article
      className={
        'fny-comment-card' +
        (active ? ' fny-comment-active' : '') +
        (root.resolved ? ' fny-comment-resolved' : '')
      }
      style={{ borderLeftColor: active ? color.dark : color.light }}
      aria-label={t('write.comments.thread', { author: root.author })}
      data-comment={root.id}
      tabIndex={0}
      onMouseDown={activate}
      onFocus={(e) => {
        if (e.target === e.currentTarget) activate();
      }}
      onMouseEnter={() => ui.setComments({ hover: String(root.id) })}
      onMouseLeave={() => ui.setComments({ hover: null })}
    >
      <CommentHeader comment={root}>
        {root.resolved && <span className="fny-comment-badge">{t('write.comments.resolved')}</span>}
        <button
          type="button"
          className="fny-button fny-comment-resolve"
          aria-pressed={root.resolved}
          onClick={toggle}
        >
          {t(root.resolved ? 'write.comments.reopen' : 'write.comments.resolve')}
        </button>
      </CommentHeader>
      <CommentBody comment={root} ctx={ctx} />
      {!active && replies.length > 0 && (
        <span className="fny-sr-only">
          {t('write.comments.replies', { count: replies.length })}
        </span>
      )}
      {replies.map((r) => (
        <div key={r.id} className="fny-comment-reply">
          <CommentHeader comment={r} />
          <CommentBody comment={r} ctx={ctx} />
          {active && (
            <div className="fny-comment-actions">
              {editButton(r)}
              <button
                type="button"
                className="fny-link-button"
                onClick={() => void ctx.controller.run({ type: 'deleteComment', id: r.id })}
              >
                {t('write.comments.deleteReply')}
              </button>
            </div>
          )}
        </div>
      ))}
      {active && (
        <>
          <div className="fny-comment-actions">
            {editButton(root)}
            <button
              type="button"
              className="fny-link-button"
              onClick={() => {
                ui.setComments({ active: null });
                void ctx.controller.run({ type: 'deleteComment', id: root.id });
                ctx.editor.view.focus();
              }}
            >
              {t('write.comments.deleteThread')}
            </button>
          </div>
          {!root.resolved && (
            <Composer
              placeholder={t('write.comments.replyPlaceholder')}
              submitLabel={t('write.comments.reply')}
              people={ctx.people}
              testId="reply-composer"
              onSubmit={(s) => void reply(ctx.controller, root.id, s)}
            />
          )}
        </>
      )}
    </article>
  );
}

export function DraftCard({ ctx }: { ctx: CardContext }) {
  const t = useTranslate();
  const { ui } = ctx.features;
  const cancel = () => {
    ui.setComments({ draft: null });
    ctx.editor.view.focus();
  };
  return (
    <article className="fny-comment-card fny-comment-active fny-comment-draft">
      <div className="fny-comment-head">
        <Avatar name={ctx.author} initials={ctx.controller.user?.initials ?? ''} />
        <div className="fny-comment-who">
          <span className="fny-comment-author">{ctx.author}</span>
        </div>
      </div>
      <Composer
        placeholder={t('write.comments.placeholder')}
        submitLabel={t('write.comments.post')}
        people={ctx.people}
        autoFocus
        testId="draft-composer"
        onSubmit={(s) => void postDraft(ctx.controller, ui, s)}
        onCancel={cancel}
      />
    </article>
  );
}

/** The threads in document order and what their cards need, for the pane and the balloons. */
export function useCards(
  editor: Editor,
  controller: SyncController,
  features: WriteFeatures,
): { ctx: CardContext; threads: Thread[]; ranged: Set<number> } {
  const comments = useComments(controller);
  const order = useEditorSelector(editor, (e) =>
    commentRanges(e.state.doc)
      .map((r) => r.id)
      .join(','),
  );
  const ids = useMemo(() => (order ?? '').split(',').filter(Boolean).map(Number), [order]);
  const threads = useMemo(() => threadsOf(comments, ids), [comments, ids]);
  const ranged = useMemo(() => new Set(ids), [ids]);
  const author = knownAuthor(controller);
  const documentAuthor =
    typeof controller.properties.author === 'string' ? controller.properties.author : '';
  const people = useMemo(
    () => mentionCandidates(controller.people, comments, documentAuthor, controller.user),
    [controller.people, comments, documentAuthor, controller.user],
  );
  return { ctx: { editor, controller, features, people, author }, threads, ranged };
}

function CommentsPane({ editor, features }: PaneProps) {
  const { controller } = features;
  const t = useTranslate();
  const view = useCommentView(features);
  const { ui } = features;
  const { ctx, threads } = useCards(editor, controller, features);
  const shown = useMemo(() => filterThreads(threads, view.filter), [threads, view.filter]);
  const tools = (
    <label className="fny-comments-filter">
      <span>{t('write.comments.filter')}</span>
      <select
        className="fny-select"
        value={view.filter}
        onChange={(e) => ui.setComments({ filter: e.target.value as CommentView['filter'] })}
      >
        {(['all', 'open', 'resolved'] as const).map((f) => (
          <option key={f} value={f}>
            {t('write.comments.filter.' + f)}
          </option>
        ))}
      </select>
    </label>
  );
  const close = () => ui.setComments(view.pane ? { pane: false } : { show: false });
  return (
    <PaneFrame
      title={t('write.comments.title')}
      side="right"
      width="20rem"
      testId="comments-pane"
      tools={tools}
      onClose={close}
    >
      <div className="fny-comments-list">
        {view.draft && <DraftCard ctx={ctx} />}
        {!view.draft && shown.length === 0 && (
          <p className="fny-pane-empty">{t('write.comments.empty')}</p>
        )}
        {shown.map((thread) => (
          <ThreadCard
            key={thread.root.id}
            thread={thread}
            ctx={ctx}
            active={view.active === String(thread.root.id)}
          />
        ))}
      </div>
    </PaneFrame>
  );
}

/** The Comments pane at the right of the page while comments show in a pane, not as balloons. */
export function CommentsPaneSlot(props: PaneProps) {
  const mode = useDisplayMode(props.features.controller, props.features);
  return mode === 'pane' ? <CommentsPane {...props} /> : null;
}
