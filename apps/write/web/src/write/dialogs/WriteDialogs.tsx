// The host of the dialogs the features contribute: each feature's host is
// loaded the first time the UI state wants it, and stays mounted after as it
// would have been from the start. The dialogs edit the document: closing one
// gives the focus back to the editor.
import {
  lazy,
  useCallback,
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
      <Later key={i} wanted={wanted[i] === '1'}>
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
