// The shell bridge: the object the web-view shell injects into every page
// before its scripts run. The page uses only invoke, event listening and
// two calls on its own window; real and fake bridges give exactly these.

export interface EventRecord {
  event: string;
  id: number;
  payload: unknown;
}

export interface ShellBridge {
  /** Sends an IPC command; resolves with its JSON result, rejects with its error value. */
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  /** Hands out a callback id under which the shell can call a page function. */
  transformCallback(callback: (record: EventRecord) => void): number;
  /** Drops a callback handed out before. */
  unregisterCallback(id: number): void;
  /**
   * Filled by the shell before the page starts; `onePaper` when its print
   * puts every page of a printout on the one paper it was given.
   */
  metadata: { currentWindow: { label: string }; traceStart?: boolean; onePaper?: boolean };
}

declare global {
  interface Window {
    __FENNORY_BRIDGE__?: ShellBridge;
  }
}

export const APP_EVENTS = {
  openDocument: 'fennory://open-document',
  closeRequested: 'fennory://close-requested',
} as const;

function bridge(): ShellBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__FENNORY_BRIDGE__;
}

export function hasBridge(): boolean {
  return bridge() !== undefined;
}

function requireBridge(): ShellBridge {
  const b = bridge();
  if (!b) throw new Error('the shell bridge is not present');
  return b;
}

/** The calling window's label ("main" or "doc-N"); none outside the shell. */
export function currentLabel(): string | undefined {
  try {
    const label = bridge()?.metadata.currentWindow.label;
    return typeof label === 'string' ? label : undefined;
  } catch {
    return undefined;
  }
}

const tracing = bridge()?.metadata.traceStart === true;

/** Whether the shell prints every page of a printout on one paper. */
export function printsOnOnePaper(): boolean {
  return bridge()?.metadata.onePaper === true;
}

/** Whether the shell traces the start (FENNORY_TRACE_START). */
export function tracingStart(): boolean {
  return tracing;
}

/**
 * Writes a step of the page's start to the console, which the shell started
 * with FENNORY_TRACE_START passes on, timed as its own steps (milliseconds
 * since the epoch); nothing when the shell does not trace.
 */
export function traceStart(step: string, detail: string = ''): void {
  if (tracing)
    console.log(
      `fennory-page: ${(performance.timeOrigin + performance.now()).toFixed(1)} ${step} ${detail}`,
    );
}

export function invoke<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  try {
    return requireBridge().invoke(command, args) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Listens for an application event addressed to this window; resolves with the function that stops it. */
export async function listen(
  event: string,
  handler: (record: EventRecord) => void,
): Promise<() => Promise<void>> {
  const b = requireBridge();
  const label = currentLabel();
  const target = label === undefined ? { kind: 'Any' } : { kind: 'AnyLabel', label };
  const callback = b.transformCallback(handler);
  let eventId: unknown;
  try {
    eventId = await b.invoke('plugin:event|listen', { event, target, handler: callback });
  } catch (error) {
    b.unregisterCallback(callback);
    throw error;
  }
  return async () => {
    b.unregisterCallback(callback);
    await b.invoke('plugin:event|unlisten', { event, eventId });
  };
}

export function setTitle(text: string): Promise<void> {
  return invoke<void>('plugin:window|set_title', { label: currentLabel(), value: text });
}

export function closeWindow(): Promise<void> {
  return invoke<void>('plugin:window|close', { label: currentLabel() });
}

export const APP_NAME = 'Fennory Write';
export const VERSION = '3.14159.0';

/** "3.14159.0" → "3.14159"; any other form is shown unchanged (trimmed, without a leading "v"). */
export function shortVersion(version: string): string {
  const v = version.trim().replace(/^v/, '');
  return /^\d+\.\d+\.0$/.test(v) ? v.slice(0, -2) : v;
}
