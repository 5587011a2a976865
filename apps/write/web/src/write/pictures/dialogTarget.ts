import { useEffect } from 'react';
import type { Editor } from '@tiptap/core';

/**
 * What an object dialog edits, read from the editor's selection while the
 * dialog is open; the dialog closes itself once nothing it can edit is selected.
 */
export function useDialogTarget<T>(
  open: boolean,
  editor: Editor | null,
  targetOf: (editor: Editor) => T | null,
  onClose: () => void,
): T | null {
  const target = open && editor ? targetOf(editor) : null;
  useEffect(() => {
    if (open && target === null) onClose();
  }, [open, target, onClose]);
  return target;
}
