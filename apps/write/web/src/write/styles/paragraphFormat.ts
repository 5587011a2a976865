// Paragraph formatting the user applies directly: indents, spacing, removing
// paragraph formatting (all in the editor, sent by the edit mapper) and
// paragraph borders and shading (sent as commands, one per action).
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection, type EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import type { WriteCommand } from '../commands';
import { isObj, type JsonObject } from '../model/types';
import { patchParagraphs, selectedParagraphs } from './directFormatting';
import { paragraphStyleFormatting, paragraphStyleOf, type StyleSheet } from './resolve';

const num = (v: unknown): number | undefined => (typeof v === 'number' ? v : undefined);

function ownIndent(node: PMNode): JsonObject {
  return isObj(node.attrs.indent) ? node.attrs.indent : {};
}

function styleIndent(sheet: StyleSheet | null, node: PMNode): JsonObject {
  const indent = paragraphStyleFormatting(sheet, paragraphStyleOf(sheet, node)).indent;
  return isObj(indent) ? (indent as JsonObject) : {};
}

/** The style's indent with the paragraph's own members laid over; an own first line or hanging drops the other. */
export function effectiveIndent(sheet: StyleSheet | null, node: PMNode): JsonObject {
  const own = ownIndent(node);
  const out = { ...styleIndent(sheet, node) };
  if (own.firstLine !== undefined) delete out.hanging;
  if (own.hanging !== undefined) delete out.firstLine;
  return { ...out, ...own };
}

/** Ctrl+T and Ctrl+Shift+T: the hanging indent grows or shrinks by 720 twips; the first line stays put. */
export function changeHangingIndent(
  view: EditorView,
  sheet: StyleSheet | null,
  direction: 1 | -1,
): boolean {
  const tr = view.state.tr;
  for (const { node, pos } of selectedParagraphs(view.state)) {
    const indent = effectiveIndent(sheet, node);
    const left = num(indent.left) ?? 0;
    const firstLine = num(indent.firstLine);
    const hanging = num(indent.hanging) ?? (firstLine !== undefined ? -firstLine : 0);
    const next = direction > 0 ? Math.max(0, hanging) + 720 : Math.max(0, hanging - 720);
    const own: JsonObject = { ...ownIndent(node), left: Math.max(0, left - hanging + next) };
    delete own.firstLine;
    own.hanging = next;
    tr.setNodeAttribute(pos, 'indent', own);
  }
  if (tr.docChanged) view.dispatch(tr);
  return true;
}

/** What Ctrl+Q leaves of a paragraph's own formatting besides its style. */
const KEPT_EXTRA = ['numbering', 'sectionEnd', 'runDefaults'];

/** Ctrl+Q: alignment, indents, spacing and every other direct member go, save numbering, section end and run defaults. */
export function removeParagraphFormatting(view: EditorView): boolean {
  const tr = view.state.tr;
  for (const { node, pos } of selectedParagraphs(view.state)) {
    const extra = isObj(node.attrs.extra) ? node.attrs.extra : {};
    const kept = Object.fromEntries(
      KEPT_EXTRA.filter((k) => k in extra).map((k) => [k, extra[k]!]),
    );
    tr.setNodeMarkup(pos, undefined, {
      ...node.attrs,
      align: null,
      indent: null,
      spacing: null,
      extra: Object.keys(kept).length ? kept : null,
    });
  }
  if (tr.docChanged) view.dispatch(tr);
  return true;
}

/** Ctrl+1, Ctrl+2, Ctrl+5 and the line-spacing menu: line spacing as a multiple of the line. */
export function setLineMultiple(view: EditorView, lines: number): boolean {
  patchParagraphs(view, 'spacing', { line: { kind: 'multiple', value: lines } });
  return true;
}

export type BorderKind =
  'top' | 'bottom' | 'left' | 'right' | 'none' | 'all' | 'outside' | 'inside';
export const BORDER_KINDS: readonly BorderKind[] = [
  'bottom',
  'top',
  'left',
  'right',
  'none',
  'all',
  'outside',
  'inside',
];
const SIDES = ['top', 'bottom', 'left', 'right'] as const;
export type BorderSide = (typeof SIDES)[number] | 'between';

export const BORDER_PEN: JsonObject = {
  style: 'single',
  width: 10,
  color: { kind: 'auto' },
  space: 1,
};
const NO_BORDER: JsonObject = { style: 'none', width: 0, color: { kind: 'auto' } };

function bordersOf(node: PMNode): JsonObject {
  const extra = isObj(node.attrs.extra) ? node.attrs.extra : {};
  return isObj(extra.borders) ? extra.borders : {};
}

/** The paragraphs a paragraph command acts on: the selected ones with ids, else the one at the cursor. */
function commandBlocks(state: EditorState): { ids: number[]; nodes: PMNode[] } {
  const ids: number[] = [];
  const nodes: PMNode[] = [];
  for (const { node } of selectedParagraphs(state)) {
    if (typeof node.attrs.id !== 'number' || node.attrs.id < 0) continue;
    ids.push(node.attrs.id);
    nodes.push(node);
  }
  const parent = state.selection.$from.parent;
  if (!ids.length && typeof parent.attrs.id === 'number' && parent.attrs.id >= 0)
    return { ids: [parent.attrs.id], nodes: [parent] };
  return { ids, nodes };
}

/** A side counts as set when every paragraph has it directly, with a style other than "none". */
export function bordersSet(state: EditorState): Record<BorderSide, boolean> {
  const { nodes } = commandBlocks(state);
  const set = (side: BorderSide) =>
    nodes.length > 0 &&
    nodes.every((n) => {
      const b = bordersOf(n)[side];
      return isObj(b) && typeof b.style === 'string' && b.style !== 'none';
    });
  return {
    top: set('top'),
    bottom: set('bottom'),
    left: set('left'),
    right: set('right'),
    between: set('between'),
  };
}

/** The border command of a menu entry; null when no paragraph can take it. */
export function paragraphBordersCommand(
  state: EditorState,
  kind: BorderKind,
  pen: JsonObject = BORDER_PEN,
): WriteCommand | null {
  const { ids } = commandBlocks(state);
  if (!ids.length) return null;
  let borders: JsonObject;
  if (kind === 'none')
    borders = Object.fromEntries([...SIDES, 'between'].map((s) => [s, NO_BORDER]));
  else if (kind === 'all') borders = Object.fromEntries([...SIDES, 'between'].map((s) => [s, pen]));
  else if (kind === 'outside') borders = Object.fromEntries(SIDES.map((s) => [s, pen]));
  else if (kind === 'inside') borders = { between: pen };
  else borders = { [kind]: bordersSet(state)[kind] ? NO_BORDER : pen };
  return { type: 'setParagraphProps', blocks: ids, patch: { borders } };
}

/** The shading command for a fill colour; null (automatic) means no shading. */
export function paragraphShadingCommand(
  state: EditorState,
  color: JsonObject | null,
): WriteCommand | null {
  const { ids } = commandBlocks(state);
  if (!ids.length) return null;
  return {
    type: 'setParagraphProps',
    blocks: ids,
    patch: { shading: color ?? { kind: 'auto' } },
  };
}

/**
 * Backspace at the start of an indented paragraph outside lists removes its
 * indentation before it joins anything; false leaves the key to the editor.
 */
export function backspaceIndent(view: EditorView, sheet: StyleSheet | null): boolean {
  const { selection } = view.state;
  if (!(selection instanceof TextSelection) || !selection.$cursor) return false;
  const $cursor = selection.$cursor;
  if ($cursor.parentOffset > 0 || !$cursor.parent.isTextblock) return false;
  for (let d = $cursor.depth; d > 0; d--)
    if ($cursor.node(d).type.name === 'listItem') return false;
  const node = $cursor.parent;
  const own = ownIndent(node);
  const style = styleIndent(sheet, node);
  const firstOf = (i: JsonObject) =>
    num(i.firstLine) ?? (num(i.hanging) !== undefined ? -num(i.hanging)! : undefined);
  const left = num(own.left) ?? num(style.left) ?? 0;
  const first = firstOf(own) ?? firstOf(style) ?? 0;
  if (left <= 0 && first <= 0) return false;
  const next: JsonObject = { ...own };
  delete next.left;
  delete next.firstLine;
  delete next.hanging;
  if ((num(style.left) ?? 0) !== 0) next.left = 0;
  if ((num(style.firstLine) ?? 0) !== 0 || (num(style.hanging) ?? 0) !== 0) next.firstLine = 0;
  const pos = $cursor.before();
  view.dispatch(
    view.state.tr.setNodeAttribute(pos, 'indent', Object.keys(next).length ? next : null),
  );
  return true;
}
