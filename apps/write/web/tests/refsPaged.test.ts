// STYLEREF in headers and footers and the number labels of paged notes:
// the evaluation over a page's range of the body, and the layout that asks
// for both with the pages it is building.
import { describe, expect, it } from 'vitest';
import type { Inline, JsonObject, Section } from '../src/write/model/types';
import { styleRefOverRange } from '../src/write/fields/evaluate';
import { buildLayout } from '../src/write/pages/layout';
import { labelNotes } from '../src/write/pages/print';
import { storiesHoldStyleRef, storyText } from '../src/write/pages/sections';
import { fillStory, renderStory } from '../src/write/pages/stories';
import { numberLabels } from '../src/write/refs/notes';
import { at, editorWith } from './editorHarness';
import { inputs, layout, layoutInput, notes, para as measure, story } from './pagesFixtures';

const run = (text: string): Inline => ({ kind: 'run', value: { text } });
const para = (id: number, inlines: Inline[], style?: string) => ({
  kind: 'paragraph' as const,
  value: { id, inlines, ...(style ? { props: { style } } : {}) },
});
const styleRef = (style: string, extra: JsonObject = {}) => ({
  kind: 'styleRef',
  value: { style, ...extra },
});

describe('STYLEREF over a range', () => {
  // Pages are given by the ids of their first paragraph and of the next page's.
  const open = () =>
    editorWith({
      body: [
        para(1, [run('Intro')], 'Heading1'),
        para(2, [run('text')]),
        para(
          3,
          [run(' Methods '), { kind: 'field', value: { kind: { kind: 'page' }, cached: '7' } }],
          'Heading1',
        ),
        para(4, [run('Results')], 'Heading1'),
        para(5, [run('Aside')], 'Quote'),
        para(6, [run('more')]),
      ],
      notes: [{ id: 9, kind: 'foot', blocks: [para(90, [run('In a note')], 'Quote')] }],
    });
  it.each<[string, JsonObject, number, number | undefined, string | null]>([
    ['the first of the style on the page', styleRef('Heading 1'), 3, 6, 'Methods 7'],
    ['the last with \\l', styleRef('Heading 1', { last: true }), 3, 6, 'Results'],
    ['a page without one: the latest before it', styleRef('Heading 1'), 6, undefined, 'Results'],
    ['a digit stands for the heading of that level', styleRef('1'), 1, 3, 'Intro'],
    ['names compare without spaces or case', styleRef('heading1'), 1, 3, 'Intro'],
    ['a style id of an ordinary paragraph', styleRef('Quote'), 6, undefined, 'Aside'],
    ['unstyled paragraphs are Normal', styleRef('Normal'), 1, 3, 'text'],
    ['none before and none on the page', styleRef('Heading 2'), 1, 3, null],
    ['notes are not searched', styleRef('Quote'), 1, 3, null],
  ])('%s', (_name, kind, first, next, want) => {
    const e = open();
    const from = at(e, first) - 1;
    const to = next === undefined ? Infinity : at(e, next) - 1;
    expect(styleRefOverRange(kind, e.state.doc, from, to)).toBe(want);
  });

  it('gives none for another kind or a field without a style', () => {
    const doc = open().state.doc;
    expect(styleRefOverRange({ kind: 'page' }, doc, 0, Infinity)).toBeNull();
    expect(styleRefOverRange({ kind: 'styleRef', value: {} }, doc, 0, Infinity)).toBeNull();
  });
});

describe('STYLEREF in the header text', () => {
  const field = (extra: JsonObject = {}) => ({
    kind: 'field',
    value: { kind: styleRef('Heading 1'), cached: 'old', ...extra },
  });
  it('shows the value over the page, or the cached text when it has none, is locked or unasked', () => {
    const stories = story(field(), run(' | '), field({ locked: true })) as JsonObject[];
    expect(storyText(stories, undefined, () => 'Methods')).toBe('Methods | old');
    expect(storyText(stories, undefined, () => null)).toBe('old | old');
    expect(storyText(stories)).toBe('old | old');
  });

  it('evaluates each sheet between its first position and the next sheet’s', () => {
    const doc = { blocks: Array.from({ length: 3 }, () => measure({ lines: 10 })) };
    const { flow, result } = layout(doc);
    const sections = [{ id: 1, headers: { default: story(field()) } }] as unknown as Section[];
    expect(storiesHoldStyleRef(sections)).toBe(true);
    expect(storiesHoldStyleRef([{ id: 1 } as unknown as Section])).toBe(false);
    const asked: [number, number][] = [];
    const record = buildLayout(
      layoutInput(flow, result, {
        sections,
        styleRef: (_kind, from, to) => {
          asked.push([from, to]);
          return `${from}-${to}`;
        },
      }),
    );
    const [a, b, c] = inputs(doc).map((i) => i.pos);
    expect(record.sheets.map((s) => s.header)).toEqual([`${a}-${b}`, `${b}-${c}`, `${c}-Infinity`]);
    expect(asked).toHaveLength(3);
    // Drawn stories (tabs, tables) read the same results by field kind.
    expect(record.sheets[1]!.styleRefs).toEqual({
      [JSON.stringify(styleRef('Heading 1'))]: `${b}-${c}`,
    });
  });

  it('fills the STYLEREF fields of a drawn story, unless locked', () => {
    const schema = editorWith({ body: [] }).schema;
    const blocks = story(field(), run('\t'), field({ locked: true })) as JsonObject[];
    const { element } = renderStory(blocks, { schema, styles: null });
    fillStory(
      element,
      '1',
      1,
      { schema, styles: null },
      {
        [JSON.stringify(styleRef('Heading 1'))]: 'Methods',
      },
    );
    expect(element.textContent).toBe('Methods\told');
  });
});

describe('paged note labels', () => {
  it('labels the notes of each sheet, restarting each page by the pages being built', () => {
    // Ten lines a page: a footnote on the first line of each paragraph.
    const doc = {
      blocks: [
        measure({ lines: 4, notes: { 0: [1] } }),
        measure({ lines: 4, notes: { 0: [2] } }),
        measure({ lines: 4, notes: { 0: [3] } }),
        notes([
          { id: 1, lines: 1 },
          { id: 2, lines: 1 },
          { id: 3, lines: 1 },
        ]),
      ],
    };
    const { flow, result } = layout(doc);
    const positions = inputs(doc).map((i) => i.pos);
    const record = buildLayout(
      layoutInput(flow, result, {
        noteLabels: (pageOf) =>
          new Map([1, 2, 3].map((id) => [id, `${id}@${pageOf(positions[id - 1]! + 1)}`])),
      }),
    );
    expect(record.sheets.map((s) => s.notes.map((n) => n.n))).toEqual([['1@0', '2@0'], ['3@1']]);
  });

  it('restarts each page when two pages in a row carry the same value', () => {
    const e = editorWith({
      body: [
        para(1, [run('a'), { kind: 'noteRef', value: { id: 11, kind: 'foot' } }]),
        para(2, [run('b'), { kind: 'noteRef', value: { id: 12, kind: 'foot' } }]),
      ],
      notes: [
        { id: 11, kind: 'foot', blocks: [para(101, [run('x')])] },
        { id: 12, kind: 'foot', blocks: [para(102, [run('y')])] },
      ],
      sections: [{ id: 1, footnoteNumbering: { restart: 'eachPage', format: 'upperRoman' } }],
    } as never);
    const sections = [
      { id: 1, footnoteNumbering: { restart: 'eachPage', format: 'upperRoman' } },
    ] as unknown as Section[];
    const second = at(e, 2);
    // Page objects, as the layout's entries are: equal values, different pages.
    const pages = [{ value: 1 }, { value: 1 }];
    const labels = numberLabels(e.state.doc, sections, (pos) => pages[pos < second ? 0 : 1]);
    expect([labels.get(11), labels.get(12)]).toEqual(['I', 'I']);
  });

  it('puts the labels back into printed copies of notes', () => {
    const area = document.createElement('div');
    area.className = 'notes-area';
    area.innerHTML =
      '<div class="note" data-note-id="1" data-n="iv"><p>end</p></div>' +
      '<div class="note" data-note-id="2"><p>unnumbered</p></div>';
    labelNotes(area);
    expect(area.querySelectorAll('.note-label')).toHaveLength(1);
    expect(area.querySelector('p')!.textContent).toBe('ivend');
    const note = document.createElement('div');
    note.className = 'note';
    note.dataset.n = '?';
    note.innerHTML = '<p>foot</p>';
    expect(labelNotes(note, '3').querySelector('.note-label')!.textContent).toBe('3');
  });
});
