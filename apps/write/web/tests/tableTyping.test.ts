// Edits in a table handled cell by cell: the command found without converting
// the whole table, the style decorations mapped instead of rebuilt, and the
// decorations kept per container must be exactly what converting and drawing
// everything again would give.
import { describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { Node as PMNode } from '@tiptap/pm/model';
import { EditorState, type Transaction } from '@tiptap/pm/state';
import type { Decoration, DecorationSet } from '@tiptap/pm/view';
import { commentRanges } from '../src/write/comments/ranges';
import {
  borderGroupDecorations,
  contextualSpacingDecorations,
} from '../src/write/editor/formatDecorations';
import { mapDocument } from '../src/write/diff/document';
import type { MapperOptions } from '../src/write/diff/options';
import type { Block, DocumentData } from '../src/write/model/types';
import { readStyleSheet } from '../src/write/styles/resolve';
import { styleUsage } from '../src/write/styles/styleLists';
import { tableRender, tableRenderKey } from '../src/write/table/tableRender';
import { para } from './fixtures/documents';
import { builtInStyles } from './fixtures/styles';
import { at, editorWith, replayed } from './editorHarness';

const options: MapperOptions = { defaultStyle: 'Normal', listKindOf: () => undefined };

function table(id: number, rows: number, cols: number, props: object): Block {
  let next = id + 1;
  return {
    kind: 'table',
    value: {
      id,
      props,
      rows: Array.from({ length: rows }, (_, r) => ({
        id: next++,
        cells: Array.from({ length: cols }, (_, c) => ({
          id: next++,
          blocks: [para(next++, `r${r}c${c}`)],
        })),
      })),
    },
  } as unknown as Block;
}

const styled = { style: 'GridTable4-Accent1', look: { firstRow: true, bandedRows: true } };

/** A paragraph, a styled 4 x 2 table (ids 100...) whose first cell holds a note reference, a paragraph. */
function document(): DocumentData {
  const t = table(100, 4, 2, styled);
  const firstCell = (t.value as { rows: { cells: { blocks: Block[] }[] }[] }).rows[0]!.cells[0]!;
  firstCell.blocks.push({
    kind: 'paragraph',
    value: {
      id: 90,
      inlines: [
        { kind: 'run', value: { text: 'see' } },
        { kind: 'noteRef', value: { id: 7, kind: 'foot' } },
      ],
    },
  });
  return {
    body: [para(1, 'Before'), t, para(2, 'After')],
    numbering: { defs: [] },
    notes: [{ id: 7, kind: 'foot', blocks: [para(8, 'Note')] }],
  };
}

/** The position of the cell with that id. */
function cellPos(e: Editor, id: number): number {
  let found = -1;
  e.state.doc.descendants((node, pos) => {
    if (node.type.name === 'tableCell' && node.attrs.id === id) found = pos;
    return found < 0;
  });
  return found;
}

describe('an edit inside one table cell', () => {
  const cases: [string, (e: Editor) => Transaction, unknown][] = [
    [
      'typing in a cell',
      (e) => e.state.tr.insertText('!', at(e, 108, 4)),
      { type: 'insertText', block: 108, offset: 4, text: '!', props: {} },
    ],
    [
      'deleting a note reference in a cell',
      (e) => e.state.tr.delete(at(e, 90, 1), at(e, 90, 4)),
      {
        type: 'compound',
        commands: [
          { type: 'deleteText', block: 90, from: 1, to: 4 },
          { type: 'deleteFootnote', id: 7 },
        ],
      },
    ],
    [
      'splitting a paragraph in a cell',
      (e) => e.state.tr.split(at(e, 108, 2)),
      { type: 'splitParagraph', block: 108, offset: 2, newId: expect.any(Number) },
    ],
    [
      'Enter at the end of a paragraph in a cell',
      (e) => e.state.tr.split(at(e, 108, 4)),
      { type: 'splitParagraph', block: 108, offset: 4, newId: expect.any(Number) },
    ],
    [
      "Backspace at the start of a cell's second paragraph",
      (e) => e.state.tr.join(at(e, 90, 0) - 1),
      { type: 'joinWithPrevious', block: 90 },
    ],
    [
      "deleting a cell's second paragraph with its note reference",
      (e) => e.state.tr.delete(at(e, 90, 0) - 1, at(e, 90, 0) + 5),
      {
        type: 'compound',
        commands: [
          { type: 'deleteBlocks', ids: [90] },
          { type: 'deleteFootnote', id: 7 },
        ],
      },
    ],
    [
      'pasting a paragraph into a cell',
      (e) =>
        e.state.tr.insert(
          at(e, 108, 4) + 1,
          e.schema.nodes.paragraph!.create({ id: -5 }, e.schema.text('More')),
        ),
      {
        type: 'insertBlocks',
        after: 108,
        parent: 107,
        blocks: [{ kind: 'paragraph', value: expect.objectContaining({ id: -5 }) }],
      },
    ],
    [
      'shading a cell while typing in it',
      (e) =>
        e.state.tr
          .insertText('!', at(e, 108, 4))
          .setNodeAttribute(cellPos(e, 107), 'shading', { kind: 'rgb', value: 'FF0000' }),
      { type: 'replaceBlocks', ids: [100], blocks: [expect.objectContaining({ kind: 'table' })] },
    ],
    [
      'typing in two cells',
      (e) => e.state.tr.insertText('!', at(e, 108, 4)).insertText('?', at(e, 110, 4)),
      { type: 'replaceBlocks', ids: [100], blocks: [expect.objectContaining({ kind: 'table' })] },
    ],
  ];

  it.each(cases)('%s', (_name, change, expected) => {
    const e = editorWith(document());
    const before = e.state.doc;
    e.view.dispatch(change(e));
    expect(mapDocument(before, e.state.doc, options)?.command).toEqual(expected);
  });
});

describe('the table style decorations after a transaction', () => {
  type Spec = { from: number; to: number; attrs: unknown; widget: boolean };
  const specs = (decos: Decoration[]): Spec[] =>
    decos
      .map((d) => {
        const type = (d as unknown as { type: { attrs?: unknown; toDOM?: unknown } }).type;
        return { from: d.from, to: d.to, attrs: type.attrs ?? null, widget: !!type.toDOM };
      })
      .sort((a, b) => a.from - b.from || a.to - b.to);
  const inner = (body: Block[]): Block => {
    const t = table(300, 2, 2, styled);
    const cell = (t.value as { rows: { cells: { blocks: Block[] }[] }[] }).rows[1]!.cells[1]!;
    cell.blocks.push(table(400, 2, 2, { style: 'TableGrid' }), ...body);
    return t;
  };

  const cases: [string, (e: Editor) => Transaction][] = [
    ['typing in a cell', (e) => e.state.tr.insertText('abc', at(e, 108, 2))],
    ['deleting the text of a cell', (e) => e.state.tr.delete(at(e, 108), at(e, 108, 4))],
    [
      'shading a cell',
      (e) =>
        e.state.tr.setNodeAttribute(cellPos(e, 107), 'shading', { kind: 'rgb', value: '00FF00' }),
    ],
    [
      'changing the table style',
      (e) => {
        const pos = cellPos(e, 102) - 2;
        return e.state.tr.setNodeAttribute(pos, 'props', { style: 'TableGrid' });
      },
    ],
    [
      'deleting a row, so that the bands below move',
      (e) => {
        const row = cellPos(e, 107) - 1;
        return e.state.tr.delete(row, row + e.state.doc.nodeAt(row)!.nodeSize);
      },
    ],
    ['typing across two cells', (e) => e.state.tr.insertText('x', at(e, 108, 1), at(e, 110, 2))],
    [
      'pasting a table after the table',
      (e) => {
        const node = PMNode.fromJSON(e.schema, e.state.doc.child(1).toJSON());
        return e.state.tr.insert(at(e, 2) - 1, node);
      },
    ],
    ['typing in a nested table', (e) => e.state.tr.insertText('n', at(e, 403, 1))],
    ['typing beside a nested table', (e) => e.state.tr.insertText('n', at(e, 310, 1))],
    [
      'pasting a table into a cell',
      (e) => {
        const node = PMNode.fromJSON(e.schema, e.state.doc.child(1).toJSON());
        return e.state.tr.insert(at(e, 108) - 1, node);
      },
    ],
  ];

  it.each(cases)('%s: as drawn from scratch', (_name, change) => {
    const e = editorWith({ ...document(), body: [...document().body, inner([para(3, 'x')])] });
    const tr = change(e);
    expect(tr.docChanged).toBe(true);
    const state = replayed(e, [tableRender(() => null)], tr);
    const fresh = EditorState.create({ doc: state.doc, plugins: [tableRender(() => null)] });
    expect(specs(tableRenderKey.getState(state)!.find())).toEqual(
      specs(tableRenderKey.getState(fresh)!.find()),
    );
  });
});

describe('decorations kept per container', () => {
  const box = { top: { style: 'single', width: 8 }, bottom: { style: 'single', width: 8 } };
  const boxed = (id: number, text: string) =>
    para(id, text, { borders: box, contextualSpacing: true });
  /** Two boxed paragraphs in the second cell of the first row, and a comment in the first. */
  function bordered(): DocumentData {
    const doc = document();
    const rows = (doc.body[1]!.value as { rows: { cells: { blocks: Block[] }[] }[] }).rows;
    rows[0]!.cells[1]!.blocks = [boxed(200, 'one'), boxed(201, 'two')];
    rows[0]!.cells[0]!.blocks.push({
      kind: 'paragraph',
      value: {
        id: 202,
        inlines: [
          { kind: 'commentStart', value: { id: 5 } },
          { kind: 'run', value: { text: 'noted' } },
          { kind: 'commentEnd', value: { id: 5 } },
        ],
      },
    } as unknown as Block);
    return doc;
  }
  const drawn = (set: DecorationSet) =>
    set
      .find()
      .map((d) => [d.from, d.to, (d as unknown as { type: { attrs: unknown } }).type.attrs]);

  it.each([
    ['typing in another cell', (e: Editor) => e.state.tr.insertText('z', at(e, 108, 1)), 2],
    ['typing in the boxed cell', (e: Editor) => e.state.tr.insertText('z', at(e, 200, 1)), 2],
    [
      'unboxing one paragraph',
      (e: Editor) =>
        e.state.tr.setNodeAttribute(at(e, 201) - 1, 'extra', { contextualSpacing: true }),
      0,
    ],
  ])('%s: as found on a copy', (_name, change, groups) => {
    const e = editorWith(bordered());
    borderGroupDecorations(e.state.doc, null);
    contextualSpacingDecorations(e.state.doc, null);
    commentRanges(e.state.doc);
    e.view.dispatch(change(e));
    const doc = e.state.doc;
    const copy = PMNode.fromJSON(e.schema, doc.toJSON());
    expect(drawn(borderGroupDecorations(doc, null))).toEqual(
      drawn(borderGroupDecorations(copy, null)),
    );
    expect(drawn(contextualSpacingDecorations(doc, null))).toEqual(
      drawn(contextualSpacingDecorations(copy, null)),
    );
    expect(commentRanges(doc)).toEqual(commentRanges(copy));
    expect(commentRanges(doc)).toHaveLength(1);
    expect(drawn(borderGroupDecorations(doc, null))).toHaveLength(groups);
  });
});

describe('the styles counted after an edit in a table', () => {
  const sheet = readStyleSheet(builtInStyles);
  it.each([
    ['typing in a cell', (e: Editor) => e.state.tr.insertText('z', at(e, 108, 1)), { Normal: 12 }],
    [
      'giving a cell paragraph a style',
      (e: Editor) => e.state.tr.setNodeAttribute(at(e, 108) - 1, 'style', 'Quote'),
      { Normal: 11, Quote: 1 },
    ],
    [
      'a character style on text in a cell',
      (e: Editor) =>
        e.state.tr.addMark(
          at(e, 110),
          at(e, 110, 2),
          e.schema.marks.charStyle!.create({ id: 'Heading1Char' }),
        ),
      { Normal: 12, Heading1Char: 1, Heading1: 1 },
    ],
    [
      'deleting a row',
      (e: Editor) => {
        const row = cellPos(e, 107) - 1;
        return e.state.tr.delete(row, row + e.state.doc.nodeAt(row)!.nodeSize);
      },
      { Normal: 10 },
    ],
    [
      'pasting the table into a cell',
      (e: Editor) =>
        e.state.tr.insert(at(e, 108) - 1, PMNode.fromJSON(e.schema, e.state.doc.child(1).toJSON())),
      { Normal: 21 },
    ],
  ])('%s: as counted on a copy', (_name, change, expected) => {
    const e = editorWith(document());
    expect(Object.fromEntries(styleUsage(sheet, e.state.doc))).toEqual({ Normal: 12 });
    e.view.dispatch(change(e));
    const copy = PMNode.fromJSON(e.schema, e.state.doc.toJSON());
    expect(Object.fromEntries(styleUsage(sheet, e.state.doc))).toEqual(expected);
    expect(Object.fromEntries(styleUsage(sheet, copy))).toEqual(expected);
  });
});
