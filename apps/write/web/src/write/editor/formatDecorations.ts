// Formatting the style sheet cannot draw from an element alone: underlining
// of words only, a shared box around consecutive paragraphs with equal
// borders, and contextual spacing between paragraphs of the same style.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { addShifted, specSet, specsOf, type Spec } from './nodeSpecs';
import { stableKey } from '../model/canonical';
import { isObj, type JsonObject } from '../model/types';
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

/** The canonical key of a paragraph's borders when at least one side is drawn, else null. */
function drawnBorders(node: PMNode): string | null {
  const borders = extraOf(node).borders;
  if (!isObj(borders) || !SIDES.some((s) => borderCss(borders[s]) !== null)) return null;
  return stableKey(borders);
}

function spacingOf(node: PMNode, key: 'before' | 'after'): number | undefined {
  const spacing = isObj(node.attrs.spacing) ? node.attrs.spacing : {};
  return typeof spacing[key] === 'number' ? spacing[key] : undefined;
}

function groupSpecs(members: { node: PMNode; pos: number }[], out: Spec[]): void {
  members.forEach(({ node, pos }, i) => {
    const first = i === 0;
    const last = i === members.length - 1;
    const between = borderCss((extraOf(node).borders as JsonObject).between) ?? 'none';
    const style: string[] = [];
    if (!first)
      style.push(
        'border-top: none',
        `padding-top: ${px2(spacingOf(node, 'before') ?? 0)}`,
        'margin-top: 0',
      );
    if (!last)
      style.push(
        `border-bottom: ${between}`,
        'margin-bottom: 0',
        `padding-bottom: ${px2(spacingOf(node, 'after') ?? 160)}`,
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

const groupCache = new WeakMap<PMNode, Spec[]>();

/** The border groups inside a container, relative to its content. */
function containerGroups(parent: PMNode): Spec[] {
  const out: Spec[] = [];
  let run: { node: PMNode; pos: number }[] = [];
  let key: string | null = null;
  const flush = () => {
    if (run.length > 1) groupSpecs(run, out);
    run = [];
    key = null;
  };
  parent.forEach((child, pos) => {
    const own = TEXT_BLOCKS.has(child.type.name) ? drawnBorders(child) : null;
    if (own !== null && own === key) run.push({ node: child, pos });
    else {
      flush();
      if (own !== null) {
        run = [{ node: child, pos }];
        key = own;
      }
    }
    if (!child.isTextblock && !child.isLeaf)
      addShifted(out, specsOf(groupCache, child, containerGroups), pos + 1);
  });
  flush();
  return out;
}

/** Groups of two or more consecutive sibling paragraphs with equal drawn borders, in every container. */
export function borderGroupDecorations(doc: PMNode): DecorationSet {
  return specSet(doc, specsOf(groupCache, doc, containerGroups));
}

export const paragraphBoxKey = new PluginKey<DecorationSet>('fennoryParagraphBox');

export const paragraphBox = new Plugin<DecorationSet>({
  key: paragraphBoxKey,
  state: {
    init: (_config, state) => borderGroupDecorations(state.doc),
    apply: (tr, set) => (tr.docChanged ? borderGroupDecorations(tr.doc) : set),
  },
  props: { decorations: (state) => paragraphBoxKey.getState(state) },
});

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

const styleFlags = new WeakMap<StyleSheet, Map<string, boolean>>();
const noSheetFlags = new Map<string, boolean>();

/** Whether a paragraph style asks for contextual spacing. */
function styleFlag(sheet: StyleSheet | null, id: string): boolean {
  let flags = sheet ? styleFlags.get(sheet) : noSheetFlags;
  if (!flags) styleFlags.set(sheet!, (flags = new Map()));
  let flag = flags.get(id);
  if (flag === undefined) {
    flag = paragraphStyleFormatting(sheet, id).contextualSpacing === true;
    flags.set(id, flag);
  }
  return flag;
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
export function contextualSpacingDecorations(doc: PMNode, sheet: StyleSheet | null): DecorationSet {
  // Which styles ask for it is the sheet's: containers are kept per sheet object.
  if (spacingCache.sheet !== sheet)
    spacingCache = { sheet, specs: new WeakMap(), through: new WeakMap() };
  return specSet(doc, rootSpecs(doc));
}

export const contextualSpacingKey = new PluginKey<DecorationSet>('fennoryContextualSpacing');

export function contextualSpacing(sheet: () => StyleSheet | null): Plugin<DecorationSet> {
  const build = (state: EditorState) => contextualSpacingDecorations(state.doc, sheet());
  return new Plugin<DecorationSet>({
    key: contextualSpacingKey,
    state: {
      init: (_config, state) => build(state),
      apply: (tr, set, _old, state) =>
        tr.docChanged || tr.getMeta(contextualSpacingKey) ? build(state) : set,
    },
    props: { decorations: (state) => contextualSpacingKey.getState(state) },
  });
}
