// What the side panes list: the document's headings for the Navigation
// pane and its pictures and drawings for the Selection pane, with the
// flags the Selection pane changes.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { Transaction } from '@tiptap/pm/state';
import { isObj, type JsonObject } from '../model/types';
import {
  paragraphStyleFormatting,
  paragraphStyleOf,
  styleChain,
  type StyleSheet,
} from '../styles/resolve';

export interface Heading {
  id: number;
  level: number;
  text: string;
  pos: number;
}

/** The deepest heading level listed. */
const NAVIGATION_DEPTH = 3;
/** The outline level that means body text. */
const BODY_TEXT = 9;

function headingLevelOf(id: string, name: string | undefined): number | null {
  const byId = /^Heading([1-9])$/.exec(id);
  if (byId) return Number(byId[1]);
  const byName = /^heading ([1-9])$/i.exec(name ?? '');
  return byName ? Number(byName[1]) : null;
}

/** A paragraph's heading level: its own or its style's outline level, else a heading style's. */
export function headingLevel(sheet: StyleSheet | null, node: PMNode): number | null {
  const own = isObj(node.attrs.extra) ? (node.attrs.extra as JsonObject).outlineLevel : undefined;
  const styleId = paragraphStyleOf(sheet, node);
  const outline =
    typeof own === 'number' ? own : paragraphStyleFormatting(sheet, styleId).outlineLevel;
  if (typeof outline === 'number') return outline < BODY_TEXT ? outline + 1 : null;
  for (const style of styleChain(sheet, styleId).reverse()) {
    const level = headingLevelOf(style.id, style.name);
    if (level !== null) return level;
  }
  if (node.type.name === 'heading') return Number(node.attrs.level) || null;
  return headingLevelOf(styleId, undefined);
}

const SKIPPED = new Set(['notes', 'table', 'image', 'drawing']);

/** The headings to the navigation depth, in document order. */
export function headingsOf(doc: PMNode, sheet: StyleSheet | null): Heading[] {
  const headings: Heading[] = [];
  doc.descendants((node, pos) => {
    if (SKIPPED.has(node.type.name)) return false;
    if (!node.isTextblock) return true;
    const id = node.attrs.id;
    const level = headingLevel(sheet, node);
    if (typeof id !== 'number' || level === null || level > NAVIGATION_DEPTH) return false;
    const label = node.attrs.listLabel == null ? '' : String(node.attrs.listLabel);
    const body = node.textContent.trim();
    if (!body) return false;
    const text = /[\p{L}\p{N}]/u.test(label) ? label + ' ' + body : body;
    headings.push({ id, level, text, pos });
    return false;
  });
  return headings;
}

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

const DEFAULT_NAMES: Record<ObjectKind, string> = {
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
