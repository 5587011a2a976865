// Styles in the page: chains and merges, effective formatting at the
// cursor, the generated CSS (and that documents cannot inject rules into
// it), galleries, names, style sets and spacing presets.
import { beforeEach, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { colorToCss, setThemeColors } from '../src/app/controls/units';
import { colourCss } from '../src/write/schema/css';
import { TextSelection } from '@tiptap/pm/state';
import type { Translate } from '../src/app/i18n/translator';
import { translate, localizer } from '../src/app/i18n/translator';
import { applyParagraphPatch, mergeTabs } from '../src/write/model/merge';
import type { JsonObject, ParagraphProps } from '../src/write/model/types';
import {
  characterOverlay,
  effectiveRun,
  fontAtCursor,
  paragraphStyleFormatting,
  readStyleSheet,
  fontName,
  runAtCursor,
  setThemeFonts,
  styleChain,
  type StyleSheet,
} from '../src/write/styles/resolve';
import {
  fontFamilyCss,
  previewStyle,
  publishStyleSheet,
  STYLE_ELEMENT_ID,
  styleSheetCss,
} from '../src/write/styles/styleCss';
import {
  displayName,
  galleryStyles,
  newStyleId,
  paneStyles,
  styleByText,
  styleDisplayName,
  styleUsage,
} from '../src/write/styles/styleLists';
import {
  builtInStyleSets,
  currentSpacingPreset,
  resetStyleSet,
  saveCurrentStyleSet,
  setCurrentAsDefault,
  currentStyleSet,
  defaultStyleSet,
  previewStyleSet,
  saveStyleSet,
  savedStyleSets,
  setDefaultStyleSet,
  spacingPresetCommand,
  STYLE_SETS_KEY,
  type StyleSet,
} from '../src/write/styles/styleSets';
import { toggleRun } from '../src/write/styles/directFormatting';
import { paragraphCss } from '../src/write/schema/css';
import { builtInStyles } from './fixtures/styles';
import { para } from './fixtures/documents';
import { at, editorWith } from './editorHarness';
import { ScriptedBackend } from './syncHarness';
import { SyncController } from '../src/write/sync/controller';

const t: Translate = (key, params) => translate(key, params);
const builtIn = readStyleSheet(builtInStyles)!;

function sheetOf(styles: JsonObject[], defaults: JsonObject = {}): StyleSheet {
  return readStyleSheet({ defaults, styles })!;
}

describe('style chains and merges', () => {
  it('follows basedOn from the root and stops at a missing or repeated style', () => {
    const sheet = sheetOf([
      { id: 'A', kind: 'paragraph', basedOn: 'B' },
      { id: 'B', kind: 'paragraph', basedOn: 'A' },
      { id: 'Self', kind: 'paragraph', basedOn: 'Self', run: { bold: true } },
      { id: 'C', kind: 'paragraph', basedOn: 'Gone' },
    ]);
    expect(styleChain(sheet, 'A').map((s) => s.id)).toEqual(['B', 'A']);
    expect(styleChain(sheet, 'C').map((s) => s.id)).toEqual(['C']);
    expect(styleChain(sheet, 'Nope')).toEqual([]);
    expect(effectiveRun(sheet, 'Self', [])).toEqual({ bold: true });
  });

  it.each([
    ['a true toggle flips the base', { bold: true }, { bold: true }, { bold: false }],
    ['on nothing it switches on', {}, { italic: true }, { italic: true }],
    ['a false toggle has no effect', { bold: true }, { bold: false }, { bold: true }],
    ['other members lay over', { size: 1100 }, { size: 1400 }, { size: 1400 }],
  ])('character overlay: %s', (_name, base, character, result) =>
    expect(characterOverlay(base, character)).toEqual(result),
  );

  it('merges paragraph patches member by member, first line and hanging as a pair', () => {
    const base: ParagraphProps = {
      indent: { left: 720, firstLine: 360 },
      spacing: { before: 120, after: 240 },
      shading: { kind: 'rgb', value: 'FFFF00' },
      tabs: [{ pos: 1440, kind: 'left' }],
    };
    expect(
      applyParagraphPatch(base, {
        indent: { hanging: 200 },
        spacing: { after: 0 },
        shading: { kind: 'auto' },
        tabs: [{ pos: 720, kind: 'right' }],
      }),
    ).toEqual({
      indent: { left: 720, hanging: 200 },
      spacing: { before: 120, after: 0 },
      tabs: [
        { pos: 720, kind: 'right' },
        { pos: 1440, kind: 'left' },
      ],
    });
    expect(mergeTabs([{ pos: 720, kind: 'left' }], [{ pos: 720, kind: 'center' }])).toEqual([
      { pos: 720, kind: 'center' },
    ]);
    expect(paragraphStyleFormatting(builtIn, 'Heading1')).toMatchObject({
      style: 'Heading1',
      keepNext: true,
      spacing: { before: 240, after: 0, line: { kind: 'multiple', value: 1.08 } },
    });
  });
});

describe('effective formatting at the cursor', () => {
  const sheet = sheetOf(
    [
      { id: 'Normal', kind: 'paragraph', isDefault: true },
      { id: 'Loud', kind: 'paragraph', basedOn: 'Normal', run: { bold: true } },
      { id: 'Strong', kind: 'character', run: { bold: true, size: 1400 } },
    ],
    { run: { font: { kind: 'theme', value: 'majorLatin' } } },
  );
  // A document of its own for each case: the toggles below change it.
  let editor: Editor;
  beforeEach(() => {
    editor = editorWith({
      body: [
        para(1, 'loud', { style: 'Loud' }),
        {
          kind: 'paragraph',
          value: {
            id: 2,
            props: { style: 'Loud' },
            inlines: [{ kind: 'run', value: { text: 'strong', style: 'Strong' } }],
          },
        },
        {
          kind: 'paragraph',
          value: {
            id: 3,
            props: { style: 'Loud' },
            inlines: [{ kind: 'run', value: { text: 'quiet', props: { bold: false } } }],
          },
        },
        para(4, 'unknown', { style: 'NoSuchStyle' }),
      ],
    });
  });
  const runAt = (id: number, offset: number) => {
    editor.view.dispatch(
      editor.state.tr.setSelection(TextSelection.create(editor.state.doc, at(editor, id, offset))),
    );
    return runAtCursor(sheet, editor.state);
  };
  it.each([
    ['a bold paragraph style', 1, 2, { bold: true }],
    [
      'a bold character style on a bold paragraph style turns bold off',
      2,
      2,
      { bold: false, size: 1400 },
    ],
    ['a direct false beats the style', 3, 2, { bold: false }],
    ['an unknown style resolves as the default one', 4, 2, {}],
  ])('%s', (_name, id, offset, expected) =>
    expect(runAt(id, offset)).toEqual({
      font: { kind: 'theme', value: 'majorLatin' },
      ...expected,
    }),
  );
  it('toggles relative to the style: off under a bold style is stored, on again is no direct value', () => {
    const select = (id: number) => {
      const from = at(editor, id);
      const to = from + editor.state.doc.nodeAt(from - 1)!.content.size;
      editor.view.dispatch(
        editor.state.tr.setSelection(TextSelection.create(editor.state.doc, from, to)),
      );
    };
    const marks = () => editor.state.doc.nodeAt(at(editor, 1))!.marks;
    select(1);
    toggleRun(editor.view, sheet, 'bold');
    expect(marks().map((m) => [m.type.name, m.attrs.extra ?? null])).toEqual([
      ['textStyle', { bold: false }],
    ]);
    expect(runAt(1, 2).bold).toBe(false);
    select(1);
    toggleRun(editor.view, sheet, 'bold');
    expect(marks()).toEqual([]);
    expect(runAt(1, 2).bold).toBe(true);
    select(4);
    toggleRun(editor.view, sheet, 'italic');
    expect(editor.state.doc.nodeAt(at(editor, 4))!.marks.map((m) => m.type.name)).toEqual([
      'italic',
    ]);
  });

  it('names theme fonts for the font boxes and falls back to 10 pt', () => {
    runAt(1, 1);
    expect(fontAtCursor(sheet, editor.state)).toEqual({ font: 'Calibri Light', size: 1000 });
    expect(fontAtCursor(null, editor.state)).toEqual({ font: 'Calibri', size: 1000 });
  });
});

describe('the generated style sheet', () => {
  it('writes the base rule, each style, and the neutralising rules in order', () => {
    const sheet = sheetOf(
      [
        {
          id: 'Normal',
          kind: 'paragraph',
          isDefault: true,
          paragraph: { spacing: { after: 160, line: { kind: 'multiple', value: 1.0791 } } },
        },
        {
          id: 'Heading1',
          kind: 'linked',
          basedOn: 'Normal',
          link: 'Heading1Char',
          paragraph: { alignment: 'center', indent: { left: 300, hanging: 150 } },
          run: { bold: true, color: { kind: 'rgb', value: '2F5496' } },
        },
        { id: 'Heading1Char', kind: 'character', link: 'Heading1', run: { size: 1600 } },
        { id: 'Strong', kind: 'character', run: { bold: true, underline: 'single' } },
      ],
      { run: { font: { kind: 'named', value: 'Calibri' }, size: 1100 } },
    );
    expect(styleSheetCss(sheet).split('\n')).toEqual([
      '.tiptap-content { font-family: "Calibri", Carlito; font-size: 11pt }',
      '.tiptap-content p[data-style="Normal"], .tiptap-content p:not([data-style]):not(.doc-title), .tiptap-content p[data-style]:not([data-style="Normal"], [data-style="Heading1"], [data-style="Heading1Char"], [data-style="Strong"]) { margin-top: 0pt; margin-bottom: 8pt; line-height: calc(1.079 * var(--fny-line-ratio, 1)); font-family: "Calibri", Carlito; --fny-cs-size: 11pt; font-size: 11pt; font-weight: 400; font-style: normal }',
      '.tiptap-content p[data-style="Heading1"], .tiptap-content h1 { text-align: center; margin-top: 0pt; margin-bottom: 8pt; line-height: calc(1.079 * var(--fny-line-ratio, 1)); margin-left: 20.00px; text-indent: -10.00px; font-family: "Calibri", Carlito; --fny-cs-size: 11pt; font-size: 11pt; color: #2F5496; font-weight: 700; font-style: normal }',
      '.tiptap-content span[data-cstyle="Heading1"] { --fny-cs-size: 16pt; font-size: 16pt }',
      '.tiptap-content span[data-cstyle="Heading1Char"] { --fny-cs-size: 16pt; font-size: 16pt }',
      '.tiptap-content span[data-cstyle="Strong"] { font-weight: 700; text-decoration: underline }',
      '.tiptap-content p[data-style="Heading1"] span[data-cstyle="Strong"], .tiptap-content h1 span[data-cstyle="Strong"] { font-weight: 400 }',
      ':root { --fny-cs-font: "DejaVu Sans", sans-serif }',
    ]);
    expect(styleSheetCss(null)).toBe('');
  });

  it('draws a paragraph naming a style the sheet lacks as the default style, and no other', () => {
    const sheet = sheetOf([
      { id: 'Body', kind: 'paragraph', isDefault: true, paragraph: { spacing: { after: 200 } } },
      { id: 'Quote', kind: 'paragraph', basedOn: 'Body' },
      { id: 'Line\nbreak', kind: 'paragraph' },
      { id: 'Emphasis', kind: 'character' },
    ]);
    const css = styleSheetCss(sheet).split('\n');
    const rule = css.find((r) => r.includes('p[data-style="Body"]'))!;
    expect(rule).toContain('margin-bottom: 10pt');
    const content = document.createElement('div');
    content.className = 'tiptap-content';
    const cases: [string, (p: HTMLElement) => void, boolean][] = [
      ['the default style', (p) => (p.dataset.style = 'Body'), true],
      ['no style', () => {}, true],
      ['a style the sheet lacks', (p) => (p.dataset.style = 'Heading7'), true],
      ['a style of its own', (p) => (p.dataset.style = 'Quote'), false],
      ['a style whose id holds a line break', (p) => (p.dataset.style = 'Line\nbreak'), false],
      ['a character style', (p) => (p.dataset.style = 'Emphasis'), false],
      ['the title', (p) => p.classList.add('doc-title'), false],
    ];
    for (const [name, set, expected] of cases) {
      const p = document.createElement('p');
      set(p);
      content.replaceChildren(p);
      expect(p.matches(rule.slice(0, rule.indexOf(' {'))), name).toBe(expected);
    }
  });

  it("sets a style's side borders and their space outside its indents, as a paragraph's own", () => {
    // Block Text as a document defines it: the text stays at the indents.
    const side = { style: 'single', width: 5, color: { kind: 'auto' }, space: 10 };
    const paragraph = {
      indent: { left: 1152, right: 1152 },
      borders: { top: side, left: side, right: side },
    };
    const css = styleSheetCss(
      sheetOf([
        { id: 'Normal', kind: 'paragraph', isDefault: true },
        { id: 'BlockText', kind: 'paragraph', paragraph },
        { id: 'Bar', kind: 'paragraph', paragraph: { borders: { left: side } } },
      ]),
    );
    const declarations = (id: string) =>
      /\{ (.*) \}/
        .exec(css.split('\n').find((r) => r.includes(`p[data-style="${id}"] {`))!)![1]!
        .split('; ');
    const last = (id: string, property: string) =>
      declarations(id).findLast((d) => d.startsWith(property + ':'));
    expect([last('BlockText', 'margin-left'), last('BlockText', 'margin-right')]).toEqual([
      'margin-left: 62.47px',
      'margin-right: 62.47px',
    ]);
    expect(declarations('BlockText')).toEqual(
      expect.arrayContaining(
        paragraphCss({
          align: null,
          indent: paragraph.indent,
          spacing: null,
          extra: paragraph,
        }).split('; '),
      ),
    );
    expect(last('Bar', 'margin-left')).toBe('margin-left: -14.33px');
  });

  it('lets no style id, font or colour of a document add a rule', () => {
    const evil = '"] { } body { display: none } p[x="';
    const css = styleSheetCss(
      sheetOf([
        {
          id: evil,
          kind: 'paragraph',
          isDefault: true,
          run: {
            font: { kind: 'named', value: 'A"; } body { color: red } .x { a: "\\' },
            color: { kind: 'rgb', value: 'red; } body {' },
            highlight: { kind: 'rgb', value: '00FF00;x' },
          },
        },
      ]),
    );
    // One rule per line, and every brace of a document's text sits inside a string.
    for (const line of css.split('\n')) {
      const outside = line.replace(/"(?:[^"\\]|\\.)*"/g, '');
      expect(outside.match(/[{}]/g)).toEqual(['{', '}']);
      expect(outside).not.toContain('body');
    }
    // Colours that are not hex are left out.
    expect(css.replace(/"(?:[^"\\]|\\.)*"/g, '')).not.toMatch(/(^|[ ;])(color|background-color):/);
    expect(fontFamilyCss({ kind: 'named', value: 'Cambria' })).toBe('"Cambria", Caladea');
    expect(fontFamilyCss({ kind: 'theme', value: 'minorLatin' })).toBe(
      'Calibri, Carlito, "Segoe UI", sans-serif',
    );
  });

  it("gives theme fonts the typefaces of the document's theme, and the built-in names without one", () => {
    const sheet = sheetOf(
      [
        { id: 'Normal', kind: 'paragraph', isDefault: true },
        {
          id: 'Heading1',
          kind: 'paragraph',
          run: { font: { kind: 'theme', value: 'majorLatin' } },
        },
      ],
      { run: { font: { kind: 'theme', value: 'minorLatin' }, size: 1200 } },
    );
    try {
      setThemeFonts({
        majorLatin: 'Cambria',
        minorLatin: 'Times New Roman',
        minorEastAsian: '',
        minorComplexScript: 'Arial',
      });
      const css = styleSheetCss(sheet);
      expect(css).toContain('h1 { font-family: "Cambria", Caladea;');
      // Right-to-left text is drawn in the theme's complex-script font.
      expect(css.split('\n').at(-1)).toBe(':root { --fny-cs-font: "Arial", "Liberation Sans" }');
      expect(css.split('\n')[0]).toBe(
        '.tiptap-content { font-family: "Times New Roman", "Liberation Serif"; font-size: 12pt }',
      );
      expect(fontName({ kind: 'theme', value: 'majorLatin' })).toBe('Cambria');
      // A slot the theme leaves empty keeps the built-in name and stack.
      expect(fontName({ kind: 'theme', value: 'minorEastAsian' })).toBe('Calibri');
      expect(fontFamilyCss({ kind: 'theme', value: 'majorEastAsian' })).toBe(
        'Calibri, Carlito, "Segoe UI", sans-serif',
      );
    } finally {
      setThemeFonts({});
    }
    expect(fontName({ kind: 'theme', value: 'majorLatin' })).toBe('Calibri Light');
  });

  it("draws theme colours in the document's theme, and the built-in theme's without one", () => {
    const shaded = { kind: 'theme', value: { slot: 'accent1', tint: -0.25 } };
    const sheet = sheetOf(
      [
        { id: 'Normal', kind: 'paragraph', isDefault: true },
        { id: 'Heading1', kind: 'paragraph', run: { color: shaded } },
      ],
      {},
    );
    try {
      // A newer theme's accent, which its headings darken by a quarter
      // (its file gives 0F4761 beside it).
      setThemeColors({ accent1: '156082', dark1: 'zz', madeUp: '123456' });
      expect(styleSheetCss(sheet)).toMatch(/h1 \{[^}]*color: #104862/);
      expect(colourCss(shaded)).toBe('#104862');
      expect(colorToCss({ kind: 'theme', value: { slot: 'accent1', tint: 0 } })).toBe('#156082');
      // A slot the reply gives no colour for, or a malformed one, keeps the built-in colour.
      expect(colourCss({ kind: 'theme', value: { slot: 'dark1', tint: 0 } })).toBe('#000000');
    } finally {
      setThemeColors(null);
    }
    expect(colourCss(shaded)).toBe('#2F5597');
  });

  it("sets each paragraph style's line ratio from its own font, and each kind of line spacing", () => {
    const sheet = sheetOf(
      [
        { id: 'Normal', kind: 'paragraph', isDefault: true },
        {
          id: 'Heading1',
          kind: 'paragraph',
          run: { font: { kind: 'named', value: 'Cambria' }, size: 1600 },
          paragraph: { spacing: { line: { kind: 'atLeast', value: 300 } } },
        },
        {
          id: 'Exact',
          kind: 'paragraph',
          paragraph: { spacing: { line: { kind: 'exact', value: 300 } } },
        },
      ],
      { run: { font: { kind: 'named', value: 'Times New Roman' }, size: 1200 } },
    );
    const asked: string[] = [];
    const css = styleSheetCss(sheet, (family) => {
      asked.push(family);
      return family.startsWith('"Cambria"') ? 1.1719 : 1.15;
    });
    expect(asked).toContain('"Cambria", Caladea');
    expect(css).toMatch(
      /h1 \{[^}]*line-height: max\(20\.00px, calc\(1 \* var\(--fny-line-ratio, 1\)\) \* 1em\);[^}]*--fny-line-ratio: 1\.1719 \}/,
    );
    expect(css).toMatch(
      /p\[data-style="Exact"\] \{[^}]*line-height: 20\.00px;[^}]*--fny-line-ratio: 1\.15 \}/,
    );
    // Without a layout engine nothing is measured.
    expect(styleSheetCss(sheet)).not.toContain('--fny-line-ratio:');
  });

  it('keeps one style element and rewrites it only when the text changes', () => {
    publishStyleSheet(builtIn);
    const element = document.getElementById(STYLE_ELEMENT_ID)!;
    const text = element.firstChild;
    publishStyleSheet(readStyleSheet(builtInStyles));
    expect(document.querySelectorAll('#' + STYLE_ELEMENT_ID)).toHaveLength(1);
    expect(element.firstChild).toBe(text);
    publishStyleSheet(null);
    expect(element.textContent).toBe('');
  });

  it('previews a style in its formatting within the size limit', () => {
    expect(previewStyle(builtIn, 'Title')).toMatchObject({ fontSize: '16pt', fontWeight: 400 });
    expect(previewStyle(builtIn, 'Quote')).toMatchObject({
      fontStyle: 'italic',
      color: '#404040',
      textAlign: 'center',
      fontSize: '11pt',
    });
    expect(previewStyle(builtIn, 'Strong')).toMatchObject({ fontWeight: 700, fontSize: '11pt' });
  });
});

describe('galleries and names', () => {
  const usageOf = (ids: string[]) => new Map(ids.map((id) => [id, 1]));
  it('shows Heading3 only once Heading2 or Heading3 is used, and never hidden styles', () => {
    const ids = (used: string[]) => galleryStyles(builtIn, usageOf(used)).map((s) => s.id);
    expect(ids(['Normal'])).toEqual(['Normal', 'Heading1', 'Heading2', 'Title', 'Strong', 'Quote']);
    expect(ids(['Heading2'])).toContain('Heading3');
    expect(ids(['Heading3'])).toContain('Heading3');
  });

  it('counts paragraph styles, character styles and their linked twins', () => {
    const editor = editorWith({
      body: [
        para(1, 'A', { style: 'Title' }),
        {
          kind: 'paragraph',
          value: {
            id: 2,
            inlines: [
              { kind: 'run', value: { text: 'x', style: 'Heading1Char' } },
              { kind: 'run', value: { text: 'y', style: 'Heading1Char', props: { bold: true } } },
            ],
          },
        },
        para(3, 'B', { style: 'Unknown' }),
      ],
    });
    expect(Object.fromEntries(styleUsage(builtIn, editor.state.doc))).toEqual({
      Title: 1,
      Normal: 2,
      Heading1Char: 1,
      Heading1: 1,
    });
  });

  it('lists the pane by filter', () => {
    const name = (s: { name?: string; id: string }) => styleDisplayName(s as never, t);
    const pane = (filter: string, used: string[]) =>
      paneStyles(builtIn, usageOf(used), filter, name, 'en').map((s) => s.id);
    expect(pane('inUse', ['Quote', 'Normal'])).toEqual(['Normal', 'Quote']);
    expect(pane('all', [])).toEqual([
      'Heading1',
      'Heading2',
      'Heading3',
      'Normal',
      'Quote',
      'Strong',
      'Title',
    ]);
    expect(pane('recommended', [])).not.toContain('Heading3');
  });

  it.each([
    ['Normal', 'en', 'Normal'],
    ['heading 2', 'en', 'Heading 2'],
    ['heading 2', 'de', 'Überschrift 2'],
    ['Heading 1 Char', 'de', 'Überschrift 1 Zchn'],
    ['toc 3', 'de', 'Verzeichnis 3'],
    [' Intense Quote ', 'de', 'Intensives Zitat'],
    ['My Style Char', 'en', 'My Style Char'],
    ['heading 10', 'en', 'heading 10'],
  ])('%j shows as %j in %s', async (name, language, shown) => {
    await localizer.setLanguage(language, false);
    try {
      expect(displayName(name, t)).toBe(shown);
    } finally {
      await localizer.setLanguage('en', false);
    }
  });

  it('finds a typed style by name, display name or id, never a hidden one', () => {
    expect(styleByText(builtIn, '  heading 1 ', t)?.id).toBe('Heading1');
    expect(styleByText(builtIn, 'heading1', t)?.id).toBe('Heading1');
    expect(styleByText(builtIn, 'secret', t)).toBeNull();
    expect(styleByText(builtIn, ' ', t)).toBeNull();
  });

  it.each([
    ['!!!', [], 'Style'],
    ['!!!', ['Style'], 'Style1'],
    ['Mein Stil 2', ['MeinStil2'], 'MeinStil21'],
    ['Überschrift', [], 'Überschrift'],
  ])('a new style named %j next to %j gets the id %j', (name, taken, id) =>
    expect(newStyleId(sheetOf(taken.map((i) => ({ id: i, kind: 'paragraph' }))), name)).toBe(id),
  );
});

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const map = new Map(Object.entries(initial));
  return {
    get length() {
      return map.size;
    },
    clear: () => map.clear(),
    getItem: (k) => map.get(k) ?? null,
    key: (i) => [...map.keys()][i] ?? null,
    removeItem: (k) => void map.delete(k),
    setItem: (k, v) => void map.set(k, v),
  };
}

describe('style sets and spacing presets', () => {
  const set = (id: string, after: number): StyleSet => ({
    id,
    defaults: { paragraph: { spacing: { after } } },
    styles: [
      { id: 'Title', run: { size: 3200 } },
      { id: 'Absent', run: { bold: true } },
    ],
  });

  it('saves a set once per name, the latest at the end, and reads junk as nothing', () => {
    const storage = memoryStorage();
    saveStyleSet(set('Mine', 0), storage);
    saveStyleSet(set('Other', 0), storage);
    saveStyleSet(set('Mine', 120), storage);
    expect(savedStyleSets(storage).map((s) => [s.id, s.defaults?.paragraph?.spacing])).toEqual([
      ['Other', { after: 0 }],
      ['Mine', { after: 120 }],
    ]);
    expect(savedStyleSets(memoryStorage({ [STYLE_SETS_KEY]: '{nope' }))).toEqual([]);
    expect(
      savedStyleSets(memoryStorage({ [STYLE_SETS_KEY]: '[1,{"id":2},{"id":"ok","styles":[]}]' })),
    ).toEqual([{ id: 'ok', styles: [] }]);
    const full = memoryStorage();
    full.setItem = () => {
      throw new Error('quota');
    };
    expect(() => saveStyleSet(set('x', 0), full)).not.toThrow();
    setDefaultStyleSet(set('Mine', 120), storage);
    expect(defaultStyleSet(storage)?.id).toBe('default');
    setDefaultStyleSet(null, storage);
    expect(defaultStyleSet(storage)).toBeNull();
  });

  it('knows the current set: built-in first, then saved ones, compared without nulls', () => {
    const sheet = previewStyleSet(builtIn, set('word', 160));
    expect(sheet.styles.find((s) => s.id === 'Title')?.run).toEqual({ size: 3200 });
    expect(sheet.styles.some((s) => s.id === 'Absent')).toBe(false);
    const saved = {
      ...set('Mine', 160),
      styles: [{ id: 'Title', run: { size: 3200, bold: null } }],
    };
    expect(currentStyleSet(sheet, [set('word', 160)], [])).toBe('word');
    expect(currentStyleSet(sheet, [set('word', 0)], [saved as never])).toBe('custom:Mine');
    expect(currentStyleSet(sheet, [], [])).toBeNull();
  });

  it.each([
    [{ after: 120, line: { kind: 'multiple', value: 1.149 } }, 'tight'],
    [{ before: 0, after: 0, line: { kind: 'multiple', value: 1 } }, 'none'],
    [{ after: 120, line: { kind: 'exact', value: 276 } }, null],
    [{ after: 121, line: { kind: 'multiple', value: 1.15 } }, null],
  ])('default spacing %j is the preset %s', (spacing, preset) =>
    expect(currentSpacingPreset(sheetOf([], { paragraph: { spacing } }))).toBe(preset),
  );
  it('sends a preset as new style defaults', () =>
    expect(spacingPresetCommand('open')).toEqual({
      type: 'setStyleDefaults',
      paragraph: { spacing: { before: 0, after: 200, line: { kind: 'multiple', value: 1.15 } } },
    }));

  it('saves, defaults and resets through the engine, reporting a failing request', async () => {
    const backend = new ScriptedBackend({ body: [para(1, 'x')] });
    const controller = new SyncController(backend);
    await controller.newDocument();
    const storage = memoryStorage();
    const word = set('word', 160);
    const answer = () => backend.reply({ type: 'styleSets', sets: [word], current: set('x', 80) });
    answer();
    expect(await builtInStyleSets(controller)).toEqual([word]);
    answer();
    expect(await saveCurrentStyleSet(controller, '  Letters ', storage)).toBe(true);
    expect(savedStyleSets(storage).map((s) => s.id)).toEqual(['Letters']);
    answer();
    expect(await setCurrentAsDefault(controller, 'Saved as default', storage)).toBe(true);
    expect(defaultStyleSet(storage)?.defaults).toEqual(set('x', 80).defaults);
    expect(controller.getState().info).toBe('Saved as default');

    await resetStyleSet(controller, [word], storage);
    setDefaultStyleSet(null, storage);
    await resetStyleSet(controller, [word], storage);
    expect(backend.commands.map((c) => [c.type, (c.set as JsonObject).id])).toEqual([
      ['applyStyleSet', 'default'],
      ['applyStyleSet', 'word'],
    ]);

    backend.script.push(() => ({ err: { code: 'invalid_command', message: 'no sets' } }));
    expect(await saveCurrentStyleSet(controller, 'Other', storage)).toBe(false);
    expect(controller.getState().toasts.at(-1)?.message).toContain('no sets');
    backend.script.push(() => ({ err: { code: 'invalid_command', message: 'no sets' } }));
    expect(await builtInStyleSets(controller)).toEqual([]);
  });
});
