// Formatting the style sheet cannot draw from an element alone: underlining
// of words only, a shared box around consecutive paragraphs with equal
// borders, and contextual spacing between paragraphs of the same style.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { addShifted, specPlugin, specSet, specsOf, type Spec, type SpecSet } from './nodeSpecs';
import { carryEntries } from './relabelCopies';
import { stableKey } from '../model/canonical';
import { isObj, type JsonObject, type ParagraphProps } from '../model/types';
import { borderCss } from '../schema/css';
import { GROUP, LIST_TYPES, TEXT_BLOCKS } from '../schema/extensions';
import { paragraphStyleFormatting, paragraphStyleOf, type StyleSheet } from '../styles/resolve';

const extraOf = (node: PMNode): JsonObject => (isObj(node.attrs.extra) ? node.attrs.extra : {});

/** Inline decorations over the words of text underlined with kind "words", inside [from, to). */
function wordDecorations(doc: PMNode, from: number, to: number): Decoration[] {
  const out: Decoration[] = [];
  doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isText) return true;
    if (!node.marks.some((m) => m.type.name === 'underline' && m.attrs.kind === 'words'))
      return false;
    for (const match of node.text!.matchAll(/\S+/gu))
      out.push(
        Decoration.inline(pos + match.index, pos + match.index + match[0].length, {
          class: 'u-word',
        }),
      );
    return false;
  });
  return out;
}

export const wordsUnderlineKey = new PluginKey<DecorationSet>('fennoryWordsUnderline');

export const wordsUnderline = new Plugin<DecorationSet>({
  key: wordsUnderlineKey,
  state: {
    init: (_config, state) =>
      DecorationSet.create(state.doc, wordDecorations(state.doc, 0, state.doc.content.size)),
    apply(tr, set) {
      if (!tr.docChanged) return set;
      let from = Infinity;
      let to = -Infinity;
      for (const map of tr.mapping.maps)
        map.forEach((_a, _b, start, end) => {
          from = Math.min(tr.mapping.map(start, -1), from);
          to = Math.max(tr.mapping.map(end, 1), to);
        });
      set = set.map(tr.mapping, tr.doc);
      if (from > to) return set;
      // Whole text blocks, so that a changed word is seen entire: no word
      // crosses a block, so the rest of a long table or list stays as mapped.
      const doc = tr.doc;
      const start = doc.resolve(Math.max(0, Math.min(from, doc.content.size)));
      const end = doc.resolve(Math.max(0, Math.min(to, doc.content.size)));
      const a = start.parent.inlineContent && start.depth > 0 ? start.before() : start.pos;
      const b = end.parent.inlineContent && end.depth > 0 ? end.after() : end.pos;
      return set.remove(set.find(a, b)).add(doc, wordDecorations(doc, a, b));
    },
  },
  props: { decorations: (state) => wordsUnderlineKey.getState(state) },
});

const px2 = (twips: number) => (twips / 15).toFixed(2) + 'px';
const SIDES = ['top', 'bottom', 'left', 'right', 'between'] as const;

const styleFormats = new WeakMap<StyleSheet, Map<string, ParagraphProps>>();
const noSheetFormats = new Map<string, ParagraphProps>();

/** A paragraph style's formatting, resolved once per sheet: every paragraph of a walk asks. */
function styleFormatting(sheet: StyleSheet | null, id: string): ParagraphProps {
  let formats = sheet ? styleFormats.get(sheet) : noSheetFormats;
  if (!formats) styleFormats.set(sheet!, (formats = new Map()));
  let format = formats.get(id);
  if (format === undefined) {
    format = paragraphStyleFormatting(sheet, id);
    formats.set(id, format);
  }
  return format;
}

const borderedSheets = new WeakMap<StyleSheet, boolean>();

/**
 * Whether any paragraph style of the sheet draws borders: in most documents
 * none does, and the walk at each key then looks no paragraph's style up.
 */
function bordersInSheet(sheet: StyleSheet | null): boolean {
  if (!sheet) return false;
  let bordered = borderedSheets.get(sheet);
  if (bordered === undefined) {
    bordered =
      isObj(sheet.defaults.paragraph.borders) ||
      sheet.styles.some((s) => isObj(s.paragraph?.borders));
    borderedSheets.set(sheet, bordered);
  }
  return bordered;
}

/**
 * A paragraph's drawn borders, its own sides over its style's (as the style
 * sheet and the paragraph's own rules draw them), keyed canonically; null
 * when no side is drawn.
 */
function drawnBorders(node: PMNode, sheet: StyleSheet | null, styles: boolean): string | null {
  const own = extraOf(node).borders;
  const styled = styles ? styleFormatting(sheet, paragraphStyleOf(sheet, node)).borders : undefined;
  if (!isObj(own) && !isObj(styled)) return null;
  const borders = { ...(isObj(styled) ? styled : {}), ...(isObj(own) ? own : {}) };
  if (!SIDES.some((s) => borderCss(borders[s]) !== null)) return null;
  return stableKey(borders);
}

/** A paragraph's own spacing, else its style's; Normal's 8 pt after when neither says. */
function spacingOf(node: PMNode, sheet: StyleSheet | null, key: 'before' | 'after'): number {
  const own = isObj(node.attrs.spacing) ? node.attrs.spacing[key] : undefined;
  if (typeof own === 'number') return own;
  const styled = styleFormatting(sheet, paragraphStyleOf(sheet, node)).spacing;
  const value = isObj(styled) ? styled[key] : undefined;
  return typeof value === 'number' ? value : key === 'after' ? 160 : 0;
}

function groupSpecs(
  members: { node: PMNode; pos: number; borders: string }[],
  sheet: StyleSheet | null,
  out: Spec[],
): void {
  const between = borderCss((JSON.parse(members[0]!.borders) as JsonObject).between) ?? 'none';
  members.forEach(({ node, pos }, i) => {
    const first = i === 0;
    const last = i === members.length - 1;
    const style: string[] = [];
    if (!first)
      style.push(
        'border-top: none',
        `padding-top: ${px2(spacingOf(node, sheet, 'before'))}`,
        'margin-top: 0',
      );
    if (!last)
      style.push(
        `border-bottom: ${between}`,
        'margin-bottom: 0',
        `padding-bottom: ${px2(spacingOf(node, sheet, 'after'))}`,
      );
    out.push([
      pos,
      pos + node.nodeSize,
      {
        'data-border-group': first ? 'first' : last ? 'last' : 'middle',
        style: style.join('; '),
      },
    ]);
  });
}

/** Which styles draw borders is the sheet's: containers are kept per sheet object. */
let groupCache = {
  sheet: null as StyleSheet | null,
  specs: new WeakMap<PMNode, Spec[]>(),
  // A paragraph's drawn borders through its style, kept per node: a key
  // changes one paragraph, and the walk at the next reads the others' here.
  borders: new WeakMap<PMNode, string | null>(),
};

// Borders are drawn from the paragraph's formatting, never from its label.
carryEntries(() => [groupCache.specs, groupCache.borders]);

function styledBorders(node: PMNode, sheet: StyleSheet | null): string | null {
  let borders = groupCache.borders.get(node);
  if (borders === undefined) {
    borders = drawnBorders(node, sheet, true);
    groupCache.borders.set(node, borders);
  }
  return borders;
}

/** The border groups inside a container, relative to its content. */
function containerGroups(parent: PMNode): Spec[] {
  const { sheet } = groupCache;
  const styles = bordersInSheet(sheet);
  const out: Spec[] = [];
  let run: { node: PMNode; pos: number; borders: string }[] = [];
  const flush = () => {
    if (run.length === 0) return;
    if (run.length > 1) groupSpecs(run, sheet, out);
    run = [];
  };
  parent.forEach((child, pos) => {
    const borders = !TEXT_BLOCKS.has(child.type.name)
      ? null
      : styles
        ? styledBorders(child, sheet)
        : drawnBorders(child, sheet, false);
    if (borders === null || borders !== run[0]?.borders) flush();
    if (borders !== null) run.push({ node: child, pos, borders });
    if (!child.isTextblock && !child.isLeaf)
      addShifted(out, specsOf(groupCache.specs, child, containerGroups), pos + 1);
  });
  flush();
  return out;
}

/**
 * Groups of two or more consecutive sibling paragraphs with equal drawn
 * borders, their own or their style's, in every container.
 */
function borderGroupSpecs(doc: PMNode, sheet: StyleSheet | null): Spec[] {
  if (groupCache.sheet !== sheet)
    groupCache = { sheet, specs: new WeakMap(), borders: new WeakMap() };
  return specsOf(groupCache.specs, doc, containerGroups);
}

export function borderGroupDecorations(doc: PMNode, sheet: StyleSheet | null): DecorationSet {
  return specSet(doc, borderGroupSpecs(doc, sheet));
}

export const paragraphBoxKey = new PluginKey<SpecSet>('fennoryParagraphBox');

export const paragraphBox = (sheet: () => StyleSheet | null) =>
  specPlugin(paragraphBoxKey, (doc) => borderGroupSpecs(doc, sheet()));

/** Wrappers whose paragraphs continue the sequence around them. */
const TRANSPARENT = new Set([...LIST_TYPES, 'listItem', 'columns', GROUP]);

/** A paragraph of a sequence; whether its neighbours share its style, null while not known. */
interface Member {
  pos: number;
  size: number;
  style: string;
  asks: boolean;
  before: boolean | null;
  after: boolean | null;
}

/**
 * What a container whose paragraphs continue the sequence around it gives
 * that sequence, relative to its content: the classes settled inside it, and
 * its first and last item, a paragraph whose outer neighbour is not known
 * yet or a break.
 */
interface Through {
  specs: Spec[];
  lead: Member | 'break' | null;
  trail: Member | 'break' | null;
}

let spacingCache = {
  sheet: null as StyleSheet | null,
  specs: new WeakMap<PMNode, Spec[]>(),
  through: new WeakMap<PMNode, Through>(),
};

// Contextual spacing compares styles, never labels.
carryEntries(() => [spacingCache.specs, spacingCache.through]);

/**
 * Walks a container's sequence. Each container is walked once per node
 * object, so after an edit only the containers on the path to it are: a
 * key in a long document reads a few display groups, not every paragraph.
 */
function walkSequence(container: PMNode, sheet: StyleSheet | null): Through {
  const out: Spec[] = [];
  let lead: Member | 'break' | null = null;
  let last: Member | 'break' | null = null;
  const settle = (m: Member) => {
    if (!m.asks || m.before === null || m.after === null) return;
    const classes: string[] = [];
    if (m.before) classes.push('ctx-no-before');
    if (m.after) classes.push('ctx-no-after');
    if (classes.length) out.push([m.pos, m.pos + m.size, { class: classes.join(' ') }]);
  };
  const meet = (m: Member) => {
    if (last === null) lead = m;
    else if (last === 'break') m.before = false;
    else {
      m.before = last.after = last.style === m.style;
      settle(last);
    }
  };
  const cut = () => {
    if (last === null) lead = 'break';
    else if (last !== 'break') {
      last.after = false;
      settle(last);
    }
    last = 'break';
  };
  container.forEach((child, pos) => {
    if (TEXT_BLOCKS.has(child.type.name)) {
      const style = paragraphStyleOf(sheet, child);
      const own = extraOf(child).contextualSpacing;
      const asks = typeof own === 'boolean' ? own : styleFlag(sheet, style);
      const m: Member = { pos, size: child.nodeSize, style, asks, before: null, after: null };
      meet(m);
      last = m;
    } else if (TRANSPARENT.has(child.type.name)) {
      let inner = spacingCache.through.get(child);
      if (!inner) {
        inner = walkSequence(child, sheet);
        spacingCache.through.set(child, inner);
      }
      addShifted(out, inner.specs, pos + 1);
      // The cached members are shared: the sequence here takes copies.
      const shifted = (m: Member): Member => ({ ...m, pos: m.pos + pos + 1 });
      const { lead: first, trail } = inner;
      if (first === 'break') cut();
      else if (first !== null) {
        const m = shifted(first);
        meet(m);
        last = m;
      }
      if (trail !== first && trail !== null) {
        if (last !== null && last !== 'break') settle(last);
        last = trail === 'break' ? 'break' : shifted(trail);
      }
    } else {
      cut();
      if (!child.isLeaf) addShifted(out, specsOf(spacingCache.specs, child, rootSpecs), pos + 1);
    }
  });
  return { specs: out, lead, trail: last };
}

/** Whether a paragraph style asks for contextual spacing. */
function styleFlag(sheet: StyleSheet | null, id: string): boolean {
  return styleFormatting(sheet, id).contextualSpacing === true;
}

/**
 * The contextual spacing classes inside a container whose paragraphs start a
 * sequence of their own, relative to its content.
 */
function rootSpecs(container: PMNode): Spec[] {
  const through = walkSequence(container, spacingCache.sheet);
  const { specs, lead, trail } = through;
  const ends = (m: Member | 'break' | null) => (m !== null && m !== 'break' ? m : null);
  const first = ends(lead);
  const final = ends(trail);
  if (first) first.before = false;
  if (final) final.after = false;
  if (!first && !final) return specs;
  const out = [...specs];
  for (const m of first === final ? [first!] : [first, final]) {
    if (!m || !m.asks || m.before === null || m.after === null) continue;
    const classes: string[] = [];
    if (m.before) classes.push('ctx-no-before');
    if (m.after) classes.push('ctx-no-after');
    if (classes.length) out.push([m.pos, m.pos + m.size, { class: classes.join(' ') }]);
  }
  return out;
}

/** Classes that drop the space between paragraphs of one style that ask for contextual spacing. */
function contextualSpacingSpecs(doc: PMNode, sheet: StyleSheet | null): Spec[] {
  // Which styles ask for it is the sheet's: containers are kept per sheet object.
  if (spacingCache.sheet !== sheet)
    spacingCache = { sheet, specs: new WeakMap(), through: new WeakMap() };
  return rootSpecs(doc);
}

export function contextualSpacingDecorations(doc: PMNode, sheet: StyleSheet | null): DecorationSet {
  return specSet(doc, contextualSpacingSpecs(doc, sheet));
}

export const contextualSpacingKey = new PluginKey<SpecSet>('fennoryContextualSpacing');

export const contextualSpacing = (sheet: () => StyleSheet | null) =>
  specPlugin(contextualSpacingKey, (doc) => contextualSpacingSpecs(doc, sheet()));
