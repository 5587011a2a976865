import { describe, expect, it, vi } from 'vitest';
import { translate } from '../src/app/i18n/translator';
import {
  checkAddress,
  copyName,
  freeName,
  RemoteFolderClient,
  type ConflictChoice,
  type ConnectionForm,
} from '../src/app/remote/client';
import {
  ConflictError,
  ConnectorError,
  describeError,
  normalizeError,
} from '../src/app/remote/errors';
import {
  bytesToBase64,
  base64ToBytes,
  joinPath,
  normalizePath,
  readStoreData,
  type ConnectionStore,
  type ConnectionStoreData,
  type ConnectorEntry,
  type ConnectorTarget,
  type RemoteProvider,
} from '../src/app/remote/store';

const text = (s: string) => new TextEncoder().encode(s);
const b64 = (s: string) => bytesToBase64(text(s));
const decode = (b: Uint8Array | undefined) => (b ? new TextDecoder().decode(b) : undefined);

/** A WebDAV folder in memory: entity tags change with every write. */
class Server {
  files = new Map<string, { bytes: Uint8Array; etag: string }>();
  folders = new Set<string>(['/']);
  targets: ConnectorTarget[] = [];
  writes: { path: string; ifMatch: string | null; ifNoneMatch: boolean }[] = [];
  password = 'pw';
  /** Apache answers a PUT without a tag and marks a file just written as weak. */
  apache = false;
  private count = 0;

  put(path: string, content: string): string {
    const etag = `${this.apache ? 'W/' : ''}"e${++this.count}"`;
    this.files.set(path, { bytes: text(content), etag });
    return etag;
  }

  provider = (target: ConnectorTarget): RemoteProvider => {
    this.targets.push(target);
    const authorised = () => {
      if (target.auth.kind === 'basic' && target.auth.password !== this.password)
        throw { kind: 'auth', message: 'PROPFIND failed: HTTP 401', status: 401 };
    };
    const entries = (folder: string): ConnectorEntry[] => {
      const prefix = folder === '/' ? '/' : folder + '/';
      const direct = (p: string) => p.startsWith(prefix) && !p.slice(prefix.length).includes('/');
      return [
        ...[...this.folders]
          .filter((p) => p !== folder && direct(p))
          .map((p) => entry(p, 'folder')),
        ...[...this.files.keys()].filter(direct).map((p) => entry(p, 'file')),
      ];
    };
    const entry = (path: string, kind: 'file' | 'folder'): ConnectorEntry => ({
      name: path.split('/').pop() ?? '',
      path,
      kind,
      size: null,
      modified: null,
      etag: this.files.get(path)?.etag ?? null,
    });
    return {
      list: async (path) => (authorised(), entries(normalizePath(path))),
      stat: async (path) => {
        authorised();
        if (!this.files.has(path)) throw { kind: 'notFound', message: `${path} not found` };
        return entry(path, 'file');
      },
      read: async (path) => {
        authorised();
        const f = this.files.get(path);
        if (!f) throw { kind: 'notFound', message: 'GET failed: HTTP 404', status: 404 };
        return { bytes: f.bytes, etag: f.etag };
      },
      write: async (path, bytes, options) => {
        authorised();
        this.writes.push({
          path,
          ifMatch: options?.ifMatch ?? null,
          ifNoneMatch: options?.ifNoneMatch ?? false,
        });
        const current = this.files.get(path);
        if (options?.ifMatch && current?.etag.replace(/^W\//, '') !== options.ifMatch)
          throw { kind: 'conflict', message: 'PUT failed: HTTP 412', status: 412 };
        if (options?.ifNoneMatch && current)
          throw { kind: 'conflict', message: 'PUT failed: HTTP 412', status: 412 };
        const etag = this.put(path, decode(bytes) ?? '');
        return this.apache ? null : etag;
      },
      mkdir: async (path) => void this.folders.add(path),
      delete: async (path) => void this.files.delete(path),
      rename: async () => undefined,
    };
  };
}

class MemoryStore implements ConnectionStore {
  saved: ConnectionStoreData[] = [];
  secrets = new Map<string, string>();
  failSecretSet = false;
  constructor(public data: ConnectionStoreData = { version: 1, connections: [], recent: [] }) {}
  load = async () => structuredClone(this.data);
  save = async (data: ConnectionStoreData) => {
    this.data = structuredClone(data);
    this.saved.push(this.data);
  };
  getSecret = async (id: string) => this.secrets.get(id) ?? null;
  setSecret = async (id: string, secret: string) => {
    if (this.failSecretSet) throw { kind: 'storage', message: 'keyring locked', status: null };
    this.secrets.set(id, secret);
  };
  deleteSecret = async (id: string) => void this.secrets.delete(id);
  clear = async () => {
    this.secrets.clear();
    this.data = { version: 1, connections: [], recent: [] };
  };
}

const form = (over: Partial<ConnectionForm> = {}): ConnectionForm => ({
  name: 'Office',
  baseUrl: 'https://dav.example.test/files/ ',
  auth: { kind: 'basic', username: 'ann', password: 'pw' },
  rootPath: '',
  allowHttp: false,
  rememberPassword: false,
  ...over,
});

function setup() {
  const server = new Server();
  const store = new MemoryStore();
  const client = new RemoteFolderClient(store, server.provider);
  return { server, store, client };
}

/** Answers the next prompt of the given kind as soon as it is shown. */
function answerPrompts(client: RemoteFolderClient, answers: Record<string, unknown>) {
  return client.subscribe(() => {
    const prompt = client.getState().prompt;
    if (prompt && prompt.kind in answers) queueMicrotask(() => client.answer(answers[prompt.kind]));
  });
}

describe('connector failures', () => {
  it.each([
    ['auth', 'conn.err.auth', {}],
    ['forbidden', 'conn.err.forbidden', {}],
    ['notFound', 'conn.err.notFound', {}],
    ['conflict', 'conn.err.conflict', {}],
    ['insecure', 'conn.err.insecure', {}],
    ['cancelled', 'conn.err.cancelled', {}],
    ['csp', 'conn.err.csp', {}],
    ['network', 'conn.err.network', { detail: 'boom' }],
    ['cors', 'conn.err.cors', { origin: window.location.origin, detail: 'boom' }],
    ['invalid', 'conn.err.other', { detail: 'boom' }],
    ['storage', 'conn.err.other', { detail: 'boom' }],
    ['http', 'conn.err.other', { detail: 'boom' }],
  ])('a native %s rejection reads as %s', (kind, key, params) => {
    const error = normalizeError({ status: 500, message: 'boom', kind });
    expect(error).toBeInstanceOf(ConnectorError);
    expect([error.kind, error.message, error.status]).toEqual([kind, 'boom', 500]);
    expect(error instanceof ConflictError).toBe(kind === 'conflict');
    expect(describeError(error)).toBe(translate(key, params));
    expect(translate(key, params)).not.toBe(key);
  });

  it.each([
    ['an unknown kind', { kind: 'teapot', message: 'x' }, 'x'],
    ['an Error', new Error('socket closed'), 'socket closed'],
    ['a text', 'down', 'down'],
  ])('%s becomes a network failure', (_label, value, message) => {
    const error = normalizeError(value);
    expect([error.kind, error.message, error.status]).toEqual(['network', message, null]);
  });

  it('a rejection without a message carries its kind as the message', () => {
    expect(normalizeError({ kind: 'storage' }).message).toBe('storage');
    expect(new ConflictError().message).toBe('the file was changed on the server');
  });
});

describe('names and paths', () => {
  it.each([
    ['Report.docx', [], 'Report.docx'],
    ['Report.docx', ['report.DOCX'], 'Report (copy).docx'],
    ['Report.docx', ['Report.docx', 'Report (copy).docx'], 'Report (copy 2).docx'],
    ['Report (copy).docx', ['Report (copy).docx'], 'Report (copy) (copy).docx'],
    ['notes', ['notes'], 'notes (copy)'],
    ['.profile', ['.profile'], '.profile (copy)'],
  ])('freeName of %s among %j is %s', async (name, taken, expected) => {
    const server = new Server();
    for (const t of taken) server.put('/Docs/' + t, '');
    const provider = server.provider({
      baseUrl: '',
      rootPath: '/',
      auth: { kind: 'none' },
      allowHttp: false,
    });
    expect(await freeName(provider, '/Docs', name)).toBe(expected);
  });

  it('freeName falls back to the time when every numbered copy is taken', async () => {
    const taken = ['a.docx', copyName('a.docx', 1)];
    for (let n = 2; n <= 999; n++) taken.push(copyName('a.docx', n));
    const provider = {
      list: async () => taken.map((name) => ({ name }) as ConnectorEntry),
    } as unknown as RemoteProvider;
    vi.spyOn(Date, 'now').mockReturnValue(1234567);
    expect(await freeName(provider, '/', 'a.docx')).toBe('a (copy 1234567).docx');
    vi.restoreAllMocks();
  });

  it.each([
    ['', '/'],
    ['//a/./b/', '/a/b'],
    ['/A b/%20', '/A b/%20'],
  ])('normalizePath(%j) is %s', (path, expected) => expect(normalizePath(path)).toBe(expected));

  it.each(['/a/../b', 'a\\b', 'a\0b'])('normalizePath refuses %j', (path) =>
    expect(() => normalizePath(path)).toThrow(`invalid path "${path}"`),
  );

  it.each(['', 'a/b'])('joinPath refuses the name %j', (name) =>
    expect(() => joinPath('/', name)).toThrow(`invalid file name "${name}"`),
  );

  it('base64 survives a file larger than one slice', () => {
    const bytes = new Uint8Array(100_000).map((_, i) => (i * 7) % 256);
    expect(base64ToBytes(bytesToBase64(bytes))).toEqual(bytes);
  });

  it.each([
    ['https://dav.test/a/', false, 'https://dav.test/a'],
    ['http://dav.test', true, 'http://dav.test'],
  ])('the address %s passes as %s', (url, allowHttp, expected) =>
    expect(checkAddress(url, allowHttp)).toBe(expected),
  );

  it.each([
    ['http://dav.test', 'insecure'],
    ['ftp://dav.test', 'invalid'],
    ['not a url', 'invalid'],
    ['https://u:p@dav.test', 'invalid'],
    ['https://dav.test/?q=1', 'invalid'],
    ['https://dav.test/#x', 'invalid'],
  ])('the address %s is refused as %s', (url, kind) => {
    expect(() => checkAddress(url, false)).toThrow(expect.objectContaining({ kind }));
  });
});

describe('stored data', () => {
  it.each([
    ['not JSON', '{', 0, 0],
    ['not an object', '[1]', 0, 0],
    [
      'records without text id or baseUrl',
      JSON.stringify({
        version: 7,
        connections: [
          { id: 1, baseUrl: 'x' },
          { id: 'c-1' },
          {
            id: 'c-2',
            baseUrl: 'https://a',
            auth: { kind: 'basic', username: 'u', password: 'leak' },
          },
        ],
        recent: [
          { connectionId: 'c-2', path: '/a.docx' },
          { connectionId: 3, path: '/b' },
        ],
      }),
      1,
      1,
    ],
  ])('%s', (_label, stored, connections, recent) => {
    const data = readStoreData(stored);
    expect(data.version).toBe(1);
    expect(data.connections).toHaveLength(connections);
    expect(data.recent).toHaveLength(recent);
    expect(JSON.stringify(data)).not.toContain('leak');
  });

  it('publishes only recent entries of existing connections with accepted names', async () => {
    const store = new MemoryStore({
      version: 1,
      connections: [
        readStoreData(
          JSON.stringify({
            connections: [
              {
                id: 'c-1',
                baseUrl: 'https://a',
                auth: { kind: 'basic', username: '', password: '' },
              },
            ],
          }),
        ).connections[0]!,
      ],
      recent: [
        { connectionId: 'c-1', path: '/a.DOCX', name: 'a.DOCX', openedAt: 1 },
        { connectionId: 'c-1', path: '/b.pdf', name: 'b.pdf', openedAt: 1 },
        { connectionId: 'c-9', path: '/c.docx', name: 'c.docx', openedAt: 1 },
      ],
    });
    const client = new RemoteFolderClient(store, new Server().provider);
    await client.load();
    expect(client.getState().recent.map((r) => r.name)).toEqual(['a.DOCX']);
  });

  it('keeps the newest 30 recent entries, one per file', async () => {
    const { client, store } = setup();
    const record = await client.saveConnection(form());
    for (let i = 0; i < 35; i++)
      await client.rememberRecent(
        { connectionId: record.id, path: `/f${i}.docx` },
        `f${i}.docx`,
        i,
      );
    await client.rememberRecent({ connectionId: record.id, path: '/f20.docx' }, 'f20.docx', 99);
    expect(store.data.recent).toHaveLength(30);
    expect(store.data.recent.slice(0, 2).map((r) => r.path)).toEqual(['/f20.docx', '/f34.docx']);
    expect(store.data.recent.filter((r) => r.path === '/f20.docx')).toHaveLength(1);
  });
});

describe('connections and secrets', () => {
  it('stores a normalised record without its password, the password in the keyring', async () => {
    const { client, store } = setup();
    const record = await client.saveConnection(form({ name: ' ', rememberPassword: true }));
    expect(record).toMatchObject({
      kind: 'webdav',
      name: 'dav.example.test',
      baseUrl: 'https://dav.example.test/files',
      rootPath: '/',
      auth: { kind: 'basic', username: 'ann', password: '' },
    });
    expect(record.id).toMatch(/^c-[A-Za-z0-9_-]{1,38}$/);
    expect(JSON.stringify(store.saved)).not.toContain('"pw"');
    expect(store.secrets.get(record.id)).toBe('pw');
  });

  it('editing without a password keeps the secret; turning remember off deletes it', async () => {
    const { client, store } = setup();
    const record = await client.saveConnection(form({ rememberPassword: true }));
    const blank = { kind: 'basic' as const, username: 'ann', password: '' };
    await client.saveConnection(
      form({ auth: blank, rememberPassword: true, name: 'Work' }),
      record.id,
    );
    expect(store.secrets.get(record.id)).toBe('pw');
    expect(client.getState().connections.map((c) => c.name)).toEqual(['Work']);
    await client.saveConnection(form({ auth: blank }), record.id);
    expect(store.secrets.has(record.id)).toBe(false);
  });

  it('a keyring failure is a notice and the connection is still saved', async () => {
    const { client, store } = setup();
    store.failSecretSet = true;
    await client.saveConnection(form({ rememberPassword: true }));
    expect(store.data.connections).toHaveLength(1);
    expect(client.getState().notice?.text).toBe(
      translate('conn.err.keyring', { detail: 'keyring locked' }),
    );
    client.dismissNotice();
  });

  it('after a 401 the next operation asks for the password again, even a remembered one', async () => {
    const { client, store, server } = setup();
    const record = await client.saveConnection(form({ rememberPassword: true }));
    server.password = 'new';
    await expect(client.list(record.id, '/')).rejects.toMatchObject({ kind: 'auth' });
    expect(store.secrets.has(record.id)).toBe(false);
    const stop = answerPrompts(client, { password: { secret: 'new', remember: false } });
    await expect(client.list(record.id, '/')).resolves.toEqual([]);
    stop();
    expect(server.targets.at(-1)?.auth).toEqual({
      kind: 'basic',
      username: 'ann',
      password: 'new',
    });
    expect(store.secrets.get(record.id)).toBe('new');
  });

  it('a cancelled password prompt fails as cancelled; a user-less connection never asks', async () => {
    const { client, server, store } = setup();
    const record = await client.saveConnection(form());
    // Another window: the same stored list, no secret in memory.
    const fresh = new RemoteFolderClient(new MemoryStore(store.data), server.provider);
    const stop = answerPrompts(fresh, { password: null });
    await expect(fresh.list(record.id, '/')).rejects.toMatchObject({ kind: 'cancelled' });
    stop();
    const open = await client.saveConnection(
      form({ auth: { kind: 'basic', username: '', password: '' } }),
    );
    const other = new RemoteFolderClient(new MemoryStore(store.data), server.provider);
    await other.list(open.id, '/');
    expect(server.targets.at(-1)?.auth).toEqual({ kind: 'none' });
  });

  it('removing a connection drops its secret, recent entries and binding', async () => {
    const { client, store } = setup();
    const record = await client.saveConnection(form({ rememberPassword: true }));
    await client.rememberRecent({ connectionId: record.id, path: '/a.docx' }, 'a.docx', 1);
    client.bind({ connectionId: record.id, path: '/a.docx', etag: null });
    await client.removeConnection(record.id);
    expect(store.secrets.size).toBe(0);
    expect(store.data).toMatchObject({ connections: [], recent: [] });
    expect(client.location()).toBeNull();
  });

  it('test lists the root of an unsaved connection and stores nothing', async () => {
    const { client, server, store } = setup();
    server.put('/a.docx', 'x');
    server.folders.add('/Sub');
    expect(await client.test(form())).toBe(2);
    expect(store.saved).toHaveLength(0);
    expect(server.targets.at(-1)).toMatchObject({
      baseUrl: 'https://dav.example.test/files',
      rootPath: '/',
    });
  });
});

describe('saving to a remote folder', () => {
  async function opened(choice?: ConflictChoice) {
    const s = setup();
    const record = await s.client.saveConnection(form());
    const etag = s.server.put('/Docs/Report.docx', 'original');
    const file = await s.client.read(record.id, '/Docs/Report.docx');
    s.client.opening({ connectionId: record.id, path: '/Docs/Report.docx', etag: file.etag });
    s.client.documentReplaced(true);
    expect(s.client.location()?.etag).toBe(etag);
    const reopen = vi.fn(async () => undefined);
    s.client.attachSession({ reopen });
    if (choice) answerPrompts(s.client, { conflict: choice });
    return { ...s, record, reopen };
  }

  it('a save sends the stored tag and binds the new one', async () => {
    const { client, server } = await opened();
    expect(await client.trySave('Report.docx', b64('mine'))).toEqual({ name: 'Report.docx' });
    expect(server.writes.at(-1)).toMatchObject({ ifMatch: '"e1"', ifNoneMatch: false });
    expect(client.location()?.etag).toBe('"e2"');
    expect(decode(server.files.get('/Docs/Report.docx')?.bytes)).toBe('mine');
  });

  it('a server that answers without a tag is asked for it, and a weak tag is sent strong', async () => {
    const { client, server } = await opened();
    server.apache = true;
    await client.trySave('Report.docx', b64('mine'));
    expect(client.location()?.etag).toBe('W/"e2"');
    await client.trySave('Report.docx', b64('again'));
    expect(server.writes.at(-1)).toMatchObject({ ifMatch: '"e2"' });
    expect(decode(server.files.get('/Docs/Report.docx')?.bytes)).toBe('again');
    server.put('/Docs/Report.docx', 'theirs');
    const stop = answerPrompts(client, { conflict: 'cancel' });
    expect(await client.trySave('Report.docx', b64('late'))).toBe(false);
    stop();
    expect(decode(server.files.get('/Docs/Report.docx')?.bytes)).toBe('theirs');
  });

  it.each([
    ['overwrite', { name: 'Report.docx' }, { '/Docs/Report.docx': 'mine' }, '/Docs/Report.docx'],
    [
      'copy',
      { name: 'Report (copy) (copy).docx' },
      {
        '/Docs/Report.docx': 'theirs',
        '/Docs/Report (copy).docx': 'older copy',
        '/Docs/Report (copy) (copy).docx': 'mine',
      },
      '/Docs/Report (copy) (copy).docx',
    ],
    ['reload', false, { '/Docs/Report.docx': 'theirs' }, '/Docs/Report.docx'],
    ['cancel', false, { '/Docs/Report.docx': 'theirs' }, '/Docs/Report.docx'],
  ] as const)('after a change on the server, %s', async (choice, answer, files, bound) => {
    const { client, server, reopen, record } = await opened(choice);
    server.put('/Docs/Report.docx', 'theirs');
    if (choice === 'copy') server.put('/Docs/Report (copy).docx', 'older copy');
    expect(await client.trySave('Report.docx', b64('mine'))).toEqual(answer);
    expect(server.writes[0]).toMatchObject({ ifMatch: '"e1"' });
    for (const [path, content] of Object.entries(files))
      expect(decode(server.files.get(path)?.bytes)).toBe(content);
    expect(client.location()?.path).toBe(bound);
    if (choice === 'copy') {
      expect(server.writes.at(-1)).toMatchObject({ ifNoneMatch: true, ifMatch: null });
      expect(client.getState().notice).toMatchObject({
        tone: 'info',
        text: translate('conn.savedCopy', {
          name: 'Report (copy) (copy).docx',
          connection: 'Office',
        }),
      });
    }
    if (choice === 'reload') {
      await vi.waitFor(() => expect(reopen).toHaveBeenCalled());
      expect(reopen).toHaveBeenCalledWith(
        { name: 'Report.docx', bytesBase64: b64('theirs') },
        {
          connectionId: record.id,
          path: '/Docs/Report.docx',
          etag: server.files.get('/Docs/Report.docx')?.etag,
        },
      );
    } else expect(reopen).not.toHaveBeenCalled();
    expect(client.getState().prompt).toBeNull();
    client.dismissNotice();
  });

  it('save as into a folder writes without condition; save as elsewhere is local', async () => {
    const { client, server, record } = await opened();
    expect(await client.trySave('x', b64('new'), { saveAs: true })).toBeUndefined();
    client.saveTarget(record.id, '/New.docx');
    expect(await client.trySave('New.docx', b64('new'), { saveAs: true })).toEqual({
      name: 'New.docx',
    });
    expect(server.writes.at(-1)).toEqual({ path: '/New.docx', ifMatch: null, ifNoneMatch: false });
    expect(client.location()).toMatchObject({ path: '/New.docx' });
    client.savedLocally();
    expect(await client.trySave('New.docx', b64('x'))).toBeUndefined();
  });

  it('any other failure is the save notice and no save; a vanished connection unbinds', async () => {
    const { client, server, record } = await opened();
    server.password = 'changed';
    expect(await client.trySave('Report.docx', b64('mine'))).toBe(false);
    expect(client.getState().notice?.text).toBe(
      translate('conn.err.save', { name: 'Report.docx', detail: translate('conn.err.auth') }),
    );
    client.dismissNotice();
    // The rejected password is forgotten: the next save asks, and cancelling is silent.
    const stop = answerPrompts(client, { password: null });
    expect(await client.trySave('Report.docx', b64('mine'))).toBe(false);
    stop();
    expect(client.getState().notice).toBeNull();
    expect(decode(server.files.get('/Docs/Report.docx')?.bytes)).toBe('original');
    await client.removeConnection(record.id);
    client.bind({ connectionId: record.id, path: '/Docs/Report.docx', etag: null });
    expect(await client.trySave('Report.docx', b64('mine'))).toBe(false);
    expect(client.location()).toBeNull();
    expect(client.getState().notice?.text).toBe(translate('conn.err.gone'));
    client.dismissNotice();
  });

  it.each([
    ['Report.docx – Fennory Write', 'Report.docx – Office – Fennory Write'],
    ['Report.docx', 'Report.docx – Office'],
  ])('the title %s reads %s', async (title, expected) => {
    const { client } = await opened();
    expect(client.decorateTitle(title)).toBe(expected);
    client.documentReplaced(false);
    expect(client.decorateTitle(title)).toBe(title);
  });

  it('a new prompt settles the one still open', async () => {
    const { client } = setup();
    const first = client.askConflict('a.docx', 'Office');
    const second = client.askConflict('b.docx', 'Office');
    expect(await first).toBe('cancel');
    client.answer('overwrite');
    expect(await second).toBe('overwrite');
  });
});
