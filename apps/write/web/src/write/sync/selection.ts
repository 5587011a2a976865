// Saving the selection as (block id, model offset) so it survives rebuilds.
import { NodeSelection, TextSelection, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { Node as PMNode } from '@tiptap/pm/model';
import { blockPosById, editorOffset, modelOffset } from '../convert/toModel';
import { TEXT_BLOCKS } from '../schema/extensions';

interface SavedPos {
  id: number | null;
  units: number;
  pos: number;
}

export interface SavedSelection {
  anchor: SavedPos;
  head: SavedPos;
  nodeType: string | null;
}

function savePos(doc: PMNode, pos: number): SavedPos {
  const $pos = doc.resolve(pos);
  const parent = $pos.parent;
  if (TEXT_BLOCKS.has(parent.type.name) && typeof parent.attrs.id === 'number') {
    return { id: parent.attrs.id, units: modelOffset(parent, $pos.parentOffset), pos };
  }
  return { id: null, units: 0, pos };
}

export function saveSelection(state: EditorState): SavedSelection {
  const sel = state.selection;
  return {
    anchor: savePos(state.doc, sel.anchor),
    head: savePos(state.doc, sel.head),
    nodeType: sel instanceof NodeSelection ? sel.node.type.name : null,
  };
}

function restorePos(tr: Transaction, saved: SavedPos): number {
  if (saved.id !== null) {
    const at = blockPosById(tr.doc, saved.id);
    const node = at === null ? null : tr.doc.nodeAt(at);
    if (at !== null && node && TEXT_BLOCKS.has(node.type.name))
      return at + 1 + editorOffset(node, saved.units);
  }
  return Math.max(0, Math.min(tr.mapping.map(saved.pos), tr.doc.content.size));
}

/** Puts the saved selection back after a rebuild; failures leave the mapped selection. */
export function restoreSelection(tr: Transaction, saved: SavedSelection): void {
  try {
    const anchor = restorePos(tr, saved.anchor);
    const head = restorePos(tr, saved.head);
    if (saved.nodeType !== null) {
      const from = Math.min(anchor, head);
      const node = tr.doc.nodeAt(from);
      if (
        node &&
        node.type.name === saved.nodeType &&
        from + node.nodeSize === Math.max(anchor, head)
      ) {
        tr.setSelection(NodeSelection.create(tr.doc, from));
        return;
      }
    }
    // A text selection needs both ends in text; otherwise the mapped selection stays.
    const $anchor = tr.doc.resolve(anchor);
    const $head = tr.doc.resolve(head);
    if ($anchor.parent.inlineContent && $head.parent.inlineContent)
      tr.setSelection(new TextSelection($anchor, $head));
  } catch {
    // The mapped selection stays.
  }
}
