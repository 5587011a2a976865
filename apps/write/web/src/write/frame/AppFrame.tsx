// The window's screen: the ribbon (or the compact bars on a narrow screen),
// the document's scroll area with the assistant's pane beside it, the status
// bar, and the layers over the page (shortcut help). Also keeps the native
// window title in step with the document's name and dirty flag.
import {
  lazy,
  useEffect,
  useState,
  useSyncExternalStore,
  type CSSProperties,
  type ReactNode,
} from 'react';
import type { Editor } from '@tiptap/core';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { DropdownButton } from '../../app/controls/buttons';
import { useCompact } from '../../app/controls/compact';
import { triggerShortcut } from '../../app/controls/keys';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import type { Platform } from '../../app/platform';
import type { DocumentSession } from '../../app/session/documentSession';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import { Ribbon, APP_NAME } from './Ribbon';
import { openBackstage } from '../backstage/requests';
import { enterCompact } from '../../app/controls/compactViewport';
import { followedByTabs, ribbonTabs, type TabContext } from '../features/ribbonLayout';
import { snapshotOf } from '../editor/snapshot';
import { textFocusEditor, useTextBoxEditor } from '../editor/textFocus';
import { StatusBar } from './StatusBar';
import { EditorContextMenu } from './EditorContextMenu';
import { FindBar } from '../find/FindBar';
import { SidePanes } from './SidePanes';
import { useScrollMargins } from './scrollMargins';
import '../styles/frame.css';
import { shortcutTable, ShortcutHelp, useGlobalShortcuts } from './shortcuts';
import { useAiState } from '../../app/ai/useAiState';
import { reportController } from '../../app/report/controller';
import { Later } from '../../app/controls/later';
import { WriteDialogs } from '../dialogs/WriteDialogs';
import {
  aiRibbonGroup,
  AiPaneSlot,
  AiStatusButton,
  OPEN_SETTINGS,
  useAssistant,
  useLoadedAssistant,
} from '../ai/AiFrame';
import { installTouch, touchMode } from '../../app/controls/touchMode';
import { useTouchZoom, useZoom } from '../touch/compactZoom';
import { useCompactViewMemory } from '../touch/viewMemory';
import { TouchLayer } from '../touch/TouchLayer';
import { TableSelectors } from '../touch/TableSelectors';
import { LayoutOptionsButton } from '../pictures/LayoutOptionsButton';
import { Ruler } from '../ruler/Ruler';

// Loaded on first use: the assistant's settings, the report form.
const SettingsDialog = lazy(() =>
  import('../../app/ai/SettingsDialog').then((m) => ({ default: m.SettingsDialog })),
);
const ReportDialog = lazy(() =>
  import('../../app/report/ReportDialog').then((m) => ({ default: m.ReportDialog })),
);
import { useCaretClearance } from '../touch/caretClearance';

/** The native window title: "• " when dirty, the name or "Untitled", the product. */
export function windowTitle(name: string | null, dirty: boolean, untitled: string): string {
  return (dirty ? '• ' : '') + (name ?? untitled) + ' – ' + APP_NAME;
}

function useDocumentState(controller: SyncController) {
  const dirty = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().dirty,
  );
  const name = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().name,
  );
  const canUndo = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().canUndo,
  );
  const canRedo = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().canRedo,
  );
  const ready = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().ready,
  );
  return { dirty, name, canUndo, canRedo, ready };
}

export function AppFrame({
  platform,
  controller,
  features,
  editor,
  banner,
  overlays,
  session,
  children,
}: {
  platform: Platform;
  controller: SyncController;
  features: WriteFeatures;
  editor: Editor | null;
  banner?: ReactNode;
  /** The document session, whose indicators the status bar shows. */
  session?: DocumentSession;
  overlays?: ReactNode;
  children: ReactNode;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const doc = useDocumentState(controller);
  const snapshot = useEditorSelector(editor, (e) => snapshotOf(e.state, features.styleSheet));
  // The Home tab's formatting follows and acts on a text box while its editor is active.
  const textBox = useTextBoxEditor();
  const textBoxSnapshot = useEditorSelector(textBox, (e) =>
    snapshotOf(e.state, features.styleSheet),
  );
  // What the tabs show of the selection beyond the snapshot (a table's, a picture's), so that
  // they follow it.
  useEditorSelector(editor, (e) => followedByTabs(e.state));
  useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().gridlines);
  useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().navigation);
  useSyncExternalStore(
    (listener) => features.painter.subscribe(listener),
    () => features.painter.active,
  );
  useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().stylesPane);
  const ruler = useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().ruler);
  const view = useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().view);
  useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().hiddenText);
  useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().spellcheck);
  useSyncExternalStore(features.ui.subscribe, () => features.ui.getState().comments);
  useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.comments,
  );
  // The style galleries and the spacing presets show the sheet the engine last sent.
  useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.styles,
  );
  // The Hyphenation and Endnotes menus check, and send back, the settings the engine last sent.
  useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.settings,
  );
  const [lastHighlight, setLastHighlight] = useState<string | null>('FFFF00');
  const [help, setHelp] = useState(false);
  const compact = useCompact();
  const ai = useAssistant();
  const assistant = useLoadedAssistant(ai);
  const aiState = useAiState(assistant);
  const aiOpen = aiState?.panelOpen ?? false;
  const reportOpen = useSyncExternalStore(
    reportController.subscribe,
    () => reportController.getState().open,
  );
  useEffect(() => (compact ? enterCompact(window) : undefined), [compact]);
  useEffect(() => installTouch(window), []);
  const touch = useSyncExternalStore(touchMode.subscribe, touchMode.get);
  useTouchZoom(compact, editor, features);
  useCompactViewMemory(compact, features.ui);
  useCaretClearance(compact, editor);
  const zoom = useZoom();
  useScrollMargins(editor, ruler && !touch, zoom.zoom, compact);
  const table = shortcutTable(
    () => textFocusEditor(editor),
    controller,
    features,
    () => setHelp(true),
  );
  useGlobalShortcuts(table);
  useEffect(() => {
    reportController.attach(platform);
    reportController.setDocStats(() => (editor ? { blocks: editor.state.doc.childCount } : null));
  }, [platform, editor]);
  // Named once its first document is in: a window titled while it still
  // opens would be taken for one ready for keys, which the opening drops.
  useEffect(() => {
    if (!doc.ready) return;
    platform.setTitle(windowTitle(doc.name, doc.dirty, t('doc.untitled'))).catch(() => undefined);
  }, [platform, doc.ready, doc.name, doc.dirty, language, t]);
  const tabs =
    editor && snapshot
      ? (() => {
          const ctx: TabContext = {
            t,
            editor,
            controller,
            sheet: features.styleSheet,
            snapshot,
            canUndo: doc.canUndo,
            canRedo: doc.canRedo,
            lastHighlight,
            setLastHighlight,
            openDialog: (id, focus) => features.ui.openDialog(id, focus),
            openFind: (replace) => features.ui.openFind(replace),
            ui: features.ui,
            painter: features.painter,
            features,
            language,
            zoom: zoom.zoom,
            textBox:
              textBox && textBoxSnapshot ? { editor: textBox, snapshot: textBoxSnapshot } : null,
          };
          return ribbonTabs(ctx).map((tab) =>
            tab.id === 'home'
              ? { ...tab, groups: [...tab.groups, aiRibbonGroup(t, ai, aiOpen)] }
              : tab,
          );
        })()
      : [];
  const title = (doc.name ?? t('doc.untitled')) + (doc.dirty ? ' •' : '');
  return (
    <div className="fny-app" data-fny-app="" data-touch={touch ? '' : undefined}>
      {banner}
      <Ribbon
        tabs={tabs}
        documentTitle={title}
        onFile={() => openBackstage('home')}
        onOptions={() => window.dispatchEvent(new Event(OPEN_SETTINGS))}
        undo={{
          canUndo: doc.canUndo,
          canRedo: doc.canRedo,
          onUndo: () => void controller.undo(),
          onRedo: () => void controller.redo(),
        }}
        rightSlot={
          <DropdownButton
            label={t('group.help')}
            icon="help"
            round
            menu={[
              {
                id: 'report',
                label: t('report.menu'),
                onSelect: () => reportController.open(),
              },
              {
                id: 'shortcuts',
                label: t('shortcuts.title'),
                shortcut: 'Mod+/',
                onSelect: () => void triggerShortcut('Mod+/'),
              },
            ]}
          />
        }
      />
      <div className="fny-body">
        <SidePanes side="left" editor={editor} features={features} />
        <div className="write-scroll">
          {ruler && editor && !touch && (
            <Ruler editor={editor} controller={controller} features={features} zoom={zoom.zoom} />
          )}
          <div
            className="write-zoom"
            data-view={view}
            data-zoom={String(zoom.zoom)}
            data-fit={zoom.fit ? '' : undefined}
            style={zoom.zoom === 1 ? undefined : ({ '--write-zoom': zoom.zoom } as CSSProperties)}
          >
            <div className="fny-page">{children}</div>
          </div>
        </div>
        <SidePanes side="right" editor={editor} features={features} />
        {assistant && <AiPaneSlot assistant={assistant} editor={editor} controller={controller} />}
      </div>
      <StatusBar
        controller={controller}
        editor={editor}
        platformKind={platform.kind}
        assistant={assistant && <AiStatusButton assistant={assistant} />}
        session={session}
      />
      {overlays}
      {assistant && (
        <Later wanted={aiState?.settingsOpen ?? false}>
          <SettingsDialog
            assistant={assistant}
            appOptions={() => features.ui.openDialog('writeOptions')}
          />
        </Later>
      )}
      <WriteDialogs editor={editor} controller={controller} features={features} />
      <FindBar editor={editor} controller={controller} features={features} />
      <EditorContextMenu editor={editor} ctl={controller} features={features} />
      <TouchLayer editor={editor} ctl={controller} features={features} />
      <TableSelectors editor={editor} />
      <LayoutOptionsButton editor={editor} />
      <Later wanted={reportOpen}>
        <ReportDialog />
      </Later>
      {help && <ShortcutHelp table={table} onClose={() => setHelp(false)} />}
    </div>
  );
}
