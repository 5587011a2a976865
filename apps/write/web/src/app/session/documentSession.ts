// The document session of one window: it sees every dispatch request and its
// reply, stores a recovery snapshot of unsaved work every 30 seconds, offers
// the snapshots of ended sessions, and keeps the recent-files list. Rules:
// - storage operations run one after another on one promise chain; a failure
//   is reported and the chain goes on;
// - a snapshot is only stored while the document is dirty and its revision
//   moved since the last one; a save or a replaced document removes it;
// - the Web Lock "fennory-session-" + id marks this session as live, so no
//   other window offers or cleans up its snapshot.
import type { LaunchResult, OpenedFile } from '../platform';
import type { RecentEntry, RecoveryEntry, RecoverySummary, SessionStorage } from './storage';
import { lastSegment } from '../remote/store';

export const AUTOSAVE_MS = 30_000;
export const KEEP_ENDED_MS = 7 * 24 * 60 * 60 * 1000;
export const LOCK_PREFIX = 'fennory-session-';
export const KEEP_AUTOSAVE_KEY = 'fennory.keepAutosave';

const REPLACING = new Set(['newDocument', 'load', 'openDocx', 'restoreRecovery']);
/** The window event of a request that replaced the document. */
export const DOCUMENT_REPLACED = 'fennory:document-replaced';

export interface SessionState {
  recent: RecentEntry[];
  recoveries: RecoverySummary[];
  lastAutosave: number | null;
  keepAutosave: boolean;
}

/** What the page does for the session: the word processor's side of it. */
export interface DocumentAdapter {
  restore(json: string, name: string | null): Promise<boolean>;
  openFile(file: OpenedFile): Promise<boolean>;
  onError(error: unknown): void;
  confirmReplace(): Promise<boolean>;
  /** Saves under a new name; answers whether it was saved. */
  saveAs(name: string): Promise<boolean>;
}

export interface RemoteLocation {
  connectionId: string;
  path: string;
  etag?: string | null;
}

/** What the session asks of the remote-folder client. */
export interface SessionRemote {
  read(connectionId: string, path: string): Promise<{ bytesBase64: string; etag: string | null }>;
  /** The location the next opened document comes from. */
  opening(location: RemoteLocation | null): void;
  /** The location the next save under a new name goes to. */
  saveTarget(connectionId: string, path: string): void;
  location(): RemoteLocation | null;
  clearRecent(): Promise<void>;
  /** The client's notice of a failed open ("conn.err.open"). */
  openFailed(name: string, error: unknown): void;
}

export interface SessionHost {
  dispatch(request: unknown): Promise<unknown>;
  launchDocuments?: {
    pending(): Promise<boolean>;
    take(open: boolean): Promise<LaunchResult>;
    subscribe(listener: () => void): () => void;
  };
}

export interface SessionTexts {
  gone(): string;
  unsupported(names: string): string;
  notOpened(names: string): string;
}

interface Snapshot {
  json: string;
  revision: number;
  dirty: boolean;
  name: string | null;
}

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);

function newSessionId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function')
    return crypto.randomUUID();
  return 'd' + Date.now().toString(36) + Math.random().toString(36).slice(2, 10).padEnd(8, '0');
}

function readKeepAutosave(): boolean {
  try {
    return localStorage.getItem(KEEP_AUTOSAVE_KEY) !== 'off';
  } catch {
    return true;
  }
}

export class DocumentSession {
  readonly id = newSessionId();
  /** The backend the controller talks through: the host's dispatch, observed. */
  readonly backend: { dispatch(request: unknown): Promise<unknown> };
  private state: SessionState;
  private readonly listeners = new Set<() => void>();
  private adapter: DocumentAdapter | null = null;
  private seenRevision = -1;
  private seenDirty = false;
  private storedRevision: number | null = null;
  private chain: Promise<unknown> = Promise.resolve();
  private launchChain: Promise<unknown> = Promise.resolve();
  private stops: (() => void)[] = [];

  constructor(
    private readonly host: SessionHost,
    private readonly storage: SessionStorage | null,
    private readonly texts: SessionTexts,
    private readonly remote: SessionRemote | null = null,
  ) {
    this.state = {
      recent: [],
      recoveries: [],
      lastAutosave: null,
      keepAutosave: readKeepAutosave(),
    };
    this.backend = {
      dispatch: async (request) => {
        const reply = await host.dispatch(request);
        this.observe(request, reply);
        return reply;
      },
    };
  }

  getState(): SessionState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private set(partial: Partial<SessionState>): void {
    this.state = { ...this.state, ...partial };
    for (const listener of [...this.listeners]) listener();
  }

  attach(adapter: DocumentAdapter): void {
    this.adapter = adapter;
  }

  private report(error: unknown): void {
    if (this.adapter) this.adapter.onError(error);
    else console.error(error);
  }

  /** Runs a storage operation after the ones before it; a failure is reported and gives undefined. */
  private queue<T>(op: (storage: SessionStorage) => Promise<T>): Promise<T | undefined> {
    const storage = this.storage;
    if (!storage) return Promise.resolve(undefined);
    const run = this.chain.then(() => op(storage));
    const settled = run.catch((error: unknown) => {
      this.report(error);
      return undefined;
    });
    this.chain = settled;
    return settled;
  }

  start(): void {
    const timer = setInterval(() => void this.autosave(), AUTOSAVE_MS);
    this.stops.push(() => clearInterval(timer));
    const onVisibility = () => {
      if (document.visibilityState === 'hidden') void this.autosave();
      else void this.openLaunchDocument();
    };
    const onPageHide = () => {
      if (!this.seenDirty) void this.removeOwn();
    };
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('pagehide', onPageHide);
    this.stops.push(() => {
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener('pagehide', onPageHide);
    });
    const locks = typeof navigator !== 'undefined' ? navigator.locks : undefined;
    if (locks) {
      let release: () => void = () => undefined;
      const held = new Promise<void>((resolve) => (release = resolve));
      locks
        .request(LOCK_PREFIX + this.id, { mode: 'exclusive' }, () => held)
        .catch(() => undefined);
      this.stops.push(release);
    }
    const launch = this.host.launchDocuments;
    if (launch) this.stops.push(launch.subscribe(() => void this.openLaunchDocument()));
    void this.refresh().then(() => this.openLaunchDocument());
  }

  stop(): void {
    for (const stop of this.stops.splice(0)) stop();
  }

  /** Follows the revision and dirty flag of every reply, and what saves and replacements mean. */
  observe(request: unknown, reply: unknown): void {
    if (!isObj(request) || !isObj(reply) || !isObj(reply.ok)) return;
    const ok = reply.ok;
    const envelope = ok.envelope;
    if (isObj(envelope) && typeof envelope.revision === 'number') {
      this.seenRevision = envelope.revision;
      this.seenDirty = envelope.dirty === true;
    } else if (ok.type === 'documentState' && typeof ok.revision === 'number') {
      this.seenRevision = ok.revision;
      this.seenDirty = ok.dirty === true;
    }
    const type = request.type;
    if (type === 'markSaved' && ok.dirty === false) {
      this.seenDirty = false;
      this.set({ lastAutosave: null });
      void this.removeOwn();
      // The shell remembers the file it wrote; the recent list is read again.
      void this.readRecent();
    }
    if (typeof type === 'string' && REPLACING.has(type)) {
      this.storedRevision = null;
      // The assistant's conversation belonged to the document that is gone.
      if (typeof window !== 'undefined') window.dispatchEvent(new Event(DOCUMENT_REPLACED));
      if (type === 'restoreRecovery') {
        // The restored work is protected under this session's id at once.
        this.seenDirty = true;
        void this.autosave(true);
        return;
      }
      this.seenDirty = false;
      this.set({ lastAutosave: null });
      void this.queue((s) => s.removeRecovery(this.id));
      if (type === 'openDocx') void this.readRecent();
    }
  }

  private removeOwn(): Promise<unknown> {
    this.storedRevision = null;
    return this.queue((s) => s.removeRecovery(this.id));
  }

  private async readRecent(): Promise<void> {
    const recent = await this.queue((s) => s.listRecent());
    if (recent) this.set({ recent });
  }

  private async snapshot(): Promise<Snapshot> {
    const reply = await this.host.dispatch({ type: 'recoverySnapshot' });
    const ok = isObj(reply) ? reply.ok : undefined;
    if (isObj(ok) && ok.type === 'recoverySnapshot' && typeof ok.json === 'string') {
      return {
        json: ok.json,
        revision: Number(ok.revision),
        dirty: ok.dirty === true,
        name: typeof ok.name === 'string' ? ok.name : null,
      };
    }
    const err = isObj(reply) ? reply.err : undefined;
    const detail = isObj(err) ? `${String(err.code)}: ${String(err.message)}` : 'bad reply';
    throw new Error('recoverySnapshot failed: ' + detail);
  }

  /** Stores a snapshot of unsaved work; answers whether one was stored. */
  async autosave(force = false): Promise<boolean> {
    if (!this.storage || !this.state.keepAutosave) return false;
    if (!force && (!this.seenDirty || this.seenRevision === this.storedRevision)) return false;
    const stored = await this.queue(async (s) => {
      const snap = await this.snapshot();
      this.seenRevision = snap.revision;
      this.seenDirty = snap.dirty;
      if (!snap.dirty) {
        if (this.storedRevision !== null) await s.removeRecovery(this.id);
        this.storedRevision = null;
        return false;
      }
      if (!force && snap.revision === this.storedRevision) return false;
      const savedAt = Date.now();
      const entry: RecoveryEntry = {
        id: this.id,
        name: snap.name,
        savedAt,
        revision: snap.revision,
        json: snap.json,
      };
      await s.putRecovery(entry);
      this.storedRevision = snap.revision;
      this.set({ lastAutosave: savedAt });
      return true;
    });
    return stored === true;
  }

  private async liveSessions(): Promise<Set<string>> {
    const live = new Set<string>();
    try {
      const held = (await navigator.locks?.query())?.held ?? [];
      for (const lock of held)
        if (lock.name?.startsWith(LOCK_PREFIX)) live.add(lock.name.slice(LOCK_PREFIX.length));
    } catch {
      // No lock query: only the shell's claims protect other windows.
    }
    return live;
  }

  async refresh(): Promise<void> {
    await this.queue(async (s) => {
      const [recent, listed, live] = await Promise.all([
        s.listRecent(),
        s.listRecoveries(),
        this.liveSessions(),
      ]);
      const cutOff = Date.now() - KEEP_ENDED_MS;
      const others = listed.filter((r) => r.id !== this.id && !live.has(r.id));
      for (const old of others.filter((r) => r.savedAt < cutOff)) await s.removeRecovery(old.id);
      this.set({ recent, recoveries: others.filter((r) => r.savedAt >= cutOff) });
    });
  }

  private drop(id: string): void {
    this.set({ recoveries: this.state.recoveries.filter((r) => r.id !== id) });
  }

  async restore(id: string): Promise<boolean> {
    const adapter = this.adapter;
    if (!adapter || !(await this.confirm(adapter))) return false;
    const entry = await this.queue((s) => s.getRecovery(id));
    if (!entry) {
      if (entry === null) this.report(new Error(this.texts.gone()));
      this.drop(id);
      return false;
    }
    try {
      if (!(await adapter.restore(entry.json, entry.name))) return false;
    } catch (error) {
      this.report(error);
      return false;
    }
    await this.queue((s) => s.removeRecovery(id));
    this.drop(id);
    return true;
  }

  async discard(id: string): Promise<void> {
    await this.queue((s) => s.removeRecovery(id));
    this.drop(id);
  }

  async discardAll(): Promise<void> {
    for (const { id } of [...this.state.recoveries]) await this.discard(id);
  }

  async setKeepAutosave(on: boolean): Promise<void> {
    try {
      if (on) localStorage.removeItem(KEEP_AUTOSAVE_KEY);
      else localStorage.setItem(KEEP_AUTOSAVE_KEY, 'off');
    } catch {
      // A setting that cannot be stored holds for this page only.
    }
    this.set({ keepAutosave: on });
    if (on) return;
    this.storedRevision = null;
    await this.queue(async (s) => {
      for (const { id } of await s.listRecoveries()) await s.removeRecovery(id);
    });
    this.set({ recoveries: [], lastAutosave: null });
  }

  /** Removes the recovery copies and empties the lists; the shell's recent file stays. */
  async clearLocalData(): Promise<void> {
    if (this.remote) await this.remote.clearRecent().catch((error: unknown) => this.report(error));
    if (!this.storage) {
      if (this.remote) this.set({ recent: [] });
      return;
    }
    this.storedRevision = null;
    await this.queue(async (s) => {
      for (const { id } of await s.listRecoveries()) await s.removeRecovery(id);
    });
    this.set({ recent: [], recoveries: [], lastAutosave: null });
  }

  async openRemote(connectionId: string, path: string): Promise<boolean> {
    const { remote, adapter } = this;
    if (!remote || !adapter || !(await this.confirm(adapter))) return false;
    const name = lastSegment(path);
    let file: { bytesBase64: string; etag: string | null };
    try {
      file = await remote.read(connectionId, path);
    } catch (error) {
      remote.openFailed(name, error);
      return false;
    }
    remote.opening({ connectionId, path, etag: file.etag });
    const opened = await adapter.openFile({ name, bytesBase64: file.bytesBase64 });
    // A document that was not opened must not bind the next one to this file.
    if (opened === false) remote.opening(null);
    return opened !== false && remote.location()?.path === path;
  }

  canSaveRemote(): boolean {
    return this.remote !== null && this.adapter !== null;
  }

  async saveRemote(connectionId: string, path: string): Promise<boolean> {
    const { remote, adapter } = this;
    if (!remote || !adapter) return false;
    remote.saveTarget(connectionId, path);
    const saved = await adapter.saveAs(lastSegment(path));
    return saved && remote.location()?.path === path;
  }

  private async confirm(adapter: DocumentAdapter): Promise<boolean> {
    try {
      return await adapter.confirmReplace();
    } catch {
      return false;
    }
  }

  async openRecent(entry: RecentEntry): Promise<boolean> {
    if (entry.remote) return this.openRemote(entry.remote.connectionId, entry.remote.path);
    const adapter = this.adapter;
    if (!this.storage || !adapter) return false;
    try {
      // The shell decides which window opens the document: no question here.
      const file = await this.storage.openRecent(entry);
      if (!file) return false;
      return (await adapter.openFile(file)) !== false;
    } catch (error) {
      this.report(error);
      await this.refresh();
      return false;
    }
  }

  openLaunchDocument(): Promise<boolean> {
    const run = this.launchChain.then(() => this.takeLaunchDocument());
    this.launchChain = run;
    return run;
  }

  private async takeLaunchDocument(): Promise<boolean> {
    const adapter = this.adapter;
    const launch = this.host.launchDocuments;
    if (!adapter || !launch) return false;
    try {
      const open = (await launch.pending()) && (await adapter.confirmReplace());
      const result = await launch.take(open);
      if (result.unsupported.length)
        this.report(new Error(this.texts.unsupported(result.unsupported.join(', '))));
      if (result.notOpened.length)
        this.report(new Error(this.texts.notOpened(result.notOpened.join(', '))));
      if (result.file || result.notOpened.length) await this.refresh();
      if (!result.file) return false;
      return (await adapter.openFile(result.file)) !== false;
    } catch (error) {
      this.report(error);
      return false;
    }
  }
}
