// Where a new flow stops matching the previous one, for resuming the
// breaker: pages opened before that unit are decided by what did not change.
import type { At, Flow, Unit } from './types';

function sameAt(a: At, b: At): boolean {
  if (a.kind !== b.kind) return false;
  if (a.kind === 'cells' && b.kind === 'cells')
    return a.cells.length === b.cells.length && a.cells.every((c, i) => c === b.cells[i]);
  return (a as { pos: number }).pos === (b as { pos: number }).pos;
}

function sameNotes(a: number[] | undefined, b: number[] | undefined): boolean {
  if (!a || !b) return !a === !b;
  return a.length === b.length && a.every((n, i) => n === b[i]);
}

function sameUnit(a: Unit, b: Unit, pa: Flow, pb: Flow): boolean {
  if (
    Math.abs(a.top - b.top) > 0.01 ||
    Math.abs(a.bottom - b.bottom) > 0.01 ||
    a.kind !== b.kind ||
    a.breakBefore !== b.breakBefore ||
    a.columnBreakBefore !== b.columnBreakBefore ||
    a.section !== b.section ||
    a.region !== b.region ||
    a.table !== b.table ||
    a.foot !== b.foot ||
    !sameNotes(a.notes, b.notes) ||
    !sameAt(a.at, b.at)
  )
    return false;
  if (a.para < 0 || b.para < 0) return a.para === b.para;
  const x = pa.paras[a.para]!;
  const y = pb.paras[b.para]!;
  return (
    x.first === y.first &&
    x.last === y.last &&
    x.widow === y.widow &&
    x.keepLines === y.keepLines &&
    x.keepNext === y.keepNext
  );
}

/** The first unit of `flow` that differs from `previous`; 0 when a footnote's height changed. */
export function firstChangedUnit(previous: Flow, flow: Flow): number {
  // Groups at section ends shift the block indices of every note behind a change.
  if (flow.endGroups.length > 0 || previous.endGroups.length > 0) return 0;
  // A rebuild took the previous flow's notes over and knows what it changed.
  if (flow.reuse) return flow.reuse.notes ? 0 : flow.reuse.from;
  for (const [id, note] of flow.footnotes) {
    const old = previous.footnotes.get(id);
    if (!old || old.height !== note.height) return 0;
  }
  if (previous.footnotes.size !== flow.footnotes.size) return 0;
  const n = Math.min(previous.units.length, flow.units.length);
  for (let i = 0; i < n; i++) {
    if (!sameUnit(previous.units[i]!, flow.units[i]!, previous, flow)) return i;
  }
  return n;
}
