// A new layout reaches the editor as changes to the decorations it shows: a
// decoration that shows the same as one shown is kept, so the view compares
// and draws only what moved. An edit moves every page break after it, and in
// a long document most of those lie far below the view: the changes up to a
// little below the view go at once, the rest follow in slices of a few dozen,
// between which the browser types and paints.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Decoration, type DecorationSet } from '@tiptap/pm/view';
import { firstAtLeast } from '../model/sorted';

const keyOf = (d: Decoration) => (d.spec as { key?: string } | undefined)?.key;
const same = (a: Decoration, b: Decoration) =>
  a.from === b.from && a.to === b.to && keyOf(a) === keyOf(b);
const byStart = (a: Decoration, b: Decoration) => a.from - b.from;

/** What a decoration's maker keeps beside its key, to tell an equal one without making its key. */
export type DecorationSpec = Record<string, unknown>;

/**
 * The decorations shown, where the edits since their layout moved them, in
 * document order: a new layout's decoration that shows the same as one of
 * them, at the same place, is that one. A key in a long document then
 * makes only the decorations of what it moved, and their keys, not
 * thousands a key.
 */
export class KeptDecorations {
  /** The shown set's decorations, in document order. */
  readonly old: readonly Decoration[];

  constructor(readonly shown: DecorationSet) {
    this.old = shown.find().sort(byStart);
  }

  /** The one from `from` to `to` whose spec is `same` as the one to make, if there is one. */
  take(from: number, to: number, same: (spec: DecorationSpec) => boolean): Decoration | undefined {
    const { old } = this;
    for (
      let i = firstAtLeast(old, from, (d) => d.from);
      i < old.length && old[i]!.from === from;
      i++
    ) {
      const d = old[i]!;
      if (d.to === to && same(d.spec as DecorationSpec)) return d;
    }
    return undefined;
  }
}

/**
 * A node decoration whose attributes are its identity, as a widget's key is:
 * the next layout's equal one replaces nothing.
 */
export function nodeDecoration(
  from: number,
  to: number,
  attrs: Record<string, string>,
  spec?: DecorationSpec,
) {
  let key = '';
  for (const name in attrs) key += `${name}=${attrs[name]};`;
  return Decoration.node(from, to, attrs, { ...spec, key });
}

/**
 * The wanted decorations of one layout, published from the document's start
 * down. The shown ones are read once: between slices only the slices change
 * them, as an edit starts a new publication.
 */
export class Publication {
  private readonly wanted: readonly Decoration[];
  private shown: readonly Decoration[] | null = null;
  /** The first wanted and shown decorations not yet compared. */
  private next = 0;
  private old = 0;

  /** `kept` read the shown set the layout was made against: the first slice need not read it again. */
  constructor(
    wanted: Decoration[],
    private readonly kept?: KeptDecorations,
  ) {
    this.wanted = wanted.sort(byStart);
  }

  get done(): boolean {
    return this.shown !== null && this.next >= this.wanted.length && this.old >= this.shown.length;
  }

  /** The document position up to which the slices so far made every change. */
  get reached(): number {
    if (this.shown === null) return 0;
    return Math.min(
      this.wanted[this.next]?.from ?? Infinity,
      this.shown[this.old]?.from ?? Infinity,
    );
  }

  /**
   * The shown set with the changes of the next slice: every change that
   * starts before `until`, then more until `limit` changes are taken; null
   * when the slice's shown decorations are the wanted ones already.
   */
  slice(set: DecorationSet, doc: PMNode, until: number, limit: number): DecorationSet | null {
    const { wanted } = this;
    const shown = (this.shown ??=
      this.kept?.shown === set ? this.kept.old : set.find().sort(byStart));
    const removed: Decoration[] = [];
    const added: Decoration[] = [];
    while (this.next < wanted.length || this.old < shown.length) {
      // The decorations that start at the next position, in both lists.
      const at = Math.min(wanted[this.next]?.from ?? Infinity, shown[this.old]?.from ?? Infinity);
      if (at >= until && removed.length + added.length >= limit) break;
      let w = this.next;
      while (w < wanted.length && wanted[w]!.from === at) w++;
      let s = this.old;
      while (s < shown.length && shown[s]!.from === at) s++;
      if (w - this.next === 1 && s - this.old === 1 && same(wanted[this.next]!, shown[this.old]!)) {
        this.next = w;
        this.old = s;
        continue;
      }
      const left = shown.slice(this.old, s);
      for (let i = this.next; i < w; i++) {
        const k = left.findIndex((d) => same(d, wanted[i]!));
        if (k >= 0) left.splice(k, 1);
        else added.push(wanted[i]!);
      }
      removed.push(...left);
      this.next = w;
      this.old = s;
    }
    if (removed.length === 0 && added.length === 0) return null;
    return set.remove(removed).add(doc, added);
  }
}
