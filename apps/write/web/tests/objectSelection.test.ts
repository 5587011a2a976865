import { afterEach, describe, expect, it } from 'vitest';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/core';
import { objectsOf } from '../src/write/pictures/objectList';
import { arrange } from '../src/write/pictures/arrange';
import {
  objectSelectionPlugin,
  selectObjects,
  selectedObjects,
  withObject,
} from '../src/write/editor/objectSelection';
import type { Block, Inline, JsonObject } from '../src/write/model/types';
import { editorWith } from './editorHarness';

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const floating = (z: number) => ({ anchor: { wrap: 'inFront', z } });
const picture = (extra: JsonObject = {}): Inline => ({
  kind: 'image',
  value: { media: 1, width: 100, height: 100, ...extra },
});
const shape = (id: number, extra: JsonObject = {}): Inline => ({
  kind: 'drawing',
  value: { id, kind: 'shape', width: 500, height: 500, preset: 'rect', ...extra } as JsonObject,
});
const run = (text: string): Inline => ({ kind: 'run', value: { text } });

/** A paragraph of text followed by three floating objects. */
function threeObjects(): Editor {
  const body: Block[] = [
    { kind: 'paragraph', value: { id: 1, inlines: [run('Text before')] } },
    {
      kind: 'paragraph',
      value: {
        id: 2,
        inlines: [picture(floating(1)), shape(10, floating(2)), shape(11, floating(3))],
      },
    },
  ];
  const e = editorWith({ body } as never);
  e.registerPlugin(objectSelectionPlugin);
  return e;
}

const positions = (e: Editor) => objectsOf(e.state.doc).map((o) => o.pos);
const outlined = (e: Editor) => e.view.dom.querySelectorAll('.fny-object-extra').length;

describe('several selected objects', () => {
  it('node-selects the first, keeps the rest beside it and outlines them', () => {
    editor = threeObjects();
    const [a, b, c] = positions(editor);
    expect(selectObjects(editor.view, [b!, a!, c!])).toBe(true);
    expect(editor.state.selection).toBeInstanceOf(NodeSelection);
    expect(editor.state.selection.from).toBe(b);
    expect(selectedObjects(editor.state)).toEqual([b, a, c]);
    expect(outlined(editor)).toBe(2);
  });

  it('adds an object as the last, moving one already selected to the end', () => {
    expect(withObject([], 7)).toEqual([7]);
    expect(withObject([3, 5], 7)).toEqual([3, 5, 7]);
    expect(withObject([3, 5, 7], 3)).toEqual([5, 7, 3]);
  });

  it('selects nothing for positions that hold no object', () => {
    editor = threeObjects();
    const [a] = positions(editor);
    expect(selectObjects(editor.view, [1, 3])).toBe(false);
    expect(selectObjects(editor.view, [1, a!, a!])).toBe(true);
    expect(selectedObjects(editor.state)).toEqual([a]);
  });

  it('follows the objects through text typed before them and through restacking', () => {
    editor = threeObjects();
    const [a, , c] = positions(editor);
    selectObjects(editor.view, [a!, c!]);
    editor.view.dispatch(editor.state.tr.insertText('More ', 1));
    expect(selectedObjects(editor.state)).toEqual([a! + 5, c! + 5]);
    expect(arrange(editor.view, 'forward')).toBe(true);
    expect(selectedObjects(editor.state)).toEqual([a! + 5, c! + 5]);
  });

  it('forgets the others when the selection moves or an object is deleted', () => {
    editor = threeObjects();
    const [a, b, c] = positions(editor);
    selectObjects(editor.view, [a!, b!, c!]);
    editor.view.dispatch(editor.state.tr.delete(c!, c! + 1));
    expect(selectedObjects(editor.state)).toEqual([a, b]);

    editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, b!)));
    expect(selectedObjects(editor.state)).toEqual([b]);
    expect(outlined(editor)).toBe(0);

    selectObjects(editor.view, [a!, b!]);
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.create(editor.state.doc, 2)));
    expect(selectedObjects(editor.state)).toEqual([]);
    selectObjects(editor.view, [a!]);
    expect(selectedObjects(editor.state)).toEqual([a]);
  });
});
