// Plain-text search over the editor's content, and the small rules of the
// find bar that need no editor: which search runs, the seed text from a
// selection, the next match and the match count. Characters are counted as
// the editing commands count them (code points of text, one for every other
// inline), so that page matches and engine offsets line up.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import type { Translate } from '../../app/i18n/translator';
import { combine, type WriteCommand } from '../commands';
import { describeFormatting } from '../styles/describeFormatting';
import type { JsonObject, ParagraphProps, RunProps } from '../model/types';

export interface PageQuery {
  text: string;
  matchCase: boolean;
  wholeWord: boolean;
}

/** Editor positions of one match. */
export interface FindRange {
  from: number;
  to: number;
}

/** A text block's characters and, for each, its editor offset (one more entry: the end). */
export function flatten(block: PMNode): { chars: string[]; offsets: number[] } {
  const chars: string[] = [];
  const offsets: number[] = [];
  let pos = 0;
  block.forEach((child) => {
    if (child.isText) {
      for (const ch of child.text ?? '') {
        chars.push(ch);
        offsets.push(pos);
        pos += ch.length;
      }
    } else {
      chars.push('\ufffc');
      offsets.push(pos);
      pos += child.nodeSize;
    }
  });
  offsets.push(pos);
  return { chars, offsets };
}

/** A character's search form; a lower case longer than one character stays as it is. */
function fold(ch: string, matchCase: boolean): string {
  if (matchCase) return ch;
  const lower = ch.toLowerCase();
  return [...lower].length === 1 ? lower : ch;
}

const WORD_CHAR = /[\p{L}\p{N}_]/u;

/** The non-overlapping matches of a query in a character sequence, as [start, end) indices. */
export function findInChars(chars: readonly string[], query: PageQuery): [number, number][] {
  const needle = [...query.text].map((ch) => fold(ch, query.matchCase));
  const found: [number, number][] = [];
  if (needle.length === 0) return found;
  const folded = chars.map((ch) => fold(ch, query.matchCase));
  const isWord = (i: number) => i >= 0 && i < chars.length && WORD_CHAR.test(chars[i]!);
  for (let start = 0; start + needle.length <= folded.length;) {
    let same = true;
    for (let k = 0; k < needle.length && same; k++) same = folded[start + k] === needle[k];
    const end = start + needle.length;
    if (same && !(query.wholeWord && (isWord(start - 1) || isWord(end)))) {
      found.push([start, end]);
      start = end;
    } else start++;
  }
  return found;
}

/** Every match of a query in the document, in document order; matches never cross paragraphs. */
export function findInDoc(doc: PMNode, query: PageQuery): FindRange[] {
  const ranges: FindRange[] = [];
  if (!query.text) return ranges;
  doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    const { chars, offsets } = flatten(node);
    for (const [start, end] of findInChars(chars, query))
      ranges.push({ from: pos + 1 + offsets[start]!, to: pos + 1 + offsets[end]! });
    return false;
  });
  return ranges;
}

/** The search text a selection offers: its text when short and on one line, else none. */
export function seedText(state: EditorState): string | null {
  const { from, to, empty } = state.selection;
  if (empty) return null;
  const text = state.doc.textBetween(from, to, ' ', (leaf) =>
    leaf.type.name === 'hardBreak' ? '\n' : '',
  );
  if ([...text].length >= 200 || /[\n\r\v]/.test(text)) return null;
  return text;
}

/**
 * The match to go to: the next (or previous) one when the selection is the
 * current match, else the first at or after the selection's start (the last
 * before it, going back), wrapping at either end; -1 without matches.
 */
export function stepMatch(
  matches: readonly FindRange[],
  current: number,
  selection: FindRange,
  forward: boolean,
): number {
  const count = matches.length;
  if (count === 0) return -1;
  const at = matches[current];
  if (at && at.from === selection.from && at.to === selection.to)
    return (current + (forward ? 1 : count - 1)) % count;
  if (forward) {
    const next = matches.findIndex((m) => m.from >= selection.from);
    return next < 0 ? 0 : next;
  }
  const before = matches.findLastIndex((m) => m.from < selection.from);
  return before < 0 ? count - 1 : before;
}

/** The first match starting at or after a position (the first match when none does), -1 without. */
export function firstFrom(matches: readonly FindRange[], pos: number): number {
  if (matches.length === 0) return -1;
  const index = matches.findIndex((m) => m.from >= pos);
  return index < 0 ? 0 : index;
}

/** The match count line: empty with nothing to find. */
export function matchCountText(
  t: Translate,
  searching: boolean,
  count: number,
  current: number,
): string {
  if (!searching) return '';
  if (count === 0) return t('write.find.none');
  if (current >= 0 && current < count)
    return t('write.find.nOfM', { n: current + 1, total: count });
  return t('write.find.results', { count });
}

/** A formatting condition of a search, also what a replacement is given. */
export interface FindFormat {
  run?: JsonObject;
  paragraph?: JsonObject;
  style?: string;
  highlight?: boolean;
}

const filled = (record: JsonObject | undefined) => !!record && Object.keys(record).length > 0;

/** The format as sent, or none when no member is left. */
export function cleanFormat(format: FindFormat | null): FindFormat | null {
  if (!format) return null;
  const out: FindFormat = {};
  if (filled(format.run)) out.run = format.run;
  if (filled(format.paragraph)) out.paragraph = format.paragraph;
  if (format.style) out.style = format.style;
  if (format.highlight !== undefined) out.highlight = format.highlight;
  return Object.keys(out).length ? out : null;
}

/** Highlight cycles: either → highlighted → not highlighted → either. */
export function cycleHighlight(format: FindFormat | null): FindFormat | null {
  const { highlight, ...rest } = format ?? {};
  const next = highlight === undefined ? true : highlight ? false : undefined;
  return cleanFormat(next === undefined ? rest : { ...rest, highlight: next });
}

/** "Format: …" for a format, empty without one. */
export function formatSummary(
  t: Translate,
  format: FindFormat | null,
  styleName: (id: string) => string,
): string {
  if (!format) return '';
  const parts = describeFormatting(
    format.run as RunProps | undefined,
    format.paragraph as ParagraphProps | undefined,
    t,
  );
  if (format.run?.bold === false) parts.push(t('write.find.notBold'));
  if (format.run?.italic === false) parts.push(t('write.find.notItalic'));
  if (format.style) parts.push(t('write.find.styleLabel') + ': ' + styleName(format.style));
  if (format.highlight === true) parts.push(t('write.find.highlight'));
  if (format.highlight === false) parts.push(t('write.find.notHighlight'));
  return parts.length ? t('write.find.formatLabel') + ': ' + parts.join(', ') : '';
}

export interface BlockRange {
  block: number;
  from: number;
  to: number;
}

/**
 * The commands replacing one match: the new text (kept when the replacement
 * is empty and a format is to be applied), then the replace format over the
 * new text.
 */
export function replaceOneCommands(
  match: BlockRange,
  replacement: string,
  format: FindFormat | null,
  styleKind: (id: string) => string | undefined,
): WriteCommand | null {
  const commands: WriteCommand[] = [];
  const { block, from } = match;
  let to = match.to;
  if (replacement || !format) {
    commands.push({ type: 'replaceText', ...match, text: replacement });
    to = from + [...replacement].length;
  }
  if (format) {
    const patch: JsonObject = { ...(format.run ?? {}) };
    if (format.highlight === true && patch.highlight === undefined)
      patch.highlight = { kind: 'rgb', value: 'FFFF00' };
    if (format.highlight === false) patch.highlight = { kind: 'auto' };
    const range = from < to;
    if (Object.keys(patch).length && range)
      commands.push({ type: 'setRunProps', block, from, to, patch });
    if (format.style) {
      const kind = styleKind(format.style);
      if (kind === 'character' && range)
        commands.push({ type: 'applyCharacterStyle', block, from, to, style: format.style });
      else if (kind === 'paragraph' || kind === 'linked')
        commands.push({ type: 'setStyle', blocks: [block], style: format.style });
    }
    if (filled(format.paragraph))
      commands.push({ type: 'setParagraphProps', blocks: [block], patch: format.paragraph! });
  }
  return combine(commands);
}
