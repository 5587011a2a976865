// The host of the word processor's dialogs: each is shown while the UI
// state names it. The dialogs here edit the document: closing one gives the
// focus back to the editor.
import { useCallback, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import { NumberingValueDialog } from '../lists/NumberingValueDialog';
import { AltTextDialog } from '../pictures/AltTextDialog';
import { LayoutDialog } from '../pictures/LayoutDialog';
import { UserNameDialog } from '../comments/UserNameDialog';
import { ListDialogs } from '../lists/ListDialogs';
import { StyleDialogs } from '../styleDialogs/StyleDialogs';
import { ManageStylesDialog } from '../styleDialogs/ManageStylesDialog';
import { TableDialogs } from '../table/TableDialogs';
import { RefDialogs } from '../refs/RefDialogs';
import { NoteDialogs } from '../refs/NoteDialogs';
import { LayoutDialogs } from '../layout/LayoutDialogs';
import { FormatDialogs } from '../formatDialogs/FormatDialogs';
import { SaveStyleSetDialog } from '../frame/SaveStyleSetDialog';
import { OptionsDialog } from '../backstage/OptionsDialog';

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
  const headerFooterFocus = useSyncExternalStore(
    ui.subscribe,
    () => ui.getState().headerFooterFocus,
  );
  const headerFooterSection = useSyncExternalStore(
    ui.subscribe,
    () => ui.getState().headerFooterSection,
  );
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
      <AltTextDialog open={dialog === 'altText'} editor={editor} onClose={close} />
      <LayoutDialog open={dialog === 'layout'} editor={editor} onClose={close} />
      <UserNameDialog
        open={dialog === 'userName'}
        editor={editor}
        controller={controller}
        ui={ui}
        onClose={close}
      />
      <FormatDialogs
        dialog={dialog}
        editor={editor}
        controller={controller}
        features={features}
        onClose={close}
      />
      <TableDialogs
        dialog={dialog}
        editor={editor}
        controller={controller}
        sheet={features.styleSheet}
        onClose={close}
      />
      <LayoutDialogs
        dialog={dialog}
        focus={headerFooterFocus}
        section={headerFooterSection}
        editor={editor}
        controller={controller}
        onClose={close}
      />
      <ListDialogs
        dialog={dialog}
        editor={editor}
        controller={controller}
        sheet={features.styleSheet}
        onClose={close}
      />
      <StyleDialogs editor={editor} controller={controller} ui={ui} sheet={features.styleSheet} />
      <ManageStylesDialog
        open={dialog === 'manageStyles'}
        editor={editor}
        controller={controller}
        ui={ui}
        sheet={features.styleSheet}
        onClose={close}
      />
      <RefDialogs
        dialog={dialog}
        editor={editor}
        controller={controller}
        features={features}
        onClose={close}
      />
      <NoteDialogs
        dialog={dialog}
        editor={editor}
        controller={controller}
        features={features}
        onClose={close}
      />
      <SaveStyleSetDialog
        open={dialog === 'saveStyleSet'}
        controller={controller}
        onClose={close}
      />
      <OptionsDialog ui={ui} />
    </>
  );
}
