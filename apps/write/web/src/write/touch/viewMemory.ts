// The compact layout remembers its own view: a phone user who reads in draft
// view finds draft view again next time, whatever the wide window last used.
import { useEffect } from 'react';
import type { UiStore } from '../features/uiState';
import { pageStorage } from '../styles/styleSets';

export const COMPACT_VIEW_KEY = 'fennory.write.compactView';

/**
 * Puts the stored compact view in place (other stored values and storage
 * failures are ignored) and stores every later view change; the returned
 * function stops storing.
 */
export function rememberCompactView(ui: UiStore, storage: Storage | null): () => void {
  let stored: string | null;
  try {
    stored = storage?.getItem(COMPACT_VIEW_KEY) ?? null;
  } catch {
    stored = null;
  }
  if ((stored === 'print' || stored === 'draft') && stored !== ui.getState().view)
    ui.set({ view: stored });
  let last = ui.getState().view;
  return ui.subscribe(() => {
    const view = ui.getState().view;
    if (view === last) return;
    last = view;
    try {
      storage?.setItem(COMPACT_VIEW_KEY, view);
    } catch {
      // A view that cannot be stored is only forgotten.
    }
  });
}

export function useCompactViewMemory(compact: boolean, ui: UiStore): void {
  useEffect(() => (compact ? rememberCompactView(ui, pageStorage()) : undefined), [compact, ui]);
}
