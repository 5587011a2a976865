// The session storage: the recent-files list and the recovery snapshots,
// kept by the shell in the session directory. One IPC command per operation.
import { invoke } from '../bridge';
import type { OpenedFile } from '../platform';

export interface RecentEntry {
  name: string;
  path?: string | null;
  blobId?: string | null;
  openedAt: number;
  /** A document of a remote folder. */
  remote?: { connectionId: string; path: string };
}

export interface RecoverySummary {
  id: string;
  name: string | null;
  savedAt: number;
  revision: number;
}

export interface RecoveryEntry extends RecoverySummary {
  json: string;
}

export interface SessionStorage {
  listRecent(): Promise<RecentEntry[]>;
  /** Null when the shell opened or focused the document in another window. */
  openRecent(entry: RecentEntry): Promise<OpenedFile | null>;
  listRecoveries(): Promise<RecoverySummary[]>;
  getRecovery(id: string): Promise<RecoveryEntry | null>;
  putRecovery(entry: RecoveryEntry): Promise<void>;
  removeRecovery(id: string): Promise<void>;
}

export function nativeStorage(noPath: () => string): SessionStorage {
  return {
    listRecent: () => invoke<RecentEntry[]>('recent_list'),
    openRecent: (entry) => {
      if (!entry.path) return Promise.reject(new Error(noPath()));
      return invoke<OpenedFile | null>('recent_open', { path: entry.path });
    },
    listRecoveries: () => invoke<RecoverySummary[]>('recovery_list'),
    getRecovery: (id) => invoke<RecoveryEntry | null>('recovery_get', { id }),
    putRecovery: (entry) => invoke<void>('recovery_put', { entry }),
    removeRecovery: (id) => invoke<void>('recovery_remove', { id }),
  };
}
