// Value rules of the shared controls: lengths, sizes, colours and
// percentages in English and German number formats, and key movement.
import { describe, expect, it } from 'vitest';
import {
  cmToTwips,
  colorToCss,
  commitFontSize,
  formatPercent,
  parseHexColor,
  ptToTwips,
  themeTint,
  twipsToCm,
  twipsToPt,
} from '../src/app/controls/units';
import { gridMove } from '../src/app/controls/colors';
import { menuMove, popupShift } from '../src/app/controls/buttons';

describe('lengths', () => {
  it.each([
    ['2,5', 1417],
    ['2.5', 1417],
    [' -1 ', -567],
    ['', null],
    ['abc', null],
    ['1,2,3', null],
  ])('%j cm is %s twips', (text, twips) => expect(cmToTwips(text)).toBe(twips));
  it.each([
    [108, 'en', '0.19'],
    [1440, 'en', '2.54'],
    [1440, 'de', '2,54'],
    [2835, 'de', '5'],
    [null, 'en', ''],
  ])('%s twips show as %j cm in %s', (twips, language, text) =>
    expect(twipsToCm(twips, language as string)).toBe(text),
  );
  it('converts points', () => {
    expect(twipsToPt(240)).toBe('12');
    expect(twipsToPt(230, 'de')).toBe('11,5');
    expect(ptToTwips('10,5')).toBe(210);
  });
  it.each([
    [1.15, 'en', '115%'],
    [1.15, 'de', '115\u00a0%'],
  ])('%s as a percentage in %s is %j', (factor, language, text) =>
    expect(formatPercent(factor, language)).toBe(text),
  );
});

describe('font size box', () => {
  it.each([
    ['0.5', null],
    ['410', null],
    ['10.5', 1050],
    ['10,5', 1050],
    ['11', null],
    ['', null],
    ['x', null],
    ['409', 40900],
  ])('%j commits %s over 11 pt', (text, size) => expect(commitFontSize(text, 1100)).toBe(size));
});

describe('colours', () => {
  it.each([
    ['FFFFFF', -0.5, '808080'],
    ['4472C4', 0, '4472C4'],
    ['000000', 0.5, '808080'],
  ])('tint of %s by %s is %s', (hex, tint, out) => expect(themeTint(hex, tint)).toBe(out));
  it('lightens accent1 towards white', () => {
    const light = themeTint('4472C4', 0.8);
    expect(parseInt(light.slice(0, 2), 16)).toBeGreaterThan(0xd0);
    expect(light).toBe('DAE3F3');
  });
  it.each([
    ['#1f4e79', '1F4E79'],
    ['1F4E79', '1F4E79'],
    ['1f4e7', null],
    ['##1f4e79', null],
    ['ggg000', null],
  ])('hex field %j picks %s', (text, hex) => expect(parseHexColor(text)).toBe(hex));
  it('resolves colours to CSS without letting other text through', () => {
    expect(colorToCss({ kind: 'rgb', value: 'C00000' })).toBe('#C00000');
    expect(colorToCss({ kind: 'rgb', value: 'red;}' })).toBeNull();
    expect(colorToCss({ kind: 'auto' })).toBeNull();
    expect(colorToCss({ kind: 'theme', value: { slot: 'accent1', tint: 0 } })).toBe('#4472C4');
    expect(colorToCss({ kind: 'theme', value: { slot: 'nope', tint: 0 } })).toBeNull();
  });
});

describe('keys and placement', () => {
  it.each([
    ['ArrowRight', 0, 1],
    ['ArrowDown', 5, 15],
    ['ArrowUp', 5, null],
    ['ArrowRight', 69, null],
    ['ArrowLeft', 60, 59],
    ['Enter', 3, null],
  ])('grid %s from %i goes to %s', (key, from, to) => expect(gridMove(key, from)).toBe(to));
  it.each([
    ['ArrowUp', 0, 4],
    ['ArrowDown', 4, 0],
    ['Home', 3, 0],
    ['End', 0, 4],
    ['a', 0, null],
  ])('menu %s from %i goes to %s', (key, from, to) => expect(menuMove(key, from, 5)).toBe(to));
  it('moves a popup left by its overflow, never past its own left edge', () => {
    expect(popupShift(100, 200, 1000)).toBe(0);
    expect(popupShift(900, 200, 1000)).toBe(-104);
    expect(popupShift(50, 2000, 1000)).toBe(-46);
  });
});
