// The window's screen: the ribbon (or the compact bars on a narrow screen),
// the document's scroll area, the status bar, and the layers over the page
// (shortcut help). Also keeps the native window title in step with the
// document's name and dirty flag.
import { useEffect, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { DropdownButton } from '../../app/controls/buttons';
import { useCompact } from '../../app/controls/compact';
import { triggerShortcut } from '../../app/controls/keys';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import type { Platform } from '../../app/platform';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import { Ribbon, APP_NAME } from './Ribbon';
import { enterCompact } from './compactViewport';
import { homeTab, insertTab, type TabContext } from './homeTab';
import { snapshotOf } from './snapshot';
import { StatusBar } from './StatusBar';
import '../styles/frame.css';
import { shortcutTable, ShortcutHelp, useGlobalShortcuts } from './shortcuts';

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
  return { dirty, name, canUndo, canRedo };
}

export function AppFrame({
  platform,
  controller,
  features,
  editor,
  banner,
  overlays,
  children,
}: {
  platform: Platform;
  controller: SyncController;
  features: WriteFeatures;
  editor: Editor | null;
  banner?: ReactNode;
  overlays?: ReactNode;
  children: ReactNode;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const doc = useDocumentState(controller);
  const snapshot = useEditorSelector(editor, (e) => snapshotOf(e.state, features.styleSheet));
  const [lastHighlight, setLastHighlight] = useState<string | null>('FFFF00');
  const [help, setHelp] = useState(false);
  const compact = useCompact();
  useEffect(() => (compact ? enterCompact(window) : undefined), [compact]);
  const table = shortcutTable(
    () => editor,
    controller,
    () => setHelp(true),
  );
  useGlobalShortcuts(table);
  useEffect(() => {
    platform.setTitle(windowTitle(doc.name, doc.dirty, t('doc.untitled'))).catch(() => undefined);
  }, [platform, doc.name, doc.dirty, language, t]);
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
          };
          return [homeTab(ctx), insertTab(ctx)];
        })()
      : [];
  const title = (doc.name ?? t('doc.untitled')) + (doc.dirty ? ' •' : '');
  return (
    <div className="fny-app" data-fny-app="">
      {banner}
      <Ribbon
        tabs={tabs}
        documentTitle={title}
        undo={{
          canUndo: doc.canUndo,
          canRedo: doc.canRedo,
          onUndo: () => void controller.undo(),
          onRedo: () => void controller.redo(),
        }}
        rightSlot={
          <DropdownButton
            label={t('help.menu')}
            icon="help"
            round
            menu={[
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
        <div className="write-scroll">
          <div className="write-zoom" data-view="print" data-zoom="1">
            <div className="fny-page">{children}</div>
          </div>
        </div>
      </div>
      <StatusBar controller={controller} editor={editor} platformKind={platform.kind} />
      {overlays}
      {help && <ShortcutHelp table={table} onClose={() => setHelp(false)} />}
    </div>
  );
}
