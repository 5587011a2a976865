import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  AUTOSAVE_MS,
  DocumentSession,
  KEEP_AUTOSAVE_KEY,
  type DocumentAdapter,
} from '../src/app/session/documentSession';
import type {
  RecentEntry,
  RecoveryEntry,
  RecoverySummary,
  SessionStorage,
} from '../src/app/session/storage';

const DAY = 24 * 60 * 60 * 1000;

/** The native session as far as the session sees it: a revision, a dirty flag and the snapshot. */
class Host {
  revision = 0;
  dirty = false;
  snapshotReply: unknown = null;
  async dispatch(request: unknown): Promise<unknown> {
    const r = request as { type: string; json?: string };
    const envelope = () => ({
      revision: this.revision,
      patch: {},
      canUndo: false,
      canRedo: false,
      dirty: this.dirty,
    });
    switch (r.type) {
      case 'apply':
      case 'undo':
        this.revision += 1;
        this.dirty = r.type === 'apply';
        return { ok: { type: 'patch', envelope: envelope() } };
      case 'newDocument':
      case 'openDocx':
        this.dirty = false;
        return { ok: { type: 'document', doc: {}, envelope: envelope() } };
      case 'restoreRecovery':
        this.dirty = true;
        this.revision += 1;
        return { ok: { type: 'document', doc: {}, envelope: envelope() } };
      case 'markSaved':
        this.dirty = false;
        return {
          ok: { type: 'documentState', dirty: false, revision: this.revision, name: 'a.docx' },
        };
      case 'recoverySnapshot':
        return (
          this.snapshotReply ?? {
            ok: {
              type: 'recoverySnapshot',
              json: `{"rev":${this.revision}}`,
              revision: this.revision,
              dirty: this.dirty,
              name: null,
            },
          }
        );
      default:
        return { err: { code: 'invalid_command', message: r.type } };
    }
  }
}

class Storage implements SessionStorage {
  readonly entries = new Map<string, RecoveryEntry>();
  readonly puts: RecoveryEntry[] = [];
  readonly removed: string[] = [];
  recent: RecentEntry[] = [];
  async listRecent() {
    return this.recent;
  }
  async openRecent() {
    return null;
  }
  async listRecoveries(): Promise<RecoverySummary[]> {
    return [...this.entries.values()]
      .sort((a, b) => b.savedAt - a.savedAt)
      .map(({ id, name, savedAt, revision }) => ({ id, name, savedAt, revision }));
  }
  async getRecovery(id: string) {
    return this.entries.get(id) ?? null;
  }
  async putRecovery(entry: RecoveryEntry) {
    this.puts.push(entry);
    this.entries.set(entry.id, entry);
  }
  async removeRecovery(id: string) {
    this.removed.push(id);
    this.entries.delete(id);
  }
}

const texts = {
  gone: () => 'This recovered document is no longer available.',
  unsupported: (names: string) => 'unsupported ' + names,
  notOpened: (names: string) => 'not opened ' + names,
};

function setup() {
  const host = new Host();
  const storage = new Storage();
  const session = new DocumentSession(host, storage, texts);
  const errors: string[] = [];
  const restored: string[] = [];
  const adapter: DocumentAdapter = {
    restore: async (json) => {
      restored.push(json);
      await session.backend.dispatch({ type: 'restoreRecovery', json });
      return true;
    },
    openFile: async () => true,
    onError: (e) => errors.push(e instanceof Error ? e.message : String(e)),
    confirmReplace: async () => true,
    saveAs: async () => false,
  };
  session.attach(adapter);
  const apply = () => session.backend.dispatch({ type: 'apply', command: {} });
  return { host, storage, session, errors, restored, apply };
}

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-12-19T05:00:00Z') });
  localStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('autosave every 30 seconds', () => {
  it('stores one snapshot of unsaved work per revision, none for an unchanged document', async () => {
    const { storage, session, apply } = setup();
    session.start();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(storage.puts).toEqual([]);

    await apply();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS - 1);
    expect(storage.puts).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(storage.puts).toEqual([
      { id: session.id, name: null, savedAt: Date.now(), revision: 1, json: '{"rev":1}' },
    ]);
    expect(session.getState().lastAutosave).toBe(Date.now());

    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(storage.puts.length).toBe(1);
    await apply();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(storage.puts.map((p) => p.revision)).toEqual([1, 2]);
    session.stop();
  });

  it('stops after an undo back to the saved state and removes the snapshot at a save', async () => {
    const { storage, session, apply } = setup();
    session.start();
    await apply();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(storage.entries.has(session.id)).toBe(true);
    await session.backend.dispatch({ type: 'undo' });
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(storage.puts.length).toBe(1);
    // The stored snapshot stays until the save.
    expect(storage.entries.has(session.id)).toBe(true);
    await session.backend.dispatch({ type: 'markSaved', name: 'a.docx' });
    await vi.advanceTimersByTimeAsync(0);
    expect(storage.entries.has(session.id)).toBe(false);
    expect(session.getState().lastAutosave).toBeNull();
    session.stop();
  });

  it('stores nothing with autosave copies switched off, and removes what was stored', async () => {
    const { storage, session, apply } = setup();
    session.start();
    await apply();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    await session.setKeepAutosave(false);
    expect(localStorage.getItem(KEEP_AUTOSAVE_KEY)).toBe('off');
    expect(storage.entries.size).toBe(0);
    await apply();
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(storage.puts.length).toBe(1);
    expect(new DocumentSession(new Host(), storage, texts).getState().keepAutosave).toBe(false);
    session.stop();
  });

  it('reports a snapshot reply of the wrong form and tries again at the next period', async () => {
    const { host, storage, session, errors, apply } = setup();
    session.start();
    await apply();
    host.snapshotReply = { ok: { type: 'documentState' } };
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(errors).toEqual(['recoverySnapshot failed: bad reply']);
    host.snapshotReply = null;
    await vi.advanceTimersByTimeAsync(AUTOSAVE_MS);
    expect(storage.puts.length).toBe(1);
    session.stop();
  });
});

describe('recoveries of ended sessions', () => {
  const ended = (id: string, daysAgo: number): RecoveryEntry => ({
    id,
    name: id + '.docx',
    savedAt: Date.now() - daysAgo * DAY,
    revision: 3,
    json: `{"from":"${id}"}`,
  });

  it('offers those of the last 7 days and removes older ones', async () => {
    const { storage, session } = setup();
    for (const e of [ended('old', 8), ended('recent', 6)]) storage.entries.set(e.id, e);
    await session.refresh();
    expect(storage.removed).toEqual(['old']);
    expect(session.getState().recoveries.map((r) => r.id)).toEqual(['recent']);
  });

  it('restores one, stores it again at once under this session and removes the old one', async () => {
    const { storage, session, restored } = setup();
    storage.entries.set('recent', ended('recent', 1));
    await session.refresh();
    expect(await session.restore('recent')).toBe(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(restored).toEqual(['{"from":"recent"}']);
    expect([...storage.entries.keys()]).toEqual([session.id]);
    expect(session.getState().recoveries).toEqual([]);
  });

  it('reports a recovery that vanished and drops it from the banner', async () => {
    const { storage, session, errors } = setup();
    storage.entries.set('recent', ended('recent', 1));
    await session.refresh();
    storage.entries.delete('recent');
    expect(await session.restore('recent')).toBe(false);
    expect(errors).toEqual(['This recovered document is no longer available.']);
    expect(session.getState().recoveries).toEqual([]);
  });

  it('keeps the current document when the replacement is refused', async () => {
    const { storage, session, restored } = setup();
    storage.entries.set('recent', ended('recent', 1));
    await session.refresh();
    session.attach({
      restore: async () => true,
      openFile: async () => true,
      onError: () => undefined,
      confirmReplace: async () => false,
      saveAs: async () => false,
    });
    expect(await session.restore('recent')).toBe(false);
    expect(restored).toEqual([]);
    expect(storage.entries.has('recent')).toBe(true);
  });

  it('discards one or all', async () => {
    const { storage, session } = setup();
    for (const e of [ended('a', 1), ended('b', 2), ended('c', 3)]) storage.entries.set(e.id, e);
    await session.refresh();
    await session.discard('b');
    expect(session.getState().recoveries.map((r) => r.id)).toEqual(['a', 'c']);
    await session.discardAll();
    expect(storage.entries.size).toBe(0);
    expect(session.getState().recoveries).toEqual([]);
  });
});

describe('documents handed over at launch', () => {
  it('asks before replacing, opens the file and names the ones it could not open', async () => {
    const { storage } = setup();
    const taken: boolean[] = [];
    const opened: string[] = [];
    const errors: string[] = [];
    const host = Object.assign(new Host(), {
      launchDocuments: {
        pending: async () => true,
        take: async (open: boolean) => {
          taken.push(open);
          return {
            file: open ? { name: 'a.docx', bytesBase64: 'UEs=' } : null,
            notOpened: ['b.docx'],
            unsupported: ['c.txt'],
          };
        },
        subscribe: () => () => undefined,
      },
    });
    const session = new DocumentSession(host, storage, texts);
    let confirm = false;
    session.attach({
      restore: async () => true,
      openFile: async (file) => (opened.push(file.name), true),
      onError: (e) => errors.push((e as Error).message),
      confirmReplace: async () => confirm,
      saveAs: async () => false,
    });
    expect(await session.openLaunchDocument()).toBe(false);
    confirm = true;
    expect(await session.openLaunchDocument()).toBe(true);
    expect(taken).toEqual([false, true]);
    expect(opened).toEqual(['a.docx']);
    expect(errors).toEqual([
      'unsupported c.txt',
      'not opened b.docx',
      'unsupported c.txt',
      'not opened b.docx',
    ]);
  });
});

describe('local data and remote folders', () => {
  /** A remote-folder client that reads one file and binds what it opened or saved. */
  function remoteClient(failRead = false) {
    const calls: string[] = [];
    let bound: { connectionId: string; path: string } | null = null;
    let pending: { connectionId: string; path: string } | null = null;
    const remote = {
      read: async (connectionId: string, path: string) => {
        calls.push(`read ${connectionId} ${path}`);
        if (failRead) throw new Error('offline');
        return { bytesBase64: 'UEs=', etag: '"7"' };
      },
      opening: (location: { connectionId: string; path: string }) => (bound = location),
      saveTarget: (connectionId: string, path: string) => (pending = { connectionId, path }),
      location: () => bound,
      clearRecent: async () => void calls.push('clearRecent'),
      openFailed: (name: string) => calls.push(`failed ${name}`),
      /** What a save under a new name does with a pending target. */
      saved: () => (bound = pending),
    };
    return { remote, calls };
  }

  it('removes every recovery copy and empties the lists, keeping the setting', async () => {
    const { storage, session } = setup();
    storage.recent = [{ name: 'a.docx', path: '/d/a.docx', openedAt: 1 }];
    storage.entries.set('old', {
      id: 'old',
      name: null,
      savedAt: Date.now(),
      revision: 3,
      json: '{}',
    });
    await session.refresh();
    expect(session.getState().recent).toHaveLength(1);
    expect(session.getState().recoveries).toHaveLength(1);
    await session.clearLocalData();
    expect(storage.entries.size).toBe(0);
    expect(session.getState()).toMatchObject({
      recent: [],
      recoveries: [],
      lastAutosave: null,
      keepAutosave: true,
    });
  });

  it('opens a remote document bound to its location, and names a failed read', async () => {
    const { remote, calls } = remoteClient();
    const session = new DocumentSession(new Host(), new Storage(), texts, remote);
    const opened: string[] = [];
    let confirm = false;
    session.attach({
      restore: async () => true,
      openFile: async (file) => (opened.push(file.name), true),
      onError: () => undefined,
      confirmReplace: async () => confirm,
      saveAs: async () => false,
    });
    expect(await session.openRemote('c1', '/team/notes.docx')).toBe(false);
    expect(calls).toEqual([]);
    confirm = true;
    expect(await session.openRemote('c1', '/team/notes.docx')).toBe(true);
    expect(opened).toEqual(['notes.docx']);
    expect(remote.location()).toEqual({
      connectionId: 'c1',
      path: '/team/notes.docx',
      etag: '"7"',
    });
    // A recent entry of a remote folder goes the same way.
    expect(
      await session.openRecent({
        name: 'plan.docx',
        openedAt: 1,
        remote: { connectionId: 'c1', path: '/plan.docx' },
      }),
    ).toBe(true);
    const failing = remoteClient(true);
    const other = new DocumentSession(new Host(), new Storage(), texts, failing.remote);
    other.attach({
      restore: async () => true,
      openFile: async () => true,
      onError: () => undefined,
      confirmReplace: async () => true,
      saveAs: async () => false,
    });
    expect(await other.openRemote('c1', '/a/b.docx')).toBe(false);
    expect(failing.calls).toEqual(['read c1 /a/b.docx', 'failed b.docx']);
  });

  it('saves into a remote folder under the last path segment, true only once bound there', async () => {
    const { remote } = remoteClient();
    const session = new DocumentSession(new Host(), new Storage(), texts, remote);
    expect(session.canSaveRemote()).toBe(false);
    const names: string[] = [];
    let saves = true;
    session.attach({
      restore: async () => true,
      openFile: async () => true,
      onError: () => undefined,
      confirmReplace: async () => true,
      saveAs: async (name) => {
        names.push(name);
        if (saves) remote.saved();
        return saves;
      },
    });
    expect(session.canSaveRemote()).toBe(true);
    expect(await session.saveRemote('c1', '/out/report.docx')).toBe(true);
    expect(names).toEqual(['report.docx']);
    saves = false;
    expect(await session.saveRemote('c1', '/out/other.docx')).toBe(false);
    expect(new DocumentSession(new Host(), new Storage(), texts).canSaveRemote()).toBe(false);
  });
});
