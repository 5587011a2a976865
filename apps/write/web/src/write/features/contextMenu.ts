// The editor's context menu as the kernel knows it: what its items depend on,
// read from the editor's state, and the items themselves, which the frame
// composes from the features' and supplies here. The touch bar shows the same
// items as the menu.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { NodeSelection, type EditorState } from '@tiptap/pm/state';
import type { MenuEntry } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import { listParagraph } from '../editor/operations';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from './features';

export interface MenuState {
  empty: boolean;
  picture: boolean;
  table: boolean;
  link: boolean;
  field: boolean;
  note: 'foot' | 'end' | null;
  list: number | null;
}

function ancestor(state: EditorState, name: string): PMNode | null {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type.name === name) return $from.node(d);
  return null;
}

/** What the menu's items depend on, read from an editor state. */
export function menuState(state: EditorState): MenuState {
  const { selection } = state;
  const selected = selection instanceof NodeSelection ? selection.node : null;
  const { $from, empty } = selection;
  const linkType = state.schema.marks.link;
  const linked =
    (selected && selected.attrs.link != null) ||
    (selected?.type.name === 'drawing' && selected.attrs.value?.link != null) ||
    (!!linkType &&
      ($from.marks().some((m) => m.type === linkType) ||
        (!empty && state.doc.rangeHasMark(selection.from, selection.to, linkType))));
  const isField = (node: PMNode | null | undefined) => node?.type.name === 'field';
  const table = ancestor(state, 'table');
  const note = ancestor(state, 'note');
  return {
    empty,
    picture: selected?.type.name === 'image',
    table: table !== null,
    link: !!linked,
    field: !empty || isField($from.nodeBefore) || isField($from.nodeAfter),
    note: note ? (note.attrs.kind === 'end' ? 'end' : 'foot') : null,
    list: listParagraph(state),
  };
}

export interface MenuActions {
  editor: Editor;
  ctl: SyncController;
  features: WriteFeatures;
  t: Translate;
}

/** Makes the menu's items, in their order, for a state. */
export type MenuItems = (state: MenuState, actions: MenuActions) => MenuEntry[];

let items: MenuItems = () => [];

/** Sets what makes the menu's items (the frame does, at start). */
export function supplyMenuItems(make: MenuItems): void {
  items = make;
}

/** The menu's items for a state, as the frame makes them. */
export function contextMenuItems(state: MenuState, actions: MenuActions): MenuEntry[] {
  return items(state, actions);
}
