// Field results the page computes: date pictures in English and German, the
// kinds read from the document and its layout, and what saving writes first.
import { afterEach, describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { beforeSaveCommand, evaluateField, formatDate } from '../src/write/fields/evaluate';
import type { FieldContext } from '../src/write/features/features';
import type { DocumentData, Inline, JsonObject } from '../src/write/model/types';
import { editorWith } from './editorHarness';

const fivePastMidnight = new Date(2026, 2, 5, 0, 5, 9);
const afternoon = new Date(2026, 11, 27, 14, 30, 0);

describe('date pictures', () => {
  it.each([
    [afternoon, 'd.M.yyyy', 'en', '27.12.2026'],
    [fivePastMidnight, 'dd.MM.yy', 'en', '05.03.26'],
    [afternoon, 'dddd, d. MMMM yyyy', 'de', 'Sonntag, 27. Dezember 2026'],
    [afternoon, 'dddd, MMMM d', 'en', 'Sunday, December 27'],
    [fivePastMidnight, 'h:mm AM/PM', 'en', '12:05 AM'],
    [afternoon, 'hh:mm am/pm', 'en', '02:30 PM'],
    [afternoon, 'HH:mm:ss', 'en', '14:30:00'],
    [afternoon, "'Today:' d\\d", 'en', 'Today: 27d'],
  ])('%s with %j in %s is %j', (date, picture, locale, text) =>
    expect(formatDate(date, picture, locale)).toBe(text),
  );
});

const field = (kind: JsonObject, cached = '', locked = false): Inline => ({
  kind: 'field',
  value: { kind, cached, ...(locked ? { locked } : {}) },
});

function context(values: Partial<FieldContext> = {}): FieldContext {
  return {
    fileName: 'Report.docx',
    locale: 'en',
    now: afternoon,
    properties: {
      author: 'Ada',
      company: 'Fennory',
      description: 'Notes',
      modified: '2026-12-01T10:00:00Z',
    },
    pageAt: () => ({ section: 0, first: true, value: 3, number: 'iii' }),
    pageCount: () => 7,
    sectionPages: () => 4,
    ...values,
  };
}

let editor: Editor | null = null;
afterEach(() => editor?.destroy());

function withFields(inlines: Inline[]): Editor {
  const doc: DocumentData = {
    body: [{ kind: 'paragraph', value: { id: 1, inlines } }],
  };
  editor = editorWith(doc);
  return editor;
}

describe('field evaluation', () => {
  it.each<[string, JsonObject, string | null]>([
    ['page, as the page numbers it', { kind: 'page' }, 'iii'],
    ['the page count', { kind: 'numPages' }, '7'],
    ['the section page count', { kind: 'sectionPages' }, '4'],
    ['the date', { kind: 'date', value: {} }, '27.12.2026'],
    ['the time in a picture', { kind: 'time', value: { format: 'H.mm' } }, '14.30'],
    ['the save date', { kind: 'saveDate', value: { format: 'yyyy-MM-dd' } }, '2026-12-01'],
    ['the file name', { kind: 'fileName' }, 'Report.docx'],
    ['the author', { kind: 'author' }, 'Ada'],
    ['comments, from the description', { kind: 'comments' }, 'Notes'],
    ['a missing property', { kind: 'title' }, null],
    ['a document property by name', { kind: 'docProperty', value: { name: 'Company' } }, 'Fennory'],
    ['an unknown document property', { kind: 'docProperty', value: { name: 'Colour' } }, null],
    ['a missing bookmark', { kind: 'pageRef', value: { bookmark: 'nowhere' } }, null],
    ['a reference', { kind: 'ref', value: { bookmark: 'x' } }, null],
    ['nothing readable', { nope: true }, null],
  ])('%s', (_name, kind, result) => {
    const e = withFields([]);
    expect(evaluateField(kind, 1, e.state, context())).toBe(result);
  });

  it('gives none for pages without a layout and for an invalid save date', () => {
    const e = withFields([]);
    const draft = context({ pageAt: () => null, pageCount: () => null });
    expect(evaluateField({ kind: 'page' }, 1, e.state, draft)).toBeNull();
    expect(evaluateField({ kind: 'numPages' }, 1, e.state, draft)).toBeNull();
    const broken = context({ properties: { modified: 'not a date' } });
    expect(evaluateField({ kind: 'saveDate', value: {} }, 1, e.state, broken)).toBeNull();
  });
});

describe('before saving', () => {
  it('writes the results that changed, leaving locked fields and unknown kinds alone', () => {
    const e = withFields([
      { kind: 'run', value: { text: 'By ' } },
      field({ kind: 'author' }, 'Someone'),
      { kind: 'run', value: { text: ', page ' } },
      field({ kind: 'page' }, 'iii'),
      field({ kind: 'fileName' }, 'Old.docx', true),
      field({ kind: 'ref', value: { bookmark: 'x' } }, 'kept'),
      field({ kind: 'numPages' }, '1'),
    ]);
    expect(beforeSaveCommand(e.state, context())).toEqual({
      type: 'updateFields',
      values: [
        [1, 3, 'Ada'],
        [1, 14, '7'],
      ],
    });
  });

  it('sends nothing when every result is current', () => {
    const e = withFields([field({ kind: 'author' }, 'Ada')]);
    expect(beforeSaveCommand(e.state, context())).toBeNull();
  });
});
