// The host of the dialogs the features contribute: each feature's host is
// loaded the first time the UI state wants it, and stays mounted after as it
// would have been from the start. The dialogs edit the document: closing one
// gives the focus back to the editor.
import {
  lazy,
  useCallback,
  useLayoutEffect,
  useSyncExternalStore,
  type ComponentType,
  type LazyExoticComponent,
} from 'react';
import type { Editor } from '@tiptap/core';
import { Later } from '../../app/controls/later';
import type { SyncController } from '../sync/controller';
import { dialogHosts, type DialogHost, type DialogHostProps } from '../features/dialogHosts';
import type { WriteFeatures } from '../features/features';

const views = new WeakMap<DialogHost, LazyExoticComponent<ComponentType<DialogHostProps>>>();

function viewOf(host: DialogHost) {
  let view = views.get(host);
  if (!view) {
    view = lazy(() => host.load().then((component) => ({ default: component })));
    views.set(host, view);
  }
  return view;
}

/** Types text into the focused text field, as the keys would have. */
function typeInto(text: string) {
  const field = document.activeElement;
  if (field instanceof HTMLInputElement || field instanceof HTMLTextAreaElement)
    document.execCommand('insertText', false, text);
}

/**
 * Stands in for a dialog whose module is still loading: it takes the keys
 * before anything else on the page, so that keys typed after the dialog's
 * shortcut do not go into the document, and hands the characters typed to
 * the dialog's field once it shows. Escape or a press anywhere while it
 * waits gives the dialog up. The focus stays where it was, for the dialog to
 * give back when it closes.
 */
function DialogLoading({ onCancel }: { onCancel: () => void }) {
  useLayoutEffect(() => {
    let held = '';
    let cancelled = false;
    const cancel = () => {
      cancelled = true;
      onCancel();
    };
    const onKey = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopPropagation();
      if (e.key === 'Escape') cancel();
      else if (e.key.length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) held += e.key;
    };
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('pointerdown', cancel, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('pointerdown', cancel, true);
      // The dialog takes the focus as it shows, after this one has gone.
      if (!cancelled && held) setTimeout(() => typeInto(held), 0);
    };
  }, [onCancel]);
  return null;
}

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
  const hosts = dialogHosts();
  const dialog = useSyncExternalStore(ui.subscribe, () => ui.getState().dialog);
  // Which hosts are wanted, one digit each, so that the hosts render again only when it changes.
  const wanted = useSyncExternalStore(ui.subscribe, () =>
    hosts.map((host) => (host.wanted(ui.getState()) ? '1' : '0')).join(''),
  );
  const close = useCallback(() => {
    ui.openDialog(null);
    // After the dialog has handed the focus back, so the editor keeps it.
    setTimeout(() => editor?.view.focus(), 0);
  }, [ui, editor]);
  return hosts.map((host, i) => {
    const View = viewOf(host);
    return (
      <Later key={i} wanted={wanted[i] === '1'} loading={<DialogLoading onCancel={close} />}>
        <View
          dialog={dialog}
          editor={editor}
          controller={controller}
          features={features}
          onClose={close}
        />
      </Later>
    );
  });
}
