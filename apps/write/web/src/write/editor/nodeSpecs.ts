// Node decorations kept against the container that produces them. Editor
// nodes never change, so after a transaction only the containers it rebuilt
// are looked at again: typing in a long table walks one row, not the table.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { Transaction } from '@tiptap/pm/state';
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

export function specSet(doc: PMNode, specs: Spec[]): DecorationSet {
  return DecorationSet.create(
    doc,
    specs.map(([from, to, attrs]) => Decoration.node(from, to, attrs)),
  );
}

/**
 * Whether `tr` changes nothing but ids, which no decoration reads and which
 * move no position: the real ids a reply gives new paragraphs.
 */
export function idsAlone(tr: Transaction): boolean {
  return tr.steps.every((step) => step instanceof AttrStep && step.attr === 'id');
}
