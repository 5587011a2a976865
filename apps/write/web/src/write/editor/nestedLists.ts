// The editor framework's list toggle turns the list around the selection
// into the other kind in place. A list nested in it that the editor made
// (by Tab, say) has no list id of its own and reads back with its enclosing
// list's: once that list is of the other kind, the nested items would read
// back as a new list of their own kind, and go to the native side as such,
// out of the list they are in. So before the toggle, each nested list is
// given the list id and level it reads back with now, which changes nothing
// it stands for.
import { commands, Extension } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { Transaction } from '@tiptap/pm/state';
import { enclosingListContext, listContext } from '../convert/toModel';
import { LIST_TYPES } from '../schema/extensions';

/** The range of the outermost list around a position, else the position itself. */
function outerList(doc: PMNode, pos: number): { from: number; to: number } {
  const $pos = doc.resolve(pos);
  for (let depth = 1; depth <= $pos.depth; depth++)
    if (LIST_TYPES.has($pos.node(depth).type.name))
      return { from: $pos.before(depth), to: $pos.after(depth) };
  return { from: pos, to: pos };
}

/** Gives every nested list around the selection without a list id the one it reads back with. */
function pinNestedLists(tr: Transaction): void {
  const { doc, selection } = tr;
  const from = outerList(doc, selection.from).from;
  const to = outerList(doc, selection.to).to;
  doc.nodesBetween(from, to, (node, pos) => {
    if (!LIST_TYPES.has(node.type.name) || typeof node.attrs.numId === 'number') return true;
    const enclosing = enclosingListContext(doc.resolve(pos));
    if (!enclosing) return true;
    const { numId, level } = listContext(node, enclosing);
    tr.setNodeMarkup(pos, undefined, { ...node.attrs, numId, level });
    return true;
  });
}

/** The list toggle of every entry point (ribbon, shortcuts), with the nested lists kept. */
export const keepNestedLists = Extension.create({
  name: 'keepNestedLists',
  addCommands() {
    return {
      toggleList: (listType, itemType, keepMarks, attributes) => (props) => {
        pinNestedLists(props.tr);
        return commands.toggleList(listType, itemType, keepMarks, attributes)(props);
      },
    };
  },
});
