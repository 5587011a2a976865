// The member of a group or canvas being worked on: at most one per page,
// named by the group's and the member's ids. It changes only through the
// transaction meta of its key, and ends when the group is no longer the
// node-selected drawing.
import { NodeSelection, Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { isObj } from '../model/types';

export interface MemberSelection {
  group: string;
  member: string;
}

export const memberSelectionKey = new PluginKey<MemberSelection | null>('fennoryMemberSelection');

/** The id of the node-selected drawing, if any. */
function selectedDrawingId(state: EditorState): string | null {
  const sel = state.selection;
  if (!(sel instanceof NodeSelection) || sel.node.type.name !== 'drawing') return null;
  const value = sel.node.attrs.value as unknown;
  return isObj(value) ? String(value.id ?? '') : null;
}

export const memberSelectionPlugin = new Plugin<MemberSelection | null>({
  key: memberSelectionKey,
  state: {
    init: () => null,
    apply(tr, current, _before, after) {
      const given = tr.getMeta(memberSelectionKey) as MemberSelection | null | undefined;
      const next = given === undefined ? current : given;
      return next && selectedDrawingId(after) === next.group ? next : null;
    },
  },
});

/** The selected member of a group, by the group's id; null when none is. */
export function selectedMember(state: EditorState, group: string): string | null {
  const m = memberSelectionKey.getState(state);
  return m && m.group === group ? m.member : null;
}

/** Selects a member of a group (null: none); false when the member selection is not installed. */
export function selectMember(view: EditorView, group: string, member: string | null): boolean {
  if (memberSelectionKey.getState(view.state) === undefined) return false;
  view.dispatch(view.state.tr.setMeta(memberSelectionKey, member ? { group, member } : null));
  return true;
}
