// The word processor's root view: the document session, the controller over
// it, the close guard, the editor, and the window wiring (file commands,
// close requests, menus).
import { useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { EditorContent, useEditor, type Editor } from '@tiptap/react';
import type { Platform } from '../app/platform';
import { traceStart } from '../app/bridge';
import { syncMenuTexts, translate } from '../app/i18n/translator';
import { useTranslate } from '../app/i18n/react';
import { CloseGuard } from '../app/session/closeGuard';
import { DOCUMENT_REPLACED, DocumentSession } from '../app/session/documentSession';
import type { RemoteFolderClient } from '../app/remote/client';
import { ConnectorOverlays } from '../app/remote/ConnectorOverlays';
import { FilePromptDialog, RecoveryBanner, SavePrompt } from '../app/session/SessionViews';
import { SyncController } from './sync/controller';
import { schemaExtensions } from './schema/extensions';
import { syncExtension } from './editor/syncExtension';
import { listKeys } from './editor/listKeys';
import { keepNestedLists } from './editor/nestedLists';
import { groupKeys } from './editor/groupKeys';
import { blockObjectTyping } from './editor/blockObjectTyping';
import { scrollInFrame } from './editor/scrollInFrame';
import { handOverFirstSheet } from './editor/firstSheetHandover';
import { fileCommands, fileShortcut, type FileCommands } from './fileCommands';
import { DropsPrompt } from './saveDrops';
import { SaveDropsDialog } from './SaveDropsDialog';
import { AppFrame } from './frame/AppFrame';
import { BackstageSlot } from './backstage/BackstageSlot';
import { WriteFeatures, writeFeaturesExtension } from './features/features';
import { formattingPlugins } from './styles/formattingPlugins';
import { findPlugin } from './find/findPlugin';
import { pageDisplay, PageSurface } from './pages/PageSurface';
import { pageGeometry, type PageSetup } from './pages/numbers';
import { drawingTextEditors } from './editor/drawingText';
import { keyboardShortcuts, textBoxKeymap } from './frame/keymap';
import { unequalColumns } from './features/unequalColumns';
import { tableRender } from './table/tableRender';
import { borderPainter } from './table/borderPainter';
import { columnResize } from './table/columnResize';
import { commentsPlugin } from './comments/plugin';
import { objectSelectionPlugin } from './editor/objectSelection';
import { memberSelectionPlugin } from './pictures/memberSelection';
import { objectClicks } from './pictures/objectActions';
import { sendStoredUser } from './comments/actions';
import { referencePlugins } from './refs/plugins';
import { rulerPreviewPlugin } from './ruler/rulerPreview';
import { tabLayoutPlugin } from './pages/tabLayout';
import { installShapeFetcher } from './pictures/shapes';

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
  drops: DropsPrompt;
}

function wire(platform: Platform, remote: RemoteFolderClient | null): Wiring {
  const session = new DocumentSession(
    platform,
    platform.storage,
    {
      gone: () => translate('recovery.gone'),
      unsupported: (names) => translate('launch.unsupported', { names }),
      notOpened: (names) =>
        translate('launch.notOpened', { names, recent: translate('recent.title') }),
    },
    remote,
  );
  const controller = new SyncController(session.backend);
  controller.openFailedText = (name, reason) => translate('doc.openFailed', { name, reason });
  const features = new WriteFeatures(controller);
  const drops = new DropsPrompt();
  const commands = fileCommands(
    platform,
    controller,
    () => guard,
    (list) => drops.ask(list),
  );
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
    saveAs: (name) => commands.saveNamed(name),
  });
  return { session, controller, features, guard, commands, drops };
}

/** A replaced document is bound to the remote file it was opened from, if any. */
function useRemoteWiring(remote: RemoteFolderClient | null, controller: SyncController) {
  useEffect(() => {
    if (!remote) return;
    remote.attachSession({ reopen: (file) => controller.openDocx(file.bytesBase64, file.name) });
    const replaced = () => remote.documentReplaced(true);
    window.addEventListener(DOCUMENT_REPLACED, replaced);
    return () => window.removeEventListener(DOCUMENT_REPLACED, replaced);
  }, [remote, controller]);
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
  const t = useTranslate();
  // Only the toasts: a render per reply would make React measure the
  // selection in the whole editable at every keystroke.
  const toasts = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().toasts,
  );
  if (!toasts.length) return null;
  return (
    <div className="fny-toasts" role="status">
      {toasts.map((toast) => (
        <div key={toast.id} className="fny-toast" role="alert">
          <span className="fny-toast-text" data-testid="toast">
            {toast.message}
          </span>
          <button
            type="button"
            className="fny-toast-close"
            aria-label={t('cmd.dismiss')}
            title={t('cmd.dismiss')}
            onClick={() => controller.dismissToast(toast.id)}
          >
            ×
          </button>
        </div>
      ))}
    </div>
  );
}

/** Input aimed at the editor: what could change the document. */
const EDITING_EVENTS = [
  'keydown',
  'keypress',
  'beforeinput',
  'input',
  'paste',
  'cut',
  'drop',
  'compositionstart',
] as const;

/**
 * While a document opens the editor takes no edits, and input the busy page
 * delivers only after it opened (its time stamp is earlier) is dropped: it
 * was typed into the document being replaced and would land mid-word in the
 * new one.
 */
function useLoadingGuard(controller: SyncController, editor: Editor | null) {
  useEffect(() => {
    if (!editor) return;
    const sync = () => {
      const editable = !controller.getState().loading;
      if (editor.isEditable !== editable) editor.setEditable(editable, false);
    };
    const stopSync = controller.subscribe(sync);
    sync();
    const drop = (event: Event) => {
      const target = event.target;
      if (!(target instanceof Node) || !editor.view.dom.contains(target)) return;
      if (!controller.getState().loading && event.timeStamp >= controller.loadedAt) return;
      traceStart(
        'input dropped',
        `${event.type} at ${event.timeStamp.toFixed(1)} loaded at ${controller.loadedAt.toFixed(1)}` +
          (controller.getState().loading ? ' loading' : ''),
      );
      event.preventDefault();
      event.stopImmediatePropagation();
    };
    for (const type of EDITING_EVENTS) window.addEventListener(type, drop, true);
    return () => {
      stopSync();
      for (const type of EDITING_EVENTS) window.removeEventListener(type, drop, true);
    };
  }, [controller, editor]);
}

/**
 * The file the program was started with opens first: a blank document
 * shown only to be replaced would cost the launch its own open. The blank
 * one comes when no launch file waits or it does not open.
 */
async function openFirstDocument(
  platform: Platform,
  controller: SyncController,
  session: DocumentSession,
): Promise<void> {
  let waiting = false;
  try {
    waiting = await platform.launchDocuments.pending();
  } catch {
    // No launch queue to ask: nothing waits.
  }
  if (waiting && (await session.openLaunchDocument())) return;
  await controller.newDocument();
}

/** The progress shown while a document opens. */
function Loading({ controller }: { controller: SyncController }) {
  const t = useTranslate();
  const loading = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().loading,
  );
  if (!loading) return null;
  return (
    <div className="fny-loading" role="status" data-testid="loading">
      <span>{t('doc.opening')}</span>
      <div className="fny-loading-bar" role="progressbar" aria-label={t('doc.opening')} />
    </div>
  );
}

/** The main editor's extensions, in their order. */
function editorExtensions(controller: SyncController, features: WriteFeatures) {
  const resolveMedia = (id: number) => controller.media.resolve(id);
  installShapeFetcher(controller.api);
  const page = () => pageGeometry((controller.page ?? undefined) as PageSetup | undefined);
  const innerEditor = drawingTextEditors({
    undo: () => void controller.undo(),
    redo: () => void controller.redo(),
    numbering: () => controller.numbering,
    resolveMedia,
    page,
    mainEditor: () => features.editor,
    shortcuts: (editor) => keyboardShortcuts(textBoxKeymap, editor, features),
  });
  return [
    ...schemaExtensions({ resolveMedia, page, innerEditor }),
    syncExtension(controller),
    listKeys(controller),
    keepNestedLists,
    groupKeys,
    blockObjectTyping,
    scrollInFrame,
    writeFeaturesExtension(features, {
      findHighlight: [findPlugin],
      unequalColumns: [unequalColumns],
      rulerPreview: [rulerPreviewPlugin()],
      tabStops: [tabLayoutPlugin(() => features.styleSheet)],
      tableStyles: [tableRender(() => features.styleSheet)],
      borderPainter: [borderPainter(controller, features.ui)],
      columnResize: [columnResize(controller)],
      comments: [commentsPlugin(controller, features.ui)],
      objectSelection: [objectSelectionPlugin, objectClicks, memberSelectionPlugin],
      ...pageDisplay(features),
      ...referencePlugins(features),
      ...formattingPlugins(features),
    }),
  ];
}

export function WriteRoot({
  platform,
  remote = null,
}: {
  platform: Platform;
  remote?: RemoteFolderClient | null;
}) {
  const wiring = useMemo(() => wire(platform, remote), [platform, remote]);
  useRemoteWiring(remote, wiring.controller);
  const { controller, features, session, guard, drops } = wiring;
  const started = useRef<Promise<void> | null>(null);
  const editor = useEditor(
    {
      extensions: editorExtensions(controller, features),
      immediatelyRender: true,
      // Nothing here listens for deleted content, which the editor's delete
      // events find by applying every step of each change once more.
      enableCoreExtensions: { delete: false },
    },
    [controller, features],
  );
  useWindowWiring(platform, wiring);
  useLoadingGuard(controller, editor);
  useEffect(() => {
    window.__fennoryWrite = controller;
    if (!editor) return;
    // The session starts once the first document is in place, so a launch
    // document or a restored one replaces it rather than racing it.
    started.current ??= openFirstDocument(platform, controller, session);
    let stopped = false;
    void started.current.then(() => {
      if (stopped) return;
      handOverFirstSheet(editor, (since) => controller.shownSince(since));
      void sendStoredUser(controller);
      session.start();
    });
    return () => {
      stopped = true;
      session.stop();
    };
  }, [editor, controller, session, platform]);
  return (
    <AppFrame
      platform={platform}
      controller={controller}
      features={features}
      editor={editor}
      banner={<RecoveryBanner session={session} />}
      session={session}
      overlays={
        <>
          <Loading controller={controller} />
          <Toasts controller={controller} />
          <SavePrompt guard={guard} />
          {platform.filePrompt && <FilePromptDialog prompt={platform.filePrompt} />}
          <SaveDropsDialog prompt={drops} />
          {remote && <ConnectorOverlays client={remote} />}
          <BackstageSlot
            platform={platform}
            remote={remote}
            session={session}
            commands={wiring.commands}
            controller={controller}
            features={features}
            editor={editor}
          />
        </>
      }
    >
      <PageSurface features={features} platform={platform}>
        <EditorContent editor={editor} />
      </PageSurface>
    </AppFrame>
  );
}
