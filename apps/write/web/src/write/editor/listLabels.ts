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

/**
 * A paragraph id, the label it shows (`held` false when it is the
 * paragraph's own again) and the paragraph's place.
 */
export type ShownLabel = readonly [id: number, label: string | null, held: boolean, pos: number];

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

// Labels written at once: those near the caret, which an edit keeps in
// view, up to a tall screen of one-line items and a few pages of text away;
// the others a slice at a time after it, so that renumbering a long list
// holds up neither the reply nor the frame that shows it. Each label written
// restyles and lays out its paragraph before the reply is done. In a
// contract whose clauses stand pages apart, only the few clauses around the
// caret are written at once.
const AT_ONCE = 80;
const NEAR = 30000;
const SLICE = 2000;

/** The ids whose elements are still to show their labels, by the editor's element. */
interface Pending {
  view: EditorView;
  ids: number[];
  timer: ReturnType<typeof setTimeout> | null;
}
const pending = new WeakMap<Element, Pending>();

/** Writes the label the text block `id` shows now into its element. */
function show(view: EditorView, id: number): void {
  const shown = drawn.get(view)?.get(id);
  if (shown) writeLabel(shown.dom, labelOf(view.state, shown.node));
}

/** Writes every label still waiting into the editor element `editor`: before it is printed. */
export function writePendingLabels(editor: Element): void {
  const waiting = pending.get(editor);
  if (!waiting) return;
  pending.delete(editor);
  if (waiting.timer) clearTimeout(waiting.timer);
  for (const id of waiting.ids) show(waiting.view, id);
}

function showLater(view: EditorView, ids: Iterable<number>): void {
  let waiting = pending.get(view.dom);
  if (!waiting) pending.set(view.dom, (waiting = { view, ids: [], timer: null }));
  for (const id of ids) waiting.ids.push(id);
  const slice = () => {
    const { ids: left } = waiting;
    const end = Math.max(0, left.length - SLICE);
    for (let i = left.length - 1; i >= end; i--) show(view, left[i]!);
    left.length = end;
    waiting.timer = left.length ? setTimeout(slice, 0) : null;
    if (!left.length) pending.delete(view.dom);
  };
  waiting.timer ??= setTimeout(slice, 0);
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
      const { latest } = labels;
      // The first at or after the caret, and those near it on either side.
      const caret = view.state.selection.head;
      let low = 0;
      for (let high = latest.length; low < high;) {
        const mid = (low + high) >> 1;
        if (latest[mid]![3] < caret) low = mid + 1;
        else high = mid;
      }
      const near = (i: number) => Math.abs(latest[i]![3] - caret) <= NEAR;
      let [from, to] = [low, low];
      while (
        to - from < AT_ONCE &&
        ((from > 0 && near(from - 1)) || (to < latest.length && near(to)))
      ) {
        if (to < latest.length && near(to)) to++;
        if (to - from < AT_ONCE && from > 0 && near(from - 1)) from--;
      }
      for (let i = from; i < to; i++) show(view, latest[i]![0]);
      if (from > 0 || to < latest.length)
        // Taken from the end: those after the window first, nearest first.
        showLater(view, [
          ...latest.slice(0, from).map(([id]) => id),
          ...latest
            .slice(to)
            .map(([id]) => id)
            .reverse(),
        ]);
    },
  }),
});
