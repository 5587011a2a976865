// The assistant in the window's frame: one assistant per page, its pane,
// the ribbon group, the status-bar button, Ctrl+Shift+A and the Settings
// dialog's place.
import { lazy, Suspense, useEffect, useMemo, useState } from 'react';
import type { Editor } from '@tiptap/core';
import { AiAssistant } from '../../app/ai/assistant';
import { useAiState } from '../../app/ai/useAiState';
import { RibbonButton } from '../../app/controls/buttons';
import { eventCombo, normalizeCombo } from '../../app/controls/keys';
import { useTranslate } from '../../app/i18n/react';
import type { Translate } from '../../app/i18n/translator';
import { DOCUMENT_REPLACED } from '../../app/session/documentSession';
import { OPEN_SETTINGS } from '../../app/ai/settings';
import type { SyncController } from '../sync/controller';
import type { RibbonGroup } from '../features/ribbonLayout';
import { documentAdapter } from './adapter';

// The pane is loaded when it is first opened.
const AiPane = lazy(() => import('./AiPane').then((m) => ({ default: m.AiPane })));

export const AI_SHORTCUT = 'Mod+Shift+A';
export { OPEN_SETTINGS };

/** The page's assistant: told when the document is replaced, toggled by its shortcut, its settings opened by the window event. */
export function useAssistant(): AiAssistant {
  const [assistant] = useState(() => new AiAssistant());
  useEffect(() => {
    const replaced = () => assistant.documentReplaced();
    const settings = () => assistant.openSettings();
    // Taken before every other handler, so nothing else bound to the keys runs.
    const onKey = (event: KeyboardEvent) => {
      if (event.isComposing || eventCombo(event) !== normalizeCombo(AI_SHORTCUT)) return;
      event.preventDefault();
      event.stopPropagation();
      assistant.togglePanel();
    };
    window.addEventListener(DOCUMENT_REPLACED, replaced);
    window.addEventListener(OPEN_SETTINGS, settings);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener(DOCUMENT_REPLACED, replaced);
      window.removeEventListener(OPEN_SETTINGS, settings);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [assistant]);
  return assistant;
}

/** The Home tab's last group; it collapses after every other. */
export function aiRibbonGroup(t: Translate, assistant: AiAssistant, open: boolean): RibbonGroup {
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
        onClick={() => assistant.togglePanel()}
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
  const t = useTranslate();
  const { panelOpen } = useAiState(assistant);
  const adapter = useMemo(
    () => (editor ? documentAdapter(editor, controller, t) : null),
    [editor, controller, t],
  );
  if (!panelOpen || !adapter) return null;
  return (
    <Suspense fallback={null}>
      <AiPane assistant={assistant} adapter={adapter} />
    </Suspense>
  );
}
