import { useSyncExternalStore } from 'react';
import type { AiAssistant, AiState } from './assistant';

/** The assistant's state; re-renders on every change. */
export function useAiState(assistant: AiAssistant): AiState {
  return useSyncExternalStore(
    (cb) => assistant.subscribe(cb),
    () => assistant.getState(),
  );
}
