// A pane's frame (its title, tools and close button) and the values a pane
// reads from the document once it rests: what every task pane is built on.
import { useEffect, useState, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import type { Transaction } from '@tiptap/pm/state';
import { useTranslate } from '../i18n/react';
import './panes.css';

export function PaneFrame({
  title,
  side,
  width,
  testId,
  onClose,
  tools,
  children,
}: {
  title: string;
  side: 'left' | 'right';
  width: string;
  testId: string;
  onClose: () => void;
  /** Controls of the header beside the title. */
  tools?: ReactNode;
  children: ReactNode;
}) {
  const t = useTranslate();
  return (
    <aside
      className={'fny-pane fny-pane-' + side}
      style={{ width }}
      aria-label={title}
      data-testid={testId}
    >
      <header className="fny-pane-header">
        <span className="fny-pane-title">{title}</span>
        {tools}
        <button
          type="button"
          className="fny-pane-close"
          aria-label={t('common.close')}
          title={t('common.close')}
          onClick={onClose}
        >
          ×
        </button>
      </header>
      <div className="fny-pane-body">{children}</div>
    </aside>
  );
}

/**
 * A value of the editor read again once the document has rested, and at
 * once on mounting; `changes` says which transactions change what it reads
 * (those that change the document, unless told).
 */
export function useDocumentValue<T>(
  editor: Editor,
  read: (editor: Editor) => T,
  delayMs: number,
  changes: (transaction: Transaction) => boolean = (tr) => tr.docChanged,
): T {
  const [value, setValue] = useState(() => read(editor));
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const onTransaction = ({ transaction }: { transaction: Transaction }) => {
      if (!changes(transaction)) return;
      if (timer) clearTimeout(timer);
      timer = setTimeout(() => setValue(read(editor)), delayMs);
    };
    setValue(read(editor));
    editor.on('transaction', onTransaction);
    return () => {
      if (timer) clearTimeout(timer);
      editor.off('transaction', onTransaction);
    };
    // The reader and what changes it are the caller's fixed choice for this pane.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editor, delayMs]);
  return value;
}
