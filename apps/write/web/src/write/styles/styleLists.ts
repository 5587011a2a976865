// Which styles the gallery and the styles pane list, in what order and
// under what name. Built-in styles carry English names in documents; the
// page shows them in the interface language, and anything else unchanged.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { Translate } from '../../app/i18n/translator';
import {
  defaultStyle,
  isParagraphKind,
  paragraphStyleOf,
  styleById,
  type Style,
  type StyleSheet,
} from './resolve';

const PARAGRAPH_LIKE = new Set(['paragraph', 'heading', 'title']);

const NONE: ReadonlyMap<string, number> = new Map();
const NO_SHEET = {};
const usageBySheet = new WeakMap<
  StyleSheet | typeof NO_SHEET,
  WeakMap<PMNode, ReadonlyMap<string, number>>
>();

function paragraphUsage(sheet: StyleSheet | null, node: PMNode): ReadonlyMap<string, number> {
  const usage = new Map<string, number>();
  const count = (id: string) => usage.set(id, (usage.get(id) ?? 0) + 1);
  count(paragraphStyleOf(sheet, node));
  const characters = new Set<string>();
  node.forEach((child) => {
    for (const mark of child.marks)
      if (mark.type.name === 'charStyle' && typeof mark.attrs.id === 'string' && mark.attrs.id)
        characters.add(mark.attrs.id);
  });
  for (const id of characters) {
    count(id);
    const link = styleById(sheet, id)?.link;
    if (link && styleById(sheet, link)?.kind === 'linked') count(link);
  }
  return usage;
}

/**
 * The usage below a node, kept against every node that holds others: the
 * editor keeps unchanged nodes, so after an edit only the path down to the
 * changed paragraph is counted again, however long the document or its
 * tables. The depth is the document's own, which the editor walks as well.
 */
function childUsage(
  sheet: StyleSheet | null,
  known: WeakMap<PMNode, ReadonlyMap<string, number>>,
  node: PMNode,
): ReadonlyMap<string, number> {
  const cached = known.get(node);
  if (cached) return cached;
  const usage = new Map<string, number>();
  node.forEach((child) => {
    const inner = PARAGRAPH_LIKE.has(child.type.name)
      ? paragraphUsage(sheet, child)
      : child.childCount
        ? childUsage(sheet, known, child)
        : NONE;
    for (const [id, n] of inner) usage.set(id, (usage.get(id) ?? 0) + n);
  });
  known.set(node, usage);
  return usage;
}

/**
 * How many paragraphs use each style: once per paragraph style, once per
 * distinct character style. The map is shared between callers: read it only.
 */
export function styleUsage(sheet: StyleSheet | null, doc: PMNode): ReadonlyMap<string, number> {
  let known = usageBySheet.get(sheet ?? NO_SHEET);
  if (!known) usageBySheet.set(sheet ?? NO_SHEET, (known = new WeakMap()));
  return childUsage(sheet, known, doc);
}

/** The character half of a linked pair, which lists show through its paragraph half. */
function isLinkedTwin(sheet: StyleSheet, style: Style): boolean {
  return (
    style.kind === 'character' && !!style.link && styleById(sheet, style.link)?.kind === 'linked'
  );
}

function eligible(sheet: StyleSheet, style: Style): boolean {
  return (
    (isParagraphKind(style.kind) || style.kind === 'character') &&
    style.hidden !== true &&
    !isLinkedTwin(sheet, style)
  );
}

function priorityOf(sheet: StyleSheet, style: Style): number {
  if (defaultStyle(sheet, 'paragraph')?.id === style.id) return 0;
  return typeof style.priority === 'number' ? style.priority : 99;
}

/** Heading3 to Heading9 show once they or the heading one level up are used. */
function passesHeadingRule(id: string, usage: ReadonlyMap<string, number>): boolean {
  const level = /^Heading([3-9])$/.exec(id);
  if (!level) return true;
  const used = (i: string) => (usage.get(i) ?? 0) > 0;
  return used(id) || used('Heading' + (Number(level[1]) - 1));
}

function byPriority(sheet: StyleSheet, styles: Style[]): Style[] {
  const position = new Map(sheet.styles.map((s, i) => [s.id, i]));
  return [...styles].sort(
    (a, b) =>
      priorityOf(sheet, a) - priorityOf(sheet, b) ||
      (position.get(a.id) ?? 0) - (position.get(b.id) ?? 0),
  );
}

/** The Home tab's gallery: quick styles, semi-hidden ones only when used. */
export function galleryStyles(
  sheet: StyleSheet | null,
  usage: ReadonlyMap<string, number>,
): Style[] {
  if (!sheet) return [];
  return byPriority(
    sheet,
    sheet.styles.filter(
      (s) =>
        eligible(sheet, s) &&
        s.quickFormat === true &&
        (s.semiHidden !== true || (usage.get(s.id) ?? 0) > 0) &&
        passesHeadingRule(s.id, usage),
    ),
  );
}

export type StyleFilter = 'recommended' | 'inUse' | 'all';

/** The styles pane's list under its filter. */
export function paneStyles(
  sheet: StyleSheet | null,
  usage: ReadonlyMap<string, number>,
  filter: string,
  name: (style: Style) => string,
  locale?: string,
): Style[] {
  if (!sheet) return [];
  const used = (s: Style) => (usage.get(s.id) ?? 0) > 0;
  const list = sheet.styles.filter((s) => eligible(sheet, s));
  const byName = (styles: Style[]) =>
    [...styles].sort((a, b) => name(a).localeCompare(name(b), locale));
  if (filter === 'inUse') return byName(list.filter(used));
  if (filter === 'all') return byName(list);
  return byPriority(
    sheet,
    list.filter(
      (s) =>
        used(s) ||
        ((s.semiHidden !== true || s.custom === true) &&
          (priorityOf(sheet, s) < 99 || s.custom === true || s.quickFormat === true) &&
          passesHeadingRule(s.id, usage)),
    ),
  );
}

const NAME_KEYS: Record<string, string> = {
  normal: 'write.style.normal',
  title: 'write.style.title',
  subtitle: 'write.styleName.subtitle',
  'no spacing': 'write.styleName.noSpacing',
  quote: 'write.styleName.quote',
  'intense quote': 'write.styleName.intenseQuote',
  'list paragraph': 'write.styleName.listParagraph',
  'subtle emphasis': 'write.styleName.subtleEmphasis',
  emphasis: 'write.styleName.emphasis',
  'intense emphasis': 'write.styleName.intenseEmphasis',
  strong: 'write.styleName.strong',
  'subtle reference': 'write.styleName.subtleReference',
  'intense reference': 'write.styleName.intenseReference',
  'book title': 'write.styleName.bookTitle',
  caption: 'write.styleName.caption',
  header: 'write.styleName.header',
  footer: 'write.styleName.footer',
  'footnote text': 'write.styleName.footnoteText',
  'footnote reference': 'write.styleName.footnoteReference',
  'endnote text': 'write.styleName.endnoteText',
  'endnote reference': 'write.styleName.endnoteReference',
  hyperlink: 'write.styleName.hyperlink',
  'default paragraph font': 'write.styleName.defaultParagraphFont',
  'toc heading': 'write.styleName.tocHeading',
  'table grid': 'write.styleName.tableGrid',
};

function builtInName(lower: string, t: Translate): string | null {
  const key = NAME_KEYS[lower];
  if (key) return t(key);
  const numbered = /^(heading|toc) ([1-9])$/.exec(lower);
  if (numbered)
    return t(numbered[1] === 'heading' ? 'write.style.heading' : 'write.styleName.toc', {
      n: Number(numbered[2]),
    });
  return null;
}

/** A style's name as the interface shows it. */
export function displayName(name: string, t: Translate): string {
  const lower = name.trim().toLowerCase();
  const plain = builtInName(lower, t);
  if (plain !== null) return plain;
  if (lower.endsWith(' char')) {
    const base = builtInName(lower.slice(0, -' char'.length), t);
    if (base !== null) return base + ' ' + t('write.styleName.charSuffix');
  }
  return name;
}

export function styleDisplayName(style: Style, t: Translate): string {
  return displayName(style.name ?? style.id, t);
}

/** The style a typed text names: by name, display name or id, ignoring case. */
export function styleByText(sheet: StyleSheet | null, text: string, t: Translate): Style | null {
  const wanted = text.trim().toLowerCase();
  if (!sheet || !wanted) return null;
  return (
    sheet.styles.find(
      (s) =>
        s.hidden !== true &&
        [s.name ?? '', styleDisplayName(s, t), s.id].some((n) => n.toLowerCase() === wanted),
    ) ?? null
  );
}

/** An id for a new style: the name's letters and digits, numbered on when taken. */
export function newStyleId(sheet: StyleSheet | null, name: string): string {
  const base = name.replace(/[^\p{L}\p{N}]/gu, '') || 'Style';
  const taken = (id: string) => styleById(sheet, id) !== null;
  if (!taken(base)) return base;
  for (let n = 1; ; n++) if (!taken(base + n)) return base + n;
}
