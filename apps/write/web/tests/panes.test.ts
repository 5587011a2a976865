import { act, createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it } from 'vitest';
import { NodeSelection } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/core';
import { readStyleSheet } from '../src/write/styles/resolve';
import { arrange } from '../src/write/pictures/arrange';
import { headingsOf } from '../src/write/panes/outline';
import { objectsOf, setObjectProps, topmostFirst } from '../src/write/pictures/objectList';
import type { Block, Inline, JsonObject } from '../src/write/model/types';
import { WriteFeatures } from '../src/write/features/features';
import { SidePanes } from '../src/write/frame/SidePanes';
import { SyncController } from '../src/write/sync/controller';
import { editorWith } from './editorHarness';
import { ScriptedBackend } from './syncHarness';
import { para } from './fixtures/documents';

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const sheet = readStyleSheet({
  defaults: {},
  styles: [
    { id: 'Normal', kind: 'paragraph', name: 'Normal', isDefault: true },
    { id: 'Heading1', kind: 'paragraph', name: 'heading 1' },
    { id: 'Heading2', kind: 'paragraph', name: 'heading 2' },
    { id: 'Heading4', kind: 'paragraph', name: 'heading 4' },
    { id: 'Chapter', kind: 'paragraph', name: 'Chapter', basedOn: 'Heading1' },
    { id: 'Titel2', kind: 'paragraph', name: 'Heading 2' },
    { id: 'Outlined', kind: 'paragraph', name: 'Outlined', paragraph: { outlineLevel: 2 } },
    {
      id: 'BodyLike',
      kind: 'paragraph',
      name: 'Body',
      basedOn: 'Heading1',
      paragraph: { outlineLevel: 9 },
    },
  ],
});

describe('the navigation headings', () => {
  const cases: [string, Block, number | null][] = [
    ['a heading style by id', para(1, 'One', { style: 'Heading1' }), 1],
    ['a style based on a heading style', para(1, 'One', { style: 'Chapter' }), 1],
    ['a heading style by its name', para(1, 'One', { style: 'Titel2' }), 2],
    ["the style's outline level", para(1, 'One', { style: 'Outlined' }), 3],
    ["the paragraph's own outline level", para(1, 'One', { outlineLevel: 1 }), 2],
    ['outline level 9 is body text', para(1, 'One', { style: 'BodyLike' }), null],
    ['own level 9 is body text too', para(1, 'One', { style: 'Heading1', outlineLevel: 9 }), null],
    ['below level 3', para(1, 'One', { style: 'Heading4' }), null],
    ['a plain paragraph', para(1, 'One'), null],
    ['an empty heading', para(1, '  ', { style: 'Heading1' }), null],
  ];
  it.each(cases)('%s', (_name, block, level) => {
    editor = editorWith({ body: [block] } as never);
    const found = headingsOf(editor.state, sheet);
    expect(found.map((h) => h.level)).toEqual(level === null ? [] : [level]);
  });

  it('lists in document order with trimmed text and a numbered label', () => {
    editor = editorWith({
      body: [
        para(1, ' Intro ', { style: 'Heading1' }),
        para(2, 'Text'),
        para(3, 'Part', { style: 'Heading2' }),
      ],
    } as never);
    const pos = editor.state.doc.child(0).nodeSize;
    editor.view.dispatch(
      editor.state.tr.setNodeAttribute(
        pos + editor.state.doc.child(1).nodeSize,
        'listLabel',
        '1.2',
      ),
    );
    expect(headingsOf(editor.state, sheet).map((h) => [h.id, h.text])).toEqual([
      [1, 'Intro'],
      [3, '1.2 Part'],
    ]);
  });
});

const picture = (extra: JsonObject = {}): Inline => ({
  kind: 'image',
  value: { media: 1, width: 100, height: 100, ...extra },
});
const drawing = (id: number, kind: string, extra: JsonObject = {}): Inline => ({
  kind: 'drawing',
  value: { id, kind, width: 500, height: 500, preset: 'rect', ...extra } as JsonObject,
});
const withInlines = (id: number, inlines: Inline[]): Block => ({
  kind: 'paragraph',
  value: { id, inlines },
});
const anchor = (z: number) => ({ anchor: { wrap: 'inFront', z } });

describe('the selection pane objects', () => {
  it('names unnamed objects by kind and lists the topmost first', () => {
    editor = editorWith({
      body: [
        withInlines(1, [
          picture(anchor(300)),
          drawing(10, 'shape', anchor(100)),
          drawing(11, 'textBox', { name: 'Caption', ...anchor(300) }),
          picture(),
          drawing(12, 'group'),
        ]),
      ],
    } as never);
    const names = topmostFirst(objectsOf(editor.state.doc)).map((o) => o.name);
    expect(names).toEqual(['Caption', 'Picture 1', 'Shape 1', 'Group 1', 'Picture 2']);
  });

  it('sets and clears names and hidden flags', () => {
    editor = editorWith({ body: [withInlines(1, [picture(), drawing(10, 'shape')])] } as never);
    const [pic, shape] = objectsOf(editor.state.doc);
    const tr = editor.state.tr;
    setObjectProps(tr, pic!.pos, { name: '  Logo ', hidden: true });
    setObjectProps(tr, shape!.pos, { name: 'Box', hidden: true });
    editor.view.dispatch(tr);
    expect(objectsOf(editor.state.doc).map((o) => [o.name, o.hidden])).toEqual([
      ['Logo', true],
      ['Box', true],
    ]);
    const back = editor.state.tr;
    setObjectProps(back, shape!.pos, { name: ' ', hidden: false });
    editor.view.dispatch(back);
    const value = editor.state.doc.nodeAt(shape!.pos)!.attrs.value as JsonObject;
    expect(value.name).toBeUndefined();
    expect(value.hidden).toBeUndefined();
  });

  it('moves the selected object one step in the stacking order', () => {
    editor = editorWith({
      body: [withInlines(1, [picture(anchor(5)), drawing(10, 'shape', anchor(7)), picture()])],
    } as never);
    const [back] = objectsOf(editor.state.doc);
    editor.view.dispatch(
      editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, back!.pos)),
    );
    expect(arrange(editor.view, 'forward')).toBe(true);
    const z = objectsOf(editor.state.doc).map((o) => o.z);
    expect(z.slice(0, 2)).toEqual([251_658_240 + 2048, 251_658_240 + 1024]);
    expect(editor.state.selection.from).toBe(back!.pos);
    // Already in front: nothing to change.
    expect(arrange(editor.view, 'forward')).toBe(false);
    // An inline picture takes no part in the stacking.
    const inline = objectsOf(editor.state.doc)[2]!;
    editor.view.dispatch(
      editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, inline.pos)),
    );
    expect(arrange(editor.view, 'backward')).toBe(false);
  });
});

describe('the side panes', () => {
  (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

  it('show the contributed panes whose flags are on, each side in its order', async () => {
    const data = { body: [para(1, 'Text')] };
    const features = new WriteFeatures(new SyncController(new ScriptedBackend(data)));
    editor = editorWith(data);
    const host = document.body.appendChild(document.createElement('div'));
    const root = createRoot(host);
    const shown = () =>
      [...host.querySelectorAll('[data-testid]')]
        .map((e) => e.getAttribute('data-testid'))
        .filter((id) => id?.endsWith('-pane') || id === 'reveal-formatting');
    const render = (side: 'left' | 'right') =>
      act(() => root.render(createElement(SidePanes, { side, editor, features })));
    await render('right');
    expect(shown()).toEqual([]);
    act(() =>
      features.ui.set({
        navigation: true,
        stylesPane: true,
        revealFormatting: true,
        selectionPane: true,
      }),
    );
    expect(shown()).toEqual(['styles-pane', 'reveal-formatting', 'selection-pane']);
    await render('left');
    expect(shown()).toEqual(['navigation-pane']);
    act(() => features.ui.set({ navigation: false }));
    expect(shown()).toEqual([]);
    act(() => root.unmount());
    host.remove();
  });
});
