// The platform adapter: everything the page reaches outside itself.
import { APP_EVENTS, closeWindow, hasBridge, invoke, listen, setTitle } from './bridge';

export interface OpenedFile {
  name: string;
  bytesBase64: string;
  path?: string;
}

export interface LaunchResult {
  file: OpenedFile | null;
  notOpened: string[];
  unsupported: string[];
}

export interface Platform {
  kind: 'native';
  ping(): Promise<string>;
  /** Sends one dispatch request; the reply text parsed. */
  dispatch(request: unknown): Promise<unknown>;
  setTitle(text: string): Promise<void>;
  /** The native menu's texts (Apple systems only). */
  setMenuTexts(texts: Record<string, string>): Promise<void>;
  launchDocuments: {
    pending(): Promise<boolean>;
    take(open: boolean): Promise<LaunchResult>;
    subscribe(listener: () => void): () => void;
  };
  window: {
    setGuard(on: boolean): Promise<void>;
    onCloseRequested(listener: () => void): () => void;
    close(): Promise<void>;
    cancelled(): Promise<void>;
  };
}

/** Parses a reply text; integers beyond 2^53 cannot be held exactly and are refused. */
export function parseReply(text: string): unknown {
  if (!/\d{16}/.test(text)) return JSON.parse(text);
  return JSON.parse(text, (_key, value: unknown) => {
    if (typeof value === 'number' && Number.isInteger(value) && !Number.isSafeInteger(value)) {
      throw new Error(`number ${value} is beyond the page's exact range`);
    }
    return value;
  });
}

/** Listens for an event; the returned stop also works before the listener is registered. */
function subscribeEvent(event: string, listener: () => void): () => void {
  let stopped = false;
  let stop: (() => Promise<void>) | undefined;
  listen(event, () => listener()).then(
    (unlisten) => {
      if (stopped) void unlisten().catch(() => undefined);
      else stop = unlisten;
    },
    () => undefined,
  );
  return () => {
    stopped = true;
    void stop?.().catch(() => undefined);
  };
}

function nativePlatform(): Platform {
  return {
    kind: 'native',
    ping: () => invoke<string>('ping'),
    dispatch: async (request) => {
      const text = await invoke<string>('dispatch', { request: JSON.stringify(request) });
      return parseReply(text);
    },
    setTitle,
    setMenuTexts: (texts) => invoke<void>('menu_texts', { texts }),
    launchDocuments: {
      pending: () => invoke<boolean>('launch_pending'),
      take: (open) => invoke<LaunchResult>('take_launch_documents', { open }),
      subscribe: (listener) => subscribeEvent(APP_EVENTS.openDocument, listener),
    },
    window: {
      setGuard: (on) => invoke<void>('set_close_guard', { on }),
      onCloseRequested: (listener) => subscribeEvent(APP_EVENTS.closeRequested, listener),
      close: closeWindow,
      cancelled: () => invoke<void>('close_cancelled'),
    },
  };
}

/** The page's adapter: the native one over the shell bridge; no other engine ships with this program. */
export function createPlatform(): Platform {
  if (hasBridge()) return nativePlatform();
  throw new Error('WASM backend is only available in the web build');
}
