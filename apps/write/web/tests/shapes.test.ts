// The shape library, the Shape Format changes and the stacking order: what
// each sends once the edit mapping has turned the editor change into commands.
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it } from 'vitest';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/core';
import { mapDocument } from '../src/write/diff/document';
import type { MapperOptions } from '../src/write/diff/options';
import type { DocumentData, Inline, JsonObject } from '../src/write/model/types';
import en from '../src/write/locales/en';
import de from '../src/write/locales/de';
import { OUTLINE_GROUPS, SHAPE_GROUPS } from '../src/write/pictures/shapeLibrary';
import {
  changeDrawing,
  DEFAULT_OUTLINE,
  withDrawingSide,
  withDrawingWrap,
  withFill,
  withOutline,
  withOutlineColour,
} from '../src/write/pictures/drawingFormat';
import {
  alignedAnchor,
  arrange,
  setObjectAnchor,
  type AlignHow,
  type AlignTo,
  type ArrangeHow,
} from '../src/write/pictures/arrange';
import { defaultAnchor } from '../src/write/pictures/anchor';
import { ShapesMenu } from '../src/write/pictures/insertControls';
import type { SyncController } from '../src/write/sync/controller';
import { editorWith, at } from './editorHarness';

const options: MapperOptions = { defaultStyle: 'Normal', listKindOf: () => undefined };
const red = { kind: 'rgb', value: 'FF0000' };
const shape: JsonObject = {
  id: 40,
  preset: 'rect',
  width: 900_000,
  height: 900_000,
  fill: { kind: 'solid', value: { kind: 'theme', value: { slot: 'accent1', tint: 0 } } },
  line: { fill: { kind: 'solid', value: red }, width: 25_400 },
};
const floating = (z?: number): JsonObject => ({
  wrap: 'inFront',
  h: { relativeTo: 'column', place: { kind: 'offset', value: 0 } },
  v: { relativeTo: 'paragraph', place: { kind: 'offset', value: 0 } },
  ...(z === undefined ? {} : { z }),
});

function docWith(inlines: Inline[]): DocumentData {
  return {
    body: [{ kind: 'paragraph', value: { id: 1, inlines } }],
    styles: { styles: [{ id: 'Normal', name: 'Normal', kind: 'paragraph', isDefault: true }] },
    sections: [],
  } as unknown as DocumentData;
}

function selectAt(editor: Editor, offset: number) {
  const { state } = editor;
  editor.view.dispatch(
    state.tr.setSelection(NodeSelection.create(state.doc, at(editor, 1, offset))),
  );
}

describe('shape library', () => {
  it('names every group and shape in both catalogues', () => {
    const keys = SHAPE_GROUPS.flatMap((g) => [
      `write.shapeGroup.${g.id}`,
      ...g.presets.map((p) => `write.shape.${p}`),
    ]);
    expect(keys.filter((k) => !(k in en) || !(k in de))).toEqual([]);
  });

  it('leaves lines and text boxes out of the library for changing a shape', () => {
    const presets = OUTLINE_GROUPS.flatMap((g) => g.presets);
    expect(presets).not.toContain('line');
    expect(presets).not.toContain('textBox');
    expect(presets).toContain('rect');
    expect(OUTLINE_GROUPS.map((g) => g.id)).toEqual([
      'rectangles',
      'basic',
      'arrows',
      'flowchart',
      'stars',
      'callouts',
    ]);
  });
});

describe('shape library clicks', () => {
  let root: Root | null = null;
  afterEach(() => {
    act(() => root?.unmount());
    root = null;
    document.body.replaceChildren();
  });

  it.each<[string, JsonObject]>([
    ['rect', { kind: 'shape', preset: 'rect', width: 900_000, height: 900_000 }],
    ['rightArrow', { kind: 'shape', preset: 'rightArrow', width: 1_260_000, height: 648_000 }],
    ['line', { kind: 'shape', preset: 'line', width: 1_440_000, height: 1 }],
    ['textBox', { kind: 'textBox', preset: 'rect', width: 1_800_000, height: 900_000, text: '' }],
  ])(
    '%s starts the draw tool, and Enter inserts it at the cursor at its default size',
    async (preset, expected) => {
      const editor = editorWith(docWith([{ kind: 'run', value: { text: 'ab' } }]));
      editor.view.dispatch(
        editor.state.tr.setSelection(TextSelection.create(editor.state.doc, at(editor, 1))),
      );
      const sent: unknown[] = [];
      const controller = {
        idle: () => Promise.resolve(),
        run: (command: unknown) => {
          sent.push(command);
          return Promise.resolve(null);
        },
        pushError: (e: unknown) => {
          throw e;
        },
      } as unknown as SyncController;
      const host = document.createElement('div');
      document.body.append(host);
      root = createRoot(host);
      act(() => root!.render(createElement(ShapesMenu, { t: (k) => k, editor, controller })));
      act(() => host.querySelector<HTMLButtonElement>('[data-testid="insert-shapes"]')!.click());
      await act(async () => {
        document
          .querySelector<HTMLButtonElement>(`.fny-gallery-item[data-item="${preset}"]`)!
          .click();
        await new Promise((r) => setTimeout(r, 0));
      });
      expect(sent).toEqual([]);
      expect(editor.view.dom.classList.contains('drawing-tool')).toBe(true);
      expect((editor.view.dom as HTMLElement).dataset.drawTool).toBe(preset);
      await act(async () => {
        document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
        await new Promise((r) => setTimeout(r, 0));
      });
      expect(sent).toEqual([{ type: 'insertDrawing', block: 1, offset: 0, ...expected }]);
      expect(editor.view.dom.classList.contains('drawing-tool')).toBe(false);
      expect(document.querySelector('[data-testid="shape-library"]')).toBeNull();
    },
  );
});

describe('shape format values', () => {
  const dashed = {
    ...shape,
    line: { fill: { kind: 'solid', value: red }, width: 25_400, dash: 'dash' },
  };
  it.each<[string, JsonObject, JsonObject]>([
    ['a fill colour', withFill(shape, red), { fill: { kind: 'solid', value: red } }],
    ['no fill', withFill(shape, null), { fill: { kind: 'none' } }],
    [
      'an outline colour keeps the width',
      withOutlineColour(shape, { kind: 'rgb', value: '00FF00' }),
      { line: { fill: { kind: 'solid', value: { kind: 'rgb', value: '00FF00' } }, width: 25_400 } },
    ],
    [
      'an outline colour without an outline starts from the default',
      withOutlineColour({ ...shape, line: { fill: { kind: 'none' }, width: 9525 } }, red),
      { line: { ...DEFAULT_OUTLINE, fill: { kind: 'solid', value: red } } },
    ],
    [
      'no outline',
      withOutlineColour(shape, null),
      { line: { fill: { kind: 'none' }, width: 9525 } },
    ],
    [
      'a weight keeps colour and dash',
      withOutline(dashed, { weightPt: 2.25 }),
      { line: { fill: { kind: 'solid', value: red }, width: 28_575, dash: 'dash' } },
    ],
    [
      'a weight without an outline',
      withOutline({ ...shape, line: undefined } as unknown as JsonObject, { weightPt: 1 }),
      { line: { ...DEFAULT_OUTLINE, width: 12_700 } },
    ],
    [
      'solid removes the dash',
      withOutline(dashed, { dash: 'solid' }),
      { line: { fill: { kind: 'solid', value: red }, width: 25_400 } },
    ],
    [
      'a dash',
      withOutline(shape, { dash: 'longDashDot' }),
      { line: { ...(shape.line as JsonObject), dash: 'longDashDot' } },
    ],
  ])('%s', (_name, result, changed) => {
    expect(result).toEqual({ ...shape, ...changed });
  });

  it('changes wrapping and removes the anchor for inline', () => {
    expect(withDrawingWrap(shape, 'square').anchor).toMatchObject({ wrap: 'square' });
    const anchored = { ...shape, anchor: floating(7) };
    expect(withDrawingWrap(anchored, 'behind').anchor).toEqual({ ...floating(7), wrap: 'behind' });
    expect(withDrawingWrap(anchored, 'inline')).not.toHaveProperty('anchor');
  });

  it.each<[string, JsonObject, 'width' | 'height', number, JsonObject | null]>([
    ['a new width', shape, 'width', 1_800_000, { ...shape, width: 1_800_000 }],
    ['within 100 EMU is no change', shape, 'width', 900_100, null],
    ['zero is ignored', shape, 'height', 0, null],
    [
      'a group scales its members and drops offsets that become 0',
      {
        id: 50,
        kind: 'group',
        preset: 'rect',
        width: 200,
        height: 100,
        children: [
          { id: 51, preset: 'rect', width: 100, height: 100, x: 100 },
          {
            id: 52,
            kind: 'group',
            preset: 'rect',
            width: 100,
            height: 50,
            y: 50,
            x: 1,
            children: [{ id: 53, preset: 'rect', width: 50, height: 50, x: 50 }],
          },
        ],
      },
      'width',
      1000,
      {
        id: 50,
        kind: 'group',
        preset: 'rect',
        width: 1000,
        height: 100,
        children: [
          { id: 51, preset: 'rect', width: 500, height: 100, x: 500 },
          {
            id: 52,
            kind: 'group',
            preset: 'rect',
            width: 500,
            height: 50,
            y: 50,
            x: 5,
            children: [{ id: 53, preset: 'rect', width: 250, height: 50, x: 250 }],
          },
        ],
      },
    ],
  ])('size: %s', (_name, value, side, emu, expected) => {
    expect(withDrawingSide(value, side, emu)).toEqual(expected);
  });
});

describe('shape format commands', () => {
  it('sends one setDrawingProps for a fill and keeps the drawing selected', () => {
    const editor = editorWith(
      docWith([
        { kind: 'run', value: { text: 'a' } },
        { kind: 'drawing', value: shape },
      ]),
    );
    selectAt(editor, 1);
    const before = editor.state.doc;
    expect(changeDrawing(editor.view, (v) => withFill(v, red))).toBe(true);
    expect(mapDocument(before, editor.state.doc, options)?.command).toEqual({
      type: 'setDrawingProps',
      block: 1,
      offset: 1,
      drawing: { ...shape, fill: { kind: 'solid', value: red } },
    });
    expect((editor.state.selection as NodeSelection).node.type.name).toBe('drawing');
  });

  it('sends nothing without a selected drawing or when the change gives nothing', () => {
    const editor = editorWith(docWith([{ kind: 'drawing', value: shape }]));
    expect(changeDrawing(editor.view, (v) => withFill(v, red))).toBe(false);
    selectAt(editor, 0);
    expect(changeDrawing(editor.view, (v) => withDrawingSide(v, 'width', 900_000))).toBe(false);
  });
});

describe('stacking order', () => {
  const base = 251_658_240;
  const objects = (zs: (number | undefined)[]): Inline[] =>
    zs.map((z, i): Inline =>
      i === 1
        ? { kind: 'image', value: { media: 3, width: 100, height: 100, anchor: floating(z) } }
        : ({
            kind: 'drawing',
            value: { ...shape, id: 40 + i, anchor: floating(z) },
          } as unknown as Inline),
    );
  const zsOf = (editor: Editor) => {
    const out: unknown[] = [];
    editor.state.doc.descendants((node) => {
      if (node.type.name === 'image') out.push((node.attrs.anchor as JsonObject).z);
      if (node.type.name === 'drawing')
        out.push(((node.attrs.value as JsonObject).anchor as JsonObject).z);
      return true;
    });
    return out;
  };
  const z = (rank: number) => base + 1024 * (rank + 1);

  it.each<[string, (number | undefined)[], number, ArrangeHow, unknown[] | null]>([
    ['front renumbers by rank', [undefined, 5, 9], 0, 'front', [z(2), z(0), z(1)]],
    ['back on a picture', [z(0), z(1), z(2)], 1, 'back', [z(1), z(0), z(2)]],
    ['forward swaps one step', [z(0), z(1), z(2)], 0, 'forward', [z(1), z(0), z(2)]],
    ['backward swaps one step', [z(0), z(1), z(2)], 2, 'backward', [z(0), z(2), z(1)]],
    ['front on the front-most changes nothing', [z(0), z(1), z(2)], 2, 'front', null],
    ['backward on the back-most changes nothing', [z(0), z(1), z(2)], 0, 'backward', null],
  ])('%s', (_name, zs, selected, how, expected) => {
    const editor = editorWith(docWith(objects(zs)));
    selectAt(editor, selected);
    const before = zsOf(editor);
    expect(arrange(editor.view, how)).toBe(expected !== null);
    expect(zsOf(editor)).toEqual(expected ?? before);
    expect(editor.state.selection.from).toBe(at(editor, 1, selected));
  });

  it('does not arrange an inline object', () => {
    const editor = editorWith(docWith([{ kind: 'drawing', value: shape }, ...objects([1, 2])]));
    selectAt(editor, 0);
    expect(arrange(editor.view, 'front')).toBe(false);
  });

  it('sends the renumbered anchors as one command', () => {
    const [a, b] = objects([z(1), z(0)]);
    const doc = docWith([a!]);
    doc.body.push({ kind: 'paragraph', value: { id: 2, inlines: [b!] } });
    const editor = editorWith(doc);
    selectAt(editor, 0);
    const before = editor.state.doc;
    expect(arrange(editor.view, 'back')).toBe(true);
    const command = mapDocument(before, editor.state.doc, options)?.command as JsonObject;
    const anchors = JSON.stringify(command).match(/"z":\d+/g);
    expect(anchors).toEqual([`"z":${z(0)}`, `"z":${z(1)}`]);
  });
});

describe('aligning one object', () => {
  const place = (relativeTo: string, value: string) => ({
    relativeTo,
    place: { kind: 'align', value },
  });
  it.each<[string, JsonObject | null, AlignHow, AlignTo, JsonObject]>([
    [
      'right to the margin keeps the vertical place',
      floating(7),
      'right',
      'margin',
      { ...floating(7), h: place('margin', 'right') },
    ],
    [
      'middle is stored as center',
      floating(),
      'middle',
      'page',
      { ...floating(), v: place('page', 'center') },
    ],
    [
      'an inline object starts from square wrapping',
      null,
      'top',
      'margin',
      { ...defaultAnchor('square'), v: place('margin', 'top') },
    ],
  ])('%s', (_name, anchor, how, to, expected) => {
    expect(alignedAnchor(anchor, how, to)).toEqual(expected);
  });

  it.each<[string, Inline, JsonObject | null, JsonObject]>([
    [
      'a drawing made inline loses its anchor',
      { kind: 'drawing', value: { ...shape, anchor: floating() } } as unknown as Inline,
      null,
      { type: 'setDrawingProps', block: 1, offset: 0, drawing: shape },
    ],
    [
      'a picture gets the anchor',
      { kind: 'image', value: { media: 3, width: 100, height: 100 } } as unknown as Inline,
      floating(),
      { type: 'setImageAnchor', block: 1, offset: 0, anchor: floating() },
    ],
  ])('%s', (_name, inline, anchor, command) => {
    const editor = editorWith(docWith([inline]));
    selectAt(editor, 0);
    const before = editor.state.doc;
    expect(setObjectAnchor(editor.view, anchor)).toBe(true);
    expect(mapDocument(before, editor.state.doc, options)?.command).toEqual(command);
    expect(editor.state.selection).toBeInstanceOf(NodeSelection);
  });
});
