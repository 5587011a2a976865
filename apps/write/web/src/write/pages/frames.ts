// Bulk displacement of kept records. An edit moves everything after it by
// the same amounts (height, document position, counts of units, blocks,
// paragraphs, tables and regions), so records do not hold their absolute
// values: each keeps the values it was built with and reads through a frame
// that it shares with up to FRAME_SIZE neighbours, which says how far they
// have all moved since. Moving a kept tail then costs one step per frame,
// not one per record; the frames are split where the tail begins so that a
// frame never moves a record outside it.
import type { At } from './types';

/** Amounts by which a run of records has moved; each record reads the ones it needs. */
export interface Shift {
  y: number;
  pos: number;
  unit: number;
  block: number;
  para: number;
  table: number;
  region: number;
}

/** One run of consecutive records of a list, and how far it moved since it was built. */
export class Frame implements Shift {
  y = 0;
  pos = 0;
  unit = 0;
  block = 0;
  para = 0;
  table = 0;
  region = 0;
  size = 0;

  /** `start`: the list index of the first record of the run. */
  constructor(public start: number) {}
}

export interface Framed {
  frame: Frame;
}

/** The records of flows and paginate results are all built with frames. */
export const framed = (list: readonly unknown[]) => list as readonly Framed[];

/** A position reference moved by `d`. */
export function moveAt(at: At, d: number): At {
  if (at.kind === 'cells') return { kind: 'cells', cells: at.cells.map((c) => c + d) };
  return { kind: at.kind, pos: at.pos + d };
}

/** Records per frame: small enough to split cheaply, large enough to move a long tail in few steps. */
const FRAME_SIZE = 256;

/** Gives each record appended to a list its frame, a new one every `size` records. */
export class Framer {
  private current: Frame | undefined;

  constructor(private readonly size = FRAME_SIZE) {}

  next(index: number): Frame {
    let f = this.current;
    if (!f || f.size >= this.size || f.start + f.size !== index)
      f = this.current = new Frame(index);
    f.size++;
    return f;
  }
}

/** Ends the frames of a list's first `length` records there, so that the records after them can be replaced. */
export function endFramesAt(list: readonly unknown[], length: number) {
  const last = length > 0 ? framed(list)[length - 1]!.frame : undefined;
  if (last && last.start + last.size > length) last.size = length - last.start;
}

/** The first `length` records of a list taken over, as a list of their own. */
export function headOf<T>(list: readonly T[], length: number): T[] {
  endFramesAt(list, length);
  return list.slice(0, length);
}

/**
 * Prepares the records of `old` from `from` on to become the tail of a new
 * list, `dIndex` places further and displaced by `by`. A frame that `old`'s
 * records before `from` share is split first, so that only tail records move.
 */
export function displaceTail(old: readonly Framed[], from: number, by: Shift, dIndex: number) {
  const shared = old[from]?.frame;
  if (shared && shared.start < from) {
    const f = Object.assign(new Frame(from), pick(shared));
    let i = from;
    for (; i < old.length && old[i]!.frame === shared; i++) old[i]!.frame = f;
    f.size = i - from;
    shared.size = Math.min(shared.size, from - shared.start);
  }
  for (let i = from; i < old.length;) {
    const f = old[i]!.frame;
    f.y += by.y;
    f.pos += by.pos;
    f.unit += by.unit;
    f.block += by.block;
    f.para += by.para;
    f.table += by.table;
    f.region += by.region;
    f.start += dIndex;
    i += Math.max(1, f.size);
  }
}

function pick(f: Shift): Shift {
  const { y, pos, unit, block, para, table, region } = f;
  return { y, pos, unit, block, para, table, region };
}

/** Rebuilt records beyond this count are joined to the tail by copying, not by one splice call. */
const SPLICE_LIMIT = 4096;

/**
 * The first `same` records of `old`, then `fresh`, then those of `old` from
 * `oldHead` on. The previous array is spliced in place so that a small
 * change copies neither its head nor its long tail.
 */
export function join<T>(old: T[], same: number, fresh: readonly T[], oldHead: number): T[] {
  if (fresh.length > SPLICE_LIMIT) return old.slice(0, same).concat(fresh, old.slice(oldHead));
  old.splice(same, oldHead - same, ...fresh);
  return old;
}
