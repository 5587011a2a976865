import { afterEach, describe, expect, it } from 'vitest';
import { TextSelection } from '@tiptap/pm/state';
import { Editor } from '@tiptap/core';
import { schemaExtensions } from '../src/write/schema/extensions';
import { documentNode } from '../src/write/convert/toEditor';
import {
  cleanFormat,
  cycleHighlight,
  findInChars,
  formatSummary,
  replaceOneCommands,
  seedText,
  stepMatch,
  type FindFormat,
  type PageQuery,
} from '../src/write/find/search';
import type { Translate } from '../src/app/i18n/translator';
import { findPlugin, findState, selectMatch, setPageQuery } from '../src/write/find/findPlugin';
import { engineOptions, replaceAllCommand } from '../src/write/find/FindBar';
import type { Block, DocumentData } from '../src/write/model/types';
import { para } from './fixtures/documents';

const query = (text: string, options: Partial<PageQuery> = {}): PageQuery => ({
  text,
  matchCase: false,
  wholeWord: false,
  ...options,
});

describe('in-page matching', () => {
  const cases: [string, string, PageQuery, string[]][] = [
    ['repeats without overlap', 'abab', query('ab'), ['ab', 'ab']],
    ['a match is not reused', 'aaa', query('aa'), ['aa']],
    [
      'case folds by default',
      'Colour colour COLOUR',
      query('colour'),
      ['Colour', 'colour', 'COLOUR'],
    ],
    ['match case', 'Colour colour COLOUR', query('colour', { matchCase: true }), ['colour']],
    ['accented capitals fold', 'É é', query('é'), ['É', 'é']],
    ['a capital with a longer lower case stays as it is', 'İ i', query('i'), ['i']],
    [
      'whole words refuse letters, digits and _',
      'cat_1 scat cat. (cat) cat9',
      query('cat', { wholeWord: true }),
      ['cat', 'cat'],
    ],
    ['without whole words, inside words too', 'scat cat_1', query('cat'), ['cat', 'cat']],
    ['a needle longer than the text', 'ab', query('abc'), []],
    ['an empty needle finds nothing', 'ab', query(''), []],
    ['astral characters count once', '😀x😀x', query('😀x'), ['😀x', '😀x']],
  ];
  it.each(cases)('%s', (_name, text, q, expected) => {
    const chars = [...text];
    expect(findInChars(chars, q).map(([s, e]) => chars.slice(s, e).join(''))).toEqual(expected);
  });
});

let editor: Editor | null = null;
// The test window lays nothing out, so there is nothing to scroll.
Element.prototype.scrollIntoView ??= () => undefined;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function findEditor(body: Block[]): Editor {
  const e = new Editor({
    extensions: schemaExtensions(),
    editorProps: {},
  });
  e.registerPlugin(findPlugin);
  const doc: DocumentData = { body } as DocumentData;
  const tr = e.state.tr.replaceWith(
    0,
    e.state.doc.content.size,
    documentNode(e.schema, doc).content,
  );
  e.view.dispatch(tr);
  return e;
}

const matchedTexts = (e: Editor) =>
  findState(e.state).matches.map((m) => e.state.doc.textBetween(m.from, m.to, '|', '\ufffc'));

describe('the highlight plugin', () => {
  it('matches per paragraph, never across, and counts a picture as one character', () => {
    const picture: Block = {
      kind: 'paragraph',
      value: {
        id: 3,
        inlines: [
          { kind: 'image', value: { media: 1, width: 100, height: 100 } },
          { kind: 'run', value: { text: 'colour' } },
        ],
      },
    } as Block;
    editor = findEditor([para(1, 'a colour'), para(2, 'col'), picture]);
    setPageQuery(editor.view, query('colour'));
    expect(matchedTexts(editor)).toEqual(['colour', 'colour']);
    const [, second] = findState(editor.state).matches;
    const block = editor.state.doc.resolve(second!.from).parent;
    expect(block.attrs.id).toBe(3);
    // After the picture: its one position comes before the text.
    expect(second!.from - editor.state.doc.resolve(second!.from).start()).toBe(1);
    expect(editor.view.dom.querySelectorAll('.find-match')).toHaveLength(2);
    expect(editor.view.dom.querySelectorAll('.find-current')).toHaveLength(1);
  });

  it('follows edits, keeps the current match and clears with the query', () => {
    editor = findEditor([para(1, 'colour and colour')]);
    setPageQuery(editor.view, query('colour'));
    selectMatch(editor.view, 1);
    expect(findState(editor.state).current).toBe(1);
    editor.view.dispatch(editor.state.tr.insertText('colour ', 1));
    expect(matchedTexts(editor)).toHaveLength(3);
    expect(findState(editor.state).current).toBe(1);
    setPageQuery(editor.view, null);
    expect(findState(editor.state).matches).toEqual([]);
    expect(editor.view.dom.querySelectorAll('.find-match')).toHaveLength(0);
  });

  it('makes current the first match at or after the selection', () => {
    editor = findEditor([para(1, 'ab ab ab')]);
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, 3)));
    setPageQuery(editor.view, query('ab'));
    expect(findState(editor.state).current).toBe(1);
  });
});

describe('next and previous', () => {
  const matches = [
    { from: 1, to: 3 },
    { from: 5, to: 7 },
    { from: 9, to: 11 },
  ];
  const cases: [string, number, { from: number; to: number }, boolean, number][] = [
    ['on the current match: the next', 1, { from: 5, to: 7 }, true, 2],
    ['on the last match: wraps to the first', 2, { from: 9, to: 11 }, true, 0],
    ['on the first match going back: wraps to the last', 0, { from: 1, to: 3 }, false, 2],
    ['elsewhere: the first at or after the caret', 0, { from: 5, to: 5 }, true, 1],
    ['past every match: wraps to the first', 0, { from: 12, to: 12 }, true, 0],
    ['back: the last before the caret', 2, { from: 8, to: 8 }, false, 1],
    ['back before every match: wraps to the last', 1, { from: 0, to: 0 }, false, 2],
  ];
  it.each(cases)('%s', (_name, current, selection, forward, expected) => {
    expect(stepMatch(matches, current, selection, forward)).toBe(expected);
  });
  it('does nothing without matches', () => {
    expect(stepMatch([], -1, { from: 1, to: 1 }, true)).toBe(-1);
  });
});

describe('the seed text of a selection', () => {
  it.each([
    ['short text on one line', 'hello world', 'hello'],
    ['a selection of 250 characters', 'x'.repeat(250), null],
  ])('%s', (_name, text, expected) => {
    editor = findEditor([para(1, text)]);
    const to = 1 + Math.min(text.length, expected ? 5 : 250);
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, 1, to)),
    );
    expect(seedText(editor.state)).toBe(expected);
  });
  it('joins paragraphs with a space', () => {
    editor = findEditor([para(1, 'one'), para(2, 'two')]);
    const end = editor.state.doc.content.size - 1;
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, 1, end)),
    );
    expect(seedText(editor.state)).toBe('one two');
  });
});

describe('what the engine receives', () => {
  it.each([
    [
      'plain',
      { matchCase: false, wholeWord: true, wildcards: false },
      { matchCase: false, wholeWord: true },
    ],
    [
      'wildcards force match case, no whole words',
      { matchCase: false, wholeWord: true, wildcards: true },
      { matchCase: true, wholeWord: false },
    ],
  ])('%s', (_name, options, expected) => {
    expect(engineOptions(options)).toEqual(expected);
  });
  it('sends wildcards only when on', () => {
    expect(
      replaceAllCommand('colour', 'color', {
        matchCase: false,
        wholeWord: false,
        wildcards: false,
      }),
    ).toEqual({
      type: 'findReplace',
      find: 'colour',
      replace: 'color',
      matchCase: false,
      wholeWord: false,
      all: true,
    });
    expect(
      replaceAllCommand('c?l', '', { matchCase: false, wholeWord: true, wildcards: true }),
    ).toMatchObject({
      matchCase: true,
      wholeWord: false,
      wildcards: true,
    });
  });
});

describe('formats', () => {
  it('cycles highlight through either, on and off', () => {
    const steps: (FindFormat | null)[] = [null];
    for (let i = 0; i < 3; i++) steps.push(cycleHighlight(steps[steps.length - 1]!));
    expect(steps).toEqual([null, { highlight: true }, { highlight: false }, null]);
    expect(cycleHighlight({ style: 'Strong', highlight: false })).toEqual({ style: 'Strong' });
  });

  it('counts a format without members as none', () => {
    expect(cleanFormat({ run: {}, paragraph: {} })).toBeNull();
    expect(cleanFormat({ run: { bold: false }, paragraph: {} })).toEqual({ run: { bold: false } });
  });

  it('summarises the members', () => {
    const t: Translate = (key) => key.split('.').pop()!;
    const name = (id: string) => (id === 'Heading1' ? 'Heading 1' : id);
    expect(formatSummary(t, null, name)).toBe('');
    expect(
      formatSummary(t, { run: { bold: false }, style: 'Heading1', highlight: false }, name),
    ).toBe('formatLabel: notBold, styleLabel: Heading 1, notHighlight');
    expect(formatSummary(t, { style: 'Gone' }, name)).toBe('formatLabel: styleLabel: Gone');
  });

  const kinds: Record<string, string> = {
    Strong: 'character',
    Heading1: 'paragraph',
    Quote: 'linked',
  };
  const match = { block: 7, from: 2, to: 8 };
  const cases: [string, string, FindFormat | null, unknown][] = [
    ['plain text', 'color', null, { type: 'replaceText', ...match, text: 'color' }],
    ['an empty replacement deletes', '', null, { type: 'replaceText', ...match, text: '' }],
    [
      'an empty replacement with a format keeps the text and formats it',
      '',
      { run: { bold: true } },
      { type: 'setRunProps', ...match, patch: { bold: true } },
    ],
    [
      'a longer replacement is formatted as a whole',
      'a longer text',
      { highlight: true },
      {
        type: 'compound',
        commands: [
          { type: 'replaceText', ...match, text: 'a longer text' },
          {
            type: 'setRunProps',
            block: 7,
            from: 2,
            to: 15,
            patch: { highlight: { kind: 'rgb', value: 'FFFF00' } },
          },
        ],
      },
    ],
    [
      'not highlighted clears the highlight',
      '',
      { highlight: false },
      { type: 'setRunProps', ...match, patch: { highlight: { kind: 'auto' } } },
    ],
    [
      'a character style over the range, a linked style on the paragraph',
      '',
      { style: 'Strong' },
      { type: 'applyCharacterStyle', ...match, style: 'Strong' },
    ],
    ['a linked style', '', { style: 'Quote' }, { type: 'setStyle', blocks: [7], style: 'Quote' }],
    [
      'paragraph formatting',
      '',
      { paragraph: { alignment: 'center' } },
      { type: 'setParagraphProps', blocks: [7], patch: { alignment: 'center' } },
    ],
  ];
  it.each(cases)('replacing one: %s', (_name, replacement, format, expected) => {
    expect(replaceOneCommands(match, replacement, format, (id) => kinds[id])).toEqual(expected);
  });

  it('sends the formats with Replace All only when set', () => {
    const options = { matchCase: false, wholeWord: false, wildcards: false };
    expect(replaceAllCommand('a', 'b', options)).not.toHaveProperty('replaceFormat');
    expect(
      replaceAllCommand('a', 'b', options, { style: 'Heading1' }, { highlight: true }),
    ).toMatchObject({
      format: { style: 'Heading1' },
      replaceFormat: { highlight: true },
    });
  });
});
