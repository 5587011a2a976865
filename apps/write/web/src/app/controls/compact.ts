// The compact switch: windows at most 899 pixels wide get the touch layout,
// unless the host forces one layout through a global boolean. One media
// listener serves every control that asks.
import { createContext, useContext, useSyncExternalStore } from 'react';

export const COMPACT_QUERY = '(max-width: 899px)';
export const FORCE_COMPACT_EVENT = 'fennory:force-compact';

declare global {
  interface Window {
    /** true or false forces the compact or the full layout; anything else leaves it to the width. */
    __FENNORY_FORCE_COMPACT__?: unknown;
  }
}

/** The override wins when it is a boolean; otherwise the media query decides. */
export function compactFlag(override: unknown, narrow: boolean): boolean {
  return typeof override === 'boolean' ? override : narrow;
}

function currentWindow(): Window | undefined {
  return typeof window === 'undefined' ? undefined : window;
}

export function readCompact(win: Window | undefined = currentWindow()): boolean {
  if (!win) return false;
  return compactFlag(
    win.__FENNORY_FORCE_COMPACT__,
    win.matchMedia?.(COMPACT_QUERY).matches ?? false,
  );
}

const listeners = new Set<() => void>();
let detach: (() => void) | null = null;

function notify() {
  for (const listener of [...listeners]) listener();
}

/** Calls `listener` whenever the flag may have changed; returns the unsubscribe. */
export function subscribeCompact(listener: () => void): () => void {
  const win = currentWindow();
  if (!win) return () => undefined;
  listeners.add(listener);
  if (!detach) {
    const query = win.matchMedia?.(COMPACT_QUERY);
    query?.addEventListener('change', notify);
    win.addEventListener(FORCE_COMPACT_EVENT, notify);
    detach = () => {
      query?.removeEventListener('change', notify);
      win.removeEventListener(FORCE_COMPACT_EVENT, notify);
    };
  }
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0) {
      detach?.();
      detach = null;
    }
  };
}

export function useCompact(): boolean {
  return useSyncExternalStore(subscribeCompact, readCompact, () => false);
}

/**
 * Set inside the compact command bar: buttons there are touch targets with
 * the icon over the label. Sheets reset it, so their content is ordinary.
 */
export const CompactRibbon = createContext(false);

export function useCompactRibbon(): boolean {
  return useContext(CompactRibbon);
}
