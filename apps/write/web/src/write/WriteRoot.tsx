// The word processor's root view: the controller, the editor and the
// window wiring (launch documents, close requests, title).
import { useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { EditorContent, useEditor } from '@tiptap/react';
import type { Platform } from '../app/platform';
import { syncMenuTexts } from '../app/i18n/translator';
import { SyncController } from './sync/controller';
import { schemaExtensions } from './schema/extensions';
import { syncExtension } from './editor/syncExtension';

declare global {
  interface Window {
    /** The page's controller, reachable for tests and the benchmark. */
    __fennoryWrite?: SyncController;
  }
}

function useWindowWiring(platform: Platform, controller: SyncController): void {
  useEffect(() => {
    const stopLaunch = platform.launchDocuments.subscribe(() => {
      void (async () => {
        try {
          if (!(await platform.launchDocuments.pending())) return;
          const result = await platform.launchDocuments.take(!controller.getState().dirty);
          if (result.file) await controller.openDocx(result.file.bytesBase64, result.file.name);
        } catch (error) {
          controller.pushError(error);
        }
      })();
    });
    // Until the unsaved-changes prompt exists, a held close only goes ahead
    // for a clean document; a dirty one stays open.
    const stopClose = platform.window.onCloseRequested(() => {
      void (async () => {
        if (controller.getState().dirty) {
          await platform.window.cancelled().catch(() => undefined);
          return;
        }
        await platform.window.setGuard(false).catch(() => undefined);
        await platform.window.close().catch(() => undefined);
      })();
    });
    let guard: boolean | null = null;
    const syncGuard = () => {
      const dirty = controller.getState().dirty;
      if (dirty === guard) return;
      guard = dirty;
      platform.window.setGuard(dirty).catch(() => {
        guard = null;
      });
    };
    syncGuard();
    const stopGuard = controller.subscribe(syncGuard);
    const stopMenus = syncMenuTexts(platform.setMenuTexts, navigator.platform);
    return () => {
      stopMenus();
      stopLaunch();
      stopClose();
      stopGuard();
    };
  }, [platform, controller]);
}

function Toasts({ controller }: { controller: SyncController }) {
  const state = useSyncExternalStore((cb) => controller.subscribe(cb), () => controller.getState());
  if (!state.toasts.length) return null;
  return (
    <div className="fny-toasts" role="status">
      {state.toasts.map((t) => (
        <div key={t.id} className="fny-toast" data-testid="toast" onClick={() => controller.dismissToast(t.id)}>
          {t.message}
        </div>
      ))}
    </div>
  );
}

export function WriteRoot({ platform }: { platform: Platform }) {
  const controller = useMemo(() => new SyncController(platform), [platform]);
  const started = useRef(false);
  const editor = useEditor(
    {
      extensions: [...schemaExtensions({ resolveMedia: (id) => controller.media.resolve(id) }), syncExtension(controller)],
      editorProps: { attributes: { class: 'tiptap-content', 'data-testid': 'editor', spellcheck: 'true' } },
      immediatelyRender: true,
    },
    [controller],
  );
  useWindowWiring(platform, controller);
  useEffect(() => {
    window.__fennoryWrite = controller;
    if (editor && !started.current) {
      started.current = true;
      void controller.newDocument();
    }
  }, [editor, controller]);
  return (
    <div className="fny-write">
      <EditorContent editor={editor} />
      <Toasts controller={controller} />
    </div>
  );
}
