// List labels renumbered since their paragraphs were last drawn. Enter near
// the top of a long list renumbers every item below it; writing each new
// label into its paragraph would copy and redraw thousands of nodes, so a
// label whose text alone changed is kept here by paragraph id and written
// into the paragraph's element alone. A paragraph that gains or loses its
// label still changes in the document (its indent follows), and so does
// one the native side sends again, whose own label then holds.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';

/** A paragraph id and the label it shows; `held` false when it is the paragraph's own again. */
export type ShownLabel = readonly [id: number, label: string | null, held: boolean];

interface Labels {
  /** The labels newer than their paragraphs' own, by paragraph id. */
  held: ReadonlyMap<number, string>;
  /** What the last transaction that changed them changed, for the elements. */
  latest: readonly ShownLabel[];
}

const EMPTY: Labels = { held: new Map(), latest: [] };
const key = new PluginKey<Labels>('fennoryListLabels');

/** The label a text block shows: the newer one held for it, else its own. */
export function labelOf(state: EditorState, node: PMNode): string | null {
  const id = node.attrs.id;
  const held = typeof id === 'number' ? key.getState(state)?.held.get(id) : undefined;
  return held ?? (node.attrs.listLabel as string | null) ?? null;
}

/** The labels held newer than their paragraphs', by paragraph id. */
export function heldLabels(state: EditorState): ReadonlyMap<number, string> {
  return key.getState(state)?.held ?? EMPTY.held;
}

/** Has `tr` show these labels. */
export function showLabels(tr: Transaction, labels: readonly ShownLabel[]): Transaction {
  return tr.setMeta(key, labels);
}

/** Has `tr` drop every held label: the document it brings carries its own. */
export function dropHeldLabels(tr: Transaction): Transaction {
  return tr.setMeta(key, 'drop');
}

/** Whether `tr` changed a label shown, in the document or beside it. */
export function relabels(tr: Transaction): boolean {
  return tr.docChanged || tr.getMeta(key) !== undefined;
}

// The element and node of each text block shown, by id, in each editor.
interface Drawn {
  dom: HTMLElement;
  node: PMNode;
}
const drawn = new WeakMap<EditorView, Map<number, Drawn>>();

/** Notes that `dom` draws `node` in `view`. */
export function drawsBlock(view: EditorView, node: PMNode, dom: HTMLElement): void {
  const id = node.attrs.id;
  if (typeof id !== 'number') return;
  let map = drawn.get(view);
  if (!map) drawn.set(view, (map = new Map()));
  map.set(id, { dom, node });
}

/** Notes that `dom` no longer draws `node`. */
export function forgetsBlock(view: EditorView, node: PMNode, dom: HTMLElement): void {
  const map = drawn.get(view);
  if (map?.get(node.attrs.id as number)?.dom === dom) map.delete(node.attrs.id as number);
}

/** Writes a label into its element as the schema draws it, where it shows another. */
export function writeLabel(dom: HTMLElement, label: string | null): void {
  if (dom.getAttribute('data-label') === label) return;
  if (label == null) dom.removeAttribute('data-label');
  else dom.setAttribute('data-label', label);
}

export const listLabels = new Plugin<Labels>({
  key,
  state: {
    init: () => EMPTY,
    apply(tr, labels) {
      const meta = tr.getMeta(key) as readonly ShownLabel[] | 'drop' | undefined;
      if (meta === undefined) return labels;
      if (meta === 'drop') return EMPTY;
      const held = new Map(labels.held);
      for (const [id, label, keep] of meta) {
        if (keep && label != null) held.set(id, label);
        else held.delete(id);
      }
      return { held, latest: meta };
    },
  },
  view: () => ({
    update(view, previous) {
      const labels = key.getState(view.state)!;
      const before = key.getState(previous)!;
      const map = drawn.get(view);
      if (labels === before || !map) return;
      if (labels === EMPTY) {
        // Each paragraph shows its own label again.
        for (const id of before.held.keys()) {
          const shown = map.get(id);
          if (shown) writeLabel(shown.dom, (shown.node.attrs.listLabel as string | null) ?? null);
        }
        return;
      }
      for (const [id, label] of labels.latest) {
        const shown = map.get(id);
        if (shown) writeLabel(shown.dom, label);
      }
    },
  }),
});
