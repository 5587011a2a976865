import { describe, expect, it } from 'vitest';
import { TextSelection } from '@tiptap/pm/state';
import type { DocumentData, Section } from '../src/write/model/types';
import {
  applyColumns,
  caretColumnSegments,
  columnForm,
  columnPreset,
  columnSegments,
  formColumns,
  marginPresetOf,
  paperPatch,
  paperSizeOf,
  pageSetupCommand,
  presetOf,
  sectionAtCaret,
  sectionBreakLabel,
  withColumn,
  withCount,
} from '../src/write/pages/sectionSetup';
import { at, editorWith } from './editorHarness';

const W = 9026;

const para = (id: number, text: string, sectionEnd?: number) => ({
  kind: 'paragraph' as const,
  value: {
    id,
    inlines: [{ kind: 'run' as const, value: { text } }],
    ...(sectionEnd !== undefined ? { props: { sectionEnd } } : {}),
  },
});

const sections: Section[] = [
  { id: 7, kind: 'nextPage' },
  { id: 8, kind: 'continuous' },
];

function twoSections() {
  const doc: DocumentData = {
    body: [
      para(1, 'first'),
      para(2, 'end one', 7),
      para(3, 'second'),
      {
        kind: 'table',
        value: {
          id: 10,
          rows: [{ id: 11, cells: [{ id: 12, blocks: [para(13, 'cell')] }] }],
        },
      },
    ],
    sections,
  };
  return editorWith(doc);
}

function caret(editor: ReturnType<typeof editorWith>, id: number, offset: number) {
  const tr = editor.state.tr.setSelection(
    TextSelection.create(editor.state.doc, at(editor, id, offset)),
  );
  editor.view.dispatch(tr);
  return editor.state;
}

describe('column presets', () => {
  it.each([
    ['one', { count: 1, equal: true }],
    ['two', { count: 2, equal: true, spacing: 720 }],
    ['three', { count: 3, equal: true, spacing: 720 }],
    [
      'left',
      {
        count: 2,
        equal: false,
        widths: [
          { width: 2907, space: 720 },
          { width: 5399, space: 0 },
        ],
      },
    ],
    [
      'right',
      {
        count: 2,
        equal: false,
        widths: [
          { width: 5399, space: 720 },
          { width: 2907, space: 0 },
        ],
      },
    ],
  ] as const)('%s on 9,026 twips is read back as itself', (name, want) => {
    const columns = columnPreset(name, W);
    expect(columns).toEqual(want);
    expect(presetOf(columns, W)).toBe(name);
  });

  it.each([
    [undefined, 'one'],
    [{ count: 0 }, 'one'],
    [{ count: 2 }, 'two'],
    [{ count: 2, equal: false, widths: [] }, 'two'],
    [{ count: 4, equal: true }, null],
    // Within 60 twips of Left still names it; 61 off does not.
    [{ count: 2, equal: false, widths: [{ width: 2967, space: 720 }, { width: 5339 }] }, 'left'],
    [{ count: 2, equal: false, widths: [{ width: 2968, space: 720 }, { width: 5338 }] }, null],
    [{ count: 3, equal: false, widths: [{ width: 1000 }, { width: 1000 }, { width: 1000 }] }, null],
  ])('detects %j as %s', (columns, want) => {
    expect(presetOf(columns, W)).toBe(want);
  });
});

describe('column form', () => {
  it('lays equal and unequal columns out on the content width', () => {
    expect(columnForm({ count: 2 }, W).widths).toEqual([
      { width: 4153, space: 720 },
      { width: 4153, space: 0 },
    ]);
    // Unequal widths that do not add up are scaled to fit.
    const scaled = columnForm(
      { count: 2, equal: false, widths: [{ width: 1000, space: 500 }, { width: 3000 }] },
      9000,
    );
    expect(scaled.widths).toEqual([
      { width: 2000, space: 1000 },
      { width: 6000, space: 0 },
    ]);
  });

  it('edits counts, widths and spaces as the dialog does', () => {
    const three = withCount(columnForm(undefined, W), 3, W)!;
    expect(three.widths.map((w) => w.space)).toEqual([720, 720, 0]);
    expect(withCount(three, 0, W)).toBeNull();
    expect(withCount(three, 46, W)).toBeNull();
    const wide = withColumn(three, 0, { width: 2000 }, W);
    expect(wide.widths).toEqual([
      { width: 2000, space: 1513 },
      { width: 2000, space: 1513 },
      { width: 2000, space: 0 },
    ]);
    const unequal = withColumn({ ...three, equal: false }, 0, { width: 3000 }, W);
    expect(unequal.widths.at(-1)).toEqual({ width: W - 3000 - 720 - 2528 - 720, space: 0 });
    expect(formColumns(unequal)).toMatchObject({ count: 3, equal: false });
    expect(formColumns({ ...three, separator: true })).toEqual({
      count: 3,
      equal: true,
      spacing: 720,
      separator: true,
    });
    expect(formColumns(columnForm(undefined, W))).toEqual({ count: 1, equal: true });
  });

  it('gives the ruler one segment per column in pixels', () => {
    expect(columnSegments(undefined, 9000)).toEqual([[0, 600]]);
    expect(columnSegments({ count: 2, spacing: 900 }, 9000)).toEqual([
      [0, 270],
      [330, 600],
    ]);
  });
});

describe('sections at the caret', () => {
  it('finds the section whose end follows the caret, else the last', () => {
    const editor = twoSections();
    expect(sectionAtCaret(caret(editor, 1, 2), sections)?.id).toBe(7);
    expect(sectionAtCaret(caret(editor, 2, 0), sections)?.id).toBe(7);
    expect(sectionAtCaret(caret(editor, 3, 0), sections)?.id).toBe(8);
    expect(sectionAtCaret(caret(editor, 13, 1), sections)?.id).toBe(8);
    expect(sectionAtCaret(editor.state, [])).toBeUndefined();
  });

  it('sends setSection for the section, setPage without sections', () => {
    const editor = twoSections();
    const state = caret(editor, 3, 0);
    const patch = { page: { orientation: 'landscape' } };
    expect(pageSetupCommand(state, sections, patch)).toEqual({
      type: 'setSection',
      section: 8,
      patch,
    });
    expect(pageSetupCommand(state, [], patch)).toEqual({
      type: 'setPage',
      patch: { orientation: 'landscape' },
    });
    expect(pageSetupCommand(state, [], { titlePage: true })).toBeNull();
  });

  it('applies columns to the whole document, the section or from the caret on', () => {
    const editor = twoSections();
    const columns = { count: 2, equal: true, spacing: 720 };
    const state = caret(editor, 1, 3);
    expect(applyColumns(state, sections, columns, 'whole')).toEqual({
      type: 'compound',
      commands: [
        { type: 'setSection', section: 7, patch: { columns } },
        { type: 'setSection', section: 8, patch: { columns } },
      ],
    });
    expect(applyColumns(state, sections, columns, 'section')).toEqual({
      type: 'setSection',
      section: 7,
      patch: { columns },
    });
    const forward = applyColumns(state, sections, columns, 'forward');
    expect(forward).toMatchObject({
      type: 'compound',
      commands: [
        { type: 'splitParagraph', block: 1, offset: 3 },
        { type: 'insertSectionBreak', block: 1, kind: 'continuous' },
        { type: 'setSection', section: 7, patch: { columns } },
      ],
    });
    // In a table cell only the section changes.
    expect(applyColumns(caret(editor, 13, 1), sections, columns, 'forward')).toEqual({
      type: 'setSection',
      section: 8,
      patch: { columns },
    });
  });

  it("gives the ruler the columns of the caret's section", () => {
    const editor = twoSections();
    const page = { width: 12000, margins: { left: 1500, right: 1500 } };
    const withColumns = [sections[0]!, { ...sections[1]!, columns: { count: 2, spacing: 900 } }];
    expect(caretColumnSegments(caret(editor, 1, 0), withColumns as Section[], page)).toEqual([
      [0, 600],
    ]);
    expect(caretColumnSegments(caret(editor, 3, 0), withColumns as Section[], page)).toEqual([
      [0, 270],
      [330, 600],
    ]);
    // A table cell keeps one segment over the text column.
    expect(caretColumnSegments(caret(editor, 13, 0), withColumns as Section[], page)).toEqual([
      [0, 600],
    ]);
  });

  it('labels a section end by the kind that follows', () => {
    const t = (key: string, p?: Record<string, unknown>) => (p ? `${key}(${String(p.kind)})` : key);
    expect(sectionBreakLabel(t as never, 'oddPage')).toBe(
      'write.sectionBreak(write.sectionKind.oddPage)',
    );
    expect(sectionBreakLabel(t as never, 'odd')).toBe(
      'write.sectionBreak(write.sectionKind.nextPage)',
    );
  });
});

// Twips from centimetres and from inches, as the two unit systems give them.
const cm = (v: number) => Math.round((v / 2.54) * 1440);
const inch = (v: number) => Math.round(v * 1440);

describe('margin and paper presets', () => {
  const margins = (top: number, right: number, bottom = top, left = right) => ({
    margins: { top, right, bottom, left },
  });
  it.each([
    ['2.54 cm all round', margins(cm(2.54), cm(2.54)), 'normal'],
    ['1 in all round', margins(inch(1), inch(1)), 'normal'],
    ['1450 / 1430 twips', margins(1450, 1430), 'normal'],
    ['1461 twips', margins(1461, 1440), null],
    ['1.27 cm', margins(cm(1.27), cm(1.27)), 'narrow'],
    ['0.5 in', margins(inch(0.5), inch(0.5)), 'narrow'],
    ['2.54 / 1.91 cm', margins(cm(2.54), cm(1.91)), 'moderate'],
    ['1 / 0.75 in', margins(inch(1), inch(0.75)), 'moderate'],
    ['2.54 / 5.08 cm', margins(cm(2.54), cm(5.08)), 'wide'],
    ['no margins', {}, null],
  ])('margins %s', (_, page, want) => {
    expect(marginPresetOf(page)).toBe(want);
  });

  it.each([
    ['A4 in cm', { width: cm(21), height: cm(29.7) }, 'A4'],
    ['A4 landscape', { width: 16838, height: 11906, orientation: 'landscape' }, 'A4'],
    ['Letter in inches', { width: inch(8.5), height: inch(11) }, 'Letter'],
    ['Letter 20 twips off', { width: 12260, height: 15820 }, 'Letter'],
    ['Letter 21 twips off', { width: 12261, height: 15840 }, null],
    ['Legal', { width: inch(8.5), height: inch(14) }, null],
    ['no size', {}, null],
  ])('paper %s', (_, page, want) => {
    expect(paperSizeOf(page)).toBe(want);
  });

  it('exchanges the paper on a landscape page', () => {
    expect(paperPatch('Letter', { orientation: 'landscape' })).toEqual({
      width: 15840,
      height: 12240,
    });
    expect(paperPatch('A4', {})).toEqual({ width: 11906, height: 16838 });
  });
});
