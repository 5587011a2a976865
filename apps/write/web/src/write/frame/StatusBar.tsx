// The status bar: document name, the caret's page, saved state, word and
// comment counts, revision, the session's indicators, the controller's
// information and import warnings, the adapter's kind. The controller's state
// is read at most once per 60 ms and the caret's page at most once per
// 100 ms; the word count follows local edits 250 ms after the last one and
// native replies at once.
import { useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { warningText, type ImportWarning } from '../../app/i18n/translator';
import type { DocumentSession } from '../../app/session/documentSession';
import { timeText } from '../../app/session/SessionViews';
import type { SyncController, SyncState } from '../sync/controller';
import { layoutOf } from '../pages/display';
import { pageIndexAt } from '../pages/numbers';
import { WordCounter } from '../editor/wordCount';

function useThrottledState(controller: SyncController): SyncState {
  const [state, setState] = useState(() => controller.getState());
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const stop = controller.subscribe(() => {
      timer ??= setTimeout(() => {
        timer = null;
        setState(controller.getState());
      }, 60);
    });
    return () => {
      stop();
      if (timer) clearTimeout(timer);
    };
  }, [controller]);
  return state;
}

function useWordCount(editor: Editor | null): number {
  const counter = useMemo(() => new WordCounter(), []);
  const [count, setCount] = useState(() => (editor ? counter.count(editor.state.doc) : 0));
  useEffect(() => {
    if (!editor) return;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const read = () => {
      timer = null;
      setCount(counter.count(editor.state.doc));
    };
    const onTransaction = ({
      transaction,
    }: {
      transaction: { docChanged: boolean; getMeta(k: string): unknown };
    }) => {
      if (!transaction.docChanged) return;
      if (timer) clearTimeout(timer);
      if (transaction.getMeta('fennorySync') === 'remote') read();
      else timer = setTimeout(read, 250);
    };
    read();
    editor.on('transaction', onTransaction);
    return () => {
      editor.off('transaction', onTransaction);
      if (timer) clearTimeout(timer);
    };
  }, [editor, counter]);
  return count;
}

export interface CaretPage {
  n: number;
  total: number;
}

/** The page holding the selection head; none without a page layout. */
export function caretPage(editor: Editor): CaretPage | null {
  const layout = layoutOf(editor.state);
  const total = layout?.pages.length ?? 0;
  if (!layout || total === 0) return null;
  const index = pageIndexAt(layout.pageStarts, editor.state.selection.head);
  return { n: Math.min(total, Math.max(0, index) + 1), total };
}

function useCaretPage(editor: Editor | null): CaretPage | null {
  const [page, setPage] = useState<CaretPage | null>(null);
  useEffect(() => {
    if (!editor) return;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const read = () => {
      timer = null;
      const next = caretPage(editor);
      setPage((p) => (p?.n === next?.n && p?.total === next?.total ? p : next));
    };
    const onTransaction = () => {
      timer ??= setTimeout(read, 100);
    };
    read();
    editor.on('transaction', onTransaction);
    return () => {
      editor.off('transaction', onTransaction);
      if (timer) clearTimeout(timer);
    };
  }, [editor]);
  return page;
}

/** A warning's line: its localised text and, when repeated, how often. */
export function warningLine(warning: ImportWarning): string {
  const text = warningText(warning);
  return warning.count && warning.count > 1 ? `${text} (${warning.count}×)` : text;
}

function AutosaveIndicator({ session }: { session: DocumentSession }) {
  const t = useTranslate();
  const language = useLanguage();
  const last = useSyncExternalStore(
    (cb) => session.subscribe(cb),
    () => session.getState().lastAutosave,
  );
  if (last === null) return null;
  return (
    <span title={t('autosave.tip')} data-testid="autosave-status">
      {t('autosave.status', { time: timeText(last, language) })}
    </span>
  );
}

export function StatusBar({
  controller,
  editor,
  platformKind,
  assistant,
  session,
}: {
  controller: SyncController;
  editor: Editor | null;
  platformKind: string;
  /** The assistant's button, shown while it is on. */
  assistant?: ReactNode;
  session?: DocumentSession;
}) {
  const t = useTranslate();
  const state = useThrottledState(controller);
  const words = useWordCount(editor);
  const page = useCaretPage(editor);
  // Read with the throttled state: every change of the list is a controller change.
  const comments = controller.comments.length;
  const warnings = state.warnings.map((w) => warningLine(w as unknown as ImportWarning));
  return (
    <div className="fny-status" role="status" data-testid="status-bar">
      <span>{state.name ?? t('doc.untitled')}</span>
      {page && <span data-testid="page-status">{t('write.status.page', { ...page })}</span>}
      <span>{t(state.dirty ? 'status.modified' : 'status.saved')}</span>
      <span data-testid="word-count">{t('write.status.words', { count: words })}</span>
      {comments > 0 && (
        <span data-testid="comment-count">{t('write.status.comments', { count: comments })}</span>
      )}
      <span>rev {state.revision}</span>
      {assistant}
      {session && <AutosaveIndicator session={session} />}
      {state.info && <span>{state.info}</span>}
      {warnings.length > 0 && (
        <span className="fny-status-warn" title={warnings.join('\n')}>
          {t('status.warnings', { count: warnings.length, first: warnings[0]! })}
        </span>
      )}
      <span className="fny-status-end">{platformKind}</span>
    </div>
  );
}
