// The status bar: document name, saved state, word count, revision, the
// controller's information and import warnings, the assistant's button, the
// adapter's kind. The controller's state is read at most once per 60 ms; the
// word count follows local edits 250 ms after the last one and native
// replies at once.
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import { useTranslate } from '../../app/i18n/react';
import { warningText } from '../../app/i18n/translator';
import type { SyncController, SyncState } from '../sync/controller';
import { WordCounter } from './wordCount';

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

export function StatusBar({
  controller,
  editor,
  platformKind,
  assistant,
}: {
  controller: SyncController;
  editor: Editor | null;
  platformKind: string;
  /** The assistant's button, shown while it is on. */
  assistant?: ReactNode;
}) {
  const t = useTranslate();
  const state = useThrottledState(controller);
  const words = useWordCount(editor);
  const warnings = state.warnings.map((w) => warningText(w as never));
  return (
    <div className="fny-status" role="status" data-testid="status-bar">
      <span>{state.name ?? t('doc.untitled')}</span>
      <span>{t(state.dirty ? 'status.modified' : 'status.saved')}</span>
      <span data-testid="word-count">{t('status.words', { count: words })}</span>
      <span>{t('status.revision', { revision: state.revision })}</span>
      {state.info && <span>{state.info}</span>}
      {warnings.length > 0 && (
        <span className="fny-status-warn" title={warnings.join('\n')}>
          {t('status.warnings', { count: warnings.length, first: warnings[0]! })}
        </span>
      )}
      <span className="fny-status-end">{assistant}</span>
      <span>{platformKind}</span>
    </div>
  );
}
