// The shape styles: what each family sets, and how a group passes a style on.
import { describe, expect, it } from 'vitest';
import en from '../src/write/locales/en';
import de from '../src/write/locales/de';
import type { JsonObject } from '../src/write/model/types';
import {
  passedOn,
  SHAPE_STYLE_FAMILIES,
  SHAPE_STYLES,
  shapeStylePatch,
  withShapeStyle,
} from '../src/write/pictures/shapeStyles';

const theme = (slot: string, tint = 0): JsonObject => ({ kind: 'theme', value: { slot, tint } });
const solid = (value: JsonObject): JsonObject => ({ kind: 'solid', value });

describe('shape styles', () => {
  it('lists six accents of each family in gallery order, each family named in both catalogues', () => {
    expect(SHAPE_STYLES.map((s) => s.id)).toEqual(
      ['fill', 'light', 'outline'].flatMap((f) => [1, 2, 3, 4, 5, 6].map((n) => `${f}-accent${n}`)),
    );
    const keys = SHAPE_STYLE_FAMILIES.map((f) => `write.shapeStyle.${f}`);
    expect(keys.filter((k) => !(k in en) || !(k in de))).toEqual([]);
  });

  it.each([
    ['fill-accent1', solid(theme('accent1')), theme('accent1', -0.5), theme('light1')],
    ['fill-accent6', solid(theme('accent6')), theme('accent6', -0.5), theme('light1')],
    ['light-accent2', solid(theme('accent2', 0.8)), theme('accent2'), theme('dark1')],
    ['outline-accent4', solid({ kind: 'rgb', value: 'FFFFFF' }), theme('accent4'), theme('dark1')],
  ])('%s sets fill, a 1 pt outline and the text colour', (id, fill, line, textColor) => {
    expect(shapeStylePatch(id)).toEqual({
      fill,
      line: { fill: solid(line), width: 12_700 },
      textColor,
    });
  });

  it('replaces only the colours of a drawing and refuses unknown ids', () => {
    const shape: JsonObject = {
      id: 7,
      preset: 'ellipse',
      width: 100,
      height: 100,
      fill: { kind: 'none' },
      line: { fill: solid({ kind: 'rgb', value: '000000' }), width: 38_100, dash: 'dash' },
      text: { blocks: [] },
    };
    const styled = withShapeStyle(shape, 'light-accent3')!;
    expect(styled).toEqual({
      ...shape,
      fill: solid(theme('accent3', 0.8)),
      line: { fill: solid(theme('accent3')), width: 12_700 },
      textColor: theme('dark1'),
    });
    expect(withShapeStyle(shape, 'fill-accent7')).toBeNull();
    expect(withShapeStyle(shape, '__proto__')).toBeNull();
  });

  it('passes a group’s style on to its members at every depth, leaving pictures alone', () => {
    const picture: JsonObject = { id: 3, kind: 'picture', preset: 'rect', width: 1, height: 1 };
    const inner: JsonObject = { id: 4, preset: 'rect', width: 1, height: 1 };
    const group: JsonObject = {
      id: 1,
      kind: 'group',
      preset: 'rect',
      width: 2,
      height: 2,
      children: [
        picture,
        { id: 2, kind: 'group', preset: 'rect', width: 1, height: 1, children: [inner] },
      ],
    };
    const styled = withShapeStyle(group, 'fill-accent2')!;
    const children = styled.children as JsonObject[];
    expect(children[0]).toBe(picture);
    const nested = (children[1]!.children as JsonObject[])[0]!;
    for (const member of [styled, children[1]!, nested])
      expect(member).toMatchObject({
        fill: solid(theme('accent2')),
        textColor: theme('light1'),
      });
  });

  it('passes on only the colour that changed, and nothing from a drawing that is no group', () => {
    const own = { fill: solid({ kind: 'rgb', value: '00FF00' }), width: 9525 };
    const member: JsonObject = { id: 2, preset: 'rect', width: 1, height: 1, line: own };
    const group: JsonObject = {
      id: 1,
      kind: 'group',
      preset: 'rect',
      width: 1,
      height: 1,
      fill: solid(theme('accent5')),
      children: [member],
    };
    const [passed] = passedOn(group, ['fill']).children as JsonObject[];
    expect(passed).toEqual({ ...member, fill: solid(theme('accent5')) });
    const canvas = { ...group, kind: 'canvas' };
    expect(passedOn(canvas, ['fill'])).toBe(canvas);
  });
});
