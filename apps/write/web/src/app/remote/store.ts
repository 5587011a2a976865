// The stored connection list and the native connector commands behind it.
import { invoke } from '../bridge';
import { ConnectorError, normalizeError } from './errors';

export type ConnectionAuth =
  { kind: 'basic'; username: string; password: string } | { kind: 'bearer'; token: string };

export interface ConnectionRecord {
  id: string;
  kind: 'webdav';
  name: string;
  baseUrl: string;
  auth: ConnectionAuth;
  rootPath: string;
  allowHttp: boolean;
  rememberPassword: boolean;
}

export interface RemoteRecentEntry {
  connectionId: string;
  path: string;
  name: string;
  openedAt: number;
}

export interface ConnectionStoreData {
  version: 1;
  connections: ConnectionRecord[];
  recent: RemoteRecentEntry[];
}

export interface ConnectorEntry {
  name: string;
  path: string;
  kind: 'folder' | 'file';
  size: number | null;
  modified: number | null;
  etag: string | null;
}

export type TargetAuth =
  | { kind: 'none' }
  | { kind: 'basic'; username: string; password: string }
  | { kind: 'bearer'; token: string };

export interface ConnectorTarget {
  baseUrl: string;
  rootPath: string;
  auth: TargetAuth;
  allowHttp: boolean;
}

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);

export const emptyData = (): ConnectionStoreData => ({ version: 1, connections: [], recent: [] });

/** The record with its password or token emptied: what may be stored. */
export function blanked(record: ConnectionRecord): ConnectionRecord {
  const auth: ConnectionAuth =
    record.auth?.kind === 'bearer'
      ? { kind: 'bearer', token: '' }
      : { kind: 'basic', username: record.auth?.username ?? '', password: '' };
  return { ...record, auth };
}

export function readStoreData(text: string): ConnectionStoreData {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return emptyData();
  }
  if (!isObj(value)) return emptyData();
  const connections = (Array.isArray(value.connections) ? value.connections : [])
    .filter((c): c is Obj => isObj(c) && typeof c.id === 'string' && typeof c.baseUrl === 'string')
    .map((c) => blanked(c as unknown as ConnectionRecord));
  const recent = (Array.isArray(value.recent) ? value.recent : []).filter(
    (r): r is RemoteRecentEntry =>
      isObj(r) && typeof r.connectionId === 'string' && typeof r.path === 'string',
  );
  return { version: 1, connections, recent };
}

export function targetOf(record: ConnectionRecord, secret: string | null): ConnectorTarget {
  const { auth } = record;
  let target: TargetAuth;
  if (auth.kind === 'bearer') target = { kind: 'bearer', token: secret ?? '' };
  else if (!auth.username && !secret) target = { kind: 'none' };
  else target = { kind: 'basic', username: auth.username, password: secret ?? '' };
  return {
    baseUrl: record.baseUrl,
    rootPath: record.rootPath,
    auth: target,
    allowHttp: record.allowHttp,
  };
}

/** The native command; its rejection becomes a ConnectorError. */
async function call<T>(command: string, args: Obj): Promise<T> {
  try {
    return await invoke<T>(command, args);
  } catch (error) {
    throw normalizeError(error);
  }
}

// Large files in one go would pass the script engine's argument limits.
const SLICE = 32_768;

export function bytesToBase64(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += SLICE)
    text += String.fromCharCode(...bytes.subarray(i, i + SLICE));
  return btoa(text);
}

export function base64ToBytes(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export interface RemoteProvider {
  list(path: string): Promise<ConnectorEntry[]>;
  stat(path: string): Promise<ConnectorEntry>;
  read(path: string): Promise<{ bytes: Uint8Array; etag: string | null }>;
  write(
    path: string,
    bytes: Uint8Array,
    options?: { ifMatch?: string | null; ifNoneMatch?: boolean },
  ): Promise<string | null>;
  mkdir(path: string): Promise<void>;
  delete(path: string): Promise<void>;
  rename(from: string, to: string, options?: { overwrite?: boolean }): Promise<void>;
}

export function desktopProvider(target: ConnectorTarget): RemoteProvider {
  return {
    list: (path) => call('connector_list', { target, path }),
    stat: (path) => call('connector_stat', { target, path }),
    read: async (path) => {
      const r = await call<{ bytesBase64: string; etag: string | null }>('connector_read', {
        target,
        path,
      });
      return { bytes: base64ToBytes(r.bytesBase64), etag: r.etag ?? null };
    },
    write: (path, bytes, options) =>
      call('connector_write', {
        target,
        path,
        bytesBase64: bytesToBase64(bytes),
        ifMatch: options?.ifMatch ?? null,
        ifNoneMatch: options?.ifNoneMatch ?? false,
      }),
    mkdir: (path) => call('connector_mkdir', { target, path }),
    delete: (path) => call('connector_delete', { target, path }),
    rename: (from, to, options) =>
      call('connector_rename', { target, from, to, overwrite: options?.overwrite ?? false }),
  };
}

export interface ConnectionStore {
  load(): Promise<ConnectionStoreData>;
  save(data: ConnectionStoreData): Promise<void>;
  getSecret(id: string): Promise<string | null>;
  setSecret(id: string, secret: string): Promise<void>;
  deleteSecret(id: string): Promise<void>;
  clear(): Promise<void>;
}

export function desktopStore(): ConnectionStore {
  const store: ConnectionStore = {
    load: async () => {
      const text = await call<string | null>('connector_store_load', {});
      return typeof text === 'string' ? readStoreData(text) : emptyData();
    },
    save: (data) =>
      call('connector_store_save', {
        json: JSON.stringify({ ...data, connections: data.connections.map(blanked) }),
      }),
    getSecret: (id) => call('connector_secret_get', { id }),
    setSecret: (id, secret) => call('connector_secret_set', { id, secret }),
    deleteSecret: (id) => call('connector_secret_delete', { id }),
    clear: async () => {
      const data = await store.load();
      for (const c of data.connections) await store.deleteSecret(c.id).catch(() => undefined);
      await call('connector_store_save', { json: 'null' });
    },
  };
  return store;
}

// Paths relative to a connection's root, with the same rules as the native side.
export function normalizePath(path: string): string {
  const segments: string[] = [];
  for (const s of path.split('/')) {
    if (s === '' || s === '.') continue;
    if (s === '..' || s.includes('\0') || s.includes('\\'))
      throw new ConnectorError('invalid', `invalid path "${path}"`);
    segments.push(s);
  }
  return '/' + segments.join('/');
}

export function joinPath(folder: string, name: string): string {
  if (!name || name.includes('/'))
    throw new ConnectorError('invalid', `invalid file name "${name}"`);
  const base = normalizePath(folder);
  return (base === '/' ? '' : base) + '/' + name;
}

export function parentPath(path: string): string {
  const p = normalizePath(path);
  const cut = p.lastIndexOf('/');
  return cut <= 0 ? '/' : p.slice(0, cut);
}

export function breadcrumbPaths(path: string): string[] {
  const segments = normalizePath(path).split('/').filter(Boolean);
  return ['/', ...segments.map((_, i) => '/' + segments.slice(0, i + 1).join('/'))];
}

export function lastSegment(path: string): string {
  return path.split('/').filter(Boolean).pop() ?? path;
}

/** Everything from the last "." unless it starts the name; lower case. */
export function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot).toLowerCase() : '';
}
