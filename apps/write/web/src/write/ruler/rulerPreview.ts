// Shows the indents a ruler drag would set on the paragraphs it would set them
// on, as node decorations, without touching the document or the history.
import { Plugin, PluginKey, type EditorState, type Transaction } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { RulerIndent } from './rulerModel';

export interface RulerPreview {
  ids: number[];
  indent: RulerIndent;
}

export const rulerPreviewKey = new PluginKey<DecorationSet>('fennoryRulerPreview');

const px = (twips: number) => (Math.round((twips / 15) * 10) / 10).toString() + 'px';

function decorations(state: EditorState, preview: RulerPreview): DecorationSet {
  const ids = new Set(preview.ids);
  const { left, right, first } = preview.indent;
  const style = `margin-left: ${px(left)}; margin-right: ${px(right)}; text-indent: ${px(first)}`;
  const out: Decoration[] = [];
  state.doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    if (ids.has(node.attrs.id as number))
      out.push(Decoration.node(pos, pos + node.nodeSize, { style, 'data-ruler-preview': '' }));
    return false;
  });
  return DecorationSet.create(state.doc, out);
}

export function rulerPreviewPlugin(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: rulerPreviewKey,
    state: {
      init: () => DecorationSet.empty,
      apply(tr, set, _old, state) {
        const meta = tr.getMeta(rulerPreviewKey) as RulerPreview | null | undefined;
        if (meta === undefined) return set.map(tr.mapping, tr.doc);
        return meta === null ? DecorationSet.empty : decorations(state, meta);
      },
    },
    props: { decorations: (state) => rulerPreviewKey.getState(state) },
  });
}

/** A transaction that shows (or with null removes) the preview, kept out of the undo history. */
export function previewTransaction(state: EditorState, preview: RulerPreview | null): Transaction {
  return state.tr.setMeta(rulerPreviewKey, preview).setMeta('addToHistory', false);
}
