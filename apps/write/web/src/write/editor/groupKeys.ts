// Backspace, Delete and Enter across the display groups of a long body.
// Groups are not part of the document, so a paragraph at the start of a group
// must join the paragraph before it as if the two were siblings. The boundary
// between the groups goes first, in its own transaction, which changes
// nothing in the model; the ordinary keys then see the two blocks side by
// side. Enter in an empty paragraph splits it as it does outside groups,
// rather than lifting it out of its group, which the model would not see.
// The groups that hold the selection are marked so that the browser never
// skips them as out of view.
import { Extension } from '@tiptap/core';
import type { ResolvedPos } from '@tiptap/pm/model';
import {
  Plugin,
  PluginKey,
  TextSelection,
  type EditorState,
  type Transaction,
} from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { GROUP } from '../schema/extensions';

/** The position between two groups that the cursor's block sits right after or before, if any. */
function groupBoundary($pos: ResolvedPos, backward: boolean): number | null {
  for (let d = $pos.depth - 1; d >= 0; d--) {
    const index = $pos.index(d);
    const parent = $pos.node(d);
    const atEdge = backward ? index === 0 : index === parent.childCount - 1;
    if (atEdge) continue;
    const here = parent.child(index);
    const other = parent.child(backward ? index - 1 : index + 1);
    if (here.type.name !== GROUP || other.type.name !== GROUP) return null;
    return backward ? $pos.before(d + 1) : $pos.after(d + 1);
  }
  return null;
}

/** Joins the groups on the cursor's side, level by level; null when there are none. */
export function joinGroups(state: EditorState, backward: boolean): Transaction | null {
  const selection = state.selection;
  if (!(selection instanceof TextSelection) || !selection.$cursor) return null;
  const $cursor = selection.$cursor;
  const atEdge = backward
    ? $cursor.parentOffset === 0
    : $cursor.parentOffset === $cursor.parent.content.size;
  if (!atEdge) return null;
  const tr = state.tr;
  let pos = $cursor.pos;
  // Each join removes one level of boundary; the levels are few.
  for (let boundary = groupBoundary(tr.doc.resolve(pos), backward); boundary !== null;) {
    tr.join(boundary);
    pos = tr.mapping.map($cursor.pos);
    boundary = groupBoundary(tr.doc.resolve(pos), backward);
  }
  return tr.docChanged ? tr.setMeta('addToHistory', false) : null;
}

/**
 * The class of the display groups that hold an end of the selection, or the
 * document's first or last block, which Ctrl+Home and Ctrl+End go to.
 */
export const CARET_GROUP = 'fny-caret';

/**
 * The browser decides which groups to skip only when it next renders, so a
 * group that just received the caret (a new paragraph, a rebuilt one) can
 * still count as out of view when the next key comes, and the browser then
 * types into the group's start instead of at the caret.
 */
export function caretGroups(state: EditorState): DecorationSet {
  const decorations: Decoration[] = [];
  const seen = new Set<number>();
  for (const $pos of [state.selection.$from, state.selection.$to]) {
    for (let d = 1; d <= $pos.depth && $pos.node(d).type.name === GROUP; d++) {
      const from = $pos.before(d);
      if (seen.has(from)) continue;
      seen.add(from);
      decorations.push(Decoration.node(from, from + $pos.node(d).nodeSize, { class: CARET_GROUP }));
    }
  }
  // The browser finds no place in a group it skips: Ctrl+End stopped at the
  // last group's start while the layout had not sized the groups yet.
  for (const last of [false, true]) {
    let parent = state.doc;
    let start = 0;
    for (;;) {
      const group = last ? parent.lastChild : parent.firstChild;
      if (group?.type.name !== GROUP) break;
      const from = last ? start + parent.content.size - group.nodeSize : start;
      if (!seen.has(from)) {
        seen.add(from);
        decorations.push(Decoration.node(from, from + group.nodeSize, { class: CARET_GROUP }));
      }
      parent = group;
      start = from + 1;
    }
  }
  return decorations.length ? DecorationSet.create(state.doc, decorations) : DecorationSet.empty;
}

export const groupKeys = Extension.create({
  name: 'fennoryGroupKeys',
  // Before every other Backspace and Delete handling, which then sees siblings.
  priority: 1000,
  addKeyboardShortcuts() {
    const join = (backward: boolean) => () => {
      const tr = joinGroups(this.editor.state, backward);
      if (tr) this.editor.view.dispatch(tr);
      return false;
    };
    const splitInGroup = () => {
      const selection = this.editor.state.selection;
      const $cursor = selection instanceof TextSelection ? selection.$cursor : null;
      if (!$cursor || $cursor.parent.content.size || $cursor.node(-1).type.name !== GROUP)
        return false;
      return this.editor.commands.splitBlock();
    };
    return { Backspace: join(true), Delete: join(false), Enter: splitInGroup };
  },
  addProseMirrorPlugins() {
    return [
      new Plugin({ key: new PluginKey('fennoryCaretGroups'), props: { decorations: caretGroups } }),
    ];
  },
});
