// Field results the page can compute itself: dates and times, document
// properties, the file name and, from the published page layout, page
// numbers. A kind the page cannot tell gives none, and the field's stored
// result stays.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import type { FieldCommand } from '../commands';
import { modelOffset } from '../convert/toModel';
import type { LayoutPage } from '../pages/layout';
import { firstAtLeast } from '../model/sorted';
import { isObj, type JsonObject } from '../model/types';
import { TEXT_BLOCKS } from '../schema/extensions';

/** What fields are evaluated against: the window's document, language, time and page layout. */
export interface FieldContext {
  fileName: string | null;
  locale: string;
  now: Date;
  /** The document properties; while a save is prepared, those the save will write. */
  properties: JsonObject;
  /** The page holding a position (its value and formatted number); none without a layout. */
  pageAt(pos: number): LayoutPage | null;
  pageCount(): number | null;
  /** How many pages share the section of the page holding a position. */
  sectionPages(pos: number): number | null;
}

const TOKENS = [
  'yyyy',
  'yy',
  'MMMM',
  'MMM',
  'MM',
  'M',
  'dddd',
  'ddd',
  'dd',
  'd',
  'HH',
  'H',
  'hh',
  'h',
  'mm',
  'm',
  'ss',
  's',
  'AM/PM',
  'am/pm',
];

const two = (n: number) => String(n).padStart(2, '0');

function name(date: Date, locale: string, options: Intl.DateTimeFormatOptions): string {
  return new Intl.DateTimeFormat(locale, options).format(date);
}

/** A date written with a picture ("d.M.yyyy", "dddd, d. MMMM yyyy", "h:mm AM/PM"). */
export function formatDate(date: Date, picture: string, locale: string): string {
  let out = '';
  for (let i = 0; i < picture.length;) {
    const ch = picture[i]!;
    if (ch === '\\') {
      out += picture[i + 1] ?? '';
      i += 2;
      continue;
    }
    if (ch === "'") {
      const end = picture.indexOf("'", i + 1);
      const stop = end < 0 ? picture.length : end;
      out += picture.slice(i + 1, stop);
      i = stop + 1;
      continue;
    }
    const token = TOKENS.find((t) => picture.startsWith(t, i));
    if (!token) {
      out += ch;
      i += 1;
      continue;
    }
    const hours12 = date.getHours() % 12 || 12;
    const values: Record<string, () => string> = {
      yyyy: () => String(date.getFullYear()).padStart(4, '0'),
      yy: () => two(date.getFullYear() % 100),
      MMMM: () => name(date, locale, { month: 'long' }),
      MMM: () => name(date, locale, { month: 'short' }),
      MM: () => two(date.getMonth() + 1),
      M: () => String(date.getMonth() + 1),
      dddd: () => name(date, locale, { weekday: 'long' }),
      ddd: () => name(date, locale, { weekday: 'short' }),
      dd: () => two(date.getDate()),
      d: () => String(date.getDate()),
      HH: () => two(date.getHours()),
      H: () => String(date.getHours()),
      hh: () => two(hours12),
      h: () => String(hours12),
      mm: () => two(date.getMinutes()),
      m: () => String(date.getMinutes()),
      ss: () => two(date.getSeconds()),
      s: () => String(date.getSeconds()),
      'AM/PM': () => (date.getHours() < 12 ? 'AM' : 'PM'),
      'am/pm': () => (date.getHours() < 12 ? 'AM' : 'PM'),
    };
    out += values[token]!();
    i += token.length;
  }
  return out;
}

const PROPERTY_OF: Record<string, string> = {
  author: 'author',
  title: 'title',
  subject: 'subject',
  keywords: 'keywords',
  comments: 'description',
  lastSavedBy: 'lastModifiedBy',
};

/** DOCPROPERTY names, case-insensitively, to the document property they read. */
const DOC_PROPERTY: Record<string, string> = {
  title: 'title',
  subject: 'subject',
  author: 'author',
  keywords: 'keywords',
  comments: 'description',
  category: 'category',
  company: 'company',
  lastsavedby: 'lastModifiedBy',
};

function text(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

function pictureOf(kind: JsonObject, fallback: string): string {
  const value = isObj(kind.value) ? kind.value : {};
  return typeof value.format === 'string' && value.format ? value.format : fallback;
}

function bookmarkPosition(state: EditorState, bookmark: string): number | null {
  const wanted = bookmark.toLowerCase();
  let found: number | null = null;
  state.doc.descendants((node, pos) => {
    if (found !== null) return false;
    if (node.type.name === 'bookmarkStart' && String(node.attrs.name).toLowerCase() === wanted)
      found = pos;
    return true;
  });
  return found;
}

/** A field's result computed in the page, or null when the page cannot tell. */
export function evaluateField(
  kind: unknown,
  pos: number,
  state: EditorState,
  context: FieldContext,
): string | null {
  if (!isObj(kind) || typeof kind.kind !== 'string') return null;
  const props = context.properties;
  const number = (n: number | null) => (n === null ? null : String(n));
  switch (kind.kind) {
    case 'page':
      return context.pageAt(pos)?.number ?? null;
    case 'numPages':
      return number(context.pageCount());
    case 'sectionPages':
      return number(context.sectionPages(pos));
    case 'date':
      return formatDate(context.now, pictureOf(kind, 'd.M.yyyy'), context.locale);
    case 'time':
      return formatDate(context.now, pictureOf(kind, 'HH:mm'), context.locale);
    case 'saveDate': {
      const modified = text(props.modified);
      const date = modified ? new Date(modified) : null;
      if (!date || Number.isNaN(date.getTime())) return null;
      return formatDate(date, pictureOf(kind, 'd.M.yyyy'), context.locale);
    }
    case 'fileName':
      return context.fileName;
    case 'docProperty': {
      const value = isObj(kind.value) ? kind.value : {};
      const key = DOC_PROPERTY[String(value.name ?? '').toLowerCase()];
      return key ? text(props[key]) : null;
    }
    case 'pageRef': {
      const value = isObj(kind.value) ? kind.value : {};
      const at =
        typeof value.bookmark === 'string' ? bookmarkPosition(state, value.bookmark) : null;
      return at === null ? null : (context.pageAt(at)?.number ?? null);
    }
    default: {
      const key = PROPERTY_OF[kind.kind];
      return key ? text(props[key]) : null;
    }
  }
}

/** Every field of the document's text blocks (notes included), with where it stands. */
function fieldsOf(doc: PMNode): { node: PMNode; pos: number; block: number; offset: number }[] {
  const out: { node: PMNode; pos: number; block: number; offset: number }[] = [];
  doc.descendants((node, pos) => {
    if (!TEXT_BLOCKS.has(node.type.name)) return true;
    const id = node.attrs.id;
    if (typeof id !== 'number') return false;
    node.forEach((child, offset) => {
      if (child.type.name === 'field')
        out.push({
          node: child,
          pos: pos + 1 + offset,
          block: id,
          offset: modelOffset(node, offset),
        });
    });
    return false;
  });
  return out;
}

/**
 * What a save writes first: the current result of every unlocked field the
 * page can evaluate whose stored result differs; none when nothing differs.
 */
export function beforeSaveCommand(state: EditorState, context: FieldContext): FieldCommand | null {
  const values: [number, number, string][] = [];
  for (const field of fieldsOf(state.doc)) {
    if (field.node.attrs.locked === true) continue;
    const value = evaluateField(field.node.attrs.kind, field.pos, state, context);
    if (value !== null && value !== field.node.attrs.cached)
      values.push([field.block, field.offset, value]);
  }
  return values.length ? { type: 'updateFields', values } : null;
}

/** "Heading 1", "heading1" and "1" all name the same style. */
function normalStyle(style: string): string {
  const key = style.replace(/\s+/g, '').toLowerCase();
  return /^\d$/.test(key) ? 'heading' + key : key;
}

function blockStyle(node: PMNode): string {
  const name = node.type.name;
  if (name === 'heading') return normalStyle('Heading' + String(node.attrs.level));
  if (name === 'title') return 'title';
  const style = node.attrs.style;
  return normalStyle(typeof style === 'string' && style ? style : 'Normal');
}

/** A paragraph's text as STYLEREF repeats it: its runs and its fields' results. */
function shownText(node: PMNode): string {
  let out = '';
  node.forEach((child) => {
    if (child.isText) out += child.text ?? '';
    else if (child.type.name === 'field') out += String(child.attrs.cached ?? '');
  });
  return out.trim();
}

interface Styled {
  pos: number;
  text: string;
}

/** Per document, per normalised style: its body paragraphs in order. Every page asks again. */
const styledCache = new WeakMap<PMNode, Map<string, Styled[]>>();

function styledParagraphs(doc: PMNode, style: string): Styled[] {
  let byStyle = styledCache.get(doc);
  if (!byStyle) styledCache.set(doc, (byStyle = new Map()));
  const cached = byStyle.get(style);
  if (cached) return cached;
  const out: Styled[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === 'notes') return false;
    if (!TEXT_BLOCKS.has(node.type.name)) return true;
    if (blockStyle(node) === style) out.push({ pos, text: shownText(node) });
    return false;
  });
  byStyle.set(style, out);
  return out;
}

/**
 * A STYLEREF result over a range of the body (a page, from its first
 * position up to the next page's): the first paragraph of the style in the
 * range, or the last with `last`; else the latest one before the range.
 */
export function styleRefOverRange(
  kind: unknown,
  doc: PMNode,
  from: number,
  to: number,
): string | null {
  if (!isObj(kind) || kind.kind !== 'styleRef') return null;
  const value = isObj(kind.value) ? kind.value : {};
  if (typeof value.style !== 'string') return null;
  const list = styledParagraphs(doc, normalStyle(value.style));
  const lo = firstAtLeast(list, from, (p) => p.pos);
  let end = lo;
  while (end < list.length && list[end]!.pos < to) end++;
  if (end > lo) return list[value.last === true ? end - 1 : lo]!.text;
  return lo > 0 ? list[lo - 1]!.text : null;
}
