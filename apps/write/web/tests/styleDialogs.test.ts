import { afterEach, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import {
  bulletCommand,
  bulletForm,
  currentLevel,
  listItems,
  numberFormatCommand,
  numberFormatForm,
  presetCommand,
} from '../src/write/lists/listFormats';
import { formatNumber, sampleOf } from '../src/write/styles/listNumbers';
import {
  addStyleCommand,
  createFromSelectionCommand,
  formOfNew,
  formOfStyle,
  modifyCommand,
  paragraphDifference,
  renameCommand,
  runDifference,
  withKind,
} from '../src/write/styleDialogs/styleForm';
import { pointsToTwips, withIndentStep, withLine } from '../src/write/styleDialogs/formEdits';
import { namedStyle } from '../src/write/styleDialogs/ApplyStylesBox';
import { listLabel, numberingChoice } from '../src/write/styleDialogs/formatSubDialogs';
import { fontItems, paragraphItems } from '../src/write/panes/revealFormatting';
import {
  defaultsCommand,
  defaultsForm,
  priorityCommand,
  sortStyles,
  visibilityCommand,
} from '../src/write/styleDialogs/manageStyles';
import type { StyleSheet } from '../src/write/styles/resolve';
import type { DocumentData, JsonObject } from '../src/write/model/types';
import { para } from './fixtures/documents';
import { at, editorWith } from './editorHarness';

const t = (key: string, values?: Record<string, unknown>) =>
  key + (values ? JSON.stringify(values) : '');

const sheet: StyleSheet = {
  defaults: { run: { size: 1100 }, paragraph: { spacing: { after: 160 } } },
  styles: [
    { id: 'Normal', name: 'Normal', kind: 'paragraph', isDefault: true },
    {
      id: 'Heading1',
      name: 'heading 1',
      kind: 'linked',
      basedOn: 'Normal',
      link: 'Heading1Char',
      run: { size: 1600, bold: true, color: { kind: 'rgb', value: '2F5496' } },
      paragraph: { keepNext: true },
    } as never,
    { id: 'DefaultParagraphFont', name: 'Default Paragraph Font', kind: 'character' },
    {
      id: 'Strong',
      name: 'Strong',
      kind: 'character',
      basedOn: 'DefaultParagraphFont',
      run: { bold: true },
    },
    { id: 'MeinStil2', name: 'Mein Stil 2', kind: 'paragraph', custom: true },
    { id: 'Secret', name: 'Secret', kind: 'paragraph', hidden: true },
  ],
};

describe('modifying a style sends only what changed', () => {
  const cases: [string, (f: ReturnType<typeof formOfStyle> & object) => void, JsonObject | null][] =
    [
      ['nothing changed', () => {}, null],
      ['size 16 to 18', (f) => (f.run = { ...f.run, size: 1800 }), { run: { size: 1800 } }],
      [
        'colour removed is sent as automatic',
        (f) => {
          const { color: _, ...run } = f.run;
          f.run = run;
        },
        { run: { color: { kind: 'auto' } } },
      ],
      [
        'bold removed is sent as false, small caps not at all',
        (f) => (f.run = { ...f.run, bold: undefined, smallCaps: true } as never),
        { run: { bold: false } },
      ],
      ['a new name, trimmed', (f) => (f.name = '  Title A '), { name: 'Title A' }],
      ['next back to itself is the empty text', (f) => (f.next = 'Normal'), { next: 'Normal' }],
      ['quick format on', (f) => (f.quickFormat = true), { quickFormat: true }],
    ];
  it.each(cases)('%s', (_, edit, patch) => {
    const form = formOfStyle(sheet, 'Heading1')!;
    edit(form);
    const command = modifyCommand(sheet, 'Heading1', form);
    expect(command).toEqual(patch === null ? null : { type: 'updateStyle', id: 'Heading1', patch });
  });

  it('reads the effective formatting of the basedOn chain and the defaults', () => {
    const form = formOfStyle(sheet, 'Heading1')!;
    expect(form).toMatchObject({
      kind: 'linked',
      basedOn: 'Normal',
      next: 'Heading1',
      run: { size: 1600, bold: true },
      paragraph: { keepNext: true, spacing: { after: 160 } },
      quickFormat: false,
    });
    expect(formOfStyle(sheet, 'Gone')).toBeNull();
    expect(modifyCommand(sheet, 'Gone', form)).toBeNull();
  });

  it('differences cover exactly their members', () => {
    expect(runDifference({ font: { kind: 'named', value: 'Arial' } } as never, {})).toEqual({});
    expect(
      runDifference(
        { underline: 'single', verticalAlign: 'superscript' } as never,
        { scale: 90 } as never,
      ),
    ).toEqual({ underline: 'none', verticalAlign: 'baseline' });
    expect(
      paragraphDifference(
        { alignment: 'left' } as never,
        { alignment: 'center', outlineLevel: 1 } as never,
      ),
    ).toEqual({ alignment: 'center' });
  });
});

describe('new styles', () => {
  it.each([
    ['Fancy', 'Fancy'],
    ['Mein-Stil 2', 'MeinStil21'],
    ['— ! —', 'Style'],
  ])('the name %s gets the id %s', (name, id) => {
    const command = addStyleCommand(sheet, formOfNew(sheet, 'Normal', name));
    expect(command).toMatchObject({ type: 'addStyle', style: { id, name: name.trim() } });
  });

  it('sends the difference from its base and marks it custom', () => {
    const form = withLine(formOfNew(sheet, 'Heading1', 'Big'), 1.5);
    form.run = { ...form.run, size: 2000 };
    expect(addStyleCommand(sheet, form)).toEqual({
      type: 'addStyle',
      style: {
        id: 'Big',
        name: 'Big',
        kind: 'paragraph',
        basedOn: 'Heading1',
        next: null,
        run: { size: 2000 },
        paragraph: { spacing: { after: 160, line: { kind: 'multiple', value: 1.5 } } },
        quickFormat: true,
        autoRedefine: false,
        custom: true,
        priority: 1,
      },
    });
    expect(addStyleCommand(sheet, { ...form, name: '   ' })).toBeNull();
  });

  it('switching to a character style starts from the default font', () => {
    const form = withKind(formOfNew(sheet, 'Heading1', 'C'), 'character');
    expect(form).toMatchObject({
      kind: 'character',
      run: {},
      basedOn: 'DefaultParagraphFont',
      next: '',
    });
    expect(addStyleCommand(sheet, form)).toMatchObject({ style: { paragraph: {}, next: null } });
  });

  it('create from formatting makes a linked style updated from the cursor', () => {
    const at = { block: 7, offset: 3, length: 9, style: 'Heading1' };
    expect(createFromSelectionCommand(sheet, 'Mine', at)).toEqual({
      type: 'compound',
      commands: [
        {
          type: 'addStyle',
          style: {
            id: 'Mine',
            name: 'Mine',
            kind: 'linked',
            basedOn: 'Heading1',
            next: 'Mine',
            link: 'MineChar',
            quickFormat: true,
            custom: true,
            priority: 1,
          },
        },
        { type: 'updateStyleFromSelection', id: 'Mine', block: 7, offset: 3 },
      ],
    });
    expect(createFromSelectionCommand(sheet, 'Mine', null)).toBeNull();
    expect(createFromSelectionCommand(sheet, ' ', at)).toBeNull();
  });

  it('rename sends nothing for the same name', () => {
    expect(renameCommand('Strong', 'Strong', ' Strong ')).toBeNull();
    expect(renameCommand('Strong', 'Strong', 'Bolder')).toEqual({
      type: 'renameStyle',
      id: 'Strong',
      name: 'Bolder',
    });
  });
});

describe('style form edits', () => {
  it.each([
    ['12', 240],
    ['1,5', 30],
    ['-3', 0],
    ['abc', 0],
    ['', 0],
  ])('space %s pt is %i twips', (text, twips) => expect(pointsToTwips(text)).toBe(twips));

  it('the indent buttons step by half an inch, not below 0', () => {
    const form = formOfNew(sheet, 'Normal', 'X');
    expect(withIndentStep(form, 1).paragraph.indent).toEqual({ left: 720 });
    expect(withIndentStep(form, -1).paragraph.indent).toEqual({ left: 0 });
  });

  it('Apply Styles finds visible styles by name, display name or id', () => {
    expect(namedStyle(sheet, ' HEADING 1 ', t)?.id).toBe('Heading1');
    expect(namedStyle(sheet, 'meinstil2', t)?.id).toBe('MeinStil2');
    expect(namedStyle(sheet, 'Secret', t)).toBeNull();
    expect(namedStyle(sheet, '', t)).toBeNull();
  });
});

describe('list numbers', () => {
  it.each([
    ['decimal', 3, '3'],
    ['upperRoman', 14, 'XIV'],
    ['lowerRoman', 9, 'ix'],
    ['lowerLetter', 27, 'aa'],
    ['upperLetter', 53, 'AAA'],
    ['decimalZero', 7, '07'],
    ['decimalZero', 12, '12'],
    ['ordinal', 2, '2'],
    ['none', 5, ''],
    ['upperRoman', 0, '0'],
  ])('%s %i is %s', (kind, n, text) => expect(formatNumber(kind, n)).toBe(text));

  it('a level sample reads its own placeholder as the number, the others as 1', () => {
    expect(sampleOf('lowerLetter', '%1.%2)', 2, 1)).toBe('1.b)');
    expect(sampleOf('bullet', '\u25A0', 3)).toBe('\u25A0');
  });
});

describe('the define dialogs', () => {
  const level1 = {
    index: 1,
    level: { kind: 'lowerRoman', text: '%1.%2.', start: 3, alignment: 'right' },
  };

  it('Define New Number Format opens on the level with its own placeholder as %1', () => {
    expect(numberFormatForm(level1)).toEqual({
      kind: 'lowerRoman',
      text: '%1.%1.',
      font: '',
      alignment: 'right',
    });
    expect(numberFormatForm({ index: 0, level: { kind: 'bullet', text: '•' } })).toEqual({
      kind: 'decimal',
      text: '%1.',
      font: '',
      alignment: 'left',
    });
  });

  const items: [number, number][] = [[4, 1]];
  it.each([
    [
      'the hint at the second level is sent with %2',
      { kind: 'decimal', text: 'Chapter %1:', font: ' Arial ', alignment: 'left' as const },
      { kind: 'decimal', text: 'Chapter %2:', start: 3, font: { kind: 'named', value: 'Arial' } },
    ],
    [
      'centred, no font',
      { kind: 'upperLetter', text: '(%1)', font: '', alignment: 'center' as const },
      { kind: 'upperLetter', text: '(%2)', start: 3, alignment: 'center' },
    ],
    [
      'the style none takes any text',
      { kind: 'none', text: 'x', font: '', alignment: 'left' as const },
      { kind: 'none', text: 'x', start: 3 },
    ],
    [
      'a text without a number is refused',
      { kind: 'decimal', text: 'Chapter', font: '', alignment: 'left' as const },
      null,
    ],
  ])('%s', (_, form, format) => {
    expect(numberFormatCommand(form, level1, items)).toEqual(
      format === null ? null : { type: 'applyNumbering', format, items },
    );
  });

  it('Define New Bullet hides symbol fonts and needs a symbol', () => {
    expect(
      bulletForm({
        index: 0,
        level: { kind: 'bullet', text: '\uF0A7', font: { kind: 'named', value: 'Wingdings' } },
      }),
    ).toEqual({
      symbol: '\uF0A7',
      font: '',
    });
    expect(bulletForm({ index: 0, level: null })).toEqual({ symbol: '\u2022', font: '' });
    expect(bulletCommand('\u2605', 'Arial', items)).toEqual({
      type: 'applyNumbering',
      format: { kind: 'bullet', text: '\u2605', start: 1, font: { kind: 'named', value: 'Arial' } },
      items,
    });
    expect(bulletCommand('', '', items)).toBeNull();
    expect(bulletCommand('\u2605', '', [])).toBeNull();
  });
});

describe('list items of the selection', () => {
  let editor: Editor | null = null;
  afterEach(() => {
    editor?.destroy();
    editor = null;
  });
  const item = (id: number, text: string, level = 0) =>
    para(id, text, { numbering: { numId: 6, level } }, { listLabel: '1.' });
  const doc: DocumentData = {
    body: [
      para(1, 'Before'),
      item(2, 'One'),
      item(3, 'Two', 1),
      para(4, 'After'),
      para(-5, 'Unsaved'),
    ],
    numbering: {
      defs: [
        {
          id: 6,
          levels: [
            { kind: 'decimal', text: '%1.', start: 1 },
            { kind: 'lowerLetter', text: '%2)', start: 4 },
          ],
        },
      ],
    },
  };
  const select = (e: Editor, from: number, to = from) =>
    e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, from, to)));

  it('an empty cursor in a list takes the whole list with its levels', () => {
    editor = editorWith(doc);
    select(editor, at(editor, 2, 1));
    expect(listItems(editor.state)).toEqual([
      [2, 0],
      [3, 1],
    ]);
    expect(presetCommand(null, listItems(editor.state))).toEqual({
      type: 'applyList',
      blocks: [2, 3],
      kind: 'none',
    });
  });

  it('a selection takes its saved paragraphs once, level 0 outside lists', () => {
    editor = editorWith(doc);
    select(editor, at(editor, 1, 1), at(editor, -5, 2));
    expect(presetCommand('headingDecimal', listItems(editor.state))).toEqual({
      type: 'applyNumbering',
      preset: 'headingDecimal',
      items: [
        [1, 0],
        [2, 0],
        [3, 1],
        [4, 0],
      ],
    });
    select(editor, at(editor, -5, 1));
    expect(presetCommand('decimal', listItems(editor.state))).toBeNull();
  });

  it('the current level is the one of the list at the cursor', () => {
    editor = editorWith(doc);
    select(editor, at(editor, 3, 1));
    const current = currentLevel(editor.state, doc.numbering!, null);
    expect(current.index).toBe(1);
    expect(numberFormatForm(current)).toMatchObject({ kind: 'lowerLetter', text: '%1)' });
    select(editor, at(editor, 1, 1));
    expect(currentLevel(editor.state, doc.numbering!, null).level).toBeNull();
  });
});

describe('Manage Styles', () => {
  const name = (s: { id: string; name?: string }) => s.name ?? s.id;
  it.each([
    ['120', null],
    ['abc', null],
    ['-1', null],
    ['3.6', 4],
    ['0', 0],
    ['99', 99],
  ])('Assign Value %s', (text, priority) =>
    expect(priorityCommand('Strong', text)).toEqual(
      priority === null ? null : { type: 'updateStyle', id: 'Strong', patch: { priority } },
    ),
  );

  it.each([
    ['show', { hidden: false, semiHidden: false }],
    ['hide', { hidden: true }],
    ['hideUntilUsed', { hidden: false, semiHidden: true }],
  ] as const)('visibility %s', (v, patch) =>
    expect(visibilityCommand('Strong', v)).toEqual({ type: 'updateStyle', id: 'Strong', patch }),
  );

  it('sorts by type, then by name; by base with the unbased first', () => {
    const styles = sheet.styles.filter((s) => !s.hidden);
    expect(sortStyles(sheet, styles, 'type', name).map((s) => s.id)).toEqual([
      'MeinStil2',
      'Normal',
      'Heading1',
      'DefaultParagraphFont',
      'Strong',
    ]);
    expect(sortStyles(sheet, styles, 'basedOn', name).map((s) => s.id)).toEqual([
      'DefaultParagraphFont',
      'MeinStil2',
      'Normal',
      'Strong',
      'Heading1',
    ]);
  });

  it('Set Defaults reads the defaults and sends only valid changes', () => {
    const initial = defaultsForm(sheet);
    expect(initial).toEqual({ font: '+minor', size: '11', before: '0', after: '8', line: '1' });
    expect(defaultsCommand(initial, { ...initial, line: '1,15' })).toEqual({
      type: 'setStyleDefaults',
      paragraph: { spacing: { line: { kind: 'multiple', value: 1.15 } } },
    });
    expect(defaultsCommand(initial, { ...initial, font: '+major', size: '12.5' })).toEqual({
      type: 'setStyleDefaults',
      run: { font: { kind: 'theme', value: 'majorLatin' }, size: 1250 },
    });
    expect(
      defaultsCommand(initial, { ...initial, size: '2000', before: '-2', line: '0' }),
    ).toBeNull();
    expect(defaultsCommand(initial, initial)).toBeNull();
  });
});

describe('Reveal Formatting sources', () => {
  let editor: Editor | null = null;
  afterEach(() => {
    editor?.destroy();
    editor = null;
  });
  const run = (text: string, extra: JsonObject) => ({ kind: 'run', value: { text, ...extra } });
  const sources = (id: number) => {
    editor!.view.dispatch(
      editor!.state.tr.setSelection(TextSelection.create(editor!.state.doc, at(editor!, id, 2))),
    );
    const items = [
      ...fontItems(sheet, editor!.state, t),
      ...paragraphItems(sheet, editor!.state, t),
    ];
    return Object.fromEntries(items.map((i) => [i.key, i.source]));
  };
  it.each([
    ['bold from a character style', 1, 'bold', { kind: 'style', name: 'write.styleName.strong' }],
    ['bold set on the text', 2, 'bold', { kind: 'direct' }],
    [
      'size from the heading style',
      3,
      'size',
      { kind: 'style', name: 'write.style.heading{"n":1}' },
    ],
    ['size from the defaults', 1, 'size', { kind: 'defaults' }],
    ['spacing from the defaults of Normal', 1, 'spacing', { kind: 'defaults' }],
    [
      'keep with next from the heading',
      3,
      'keepNext',
      { kind: 'style', name: 'write.style.heading{"n":1}' },
    ],
  ])('%s', (_, id, key, source) => {
    editor = editorWith({
      body: [
        { kind: 'paragraph', value: { id: 1, inlines: [run('strong', { style: 'Strong' })] } },
        { kind: 'paragraph', value: { id: 2, inlines: [run('bold', { props: { bold: true } })] } },
        {
          kind: 'paragraph',
          value: { id: 3, props: { style: 'Heading1' }, inlines: [run('head', {})] },
        },
      ] as never,
    });
    expect(sources(id)[key]).toEqual(source);
  });
});

describe('the style Numbering dialog', () => {
  const numbering = {
    defs: [
      { id: 3, levels: [{ kind: 'bullet', text: '•' }] },
      {
        id: 4,
        levels: [
          { kind: 'decimal', text: '%1.' },
          { kind: 'lowerLetter', text: '%1.%2.' },
        ],
      },
    ],
  };
  it('labels a list by its kind, id and first samples', () => {
    expect(listLabel(numbering.defs[0]!, t)).toBe('list.bullet 3 (•)');
    expect(listLabel(numbering.defs[1]!, t)).toBe('list.numbered 4 (1. 1.a.)');
  });
  it.each([
    [4, 1, { numId: 4, level: 1 }],
    [4, 5, { numId: 4, level: 1 }],
    [0, 3, { numId: 0, level: 0 }],
    [9, 0, { numId: 0, level: 0 }],
  ])('list %i level %i gives %j', (numId, level, out) =>
    expect(numberingChoice(numbering, numId, level)).toEqual(out),
  );
});
