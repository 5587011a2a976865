// The editor plugin of comments: highlights comment ranges in their
// authors' colours, puts back a comment's or bookmark's marker that an edit
// deleted while its partner survived, keeps an open draft's bounds on the
// text it covers, makes the comment clicked active, and lets the arrow keys
// step over the invisible markers so that none costs a key press.
import type { Node as PMNode } from '@tiptap/pm/model';
import {
  Plugin,
  PluginKey,
  TextSelection,
  type EditorState,
  type Transaction,
} from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import type { SyncController } from '../sync/controller';
import { flushDom } from '../editor/flushDom';
import type { CommentView, UiStore } from '../features/uiState';
import './comments.css';
import { authorColor } from '../model/comments';
import {
  commentAt,
  commentRanges,
  draftAt,
  isEmptyRange,
  type CommentRange,
  type Draft,
} from './ranges';

export const commentsKey = new PluginKey<CommentsState>('fennoryComments');

const MARKERS: Record<string, { family: string; end: 'start' | 'end' }> = {
  commentStart: { family: 'comment', end: 'start' },
  commentEnd: { family: 'comment', end: 'end' },
  bookmarkStart: { family: 'bookmark', end: 'start' },
  bookmarkEnd: { family: 'bookmark', end: 'end' },
};

interface CommentsState {
  ranges: CommentRange[];
  decorations: DecorationSet;
  key: string;
  /** The UI state's draft that `draft` was moved from. */
  source: Draft | null;
  /** The open draft as the document's changes moved it; null once its text is gone. */
  draft: Draft | null;
}

/** What is shown under the markup mode: in "none" and "original" only the draft. */
export function shownValues(view: CommentView) {
  const hidden = view.markup === 'none' || view.markup === 'original';
  return {
    show: hidden || view.markup === 'simple' ? false : view.show,
    active: hidden ? null : view.active,
    hover: hidden ? null : view.hover,
    draft: view.draft,
  };
}

function viewKey(v: ReturnType<typeof shownValues>): string {
  return [v.show, v.active, v.hover, v.draft?.from, v.draft?.to].join('|');
}

function decorate(
  doc: PMNode,
  ranges: readonly CommentRange[],
  values: ReturnType<typeof shownValues>,
  authorOf: (id: number) => string,
): DecorationSet {
  const decorations: Decoration[] = [];
  for (const r of ranges) {
    if (isEmptyRange(r)) continue;
    const lit = String(r.id) === values.active || String(r.id) === values.hover;
    if (!values.show && !lit) continue;
    const color = authorColor(authorOf(r.id));
    decorations.push(
      Decoration.inline(r.start + 1, r.end, {
        class: 'comment-range' + (lit ? ' comment-range-active' : ''),
        style: `--comment-bg: ${lit ? color.dark : color.light}`,
        'data-comment-range': String(r.id),
      }),
    );
  }
  const draft = values.draft;
  if (draft && draft.to > draft.from && draft.to <= doc.content.size)
    decorations.push(
      Decoration.inline(draft.from, draft.to, { class: 'comment-range comment-range-draft' }),
    );
  return DecorationSet.create(doc, decorations);
}

interface Found {
  pos: number;
  node: PMNode;
}

/** The first start and end marker of each comment and bookmark id, by family. */
function markersOf(doc: PMNode): Map<string, { start?: Found; end?: Found }> {
  const found = new Map<string, { start?: Found; end?: Found }>();
  doc.descendants((node, pos) => {
    const marker = MARKERS[node.type.name];
    if (!marker) return true;
    const key = marker.family + ':' + String(node.attrs.id);
    const entry = found.get(key) ?? {};
    entry[marker.end] ??= { pos, node };
    found.set(key, entry);
    return false;
  });
  return found;
}

/** Whether a step replaced content holding a marker; typing replaces none, so stays cheap. */
function deletesMarkers(transactions: readonly Transaction[]): boolean {
  return transactions.some((tr) =>
    tr.steps.some((step, i) => {
      const before = tr.docs[i]!;
      let found = false;
      step.getMap().forEach((from, to) => {
        if (found || to <= from) return;
        before.nodesBetween(from, to, (node) => {
          if (MARKERS[node.type.name]) found = true;
          return !found;
        });
      });
      return found;
    }),
  );
}

/** The transaction that puts back markers lost on one side only, or null. */
export function restoreMarkers(
  transactions: readonly Transaction[],
  old: EditorState,
  state: EditorState,
): Transaction | null {
  if (!transactions.some((tr) => tr.docChanged && tr.getMeta('fennorySync') !== 'remote'))
    return null;
  if (!deletesMarkers(transactions)) return null;
  const before = markersOf(old.doc);
  const after = markersOf(state.doc);
  const lost: { pos: number; node: PMNode; start: boolean }[] = [];
  for (const [key, was] of before) {
    if (!was.start || !was.end) continue;
    const now = after.get(key) ?? {};
    if (!!now.start === !!now.end) continue;
    const missing = now.start ? was.end : was.start;
    const start = !now.start;
    let pos = missing.pos;
    for (const tr of transactions) pos = tr.mapping.map(pos, start ? 1 : -1);
    lost.push({ pos, node: missing.node, start });
  }
  if (!lost.length) return null;
  lost.sort((a, b) => b.pos - a.pos || Number(b.start) - Number(a.start));
  const tr = state.tr;
  for (const { pos, node } of lost) {
    if (pos > tr.doc.content.size || !tr.doc.resolve(pos).parent.inlineContent) continue;
    tr.insert(pos, node.type.create(node.attrs));
  }
  return tr.docChanged ? tr.setMeta('addToHistory', false) : null;
}

/** An open draft moved through a change (from sticking left, to right); null when it is gone. */
function mapDraft(draft: Draft, tr: Transaction): Draft | null {
  const from = tr.mapping.map(draft.from, -1);
  const to = Math.max(from, tr.mapping.map(draft.to, 1));
  // The text it covered was deleted.
  if (draft.to > draft.from && to === from) return null;
  return draftAt(tr.doc, from, to);
}

/** Moves the cursor over comment and bookmark markers next to it in a direction. */
function skipMarkers(view: EditorView, forward: boolean): void {
  const { selection, doc } = view.state;
  if (!selection.empty) return;
  let pos = selection.from;
  for (;;) {
    const $pos = doc.resolve(pos);
    const next = forward ? $pos.nodeAfter : $pos.nodeBefore;
    if (!next || !MARKERS[next.type.name]) break;
    pos += forward ? 1 : -1;
  }
  if (pos !== selection.from)
    view.dispatch(view.state.tr.setSelection(TextSelection.create(doc, pos)));
}

export function commentsPlugin(controller: SyncController, ui: UiStore): Plugin<CommentsState> {
  const authorOf = (id: number) => {
    const c = controller.comments.find((x) => x.id === id);
    return typeof c?.author === 'string' ? c.author : '';
  };
  const build = (doc: PMNode, ranges: CommentRange[]) => {
    const values = shownValues(ui.getState().comments);
    return { ranges, decorations: decorate(doc, ranges, values, authorOf), key: viewKey(values) };
  };
  return new Plugin<CommentsState>({
    key: commentsKey,
    state: {
      init: (_, state) => {
        const source = ui.getState().comments.draft;
        return { ...build(state.doc, commentRanges(state.doc)), source, draft: source };
      },
      apply(tr, value, _old, state) {
        // A draft the UI state replaced starts afresh; otherwise it moves on from where it was.
        const source = ui.getState().comments.draft;
        let draft = source === value.source ? value.draft : source;
        if (draft && tr.docChanged) draft = mapDraft(draft, tr);
        const key = viewKey(shownValues(ui.getState().comments));
        if (!tr.docChanged && !tr.getMeta(commentsKey) && key === value.key)
          return { ...value, source, draft };
        const ranges = tr.docChanged ? commentRanges(state.doc) : value.ranges;
        return { ...build(state.doc, ranges), source, draft };
      },
    },
    appendTransaction: restoreMarkers,
    props: {
      decorations: (state) => commentsKey.getState(state)?.decorations,
      handleClick(view, pos) {
        setTimeout(() => {
          const ranges = commentsKey.getState(view.state)?.ranges ?? [];
          const hit = commentAt(ranges, pos);
          const { active, draft } = ui.getState().comments;
          const next = hit ? String(hit.id) : null;
          if (next === active || (next === null && draft)) return;
          ui.setComments({ active: next });
        }, 0);
        return false;
      },
      handleKeyDown(view, event) {
        if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return false;
        if (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return false;
        skipMarkers(view, event.key === 'ArrowRight');
        return false;
      },
    },
    view(view) {
      let scheduled = false;
      const refresh = () => {
        if (scheduled) return;
        scheduled = true;
        // After the change that asked for it has finished dispatching.
        queueMicrotask(() => {
          scheduled = false;
          if (view.isDestroyed) return;
          flushDom(view);
          view.dispatch(
            view.state.tr
              .setMeta(commentsKey, true)
              .setMeta('fennorySync', 'remote')
              .setMeta('addToHistory', false),
          );
        });
      };
      let comments = controller.comments;
      const stopController = controller.subscribe(() => {
        if (controller.comments === comments) return;
        comments = controller.comments;
        refresh();
      });
      let values = ui.getState().comments;
      const stopUi = ui.subscribe(() => {
        const next = ui.getState().comments;
        if (next === values) return;
        values = next;
        refresh();
      });
      return {
        update(view) {
          // A draft moved or dropped by the document's change goes back to the UI state.
          const mapped = commentsKey.getState(view.state)?.draft ?? null;
          const current = ui.getState().comments.draft;
          if (current && mapped !== current) {
            const same =
              mapped &&
              mapped.from === current.from &&
              mapped.to === current.to &&
              mapped.start.block === current.start.block &&
              mapped.start.offset === current.start.offset &&
              mapped.end.block === current.end.block &&
              mapped.end.offset === current.end.offset;
            if (!same) ui.setComments({ draft: mapped });
          }
        },
        destroy() {
          stopController();
          stopUi();
        },
      };
    },
  });
}
