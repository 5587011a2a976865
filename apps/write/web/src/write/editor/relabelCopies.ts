// What caches keep against a node outlives the copy a relabelling makes of
// it: a label is only an attribute, so no position moves and no text or
// style changes. A reply may give or take the labels of many paragraphs at
// once, and each cache would otherwise walk all of them again.
import type { Node as PMNode } from '@tiptap/pm/model';

/**
 * Hands a cache's entry for `from` to `to`; `labelledAlike` is false when a
 * text block in it gained or lost its label (not merely changed it).
 */
export type Carry = (from: PMNode, to: PMNode, labelledAlike: boolean) => void;

const carries: Carry[] = [];

/** Has every relabelling hand a module's cache on; called once, as the module loads. */
export function carryOnRelabel(carry: Carry): void {
  carries.push(carry);
}

/**
 * Has every relabelling hand on the entries of caches that read nothing of
 * a label; `maps` names the current ones, for caches replaced when a sheet
 * or table changes.
 */
export function carryEntries(maps: () => readonly WeakMap<PMNode, unknown>[]): void {
  carryOnRelabel((from, to) => {
    for (const map of maps()) {
      const entry = map.get(from);
      if (entry !== undefined) map.set(to, entry);
    }
  });
}

export function carryRelabelled(from: PMNode, to: PMNode, labelledAlike: boolean): void {
  for (const carry of carries) carry(from, to, labelledAlike);
}
