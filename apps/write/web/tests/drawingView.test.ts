// The drawing view's frame and adjust handles: what it builds, which events
// it keeps from the editor, that a drag writes the value once on release,
// and the keys that focus and move adjust handles.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { NodeSelection } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/core';
import type { DocumentData, JsonObject } from '../src/write/model/types';
import { shapeCache } from '../src/write/pictures/shapes';
import {
  adjustFocus,
  focusAdjustHandle,
  nudgeAdjustHandle,
  releaseAdjustHandle,
} from '../src/write/pictures/adjustFocus';
import { keyboardShortcuts, keymap } from '../src/write/frame/keymap';
import { memberSelectionPlugin } from '../src/write/pictures/memberSelection';
import type { WriteFeatures } from '../src/write/features/features';
import { editorWith, at } from './editorHarness';

const EMU = 9525;
// A handle whose x follows `adj` linearly: 4.7625 EMU per unit, 2000 units a pixel.
const outline = (preset: string) => ({
  paths: [{ d: 'M0 0 L10 0 L10 10 Z', fill: true, stroke: true }],
  defaults: preset === 'roundRect' ? { adj: 16_667 } : {},
  handles:
    preset === 'roundRect'
      ? [
          { x: 0, y: 0, xAxis: { adj: 'adj', base: 0, k: 4.7625, min: 0, max: 50_000 } },
          { x: 0, y: 100, yAxis: { adj: 'adj2', base: 0, k: 1, min: 0, max: 1e6 } },
        ]
      : [],
});

beforeEach(() => {
  shapeCache.clear();
  shapeCache.fetcher = (queries) =>
    Promise.resolve(queries.map((q) => outline(q.preset) as unknown as JsonObject));
});
afterEach(() => {
  shapeCache.fetcher = null;
  shapeCache.clear();
  adjustFocus.set(null);
});

function docWith(value: JsonObject): DocumentData {
  return {
    body: [
      {
        kind: 'paragraph',
        value: {
          id: 1,
          inlines: [
            { kind: 'drawing', value },
            { kind: 'run', value: { text: 'ab' } },
          ],
        },
      },
    ],
    styles: { styles: [{ id: 'Normal', name: 'Normal', kind: 'paragraph', isDefault: true }] },
    sections: [],
  } as unknown as DocumentData;
}

const shape = (more: JsonObject = {}): JsonObject => ({
  id: 7,
  preset: 'roundRect',
  width: 100 * EMU,
  height: 50 * EMU,
  ...more,
});

/** An editor holding one selected drawing whose outline has arrived. */
async function selected(value: JsonObject) {
  const editor = editorWith(docWith(value));
  const pos = at(editor, 1);
  editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, pos)));
  await new Promise((r) => setTimeout(r, 0));
  await new Promise((r) => setTimeout(r, 0));
  const dom = editor.view.nodeDOM(pos) as HTMLElement;
  return { editor, pos, dom };
}

const valueOf = (editor: Editor) =>
  editor.state.doc.nodeAt(at(editor, 1))!.attrs.value as JsonObject;

function pointer(target: EventTarget, type: string, x: number, y: number, shiftKey = false) {
  target.dispatchEvent(
    new MouseEvent(type, { button: 0, clientX: x, clientY: y, shiftKey, bubbles: true }),
  );
}

/** Drags from a handle through a few moves; counts the transactions that change the document. */
function drag(
  editor: Editor,
  handle: Element,
  from: [number, number],
  to: [number, number],
  shift = false,
) {
  let edits = 0;
  const count = ({ transaction }: { transaction: { docChanged: boolean } }) => {
    if (transaction.docChanged) edits++;
  };
  editor.on('transaction', count);
  pointer(handle, 'pointerdown', ...from, shift);
  for (let i = 1; i <= 3; i++)
    pointer(
      window,
      'pointermove',
      from[0] + ((to[0] - from[0]) * i) / 3,
      from[1] + ((to[1] - from[1]) * i) / 3,
      shift,
    );
  pointer(window, 'pointerup', ...to, shift);
  editor.off('transaction', count);
  return edits;
}

describe('the drawing view', () => {
  it('builds the frame, its handles and one adjust handle per handle of the outline', async () => {
    const { dom } = await selected(shape({ rotation: 30 }));
    expect(dom.classList.contains('selected')).toBe(true);
    const frame = dom.querySelector('.drawing-frame')!;
    expect(
      [...frame.querySelectorAll<HTMLElement>('.image-handle.drawing-handle')].map(
        (h) => h.dataset.handle,
      ),
    ).toEqual(['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w']);
    expect(frame.querySelectorAll('.drawing-rotate[data-rotate="1"]')).toHaveLength(1);
    expect((frame as HTMLElement).style.transform).toBe('rotate(30deg)');
    expect(frame.querySelector<HTMLElement>('[data-handle="e"]')!.style.cursor).toBe('nwse-resize');
    const adjust = [...dom.querySelectorAll<HTMLElement>('.drawing-box > .drawing-adjust')];
    expect(adjust.map((a) => a.dataset.adjust)).toEqual(['0', '1']);
    // 16,667 × 4.7625 EMU is 8.33 px into a 100 px wide shape, less 5 px.
    expect(parseFloat(adjust[0]!.style.left)).toBeCloseTo(3.33, 1);
  });

  it('keeps handle presses, and presses on a selected floating drawing, from the editor', async () => {
    const anchor = {
      wrap: 'inFront',
      h: { relativeTo: 'column', place: { kind: 'offset', value: 0 } },
      v: { relativeTo: 'paragraph', place: { kind: 'offset', value: 0 } },
    };
    const inline = await selected(shape());
    const floating = await selected(shape({ anchor }));
    const stop = (dom: HTMLElement, sel: string | null, type: string) => {
      const event = new MouseEvent(type, { bubbles: true });
      Object.defineProperty(event, 'target', { value: sel ? dom.querySelector(sel)! : dom });
      return nodeView(dom).stopEvent(event);
    };
    expect(stop(inline.dom, '[data-handle="se"]', 'pointerdown')).toBe(true);
    expect(stop(inline.dom, '[data-rotate]', 'mousedown')).toBe(true);
    expect(stop(inline.dom, '.drawing-adjust', 'pointerdown')).toBe(true);
    expect(stop(inline.dom, null, 'pointerdown')).toBe(false);
    expect(stop(floating.dom, null, 'pointerdown')).toBe(true);
    expect(stop(floating.dom, null, 'keydown')).toBe(false);
  });

  it.each<[string, [number, number], boolean, JsonObject | null]>([
    ['a corner freely', [50, 0], false, { width: 150 * EMU, height: 50 * EMU }],
    [
      'a corner with Shift keeping the aspect',
      [50, 0],
      true,
      { width: 150 * EMU, height: 75 * EMU },
    ],
    ['nothing when it comes back to its size', [0, 0], false, null],
  ])('resizes by %s with one edit on release', async (_name, to, shift, size) => {
    const { editor, dom } = await selected(shape());
    const before = valueOf(editor);
    const edits = drag(editor, dom.querySelector('[data-handle="se"]')!, [0, 0], to, shift);
    expect(edits).toBe(size ? 1 : 0);
    expect(valueOf(editor)).toEqual(size ? { ...before, ...size } : before);
    expect(editor.state.selection).toBeInstanceOf(NodeSelection);
    expect(dom.classList.contains('resizing')).toBe(false);
  });

  it('rotates around its centre by the rotate handle, snapping with Shift', async () => {
    const { editor, dom } = await selected(shape());
    // Without a layout the centre is at 0, 0.
    expect(drag(editor, dom.querySelector('[data-rotate]')!, [0, -10], [10, 1])).toBe(1);
    expect(valueOf(editor).rotation).toBeCloseTo(95.7, 1);
    expect(drag(editor, dom.querySelector('[data-rotate]')!, [0, -10], [10, 1], true)).toBe(1);
    expect(valueOf(editor).rotation).toBe(90);
  });
});

/** The node view that drew an element. */
const nodeView = (dom: HTMLElement) =>
  (dom as unknown as { pmViewDesc: { spec: { stopEvent(e: Event): boolean } } }).pmViewDesc.spec;

describe('a drawing the page cannot show', () => {
  it.each<[string, JsonObject, string | null]>([
    ['a group whose members were all left out', { kind: 'group', children: [] }, 'Group'],
    ['a kind of its own', { kind: 'chart', name: 'Sales chart' }, 'Sales chart'],
    ['a shape', {}, null],
  ])('keeps its frame with its name: %s', async (_name, more, name) => {
    const { dom } = await selected(shape(more));
    expect(dom.classList.contains('named-frame')).toBe(name !== null);
    expect(dom.querySelector('.drawing-box > .drawing-name')?.textContent ?? null).toBe(name);
  });
});

describe('a text box that resizes to fit its text', () => {
  const text = (autofit: string) => ({
    kind: 'textBox',
    text: { autofit, blocks: [{ kind: 'paragraph', value: { id: 9, inlines: [] } }] },
  });
  it.each([
    ['resize', '', '50px', true],
    ['none', '50px', '', false],
  ])('autofit %s: height %j, at least %j', async (autofit, height, minHeight, grows) => {
    const { dom } = await selected(shape(text(autofit)));
    expect([dom.style.height, dom.style.minHeight, dom.hasAttribute('data-grows')]).toEqual([
      height,
      minHeight,
      grows,
    ]);
  });
});

describe('adjust-handle keys', () => {
  const features = {} as WriteFeatures;

  it('Tab and Shift+Tab go round the handles, Escape lets go', async () => {
    const { editor, dom } = await selected(shape());
    const focused = () => dom.querySelector<HTMLElement>('[data-focused="true"]')?.dataset.adjust;
    expect(focusAdjustHandle(editor.view, -1)).toBe(true);
    expect(focused()).toBe('1');
    expect(focusAdjustHandle(editor.view, 1)).toBe(true);
    expect(focused()).toBe('0');
    expect(focusAdjustHandle(editor.view, -1)).toBe(true);
    expect(focused()).toBe('1');
    expect(releaseAdjustHandle(editor.view)).toBe(true);
    expect(focused()).toBeUndefined();
    expect(releaseAdjustHandle(editor.view)).toBe(false);
  });

  it('takes Tab from the text when a shape with handles is selected, and only then', async () => {
    const { editor } = await selected(shape());
    const keys = keyboardShortcuts(keymap, () => editor, features);
    expect(keys.Tab!()).toBe(true);
    expect(adjustFocus.get()).toEqual({ drawing: '7', index: 0 });
    expect(valueOf(editor)).toEqual(shape());
    const rect = await selected(shape({ preset: 'rect' }));
    expect(focusAdjustHandle(rect.editor.view, 1)).toBe(false);
    const group = await selected(shape({ kind: 'group' }));
    expect(focusAdjustHandle(group.editor.view, 1)).toBe(false);
  });

  it.each<[string, number, number, JsonObject]>([
    ['right by a pixel', 1, 0, { adj: 18_667 }],
    ['right by ten pixels with Shift', 10, 0, { adj: 36_667 }],
    ['left, bounded at the minimum', -10, 0, { adj: 0 }],
  ])('arrow keys move the focused handle %s', async (_name, dx, dy, adjust) => {
    const { editor } = await selected(shape());
    expect(nudgeAdjustHandle(editor.view, dx, dy)).toBe(false);
    focusAdjustHandle(editor.view, 1);
    expect(nudgeAdjustHandle(editor.view, dx, dy)).toBe(true);
    expect(valueOf(editor).adjust).toEqual(adjust);
    expect(editor.state.selection).toBeInstanceOf(NodeSelection);
  });

  it('lets go of the handle when the drawing is no longer selected', async () => {
    const { editor } = await selected(shape());
    focusAdjustHandle(editor.view, 1);
    editor.commands.setTextSelection(at(editor, 1, 2));
    expect(adjustFocus.get()).toBeNull();
  });
});

describe('members of a group', () => {
  const anchor = {
    wrap: 'inFront',
    h: { relativeTo: 'column', place: { kind: 'offset', value: 10 * EMU } },
    v: { relativeTo: 'paragraph', place: { kind: 'offset', value: 20 * EMU } },
  };
  const group = (): JsonObject => ({
    id: 9,
    kind: 'group',
    preset: 'rect',
    width: 200 * EMU,
    height: 100 * EMU,
    anchor,
    children: [
      { id: 11, preset: 'rect', width: 50 * EMU, height: 50 * EMU },
      {
        id: 12,
        kind: 'group',
        x: 100 * EMU,
        y: 50 * EMU,
        width: 100 * EMU,
        height: 50 * EMU,
        children: [
          { id: 13, kind: 'picture', width: 10 * EMU, height: 10 * EMU, picture: { media: 4 } },
        ],
      },
    ],
  });

  async function withMembers(value: JsonObject) {
    const s = await selected(value);
    s.editor.registerPlugin(memberSelectionPlugin);
    return s;
  }

  it('draws each member in its box, nested groups inside theirs', async () => {
    const { dom } = await withMembers(group());
    const members = dom.querySelector<HTMLElement>('.drawing-box > .drawing-members')!;
    expect(members.hidden).toBe(false);
    const ids = [...members.querySelectorAll<HTMLElement>('.drawing-member')].map((m) => [
      m.dataset.memberId,
      m.dataset.kind,
      m.style.left,
      m.style.top,
    ]);
    expect(ids).toEqual([
      ['11', 'shape', '0px', '0px'],
      ['12', 'group', '100px', '50px'],
      ['13', 'picture', '0px', '0px'],
    ]);
    expect(members.querySelector('[data-member-id="11"] > svg.drawing-shape path')).not.toBeNull();
    // Without a media resolver the picture keeps its frame and is marked missing.
    expect(
      members.querySelector('[data-member-id="12"] > .drawing-members .picture-frame img.missing'),
    ).not.toBeNull();
  });

  it('stops drawing members nested past its bound', async () => {
    let value: JsonObject = { id: 100, preset: 'rect', width: EMU, height: EMU };
    for (let i = 0; i < 60; i++)
      value = { id: 200 + i, kind: 'group', width: EMU, height: EMU, children: [value] };
    const { dom } = await withMembers({ ...value, id: 9 });
    expect(dom.querySelectorAll('.drawing-member').length).toBeLessThan(60);
  });

  it('selects a member on a press and moves it by a drag of the selected one', async () => {
    const { editor, dom } = await withMembers(group());
    const member = () => dom.querySelector('[data-member-id="12"]')!;
    expect(drag(editor, member(), [0, 0], [0, 0])).toBe(0);
    expect(member().classList.contains('member-selected')).toBe(true);
    expect(drag(editor, member(), [0, 0], [30, -20])).toBe(1);
    const v = valueOf(editor);
    expect((v.children as JsonObject[])[1]).toMatchObject({ id: 12, x: 130 * EMU, y: 30 * EMU });
    // The group takes its members' new box; its origin did not move.
    expect([v.width, v.height]).toEqual([230 * EMU, 80 * EMU]);
    expect(v.anchor).toEqual(anchor);
    // A move of 2 px is taken for a click.
    expect(drag(editor, member(), [0, 0], [2, 0])).toBe(0);
    // A press elsewhere in the group lets go of the member.
    drag(editor, dom.querySelector('.drawing-box')!, [0, 0], [0, 0]);
    expect(member().classList.contains('member-selected')).toBe(false);
  });

  it('shifts every member and the anchor when a member moves left of the origin', async () => {
    const { editor, dom } = await withMembers(group());
    const member = () => dom.querySelector('[data-member-id="11"]')!;
    drag(editor, member(), [0, 0], [0, 0]);
    expect(drag(editor, member(), [0, 0], [-40, 0])).toBe(1);
    const v = valueOf(editor);
    expect(v.width).toBe(240 * EMU);
    expect((v.children as JsonObject[]).map((c) => [c.id, c.x ?? 0])).toEqual([
      [11, 0],
      [12, 140 * EMU],
    ]);
    expect(v.anchor).toMatchObject({ h: { place: { value: -30 * EMU } } });
  });
});
