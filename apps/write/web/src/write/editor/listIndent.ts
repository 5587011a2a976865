// List indentation display: list labels and their hanging space take their
// geometry from the numbering level (indents, label alignment, suffix and
// font), which CSS alone cannot read from the document. Recomputed when the
// document changes or on a refresh request (new numbering or styles table).
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state';
import type { DecorationSet } from '@tiptap/pm/view';
import { listContext, type ListContext } from '../convert/toModel';
import { isObj, type JsonObject, type NumberingLevel, type NumberingTable } from '../model/types';
import { LIST_TYPES, TEXT_BLOCKS } from '../schema/extensions';
import {
  fontName,
  paragraphStyleFormatting,
  paragraphStyleOf,
  type StyleSheet,
} from '../styles/resolve';
import { addShifted, specPlugin, specSet, specsOf, type Spec, type SpecSet } from './nodeSpecs';
import { carryOnRelabel } from './relabelCopies';

export const listIndentKey = new PluginKey<SpecSet>('fennoryListIndent');

/** Asks the plugin to recompute, outside the undo history. */
export function listIndentRefresh(tr: Transaction): Transaction {
  return tr.setMeta(listIndentKey, true).setMeta('addToHistory', false);
}

const SYMBOL_FONT = /^(symbol|wingdings|wingdings 2|wingdings 3|webdings)$/i;

/** The level a numbering reference names, or null. */
export function levelOf(
  numbering: NumberingTable,
  ref: { numId: number; level: number } | null,
): NumberingLevel | null {
  if (!ref || ref.numId <= 0) return null;
  const def = numbering.defs.find((d) => d.id === ref.numId);
  return def?.levels[Math.min(8, Math.max(0, ref.level))] ?? null;
}

const num = (v: unknown): number | undefined => (typeof v === 'number' ? v : undefined);
const px = (twips: number) => (twips / 15).toFixed(2) + 'px';

function hangingOf(indent: JsonObject): number | undefined {
  const first = num(indent.firstLine);
  if (first !== undefined) return -first;
  return num(indent.hanging);
}

/** The attributes of a list text block's decoration. */
export function listIndentAttrs(
  node: PMNode,
  level: NumberingLevel,
  labelled: boolean,
): Record<string, string> {
  const own = isObj(node.attrs.indent) ? node.attrs.indent : {};
  const levelIndent = isObj(level.indent) ? (level.indent as JsonObject) : {};
  const left = num(own.left) ?? num(levelIndent.left) ?? 0;
  const hanging = labelled ? (hangingOf(own) ?? hangingOf(levelIndent) ?? 0) : 0;
  const face = typeof level.font === 'string' ? level.font : fontName(level.font);
  const font = face && !SYMBOL_FONT.test(face.trim()) ? face.replace(/"/g, '') : null;
  let style = `--li-left: ${px(left)}; --li-hang: ${px(hanging)}`;
  if (font) style += `; --li-font: "${font}"`;
  return {
    class: labelled ? 'list-ind' : 'list-ind list-cont',
    style,
    'data-label-align': typeof level.alignment === 'string' ? level.alignment : 'left',
    'data-label-suffix': typeof level.suffix === 'string' ? level.suffix : 'tab',
  };
}

function ownNumbering(node: PMNode): { numId: number; level: number } | null {
  const extra = isObj(node.attrs.extra) ? node.attrs.extra : {};
  const n = isObj(extra.numbering) ? extra.numbering : null;
  return n && typeof n.numId === 'number' ? { numId: n.numId, level: num(n.level) ?? 0 } : null;
}

function styleNumbering(sheet: StyleSheet | null, node: PMNode) {
  const n = paragraphStyleFormatting(sheet, paragraphStyleOf(sheet, node)).numbering;
  return n && typeof n.numId === 'number' ? { numId: n.numId, level: n.level ?? 0 } : null;
}

let listCache = {
  numbering: null as NumberingTable | null,
  sheet: null as StyleSheet | null,
  specs: new WeakMap<PMNode, Spec[]>(),
};

// A block's indent reads whether it has a label, not which one.
carryOnRelabel((from, to, labelledAlike) => {
  if (!labelledAlike) return;
  const specs = listCache.specs.get(from);
  if (specs) listCache.specs.set(to, specs);
});

/**
 * The decorations inside a container outside any list, relative to its
 * content; list nesting is bounded by the document's own depth.
 */
function containerSpecs(
  container: PMNode,
  numbering: NumberingTable,
  sheet: StyleSheet | null,
): Spec[] {
  const out: Spec[] = [];
  const textBlock = (node: PMNode, pos: number, level: NumberingLevel, labelled: boolean) =>
    out.push([pos, pos + node.nodeSize, listIndentAttrs(node, level, labelled)]);
  const outside = (child: PMNode) => containerSpecs(child, numbering, sheet);
  // itemIndex: the block's place in its list item, null outside list items.
  const visit = (
    node: PMNode,
    pos: number,
    context: ListContext | null,
    itemIndex: number | null,
  ): void => {
    const name = node.type.name;
    if (LIST_TYPES.has(name)) {
      const inner = listContext(node, context);
      if (levelOf(numbering, inner)) out.push([pos, pos + node.nodeSize, { class: 'list-word' }]);
      walk(node, pos + 1, inner);
    } else if (name === 'listItem') {
      node.forEach((block, offset, index) => visit(block, pos + 1 + offset, context, index));
    } else if (TEXT_BLOCKS.has(name)) {
      if (itemIndex !== null) {
        const level = levelOf(numbering, context);
        if (level) textBlock(node, pos, level, itemIndex === 0);
      } else if (node.attrs.listLabel != null) {
        const level = levelOf(numbering, ownNumbering(node) ?? styleNumbering(sheet, node));
        if (level) textBlock(node, pos, level, true);
      }
    } else if (!node.isLeaf && !node.isInline)
      addShifted(out, specsOf(listCache.specs, node, outside), pos + 1);
  };
  const walk = (node: PMNode, start: number, context: ListContext | null) =>
    node.forEach((child, offset) => visit(child, start + offset, context, null));
  walk(container, 0, null);
  return out;
}

/** The decorations' specs of a document. */
function listIndentSpecs(doc: PMNode, numbering: NumberingTable, sheet: StyleSheet | null): Spec[] {
  // Labels and indents come from the numbering and the sheet: containers are kept per pair.
  if (listCache.numbering !== numbering || listCache.sheet !== sheet)
    listCache = { numbering, sheet, specs: new WeakMap() };
  return containerSpecs(doc, numbering, sheet);
}

/** The decorations of a document. */
export function listIndentDecorations(
  doc: PMNode,
  numbering: NumberingTable,
  sheet: StyleSheet | null,
): DecorationSet {
  return specSet(doc, listIndentSpecs(doc, numbering, sheet));
}

/** The indents and labels' places of list paragraphs; drawn anew at `listIndentRefresh`. */
export function listIndentPlugin(
  numbering: () => NumberingTable,
  sheet: () => StyleSheet | null,
): Plugin<SpecSet> {
  return specPlugin(listIndentKey, (doc) => listIndentSpecs(doc, numbering(), sheet()));
}
