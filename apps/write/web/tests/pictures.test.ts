import { describe, expect, it } from 'vitest';
import {
  anchorLayout,
  defaultAnchor,
  moveAnchor,
  positionOf,
  withPosition,
  withWrap,
  type PlacementBox,
} from '../src/write/pictures/anchor';
import {
  croppedSize,
  dragCrop,
  fillCrop,
  fitCrop,
  imageBox,
  NO_CROP,
  withCrop,
} from '../src/write/pictures/crop';
import { fittedSize, pictureFileProblem, textWidth } from '../src/write/features/pictureFiles';
import type { JsonObject } from '../src/write/model/types';
import { resizedSize } from '../src/write/pictures/pictureView';
import { defaultDrawingSize } from '../src/write/pictures/insert';
import {
  fillColour,
  lineStroke,
  rectangleOutline,
  ShapeCache,
  shapeKey,
  shapeQuery,
} from '../src/write/pictures/shapes';

const EMU = 9525;
const box: PlacementBox = {
  width: 100,
  height: 50,
  indentLeft: 0,
  indentRight: 0,
  columnWidth: 600,
  page: { width: 800, marginLeft: 100, columnWidth: 600 },
};
const sheet = { paraTop: 300, height: 1100, bodyTop: 100, bodyBottom: 1000 };

const anchor = (
  wrap: string,
  h: [string, string, number | string],
  v: [string, string, number | string] = ['paragraph', 'offset', 0],
  extra: JsonObject = {},
): JsonObject => ({
  wrap,
  h: { relativeTo: h[0], place: { kind: h[1], value: h[2] } },
  v: { relativeTo: v[0], place: { kind: v[1], value: v[2] } },
  ...extra,
});

describe('anchor layout', () => {
  it.each<[string, JsonObject, Partial<PlacementBox>, string, Record<string, string>]>([
    [
      'behind: offset from the page, z below the text',
      anchor('behind', ['page', 'offset', 50 * EMU], ['paragraph', 'offset', 20 * EMU], {
        z: 251658240 + 5,
      }),
      {},
      'behind',
      { position: 'absolute', left: '-50px', top: '20px', 'z-index': String(-1e9 + 5) },
    ],
    [
      'in front: percent of the column, line-relative',
      anchor('inFront', ['column', 'percent', 50000], ['line', 'offset', 10 * EMU]),
      { lineTop: 30 },
      'front',
      { left: '300px', top: '40px', 'z-index': '3' },
    ],
    [
      'in front: right of the right margin area',
      anchor('inFront', ['rightMargin', 'align', 'right']),
      {},
      'front',
      { left: '600px' },
    ],
    [
      'top and bottom: block with the margins',
      anchor('topAndBottom', ['column', 'offset', 40 * EMU], ['paragraph', 'offset', 10 * EMU], {
        distance: { top: 5 * EMU, bottom: 7 * EMU },
      }),
      { indentLeft: 20 },
      'block',
      { display: 'block', 'margin-left': '20px', 'margin-top': '15px', 'margin-bottom': '7px' },
    ],
    [
      'top and bottom below another: its offset counts from the paragraph, not the one above',
      anchor('topAndBottom', ['column', 'offset', 0], ['paragraph', 'offset', 120 * EMU]),
      { blocksAbove: 100 },
      'block',
      { 'margin-top': '20px' },
    ],
    [
      'top and bottom overlapped by the one above starts right below it',
      anchor('topAndBottom', ['column', 'offset', 0], ['paragraph', 'offset', 60 * EMU]),
      { blocksAbove: 100 },
      'block',
      { 'margin-top': '0px' },
    ],
    [
      'square aligned right floats right',
      anchor('square', ['margin', 'align', 'right']),
      {},
      'float-right',
      { float: 'right', 'margin-right': '0px' },
    ],
    [
      'square in the middle with room both sides is placed absolutely',
      anchor('square', ['column', 'offset', 250 * EMU], ['paragraph', 'offset', 12 * EMU], {
        distance: { left: 12 * EMU, right: 12 * EMU },
      }),
      {},
      'both',
      { position: 'absolute', left: '250px', top: '12px' },
    ],
    [
      'square near the left edge floats left',
      anchor('tight', ['column', 'offset', 30 * EMU]),
      {},
      'float-left',
      { float: 'left', 'margin-left': '30px' },
    ],
    [
      'square with its centre in the right half floats right',
      anchor('through', ['column', 'offset', 450 * EMU]),
      {},
      'float-right',
      { 'margin-right': '50px' },
    ],
    [
      'wrap side left always floats right',
      anchor('square', ['column', 'offset', 250 * EMU], undefined, { wrapSide: 'left' }),
      {},
      'float-right',
      { float: 'right' },
    ],
    [
      'wrap side right with a right centre still floats left',
      anchor('square', ['column', 'offset', 450 * EMU], undefined, { wrapSide: 'right' }),
      {},
      'float-left',
      { float: 'left', 'margin-left': '450px' },
    ],
    [
      'without a column width a centred object floats left with a CSS edge',
      anchor('square', ['column', 'align', 'center']),
      { columnWidth: null, indentLeft: 10, indentRight: 10 },
      'float-left',
      { 'margin-left': 'calc(calc((100% + 20px - 100px) / 2) - 10px)' },
    ],
    [
      'page-relative vertical offset is taken on the sheet',
      anchor('inFront', ['column', 'offset', 0], ['page', 'offset', 400 * EMU]),
      { sheet },
      'front',
      { top: '100px' },
    ],
    [
      'margin-relative bottom alignment',
      anchor('inFront', ['column', 'offset', 0], ['margin', 'align', 'bottom']),
      { sheet },
      'front',
      { top: '650px' },
    ],
    [
      'bottom margin centred',
      anchor('behind', ['column', 'offset', 0], ['bottomMargin', 'align', 'center']),
      { sheet },
      'behind',
      { top: '725px' },
    ],
    [
      'page-relative without a sheet frame is at 0',
      anchor('inFront', ['column', 'offset', 0], ['page', 'offset', 400 * EMU]),
      {},
      'front',
      { top: '0px' },
    ],
  ])('%s', (_name, a, over, mode, css) => {
    const placed = anchorLayout(a, { ...box, ...over });
    expect(placed.mode).toBe(mode);
    expect(placed.css).toMatchObject(css);
  });

  it('caps the stacking of documents from elsewhere', () => {
    const placed = anchorLayout(
      anchor('inFront', ['column', 'offset', 0], undefined, { z: 2e9 }),
      box,
    );
    expect(placed.css['z-index']).toBe(String(3 + 9e8));
  });
});

describe('anchor edits', () => {
  it('chooses wraps: an inline object gets the default, an anchored one keeps its place', () => {
    expect(withWrap(null, 'square')).toEqual(defaultAnchor('square'));
    expect(defaultAnchor('tight').distance).toEqual({
      top: 0,
      bottom: 0,
      left: 114300,
      right: 114300,
    });
    expect(defaultAnchor('behind').distance).toEqual({ top: 0, bottom: 0, left: 0, right: 0 });
    const placed = moveAnchor(defaultAnchor('square'), 10, 20, 5, 5);
    expect(withWrap(placed, 'behind')).toEqual({ ...placed, wrap: 'behind' });
    expect(withWrap(placed, 'inline')).toBeNull();
  });

  it('sets and reads position presets', () => {
    const mid = withPosition(null, 'middle-center');
    expect(mid.wrap).toBe('square');
    expect(mid.v).toEqual({ relativeTo: 'margin', place: { kind: 'align', value: 'center' } });
    expect(positionOf(mid)).toBe('middle-center');
    expect(withPosition({ ...defaultAnchor('behind') }, 'top-left').wrap).toBe('square');
    expect(withPosition(defaultAnchor('topAndBottom'), 'top-left').wrap).toBe('topAndBottom');
    expect(positionOf(defaultAnchor('square'))).toBeNull();
  });

  it('moves an anchor to a column and paragraph offset', () => {
    expect(moveAnchor(defaultAnchor('square'), 10, 20, 3, -4.5)).toMatchObject({
      h: { relativeTo: 'column', place: { kind: 'offset', value: 13 * EMU } },
      v: { relativeTo: 'paragraph', place: { kind: 'offset', value: Math.round(15.5 * EMU) } },
    });
  });
});

describe('crop values', () => {
  it.each([
    [
      '4:3 filling 1:1 crops left and right',
      fillCrop(4 / 3, 1),
      { left: 12500, top: 0, right: 12500, bottom: 0 },
    ],
    [
      '3:4 filling 1:1 crops top and bottom',
      fillCrop(3 / 4, 1),
      { left: 0, top: 12500, right: 0, bottom: 12500 },
    ],
    ['equal ratios crop nothing', fillCrop(1.5, 1.5), NO_CROP],
    [
      'a square picture fitted into a 2:1 frame gets space left and right',
      fitCrop(1, 2),
      { left: -50000, top: 0, right: -50000, bottom: 0 },
    ],
    [
      'a 2:1 picture fitted into a square frame gets space above and below',
      fitCrop(2, 1),
      { left: 0, top: -50000, right: 0, bottom: -50000 },
    ],
  ])('%s', (_name, got, want) => expect(got).toEqual(want));

  it('cropping 10 % from the left shrinks the width by 10 % at the same scale', () => {
    const to = dragCrop(NO_CROP, 'w', 20, 0, { width: 200, height: 100 });
    expect(to).toEqual({ left: 10000, top: 0, right: 0, bottom: 0 });
    expect(croppedSize({ width: 200 * EMU, height: 100 * EMU }, NO_CROP, to)).toEqual({
      width: 180 * EMU,
      height: 100 * EMU,
    });
    // The full image stays 200 px wide and is shifted by the cropped part.
    expect(imageBox(180, 100, to)).toEqual({ width: 200, height: 100, left: -20, top: -0 });
  });

  it('keeps 1 % between opposite edges', () => {
    const to = dragCrop({ left: 50000, top: 0, right: 0, bottom: 0 }, 'e', -500, 0, {
      width: 100,
      height: 100,
    });
    expect(to.right).toBe(49000);
    expect(dragCrop(NO_CROP, 'se', -1000, -1000, { width: 100, height: 100 })).toMatchObject({
      right: 99000,
      bottom: 99000,
    });
  });

  it('stores a crop in the format and removes it when empty', () => {
    expect(withCrop({ shadow: true }, NO_CROP)).toEqual({ shadow: true });
    expect(withCrop({ crop: { left: 5, top: 0, right: 0, bottom: 0 } }, NO_CROP)).toBeNull();
    expect(withCrop(null, { left: 1, top: 2, right: 3, bottom: 4 })).toEqual({
      crop: { left: 1, top: 2, right: 3, bottom: 4 },
    });
  });
});

describe('inserted picture size', () => {
  const a4 = { width: 11906, height: 16838, margins: { left: 1440, right: 1440 } };
  it.each([
    [
      'a 4000 × 3000 picture on A4 fits the text width',
      { width: 4000, height: 3000 },
      textWidth(a4),
      [602, 451.6],
    ],
    ['a 100 × 50 picture keeps its size', { width: 100, height: 50 }, textWidth(a4), [100, 50]],
    [
      'without a page the width is 600 px',
      { width: 1200, height: 600 },
      textWidth(null),
      [600, 300],
    ],
    ['a zero side counts as 96 px', { width: 0, height: 50 }, 600, [96, 50]],
  ] as const)('%s', (_name, natural, available, [w, h]) => {
    const size = fittedSize(natural, available);
    expect(size.width / EMU).toBeCloseTo(w, 0);
    expect(size.height / EMU).toBeCloseTo(h, 0);
    expect(size.width / size.height).toBeCloseTo((natural.width || 96) / natural.height, 2);
  });

  it.each([
    [{ type: 'image/png', size: 1000 }, null],
    [{ type: '', size: 1000 }, null],
    [{ type: 'image/svg+xml', size: 1000 }, 'write.picture.badType'],
    [{ type: 'application/pdf', size: 1000 }, 'write.picture.badType'],
    [{ type: 'image/jpeg', size: 25 * 1024 * 1024 + 1 }, 'write.picture.tooLarge'],
    [{ type: 'image/gif', size: 0 }, 'write.picture.damaged'],
  ])('checks %j before reading it', (file, problem) =>
    expect(pictureFileProblem(file)).toBe(problem),
  );
});

describe('size handles and new drawings', () => {
  it.each([
    ['se', 50, 0, { width: 250, height: 125 }],
    ['se', 10, 40, { width: 280, height: 140 }],
    ['nw', 100, 0, { width: 100, height: 50 }],
    ['e', 30, 99, { width: 230, height: 100 }],
    ['n', 0, 95, { width: 200, height: 8 }],
    ['w', 500, 0, { width: 8, height: 100 }],
  ] as const)('dragging %s by %i, %i', (handle, dx, dy, size) =>
    expect(resizedSize({ width: 200, height: 100 }, handle, dx, dy)).toEqual(size),
  );

  it.each([
    ['rightArrow', 3.5, 1.8],
    ['homePlate', 3.5, 1.8],
    ['upArrow', 2.5, 2.5],
    ['upDownArrow', 2.5, 2.5],
    ['rect', 2.5, 2.5],
    ['textBox', 5, 2.5],
    ['canvas', 15, 6],
  ])('a new %s is %f × %f cm', (preset, w, h) =>
    expect(defaultDrawingSize(preset)).toEqual({ width: w * 360000, height: h * 360000 }),
  );

  it('a new line is 4 cm wide and 1 EMU high', () =>
    expect(defaultDrawingSize('line')).toEqual({ width: 4 * 360000, height: 1 }));
});

describe('shape outlines', () => {
  it('asks in whole pixels and keys by preset, size and sorted adjust values', () => {
    const q = shapeQuery('roundRect', 100 * EMU + 3000, 0, { b: 2, a: 1, bad: 'x' });
    expect(q).toEqual({ preset: 'roundRect', w: 100 * EMU, h: EMU, adjust: { b: 2, a: 1 } });
    expect(shapeKey(q)).toBe(`roundRect|${100 * EMU}x${EMU}|a=1,b=2`);
    expect(shapeQuery('rect', EMU, EMU, {})).not.toHaveProperty('adjust');
  });

  it('asks once per batch, keeps answers and falls back to a rectangle', async () => {
    const cache = new ShapeCache();
    const asked: unknown[][] = [];
    let fail = true;
    cache.fetcher = (queries) => {
      asked.push(queries);
      return fail ? Promise.reject(new Error('down')) : Promise.resolve([{ paths: [] }, null]);
    };
    const a = shapeQuery('ellipse', EMU, EMU);
    const b = shapeQuery('heart', EMU, EMU);
    expect(await cache.load(a)).toEqual(rectangleOutline(a));
    // Not cached after a failure: asking again joins the next batch.
    expect(cache.get(a)).toBeUndefined();
    fail = false;
    const [oa, ob] = await Promise.all([cache.load(a), cache.load(b)]);
    expect(asked).toEqual([[a], [a, b]]);
    expect(oa.paths).toEqual([]);
    expect(ob).toEqual(rectangleOutline(b));
    expect(cache.get(a)).toBe(oa);
  });

  it('tells views of answers only, so a refusing engine is not asked again by their redraw', async () => {
    const cache = new ShapeCache();
    let fail = true;
    let asked = 0;
    cache.fetcher = (queries) => {
      asked += 1;
      return fail ? Promise.reject(new Error('down')) : Promise.resolve(queries.map(() => null));
    };
    const a = shapeQuery('ellipse', EMU, EMU);
    let redraws = 0;
    // A view redraws on every notice, asking for its outline again.
    cache.subscribe(() => {
      redraws += 1;
      cache.get(a);
    });
    cache.get(a);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect([asked, redraws]).toEqual([1, 0]);
    fail = false;
    await cache.load(a);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect([asked, redraws]).toEqual([2, 1]);
  });

  it.each([
    [
      {
        fill: { kind: 'solid', value: { kind: 'rgb', value: '000000' } },
        width: 38100,
        dash: 'dash',
      },
      { width: 4, dash: [16, 12] },
    ],
    [
      {
        fill: { kind: 'solid', value: { kind: 'rgb', value: '000000' } },
        width: 1000,
        dash: 'dot',
      },
      { width: 0.5, dash: [1, 2] },
    ],
    [
      { fill: { kind: 'solid', value: { kind: 'rgb', value: 'ff0000' } }, width: 9525 },
      { colour: '#ff0000', dash: [] },
    ],
  ])('strokes %j', (line, want) => expect(lineStroke(line)).toMatchObject(want));

  it('draws no line or fill that is not solid', () => {
    expect(lineStroke({ fill: { kind: 'none' }, width: 9525 })).toBeNull();
    expect(fillColour({ kind: 'gradient' })).toBeNull();
  });
});
