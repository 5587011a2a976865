// Linking text boxes into chains and breaking them, and the line arithmetic
// of the flow from box to box.
import { act, createElement, Fragment } from 'react';
import { createRoot } from 'react-dom/client';
import { describe, expect, it, vi } from 'vitest';
import { NodeSelection } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/core';
import { mapDocument } from '../src/write/diff/document';
import type { DocumentData, JsonObject } from '../src/write/model/types';
import en from '../src/write/locales/en';
import de from '../src/write/locales/de';
import {
  breakPlan,
  breakTextBoxLink,
  chainOf,
  documentDrawings,
  linkPlan,
  linkTextBoxes,
  startLinking,
  type LinkError,
  type PlacedDrawing,
} from '../src/write/pictures/textLinks';
import { groupLines, lastFitting } from '../src/write/pictures/linkedText';
import { selectedDrawing } from '../src/write/pictures/drawingFormat';
import { shapeTextGroup } from '../src/write/pictures/shapeTextControls';
import type { SyncController } from '../src/write/sync/controller';
import { editorWith } from './editorHarness';

const para = (id: number, text = '') => ({
  kind: 'paragraph',
  value: { id, inlines: text ? [{ kind: 'run', value: { text } }] : [] },
});
const box = (id: number, extra: JsonObject = {}, text = ''): JsonObject => ({
  id,
  kind: 'textBox',
  preset: 'rect',
  width: 900_000,
  height: 400_000,
  text: { blocks: [para(id * 10, text)] },
  ...extra,
});
const placed = (pos: number, value: JsonObject): PlacedDrawing => ({ pos, value });
const chain = (id: number, seq: number) => ({ chain: { id, seq } });

function docOf(values: JsonObject[]): DocumentData {
  return {
    body: values.map((value, i) => ({
      kind: 'paragraph',
      value: { id: i + 1, inlines: [{ kind: 'drawing', value }] },
    })),
    styles: { styles: [{ id: 'Normal', name: 'Normal', kind: 'paragraph', isDefault: true }] },
    sections: [],
  } as unknown as DocumentData;
}

const chains = (editor: Editor) => documentDrawings(editor.state.doc).map((d) => chainOf(d.value));
const selectedPos = (editor: Editor) =>
  editor.state.selection instanceof NodeSelection ? editor.state.selection.from : null;

describe('linking text boxes', () => {
  it.each<[string, PlacedDrawing, LinkError]>([
    ['a shape', placed(9, { ...box(9), kind: 'shape' }), 'notTextBox'],
    ['the box itself', placed(1, box(1)), 'same'],
    ['a box of another chain', placed(9, box(9, chain(4, 1))), 'linked'],
    ['the head of another chain', placed(9, box(9, chain(4, 0))), 'linked'],
    ['a box with text', placed(9, box(9, {}, 'words')), 'notEmpty'],
  ])('refuses %s', (_, target, error) => {
    const source = placed(1, box(1));
    expect(linkPlan(source, target, [source, target])).toEqual({ error });
  });

  it('checks the target before the source, and refuses a source that already links on', () => {
    const source = placed(1, box(1, chain(2, 0)));
    const next = placed(2, box(2, chain(2, 1)));
    const target = placed(3, box(3));
    const all = [source, next, target];
    expect(linkPlan(source, placed(9, box(9, {}, 'x')), all)).toEqual({ error: 'notEmpty' });
    expect(linkPlan(source, target, all)).toEqual({ error: 'hasNext' });
  });

  it('takes a box of empty paragraphs and empty runs as empty', () => {
    const empty = box(9);
    (empty.text as JsonObject).blocks = [
      para(1),
      { kind: 'paragraph', value: { id: 2, inlines: [{ kind: 'run', value: { text: '' } }] } },
    ];
    const source = placed(1, box(1));
    expect(linkPlan(source, placed(9, empty), [source])).not.toHaveProperty('error');
  });

  it('starts a chain one above the highest chain id, and extends a chain from its last box', () => {
    const other = placed(7, box(7, chain(5, 0)));
    const source = placed(1, box(1));
    const target = placed(3, box(3));
    const started = linkPlan(source, target, [other, source, target]);
    expect(started).toMatchObject({ source: chain(6, 0), target: chain(6, 1) });

    const last = placed(1, box(1, chain(2, 1)));
    expect(linkPlan(last, target, [placed(0, box(0, chain(2, 0))), last, target])).toMatchObject({
      source: chain(2, 1),
      target: chain(2, 2),
    });
  });

  it('names every failure in both catalogues', () => {
    const keys = (['notTextBox', 'same', 'linked', 'notEmpty', 'hasNext'] as const).map(
      (e) => `write.linkError.${e}`,
    );
    expect(keys.filter((k) => !(k in en) || !(k in de))).toEqual([]);
  });
});

describe('breaking a chain', () => {
  const three = [
    placed(1, box(1, chain(3, 0))),
    placed(2, box(2, chain(3, 1))),
    placed(3, box(3, chain(3, 2))),
    placed(4, box(4, chain(8, 1))),
  ];

  it.each([
    ['the first box unlinks all three', 0, [1, 2, 3]],
    ['the second box unlinks only the third', 1, [3]],
    ['the last box unlinks nothing', 2, []],
  ])('at %s', (_, index, unlinked) => {
    const changes = breakPlan(three[index]!, three);
    expect(changes.map((c) => c.pos)).toEqual(unlinked);
    for (const c of changes) expect(c.value).not.toHaveProperty('chain');
  });

  it('leaves a box that is in no chain alone', () => {
    expect(breakPlan(placed(9, box(9)), three)).toEqual([]);
  });
});

describe('links in the editor', () => {
  const options = { defaultStyle: 'Normal', listKindOf: () => undefined };

  it('links two boxes in one transaction that maps to one command, the source staying selected', () => {
    const editor = editorWith(docOf([box(40), box(41)]));
    const [a, b] = documentDrawings(editor.state.doc);
    const before = editor.state.doc;
    expect(linkTextBoxes(editor.view, a!.pos, b!.pos)).toBeNull();
    expect(chains(editor)).toEqual([
      { id: 1, seq: 0 },
      { id: 1, seq: 1 },
    ]);
    expect(selectedPos(editor)).toBe(a!.pos);
    // One command carries both records: a chain sent half-made would not survive.
    const mapped = JSON.stringify(mapDocument(before, editor.state.doc, options)!.command);
    expect(mapped).toContain('"chain":{"id":1,"seq":0}');
    expect(mapped).toContain('"chain":{"id":1,"seq":1}');

    expect(breakTextBoxLink(editor.view, a!.pos)).toBe(true);
    expect(chains(editor)).toEqual([null, null]);
    expect(breakTextBoxLink(editor.view, a!.pos)).toBe(false);
  });

  it('links to the box pressed next in linking mode, reports a refusal and ends on Escape', () => {
    const editor = editorWith(docOf([box(40), box(41), box(42, {}, 'full')]));
    // Presses reach the window only from an editor in the page.
    document.body.append(editor.view.dom);
    const [a, b, c] = documentDrawings(editor.state.doc);
    const press = (pos: number) => {
      const dom = editor.view.nodeDOM(pos) as HTMLElement;
      for (const type of ['pointerdown', 'mousedown', 'pointerup'])
        dom.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true }));
    };
    const report = vi.fn();

    startLinking(editor.view, a!.pos, report);
    expect(editor.view.dom.classList).toContain('linking-text-box');
    press(c!.pos);
    expect(report).toHaveBeenCalledWith('notEmpty');
    expect(editor.view.dom.classList).not.toContain('linking-text-box');

    startLinking(editor.view, a!.pos, report);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    press(b!.pos);
    expect(chains(editor)).toEqual([null, null, null]);

    startLinking(editor.view, a!.pos, report);
    press(b!.pos);
    expect(chains(editor)).toEqual([{ id: 1, seq: 0 }, { id: 1, seq: 1 }, null]);
    expect(selectedPos(editor)).toBe(a!.pos);
    expect(report).toHaveBeenCalledTimes(1);
    editor.view.dom.remove();
  });
});

describe('the Text group', () => {
  /** The group's controls for the drawing at `index`, as test id or label → disabled. */
  function controls(values: JsonObject[], index: number) {
    const editor = editorWith(docOf(values));
    const pos = documentDrawings(editor.state.doc)[index]!.pos;
    editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, pos)));
    const group = shapeTextGroup(
      (k) => k,
      editor,
      {} as SyncController,
      selectedDrawing(editor.state)!,
    );
    const host = document.createElement('div');
    const root = createRoot(host);
    act(() => root.render(createElement(Fragment, null, group.items as never)));
    const out = Object.fromEntries(
      [...host.querySelectorAll<HTMLButtonElement | HTMLInputElement>('button, input')].map((c) => [
        c.dataset.testid ?? c.closest('label')!.textContent,
        c.disabled,
      ]),
    );
    act(() => root.unmount());
    return out;
  }

  it.each<[string, JsonObject[], number, Record<string, boolean>]>([
    [
      'a text box in no chain',
      [box(1)],
      0,
      {
        'shape-align-text': false,
        'write.resizeToFit': false,
        'shape-create-link': false,
        'shape-break-link': true,
      },
    ],
    [
      'the first box of a chain',
      [box(1, chain(1, 0)), box(2, chain(1, 1))],
      0,
      {
        'shape-align-text': false,
        'write.resizeToFit': false,
        'shape-create-link': true,
        'shape-break-link': false,
      },
    ],
    [
      'the last box of a chain',
      [box(1, chain(1, 0)), box(2, chain(1, 1))],
      1,
      {
        'shape-align-text': false,
        'write.resizeToFit': false,
        'shape-create-link': false,
        'shape-break-link': false,
      },
    ],
    [
      'a shape without text',
      [{ id: 5, preset: 'ellipse', width: 9525, height: 9525 }],
      0,
      { 'shape-align-text': true, 'write.resizeToFit': true },
    ],
  ])('enables its controls for %s', (_, values, index, expected) => {
    expect(controls(values, index)).toEqual(expected);
  });
});

describe('lines of the flow', () => {
  it('joins boxes that overlap a line by half the smaller height, in top then document order', () => {
    const lines = groupLines([
      { top: 16, bottom: 30, order: 3 },
      { top: 0, bottom: 16, order: 0 },
      { top: 9, bottom: 18, order: 1 },
      { top: 12, bottom: 26, order: 2 },
    ]);
    expect(lines).toEqual([
      { top: 0, bottom: 18, first: 0 },
      { top: 12, bottom: 30, first: 2 },
    ]);
  });

  it('fits the lines whose bottom lies within the room of the first line’s top, at least one', () => {
    const lines = [0, 16, 32, 48].map((top) => ({ top, bottom: top + 16, first: top }));
    expect(lastFitting(lines, 0, 40)).toBe(1);
    expect(lastFitting(lines, 0, 47.5)).toBe(2);
    expect(lastFitting(lines, 1, 10)).toBe(1);
    expect(lastFitting(lines, 3, 100)).toBe(3);
  });
});
