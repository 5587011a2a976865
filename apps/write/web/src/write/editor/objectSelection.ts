// Several pictures and drawings selected at once. The editor holds one node
// selection; the objects selected beside it are kept here as positions,
// mapped through every change and outlined like the node-selected one. The
// selection as a whole is the node-selected object followed by the others.
import type { Node as PMNode } from '@tiptap/pm/model';
import { NodeSelection, Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';

export const objectsKey = new PluginKey<readonly number[]>('fennoryObjects');

/** A picture, or a drawing with a value. */
export function isObject(node: PMNode | null | undefined): boolean {
  if (!node) return false;
  if (node.type.name === 'image') return true;
  const value = node.attrs.value as unknown;
  return node.type.name === 'drawing' && typeof value === 'object' && value !== null;
}

function nodeSelected(state: EditorState): number | null {
  const sel = state.selection;
  return sel instanceof NodeSelection && isObject(sel.node) ? sel.from : null;
}

/** The positions of the selected objects: the node-selected one first, then the others. */
export function selectedObjects(state: EditorState): number[] {
  const first = nodeSelected(state);
  if (first === null) return [];
  const extra = objectsKey.getState(state) ?? [];
  return [first, ...extra.filter((p) => p !== first && isObject(state.doc.nodeAt(p)))];
}

/** Node-selects the first object and selects the others beside it. */
export function selectObjects(view: EditorView, positions: readonly number[]): boolean {
  const { doc } = view.state;
  const wanted = [...new Set(positions)].filter((p) => isObject(doc.nodeAt(p)));
  if (wanted.length === 0) return false;
  const [first, ...rest] = wanted;
  view.dispatch(
    view.state.tr.setSelection(NodeSelection.create(doc, first!)).setMeta(objectsKey, rest),
  );
  return true;
}

/** The selection with one more object, which becomes the last; the first when none is selected. */
export function withObject(selected: readonly number[], pos: number): number[] {
  return [...selected.filter((p) => p !== pos), pos];
}

export const objectSelectionPlugin = new Plugin<readonly number[]>({
  key: objectsKey,
  state: {
    init: () => [],
    apply(tr, extra, before, after) {
      const given = tr.getMeta(objectsKey) as readonly number[] | undefined;
      if (given) return given;
      const first = nodeSelected(after);
      if (first === null) return extra.length ? [] : extra;
      // Another object chosen (not the same one kept through a change) ends the set.
      if (tr.selectionSet && tr.mapping.map(before.selection.from) !== first) return [];
      if (!tr.docChanged) return extra;
      const mapped: number[] = [];
      for (const p of extra) {
        const r = tr.mapping.mapResult(p, 1);
        if (!r.deleted && isObject(after.doc.nodeAt(r.pos))) mapped.push(r.pos);
      }
      return mapped;
    },
  },
  props: {
    decorations(state) {
      const [, ...extra] = selectedObjects(state);
      if (!extra.length) return null;
      return DecorationSet.create(
        state.doc,
        extra.map((p) =>
          Decoration.node(p, p + state.doc.nodeAt(p)!.nodeSize, { class: 'fny-object-extra' }),
        ),
      );
    },
  },
});
