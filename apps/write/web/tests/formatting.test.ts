import { describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { EditorState, TextSelection, type Transaction } from '@tiptap/pm/state';
import { Node as PMNode } from '@tiptap/pm/model';
import type { DecorationSet } from '@tiptap/pm/view';
import { textBlockToParagraph } from '../src/write/convert/toModel';
import type { Block, JsonObject } from '../src/write/model/types';
import { readStyleSheet, type StyleSheet } from '../src/write/styles/resolve';
import {
  clearEffects,
  TOGGLE_SPECS,
  toggleRun,
  type RunToggle,
} from '../src/write/styles/directFormatting';
import {
  backspaceIndent,
  BORDER_PEN,
  changeHangingIndent,
  paragraphBordersCommand,
  removeParagraphFormatting,
} from '../src/write/styles/paragraphFormat';
import { keymap } from '../src/write/frame/keymap';
import type { WriteFeatures } from '../src/write/features/features';
import { readOptions, DEFAULT_OPTIONS } from '../src/write/features/uiState';
import { autoCorrection, correctInput, specialCharacter } from '../src/write/editor/autoCorrect';
import {
  listIndentAttrs,
  listIndentDecorations,
  listIndentKey,
  listIndentPlugin,
} from '../src/write/editor/listIndent';
import { WordCounter } from '../src/write/editor/wordCount';
import { LabelStep, type Relabel } from '../src/write/sync/labelStep';
import {
  borderGroupDecorations,
  contextualSpacing,
  contextualSpacingDecorations,
  contextualSpacingKey,
  paragraphBox,
  paragraphBoxKey,
  wordsUnderline,
  wordsUnderlineKey,
} from '../src/write/editor/formatDecorations';
import { numbering, para } from './fixtures/documents';
import { at, editorWith, editorWithInlines, replayed, textBlock } from './editorHarness';

function sheetOf(styles: JsonObject[]): StyleSheet {
  return readStyleSheet({ defaults: {}, styles })!;
}

function selectAll(editor: Editor, id: number): void {
  const from = at(editor, id);
  const to = from + textBlock(editor, id).content.size;
  editor.view.dispatch(
    editor.state.tr.setSelection(TextSelection.create(editor.state.doc, from, to)),
  );
}

function selectRange(editor: Editor, first: number, last: number): void {
  const from = at(editor, first);
  const to = at(editor, last) + textBlock(editor, last).content.size;
  editor.view.dispatch(
    editor.state.tr.setSelection(TextSelection.create(editor.state.doc, from, to)),
  );
}

/** The direct run properties of a paragraph's first run. */
function directRun(editor: Editor, id: number): JsonObject {
  const first = textBlockToParagraph(textBlock(editor, id)).inlines[0];
  return ((first?.kind === 'run' ? first.value.props : undefined) ?? {}) as JsonObject;
}

function paragraphProps(editor: Editor, id: number): JsonObject {
  return (textBlockToParagraph(textBlock(editor, id)).props ?? {}) as JsonObject;
}

const toggles = Object.keys(TOGGLE_SPECS) as RunToggle[];

describe('style-relative toggles', () => {
  it.each(toggles)(
    '%s: set directly over a plain style, switched off over a style that sets it',
    (toggle) => {
      const spec = TOGGLE_SPECS[toggle];
      const sheet = sheetOf([
        { id: 'Normal', kind: 'paragraph', default: true },
        { id: 'On', kind: 'paragraph', basedOn: 'Normal', run: { [spec.property]: spec.on } },
      ]);
      const editor = editorWith({
        body: [para(1, 'plain'), para(2, 'styled', { style: 'On' })],
      });
      selectAll(editor, 1);
      toggleRun(editor.view, sheet, toggle);
      expect(directRun(editor, 1)[spec.property]).toEqual(spec.on);
      selectAll(editor, 1);
      toggleRun(editor.view, sheet, toggle);
      expect(directRun(editor, 1)[spec.property]).toBeUndefined();

      selectAll(editor, 2);
      toggleRun(editor.view, sheet, toggle);
      expect(directRun(editor, 2)[spec.property]).toEqual(spec.off);
      selectAll(editor, 2);
      toggleRun(editor.view, sheet, toggle);
      expect(directRun(editor, 2)[spec.property]).toBeUndefined();
    },
  );

  it('small capitals on text in capitals switch capitals off, and emboss ends imprint', () => {
    const editor = editorWithInlines([
      { kind: 'run', value: { text: 'LOUD', props: { allCaps: true, imprint: true } } },
    ]);
    selectAll(editor, 1);
    toggleRun(editor.view, null, 'smallCaps');
    toggleRun(editor.view, null, 'emboss');
    expect(directRun(editor, 1)).toEqual({ smallCaps: true, emboss: true });
    clearEffects(editor.view);
    expect(directRun(editor, 1)).toEqual({ smallCaps: true });
  });

  it('keeps the character style and link of the text', () => {
    const editor = editorWithInlines([
      {
        kind: 'run',
        value: {
          text: 'linked',
          style: 'Strong',
          link: { target: { kind: 'url', value: 'https://example.org' } },
        },
      },
    ]);
    selectAll(editor, 1);
    toggleRun(editor.view, null, 'doubleUnderline');
    const run = textBlockToParagraph(textBlock(editor, 1)).inlines[0]!.value as JsonObject;
    expect(run.style).toBe('Strong');
    expect(run.link).toEqual({ target: { kind: 'url', value: 'https://example.org' } });
    expect(run.props).toEqual({ underline: 'double' });
  });
});

const features = { styleSheet: null } as unknown as WriteFeatures;
const press = (editor: Editor, key: string) =>
  keymap.filter((b) => b.keys.includes(key)).some((b) => b.run?.(editor, features));

describe('paragraph keys', () => {
  it.each([
    ['Mod-1', 1],
    ['Mod-2', 2],
    ['Mod-5', 1.5],
  ])('%s sets line spacing to a multiple of %d, keeping space before', (key, value) => {
    const editor = editorWith({ body: [para(1, 'text', { spacing: { before: 120 } })] });
    selectAll(editor, 1);
    expect(press(editor, key)).toBe(true);
    expect(paragraphProps(editor, 1).spacing).toEqual({
      before: 120,
      line: { kind: 'multiple', value },
    });
  });

  it('Ctrl+T hangs by 720 keeping the first line, Ctrl+Shift+T takes it back', () => {
    const editor = editorWith({
      body: [para(1, 'plain'), para(2, 'first line', { indent: { left: 360, firstLine: 360 } })],
    });
    selectRange(editor, 1, 2);
    press(editor, 'Mod-t');
    expect(paragraphProps(editor, 1).indent).toEqual({ left: 720, hanging: 720 });
    // The first line stays at 720: hanging max(0, -360) + 720, left 720 + 720.
    expect(paragraphProps(editor, 2).indent).toEqual({ left: 1440, hanging: 720 });
    press(editor, 'Mod-Shift-t');
    expect(paragraphProps(editor, 1).indent).toEqual({ left: 0, hanging: 0 });
    expect(paragraphProps(editor, 2).indent).toEqual({ left: 720, hanging: 0 });
  });

  it('hangs relative to the indent the style gives', () => {
    const sheet = sheetOf([
      { id: 'Normal', kind: 'paragraph', default: true },
      { id: 'Hang', kind: 'paragraph', paragraph: { indent: { left: 720, hanging: 720 } } },
    ]);
    const editor = editorWith({ body: [para(1, 'hung', { style: 'Hang' })] });
    selectAll(editor, 1);
    changeHangingIndent(editor.view, sheet, 1);
    expect(paragraphProps(editor, 1).indent).toEqual({ left: 1440, hanging: 1440 });
  });

  it('Ctrl+Q keeps numbering and section end, drops the rest', () => {
    const editor = editorWith({
      body: [
        para(1, 'item', {
          alignment: 'center',
          indent: { left: 720 },
          spacing: { after: 0 },
          keepNext: true,
          shading: { kind: 'rgb', value: 'FF0000' },
          sectionEnd: 0,
          style: 'Quote',
        }),
      ],
    });
    selectAll(editor, 1);
    removeParagraphFormatting(editor.view);
    expect(paragraphProps(editor, 1)).toEqual({ style: 'Quote', sectionEnd: 0 });
  });

  it.each([
    ['own left indent', { indent: { left: 720, firstLine: 360 } }, {}, null],
    ['left indent of the style', { style: 'Indented' }, {}, { left: 0 }],
    ['first-line indent of the style', { style: 'First' }, {}, { firstLine: 0 }],
  ])('Backspace at the start removes the %s', (_name, props, _x, expected) => {
    const sheet = sheetOf([
      { id: 'Normal', kind: 'paragraph', default: true },
      { id: 'Indented', kind: 'paragraph', paragraph: { indent: { left: 720 } } },
      { id: 'First', kind: 'paragraph', paragraph: { indent: { firstLine: 360 } } },
    ]);
    const editor = editorWith({ body: [para(1, 'text', props)] });
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, at(editor, 1))),
    );
    expect(backspaceIndent(editor.view, sheet)).toBe(true);
    expect(paragraphProps(editor, 1).indent ?? null).toEqual(expected);
    // Nothing left to remove: the key goes on to the editor.
    expect(backspaceIndent(editor.view, sheet)).toBe(false);
  });
});

describe('paragraph borders', () => {
  const top = { top: BORDER_PEN };
  const doc = (withTop: boolean[]) =>
    editorWith({
      body: withTop.map((has, i) => para(i + 1, 'p' + i, has ? { borders: top } : {})),
    });
  it('a side is set on all when one lacks it, removed when all have it', () => {
    const some = doc([true, false, true]);
    selectRange(some, 1, 3);
    expect(paragraphBordersCommand(some.state, 'top')).toEqual({
      type: 'setParagraphProps',
      blocks: [1, 2, 3],
      patch: { borders: { top: BORDER_PEN } },
    });
    const all = doc([true, true, true]);
    selectRange(all, 1, 3);
    expect(paragraphBordersCommand(all.state, 'top')).toMatchObject({
      patch: { borders: { top: { style: 'none', width: 0 } } },
    });
  });
  it.each([
    ['outside', ['top', 'bottom', 'left', 'right']],
    ['all', ['top', 'bottom', 'left', 'right', 'between']],
    ['inside', ['between']],
  ] as const)('%s sets %j', (kind, sides) => {
    const editor = doc([false]);
    const command = paragraphBordersCommand(editor.state, kind) as { patch: JsonObject };
    expect(Object.keys(command.patch.borders as JsonObject).sort()).toEqual([...sides].sort());
  });
});

const ON = { smartQuotes: true, dashes: true, replaceText: true, ordinals: true };
const apply = (before: string, typed: string, lang = 'en', options = ON) => {
  const c = autoCorrection(before, typed, options, lang);
  return c ? before.slice(0, before.length - c.remove) + c.text : null;
};

describe('autocorrect', () => {
  it.each([
    ['en', '', '"', '\u201c'],
    ['en', 'word', '"', 'word\u201d'],
    ['en', 'say (', "'", 'say (\u2018'],
    ['en', 'don', "'", 'don\u2019'],
    ['de', '', '"', '\u201e'],
    ['de', 'Wort', '"', 'Wort\u201c'],
    ['de-AT', 'er sagte ', "'", 'er sagte \u201a'],
    ['de', 'geht', "'", 'geht\u2019'],
    ['en', '(c', ')', '\u00a9'],
    ['en', 'x (C', ')', 'x \u00a9'],
    ['de', '(r', ')', '\u00ae'],
    ['en', 'Brand(TM', ')', 'Brand\u2122'],
    ['de', 'und so..', '.', 'und so\u2026'],
    ['en', 'pages 10 -- 20', ' ', 'pages 10 \u2013 20 '],
    ['de', 'Seiten 10 -- 20', ' ', 'Seiten 10 \u2013 20 '],
    ['en', 'well--known', ' ', 'well\u2014known '],
    ['en', 'the 21st', ' ', 'the 21st '],
    ['en', '12nd', ' ', '12nd '],
    ['en', 'a--', ' ', null],
    ['en', '21st', 'x', null],
    ['en', 'first', ' ', null],
  ])('%s: %j then %j gives %j', (lang, before, typed, expected) =>
    expect(apply(before, typed, lang)).toBe(expected),
  );

  it('raises ordinal suffixes only with ordinals on, and obeys each option', () => {
    expect(autoCorrection('on the 3rd', ' ', ON, 'en')).toEqual({
      remove: 3,
      text: '3rd ',
      superscript: [1, 3],
    });
    expect(apply('11th', ' ', 'en', DEFAULT_OPTIONS.autoCorrect)).toBeNull();
    expect(apply('so..', '.', 'en', { ...ON, replaceText: false })).toBeNull();
    expect(apply('', '"', 'en', { ...ON, smartQuotes: false })).toBeNull();
    expect(apply('a--b', ' ', 'en', { ...ON, dashes: false })).toBeNull();
    expect(autoCorrection('ab', '"x', ON, 'en')).toBeNull();
  });

  it('types the character first and corrects in a second step, with the typing marks', () => {
    const editor = editorWithInlines([
      { kind: 'run', value: { text: 'x 21st', props: { bold: true } } },
    ]);
    const end = at(editor, 1, 6);
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, end)));
    const docs: string[] = [];
    const dispatch = editor.view.dispatch.bind(editor.view);
    editor.view.dispatch = (tr) => {
      dispatch(tr);
      docs.push(editor.state.doc.textContent);
    };
    expect(correctInput(editor.view, end, end, ' ', ON, 'en')).toBe(true);
    expect(docs).toEqual(['x 21st ', 'x 21st ']);
    const texts = textBlockToParagraph(textBlock(editor, 1)).inlines.map((i) => i.value);
    expect(texts).toEqual([
      { text: 'x 21', props: { bold: true } },
      { text: 'st', props: { bold: true, verticalAlign: 'superscript' } },
      { text: ' ', props: { bold: true } },
    ]);
    expect(editor.state.selection.from).toBe(end + 1);
  });

  it('never swallows an object before the cursor', () => {
    const editor = editorWithInlines([
      { kind: 'run', value: { text: 'a--' } },
      { kind: 'break', value: 'line' },
      { kind: 'run', value: { text: 'b' } },
    ]);
    const end = at(editor, 1, 5);
    expect(correctInput(editor.view, end, end, ' ', ON, 'en')).toBe(false);
  });

  it.each([
    [{ ctrlKey: true, altKey: true, key: '-', code: 'Minus' }, '\u2014'],
    [{ ctrlKey: true, altKey: true, key: '-', code: 'NumpadSubtract' }, '\u2014'],
    [{ ctrlKey: true, altKey: true, key: '©', code: 'KeyC' }, '\u00a9'],
    [{ metaKey: true, altKey: true, key: 'r', code: 'KeyR' }, '\u00ae'],
    [{ ctrlKey: true, altKey: true, key: 't', code: 'KeyT' }, '\u2122'],
    [{ ctrlKey: true, altKey: true, key: '.', code: 'Period' }, '\u2026'],
    [{ ctrlKey: true, shiftKey: true, key: ' ', code: 'Space' }, '\u00a0'],
    [{ ctrlKey: true, shiftKey: true, key: '_', code: 'Minus' }, '\u2011'],
    [{ ctrlKey: true, key: '-', code: 'NumpadSubtract' }, '\u2013'],
    [{ ctrlKey: true, key: '-', code: 'Minus' }, '\u00ad'],
    [{ ctrlKey: true, altKey: true, shiftKey: true, key: '-', code: 'Minus' }, null],
    [{ key: '-', code: 'Minus' }, null],
  ])('special character key %j gives %j', (init, expected) =>
    expect(specialCharacter(new KeyboardEvent('keydown', init))).toBe(expected),
  );

  it.each([
    ['not JSON', '{', DEFAULT_OPTIONS.autoCorrect],
    [
      'a damaged member',
      '{"autoCorrect":{"dashes":"no","ordinals":true}}',
      { ...DEFAULT_OPTIONS.autoCorrect, ordinals: true },
    ],
    ['not a record', '{"autoCorrect":[false]}', DEFAULT_OPTIONS.autoCorrect],
  ])('stored options: %s read as the defaults where damaged', (_name, stored, expected) => {
    const storage = { getItem: () => stored } as unknown as Storage;
    expect(readOptions(storage).autoCorrect).toEqual(expected);
  });
});

describe('list indentation', () => {
  const numbering = {
    defs: [
      {
        id: 5,
        levels: [
          {
            kind: 'bullet',
            indent: { left: 720, hanging: 360 },
            alignment: 'right',
            suffix: 'space',
            font: { kind: 'named', value: 'Symbol' },
          },
          {
            kind: 'decimal',
            indent: { left: 1440, hanging: 360 },
            font: { kind: 'named', value: 'Bad"Font' },
          },
        ],
      },
    ],
  };
  const listed = (id: number, level: number, text: string, props: JsonObject = {}): Block =>
    para(id, text, { numbering: { numId: 5, level }, ...props });

  it('labels the first block of an item from its level; a symbol font is not named', () => {
    const editor = editorWith({
      body: [listed(1, 0, 'one'), listed(2, 1, 'two', { indent: { left: 2000, firstLine: 100 } })],
      numbering: numbering as never,
    });
    const set = listIndentDecorations(editor.state.doc, numbering as never, null);
    const attrs = set
      .find()
      .map((d) => (d as unknown as { type: { attrs: JsonObject } }).type.attrs);
    expect(attrs.filter((a) => a.class === 'list-word')).toHaveLength(2);
    expect(attrs.filter((a) => String(a.class).startsWith('list-ind'))).toEqual([
      {
        class: 'list-ind',
        style: '--li-left: 48.00px; --li-hang: 24.00px',
        'data-label-align': 'right',
        'data-label-suffix': 'space',
      },
      {
        class: 'list-ind',
        style: '--li-left: 133.33px; --li-hang: -6.67px; --li-font: "BadFont"',
        'data-label-align': 'left',
        'data-label-suffix': 'tab',
      },
    ]);
  });

  it('keeps indents right through relabelling: a label changed, gained or lost, in and out of display groups', () => {
    const sheet = sheetOf([
      { id: 'Normal', kind: 'paragraph', default: true },
      { id: 'ListNumber', kind: 'paragraph', paragraph: { numbering: { numId: 5, level: 1 } } },
    ]);
    // Numbered through their style, as python-docx writes lists: enough paragraphs for display groups.
    const ids = Array.from({ length: 120 }, (_, i) => i + 1);
    const editor = editorWith({
      body: ids.map((i) => ({
        ...para(i, `Item ${i}`, { style: 'ListNumber' }),
        value: { ...para(i, `Item ${i}`, { style: 'ListNumber' }).value, listLabel: `${i}.` },
      })) as Block[],
      numbering: numbering as never,
    });
    const indents = (doc: PMNode, table: typeof numbering) =>
      listIndentDecorations(doc, table as never, sheet)
        .find()
        .map((d): [number, JsonObject] => [
          d.from,
          (d as unknown as { type: { attrs: JsonObject } }).type.attrs,
        ]);
    const words = new WordCounter();
    const positions = ids.map((i) => at(editor, i) - 1);
    let doc = editor.state.doc;
    expect(indents(doc, numbering)).toHaveLength(120);
    // Whether the indents change with the labels: only where a paragraph gains or loses one.
    const steps: [string, Relabel[], boolean][] = [
      ['every label moves on', positions.map((pos, i) => [pos, `${i + 2}.`]), false],
      ['one loses its label', [[positions[3]!, null]], true],
      [
        'it gets one back, another loses its own',
        [
          [positions[3]!, '5.'],
          [positions[100]!, null],
        ],
        true,
      ],
    ];
    for (const [what, labels, moves] of steps) {
      const count = words.count(doc);
      const before = indents(doc, numbering);
      doc = new LabelStep(labels).apply(doc).doc!;
      // A new table object computes afresh, from nothing kept.
      expect(indents(doc, numbering), what).toEqual(indents(doc, { ...numbering }));
      expect(words.count(doc), what).toBe(count);
      if (moves) expect(indents(doc, numbering), what).not.toEqual(before);
      else expect(indents(doc, numbering), what).toEqual(before);
    }
    expect(indents(doc, numbering).filter(([, a]) => a.class === 'list-ind')).toHaveLength(119);
  });

  describe('decorations of lists and paragraph formatting after an edit, as drawn from scratch', () => {
    const sheet = sheetOf([
      { id: 'Normal', kind: 'paragraph', default: true },
      { id: 'Tight', kind: 'paragraph', paragraph: { contextualSpacing: true } },
    ]);
    const body = (): Block[] => [
      para(1, 'before', { style: 'Tight' }),
      ...Array.from({ length: 12 }, (_, i) =>
        listed(10 + i, i % 4 === 3 ? 1 : 0, `item ${i}`, {
          style: 'Tight',
          ...(i % 5 === 2 ? { borders: { top: BORDER_PEN } } : {}),
        }),
      ),
      para(2, 'after', { borders: { top: BORDER_PEN } }),
      para(3, 'last', { borders: { top: BORDER_PEN } }),
    ];
    const start = () => {
      const editor = editorWith({ body: body(), numbering: numbering as never });
      const state = EditorState.create({
        doc: editor.state.doc,
        plugins: [
          listIndentPlugin(
            () => numbering as never,
            () => sheet,
          ),
          contextualSpacing(() => sheet),
          paragraphBox(() => sheet),
        ],
      });
      return { editor, state };
    };
    // In document order: a set built step by step keeps them in another tree.
    const specs = (set: DecorationSet) =>
      set
        .find()
        .map(
          (d) =>
            [d.from, d.to, (d as unknown as { type: { attrs: JsonObject } }).type.attrs] as const,
        )
        .sort((a, b) => a[0] - b[0] || a[1] - b[1]);
    const keys = [listIndentKey, contextualSpacingKey, paragraphBoxKey];
    const drawn = (state: EditorState) => keys.map((k) => specs(k.getState(state)!.set));
    const fresh = (state: EditorState) =>
      [
        listIndentDecorations(state.doc, numbering as never, sheet),
        contextualSpacingDecorations(state.doc, sheet),
        borderGroupDecorations(state.doc, sheet),
      ].map(specs);
    const textAt = (state: EditorState, text: string) => {
      let found = -1;
      state.doc.descendants((node, pos) => {
        if (found < 0 && node.isText && node.text === text) found = pos;
      });
      return found;
    };

    it.each<[string, (s: EditorState) => Transaction]>([
      ['Enter in an item', (s) => s.tr.split(textAt(s, 'item 1') + 3, 2)],
      ['Enter at the end of the last item', (s) => s.tr.split(textAt(s, 'item 11') + 7, 2)],
      ['typing in an item', (s) => s.tr.insertText('x', textAt(s, 'item 4') + 1)],
      [
        'a deletion joining two items',
        (s) => s.tr.delete(textAt(s, 'item 2') + 6, textAt(s, 'item 3') + 2),
      ],
      [
        'a deletion from before the list into it',
        (s) => s.tr.delete(textAt(s, 'before') + 2, textAt(s, 'item 5')),
      ],
      [
        "a deletion of the list's end into the text after",
        (s) => s.tr.delete(textAt(s, 'item 10'), textAt(s, 'after') + 1),
      ],
      [
        'a paragraph pasted between items',
        (s) => s.tr.insert(textAt(s, 'item 6') - 2, s.doc.lastChild!),
      ],
      ['a style changed', (s) => s.tr.setNodeAttribute(textAt(s, 'item 7') - 1, 'style', 'Normal')],
      ['a border removed', (s) => s.tr.setNodeAttribute(textAt(s, 'after') - 1, 'extra', {})],
    ])('%s', (_, edit) => {
      let { state } = start();
      state = state.apply(edit(state));
      expect(drawn(state)).toEqual(fresh(state));
      // And the next edit builds on it.
      state = state.apply(state.tr.split(textAt(state, 'item 8') + 2, 2));
      expect(drawn(state)).toEqual(fresh(state));
    });

    it('keeps them as they are through new ids alone', () => {
      let { state } = start();
      const before = keys.map((k) => k.getState(state));
      expect(drawn(state)[0]!.length).toBeGreaterThan(12);
      const renamed = state.tr;
      state.doc.descendants((node, pos) => {
        if (node.isTextblock) renamed.setNodeAttribute(pos, 'id', Number(node.attrs.id) + 100);
      });
      state = state.apply(renamed);
      keys.forEach((k, i) => expect(k.getState(state)).toBe(before[i]));
      expect(drawn(state)).toEqual(fresh(state));
    });
  });

  it('a continuation paragraph has no hanging space', () => {
    const editor = editorWith({ body: [para(1, 'x')] });
    const attrs = listIndentAttrs(textBlock(editor, 1), numbering.defs[0]!.levels[0]!, false);
    expect(attrs).toMatchObject({
      class: 'list-ind list-cont',
      style: '--li-left: 48.00px; --li-hang: 0.00px',
    });
  });
});

describe('formatting decorations', () => {
  const specs = (set: DecorationSet) =>
    set.find().map((d) => ({
      from: d.from,
      attrs: (d as unknown as { type: { attrs: JsonObject } }).type.attrs,
    }));

  it('underlines each word of words-underlined text, and follows edits', () => {
    const editor = editorWithInlines([
      { kind: 'run', value: { text: 'two  words', props: { underline: 'words' } } },
      { kind: 'run', value: { text: ' plain' } },
    ]);
    const state = EditorState.create({ doc: editor.state.doc, plugins: [wordsUnderline] });
    const words = (s: EditorState) =>
      specs(wordsUnderlineKey.getState(s)!).map(({ from }) => s.doc.textBetween(from, from + 3));
    expect(words(state)).toEqual(['two', 'wor']);
    const typed = state.apply(state.tr.insertText('xx', at(editor, 1, 0)));
    expect(
      wordsUnderlineKey
        .getState(typed)!
        .find()
        .map((d) => typed.doc.textBetween(d.from, d.to)),
    ).toEqual(['xxtwo', 'words']);
  });

  it('draws three paragraphs with the same box as one, with lines between', () => {
    const box = Object.fromEntries(
      ['top', 'bottom', 'left', 'right', 'between'].map((s) => [s, BORDER_PEN]),
    );
    const editor = editorWith({
      body: [
        para(1, 'a', { borders: box, spacing: { before: 150 } }),
        para(2, 'b', { borders: box, spacing: { before: 300, after: 0 } }),
        para(3, 'c', { borders: box }),
        para(4, 'd', { borders: { top: BORDER_PEN } }),
      ],
    });
    const groups = specs(borderGroupDecorations(editor.state.doc, null)).map((s) => s.attrs);
    expect(groups.map((g) => g['data-border-group'])).toEqual(['first', 'middle', 'last']);
    expect(groups[0]!.style).toBe(
      'border-bottom: 1px solid #000; margin-bottom: 0; padding-bottom: 10.67px',
    );
    expect(groups[1]!.style).toBe(
      'border-top: none; padding-top: 20.00px; margin-top: 0; border-bottom: 1px solid #000; margin-bottom: 0; padding-bottom: 0.00px',
    );
  });

  it('draws paragraphs whose style gives them one box as one, their own sides over the style', () => {
    const box = Object.fromEntries(['top', 'bottom', 'left', 'right'].map((s) => [s, BORDER_PEN]));
    const sheet = sheetOf([
      { id: 'Normal', kind: 'paragraph', default: true, paragraph: { spacing: { after: 200 } } },
      { id: 'Code', kind: 'paragraph', paragraph: { borders: box, spacing: { after: 0 } } },
    ]);
    const code = (id: number, props: object = {}) => para(id, 'x', { style: 'Code', ...props });
    const editor = editorWith({
      body: [
        code(1),
        code(2, { spacing: { before: 60 } }),
        code(3),
        para(4, 'plain'),
        code(5),
        // Its own top side draws a second line: another box.
        code(6, { borders: { top: { ...BORDER_PEN, size: 12 } } }),
        para(7, 'own', { borders: box }),
        para(8, 'own', { borders: box }),
      ],
    });
    const groups = specs(borderGroupDecorations(editor.state.doc, sheet));
    const text = (from: number) => editor.state.doc.resolve(from + 1).parent.attrs.id as number;
    expect(groups.map((g) => [text(g.from), g.attrs['data-border-group']])).toEqual([
      [1, 'first'],
      [2, 'middle'],
      [3, 'last'],
      [7, 'first'],
      [8, 'last'],
    ]);
    // The style's spacing, not Normal's, lies inside the box.
    expect(groups[0]!.attrs.style).toBe(
      'border-bottom: none; margin-bottom: 0; padding-bottom: 0.00px',
    );
    expect(groups[1]!.attrs.style).toContain('padding-top: 4.00px');
    // Without a sheet only their own borders count.
    expect(specs(borderGroupDecorations(editor.state.doc, null))).toHaveLength(2);
  });

  it('drops the space between neighbours of one style that ask for contextual spacing', () => {
    const sheet = sheetOf([
      { id: 'Normal', kind: 'paragraph', default: true },
      { id: 'Tight', kind: 'paragraph', paragraph: { contextualSpacing: true } },
    ]);
    const editor = editorWith({
      body: [
        para(1, 'a', { style: 'Tight' }),
        para(2, 'b', { style: 'Tight' }),
        para(3, 'c', { style: 'Tight', contextualSpacing: false }),
        para(4, 'd'),
        para(5, 'e', { contextualSpacing: true }),
        para(6, 'f', { contextualSpacing: true }),
      ],
    });
    const classes = specs(contextualSpacingDecorations(editor.state.doc, sheet)).map(
      (s) => s.attrs.class,
    );
    // The plain paragraph before the fifth shares its style: the rule looks at styles only.
    expect(classes).toEqual([
      'ctx-no-after',
      'ctx-no-before ctx-no-after',
      'ctx-no-before ctx-no-after',
      'ctx-no-before',
    ]);
  });

  describe('contextual spacing after an edit, as drawn from scratch', () => {
    const sheet = sheetOf([
      { id: 'Normal', kind: 'paragraph', default: true },
      { id: 'Tight', kind: 'paragraph', paragraph: { contextualSpacing: true } },
    ]);
    const tight = (id: number, text: string, props: object = {}) =>
      para(id, text, { style: 'Tight', ...props });
    const cell = (id: number, blocks: Block[]) => ({ id, blocks });
    const body: Block[] = [
      tight(1, 'one'),
      tight(2, 'two'),
      para(3, 'plain'),
      tight(4, 'four'),
      tight(5, 'five', { numbering: { numId: 5, level: 0 } }),
      tight(6, 'six', { numbering: { numId: 5, level: 0 } }),
      tight(7, 'seven'),
      {
        kind: 'table',
        value: {
          id: 20,
          props: { colWidths: [2000] },
          rows: [{ id: 21, cells: [cell(22, [tight(23, 'a'), tight(24, 'b')])] }],
        },
      } as unknown as Block,
      tight(8, 'eight'),
      tight(9, 'nine'),
    ];
    const blockStart = (e: Editor, id: number) => at(e, id) - 1;
    const blockEnd = (e: Editor, id: number) => blockStart(e, id) + textBlock(e, id).nodeSize;
    const cases: [string, (e: Editor) => Transaction][] = [
      ['typing', (e) => e.state.tr.insertText('z', at(e, 2, 1))],
      ['Enter in a paragraph', (e) => e.state.tr.split(at(e, 1, 2))],
      ['joining two paragraphs', (e) => e.state.tr.join(blockEnd(e, 1))],
      [
        'restyling the plain one',
        (e) => e.state.tr.setNodeAttribute(at(e, 3) - 1, 'style', 'Tight'),
      ],
      [
        'restyling one of a run',
        (e) => e.state.tr.setNodeAttribute(at(e, 2) - 1, 'style', 'Normal'),
      ],
      ['deleting the plain one', (e) => e.state.tr.delete(blockStart(e, 3), blockEnd(e, 3))],
      ['typing in a list item', (e) => e.state.tr.insertText('z', at(e, 6, 1))],
      [
        'deleting the table',
        (e) => {
          const from = blockEnd(e, 7);
          return e.state.tr.delete(from, from + e.state.doc.childAfter(from).node!.nodeSize);
        },
      ],
      ['typing in a cell', (e) => e.state.tr.insertText('z', at(e, 23, 1))],
      ['deleting across blocks', (e) => e.state.tr.delete(at(e, 2, 1), at(e, 8, 1))],
      ['two steps far apart', (e) => e.state.tr.insertText('z', at(e, 9, 1)).split(at(e, 1, 1))],
    ];
    // A long body is held in display groups, which the sequence runs through.
    const long = [
      ...Array.from({ length: 60 }, (_, i) => tight(1000 + i, 'before')),
      ...body,
      ...Array.from({ length: 60 }, (_, i) => (i % 7 ? tight : para)(2000 + i, 'after')),
    ];
    const all = [
      ...cases.map(([name, change]) => [name, body, change] as const),
      ...cases.map(([name, change]) => [name + ', in display groups', long, change] as const),
    ];
    it.each(all)('%s', (_name, blocks, change) => {
      const e = editorWith({ body: blocks, numbering: numbering as never });
      const plugin = contextualSpacing(() => sheet);
      const tr = change(e);
      expect(tr.docChanged).toBe(true);
      let state = replayed(e, [plugin], tr);
      const drawn = plugin.props.decorations!.call(plugin, state) as DecorationSet;
      // Drawn afresh on a copy, whose nodes no cache has seen.
      const fresh = (doc: PMNode) =>
        specs(contextualSpacingDecorations(PMNode.fromJSON(doc.type.schema, doc.toJSON()), sheet));
      expect(specs(drawn)).toEqual(fresh(state.doc));
      expect(specs(drawn).length).toBeGreaterThan(0);
      // The next edit starts from what this one kept.
      const last = state.doc.lastChild!;
      state = state.apply(state.tr.insertText('z', state.doc.content.size - last.nodeSize + 1));
      const next = plugin.props.decorations!.call(plugin, state) as DecorationSet;
      expect(specs(next)).toEqual(fresh(state.doc));
    });
  });
});
