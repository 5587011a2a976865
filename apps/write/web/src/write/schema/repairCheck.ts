// The table framework checks every table a transaction touched for a broken
// grid, which maps the whole table anew: in a long table that is the most
// costly part of a keystroke. Edits that stay inside one cell's content
// cannot break the grid, so for them the check is left out; the selection
// is still normalized as before.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, type Transaction } from '@tiptap/pm/state';
import { tableEditingKey } from '@tiptap/pm/tables';
import { AddMarkStep, RemoveMarkStep, ReplaceStep, type Step } from '@tiptap/pm/transform';

const isTableRole = (node: PMNode) => node.type.spec.tableRole != null;

/** Whether `step`, applied to `doc`, changes only the content of one table cell. */
function insideOneCell(doc: PMNode, step: Step): boolean {
  // Marks never change the shape of a table.
  if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) return true;
  if (!(step instanceof ReplaceStep)) return false;
  const $from = doc.resolve(step.from);
  const $to = doc.resolve(step.to);
  let cell = $from.depth;
  while (cell > 0 && !/cell/.test(String($from.node(cell).type.spec.tableRole))) cell--;
  if (cell === 0 || $to.depth < cell || $to.before(cell) !== $from.before(cell)) return false;
  // The replaced content lies in the cell (or is the cell's own) and brings no table with it.
  if ($from.depth - step.slice.openStart < cell) return false;
  let table = false;
  step.slice.content.descendants((node) => {
    if (isTableRole(node)) table = true;
    return !table;
  });
  return !table;
}

const cellEdit = (tr: Transaction) => tr.steps.every((step, i) => insideOneCell(tr.docs[i]!, step));

/**
 * The framework's table editing plugin with its grid check left out for
 * transactions that only edit inside cells; any other plugin as it is.
 */
export function skipCellRepairCheck(plugin: Plugin): Plugin {
  const append = plugin.spec.appendTransaction;
  if (plugin.spec.key !== tableEditingKey || !append) return plugin;
  return new Plugin({
    ...plugin.spec,
    // Given the new document as the old, the check finds nothing changed.
    appendTransaction: (trs, oldState, state) =>
      append(trs, trs.every(cellEdit) ? state : oldState, state),
  });
}
