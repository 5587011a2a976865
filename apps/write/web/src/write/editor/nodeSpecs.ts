// Node decorations kept against the container that produces them. Editor
// nodes never change, so after a transaction only the containers it rebuilt
// are looked at again: typing in a long table walks one row, not the table.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, type PluginKey, type Transaction } from '@tiptap/pm/state';
import { AttrStep } from '@tiptap/pm/transform';
import { Decoration, DecorationSet, type DecorationAttrs } from '@tiptap/pm/view';

/** A node decoration, its offsets relative to the start of a container's content. */
export type Spec = [from: number, to: number, attrs: DecorationAttrs];

/** The specs of a container, computed once per node object. */
export function specsOf(
  cache: WeakMap<PMNode, Spec[]>,
  container: PMNode,
  compute: (container: PMNode) => Spec[],
): Spec[] {
  let specs = cache.get(container);
  if (!specs) {
    specs = compute(container);
    cache.set(container, specs);
  }
  return specs;
}

/** Adds a child container's specs, whose content starts at `start` in the parent. */
export function addShifted(out: Spec[], specs: Spec[], start: number): void {
  for (const [from, to, attrs] of specs) out.push([from + start, to + start, attrs]);
}

export function specSet(doc: PMNode, specs: readonly Spec[]): DecorationSet {
  return DecorationSet.create(
    doc,
    specs.map(([from, to, attrs]) => Decoration.node(from, to, attrs)),
  );
}

/** A decoration set and the specs it was made from. */
export interface SpecSet {
  set: DecorationSet;
  specs: readonly Spec[];
}

const sameAttrs = (a: DecorationAttrs, b: DecorationAttrs): boolean => {
  if (a === b) return true;
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((k) => a[k] === b[k]);
};

/**
 * The set for `specs` after `tr`, made from the one before it: its
 * decorations are mapped as the editor maps them, and only those whose spec
 * is gone or new are taken out or put in. Building the set anew sorts every
 * decoration into a tree, which in a long list costs more than the edit.
 */
export function specSetAfter(before: SpecSet, tr: Transaction, specs: readonly Spec[]): SpecSet {
  const old = before.specs;
  const { mapping } = tr;
  // As a node decoration maps: gone where its start or end was deleted.
  const mapped = ([from, to]: Spec): [number, number] | null => {
    const start = mapping.mapResult(from, 1);
    if (start.deleted) return null;
    const end = mapping.mapResult(to, -1);
    return end.deleted || end.pos <= start.pos ? null : [start.pos, end.pos];
  };
  const same = (spec: Spec, at: [number, number] | null, other: Spec) =>
    at !== null && at[0] === other[0] && at[1] === other[1] && sameAttrs(spec[2], other[2]);
  // Most specs are the same before and after the edit, in the same order:
  // only those between the first and the last that differ are matched up.
  let head = 0;
  const shortest = Math.min(old.length, specs.length);
  while (head < shortest && same(old[head]!, mapped(old[head]!), specs[head]!)) head++;
  let tail = 0;
  while (
    tail < shortest - head &&
    same(
      old[old.length - 1 - tail]!,
      mapped(old[old.length - 1 - tail]!),
      specs[specs.length - 1 - tail]!,
    )
  )
    tail++;
  const wanted = new Map<number, Spec[]>();
  for (let i = head; i < specs.length - tail; i++) {
    const spec = specs[i]!;
    const at = wanted.get(spec[0]);
    if (at) at.push(spec);
    else wanted.set(spec[0], [spec]);
  }
  const gone: Decoration[] = [];
  for (let i = head; i < old.length - tail; i++) {
    const spec = old[i]!;
    const at = mapped(spec);
    if (!at) continue;
    const candidates = wanted.get(at[0]);
    const kept = candidates?.findIndex((s) => same(spec, at, s)) ?? -1;
    if (kept >= 0) candidates!.splice(kept, 1);
    else gone.push(Decoration.node(at[0], at[1], spec[2]));
  }
  const added: Decoration[] = [];
  for (const at of wanted.values())
    for (const [from, to, attrs] of at) added.push(Decoration.node(from, to, attrs));
  let set = before.set.map(mapping, tr.doc);
  if (gone.length) set = set.remove(gone);
  if (added.length) set = set.add(tr.doc, added);
  return { set, specs };
}

/**
 * Whether `tr` changes nothing but ids, which no decoration reads and which
 * move no position: the real ids a reply gives new paragraphs.
 */
export function idsAlone(tr: Transaction): boolean {
  return tr.steps.every((step) => step instanceof AttrStep && step.attr === 'id');
}

/**
 * A plugin drawing the node decorations `specsOfDoc` gives a document: they
 * follow every edit, and are drawn anew at `key`'s meta, which tells that
 * what they are computed from besides the document changed.
 */
export function specPlugin(
  key: PluginKey<SpecSet>,
  specsOfDoc: (doc: PMNode) => Spec[],
): Plugin<SpecSet> {
  const build = (doc: PMNode): SpecSet => {
    const specs = specsOfDoc(doc);
    return { set: specSet(doc, specs), specs };
  };
  return new Plugin<SpecSet>({
    key,
    state: {
      init: (_config, state) => build(state.doc),
      apply: (tr, value) => {
        if (tr.getMeta(key)) return build(tr.doc);
        if (!tr.docChanged || idsAlone(tr)) return value;
        return specSetAfter(value, tr, specsOfDoc(tr.doc));
      },
    },
    props: { decorations: (state) => key.getState(state)!.set },
  });
}
