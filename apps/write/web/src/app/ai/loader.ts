// The assistant's engine is loaded the first time it is used: its button,
// its shortcut or its settings load it, and so does a page whose stored
// settings have it on, for the status bar's indicator. What the first screen
// needs before then (the storage key, the settings event, whether it is on)
// is here, without the engine, its providers or its settings' rules.
import type { AiAssistant } from './assistant';

export const SETTINGS_KEY = 'fennory.ai.settings';

/** The window event that opens the Settings dialog (the backstage's Options…, the ribbon's options). */
export const OPEN_SETTINGS = 'fennory:open-settings';

/** Whether the stored settings have the assistant on, as the settings' own rules read them. */
export function storedEnabled(store: Pick<Storage, 'getItem'> | null): boolean {
  try {
    const stored = store?.getItem(SETTINGS_KEY);
    return stored != null && (JSON.parse(stored) as { enabled?: unknown } | null)?.enabled === true;
  } catch {
    return false;
  }
}

export class AssistantLoader {
  private engine: AiAssistant | null = null;
  private loading: Promise<AiAssistant> | null = null;
  private readonly listeners = new Set<() => void>();

  /** The engine, once loaded. */
  get current(): AiAssistant | null {
    return this.engine;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  load(): Promise<AiAssistant> {
    this.loading ??= import('./assistant').then(({ AiAssistant }) => {
      this.engine = new AiAssistant();
      for (const listener of [...this.listeners]) listener();
      return this.engine;
    });
    return this.loading;
  }

  /** Runs `action` on the engine, loading it first. */
  use(action: (assistant: AiAssistant) => void): void {
    void this.load().then(action);
  }
}
