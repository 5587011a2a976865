// Rotating, flipping and fitting drawing values, and the Shape Format tab's
// Rotate menu, canvas Fit and More Layout Options… on the selected drawing.
import { act, createElement, Fragment } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Editor } from '@tiptap/core';
import { NodeSelection } from '@tiptap/pm/state';
import { translate } from '../src/app/i18n/translator';
import type { Inline, JsonObject } from '../src/write/model/types';
import { UiStore } from '../src/write/features/uiState';
import type { SyncController } from '../src/write/sync/controller';
import { shapeFormatTab } from '../src/write/pictures/shapeFormatTab';
import { at, editorWithInlines } from './editorHarness';
import {
  canFitCanvas,
  fittedCanvas,
  flipped,
  normalizedCanvas,
  rotated,
} from '../src/write/pictures/drawingTransform';

const shape: JsonObject = { kind: 'shape', preset: 'rect', width: 900000, height: 900000 };

describe('rotate and flip', () => {
  it.each<[string, JsonObject, number, JsonObject]>([
    ['right 90° from none', shape, 90, { ...shape, rotation: 90 }],
    ['left 90° from none wraps to 270', shape, -90, { ...shape, rotation: 270 }],
    ['a full turn removes the rotation', { ...shape, rotation: 270 }, 90, shape],
    [
      'a fractional rotation keeps its fraction',
      { ...shape, rotation: 45.5 },
      -90,
      { ...shape, rotation: 315.5 },
    ],
    [
      'an unreadable rotation counts as none',
      { ...shape, rotation: 'x' },
      90,
      { ...shape, rotation: 90 },
    ],
  ])('%s', (_name, value, degrees, expected) => {
    expect(rotated(value, degrees)).toEqual(expected);
  });

  it('toggles each flip on its own and removes it when off', () => {
    const h = flipped(shape, 'h');
    expect(h).toEqual({ ...shape, flipH: true });
    expect(flipped(h, 'v')).toEqual({ ...shape, flipH: true, flipV: true });
    expect(flipped(h, 'h')).toEqual(shape);
  });
});

describe('canvas fit', () => {
  const member = (x: number, y: number, width: number, height: number): JsonObject => ({
    kind: 'shape',
    preset: 'rect',
    width,
    height,
    ...(x ? { x } : {}),
    ...(y ? { y } : {}),
  });
  const canvas = (children: JsonObject[], anchor?: JsonObject): JsonObject => ({
    kind: 'canvas',
    preset: 'rect',
    width: 5400000,
    height: 2160000,
    children,
    ...(anchor ? { anchor } : {}),
  });
  const offsetAnchor = {
    h: { relativeTo: 'column', place: { kind: 'offset', value: 100 } },
    v: { relativeTo: 'paragraph', place: { kind: 'offset', value: -50 } },
    wrap: 'square',
  };

  it('moves the members to the origin and the anchor by the same offset', () => {
    const fit = fittedCanvas(
      canvas([member(1000, 2000, 500, 300), member(1200, 2500, 800, 100)], offsetAnchor),
    );
    expect(fit).toEqual({
      ...canvas([member(0, 0, 500, 300), member(200, 500, 800, 100)]),
      width: 1000,
      height: 600,
      anchor: {
        ...offsetAnchor,
        h: { relativeTo: 'column', place: { kind: 'offset', value: 1100 } },
        v: { relativeTo: 'paragraph', place: { kind: 'offset', value: 1950 } },
      },
    });
  });

  it('leaves aligned and percent placements and inline canvases where they are', () => {
    const aligned = {
      ...offsetAnchor,
      h: { relativeTo: 'margin', place: { kind: 'align', value: 'center' } },
      v: { relativeTo: 'page', place: { kind: 'percent', value: 10000 } },
    };
    expect(fittedCanvas(canvas([member(10, 20, 30, 40)], aligned))!.anchor).toEqual(aligned);
    expect(fittedCanvas(canvas([member(10, 20, 30, 40)]))).not.toHaveProperty('anchor');
  });

  it('grows the canvas to members that stick out past its edge', () => {
    const n = normalizedCanvas(canvas([member(-100, 0, 6000000, 100)]))!;
    expect([n.dx, n.dy, n.value.width, n.value.height]).toEqual([-100, 0, 6000000, 100]);
  });

  it.each<[string, JsonObject]>([
    ['an empty canvas', canvas([])],
    ['a group', { ...canvas([member(5, 5, 5, 5)]), kind: 'group' }],
    ['a canvas that already fits', { ...canvas([member(0, 0, 10, 20)]), width: 10, height: 20 }],
  ])('gives nothing to send for %s', (_name, value) => {
    expect(fittedCanvas(value)).toBeNull();
  });

  it('is offered for canvases with members only', () => {
    expect(canFitCanvas(canvas([]))).toBe(false);
    expect(canFitCanvas(canvas([member(0, 0, 1, 1)]))).toBe(true);
    expect(canFitCanvas(shape)).toBe(false);
  });
});

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe('shape format tab', () => {
  let root: Root | null = null;
  afterEach(() => {
    act(() => root?.unmount());
    root = null;
    document.body.innerHTML = '';
  });

  function selected(value: JsonObject): Editor {
    const editor = editorWithInlines([
      { kind: 'run', value: { text: 'a' } },
      { kind: 'drawing', value },
    ] as Inline[]);
    const { state } = editor;
    editor.view.dispatch(state.tr.setSelection(NodeSelection.create(state.doc, at(editor, 1, 1))));
    return editor;
  }

  /** Renders the tab's Arrange and Size groups for the editor's selected drawing. */
  function show(editor: Editor, openDialog = vi.fn()) {
    const ui = new UiStore();
    ui.openDialog = openDialog;
    const tab = shapeFormatTab({ t: translate, editor, controller: {} as SyncController, ui })!;
    const items = tab.groups.filter((g) => g.label === 'Arrange' || g.label === 'Size');
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(createElement(Fragment, null, ...items.flatMap((g) => g.items))));
    return openDialog;
  }
  const q = (testId: string) =>
    document.querySelector<HTMLButtonElement>(`[data-testid="${testId}"]`);
  const choose = (testId: string, name: string) => {
    act(() => q(testId)!.click());
    const item = [...document.querySelectorAll<HTMLButtonElement>('[role^="menuitem"]')].find(
      (b) => b.textContent === name,
    )!;
    act(() => item.click());
  };
  const drawing = (editor: Editor) =>
    (editor.state.selection as NodeSelection).node.attrs.value as JsonObject;

  it('turns and flips the selected drawing, which stays selected', () => {
    const editor = selected({ ...shape, id: 3 });
    show(editor);
    choose('shape-rotate', 'Rotate Right 90°');
    choose('shape-rotate', 'Flip Horizontal');
    expect(drawing(editor)).toMatchObject({ rotation: 90, flipH: true });
    choose('shape-rotate', 'Rotate Left 90°');
    choose('shape-rotate', 'Flip Vertical');
    expect(drawing(editor)).not.toHaveProperty('rotation');
    expect(drawing(editor)).toMatchObject({ flipH: true, flipV: true });
  });

  it('offers Fit on canvases only, disabled while the canvas is empty', () => {
    show(selected({ ...shape, id: 3 }));
    expect(q('shape-canvas-fit')).toBeNull();
    act(() => root!.unmount());
    show(selected({ ...shape, id: 3, kind: 'canvas', children: [] }));
    expect(q('shape-canvas-fit')!.disabled).toBe(true);
  });

  it('fits a canvas to its members', () => {
    const editor = selected({
      ...shape,
      id: 3,
      kind: 'canvas',
      children: [{ id: 4, kind: 'shape', preset: 'rect', width: 100, height: 200, x: 50, y: 60 }],
    });
    show(editor);
    act(() => q('shape-canvas-fit')!.click());
    expect(drawing(editor)).toMatchObject({ width: 100, height: 200 });
    expect((drawing(editor).children as JsonObject[])[0]).not.toHaveProperty('x');
  });

  it('opens the Layout dialog from the Position menu', () => {
    const openDialog = show(selected({ ...shape, id: 3 }));
    choose('arrange-position', 'More Layout Options…');
    expect(openDialog).toHaveBeenCalledWith('layout');
  });
});
