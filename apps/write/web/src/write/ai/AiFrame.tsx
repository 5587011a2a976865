// The assistant in the window's frame: one assistant per page, loaded the
// first time it is used, its pane, the ribbon group, the status-bar button,
// Ctrl+Shift+A and the Settings dialog's place.
import { lazy, Suspense, useEffect, useState, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import type { AiAssistant } from '../../app/ai/assistant';
import { AssistantLoader, OPEN_SETTINGS, storedEnabled } from '../../app/ai/loader';
import { useAiState } from '../../app/ai/useAiState';
import { RibbonButton } from '../../app/controls/buttons';
import { eventCombo, normalizeCombo } from '../../app/controls/keys';
import { useTranslate } from '../../app/i18n/react';
import type { Translate } from '../../app/i18n/translator';
import { DOCUMENT_REPLACED } from '../../app/session/documentSession';
import { pageStorage } from '../styles/styleSets';
import type { SyncController } from '../sync/controller';
import type { RibbonGroup } from '../features/ribbonLayout';

// The pane is loaded when it is first opened.
const AiPane = lazy(() => import('./AiPane').then((m) => ({ default: m.AiPane })));

export const AI_SHORTCUT = 'Mod+Shift+A';
export { OPEN_SETTINGS };

/**
 * The page's assistant: loaded by its shortcut and its settings' window event, or at once when
 * the stored settings have it on; told when the document is replaced once it is.
 */
export function useAssistant(): AssistantLoader {
  const [loader] = useState(() => new AssistantLoader());
  useEffect(() => {
    if (storedEnabled(pageStorage())) void loader.load();
    const replaced = () => loader.current?.documentReplaced();
    const settings = () => loader.use((assistant) => assistant.openSettings());
    // Taken before every other handler, so nothing else bound to the keys runs.
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing || eventCombo(event) !== normalizeCombo(AI_SHORTCUT)) return;
      event.preventDefault();
      event.stopPropagation();
      loader.use((assistant) => assistant.togglePanel());
    };
    window.addEventListener(DOCUMENT_REPLACED, replaced);
    window.addEventListener(OPEN_SETTINGS, settings);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener(DOCUMENT_REPLACED, replaced);
      window.removeEventListener(OPEN_SETTINGS, settings);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [loader]);
  return loader;
}

/** The engine once the loader has it, null before. */
export function useLoadedAssistant(loader: AssistantLoader): AiAssistant | null {
  return useSyncExternalStore(loader.subscribe, () => loader.current);
}

/** The Home tab's last group; it collapses after every other. */
export function aiRibbonGroup(t: Translate, loader: AssistantLoader, open: boolean): RibbonGroup {
  return {
    label: t('ai.ribbon.group'),
    collapsePriority: -1,
    items: [
      <RibbonButton
        key="ai"
        size="large"
        icon="assistant"
        label={t('ai.ribbon.button')}
        tooltip={t('ai.ribbon.tip')}
        shortcut={AI_SHORTCUT}
        pressed={open}
        testId="ai-ribbon-button"
        onClick={() => loader.use((assistant) => assistant.togglePanel())}
      />,
    ],
  };
}

export function AiStatusButton({ assistant }: { assistant: AiAssistant }) {
  const t = useTranslate();
  const state = useAiState(assistant);
  if (!state.settings.enabled) return null;
  return (
    <button
      type="button"
      className="fny-ai-status"
      title={t('ai.status.tip')}
      aria-pressed={state.panelOpen}
      data-testid="ai-status-button"
      onClick={() => assistant.togglePanel()}
    >
      {state.running
        ? t('ai.status.running', { provider: assistant.providerName })
        : t('ai.status.on', { provider: assistant.providerName })}
    </button>
  );
}

/** The pane while it is open. */
export function AiPaneSlot({
  assistant,
  editor,
  controller,
}: {
  assistant: AiAssistant;
  editor: Editor | null;
  controller: SyncController;
}) {
  const { panelOpen } = useAiState(assistant);
  if (!panelOpen || !editor) return null;
  return (
    <Suspense fallback={null}>
      <AiPane assistant={assistant} editor={editor} controller={controller} />
    </Suspense>
  );
}
