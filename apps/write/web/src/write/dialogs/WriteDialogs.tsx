// The host of the word processor's dialogs: each is shown while the UI
// state names it. The dialogs here edit the document: closing one gives the
// focus back to the editor.
import { useCallback, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import { NumberingValueDialog } from './NumberingValueDialog';
import { TableDialogs } from '../table/TableDialogs';

export function WriteDialogs({
  editor,
  controller,
  features,
}: {
  editor: Editor | null;
  controller: SyncController;
  features: WriteFeatures;
}) {
  const { ui } = features;
  const dialog = useSyncExternalStore(ui.subscribe, () => ui.getState().dialog);
  const close = useCallback(() => {
    ui.openDialog(null);
    // After the dialog has handed the focus back, so the editor keeps it.
    setTimeout(() => editor?.view.focus(), 0);
  }, [ui, editor]);
  return (
    <>
      <NumberingValueDialog
        open={dialog === 'numberingValue'}
        editor={editor}
        controller={controller}
        onClose={close}
      />
      <TableDialogs dialog={dialog} editor={editor} controller={controller} onClose={close} />
    </>
  );
}
