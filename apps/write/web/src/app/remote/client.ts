// The window's remote-folder client: the stored connections and their
// secrets, every remote operation, and the remote file the open document
// belongs to, so that Save writes back there and notices a change made by
// someone else in between.
import { translate } from '../i18n/translator';
import type { SavedFile } from '../platform';
import type { RemoteLocation } from '../session/documentSession';
import { ConflictError, ConnectorError, describeError, normalizeError } from './errors';
import {
  base64ToBytes,
  blanked,
  bytesToBase64,
  emptyData,
  extensionOf,
  joinPath,
  lastSegment,
  parentPath,
  targetOf,
  type ConnectionAuth,
  type ConnectionRecord,
  type ConnectionStore,
  type ConnectionStoreData,
  type ConnectorEntry,
  type ConnectorTarget,
  type RemoteProvider,
  type RemoteRecentEntry,
} from './store';

export type ConflictChoice = 'overwrite' | 'copy' | 'reload' | 'cancel';
export type RemotePrompt =
  | { kind: 'password'; connection: ConnectionRecord; error: string | null }
  | { kind: 'conflict'; name: string; connection: string };

export interface RemoteNotice {
  id: number;
  tone: 'error' | 'info';
  text: string;
  help?: string;
}

export interface RemoteState {
  loaded: boolean;
  connections: ConnectionRecord[];
  blocked: Record<string, string>;
  location: RemoteLocation | null;
  prompt: RemotePrompt | null;
  notice: RemoteNotice | null;
  recent: RemoteRecentEntry[];
}

/** What the dialog hands over: a record whose password or token is as typed. */
export interface ConnectionForm {
  kind?: 'webdav';
  name: string;
  baseUrl: string;
  auth: ConnectionAuth;
  rootPath: string;
  allowHttp: boolean;
  rememberPassword: boolean;
}

export interface ReopenHost {
  reopen(file: { name: string; bytesBase64: string }, location: RemoteLocation): Promise<unknown>;
}

const RECENT_MAX = 30;
const NOTICE_MS = { error: 12_000, info: 6_000 } as const;

function newId(): string {
  const raw =
    typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function'
      ? crypto.randomUUID()
      : Date.now().toString(36) + Math.random().toString(36).slice(2);
  return ('c-' + raw).replace(/[^A-Za-z0-9_-]/g, '').slice(0, 40);
}

const trimBase = (url: string) => url.trim().replace(/\/+$/, '');

/** The origin the web view's address parser gives; the text itself when it cannot parse it. */
export function originOf(url: string): string {
  try {
    return new URL(url).origin;
  } catch {
    return url;
  }
}

export function displayName(name: string, baseUrl: string): string {
  return name.trim() || originOf(trimBase(baseUrl)).replace(/^https?:\/\//, '');
}

/** The copy name for n: "Report (copy).docx", "Report (copy 2).docx". */
export function copyName(name: string, n: number): string {
  const dot = name.lastIndexOf('.');
  const [stem, ext] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
  return `${stem} (${n <= 1 ? 'copy' : 'copy ' + n})${ext}`;
}

/** A name not taken in the folder, compared without regard to case. */
export async function freeName(
  provider: RemoteProvider,
  folder: string,
  name: string,
): Promise<string> {
  const taken = new Set((await provider.list(folder)).map((e) => e.name.toLowerCase()));
  if (!taken.has(name.toLowerCase())) return name;
  for (let n = 1; n <= 999; n++) {
    const candidate = copyName(name, n);
    if (!taken.has(candidate.toLowerCase())) return candidate;
  }
  return copyName(name, Date.now());
}

/** The dialog's address check: the address without trailing "/", or the failure. */
export function checkAddress(text: string, allowHttp: boolean): string {
  const trimmed = text.trim();
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    throw new ConnectorError('invalid', `not an http(s) URL: ${trimmed}`);
  }
  if (url.protocol === 'http:' && !allowHttp)
    throw new ConnectorError('insecure', 'plain http:// is not allowed for this connection');
  if (url.protocol !== 'http:' && url.protocol !== 'https:')
    throw new ConnectorError('invalid', `not an http(s) URL: ${trimmed}`);
  if (!url.hostname || url.username || url.password || url.search || url.hash)
    throw new ConnectorError('invalid', `invalid server URL ${trimmed}`);
  return trimBase(trimmed);
}

const sameLocation = (a: RemoteLocation | null, b: RemoteLocation | null) =>
  a === b ||
  (!!a &&
    !!b &&
    a.connectionId === b.connectionId &&
    a.path === b.path &&
    (a.etag ?? null) === (b.etag ?? null));

const secretOfForm = (auth: ConnectionAuth) =>
  auth.kind === 'bearer' ? auth.token : auth.password;

export class RemoteFolderClient {
  private state: RemoteState = {
    loaded: false,
    connections: [],
    blocked: {},
    location: null,
    prompt: null,
    notice: null,
    recent: [],
  };
  private readonly listeners = new Set<() => void>();
  private data: ConnectionStoreData | null = null;
  private reading: Promise<void> | null = null;
  private readonly secrets = new Map<string, string>();
  private settle: ((value: unknown) => void) | null = null;
  private session: ReopenHost | null = null;
  private noticeTimer: ReturnType<typeof setTimeout> | null = null;
  private noticeCount = 0;
  private pendingOpen: RemoteLocation | null = null;
  private pendingSave: { connectionId: string; path: string } | null = null;

  constructor(
    private readonly store: ConnectionStore,
    private readonly providerFor: (target: ConnectorTarget) => RemoteProvider,
    private readonly accept: readonly string[] = ['.docx', '.dotx'],
  ) {}

  getState(): RemoteState {
    return this.state;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private set(patch: Partial<RemoteState>): void {
    this.state = { ...this.state, ...patch };
    for (const l of this.listeners) l();
  }

  private accepted(name: string): boolean {
    return this.accept.length === 0 || this.accept.includes(extensionOf(name));
  }

  private publish(data: ConnectionStoreData): void {
    const ids = new Set(data.connections.map((c) => c.id));
    this.set({
      loaded: true,
      connections: data.connections,
      recent: data.recent.filter((r) => ids.has(r.connectionId) && this.accepted(r.name)),
    });
  }

  /** The stored data, read once (again when forced); later changes included. */
  async load(force = false): Promise<ConnectionStoreData> {
    if (!this.reading || force) {
      this.reading = this.store.load().then(
        (data) => {
          this.data = data;
          this.publish(data);
        },
        (error: unknown) => {
          this.data = emptyData();
          this.publish(this.data);
          this.notify('error', this.describe(error));
        },
      );
    }
    await this.reading;
    return this.data ?? emptyData();
  }

  private async persist(data: ConnectionStoreData): Promise<void> {
    this.data = data;
    this.publish(data);
    await this.store.save(data);
  }

  async saveConnection(form: ConnectionForm, id?: string | null): Promise<ConnectionRecord> {
    const data = await this.load();
    const existing = id ? data.connections.find((c) => c.id === id) : undefined;
    const baseUrl = trimBase(form.baseUrl);
    const record: ConnectionRecord = {
      id: existing?.id ?? newId(),
      kind: form.kind ?? 'webdav',
      name: displayName(form.name, baseUrl),
      baseUrl,
      auth: form.auth,
      rootPath: form.rootPath.trim() || '/',
      allowHttp: form.allowHttp,
      rememberPassword: form.rememberPassword,
    };
    const secret =
      secretOfForm(form.auth) || (existing ? this.secrets.get(existing.id) : undefined) || null;
    if (secret) this.secrets.set(record.id, secret);
    const stored = blanked(record);
    const connections = existing
      ? data.connections.map((c) => (c.id === existing.id ? stored : c))
      : [...data.connections, stored];
    await this.persist({ ...data, connections });
    if (record.rememberPassword && secret) {
      await this.store
        .setSecret(record.id, secret)
        .catch((error: unknown) =>
          this.notify(
            'error',
            translate('conn.err.keyring', { detail: normalizeError(error).message }),
          ),
        );
    } else if (!record.rememberPassword) {
      await this.store.deleteSecret(record.id).catch(() => undefined);
    }
    const { [record.id]: _unblocked, ...blocked } = this.state.blocked;
    this.set({ blocked });
    return stored;
  }

  async removeConnection(id: string): Promise<void> {
    const data = await this.load();
    this.secrets.delete(id);
    await this.store.deleteSecret(id).catch(() => undefined);
    await this.persist({
      ...data,
      connections: data.connections.filter((c) => c.id !== id),
      recent: data.recent.filter((r) => r.connectionId !== id),
    });
    if (this.state.location?.connectionId === id) this.set({ location: null });
  }

  async forgetAll(): Promise<void> {
    this.secrets.clear();
    await this.store.clear();
    this.data = emptyData();
    this.reading = Promise.resolve();
    this.set({ loaded: true, connections: [], recent: [], blocked: {}, location: null });
  }

  async rememberRecent(location: RemoteLocation, name: string, at: number): Promise<void> {
    const data = await this.load();
    const rest = data.recent.filter(
      (r) => !(r.connectionId === location.connectionId && r.path === location.path),
    );
    const entry = { connectionId: location.connectionId, path: location.path, name, openedAt: at };
    await this.persist({ ...data, recent: [entry, ...rest].slice(0, RECENT_MAX) });
  }

  async clearRecent(): Promise<void> {
    const data = await this.load();
    if (data.recent.length) await this.persist({ ...data, recent: [] });
  }

  private connection(id: string): ConnectionRecord | undefined {
    return (
      this.state.connections.find((c) => c.id === id) ??
      this.data?.connections.find((c) => c.id === id)
    );
  }

  private async secretFor(connection: ConnectionRecord, error: string | null = null) {
    const cached = this.secrets.get(connection.id);
    if (cached) return cached;
    if (connection.rememberPassword) {
      const stored = await this.store.getSecret(connection.id).catch(() => null);
      if (stored) {
        this.secrets.set(connection.id, stored);
        return stored;
      }
    }
    if (connection.auth.kind === 'basic' && !connection.auth.username) return null;
    const answer = await this.askPassword(connection, error);
    if (!answer) throw new ConnectorError('cancelled', translate('conn.err.cancelled'));
    this.secrets.set(connection.id, answer.secret);
    if (answer.remember && !connection.rememberPassword) {
      await this.saveConnection({ ...connection, rememberPassword: true }, connection.id);
    } else if (connection.rememberPassword) {
      await this.store.setSecret(connection.id, answer.secret).catch(() => undefined);
    }
    return answer.secret;
  }

  async run<T>(id: string, operation: (provider: RemoteProvider) => Promise<T>): Promise<T> {
    if (!this.data) await this.load();
    const connection = this.connection(id);
    if (!connection) throw new ConnectorError('notFound', translate('conn.err.gone'));
    if (this.state.blocked[id]) throw new ConnectorError('csp', this.state.blocked[id]);
    try {
      const secret = await this.secretFor(connection);
      return await operation(this.providerFor(targetOf(connection, secret)));
    } catch (error) {
      const e = normalizeError(error);
      if (e.kind === 'auth') {
        this.secrets.delete(id);
        if (connection.rememberPassword) await this.store.deleteSecret(id).catch(() => undefined);
      }
      throw e;
    }
  }

  list(id: string, path: string): Promise<ConnectorEntry[]> {
    return this.run(id, (p) => p.list(path));
  }

  async test(form: ConnectionForm): Promise<number> {
    const baseUrl = trimBase(form.baseUrl);
    const rootPath = form.rootPath.trim() || '/';
    let secret = secretOfForm(form.auth) || null;
    if (!secret) {
      const same = this.state.connections.find(
        (c) => trimBase(c.baseUrl) === baseUrl && c.rootPath === rootPath,
      );
      secret = (same && this.secrets.get(same.id)) || null;
    }
    const record = { ...form, id: '', kind: 'webdav' as const, baseUrl, rootPath };
    try {
      return (await this.providerFor(targetOf(record, secret)).list('/')).length;
    } catch (error) {
      throw normalizeError(error);
    }
  }

  /** The file a session open reads; bound when the document is replaced. */
  async read(id: string, path: string): Promise<{ bytesBase64: string; etag: string | null }> {
    const file = await this.run(id, (p) => p.read(path));
    return { bytesBase64: bytesToBase64(file.bytes), etag: file.etag };
  }

  opening(location: RemoteLocation | null): void {
    this.pendingOpen = location;
  }

  saveTarget(connectionId: string, path: string): void {
    this.pendingSave = { connectionId, path };
  }

  location(): RemoteLocation | null {
    return this.state.location;
  }

  openFailed(name: string, error: unknown): void {
    if (normalizeError(error).kind === 'cancelled') return;
    this.notify('error', translate('conn.err.open', { name, detail: this.describe(error) }));
  }

  attachSession(session: ReopenHost): void {
    this.session = session;
  }

  bind(location: RemoteLocation | null): void {
    if (!sameLocation(location, this.state.location)) this.set({ location });
  }

  documentReplaced(opened: boolean): void {
    const pending = this.pendingOpen;
    this.pendingOpen = null;
    this.bind(opened ? pending : null);
    if (opened && pending)
      void this.rememberRecent(pending, lastSegment(pending.path), Date.now()).catch(
        (error: unknown) => this.notify('error', this.describe(error)),
      );
  }

  savedLocally(): void {
    this.bind(null);
  }

  decorateTitle(title: string): string {
    const location = this.state.location;
    const connection = location && this.connection(location.connectionId);
    if (!connection) return title;
    const mark = ' – Fennory';
    const at = title.lastIndexOf(mark);
    return at < 0
      ? title + ' – ' + connection.name
      : title.slice(0, at) + ' – ' + connection.name + title.slice(at);
  }

  async trySave(
    _name: string,
    bytesBase64: string,
    options?: { saveAs?: boolean },
  ): Promise<SavedFile | false | undefined> {
    const target = this.pendingSave;
    if (target) {
      this.pendingSave = null;
      return this.writeRemote({ ...target, etag: null }, bytesBase64, false);
    }
    const location = this.state.location;
    if (location && !options?.saveAs) return this.writeRemote(location, bytesBase64, true);
    return undefined;
  }

  private async writeRemote(
    location: RemoteLocation,
    bytesBase64: string,
    check: boolean,
  ): Promise<SavedFile | false> {
    const connection = this.connection(location.connectionId);
    if (!connection) {
      this.bind(null);
      this.notify('error', translate('conn.err.gone'));
      return false;
    }
    const bytes = base64ToBytes(bytesBase64);
    const name = lastSegment(location.path);
    const put = async (path: string, options: { ifMatch?: string; ifNoneMatch?: boolean }) => {
      // A server that sends no tag with its answer is asked for it: without
      // one the next save could not notice someone else's change.
      const etag = await this.run(connection.id, async (p) => {
        const tag = await p.write(path, bytes, options);
        return (
          tag ??
          (await p.stat(path).then(
            (e) => e.etag,
            () => null,
          ))
        );
      });
      this.bind({ connectionId: connection.id, path, etag });
      void this.rememberRecent(
        { connectionId: connection.id, path },
        lastSegment(path),
        Date.now(),
      ).catch(() => undefined);
      return { name: lastSegment(path) };
    };
    try {
      try {
        // A weak tag never matches If-Match; Apache marks a file weak for the
        // second it was written in, so the tag is sent in its strong form.
        const ifMatch = location.etag?.replace(/^W\//, '');
        return await put(location.path, check && ifMatch ? { ifMatch } : {});
      } catch (error) {
        if (!(error instanceof ConflictError) || !check) throw error;
      }
      switch (await this.askConflict(name, connection.name)) {
        case 'overwrite':
          return await put(location.path, {});
        case 'copy': {
          const folder = parentPath(location.path);
          const copy = await this.run(connection.id, (p) => freeName(p, folder, copyName(name, 1)));
          const saved = await put(joinPath(folder, copy), { ifNoneMatch: true });
          this.notify(
            'info',
            translate('conn.savedCopy', { name: copy, connection: connection.name }),
          );
          return saved;
        }
        case 'reload':
          setTimeout(() => void this.reload(connection.id, location.path), 0);
          return false;
        default:
          return false;
      }
    } catch (error) {
      if (normalizeError(error).kind !== 'cancelled')
        this.notify('error', translate('conn.err.save', { name, detail: this.describe(error) }));
      return false;
    }
  }

  async reload(id: string, path: string): Promise<void> {
    try {
      const file = await this.read(id, path);
      const location = { connectionId: id, path, etag: file.etag };
      this.opening(location);
      await this.session?.reopen(
        { name: lastSegment(path), bytesBase64: file.bytesBase64 },
        location,
      );
    } catch (error) {
      this.notify('error', this.describe(error));
    }
  }

  private ask<T>(prompt: RemotePrompt, fallback: T): Promise<T> {
    this.settle?.(null);
    return new Promise<T>((resolve) => {
      this.settle = (value) => {
        this.settle = null;
        this.set({ prompt: null });
        resolve(value === null || value === undefined ? fallback : (value as T));
      };
      this.set({ prompt });
    });
  }

  askPassword(
    connection: ConnectionRecord,
    error: string | null = null,
  ): Promise<{ secret: string; remember: boolean } | null> {
    return this.ask({ kind: 'password', connection, error }, null);
  }

  askConflict(name: string, connection: string): Promise<ConflictChoice> {
    return this.ask<ConflictChoice>({ kind: 'conflict', name, connection }, 'cancel');
  }

  answer(value: unknown): void {
    this.settle?.(value);
  }

  notify(tone: 'error' | 'info', text: string, help?: string): void {
    if (this.noticeTimer) clearTimeout(this.noticeTimer);
    const id = ++this.noticeCount;
    this.set({ notice: { id, tone, text, ...(help ? { help } : {}) } });
    this.noticeTimer = setTimeout(() => this.dismissNotice(), NOTICE_MS[tone]);
  }

  dismissNotice(): void {
    if (this.noticeTimer) clearTimeout(this.noticeTimer);
    this.noticeTimer = null;
    this.set({ notice: null });
  }

  describe(error: unknown): string {
    return describeError(error);
  }
}
