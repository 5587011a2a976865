// Changes of one paragraph's inlines: typing, deleting, replacing and run formatting.
import { combine, type WriteCommand } from '../commands';
import { linkKey, propsKey, stableKey } from '../model/canonical';
import type { Inline, JsonObject } from '../model/types';
import { drawingMapper } from './drawing';
import { imageMapper } from './image';
import type { BlockRangeMapper, MapperOptions } from './options';
import { applyRunPatch } from '../model/merge';
import { isToggle, RUN_KEYS } from '../model/props';
import { insertTexts, runsOf, sameKeys, unitsOf, type Unit } from './units';

function runPropsPatch(oldUnits: Unit[], newUnits: Unit[]): JsonObject | null {
  const patch: JsonObject = {};
  for (const key of RUN_KEYS) {
    let differs = false;
    for (let i = 0; i < oldUnits.length; i++) {
      if (stableKey(oldUnits[i]!.props?.[key]) !== stableKey(newUnits[i]!.props?.[key]))
        differs = true;
    }
    if (!differs) continue;
    const values = new Set(newUnits.map((u) => stableKey(u.props?.[key])));
    if (values.size !== 1) return null;
    const value = newUnits[0]!.props?.[key];
    if (value === undefined) {
      if (!isToggle(key)) return null;
      patch[key] = false;
    } else patch[key] = value;
  }
  for (let i = 0; i < oldUnits.length; i++) {
    if (
      propsKey(applyRunPatch(oldUnits[i]!.props ?? {}, patch)) !==
      propsKey(newUnits[i]!.props ?? {})
    )
      return null;
  }
  return patch;
}

const MARK_KINDS = new Set(['commentStart', 'commentEnd', 'bookmarkStart', 'bookmarkEnd']);

function markId(u: Unit): number | undefined {
  return u.inline && MARK_KINDS.has(u.inline.kind)
    ? (u.inline.value as { id: number }).id
    : undefined;
}

function unpairedMarks(d: Unit[]): { ends: Unit[]; starts: Unit[] } {
  const has = (kind: string, id: number) =>
    d.some((u) => u.inline?.kind === kind && markId(u) === id);
  const ends: Unit[] = [];
  const starts: Unit[] = [];
  for (const u of d) {
    const kind = u.inline?.kind;
    const id = markId(u);
    if (id === undefined) continue;
    if (kind === 'commentEnd' && !has('commentStart', id)) ends.push(u);
    else if (kind === 'bookmarkEnd' && !has('bookmarkStart', id)) ends.push(u);
    else if (kind === 'commentStart' && !has('commentEnd', id)) starts.push(u);
    else if (kind === 'bookmarkStart' && !has('bookmarkEnd', id)) starts.push(u);
  }
  return { ends, starts };
}

export function paragraphMapper(
  block: number,
  oldInlines: Inline[],
  newInlines: Inline[],
  options: MapperOptions,
  blockRange: BlockRangeMapper,
): WriteCommand | null | undefined {
  const uo = unitsOf(oldInlines);
  const un = unitsOf(newInlines);
  let a = 0;
  while (a < uo.length && a < un.length && uo[a]!.key === un[a]!.key) a++;
  let s = 0;
  while (
    s < uo.length - a &&
    s < un.length - a &&
    uo[uo.length - 1 - s]!.key === un[un.length - 1 - s]!.key
  )
    s++;
  const d = uo.slice(a, uo.length - s);
  const ins = un.slice(a, un.length - s);
  if (!d.length && !ins.length) return undefined;
  const del: WriteCommand = { type: 'deleteText', block, from: a, to: a + d.length };
  if (!ins.length) return del;
  const { ends, starts } = unpairedMarks(d);
  if (ends.length + starts.length > 0) {
    const head = ins.slice(0, ends.length);
    const tail = ins.slice(ins.length - starts.length);
    const middle = ins.slice(ends.length, ins.length - starts.length);
    if (
      ins.length >= ends.length + starts.length &&
      sameKeys(head, ends) &&
      sameKeys(tail, starts) &&
      middle.every((u) => u.char !== undefined)
    ) {
      return combine([del, ...insertTexts(block, a + ends.length, middle)]);
    }
  }
  if (d.length === 1 && ins.length === 1) {
    const o = d[0]!.inline;
    const n = ins[0]!.inline;
    if (o?.kind === 'image' && n?.kind === 'image' && o.value.media === n.value.media) {
      const result = imageMapper(block, a, o.value, n.value);
      if (result) return result;
    }
    if (o?.kind === 'drawing' && n?.kind === 'drawing' && o.value.id === n.value.id) {
      const result = drawingMapper(block, a, o.value, n.value, options, blockRange);
      if (result) return result;
    }
  }
  if (ins.some((u) => u.char === undefined)) return null;
  if (!d.length) return combine(insertTexts(block, a, ins));
  if (
    d.length === ins.length &&
    d.every((u, i) => u.char !== undefined && u.char === ins[i]!.char)
  ) {
    const linkChanged = d.some((u, i) => linkKey(u.link) !== linkKey(ins[i]!.link));
    const propsChanged = d.some((u, i) => propsKey(u.props) !== propsKey(ins[i]!.props));
    const styleChanged = d.some((u, i) => (u.style ?? '') !== (ins[i]!.style ?? ''));
    const patch = propsChanged ? runPropsPatch(d, ins) : {};
    const oneStyle = new Set(ins.map((u) => u.style ?? '')).size === 1;
    if (!linkChanged && patch && (!styleChanged || oneStyle)) {
      const out: WriteCommand[] = [];
      const range = { block, from: a, to: a + d.length };
      if (propsChanged) out.push({ type: 'setRunProps', ...range, patch });
      if (styleChanged)
        out.push({ type: 'applyCharacterStyle', ...range, style: ins[0]!.style ?? null });
      return combine(out);
    }
  }
  const runs = runsOf(ins);
  const first = d[0]!;
  if (
    runs.length === 1 &&
    first.char !== undefined &&
    first.key.slice(first.char.length) === ins[0]!.key.slice(ins[0]!.char!.length)
  ) {
    return { type: 'replaceText', block, from: a, to: a + d.length, text: runs[0]!.text };
  }
  return { type: 'compound', commands: [del, ...insertTexts(block, a, ins)] };
}
