// Backspace and Delete at the edges of lists. In the model a list is only
// numbering on paragraphs, so joining a paragraph to a list item joins two
// paragraphs' text; the editor's own list keys would instead move the whole
// paragraph into (or out of) the list. What Backspace does at the start of a
// list item is the native side's to decide.
import { Extension } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection, type Command, type EditorState } from '@tiptap/pm/state';
import { LIST_TYPES, TEXT_BLOCKS } from '../schema/extensions';
import type { SyncController } from '../sync/controller';

/** The end of the content of the last text block inside a node that starts at `start`. */
function lastTextEnd(node: PMNode, start: number): number | null {
  let end: number | null = null;
  node.descendants((child, pos) => {
    if (child.isTextblock) end = start + 1 + pos + child.nodeSize - 1;
    return !child.isTextblock;
  });
  return end;
}

/** Moves the text block at `blockPos` to the end of the text at `targetEnd` (which lies before it). */
function joinInto(state: EditorState, blockPos: number, block: PMNode, targetEnd: number) {
  const tr = state.tr.delete(blockPos, blockPos + block.nodeSize).insert(targetEnd, block.content);
  return tr.setSelection(TextSelection.create(tr.doc, targetEnd)).scrollIntoView();
}

function cursorOf(state: EditorState) {
  const selection = state.selection;
  return selection instanceof TextSelection ? selection.$cursor : null;
}

function inListItem($pos: NonNullable<ReturnType<typeof cursorOf>>): boolean {
  for (let d = $pos.depth; d > 0; d--) if ($pos.node(d).type.name === 'listItem') return true;
  return false;
}

/** Backspace at the start of a paragraph right after a list: its text joins the last item's. */
export const joinAfterList: Command = (state, dispatch) => {
  const $cursor = cursorOf(state);
  if (!$cursor || $cursor.parentOffset > 0 || !TEXT_BLOCKS.has($cursor.parent.type.name))
    return false;
  if ($cursor.depth < 1 || inListItem($cursor)) return false;
  const index = $cursor.index($cursor.depth - 1);
  if (index === 0) return false;
  const before = $cursor.node($cursor.depth - 1).child(index - 1);
  if (!LIST_TYPES.has(before.type.name)) return false;
  const blockPos = $cursor.before();
  const end = lastTextEnd(before, blockPos - before.nodeSize);
  if (end === null) return false;
  dispatch?.(joinInto(state, blockPos, $cursor.parent, end));
  return true;
};

/** Delete at the end of a list's last text: the paragraph after the list joins it. */
export const joinListEnd: Command = (state, dispatch) => {
  const $cursor = cursorOf(state);
  if (!$cursor || $cursor.parentOffset < $cursor.parent.content.size) return false;
  let depth = 0;
  for (let d = 1; d < $cursor.depth; d++) {
    if (LIST_TYPES.has($cursor.node(d).type.name)) {
      depth = d;
      break;
    }
  }
  if (depth === 0) return false;
  if (lastTextEnd($cursor.node(depth), $cursor.before(depth)) !== $cursor.pos) return false;
  const after = $cursor.after(depth);
  const next = state.doc.resolve(after).nodeAfter;
  if (!next || !TEXT_BLOCKS.has(next.type.name)) return false;
  dispatch?.(joinInto(state, after, next, $cursor.pos));
  return true;
};

/** Backspace at the start of a list item's first paragraph: listBackspace once the queue is idle. */
export function listBackspace(controller: SyncController): Command {
  return (state) => {
    const $cursor = cursorOf(state);
    if (!$cursor || $cursor.parentOffset > 0 || $cursor.depth < 1) return false;
    const item = $cursor.node($cursor.depth - 1);
    if (item.type.name !== 'listItem' || $cursor.index($cursor.depth - 1) !== 0) return false;
    const id = $cursor.parent.attrs.id;
    if (typeof id !== 'number') return true;
    void controller.idle().then(() => {
      const block = controller.realId(id);
      // A block the native side never answered for has no id it knows.
      if (block >= 0) return controller.run({ type: 'listBackspace', block });
    });
    return true;
  };
}

export function listKeys(controller: SyncController) {
  return Extension.create({
    name: 'fennoryListKeys',
    // Before the framework's own list keys.
    priority: 150,
    addKeyboardShortcuts() {
      const run = (command: Command) => () => command(this.editor.state, this.editor.view.dispatch);
      return {
        Backspace: () => run(listBackspace(controller))() || run(joinAfterList)(),
        Delete: run(joinListEnd),
      };
    },
  });
}
