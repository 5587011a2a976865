import { useSyncExternalStore } from 'react';
import type { AiAssistant, AiState } from './assistant';

/** The assistant's state; re-renders on every change. */
export function useAiState(assistant: AiAssistant): AiState;
/** The state of an assistant that may not be loaded yet: null until it is. */
export function useAiState(assistant: AiAssistant | null): AiState | null;
export function useAiState(assistant: AiAssistant | null): AiState | null {
  return useSyncExternalStore(
    (cb) => assistant?.subscribe(cb) ?? (() => undefined),
    () => assistant?.getState() ?? null,
  );
}
