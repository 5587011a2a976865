// The dialogs the features contribute. Each feature hands in a host that
// shows its dialogs while the UI state asks for one; the frame loads a host's
// module the first time it is wanted, so the page starts without the code of
// any dialog.
import type { ComponentType } from 'react';
import type { Editor } from '@tiptap/core';
import type { SyncController } from '../sync/controller';
import type { DialogId } from './dialogIds';
import type { WriteFeatures } from './features';
import type { WriteUiState } from './uiState';

export interface DialogHostProps {
  /** The dialog the UI state names. */
  dialog: DialogId | null;
  editor: Editor | null;
  controller: SyncController;
  features: WriteFeatures;
  /** Closes the dialog and gives the focus back to the document. */
  onClose: () => void;
}

export interface DialogHost {
  /** Whether the UI state asks for one of the host's dialogs. */
  wanted: (state: WriteUiState) => boolean;
  /** The host, from its own module. */
  load: () => Promise<ComponentType<DialogHostProps>>;
}

const hosts: DialogHost[] = [];

export function contributeDialogs(host: DialogHost): void {
  hosts.push(host);
}

/** Every contributed host, in the order contributed. */
export function dialogHosts(): readonly DialogHost[] {
  return hosts;
}

/** A host's wish: one of its dialogs is the one the UI state names. */
export function showing(...ids: DialogId[]): (state: WriteUiState) => boolean {
  return (state) => state.dialog !== null && ids.includes(state.dialog);
}
