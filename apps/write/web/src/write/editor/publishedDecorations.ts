// Decorations a plugin works out outside the transaction (from the layout
// the browser drew) and publishes through the transaction's meta under its
// key: each published set replaces the last, which edits meanwhile map.
import type { PluginKey, StateField } from '@tiptap/pm/state';
import { DecorationSet } from '@tiptap/pm/view';

export function publishedDecorations(key: PluginKey<DecorationSet>): StateField<DecorationSet> {
  return {
    init: () => DecorationSet.empty,
    apply(tr, set) {
      const next = tr.getMeta(key) as DecorationSet | undefined;
      if (next) return next;
      return tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
    },
  };
}
