// The table framework "repairs" rows it finds short by adding cells, but a
// row that skips grid columns before or after its cells is the document's
// own shape: the page never changes a table's cells itself. Its check would
// also compare every changed node of a transaction against the old document,
// which for a reply relabelling a long list is most of the reply's cost, so
// it is not run at all; the selection is still normalized as before.
import { Plugin } from '@tiptap/pm/state';
import { tableEditingKey } from '@tiptap/pm/tables';

/** The framework's table editing plugin without its grid repair; any other plugin as it is. */
export function withoutTableRepair(plugin: Plugin): Plugin {
  const append = plugin.spec.appendTransaction;
  if (plugin.spec.key !== tableEditingKey || !append) return plugin;
  return new Plugin({
    ...plugin.spec,
    // Given the new document as the old, the check finds nothing changed.
    appendTransaction: (trs, _oldState, state) => append(trs, state, state),
  });
}
