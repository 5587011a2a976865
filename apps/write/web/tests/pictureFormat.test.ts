import { describe, expect, it } from 'vitest';
import type { JsonObject } from '../src/write/model/types';
import { pictureFilter, pictureFrameCss } from '../src/write/schema/css';
import {
  aspectCropped,
  borderColour,
  cleanFormat,
  correctionOf,
  CORRECTIONS,
  PICTURE_STYLES,
  recolorOf,
  softEdgeChecked,
  withBevel,
  withBorderColour,
  withBorderOutline,
  withCorrection,
  withPictureStyle,
  withRecolor,
  withShadow,
  withSoftEdge,
} from '../src/write/pictures/pictureFormat';

const rgb = (value: string) => ({ kind: 'rgb', value });
const solid = (value: string) => ({ kind: 'solid', value: rgb(value) });
const style = (id: string) => PICTURE_STYLES.find((s) => s.id === id)!;

describe('picture format records', () => {
  it.each<[string, JsonObject, JsonObject | null]>([
    ['defaults dropped', { shadow: false, brightness: 0, recolor: 'none', bevel: null }, null],
    [
      'set members kept',
      { shadow: true, contrast: -20000, recolor: 'sepia' },
      {
        shadow: true,
        contrast: -20000,
        recolor: 'sepia',
      },
    ],
    ['an empty record is no format', {}, null],
  ])('%s', (_name, format, expected) => {
    expect(cleanFormat(format)).toEqual(expected);
  });

  it('changes go through the same clean-up', () => {
    // Setting the last member back to its default leaves no format at all.
    expect(withCorrection({ brightness: 20000 }, 0, 0)).toBeNull();
    expect(withRecolor({ recolor: 'grayscale' }, 'none')).toBeNull();
    expect(withShadow({ shadow: true, recolor: 'sepia' }, false)).toEqual({ recolor: 'sepia' });
    expect(withSoftEdge({ softEdge: 63500 }, 0)).toBeNull();
    expect(
      withBevel({ bevel: { preset: 'circle', width: 76200, height: 25400 } }, null),
    ).toBeNull();
  });
});

describe('corrections', () => {
  it('offer every brightness with every contrast, a row per brightness', () => {
    expect(CORRECTIONS).toHaveLength(25);
    expect(CORRECTIONS.slice(0, 2).map((c) => [c.brightness, c.contrast])).toEqual([
      [-40000, -40000],
      [-40000, -20000],
    ]);
    expect(CORRECTIONS[12]).toMatchObject({ brightness: 0, contrast: 0 });
  });

  it('select the entry of the current values, 0 when absent', () => {
    expect(correctionOf(null)).toBe('0:0');
    expect(correctionOf({ brightness: 20000 })).toBe('20000:0');
    expect(CORRECTIONS.some((c) => c.id === correctionOf({ contrast: -40000 }))).toBe(true);
  });

  it('set both values and keep the rest', () => {
    expect(withCorrection({ recolor: 'sepia', brightness: 1 }, 40000, -20000)).toEqual({
      recolor: 'sepia',
      brightness: 40000,
      contrast: -20000,
    });
  });

  it('read an unknown recolour as none', () => {
    expect(recolorOf({ recolor: 'purple' })).toBe('none');
    expect(recolorOf({ recolor: 'washout' })).toBe('washout');
  });
});

describe('picture styles', () => {
  const styled: JsonObject = {
    border: { fill: solid('FF0000'), width: 12700, dash: 'dash' },
    geometry: 'ellipse',
    shadow: true,
    brightness: 20000,
    recolor: 'grayscale',
    crop: { left: 1000, top: 0, right: 0, bottom: 0 },
  };

  it.each<[string, JsonObject]>([
    ['simpleBlack', { border: { fill: solid('000000'), width: 76200 } }],
    ['dropShadow', { shadow: true }],
    ['snipped', { geometry: 'snip1Rect' }],
    [
      'ovalFrame',
      { geometry: 'ellipse', border: { fill: solid('FFFFFF'), width: 57150 }, shadow: true },
    ],
  ])('%s replaces border, geometry and shadow only', (id, own) => {
    expect(withPictureStyle(styled, style(id))).toEqual({
      brightness: 20000,
      recolor: 'grayscale',
      crop: styled.crop,
      ...own,
    });
  });

  it('a style on an unformatted picture is the style itself', () => {
    expect(withPictureStyle(null, style('rounded'))).toEqual({ geometry: 'roundRect' });
  });
});

describe('effects', () => {
  it('store soft edges in EMU and check them within 1 EMU', () => {
    expect(withSoftEdge(null, 2.5)).toEqual({ softEdge: 31750 });
    expect(softEdgeChecked({ softEdge: 31751 }, 2.5)).toBe(true);
    expect(softEdgeChecked({ softEdge: 31753 }, 2.5)).toBe(false);
    expect(softEdgeChecked(null, 0)).toBe(true);
  });

  it.each([
    ['circle', 25400],
    ['angle', 76200],
    ['coolSlant', 76200],
    ['hardEdge', 76200],
    ['artDeco', 25400],
  ] as const)('bevel %s is 76200 wide and %i high', (preset, height) => {
    expect(withBevel({ shadow: true }, preset)).toEqual({
      shadow: true,
      bevel: { preset, width: 76200, height },
    });
  });
});

describe('picture border', () => {
  const dashed = { border: { fill: solid('FF0000'), width: 38100, dash: 'dot' } };

  it.each<[string, JsonObject | null, JsonObject | null, JsonObject | null]>([
    [
      'a colour keeps the width and dash',
      dashed,
      rgb('00FF00'),
      {
        border: { fill: solid('00FF00'), width: 38100, dash: 'dot' },
      },
    ],
    [
      'a first colour gets the thin default',
      null,
      rgb('00FF00'),
      {
        border: { fill: solid('00FF00'), width: 9525 },
      },
    ],
    [
      'a colour on a border without a fill starts afresh',
      { border: { fill: { kind: 'none' }, width: 50000 } },
      rgb('00FF00'),
      { border: { fill: solid('00FF00'), width: 9525 } },
    ],
    ['none removes the border', { ...dashed, shadow: true }, null, { shadow: true }],
  ])('%s', (_name, format, colour, expected) => {
    expect(withBorderColour(format, colour)).toEqual(expected);
  });

  it('shows only a solid border colour', () => {
    expect(borderColour(dashed)).toEqual(rgb('FF0000'));
    expect(borderColour({ border: { fill: { kind: 'none' }, width: 9525 } })).toBeNull();
  });

  it.each<[string, JsonObject | null, Parameters<typeof withBorderOutline>[1], JsonObject | null]>([
    [
      'a weight keeps the colour',
      dashed,
      { weightPt: 6 },
      {
        border: { fill: solid('FF0000'), width: 76200, dash: 'dot' },
      },
    ],
    [
      'a weight without a border draws black',
      null,
      { weightPt: 0.5 },
      {
        border: { fill: solid('000000'), width: 6350 },
      },
    ],
    [
      'a dash without a border draws black',
      { shadow: true },
      { dash: 'longDash' },
      {
        shadow: true,
        border: { fill: solid('000000'), width: 9525, dash: 'longDash' },
      },
    ],
    [
      'solid removes the dash',
      dashed,
      { dash: 'solid' },
      {
        border: { fill: solid('FF0000'), width: 38100 },
      },
    ],
    ['no outline removes the border', dashed, 'none', null],
  ])('%s', (_name, format, change, expected) => {
    expect(withBorderOutline(format, change)).toEqual(expected);
  });
});

describe('aspect ratio crop', () => {
  it('crops a 4:3 picture to 1:1, centred, keeping its scale', () => {
    const r = aspectCropped({ width: 400 * 9525, height: 300 * 9525 }, { shadow: true }, 1);
    expect(r.format).toEqual({
      shadow: true,
      crop: { left: 12500, top: 0, right: 12500, bottom: 0 },
    });
    expect(r).toMatchObject({ width: 300 * 9525, height: 300 * 9525 });
  });

  it('starts from the uncropped image and crops nothing at its own ratio', () => {
    // 300 × 300 visible of a 400 × 300 image, asked for 4:3 again.
    const cropped = { crop: { left: 12500, top: 0, right: 12500, bottom: 0 } };
    const r = aspectCropped({ width: 300 * 9525, height: 300 * 9525 }, cropped, 4 / 3);
    expect(r).toEqual({ width: 400 * 9525, height: 300 * 9525, format: null });
  });
});

describe('picture frame rendering', () => {
  it.each<[string, JsonObject, string[]]>([
    [
      'a dotted solid border is an inset outline',
      { border: { fill: solid('FF0000'), width: 38100, dash: 'squareDot' } },
      ['outline: 4px dotted #FF0000', 'outline-offset: -2px'],
    ],
    [
      'an unresolved border colour is black',
      { border: { fill: { kind: 'solid', value: { kind: 'auto' } }, width: 1000, dash: 'dash' } },
      ['outline: 1px dashed #000000'],
    ],
    ['a shadow', { shadow: true }, ['box-shadow: 2.8px 2.8px 5px rgba(0, 0, 0, 0.4)']],
    ['an oval', { geometry: 'ellipse' }, ['border-radius: 50%']],
    ['a rounded rectangle', { geometry: 'roundRect' }, ['border-radius: 10px']],
    ['a snipped corner', { geometry: 'snip1Rect' }, ['border-top-right-radius: 10px']],
    [
      'a soft edge bounded to half the smaller side',
      { softEdge: 50 * 12700 },
      ['linear-gradient(to right, transparent, #000 30px,'],
    ],
  ])('%s', (_name, format, parts) => {
    const css = pictureFrameCss(format, 120, 60);
    for (const part of parts) expect(css.frame).toContain(part);
    expect(css.clip).toBeNull();
  });

  it('leaves other presets to a clip path and no border unless solid', () => {
    const css = pictureFrameCss(
      { geometry: 'star5', border: { fill: { kind: 'none' }, width: 9525 } },
      120,
      60,
    );
    expect(css).toEqual({ frame: '', bevel: '', clip: 'star5' });
  });

  it.each([
    [
      'circle',
      'inset 2.67px 2.67px 4px 2px rgba(255, 255, 255, 0.5), inset -2.67px -2.67px 4px 2px',
    ],
    ['angle', 'inset 8px 8px 0px 2px rgba(255, 255, 255, 0.5), inset -8px -8px 0px 2px'],
  ] as const)('draws the %s bevel as two inset shadows', (preset, shadows) => {
    const bevel = withBevel(null, preset)!;
    expect(pictureFrameCss(bevel, 120, 60).bevel).toContain(shadows);
  });

  it('filters brightness, contrast and recolour together', () => {
    expect(pictureFilter({ brightness: 20000, contrast: 40000, recolor: 'sepia' })).toBe(
      'filter: brightness(1.2) contrast(1.667) sepia(1)',
    );
  });
});
