// The stacking order of floating pictures and drawings. Changes are made to
// the objects' anchors in one transaction; the edit mapping sends them.
import type { Node as PMNode } from '@tiptap/pm/model';
import { NodeSelection, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { isObj, type JsonObject } from '../model/types';
import { defaultAnchor } from './anchor';

export type ArrangeHow = 'front' | 'back' | 'forward' | 'backward';

const Z_BASE = 251_658_240;
const Z_STEP = 1024;

/** The anchor of a picture or drawing node, or null when it is inline or no object. */
export function objectAnchor(node: PMNode): JsonObject | null {
  if (node.type.name === 'image') return isObj(node.attrs.anchor) ? node.attrs.anchor : null;
  if (node.type.name !== 'drawing') return null;
  const value = node.attrs.value as unknown;
  return isObj(value) && isObj(value.anchor) ? value.anchor : null;
}

/** The node's attributes with another anchor. */
export function withAnchor(node: PMNode, anchor: JsonObject): Record<string, unknown> {
  if (node.type.name === 'image') return { ...node.attrs, anchor };
  return { ...node.attrs, value: { ...(node.attrs.value as JsonObject), anchor } };
}

/** Gives the object at pos another anchor by an attribute step, which keeps every selection of it. */
export function setAnchor(tr: Transaction, pos: number, node: PMNode, anchor: JsonObject): void {
  const key = node.type.name === 'image' ? 'anchor' : 'value';
  tr.setNodeAttribute(pos, key, withAnchor(node, anchor)[key]);
}

interface Floating {
  pos: number;
  node: PMNode;
  z: number;
}

function floatingObjects(state: EditorState): Floating[] {
  const out: Floating[] = [];
  state.doc.descendants((node, pos) => {
    const anchor = objectAnchor(node);
    if (anchor) out.push({ pos, node, z: Number(anchor.z ?? 0) });
    return !node.isAtom;
  });
  // Array.sort is stable, so equal z keeps document order.
  return out.sort((a, b) => a.z - b.z);
}

/** True when the node-selected object floats, so that it has a place in the stacking order. */
export function canArrange(state: EditorState): boolean {
  const sel = state.selection;
  return sel instanceof NodeSelection && objectAnchor(sel.node) !== null;
}

/**
 * Moves the selected floating object in the stacking order and renumbers
 * every object whose stacking value no longer matches its rank; false when
 * nothing changes.
 */
export function arrange(view: EditorView, how: ArrangeHow): boolean {
  const { state } = view;
  if (!canArrange(state)) return false;
  const at = state.selection.from;
  const ranked = floatingObjects(state);
  const index = ranked.findIndex((o) => o.pos === at);
  if (index < 0) return false;
  const [moved] = ranked.splice(index, 1);
  const target =
    how === 'front'
      ? ranked.length
      : how === 'back'
        ? 0
        : how === 'forward'
          ? Math.min(ranked.length, index + 1)
          : Math.max(0, index - 1);
  // Already at the end it is moved to: renumbering alone would be an edit nobody sees.
  if (target === index) return false;
  ranked.splice(target, 0, moved!);
  const tr = state.tr;
  ranked.forEach((o, rank) => {
    const z = Z_BASE + Z_STEP * (rank + 1);
    const anchor = objectAnchor(o.node)!;
    if (anchor.z === z) return;
    setAnchor(tr, o.pos, o.node, { ...anchor, z });
  });
  if (!tr.docChanged) return false;
  view.dispatch(tr);
  return true;
}

export type AlignHow = 'left' | 'center' | 'right' | 'top' | 'middle' | 'bottom';
export type AlignTo = 'page' | 'margin';

/** One object's anchor aligned in one direction; an inline object starts from square wrapping. */
export function alignedAnchor(anchor: JsonObject | null, how: AlignHow, to: AlignTo): JsonObject {
  const base = anchor ?? defaultAnchor('square');
  const vertical = how === 'top' || how === 'middle' || how === 'bottom';
  const value = how === 'middle' ? 'center' : how;
  return { ...base, [vertical ? 'v' : 'h']: { relativeTo: to, place: { kind: 'align', value } } };
}

/** Gives the node-selected picture or drawing another anchor (none makes it inline). */
export function setObjectAnchor(view: EditorView, anchor: JsonObject | null): boolean {
  const sel = view.state.selection;
  if (!(sel instanceof NodeSelection)) return false;
  const { node } = sel;
  let attrs: Record<string, unknown>;
  if (node.type.name === 'image') attrs = { ...node.attrs, anchor };
  else if (node.type.name === 'drawing' && isObj(node.attrs.value)) {
    const value: JsonObject = { ...node.attrs.value };
    if (anchor) value.anchor = anchor;
    else delete value.anchor;
    attrs = { ...node.attrs, value };
  } else return false;
  const tr = view.state.tr.setNodeMarkup(sel.from, undefined, attrs);
  tr.setSelection(NodeSelection.create(tr.doc, sel.from));
  view.dispatch(tr);
  return true;
}

/** The anchor of the node-selected picture or drawing; undefined when none is selected. */
export function selectedAnchor(state: EditorState): JsonObject | null | undefined {
  const sel = state.selection;
  if (!(sel instanceof NodeSelection)) return undefined;
  const name = sel.node.type.name;
  return name === 'image' || name === 'drawing' ? objectAnchor(sel.node) : undefined;
}
