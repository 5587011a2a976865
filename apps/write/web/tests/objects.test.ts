import { describe, expect, it } from 'vitest';
import type { Editor } from '@tiptap/core';
import { NodeSelection } from '@tiptap/pm/state';
import type { Block, Inline, JsonObject } from '../src/write/model/types';
import {
  objectSelectionPlugin,
  selectObjects,
  selectedObjects,
} from '../src/write/editor/objectSelection';
import { arrange } from '../src/write/pictures/arrange';
import {
  alignObjects,
  canGroup,
  canRegroup,
  distributeObjects,
  groupObjects,
  NUDGE_PX,
  nudgeObjects,
  objectClicks,
  regroup,
  ungroupObject,
} from '../src/write/pictures/objectActions';
import {
  alignMoves,
  distributeMoves,
  groupOf,
  pictureAttrs,
  pictureMember,
  ungroupMembers,
  type Box,
} from '../src/write/pictures/objects';
import { effectiveReference } from '../src/write/pictures/objectControls';
import { viewZoom } from '../src/write/pictures/placement';
import { editorWith } from './editorHarness';

const EMU = 9525;
const box = (x: number, y: number, width: number, height: number): Box => ({ x, y, width, height });

describe('grouping geometry', () => {
  it('frames the members and places each at its offset from the frame', () => {
    const anchor = { wrap: 'inFront' };
    const group = groupOf(
      [
        { member: { id: 1, kind: 'shape' }, box: box(10, 20, 100, 50) },
        { member: { id: 2, kind: 'shape', x: 7 }, box: box(60, 80, 40.4, 30) },
      ],
      -9,
      anchor,
    )!;
    expect(group.frame).toEqual(box(10, 20, 100, 90));
    expect(group.value).toMatchObject({
      id: -9,
      kind: 'group',
      preset: 'rect',
      width: 100 * EMU,
      height: 90 * EMU,
      anchor,
    });
    const [a, b] = group.value.children as JsonObject[];
    // The first sits at the frame's corner, so it carries no offset.
    expect(a).toEqual({ id: 1, kind: 'shape', width: 100 * EMU, height: 50 * EMU });
    expect(b).toEqual({
      id: 2,
      kind: 'shape',
      width: Math.round(40.4 * EMU),
      height: 30 * EMU,
      x: 50 * EMU,
      y: 60 * EMU,
    });
    expect(groupOf([], 1, anchor)).toBeNull();
  });

  it('a picture member carries its media and format and comes back as the same picture', () => {
    const attrs = {
      mediaId: 4,
      width: 1000,
      height: 500,
      alt: 'Cat',
      name: 'Pic',
      format: { shadow: true },
      anchor: { wrap: 'square' },
    };
    const member = pictureMember(attrs, -3);
    expect(member).toEqual({
      id: -3,
      kind: 'picture',
      width: 1000,
      height: 500,
      preset: 'rect',
      picture: { media: 4, format: { shadow: true } },
      alt: 'Cat',
      name: 'Pic',
    });
    expect(pictureMember({ ...attrs, format: {} }, -3).picture).toEqual({ media: 4 });
    expect(pictureAttrs(member)).toEqual({
      mediaId: 4,
      width: 1000,
      height: 500,
      alt: 'Cat',
      name: 'Pic',
      format: { shadow: true },
    });
  });

  // A 200 × 100 group: a square member at the left, another at the right.
  const twoSquares = (extra: JsonObject): JsonObject => ({
    kind: 'group',
    width: 200,
    height: 100,
    children: [
      { id: 1, width: 100, height: 100 },
      { id: 2, width: 100, height: 100, x: 100, rotation: 300 },
    ],
    ...extra,
  });
  const cases: { name: string; group: JsonObject; expected: JsonObject[] }[] = [
    {
      name: 'unturned',
      group: twoSquares({}),
      expected: [
        { x: 0, y: 0, value: { id: 1, width: 100, height: 100 } },
        { x: 100, y: 0, value: { id: 2, width: 100, height: 100, rotation: 300 } },
      ],
    },
    {
      name: 'turned by 90 degrees about its centre',
      group: twoSquares({ rotation: 90 }),
      expected: [
        { x: 50, y: -50, value: { id: 1, width: 100, height: 100, rotation: 90 } },
        { x: 50, y: 50, value: { id: 2, width: 100, height: 100, rotation: 30 } },
      ],
    },
    {
      name: 'flipped horizontally',
      group: twoSquares({ flipH: true }),
      expected: [
        { x: 100, y: 0, value: { id: 1, width: 100, height: 100, flipH: true } },
        { x: 0, y: 0, value: { id: 2, width: 100, height: 100, rotation: 300, flipH: true } },
      ],
    },
    {
      name: 'turned back to 0 by the group',
      group: twoSquares({ rotation: 60, flipV: true }),
      expected: [
        { x: 25, y: -43, value: { id: 1, width: 100, height: 100, rotation: 60, flipV: true } },
        { x: 75, y: 43, value: { id: 2, width: 100, height: 100, flipV: true } },
      ],
    },
  ];
  it.each(cases)('ungrouping a group $name', ({ group, expected }) => {
    expect(ungroupMembers(group)).toEqual(expected);
  });
});

describe('aligning and distributing', () => {
  const frame = box(0, 0, 600, 800);
  const boxes = [box(10, 10, 100, 50), box(300, 200, 50, 100)];
  it.each([
    ['left', [-10, -300]],
    ['center', [240, -25]],
    ['right', [490, 250]],
  ] as const)('aligning %s moves horizontally only', (how, dxs) => {
    expect(alignMoves(boxes, how, frame)).toEqual(dxs.map((dx) => ({ dx, dy: 0 })));
  });
  it.each([
    ['top', [-10, -200]],
    ['middle', [365, 150]],
    ['bottom', [740, 500]],
  ] as const)('aligning %s moves vertically only', (how, dys) => {
    expect(alignMoves(boxes, how, frame)).toEqual(dys.map((dy) => ({ dx: 0, dy })));
  });

  it('two objects share the frame with equal gaps before, between and after them', () => {
    // Given right to left: the result keeps the order given.
    const moves = distributeMoves([box(300, 0, 50, 10), box(10, 0, 100, 10)], 'h', frame);
    expect(moves).toEqual([
      { dx: 100, dy: 0 },
      { dx: 140, dy: 0 },
    ]);
    // Gaps of 150: 0-150 gap, 150-250 first, 250-400 gap, 400-450 second, 450-600 gap.
  });

  it('three or more keep the first and last and even out the gaps between', () => {
    const moves = distributeMoves(
      [box(0, 0, 10, 10), box(0, 15, 10, 10), box(0, 100, 10, 20)],
      'v',
      frame,
    );
    // Span 0-120 with 40 of objects: gaps of 40, so the middle one goes to 50.
    expect(moves).toEqual([
      { dx: 0, dy: 0 },
      { dx: 0, dy: 35 },
      { dx: 0, dy: 0 },
    ]);
    expect(
      distributeMoves([box(0, 0, 10, 10), box(20, 0, 10, 10), box(31, 0, 10, 10)], 'h', frame)[1],
    ).toEqual({ dx: -4.5, dy: 0 });
  });

  it.each([
    ['margin', 1, 'margin'],
    ['selected', 1, 'margin'],
    ['page', 1, 'page'],
    ['margin', 2, 'selected'],
    ['selected', 3, 'selected'],
    ['page', 2, 'page'],
  ] as const)('the reference %s with %i objects is %s', (to, count, expected) => {
    expect(effectiveReference(to, count)).toBe(expected);
  });
});

// Objects on the page: the test document lays nothing out, so each view's
// rectangle is set where its anchor puts it in a paragraph at (100, 200).
const floating = (x = 0, y = 0, z?: number): JsonObject => ({
  h: { relativeTo: 'column', place: { kind: 'offset', value: x * EMU } },
  v: { relativeTo: 'paragraph', place: { kind: 'offset', value: y * EMU } },
  wrap: 'inFront',
  ...(z === undefined ? {} : { z }),
});
const picture = (anchor?: JsonObject): Inline => ({
  kind: 'image',
  value: { media: 7, width: 100 * EMU, height: 50 * EMU, ...(anchor ? { anchor } : {}) },
});
const shape = (id: number, anchor?: JsonObject): Inline => ({
  kind: 'drawing',
  value: {
    id,
    kind: 'shape',
    preset: 'rect',
    width: 40 * EMU,
    height: 40 * EMU,
    ...(anchor ? { anchor } : {}),
  } as JsonObject,
});

function objectsEditor(inlines: Inline[]): Editor {
  const body: Block[] = [{ kind: 'paragraph', value: { id: 1, inlines } }];
  const e = editorWith({ body } as never);
  e.registerPlugin(objectSelectionPlugin);
  e.registerPlugin(objectClicks);
  placeParagraph(e);
  return e;
}

function rect(el: Element, b: Box) {
  (el as HTMLElement).getBoundingClientRect = () =>
    ({
      left: b.x,
      top: b.y,
      width: b.width,
      height: b.height,
      right: b.x + b.width,
      bottom: b.y + b.height,
    }) as DOMRect;
}

/** The paragraph's box starts at (100, 200) on the page. */
function placeParagraph(e: Editor) {
  rect(e.view.dom.querySelector('p')!, box(100, 200, 600, 20));
}

/** Draws every floating object where its anchor's offsets put it, at its stored size. */
function drawAll(e: Editor) {
  for (const pos of objectPositions(e)) {
    const node = e.state.doc.nodeAt(pos)!;
    const v = (node.type.name === 'image' ? node.attrs : node.attrs.value) as JsonObject;
    if (!v.anchor) continue;
    const [x, y] = offsets(e, pos);
    rect(
      e.view.nodeDOM(pos) as Element,
      box(100 + x!, 200 + y!, Number(v.width) / EMU, Number(v.height) / EMU),
    );
  }
}

const objectPositions = (e: Editor) => {
  const out: number[] = [];
  e.state.doc.descendants((n, pos) => {
    if (n.type.name === 'image' || n.type.name === 'drawing') out.push(pos);
  });
  return out;
};
const anchorAt = (e: Editor, pos: number) => {
  const n = e.state.doc.nodeAt(pos)!;
  return (n.type.name === 'image' ? n.attrs.anchor : n.attrs.value.anchor) as JsonObject;
};
const offsets = (e: Editor, pos: number) => {
  const a = anchorAt(e, pos) as { h: JsonObject; v: JsonObject };
  const px = (p: JsonObject) =>
    Math.round(((p.place as { value: number }).value / EMU) * 100) / 100;
  return [px(a.h), px(a.v)];
};

function press(e: Editor, pos: number, modifier: 'shiftKey' | 'ctrlKey' | 'metaKey') {
  const el = e.view.nodeDOM(pos) as HTMLElement;
  const event = new MouseEvent('pointerdown', {
    bubbles: true,
    cancelable: true,
    [modifier]: true,
  });
  el.dispatchEvent(event);
  return event.defaultPrevented;
}

describe('selecting several objects', () => {
  it('Shift, Ctrl or Cmd with a press toggles a floating object beside the node-selected one', () => {
    const e = objectsEditor([picture(floating()), shape(10, floating()), shape(11), picture()]);
    const [a, b, inlineShape, inlinePicture] = objectPositions(e);
    selectObjects(e.view, [a!]);
    expect(press(e, b!, 'shiftKey')).toBe(true);
    expect(selectedObjects(e.state)).toEqual([a, b]);
    expect(e.view.dom.querySelectorAll('.fny-object-extra')).toHaveLength(1);
    expect(press(e, b!, 'ctrlKey')).toBe(true);
    expect(selectedObjects(e.state)).toEqual([a]);
    expect(press(e, b!, 'metaKey')).toBe(true);
    expect(selectedObjects(e.state)).toEqual([a, b]);
    // Inline objects are left to the editor, and so is the node-selected one (a press moves it).
    for (const pos of [inlineShape!, inlinePicture!]) expect(press(e, pos, 'shiftKey')).toBe(false);
    press(e, a!, 'shiftKey');
    expect(selectedObjects(e.state)).toEqual([a, b]);
  });

  it('nothing is added while the node-selected object is inline', () => {
    const e = objectsEditor([picture(), shape(10, floating())]);
    const [a, b] = objectPositions(e);
    selectObjects(e.view, [a!]);
    expect(press(e, b!, 'shiftKey')).toBe(false);
    expect(selectedObjects(e.state)).toEqual([a]);
  });

  it('an arrow moves every floating selected object, by 0.13 inch or one pixel, in one edit', () => {
    const e = objectsEditor([picture(floating(50, 30)), shape(10, floating(200, 0))]);
    const [a, b] = objectPositions(e);
    drawAll(e);
    selectObjects(e.view, [a!, b!]);
    let edits = 0;
    e.on('transaction', ({ transaction }) => void (transaction.docChanged && edits++));
    expect(nudgeObjects(e.view, NUDGE_PX, 0)).toBe(true);
    expect(edits).toBe(1);
    expect(offsets(e, a!)).toEqual([62.48, 30]);
    expect(offsets(e, b!)).toEqual([212.48, 0]);
    expect(selectedObjects(e.state)).toEqual([a, b]);
    drawAll(e);
    expect(nudgeObjects(e.view, 0, -1)).toBe(true);
    expect(offsets(e, a!)).toEqual([62.48, 29]);
  });

  it('an arrow with no floating object selected leaves the key to the editor', () => {
    const e = objectsEditor([picture(), shape(10, floating())]);
    selectObjects(e.view, [objectPositions(e)[0]!]);
    expect(nudgeObjects(e.view, NUDGE_PX, 0)).toBe(false);
  });
});

describe('grouping in the editor', () => {
  function pictureAndShape() {
    const e = objectsEditor([picture(floating(50, 30, 5)), shape(10, floating(200, 10))]);
    const [a, b] = objectPositions(e);
    drawAll(e);
    selectObjects(e.view, [b!, a!]);
    return { e, a: a! };
  }

  it('groups a picture and a shape where they are and ungroups them to the same places', () => {
    const { e, a } = pictureAndShape();
    expect(canGroup(e.state)).toBe(true);
    expect(groupObjects(e.view)).toBe(true);
    const [g] = objectPositions(e);
    expect(objectPositions(e)).toHaveLength(1);
    expect(selectedObjects(e.state)).toEqual([g]);
    const value = e.state.doc.nodeAt(g!)!.attrs.value as JsonObject;
    expect(value).toMatchObject({ kind: 'group', width: 190 * EMU, height: 70 * EMU });
    expect((value.id as number) < 0).toBe(true);
    const [p, s] = value.children as JsonObject[];
    expect(p).toMatchObject({ kind: 'picture', picture: { media: 7 }, y: 20 * EMU });
    expect(s).toMatchObject({ id: 10, x: 150 * EMU });
    expect(s!.anchor).toBeUndefined();
    // The first object's anchor, moved to the frame's corner.
    expect(offsets(e, g!)).toEqual([50, 10]);
    expect(anchorAt(e, g!).z).toBe(5);

    drawAll(e);
    expect(ungroupObject(e.view)).toBe(true);
    const [pa, sa] = objectPositions(e);
    expect(e.state.doc.nodeAt(pa!)!.type.name).toBe('image');
    expect(e.state.doc.nodeAt(pa!)!.attrs.mediaId).toBe(7);
    expect(offsets(e, pa!)).toEqual([50, 30]);
    expect(offsets(e, sa!)).toEqual([200, 10]);
    expect(selectedObjects(e.state)).toEqual([a, a + 1]);
  });

  it('regroups the objects of the last ungroup', () => {
    const { e } = pictureAndShape();
    groupObjects(e.view);
    drawAll(e);
    ungroupObject(e.view);
    drawAll(e);
    const [, sa] = objectPositions(e);
    e.view.dispatch(e.state.tr.setSelection(NodeSelection.create(e.state.doc, sa!)));
    expect(canRegroup(e.view)).toBe(true);
    expect(regroup(e.view)).toBe(true);
    expect(objectPositions(e)).toHaveLength(1);
    expect(canRegroup(e.view)).toBe(false);
  });

  it('refuses what cannot be grouped or ungrouped', () => {
    const e = objectsEditor([picture(floating()), shape(10)]);
    drawAll(e);
    selectObjects(e.view, objectPositions(e));
    expect(canGroup(e.state)).toBe(false);
    expect(groupObjects(e.view)).toBe(false);
    expect(ungroupObject(e.view)).toBe(false);
    // An object the page has not drawn has no rectangle to group by.
    const f = objectsEditor([picture(floating()), shape(10, floating())]);
    selectObjects(f.view, objectPositions(f));
    expect(groupObjects(f.view)).toBe(false);
    expect(objectPositions(f)).toHaveLength(2);
  });
});

describe('arranging several objects in the editor', () => {
  it('aligns selected objects to each other and distributes them', () => {
    const e = objectsEditor([
      picture(floating(50, 30)),
      shape(10, floating(200, 0)),
      shape(11, floating(100, 100)),
    ]);
    const [a, b, c] = objectPositions(e);
    drawAll(e);
    selectObjects(e.view, [a!, b!, c!]);
    expect(alignObjects(e.view, 'top', 'selected')).toBe(true);
    expect([a, b, c].map((p) => offsets(e, p!)[1])).toEqual([0, 0, 0]);
    drawAll(e);
    // Spans 150 to 340 with 180 of objects: gaps of 5, the first and last staying.
    expect(distributeObjects(e.view, 'h', 'selected')).toBe(true);
    expect([a, b, c].map((p) => offsets(e, p!)[0])).toEqual([50, 200, 155]);
  });

  it('"front" on the front-most and "backward" on the back-most change nothing', () => {
    const base = 251_658_240;
    const e = objectsEditor([picture(floating(0, 0, 3)), shape(10, floating(0, 0, 9))]);
    const [a, b] = objectPositions(e);
    selectObjects(e.view, [b!]);
    expect(arrange(e.view, 'front')).toBe(false);
    selectObjects(e.view, [a!]);
    expect(arrange(e.view, 'backward')).toBe(false);
    expect(arrange(e.view, 'front')).toBe(true);
    expect([anchorAt(e, a!).z, anchorAt(e, b!).z]).toEqual([base + 2048, base + 1024]);
  });
});

describe('reading places from the page', () => {
  it.each([
    [600.4, 600, 1],
    [599.6, 600, 1],
    [900, 600, 1.5],
  ])(
    'a rendered width of %f over a layout width of %i is a zoom of %f',
    (rendered, layout, zoom) => {
      const e = objectsEditor([]);
      Object.defineProperty(e.view.dom, 'offsetWidth', { value: layout, configurable: true });
      rect(e.view.dom, box(0, 0, rendered, 100));
      expect(viewZoom(e.view)).toBe(zoom);
    },
  );
});
