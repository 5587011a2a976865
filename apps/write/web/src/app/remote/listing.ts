// A folder's listing made ready to show. It is sorted once, when it
// arrives, in slices between which the window goes on answering (a sort of
// 100,000 names by the language's collation takes half a second); the rows
// in view are then all that is drawn.
import { extensionOf, type ConnectorEntry } from './store';

export const ACCEPTED = ['.docx', '.dotx'];

// The longest the sort holds the window at a time, in milliseconds.
const SLICE_MS = 12;
// Runs sorted whole before they are merged, and merge steps between clock checks.
const RUN = 512;
const STEP = 1024;

const collators = new Map<string, Intl.Collator>();

/** Folders first, then by name: numeric, without regard to case or accents. */
export function rowOrder(language: string): (a: ConnectorEntry, b: ConnectorEntry) => number {
  let collator = collators.get(language);
  if (!collator) {
    collator = new Intl.Collator(language, { numeric: true, sensitivity: 'base' });
    collators.set(language, collator);
  }
  const compare = collator.compare;
  return (a, b) =>
    Number(b.kind === 'folder') - Number(a.kind === 'folder') || compare(a.name, b.name);
}

/** A new task: the browser draws and handles input before the promise settles. */
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * The pauses of work done in slices: `pause()` hands the window back once the
 * slice's time is up, and answers whether `stale` says the work is no longer
 * wanted (a newer listing took its place).
 */
function slicer(stale: () => boolean): () => Promise<boolean> {
  let deadline = performance.now() + SLICE_MS;
  return async () => {
    if (performance.now() < deadline) return false;
    await nextTask();
    deadline = performance.now() + SLICE_MS;
    return stale();
  };
}

/** `items` sorted by `compare` (stably), or null when it became stale at a pause. */
export async function sortInSlices<T>(
  items: readonly T[],
  compare: (a: T, b: T) => number,
  stale: () => boolean = () => false,
  pause = slicer(stale),
): Promise<T[] | null> {
  const n = items.length;
  let from = items.slice();
  for (let start = 0; start < n; start += RUN) {
    const run = from.slice(start, start + RUN).sort(compare);
    for (let i = 0; i < run.length; i++) from[start + i] = run[i]!;
    if (await pause()) return null;
  }
  let to = new Array<T>(n);
  for (let width = RUN; width < n; width *= 2) {
    for (let low = 0; low < n; low += 2 * width) {
      const middle = Math.min(low + width, n);
      const high = Math.min(low + 2 * width, n);
      let i = low;
      let j = middle;
      for (let k = low; k < high;) {
        const end = Math.min(high, k + STEP);
        for (; k < end; k++)
          to[k] =
            i < middle && (j >= high || compare(from[i]!, from[j]!) <= 0) ? from[i++]! : from[j++]!;
        if (await pause()) return null;
      }
    }
    [from, to] = [to, from];
  }
  return from;
}

/** What a folder's listing shows, prepared once when it arrives. */
export interface Listing {
  /** Every entry, in the browser's order. */
  all: readonly ConnectorEntry[];
  /** The folders and documents among them: the rows unless all files are asked for. */
  documents: readonly ConnectorEntry[];
  /** The folders' paths in that order, for the tree. */
  folders: readonly string[];
}

/** The listing in the browser's order, or null when it became stale meanwhile. */
export async function prepareListing(
  entries: readonly ConnectorEntry[],
  language: string,
  stale: () => boolean = () => false,
): Promise<Listing | null> {
  const pause = slicer(stale);
  const all = await sortInSlices(entries, rowOrder(language), stale, pause);
  if (!all) return null;
  const documents: ConnectorEntry[] = [];
  const folders: string[] = [];
  for (let i = 0; i < all.length; i++) {
    const entry = all[i]!;
    const folder = entry.kind === 'folder';
    if (folder) folders.push(entry.path);
    if (folder || ACCEPTED.includes(extensionOf(entry.name))) documents.push(entry);
    if (i % STEP === STEP - 1 && (await pause())) return null;
  }
  return { all, documents, folders };
}

/** The rows of a list of `count` to draw for a view, with a margin on either side. */
export function rowsInView(
  count: number,
  rowHeight: number,
  scrollTop: number,
  viewHeight: number,
  margin = 8,
): { first: number; last: number } {
  const first = Math.max(0, Math.min(count, Math.floor(scrollTop / rowHeight) - margin));
  const last = Math.max(
    first,
    Math.min(count, Math.ceil((scrollTop + viewHeight) / rowHeight) + margin),
  );
  return { first, last };
}
