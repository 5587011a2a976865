// The platform adapter: everything the page reaches outside itself.
import {
  APP_EVENTS,
  closeWindow,
  hasBridge,
  invoke,
  listen,
  printsOnOnePaper,
  setTitle,
} from './bridge';
import { parseReply } from './reply';
import { firstOpen } from './start/firstOpen';
import { translate } from './i18n/translator';
import { nativeStorage, type SessionStorage } from './session/storage';
import { FilePrompt, saveRefusal, type FileAnswer } from './session/filePrompt';

/** The program's name, as its windows and its File view show it. */
export { APP_NAME } from './bridge';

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

export interface SavedFile {
  name: string;
  path?: string;
}

/** The paper of a PDF export, in millimetres. */
export interface Paper {
  widthMm: number;
  heightMm: number;
  landscape: boolean;
}

/** An operation the platform does not offer. */
export class UnsupportedError extends Error {
  readonly code = 'unsupported';
  constructor(readonly feature: string) {
    super(feature + ' is not supported on this platform');
    this.name = 'UnsupportedError';
  }
}

/**
 * What the remote-folder client lends the adapter: a document bound to a
 * remote folder is saved there, and its window title is marked.
 */
export interface RemoteSaveHooks {
  /** An answer when the document belongs to a remote folder; undefined otherwise. */
  trySave(
    name: string,
    bytesBase64: string,
    options?: { saveAs?: boolean },
  ): Promise<SavedFile | false | undefined>;
  /** The document now lives in a local file: its remote binding is dropped. */
  savedLocally(): void;
  decorateTitle(raw: string): string;
  subscribe(listener: () => void): () => void;
}

export interface Capabilities {
  print: boolean;
  saveAs: boolean;
  share: boolean;
  pdf: boolean;
  /** The shell prints every page of a printout on the one paper it is given. */
  onePaper: boolean;
}

export interface Platform {
  kind: 'native';
  capabilities: Capabilities;
  storage: SessionStorage;
  /** What a refused save asks the user. */
  filePrompt?: FilePrompt;
  ping(): Promise<string>;
  /** The shell's open dialog; null when cancelled or when the shell opened the file elsewhere. */
  openFile(): Promise<OpenedFile | null>;
  /** Writes to the document's file, or asks for one; false when the user cancelled. */
  saveFile(
    suggestedName: string,
    bytesBase64: string,
    options?: { saveAs?: boolean },
  ): Promise<SavedFile | false>;
  /** The system print dialog, set up for `paper` when given. */
  print(paper?: Paper): Promise<void>;
  /** The shell's PDF export; only with the pdf capability. */
  exportPdf(name: string, paper: Paper): Promise<unknown>;
  /** A document a mobile host hands over; never one here. */
  takeLaunchDocument(): Promise<OpenedFile | null>;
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
  windows: {
    newWindow(): Promise<void>;
    closeWindow(): Promise<void>;
  };
  window: {
    setGuard(on: boolean): Promise<void>;
    onCloseRequested(listener: () => void): () => void;
    close(): Promise<void>;
    cancelled(): Promise<void>;
  };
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

/** The page globals a host may set; this program sets neither. */
function capabilities(): Capabilities {
  const w = window as unknown as { __FENNORY_PDF__?: unknown; __FENNORY_MOBILE__?: unknown };
  const pdf = w.__FENNORY_PDF__ === true;
  const mobile = w.__FENNORY_MOBILE__ === 'android' || w.__FENNORY_MOBILE__ === 'ios';
  return { print: !mobile || pdf, saveAs: true, share: mobile, pdf, onePaper: printsOnOnePaper() };
}

function fileDialog(title: string): { title: string; filterName: string } {
  return { title: translate(title), filterName: translate('write.fileType') };
}

/**
 * The window title: the raw text the frame sets, shown as the remote-folder
 * client decorates it, and set again whenever that decoration changes.
 */
export function titleSetter(set: (text: string) => Promise<void>, remote?: RemoteSaveHooks) {
  let raw: string | null = null;
  let shown: string | null = null;
  const show = (): Promise<void> => {
    if (raw === null) return Promise.resolve();
    const text = remote ? remote.decorateTitle(raw) : raw;
    if (text === shown) return Promise.resolve();
    shown = text;
    return set(text);
  };
  remote?.subscribe(() => void show().catch(() => undefined));
  return (text: string): Promise<void> => {
    raw = text;
    return show();
  };
}

/**
 * The shell's save: a file another window has, or one changed on disk since
 * this window read or wrote it, is written only after the user's answer
 * (replace it, or choose another name); null when nothing was written.
 */
async function saveThroughShell(
  prompt: FilePrompt,
  suggestedName: string,
  bytesBase64: string,
  saveAs: boolean,
): Promise<SavedFile | null> {
  let overwrite = false;
  for (;;) {
    try {
      return await invoke<SavedFile | null>('save_file', {
        suggestedName,
        bytesBase64,
        saveAs,
        dialog: fileDialog('dialog.saveAs.title'),
        ...(overwrite ? { overwrite } : {}),
      });
    } catch (error) {
      const refusal = saveRefusal(error);
      if (!refusal) throw error;
      const answer: FileAnswer = await prompt.ask(
        refusal.kind === 'changedOnDisk'
          ? { kind: 'changedOnDisk', name: suggestedName }
          : { kind: 'openElsewhere', name: refusal.name, title: refusal.title },
      );
      if (answer === 'replace') overwrite = true;
      else if (answer === 'saveAs') saveAs = true;
      else {
        if (answer === 'show' && refusal.kind === 'openElsewhere')
          await invoke('window_focus', { label: refusal.window }).catch(() => undefined);
        return null;
      }
    }
  }
}

function nativePlatform(remote?: RemoteSaveHooks): Platform {
  const filePrompt = new FilePrompt();
  return {
    kind: 'native',
    capabilities: capabilities(),
    storage: nativeStorage(() => translate('recent.noPath')),
    filePrompt,
    ping: () => invoke<string>('ping'),
    openFile: () =>
      invoke<OpenedFile | null>('open_file_dialog', { dialog: fileDialog('dialog.open.title') }),
    saveFile: async (suggestedName, bytesBase64, options) => {
      const remoteAnswer = await remote?.trySave(suggestedName, bytesBase64, options);
      if (remoteAnswer !== undefined) return remoteAnswer;
      const saved = await saveThroughShell(
        filePrompt,
        suggestedName,
        bytesBase64,
        options?.saveAs === true,
      );
      if (!saved) return false;
      remote?.savedLocally();
      return { name: saved.name, ...(saved.path ? { path: saved.path } : {}) };
    },
    print: async (paper) => {
      try {
        await invoke<void>('print_webview', paper ? { paper } : {});
      } catch {
        window.print();
      }
    },
    exportPdf: (name, paper) =>
      capabilities().pdf
        ? invoke('export_pdf', {
            suggestedName: name,
            paper,
            dialog: { title: translate('dialog.exportPdf.title') },
          })
        : Promise.reject(new UnsupportedError('pdf')),
    takeLaunchDocument: async () => null,
    dispatch: async (request) => {
      const early = firstOpen()?.dispatch(request);
      if (early) return early;
      const text = await invoke<string>('dispatch', { request: JSON.stringify(request) });
      return parseReply(text);
    },
    setTitle: titleSetter(setTitle, remote),
    setMenuTexts: (texts) => invoke<void>('menu_texts', { texts }),
    launchDocuments: {
      pending: () => firstOpen()?.pending() ?? invoke<boolean>('launch_pending'),
      take: (open) =>
        firstOpen()?.take(open) ?? invoke<LaunchResult>('take_launch_documents', { open }),
      subscribe: (listener) => subscribeEvent(APP_EVENTS.openDocument, listener),
    },
    windows: {
      newWindow: () => invoke<void>('window_new'),
      closeWindow,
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
export function createPlatform(remote?: RemoteSaveHooks): Platform {
  if (hasBridge()) return nativePlatform(remote);
  throw new Error('WASM backend is only available in the web build');
}
