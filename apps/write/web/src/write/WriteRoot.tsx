// The word processor's root view: the document session, the controller over
// it, the close guard, the editor, and the window wiring (file commands,
// close requests, menus).
import { useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { EditorContent, useEditor } from '@tiptap/react';
import type { Platform } from '../app/platform';
import { syncMenuTexts, translate } from '../app/i18n/translator';
import { CloseGuard } from '../app/session/closeGuard';
import { DocumentSession } from '../app/session/documentSession';
import { RecoveryBanner, SavePrompt } from '../app/session/SessionViews';
import { SyncController } from './sync/controller';
import { schemaExtensions } from './schema/extensions';
import { syncExtension } from './editor/syncExtension';
import { listKeys } from './editor/listKeys';
import { groupKeys } from './editor/groupKeys';
import { fileCommands, fileShortcut, type FileCommands } from './fileCommands';
import { AppFrame } from './frame/AppFrame';
import { WriteFeatures, writeFeaturesExtension } from './features/features';
import { pageDisplay, PageSurface } from './pages/PageSurface';

declare global {
  interface Window {
    /** The page's controller, reachable for tests and the benchmark. */
    __fennoryWrite?: SyncController;
  }
}

interface Wiring {
  session: DocumentSession;
  controller: SyncController;
  features: WriteFeatures;
  guard: CloseGuard;
  commands: FileCommands;
}

function wire(platform: Platform): Wiring {
  const session = new DocumentSession(platform, platform.storage, {
    gone: () => translate('recovery.gone'),
    unsupported: (names) => translate('launch.unsupported', { names }),
    notOpened: (names) =>
      translate('launch.notOpened', { names, recent: translate('recent.title') }),
  });
  const controller = new SyncController(session.backend);
  const features = new WriteFeatures(controller);
  const commands = fileCommands(platform, controller, () => guard);
  const guard = new CloseGuard(
    {
      dirty: () => controller.getState().dirty,
      name: () => controller.getState().name,
      save: () => commands.save(),
    },
    platform.window,
    () => translate('doc.untitled'),
  );
  session.attach({
    restore: (json, name) => controller.restoreRecovery(json, name ?? undefined),
    openFile: (file) => controller.openDocx(file.bytesBase64, file.name),
    onError: (error) => controller.pushError(error),
    confirmReplace: async () => (await guard.ensureSaved()) === 'proceed',
  });
  return { session, controller, features, guard, commands };
}

function useWindowWiring(platform: Platform, { controller, guard, commands }: Wiring) {
  useEffect(() => {
    const stopWatch = guard.watchWindow();
    const stopGuard = controller.subscribe(() => guard.syncDirty());
    const stopMenus = syncMenuTexts(platform.setMenuTexts, navigator.platform);
    const onKey = (event: KeyboardEvent) => void fileShortcut(event, commands);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('keydown', onKey);
      stopMenus();
      stopGuard();
      stopWatch();
    };
  }, [platform, controller, guard, commands]);
}

function Toasts({ controller }: { controller: SyncController }) {
  // Only the toasts: a render per reply would make React measure the
  // selection in the whole editable at every keystroke.
  const toasts = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().toasts,
  );
  if (!toasts.length) return null;
  return (
    <div className="fny-toasts" role="status">
      {toasts.map((t) => (
        <div
          key={t.id}
          className="fny-toast"
          data-testid="toast"
          onClick={() => controller.dismissToast(t.id)}
        >
          {t.message}
        </div>
      ))}
    </div>
  );
}

export function WriteRoot({ platform }: { platform: Platform }) {
  const wiring = useMemo(() => wire(platform), [platform]);
  const { controller, features, session, guard } = wiring;
  const started = useRef<Promise<void> | null>(null);
  const editor = useEditor(
    {
      extensions: [
        ...schemaExtensions({ resolveMedia: (id) => controller.media.resolve(id) }),
        syncExtension(controller),
        listKeys(controller),
        groupKeys,
        writeFeaturesExtension(features),
        pageDisplay(features),
      ],
      immediatelyRender: true,
    },
    [controller, features],
  );
  useWindowWiring(platform, wiring);
  useEffect(() => {
    window.__fennoryWrite = controller;
    if (!editor) return;
    // The session starts once the first document is in place, so a launch
    // document or a restored one replaces it rather than racing it.
    started.current ??= controller.newDocument();
    let stopped = false;
    void started.current.then(() => {
      if (!stopped) session.start();
    });
    return () => {
      stopped = true;
      session.stop();
    };
  }, [editor, controller, session]);
  return (
    <AppFrame
      platform={platform}
      controller={controller}
      features={features}
      editor={editor}
      banner={<RecoveryBanner session={session} />}
      overlays={
        <>
          <Toasts controller={controller} />
          <SavePrompt guard={guard} />
        </>
      }
    >
      <PageSurface features={features} platform={platform}>
        <EditorContent editor={editor} />
      </PageSurface>
    </AppFrame>
  );
}
