// What the Selection pane lists: the document's pictures and drawings, with
// the flags it changes.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { Transaction } from '@tiptap/pm/state';
import { isObj, type JsonObject } from '../model/types';

export type ObjectKind = 'picture' | 'textBox' | 'group' | 'canvas' | 'shape';

export interface DocObject {
  pos: number;
  kind: ObjectKind;
  name: string;
  hidden: boolean;
  floating: boolean;
  z: number;
}

function anchorOf(node: PMNode): JsonObject | null {
  const anchor = node.type.name === 'image' ? node.attrs.anchor : drawingValue(node).anchor;
  return isObj(anchor) ? anchor : null;
}

function drawingValue(node: PMNode): JsonObject {
  return isObj(node.attrs.value) ? (node.attrs.value as JsonObject) : {};
}

function kindOf(node: PMNode): ObjectKind {
  if (node.type.name === 'image') return 'picture';
  const kind = drawingValue(node).kind;
  return kind === 'textBox' || kind === 'group' || kind === 'canvas' ? kind : 'shape';
}

export const DEFAULT_NAMES: Record<ObjectKind, string> = {
  picture: 'Picture',
  textBox: 'Text Box',
  group: 'Group',
  canvas: 'Canvas',
  shape: 'Shape',
};

/** Every picture and drawing in document order; an unnamed one is named by its kind and number. */
export function objectsOf(doc: PMNode): DocObject[] {
  const objects: DocObject[] = [];
  const counts = new Map<ObjectKind, number>();
  doc.descendants((node, pos) => {
    const isDrawing = node.type.name === 'drawing' && isObj(node.attrs.value);
    if (node.type.name !== 'image' && !isDrawing) return true;
    const kind = kindOf(node);
    const n = (counts.get(kind) ?? 0) + 1;
    counts.set(kind, n);
    const own = node.type.name === 'image' ? node.attrs.name : drawingValue(node).name;
    const anchor = anchorOf(node);
    objects.push({
      pos,
      kind,
      name: typeof own === 'string' && own.trim() ? own : DEFAULT_NAMES[kind] + ' ' + String(n),
      hidden: (node.type.name === 'image' ? node.attrs.hidden : drawingValue(node).hidden) === true,
      floating: anchor !== null,
      z: typeof anchor?.z === 'number' ? anchor.z : 0,
    });
    return false;
  });
  return objects;
}

/** The Selection pane's order: topmost first, later ones first among equals. */
export function topmostFirst(objects: readonly DocObject[]): DocObject[] {
  return [...objects].sort((a, b) => b.z - a.z || b.pos - a.pos);
}

/** Sets an object's name (blank removes it) and hidden flag. */
export function setObjectProps(
  tr: Transaction,
  pos: number,
  props: { name?: string; hidden?: boolean },
): Transaction {
  const node = tr.doc.nodeAt(pos);
  if (!node) return tr;
  const name = props.name?.trim();
  if (node.type.name === 'image') {
    if (props.name !== undefined) tr.setNodeAttribute(pos, 'name', name || null);
    if (props.hidden !== undefined) tr.setNodeAttribute(pos, 'hidden', props.hidden);
    return tr;
  }
  const value: JsonObject = { ...drawingValue(node) };
  if (props.name !== undefined) {
    if (name) value.name = name;
    else delete value.name;
  }
  if (props.hidden === true) value.hidden = true;
  else if (props.hidden === false) delete value.hidden;
  return tr.setNodeAttribute(pos, 'value', value);
}
