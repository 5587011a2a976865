// A value computed from the editor that follows its transactions: selection
// changes recompute at once, document changes at most once per throttle
// period, and subscribers re-render only when the value's JSON changes.
import { useEffect, useRef, useState } from 'react';
import type { Editor } from '@tiptap/core';

export function useEditorSelector<T>(
  editor: Editor | null,
  selector: (editor: Editor) => T,
  throttleMs = 60,
): T | null {
  const select = useRef(selector);
  select.current = selector;
  const [value, setValue] = useState<T | null>(() => (editor ? selector(editor) : null));
  useEffect(() => {
    if (!editor) return;
    let last = '';
    let timer: ReturnType<typeof setTimeout> | null = null;
    const read = () => {
      timer = null;
      const next = select.current(editor);
      const text = JSON.stringify(next);
      if (text !== last) {
        last = text;
        setValue(next);
      }
    };
    const onTransaction = ({ transaction }: { transaction: { docChanged: boolean } }) => {
      if (!transaction.docChanged) {
        if (timer) clearTimeout(timer);
        read();
      } else timer ??= setTimeout(read, throttleMs);
    };
    read();
    editor.on('transaction', onTransaction);
    return () => {
      editor.off('transaction', onTransaction);
      if (timer) clearTimeout(timer);
    };
  }, [editor, throttleMs]);
  return value;
}
