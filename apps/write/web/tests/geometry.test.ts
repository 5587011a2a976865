// Shape geometry: frames under rotation and flips, adjust handles between
// their values and positions, resizing and rotating by the pointer, snapping
// and the draw tool's band.
import { describe, expect, it } from 'vitest';
import {
  adjustForPoint,
  adjustHandles,
  fromPage,
  handlePoint,
  moveHandle,
  resizeCursor,
  resizeFrame,
  rotationFromPointer,
  snapBox,
  toPage,
  type AdjustHandle,
  type Frame,
  type HandleAxis,
  type HandleDirection,
  type Point,
} from '../src/write/pictures/geometry';
import { movedHandleValue } from '../src/write/pictures/adjustFocus';
import { constrainBand, drawnSize } from '../src/write/pictures/drawTool';

const box = (rotation: number, flips: Partial<Frame> = {}): Frame => ({
  x: 0,
  y: 0,
  w: 100,
  h: 50,
  rotation,
  ...flips,
});

const near = (p: Point, q: Point) => {
  expect(p.x).toBeCloseTo(q.x, 6);
  expect(p.y).toBeCloseTo(q.y, 6);
};

describe('a frame on the page', () => {
  it.each<[string, Frame, Point, Point]>([
    ['unrotated', box(0), { x: 100, y: 0 }, { x: 100, y: 0 }],
    [
      'turned 90° the top right goes to the bottom right',
      box(90),
      { x: 100, y: 0 },
      { x: 75, y: 75 },
    ],
    [
      'turned 180° the top left goes to the bottom right',
      box(180),
      { x: 0, y: 0 },
      { x: 100, y: 50 },
    ],
    ['flipped horizontally', box(0, { flipH: true }), { x: 10, y: 0 }, { x: 90, y: 0 }],
    ['flipped vertically', box(0, { flipV: true }), { x: 10, y: 5 }, { x: 10, y: 45 }],
    ['flipped, then turned', box(90, { flipH: true }), { x: 0, y: 0 }, { x: 75, y: 75 }],
  ])('%s', (_name, frame, own, page) => {
    near(toPage(frame, own), page);
    near(fromPage(frame, page), own);
  });
});

const axis = (adj: string, samples: [number, number][], more: Partial<HandleAxis> = {}) => ({
  adj,
  base: 0,
  k: 0.009,
  min: 0,
  max: 100_000,
  samples,
  ...more,
});
const LINEAR: [number, number][] = [
  [0, 0],
  [50_000, 450],
  [100_000, 900],
];
/** Samples that rise and fall again, so one coordinate stands for two values. */
const PEAK: [number, number][] = [
  [0, 100],
  [50_000, 200],
  [100_000, 100],
];
const xy: AdjustHandle = { x: 0, y: 0, polar: false, xAxis: axis('adj', LINEAR) };
const polar: AdjustHandle = {
  x: 500,
  y: 250,
  polar: true,
  xAxis: axis('adj1', [
    [0, 0],
    [50_000, 500],
  ]),
  yAxis: { adj: 'adj2', base: 0, k: 1, min: 0, max: 21_599_999, samples: [] },
};

describe('adjust handles', () => {
  it('reads the outline JSON and leaves out handles without a position or an axis', () => {
    const handles = adjustHandles([
      {
        x: 1,
        y: 2,
        xAxis: {
          adj: 'a',
          base: 0,
          k: 1,
          min: 0,
          max: 10,
          samples: [
            [5, 5],
            [0, 0],
          ],
        },
      },
      { x: 1, y: 2 },
      { y: 2, xAxis: { adj: 'a' } },
    ]);
    expect(handles).toHaveLength(1);
    expect(handles[0]!.xAxis!.samples).toEqual([
      [0, 0],
      [5, 5],
    ]);
  });

  it.each<[string, AdjustHandle, Record<string, number>, Point]>([
    ['between samples', xy, { adj: 25_000 }, { x: 225, y: 0 }],
    ['outside the samples by the linear model', xy, { adj: 150_000 }, { x: 1350, y: 0 }],
    ['from the default when the shape has no value', xy, {}, { x: 90, y: 0 }],
    [
      'polar: radius from the x axis, angle from the y axis',
      polar,
      { adj1: 25_000, adj2: 5_400_000 },
      { x: 500, y: 750 },
    ],
    [
      'polar: the angle of its own position without a value',
      polar,
      { adj1: 50_000 },
      { x: 500, y: 0 },
    ],
  ])('sit at their point %s', (_name, handle, adjust, point) => {
    near(handlePoint(handle, adjust, { adj: 10_000 }, 1000, 1000), point);
  });

  it.each<[string, AdjustHandle, Point, Record<string, number>]>([
    ['between samples', xy, { x: 225, y: 0 }, { adj: 25_000 }],
    ['beyond the samples, bounded to the maximum', xy, { x: 2000, y: 0 }, { adj: 100_000 }],
    [
      'the linear model outside the sampled range',
      {
        ...xy,
        xAxis: axis('adj', PEAK, { base: 100, k: 0.002, min: -50_000 }),
      },
      { x: 50, y: 0 },
      { adj: -25_000 },
    ],
    [
      'the nearest sample when the linear model lands inside the range',
      {
        ...xy,
        xAxis: axis('adj', PEAK, { base: 100, k: 0.002 }),
      },
      { x: 300, y: 0 },
      { adj: 50_000 },
    ],
    [
      'polar, straight up: the angle shifted by a full turn into range',
      polar,
      { x: 500, y: 250 },
      { adj1: 25_000, adj2: 16_200_000 },
    ],
    ['polar, to the right', polar, { x: 1000, y: 500 }, { adj1: 50_000, adj2: 0 }],
  ])('give values for a point %s', (_name, handle, point, values) => {
    expect(adjustForPoint(handle, point, 1000, 1000)).toEqual(values);
  });

  it('moves by a distance from where it sits', () => {
    expect(moveHandle(xy, { adj: 25_000 }, {}, 1000, 1000, 45, 0)).toEqual({ adj: 30_000 });
  });

  it.each<[string, Record<string, unknown>, number, number, number]>([
    ['unrotated: right is right', {}, 1, 0, 9525],
    ['turned 90°: right is up in the shape', { rotation: 90 }, 1, 0, 0],
    ['flipped: right is left in the shape', { flipH: true }, 1, 0, -9525],
  ])('follows the arrow keys in the shape’s own frame, %s', (_name, turn, dx, dy, moved) => {
    const handle: AdjustHandle = {
      x: 0,
      y: 0,
      polar: false,
      xAxis: axis('a', [], { base: 0, k: 1, min: -1e9, max: 1e9 }),
      yAxis: axis('b', [], { base: 0, k: 1, min: -1e9, max: 1e9 }),
    };
    const value = { id: 5, preset: 'rect', adjust: { a: 0, b: 0 }, ...turn };
    const next = movedHandleValue(
      value,
      handle,
      { paths: [], defaults: {}, handles: [] },
      1e6,
      1e6,
      dx,
      dy,
    );
    const adjust = next?.adjust as Record<string, number>;
    expect(adjust.a).toBe(moved);
    if (turn.rotation === 90) expect(adjust.b).toBe(-9525);
  });

  it('gives no new value when the handle is held at its bound', () => {
    const value = { id: 5, preset: 'rect', adjust: { adj: 100_000 } };
    expect(
      movedHandleValue(value, xy, { paths: [], defaults: {}, handles: [] }, 1000, 1000, 5, 0),
    ).toBeNull();
  });
});

describe('resizing a frame', () => {
  const frame = (rotation = 0): Frame => ({ x: 0, y: 0, w: 200, h: 100, rotation });
  it.each<[string, Frame, HandleDirection, number, number, boolean, Partial<Frame>]>([
    ['a corner with the aspect kept', frame(), 'se', 50, 0, true, { x: 0, y: 0, w: 250, h: 125 }],
    ['a corner freely', frame(), 'se', 50, 0, false, { x: 0, y: 0, w: 250, h: 100 }],
    [
      'the left side moves the left edge',
      frame(),
      'w',
      -10,
      0,
      false,
      { x: -10, y: 0, w: 210, h: 100 },
    ],
    [
      'the top-left corner moves the top left',
      frame(),
      'nw',
      10,
      20,
      false,
      { x: 10, y: 20, w: 190, h: 80 },
    ],
    ['never below 8 px', frame(), 'e', -500, 0, false, { x: 0, w: 8 }],
    // The right handle of a box turned 90° points down: the left side's middle stays put.
    [
      'turned 90°, by the pointer in the turned frame',
      { x: 0, y: 0, w: 100, h: 50, rotation: 90 },
      'e',
      0,
      20,
      false,
      { x: -10, y: 10, w: 120, h: 50 },
    ],
  ])('%s', (_name, from, handle, dx, dy, keep, expected) => {
    expect(resizeFrame(from, handle, dx, dy, keep)).toMatchObject(expected);
  });
});

describe('rotating and cursors', () => {
  it.each<[Point, boolean, number]>([
    [{ x: 0, y: -10 }, false, 0],
    [{ x: 10, y: 0 }, false, 90],
    [{ x: 0, y: 10 }, false, 180],
    [{ x: -10, y: 0 }, false, 270],
    [{ x: 1, y: -10 }, false, 5.7],
    [{ x: 1, y: -10 }, true, 0],
    [{ x: 10, y: -9 }, true, 45],
  ])('the pointer at %o (Shift %s) turns the drawing to %d°', (pointer, snap, angle) => {
    expect(rotationFromPointer({ x: 0, y: 0 }, pointer, snap)).toBe(angle);
  });

  it.each<[HandleDirection, number, string]>([
    ['e', 0, 'ew-resize'],
    ['n', 0, 'ns-resize'],
    ['ne', 0, 'nesw-resize'],
    ['se', 0, 'nwse-resize'],
    ['e', 45, 'nwse-resize'],
    ['n', 90, 'ew-resize'],
    ['nw', 270, 'nesw-resize'],
  ])('the %s handle turned %d° shows %s', (handle, rotation, cursor) => {
    expect(resizeCursor(handle, rotation)).toBe(cursor);
  });
});

describe('snapping a moved box', () => {
  const guides = { x: [0, 300, 600], y: [0] };
  it.each<[string, number, number, boolean, { left: number; top: number; snapped: boolean }]>([
    ['its left edge onto the column edge', 3, 40, false, { left: 0, top: 40, snapped: true }],
    ['its centre onto the column centre', 252, 40, false, { left: 250, top: 40, snapped: true }],
    ['its top onto the top', 80, -4, false, { left: 80, top: 0, snapped: true }],
    ['nothing when no guide is near', 80, 40, false, { left: 80, top: 40, snapped: false }],
    ['nothing while the modifier is held', 3, 40, true, { left: 3, top: 40, snapped: false }],
  ])('pulls %s', (_name, left, top, off, expected) => {
    expect(snapBox({ left, top, width: 100, height: 50 }, guides, off)).toEqual(expected);
  });
});

describe('the draw tool band', () => {
  it.each<[string, string, number, number, { width: number; height: number }]>([
    ['a click gives the default size', 'rect', 3, 3, { width: 900_000, height: 900_000 }],
    ['one side under 4 px is not a click', 'rect', 3, 100, { width: 28_575, height: 952_500 }],
    ['a flat line keeps its height of 1 EMU', 'line', 100, 0, { width: 952_500, height: 1 }],
    ['a flat shape is at least 1 px high', 'rect', 100, 0, { width: 952_500, height: 9525 }],
  ])('%s', (_name, preset, w, h, size) => {
    expect(drawnSize(preset, w, h)).toEqual(size);
  });

  it.each<[string, number, number, boolean, boolean, { dx: number; dy: number }]>([
    ['Shift makes a shape square by its larger side', 30, -10, false, true, { dx: 30, dy: -30 }],
    ['without Shift the band follows the pointer', 30, -10, false, false, { dx: 30, dy: -10 }],
    ['Shift snaps a line to 45° keeping its length', 100, 90, true, true, { dx: 95.1, dy: 95.1 }],
  ])('%s', (_name, dx, dy, line, shift, expected) => {
    const got = constrainBand(dx, dy, line, shift);
    expect(got.dx).toBeCloseTo(expected.dx, 1);
    expect(got.dy).toBeCloseTo(expected.dy, 1);
  });
});
