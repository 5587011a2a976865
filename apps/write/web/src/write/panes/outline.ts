// What the Navigation pane lists: the document's headings.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import { labelOf } from '../editor/listLabels';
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
export function headingsOf(state: EditorState, sheet: StyleSheet | null): Heading[] {
  const headings: Heading[] = [];
  state.doc.descendants((node, pos) => {
    if (SKIPPED.has(node.type.name)) return false;
    if (!node.isTextblock) return true;
    const id = node.attrs.id;
    const level = headingLevel(sheet, node);
    if (typeof id !== 'number' || level === null || level > NAVIGATION_DEPTH) return false;
    const label = labelOf(state, node) ?? '';
    const body = node.textContent.trim();
    if (!body) return false;
    const text = /[\p{L}\p{N}]/u.test(label) ? label + ' ' + body : body;
    headings.push({ id, level, text, pos });
    return false;
  });
  return headings;
}
