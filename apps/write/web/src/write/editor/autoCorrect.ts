// Autocorrect while typing: typographic quotes, symbols, dashes and raised
// ordinal suffixes, and the keys that type special characters. The typed
// character goes in first and the correction follows as a transaction of its
// own, so Ctrl+Z right after a correction takes back only the correction.
// Pastes and input method compositions never reach it.
import type { Mark } from '@tiptap/pm/model';
import { Plugin, PluginKey, TextSelection } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import type { EditingOptions } from '../features/uiState';

export type AutoCorrectOptions = EditingOptions['autoCorrect'];

export interface Correction {
  /** Characters taken off the end of the text before the cursor. */
  remove: number;
  /** The text put in their place and in place of the typed character. */
  text: string;
  /** Offsets in `text` to raise as superscript. */
  superscript?: [number, number];
}

const QUOTES = {
  de: { openDouble: '\u201e', closeDouble: '\u201c', openSingle: '\u201a' },
  other: { openDouble: '\u201c', closeDouble: '\u201d', openSingle: '\u2018' },
};

const OPENING = /(^|[\s\u00a0([{\u2013\u2014"'\u201e\u201c\u201a\u2018-])$/u;

export const REPLACEMENTS: [string, string][] = [
  ['(c)', '\u00a9'],
  ['(r)', '\u00ae'],
  ['(tm)', '\u2122'],
  ['...', '\u2026'],
];

const EN_DASH = /\S --( \S+)$/u;
const EM_DASH = /[A-Za-z0-9_]--([A-Za-z0-9_]+)$/;
const ORDINAL = /(?:^|\s)(\d*(?:1st|2nd|3rd|[04-9]th|1[123]th))$/u;

/** The correction for a character typed after `before` (the paragraph's text up to the cursor), or null. */
export function autoCorrection(
  before: string,
  typed: string,
  options: AutoCorrectOptions,
  language: string,
): Correction | null {
  if (typed.length !== 1) return null;
  if (options.smartQuotes && (typed === '"' || typed === "'")) {
    const quotes = /^de/i.test(language) ? QUOTES.de : QUOTES.other;
    const opening = OPENING.test(before);
    const text =
      typed === '"'
        ? opening
          ? quotes.openDouble
          : quotes.closeDouble
        : opening
          ? quotes.openSingle
          : '\u2019';
    return { remove: 0, text };
  }
  if (options.replaceText) {
    const lower = (before + typed).toLowerCase();
    const entry = REPLACEMENTS.find(([from]) => lower.endsWith(from));
    if (entry) return { remove: entry[0].length - 1, text: entry[1] };
  }
  if (!/\s/u.test(typed)) return null;
  if (options.dashes) {
    const en = EN_DASH.exec(before);
    if (en) return { remove: 2 + en[1]!.length, text: '\u2013' + en[1]! + typed };
    const em = EM_DASH.exec(before);
    if (em) return { remove: 2 + em[1]!.length, text: '\u2014' + em[1]! + typed };
  }
  if (options.ordinals) {
    const token = ORDINAL.exec(before)?.[1];
    if (token)
      return {
        remove: token.length,
        text: token + typed,
        superscript: [token.length - 2, token.length],
      };
  }
  return null;
}

/** The special character a key with Ctrl (or Cmd) types, or null. */
export function specialCharacter(event: KeyboardEvent): string | null {
  if (!(event.ctrlKey || event.metaKey) || (event.altKey && event.shiftKey)) return null;
  const numpad = event.code === 'NumpadSubtract';
  const minus = event.key === '-' || event.key === '_' || event.code === 'Minus' || numpad;
  if (event.altKey) {
    if (minus) return '\u2014';
    // The physical key: with Alt held some layouts report other characters.
    const byCode: Record<string, string> = {
      KeyC: '\u00a9',
      KeyR: '\u00ae',
      KeyT: '\u2122',
      Period: '\u2026',
    };
    return byCode[event.code] ?? null;
  }
  if (event.shiftKey) {
    if (event.code === 'Space' || event.key === ' ') return '\u00a0';
    return minus && !numpad ? '\u2011' : null;
  }
  if (minus) return numpad ? '\u2013' : '\u00ad';
  return null;
}

/** Types the character and then applies its correction; false when there is none. */
export function correctInput(
  view: EditorView,
  from: number,
  to: number,
  typed: string,
  options: AutoCorrectOptions,
  language: string,
): boolean {
  const { state } = view;
  const $from = state.doc.resolve(from);
  if (!$from.parent.isTextblock || !$from.sameParent(state.doc.resolve(to))) return false;
  const before = $from.parent.textBetween(0, $from.parentOffset, undefined, '\ufffc');
  const correction = autoCorrection(before, typed, options, language);
  // A correction never swallows a picture, field or other object before the cursor.
  if (!correction || before.slice(before.length - correction.remove).includes('\ufffc'))
    return false;
  const marks: readonly Mark[] = state.storedMarks ?? $from.marks();
  view.dispatch(state.tr.insertText(typed, from, to));
  const start = from - correction.remove;
  const end = from + typed.length;
  const tr = view.state.tr.replaceWith(start, end, state.schema.text(correction.text, marks));
  const superscript = state.schema.marks.superscript;
  if (correction.superscript && superscript)
    tr.addMark(
      start + correction.superscript[0],
      start + correction.superscript[1],
      superscript.create(),
    );
  tr.setSelection(TextSelection.create(tr.doc, start + correction.text.length));
  view.dispatch(tr.scrollIntoView());
  return true;
}

export function autoCorrectPlugin(
  options: () => AutoCorrectOptions,
  language: () => string,
): Plugin {
  return new Plugin({
    key: new PluginKey('fennoryAutoCorrect'),
    props: {
      handleTextInput: (view, from, to, text) =>
        !view.composing && correctInput(view, from, to, text, options(), language()),
      handleKeyDown: (view, event) => {
        const char = specialCharacter(event);
        if (!char || !view.state.selection.$from.parent.isTextblock) return false;
        view.dispatch(view.state.tr.insertText(char).scrollIntoView());
        return true;
      },
    },
  });
}
