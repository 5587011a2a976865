// References in the page: link addresses and link runs, bookmarks, note
// numbers under each section's numbering, field codes and the field form,
// the Date and Time pictures, captions and cross-reference targets, and the
// field update, lock and table-of-contents commands.
import { afterEach, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import type { FieldContext } from '../src/write/features/features';
import type { DocumentData, Inline, JsonObject, Section } from '../src/write/model/types';
import {
  fieldCodes,
  fieldCodesKey,
  fieldInstruction,
  lockFieldsCommand,
  toggleAllCodes,
  toggleSelectedCodes,
  updateFieldsCommand,
} from '../src/write/refs/fields';
import { fieldFromForm, initialFieldForm } from '../src/write/refs/fieldForm';
import {
  addressOf,
  bookmarkList,
  bookmarks,
  followLink,
  freshRefName,
  linkAt,
  linkContext,
  parseAddress,
  setLinkCommand,
  validBookmarkName,
  type LinkTarget,
} from '../src/write/refs/links';
import { numberLabels, simpleLabels } from '../src/write/refs/notes';
import {
  convertCommands,
  noteForm,
  noteFormCommands,
  type NoteForm,
} from '../src/write/refs/noteForm';
import { datePictures, dateTimeField } from '../src/write/refs/FieldForms';
import { formatDate } from '../src/write/fields/evaluate';
import {
  captionLabels,
  captionPreview,
  insertCrossReferenceCommand,
  tocInsertionPoint,
  updateAllTocs,
  xrefTargets,
} from '../src/write/refs/toc';
import type { SyncController } from '../src/write/sync/controller';
import {
  charName,
  readRecent,
  RECENT_KEY,
  rememberSymbol,
  searchSymbols,
} from '../src/write/refs/symbols';
import { insertSymbol } from '../src/write/refs/SymbolDialog';
import { structurePlugin } from '../src/write/refs/structure';
import { at, editorWith } from './editorHarness';

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

function open(doc: DocumentData): Editor {
  editor = editorWith(doc);
  return editor;
}

const run = (text: string, link?: JsonObject): Inline => ({
  kind: 'run',
  value: { text, ...(link ? { link: link as never } : {}) },
});
const para = (id: number, inlines: Inline[], extra: JsonObject = {}) => ({
  kind: 'paragraph' as const,
  value: { id, inlines, ...extra },
});
const ref = (id: number, kind = 'foot'): Inline => ({ kind: 'noteRef', value: { id, kind } });
const note = (id: number, kind: 'foot' | 'end', text = 'n' + id) => ({
  id,
  kind,
  blocks: [para(1000 + id, [run(text)])],
});

function caret(e: Editor, pos: number, to = pos): void {
  e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, pos, to)));
}

describe('link addresses', () => {
  it.each<[string, LinkTarget | null]>([
    ['  ', null],
    ['https://example.org/a?b=1', { kind: 'url', value: 'https://example.org/a?b=1' }],
    ['www.example.org', { kind: 'url', value: 'https://www.example.org' }],
    ['WWW.Example.org/x', { kind: 'url', value: 'https://WWW.Example.org/x' }],
    ['example.org', { kind: 'url', value: 'example.org' }],
    ['ada@example.org', { kind: 'email', value: { address: 'ada@example.org' } }],
    ['ada@example', { kind: 'url', value: 'ada@example' }],
    ['a b@example.org', { kind: 'url', value: 'a b@example.org' }],
    [
      'MAILTO:ada@example.org?subject=Hello%20there&cc=x',
      { kind: 'email', value: { address: 'ada@example.org', subject: 'Hello there' } },
    ],
    [
      'mailto:ada@example.org?subject=%E0%A4',
      { kind: 'email', value: { address: 'ada@example.org', subject: '%E0%A4' } },
    ],
    ['mailto:', null],
    ['#Intro', { kind: 'bookmark', value: 'Intro' }],
    ['#', null],
  ])('%j', (text, target) => expect(parseAddress(text)).toEqual(target));

  it.each<[LinkTarget, string]>([
    [{ kind: 'url', value: 'https://x.org' }, 'https://x.org'],
    [{ kind: 'bookmark', value: 'Intro' }, '#Intro'],
    [
      { kind: 'email', value: { address: 'a@b.c', subject: 'Hi you' } },
      'mailto:a@b.c?subject=Hi%20you',
    ],
  ])('the address form of %j is %j', (target, address) => expect(addressOf(target)).toBe(address));

  it('follows only web and mail addresses outside, and never a script or file address', () => {
    const e = open({ body: [para(1, [run('x')])] });
    const opened: string[] = [];
    const follow = (value: string) =>
      followLink(e.view, { target: { kind: 'url', value } }, (a) => opened.push(a));
    expect(follow('https://example.org')).toBe('external');
    expect(follow('javascript:alert(1)')).toBe('missing');
    expect(follow('file:///C:/Windows/system.ini')).toBe('missing');
    expect(follow(' JAVASCRIPT:alert(1)')).toBe('missing');
    expect(
      followLink(e.view, { target: { kind: 'email', value: { address: 'a@b.c' } } }, (a) =>
        opened.push(a),
      ),
    ).toBe('external');
    expect(opened).toEqual(['https://example.org', 'mailto:a@b.c']);
  });
});

describe('link runs and bookmarks', () => {
  const link = { target: { kind: 'url', value: 'https://x.org' } };
  const other = { target: { kind: 'url', value: 'https://y.org' } };

  it('grows a link run over a field with the same link and stops at another link', () => {
    const e = open({
      body: [
        para(1, [
          run('Go '),
          run('here', link),
          { kind: 'field', value: { kind: { kind: 'page' }, cached: '3' } },
          run(' now', link),
          run('!', other),
        ]),
      ],
    });
    const found = linkAt(e.state, at(e, 1, 5))!;
    expect(found).toMatchObject({ block: 1, fromOffset: 3, toOffset: 12, text: 'here now' });
    expect(linkAt(e.state, at(e, 1, 1))).toBeNull();
  });

  it('offers part of the first paragraph, with fixed text, for a selection over two paragraphs', () => {
    const e = open({ body: [para(1, [run('Hello world')]), para(2, [run('next')])] });
    caret(e, at(e, 1, 6), at(e, 2, 2));
    const context = linkContext(e.state)!;
    expect(context).toMatchObject({ block: 1, from: 6, to: 11, text: 'world', textFixed: true });
    expect(
      setLinkCommand(context, { target: { kind: 'url', value: 'https://x.org' } }, 'ignored'),
    ).toEqual({
      type: 'setHyperlink',
      block: 1,
      from: 6,
      to: 11,
      link: { target: { kind: 'url', value: 'https://x.org' } },
    });
  });

  it('keeps a field link a field when its target is replaced', () => {
    const e = open({ body: [para(1, [run('site', { ...link, field: true })])] });
    caret(e, at(e, 1, 2));
    const command = setLinkCommand(
      linkContext(e.state)!,
      { target: { kind: 'url', value: 'https://z.org' } },
      'site',
    );
    expect(command).toMatchObject({ type: 'setHyperlink', from: 0, to: 4, link: { field: true } });
    expect(command).not.toHaveProperty('text');
  });

  it('lists bookmarks by name or location, hides "_" names, and names a fresh hidden one', () => {
    const mark = (id: number, name: string): Inline[] => [
      { kind: 'bookmarkStart', value: { id, name } },
      run(name),
      { kind: 'bookmarkEnd', value: { id } },
    ];
    const e = open({
      body: [para(1, [...mark(1, 'zeta'), ...mark(2, '_Ref100000003'), ...mark(3, 'Äpfel')])],
    });
    const all = bookmarks(e.state.doc);
    const names = (o: Parameters<typeof bookmarkList>[1]) =>
      bookmarkList(all, o).map((b) => b.name);
    expect(names({ hidden: false, order: 'name', locale: 'de' })).toEqual(['Äpfel', 'zeta']);
    expect(names({ hidden: true, order: 'location', locale: 'de' })).toEqual([
      'zeta',
      '_Ref100000003',
      'Äpfel',
    ]);
    expect(freshRefName(e.state.doc)).toBe('_Ref100000004');
  });

  it.each([
    ['Intro', true],
    ['_Toc1', true],
    ['Überblick_2', true],
    ['1st', false],
    ['has space', false],
    ['a'.repeat(40), true],
    ['a'.repeat(41), false],
  ])('bookmark name %j is valid: %s', (name, valid) => expect(validBookmarkName(name)).toBe(valid));
});

describe('note numbers', () => {
  const twoSections = (foot: JsonObject, end: JsonObject = {}): Section[] => [
    { id: 1, footnoteNumbering: foot, endnoteNumbering: end },
    { id: 2, footnoteNumbering: foot, endnoteNumbering: end },
  ];
  const doc = (): DocumentData => ({
    body: [
      para(1, [run('a'), ref(11), ref(21, 'end')]),
      para(2, [run('b'), ref(12), ref(11)], { props: { sectionEnd: 1 } }),
      para(3, [run('c'), ref(13), ref(22, 'end')]),
    ],
    notes: [note(11, 'foot'), note(12, 'foot'), note(13, 'foot'), note(21, 'end'), note(22, 'end')],
  });

  it.each<[string, JsonObject, JsonObject, string[]]>([
    ['defaults', {}, {}, ['1', '2', '3', 'i', 'ii']],
    ['letters from 5', { format: 'lowerLetter', start: 5 }, {}, ['e', 'f', 'g', 'i', 'ii']],
    [
      'upper roman endnotes from 5',
      {},
      { format: 'upperRoman', start: 5 },
      ['1', '2', '3', 'V', 'VI'],
    ],
    [
      'restart each section',
      { restart: 'eachSection' },
      { restart: 'eachSection' },
      ['1', '2', '1', 'i', 'i'],
    ],
    [
      'upper letters, start below 1',
      { format: 'upperLetter', start: 0 },
      {},
      ['A', 'B', 'C', 'i', 'ii'],
    ],
    ['zero-padded', { format: 'decimalZero' }, {}, ['01', '02', '03', 'i', 'ii']],
  ])('%s', (_name, foot, end, labels) => {
    const e = open({ ...doc(), sections: twoSections(foot, end) });
    const map = numberLabels(e.state.doc, twoSections(foot, end));
    expect([11, 12, 13, 21, 22].map((id) => map.get(id))).toEqual(labels);
  });

  it('restarts each page only where the page is known', () => {
    const sections = twoSections({ restart: 'eachPage' });
    const e = open({ ...doc(), sections });
    const page = (pos: number) => (pos < at(e, 2, 0) ? 1 : 2);
    const paged = numberLabels(e.state.doc, sections, page);
    expect([11, 12, 13].map((id) => paged.get(id))).toEqual(['1', '1', '2']);
    const draft = numberLabels(e.state.doc, sections);
    expect([11, 12, 13].map((id) => draft.get(id))).toEqual(['1', '2', '3']);
  });

  it('gives a note with a custom mark no number, so later notes keep theirs', () => {
    const custom: Inline = {
      kind: 'noteRef',
      value: { id: 11, kind: 'foot', customMark: true, mark: '*' },
    };
    const e = open({ ...doc(), body: [para(1, [run('a'), custom, ref(12), ref(13)])] });
    const sections = twoSections({}, {});
    expect([11, 12, 13].map((id) => numberLabels(e.state.doc, sections).get(id))).toEqual([
      undefined,
      '1',
      '2',
    ]);
    expect([11, 12, 13].map((id) => simpleLabels(e.state.doc).get(id))).toEqual([
      undefined,
      '1',
      '2',
    ]);
  });

  it('numbers nothing without the notes container, and simply for the cross-reference list', () => {
    const e = open({ body: [para(1, [ref(11)])] });
    expect(numberLabels(e.state.doc, []).size).toBe(0);
    const f = open({ ...doc(), sections: twoSections({ format: 'upperRoman' }) });
    expect(simpleLabels(f.state.doc)).toEqual(
      new Map([
        [11, '1'],
        [21, 'i'],
        [12, '2'],
        [13, '3'],
        [22, 'ii'],
      ]),
    );
  });
});

const context = (over: Partial<FieldContext> = {}): FieldContext => ({
  fileName: 'Report.docx',
  locale: 'en',
  now: new Date(2026, 11, 27, 14, 30),
  properties: {},
  pageAt: (pos) => ({
    section: 0,
    first: false,
    value: pos > 17 ? 2 : 1,
    number: pos > 17 ? '2' : '1',
  }),
  pageCount: () => 2,
  sectionPages: () => 2,
  ...over,
});

const field = (kind: JsonObject, cached = '', locked = false): Inline => ({
  kind: 'field',
  value: { kind, cached, ...(locked ? { locked } : {}) },
});

describe('field commands', () => {
  const doc = (): DocumentData => ({
    body: [
      para(1, [run('Date '), field({ kind: 'date', value: {} }, '1.1.2020')]),
      para(2, [run('Locked '), field({ kind: 'date', value: {} }, 'old', true)]),
      para(3, [
        field({ kind: 'ref', value: { bookmark: 'x' } }, 'R'),
        field({ kind: 'page' }, '9'),
      ]),
    ],
  });

  it('updates the selection only, naming its blocks; a whole update names none', () => {
    const e = open(doc());
    caret(e, at(e, 1, 0), at(e, 2, 3));
    expect(updateFieldsCommand(e.state, context(), false)).toEqual({
      type: 'updateFields',
      values: [[1, 5, '27.12.2026']],
      refresh: {
        pages: [
          [1, 1],
          [2, 1],
          [3, 2],
        ],
        blocks: [1, 2],
      },
    });
    const whole = updateFieldsCommand(e.state, context(), true);
    expect(whole.type === 'updateFields' && whole.values).toEqual([
      [1, 5, '27.12.2026'],
      [3, 1, '2'],
    ]);
    expect(whole.type === 'updateFields' && whole.refresh).toEqual({
      pages: [
        [1, 1],
        [2, 1],
        [3, 2],
      ],
    });
    expect(
      updateFieldsCommand(e.state, context({ pageCount: () => null, pageAt: () => null }), true),
    ).toMatchObject({
      refresh: { pages: [] },
    });
  });

  it('locks the selected paragraphs, or the whole document', () => {
    const e = open(doc());
    caret(e, at(e, 2, 1));
    expect(lockFieldsCommand(e.state, true, false)).toEqual({
      type: 'lockFields',
      locked: true,
      blocks: [2],
    });
    expect(lockFieldsCommand(e.state, false, true)).toEqual({ type: 'lockFields', locked: false });
  });

  it('toggles the codes of a mixed selection to codes first, then back', () => {
    const e = open(doc());
    e.view.updateState(e.state.reconfigure({ plugins: [...e.state.plugins, fieldCodes] }));
    const codes = () =>
      [...e.view.dom.querySelectorAll('.field')].map((f) => f.getAttribute('data-code'));
    const start = at(e, 3, 0);
    caret(e, start);
    expect(toggleSelectedCodes(e.view)).toBe(true);
    expect(codes()).toEqual([null, null, '{ REF x }', null]);
    caret(e, start, start + 2);
    toggleSelectedCodes(e.view);
    expect(codes()).toEqual([null, null, '{ REF x }', '{ PAGE }']);
    toggleSelectedCodes(e.view);
    expect(codes()).toEqual([null, null, null, null]);
    toggleAllCodes(e.view);
    expect(codes()).toEqual(['{ DATE }', '{ DATE }', '{ REF x }', '{ PAGE }']);
    expect(fieldCodesKey.getState(e.state)).toEqual({ all: true, toggled: [] });
    caret(e, at(e, 1, 0));
    expect(toggleSelectedCodes(e.view)).toBe(false);
  });

  it.each<[JsonObject, string]>([
    [{ kind: 'page' }, 'PAGE'],
    [{ kind: 'date', value: { format: 'd MMMM yyyy' } }, 'DATE \\@ "d MMMM yyyy"'],
    [{ kind: 'docProperty', value: { name: 'My Prop' } }, 'DOCPROPERTY "My Prop"'],
    [{ kind: 'ref', value: { bookmark: 'x', hyperlink: true, number: true } }, 'REF x \\n \\h'],
    [{ kind: 'pageRef', value: { bookmark: '_Toc1', hyperlink: true } }, 'PAGEREF _Toc1 \\h'],
    [
      {
        kind: 'seq',
        value: {
          identifier: 'Figure',
          format: 'upperRoman',
          reset: 3,
          headingReset: 1,
          hidden: true,
        },
      },
      'SEQ Figure \\* ROMAN \\r 3 \\s 1 \\h',
    ],
    [{ kind: 'styleRef', value: { style: 'Heading 1', last: true } }, 'STYLEREF "Heading 1" \\l'],
  ])('the code of %j is %j', (kind, code) => expect(fieldInstruction(kind)).toBe(code));

  it.each<[Partial<ReturnType<typeof initialFieldForm>>, JsonObject | null]>([
    [{}, { kind: 'page' }],
    [
      { name: 'DATE', picture: ' dd.MM.yyyy ' },
      { kind: 'date', value: { format: 'dd.MM.yyyy' } },
    ],
    [{ name: 'REF', bookmark: '' }, null],
    [
      { name: 'NOTEREF', number: true },
      { kind: 'noteRef', value: { bookmark: 'b', hyperlink: true, formatted: true } },
    ],
    [
      { name: 'SEQ', identifier: 'My label', reset: 'x', headingReset: '2' },
      { kind: 'seq', value: { identifier: 'My_label', headingReset: 2 } },
    ],
    [{ name: 'DOCPROPERTY' }, { kind: 'docProperty', value: { name: 'Company' } }],
  ])('the field form %j gives %j', (patch, kind) =>
    expect(fieldFromForm({ ...initialFieldForm('b'), ...patch })).toEqual(kind),
  );
});

describe('Date and Time pictures', () => {
  const when = new Date(2026, 2, 5, 0, 5, 9);
  it.each<[string, number, string]>([
    ['en', 0, '3/5/2026'],
    ['en', 1, 'Thursday, March 5, 2026'],
    ['en', 5, '5-Mar-26'],
    ['en', 13, '12:05 AM'],
    ['de', 0, '05.03.2026'],
    ['de', 1, 'Donnerstag, 5. März 2026'],
    ['de', 5, '5. Mär. 26'],
    ['de', 7, '05.03.2026 00:05:09'],
  ])('%s picture %i shows %j', (language, index, text) =>
    expect(formatDate(when, datePictures(language)[index]!, language)).toBe(text),
  );

  it('inserts a time field for a picture without a day, month or year', () => {
    expect(dateTimeField('HH:mm')).toEqual({ kind: 'time', value: { format: 'HH:mm' } });
    expect(dateTimeField('dd.MM.yyyy')).toEqual({ kind: 'date', value: { format: 'dd.MM.yyyy' } });
  });
});

describe('tables of contents, captions and cross-references', () => {
  const seq = (identifier: string, cached: string) =>
    field({ kind: 'seq', value: { identifier } }, cached);
  const doc = (): DocumentData => ({
    body: [
      para(1, [run('Intro')], { props: { style: 'Heading1' } }),
      para(2, [run('Figure '), seq('Figure', '1'), run(' A cat')]),
      para(3, [run('Body')]),
      para(4, [run('Table '), seq('My_Label', '1')]),
    ],
  });

  it('puts a table of contents before a paragraph from its start, after it from its middle', () => {
    const e = open(doc());
    caret(e, at(e, 3, 0));
    expect(tocInsertionPoint(e.state)).toBe(2);
    caret(e, at(e, 3, 2));
    expect(tocInsertionPoint(e.state)).toBe(3);
    caret(e, at(e, 1, 0));
    expect(tocInsertionPoint(e.state)).toBeNull();
  });

  it('lists the default labels, then the document’s own, once each', () => {
    const e = open(doc());
    expect(captionLabels(e.state.doc, ['figure', 'Plate'])).toEqual([
      'Figure',
      'Table',
      'Equation',
      'Plate',
      'My Label',
    ]);
  });

  it('previews the number a caption will get above or below the caret', () => {
    const e = open(doc());
    caret(e, at(e, 3, 1));
    expect(captionPreview(e.state, 'Figure', false)).toBe('Figure 2');
    caret(e, at(e, 2, 1));
    expect(captionPreview(e.state, 'Figure', false)).toBe('Figure 1');
    expect(captionPreview(e.state, 'Figure', true)).toBe('Figure 2');
  });

  it('offers captions as targets and sends "only label and number" as a caption label', () => {
    const e = open(doc());
    const targets = xrefTargets(e.state, 'caption:Figure');
    expect(targets.map((t) => t.label)).toEqual(['Figure 1 A cat']);
    caret(e, at(e, 3, 4));
    expect(
      insertCrossReferenceCommand(
        e.state,
        'caption:Figure',
        targets[0]!,
        'number',
        true,
        context(),
      ),
    ).toEqual({
      type: 'insertCrossReference',
      block: 3,
      offset: 4,
      target: { kind: 'captionLabel', value: 2 },
      show: 'text',
      hyperlink: true,
    });
    expect(
      insertCrossReferenceCommand(
        e.state,
        'heading',
        xrefTargets(e.state, 'heading')[0]!,
        'page',
        false,
        context(),
      ),
    ).toMatchObject({ target: { kind: 'paragraph', value: 1 }, show: 'page', page: 1 });
  });

  it('lists footnotes by their simple number and text', () => {
    const e = open({ body: [para(1, [run('a'), ref(7)])], notes: [note(7, 'foot', 'A source')] });
    expect(xrefTargets(e.state, 'footnote').map((t) => [t.label, t.target])).toEqual([
      ['1 A source', { kind: 'note', value: 7 }],
    ]);
  });
});

describe('the Footnote and Endnote form', () => {
  const sections: Section[] = [{ id: 1 }, { id: 2, footnoteNumbering: { format: 'lowerLetter' } }];

  it.each<[string, Partial<NoteForm>, JsonObject[]]>([
    [
      'unchanged: only the section that differs is reset',
      {},
      [{ type: 'setSection', section: 2, patch: { footnoteNumbering: {} } }],
    ],
    [
      'letters for the whole document',
      { format: 'lowerLetter' },
      [{ type: 'setSection', section: 1, patch: { footnoteNumbering: { format: 'lowerLetter' } } }],
    ],
    ['this section, unchanged', { applyTo: 'section' }, []],
    [
      'a start that is no number counts as 1',
      { start: 'abc', restart: 'eachPage', applyTo: 'section' },
      [{ type: 'setSection', section: 1, patch: { footnoteNumbering: { restart: 'eachPage' } } }],
    ],
  ])('%s', (_name, patch, commands) => {
    const form = { ...noteForm(sections[0], 'foot', {}), ...patch };
    expect(noteFormCommands(form, sections, sections[0], {})).toEqual(commands);
  });

  it('sends the endnote placement first and keeps endnotes from restarting each page', () => {
    const form = {
      ...noteForm(sections[0], 'end', {}),
      endAtSection: true,
      restart: 'eachPage' as const,
      start: '5',
    };
    expect(noteFormCommands(form, sections, sections[0], { x: 1 })).toEqual([
      { type: 'setSettings', settings: { x: 1, endnotesAtSectionEnd: true } },
      { type: 'setSection', section: 1, patch: { endnoteNumbering: { start: 5 } } },
      { type: 'setSection', section: 2, patch: { endnoteNumbering: { start: 5 } } },
    ]);
  });

  it('swaps the kinds in one go, each only when there are such notes', () => {
    const notes = [
      { id: 1, kind: 'foot' as const },
      { id: 2, kind: 'end' as const },
      { id: 3, kind: 'foot' as const },
    ];
    expect(convertCommands('swap', notes)).toEqual([
      { type: 'convertNotes', ids: [1, 3], to: 'end' },
      { type: 'convertNotes', ids: [2], to: 'foot' },
    ]);
    expect(convertCommands('swap', notes.slice(0, 1))).toEqual([
      { type: 'convertNotes', ids: [1], to: 'end' },
    ]);
    expect(convertCommands('endToFoot', notes)).toEqual([{ type: 'convertNotes', to: 'foot' }]);
  });
});

describe('the Symbol dialog', () => {
  it.each<[string, string | null]>([
    ['/', 'solidus slash'],
    ['Ä', 'latin capital letter a with diaeresis umlaut'],
    ['Ω', 'greek capital letter omega'],
    ['ς', 'greek small letter final sigma'],
    ['σ', 'greek small letter sigma'],
    ['7', 'digit seven'],
    ['Ð', 'latin letter Ð'],
    ['╬', 'box drawings'],
    ['\u00a0', 'no-break space'],
    ['\u4e00', null],
  ])('names %j %j', (ch, name) => expect(charName(ch)).toBe(name));

  it('finds by name and by code', () => {
    const arrows = searchSymbols('arrow')!;
    expect(arrows.slice(0, 3)).toEqual(['←', '↑', '→']);
    expect(arrows.every((ch) => charName(ch)!.includes('arrow'))).toBe(true);
    expect(searchSymbols('u+20ac')![0]).toBe('€');
    expect(searchSymbols(' 2764 ')).toEqual(['❤']);
    expect(searchSymbols('double arrow')).toEqual(['⇐', '⇒', '⇔']);
    expect(searchSymbols('  ')).toBeNull();
    expect(searchSymbols('d800')).toEqual([]);
    expect(searchSymbols('mathematical')!.length).toBe(200);
  });

  it('keeps 20 recent symbols, newest first, reading a broken entry as none', () => {
    const store = new Map<string, string>();
    const storage = {
      getItem: (k: string) => store.get(k) ?? null,
      setItem: (k: string, v: string) => void store.set(k, v),
    };
    store.set(RECENT_KEY, '{not json');
    expect(readRecent(storage)).toEqual([]);
    store.set(RECENT_KEY, JSON.stringify(['a', 3, 'b']));
    expect(readRecent(storage)).toEqual(['a', 'b']);
    expect(rememberSymbol('b', storage)).toEqual(['b', 'a']);
    for (let i = 0; i < 25; i++) rememberSymbol(String(i), storage);
    expect(readRecent(storage)).toHaveLength(20);
    const failing = {
      getItem: () => '[]',
      setItem: () => {
        throw new Error('full');
      },
    };
    expect(rememberSymbol('x', failing)).toEqual(['x']);
  });

  it('inserts in a font without leaving the font for further typing', () => {
    const e = open({ body: [para(1, [run('ab')])] });
    caret(e, at(e, 1, 1));
    insertSymbol(e.view, 'α', 'Cambria');
    e.view.dispatch(e.state.tr.insertText('x'));
    const fonts: [string, unknown][] = [];
    e.state.doc.descendants((node) => {
      if (node.isText)
        fonts.push([
          node.text!,
          node.marks.find((m) => m.type.name === 'textStyle')?.attrs.font ?? null,
        ]);
    });
    expect(fonts).toEqual([
      ['a', null],
      ['α', { kind: 'named', value: 'Cambria' }],
      ['xb', null],
    ]);
  });
});

describe('the structure decorations', () => {
  it('draws live field results, note numbers and the separators of the notes', () => {
    const e = open({
      body: [
        para(1, [
          field({ kind: 'page' }, '9'),
          field({ kind: 'page' }, '9', true),
          run('a'),
          ref(5),
          ref(6, 'end'),
        ]),
      ],
      notes: [note(5, 'foot'), note(6, 'end')],
    });
    const plugin = structurePlugin({ context: () => context(), sections: () => [] });
    e.view.updateState(e.state.reconfigure({ plugins: [...e.state.plugins, plugin] }));
    const dom = e.view.dom;
    const fields = [...dom.querySelectorAll('.field')].map((f) => f.getAttribute('data-live'));
    expect(fields).toEqual(['1', null]);
    expect([...dom.querySelectorAll('sup.note-ref')].map((r) => r.getAttribute('data-n'))).toEqual([
      '1',
      'i',
    ]);
    expect([...dom.querySelectorAll('.note-label')].map((l) => l.textContent)).toEqual(['1', 'i']);
    const separators = [...dom.querySelectorAll('.notes-separator')];
    expect(separators.map((s) => s.classList.contains('notes-separator-foot'))).toEqual([
      true,
      false,
    ]);
    expect(separators.map((s) => s.textContent)).toEqual(['Footnotes', 'Endnotes']);
  });
});

describe('the page numbers of a table of contents', () => {
  // The stored pages are plain numbers; the layout numbers pages in their sections' formats.
  const tocDoc = (): DocumentData => ({
    body: [
      {
        kind: 'toc',
        value: {
          id: 9,
          fromLevel: 1,
          toLevel: 3,
          entries: [
            { text: 'Figures', level: 1, target: 1 },
            { text: 'Intro', level: 1, target: 2, page: 7 },
            { text: 'Gone', level: 2, target: 99, page: 5 },
          ],
        },
      } as never,
      para(1, [run('Figures')]),
      para(2, [run('Intro')]),
    ],
  });
  const pages = (e: Editor) =>
    [...e.view.dom.querySelectorAll('.toc-page')].map((p) => p.textContent);

  it.each([
    // layout's page numbers by target, shown pages
    [
      'a layout: every known target its page, a lost target its stored page',
      true,
      ['iv', '1', '5'],
    ],
    ['no layout: the stored pages', false, ['', '7', '5']],
  ])('%s', (_what, laidOut, expected) => {
    const e = open(tocDoc());
    const figures = at(e, 1);
    const pageAt = (pos: number) =>
      laidOut ? { section: 0, first: false, value: 4, number: pos <= figures ? 'iv' : '1' } : null;
    const plugin = structurePlugin({ context: () => context({ pageAt }), sections: () => [] });
    e.view.updateState(e.state.reconfigure({ plugins: [...e.state.plugins, plugin] }));
    expect(pages(e)).toEqual(expected);
  });

  it('follows a new layout and keeps the table one atom', () => {
    const e = open(tocDoc());
    let roman = false;
    const pageAt = () => ({ section: 0, first: false, value: 2, number: roman ? 'ii' : '2' });
    const plugin = structurePlugin({ context: () => context({ pageAt }), sections: () => [] });
    e.view.updateState(e.state.reconfigure({ plugins: [...e.state.plugins, plugin] }));
    expect(pages(e)).toEqual(['2', '2', '5']);
    roman = true;
    e.view.dom.dispatchEvent(new Event('fennory-layout'));
    expect(pages(e)).toEqual(['ii', 'ii', '5']);
    expect(e.view.dom.querySelectorAll('.toc').length).toBe(1);
    expect(e.view.dom.querySelector('.toc')?.getAttribute('data-toc')).toBe('9');
  });
});

describe('updating a table of contents', () => {
  it('waits for a layout still due and sends the pages that layout gives', async () => {
    const e = open({
      body: [
        { kind: 'toc', value: { id: 9, fromLevel: 1, toLevel: 3, entries: [] } } as never,
        para(1, [run('Heading')]),
      ],
    });
    let page = 1;
    const pageAt = () => ({ section: 0, first: false, value: page, number: String(page) });
    const sent: unknown[] = [];
    const controller = {
      idle: async () => undefined,
      run: async (command: unknown) => void sent.push(command),
    } as unknown as SyncController;
    e.view.dom.dataset.pagination = 'pending';
    const done = updateAllTocs(e.view, controller, () => context({ pageAt }));
    await new Promise((r) => setTimeout(r, 20));
    expect(sent).toEqual([]);
    // The layout of the last edit moves the heading on to the next page.
    page = 2;
    e.view.dom.dataset.pagination = 'done';
    expect(await done).toBe(1);
    expect(sent).toEqual([{ type: 'updateToc', id: 9, pages: [[1, 2]] }]);
  });
});

describe('the section-break labels', () => {
  it('labels each section end with the kind of the section after it', () => {
    const end = (id: number, text: string, sectionEnd?: number) =>
      para(id, [run(text)], sectionEnd === undefined ? {} : { props: { sectionEnd } });
    const e = open({
      body: [end(1, 'a', 7), end(2, 'b', 8), end(3, 'c'), end(4, 'd', 99), end(5, 'e', 9)],
    });
    const sections = [
      { id: 7, kind: 'continuous' },
      { id: 8, kind: 'oddPage' },
      { id: 9, kind: 'sideways' },
    ];
    const plugin = structurePlugin({ context: () => context(), sections: () => sections });
    e.view.updateState(e.state.reconfigure({ plugins: [...e.state.plugins, plugin] }));
    const marks = [...e.view.dom.querySelectorAll('p')].map((p) => [
      p.textContent,
      p.getAttribute('data-section-label'),
      p.getAttribute('data-section-next'),
    ]);
    expect(marks).toEqual([
      ['a', 'Section break (Odd page)', 'oddPage'],
      ['b', 'Section break (Next page)', 'nextPage'],
      ['c', null, null],
      // An end naming no known section, and the last section's end, fall back to a new page.
      ['d', 'Section break (Next page)', 'nextPage'],
      ['e', 'Section break (Next page)', 'nextPage'],
    ]);
  });
});
