// The list galleries' presets, the sample numbers they show and what the
// define dialogs send. The multi-level presets are the engine's; the page
// only names them and draws their previews.
import type { EditorState } from '@tiptap/pm/state';
import type { ListCommand, LevelFormat } from '../commands/list';
import { isObj, type JsonObject, type NumberingTable } from '../model/types';
import { paragraphStyleFormatting, paragraphStyleOf, type StyleSheet } from '../styles/resolve';

export interface SinglePreset {
  id: string;
  kind: string;
  text: string;
}

export const BULLET_PRESETS: SinglePreset[] = [
  { id: 'bulletDisc', kind: 'bullet', text: '\u2022' },
  { id: 'bulletCircle', kind: 'bullet', text: '\u25CB' },
  { id: 'bulletSquare', kind: 'bullet', text: '\u25A0' },
  { id: 'bulletArrow', kind: 'bullet', text: '\u27A2' },
  { id: 'bulletCheck', kind: 'bullet', text: '\u2713' },
  { id: 'bulletDiamond', kind: 'bullet', text: '\u25C6' },
  { id: 'bulletDash', kind: 'bullet', text: '\u2013' },
];

export const NUMBER_PRESETS: SinglePreset[] = [
  { id: 'decimal', kind: 'decimal', text: '%1.' },
  { id: 'decimalParen', kind: 'decimal', text: '%1)' },
  { id: 'upperRoman', kind: 'upperRoman', text: '%1.' },
  { id: 'upperLetter', kind: 'upperLetter', text: '%1.' },
  { id: 'lowerLetterParen', kind: 'lowerLetter', text: '%1)' },
  { id: 'lowerLetter', kind: 'lowerLetter', text: '%1.' },
  { id: 'lowerRoman', kind: 'lowerRoman', text: '%1.' },
];

export interface MultiPreset {
  id: string;
  /** Each level's preview line and the heading level it is tied to (0 for none). */
  lines: [string, number][];
}

export const MULTI_PRESETS: MultiPreset[] = [
  {
    id: 'outlineParen',
    lines: [
      ['1)', 0],
      ['a)', 0],
      ['i)', 0],
    ],
  },
  {
    id: 'outlineDecimal',
    lines: [
      ['1.', 0],
      ['1.1.', 0],
      ['1.1.1.', 0],
    ],
  },
  {
    id: 'outlineBullets',
    lines: [
      ['\u27A2', 0],
      ['\u25A0', 0],
      ['\u2022', 0],
    ],
  },
  {
    id: 'articleSection',
    lines: [
      ['Article I.', 1],
      ['Section 1.01', 2],
      ['(a)', 3],
    ],
  },
  {
    id: 'headingDecimal',
    lines: [
      ['1', 1],
      ['1.1', 2],
      ['1.1.1', 3],
    ],
  },
  {
    id: 'headingOutline',
    lines: [
      ['I.', 1],
      ['A.', 2],
      ['1.', 3],
    ],
  },
  {
    id: 'headingChapter',
    lines: [
      ['Chapter 1', 1],
      ['', 2],
      ['', 3],
    ],
  },
];

/** The number styles of Define New Number Format, with their samples. */
export const NUMBER_STYLES: [string, string][] = [
  ['decimal', '1, 2, 3'],
  ['upperRoman', 'I, II, III'],
  ['lowerRoman', 'i, ii, iii'],
  ['upperLetter', 'A, B, C'],
  ['lowerLetter', 'a, b, c'],
  ['ordinal', '1st, 2nd, 3rd'],
  ['decimalZero', '01, 02, 03'],
  ['none', '\u2013'],
];

export const BULLET_SYMBOLS = [
  '\u2022',
  '\u25CB',
  '\u25A0',
  '\u25A1',
  '\u25C6',
  '\u25C7',
  '\u27A2',
  '\u25BA',
  '\u2713',
  '\u2714',
  '\u2605',
  '\u2606',
  '\u2666',
  '\u2756',
  '\u21D2',
  '\u2013',
];

const TEXT_BLOCKS = new Set(['paragraph', 'heading', 'title']);
const LISTS = new Set(['bulletList', 'orderedList']);

const levelOf = (attrs: JsonObject) =>
  Math.min(8, Math.max(0, typeof attrs.level === 'number' ? attrs.level : 0));

/**
 * The list paragraphs a gallery or define dialog acts on, as [id, level]:
 * the selection's paragraphs, or the whole list at an empty cursor in one.
 * Paragraphs the native side has not saved yet are left out.
 */
export function listItems(state: EditorState): [number, number][] {
  const { selection, doc } = state;
  let from = selection.from;
  let to = selection.to;
  if (selection.empty) {
    const $from = selection.$from;
    for (let d = $from.depth; d > 0; d--)
      if (LISTS.has($from.node(d).type.name)) {
        from = $from.before(d);
        to = $from.after(d);
        break;
      }
  }
  const items: [number, number][] = [];
  doc.nodesBetween(from, to, (node, pos) => {
    if (!TEXT_BLOCKS.has(node.type.name)) return true;
    const id = node.attrs.id;
    if (typeof id === 'number' && id > 0) {
      const $pos = doc.resolve(pos);
      let level = 0;
      for (let d = $pos.depth; d > 0; d--)
        if (LISTS.has($pos.node(d).type.name)) {
          level = levelOf($pos.node(d).attrs);
          break;
        }
      items.push([id, level]);
    }
    return false;
  });
  return items;
}

export interface CurrentLevel {
  index: number;
  level: JsonObject | null;
}

function refOf(value: unknown): { numId: number; level: number } | null {
  if (!isObj(value) || typeof value.numId !== 'number' || value.numId <= 0) return null;
  return { numId: value.numId, level: levelOf(value) };
}

/** The list definition and level at the cursor, from its list, its own numbering or its style's. */
export function currentLevel(
  state: EditorState,
  numbering: NumberingTable,
  sheet: StyleSheet | null,
): CurrentLevel {
  const $from = state.selection.$from;
  let ref: { numId: number; level: number } | null = null;
  for (let d = $from.depth; d > 0 && !ref; d--)
    if (LISTS.has($from.node(d).type.name)) ref = refOf($from.node(d).attrs);
  const parent = $from.parent;
  if (!ref && TEXT_BLOCKS.has(parent.type.name)) {
    const extra = parent.attrs.extra as JsonObject | null;
    ref =
      refOf(extra?.numbering) ??
      refOf(paragraphStyleFormatting(sheet, paragraphStyleOf(sheet, parent)).numbering);
  }
  if (!ref) return { index: 0, level: null };
  const def = numbering.defs.find((d) => d.id === ref.numId);
  return { index: ref.level, level: (def?.levels[ref.level] as JsonObject | undefined) ?? null };
}

export interface NumberFormatForm {
  kind: string;
  text: string;
  font: string;
  alignment: 'left' | 'center' | 'right';
}

const namedFont = (font: unknown): string =>
  isObj(font) && font.kind === 'named' && typeof font.value === 'string' ? font.value : '';

export function numberFormatForm(current: CurrentLevel): NumberFormatForm {
  const level = current.level;
  if (!level || level.kind === 'bullet' || typeof level.kind !== 'string')
    return { kind: 'decimal', text: '%1.', font: '', alignment: 'left' };
  const own = '%' + (current.index + 1);
  const alignment =
    level.alignment === 'center' || level.alignment === 'right' ? level.alignment : 'left';
  return {
    kind: level.kind,
    text: String(level.text ?? '')
      .split(own)
      .join('%1'),
    font: namedFont(level.font),
    alignment,
  };
}

export const hasPlaceholder = (text: string) => /%[1-9]/.test(text);

function startOf(current: CurrentLevel): number {
  const start = current.level?.start;
  return typeof start === 'number' && start >= 0 ? Math.floor(start) : 1;
}

function withFont(format: LevelFormat, font: string): LevelFormat {
  const name = font.trim();
  return name ? { ...format, font: { kind: 'named', value: name } } : format;
}

/** OK of Define New Number Format; null when the text has no number and the style needs one. */
export function numberFormatCommand(
  form: NumberFormatForm,
  current: CurrentLevel,
  items: [number, number][],
): ListCommand | null {
  if (items.length === 0 || (form.kind !== 'none' && !hasPlaceholder(form.text))) return null;
  const own = '%' + (current.index + 1);
  let format: LevelFormat = {
    kind: form.kind,
    text: form.text.replace(/%[1-9]/g, own),
    start: startOf(current),
  };
  format = withFont(format, form.font);
  if (form.alignment !== 'left') format.alignment = form.alignment;
  return { type: 'applyNumbering', format, items };
}

/** What Define New Bullet opens with; symbol fonts are not shown as a font. */
export function bulletForm(current: CurrentLevel): { symbol: string; font: string } {
  const level = current.level;
  if (!level || level.kind !== 'bullet') return { symbol: '\u2022', font: '' };
  const font = namedFont(level.font);
  return {
    symbol: typeof level.text === 'string' && level.text ? level.text : '\u2022',
    font: /^(symbol|wingdings)/i.test(font) ? '' : font,
  };
}

export function bulletCommand(
  symbol: string,
  font: string,
  items: [number, number][],
): ListCommand | null {
  if (!symbol || items.length === 0) return null;
  return {
    type: 'applyNumbering',
    format: withFont({ kind: 'bullet', text: symbol, start: 1 }, font),
    items,
  };
}

/** A gallery choice: None takes the numbering off, any preset is applied by id. */
export function presetCommand(
  preset: string | null,
  items: [number, number][],
): ListCommand | null {
  if (items.length === 0) return null;
  return preset === null
    ? { type: 'applyList', blocks: items.map(([id]) => id), kind: 'none' }
    : { type: 'applyNumbering', preset, items };
}
