// The touch and compact-zoom rules: fit zoom, pinch limits and snapping,
// keeping the caret above the keyboard and the command bar, placing the
// selection bar, and which word a long press selects.
import { describe, expect, it } from 'vitest';
import {
  autoScrollStep,
  barPosition,
  caretScroll,
  compactPageGap,
  doubleTapZoom,
  fitZoom,
  isDoubleTap,
  pinchResult,
  touchPad,
  usableBottom,
  wordAt,
} from '../src/app/controls/touchRules';

describe('fit zoom', () => {
  it.each([
    ['a Letter page on a phone', 'print', 400, 794, 0.483],
    ['an A4 page in a 390-pixel window', 'print', 374, 794, 0.45],
    ['a page that already fits', 'print', 900, 794, 1],
    ['a landscape page on a phone', 'print', 390, 1123, 0.333],
    ['a tiny window', 'print', 50, 794, 0.1],
    ['the draft view', 'draft', 400, 794, 1],
    ['an unmeasured scroll area', 'print', 0, 794, 1],
    ['an unmeasured page', 'print', 400, 0, 1],
    ['a page width that is not a number', 'print', 400, Number.NaN, 1],
  ] as const)('%s', (_, view, area, page, zoom) => {
    expect(fitZoom(view, area, page)).toBe(zoom);
  });
});

describe('pinch zoom', () => {
  it.each([
    ['spreads within the range', 1, 1.5, false, 1, { zoom: 1.5, fit: false }],
    ['stops at 2', 1, 3, false, 1, { zoom: 2, fit: false }],
    ['stops at 0.5 in the full layout', 1, 0.2, false, 1, { zoom: 0.5, fit: false }],
    [
      'stops at the fit zoom in the compact layout',
      1,
      0.2,
      true,
      0.483,
      { zoom: 0.483, fit: true },
    ],
    ['snaps to the fit zoom when close to it', 1, 0.49, true, 0.483, { zoom: 0.483, fit: true }],
    ['leaves fit mode when away from it', 0.483, 2, true, 0.483, { zoom: 0.966, fit: false }],
    ['rounds to a thousandth', 1, 1.23456, false, 1, { zoom: 1.235, fit: false }],
    ['ignores a change too small to mean anything', 1, 1.004, false, 1, null],
    ['ignores a pinch that is held at the limit', 2, 1.5, false, 1, null],
  ] as const)('%s', (_, start, scale, compact, fit, result) => {
    expect(pinchResult(start, scale, compact, fit)).toEqual(result);
  });

  it.each([
    [1, 0.483, { zoom: 0.483, fit: true }],
    [0.49, 0.483, { zoom: 1, fit: false }],
    [1.5, 0.483, { zoom: 0.483, fit: true }],
  ])('a double tap from %s with fit zoom %s', (zoom, fit, result) => {
    expect(doubleTapZoom(zoom, fit)).toEqual(result);
  });

  it.each([
    [1, 8],
    [0.483, 17],
    [2, 4],
    [8, 2],
  ])('the compact page gap at zoom %s is %s', (zoom, gap) => {
    expect(compactPageGap(zoom)).toBe(gap);
  });

  it.each([
    [{ x: 0, y: 0, at: 0 }, { x: 10, y: 10, at: 200 }, true],
    [{ x: 0, y: 0, at: 0 }, { x: 0, y: 0, at: 300 }, false],
    [{ x: 0, y: 0, at: 0 }, { x: 30, y: 0, at: 100 }, false],
  ])('taps %o and %o make a double tap: %s', (a, b, yes) => {
    expect(isDoubleTap(a, b)).toBe(yes);
  });
});

describe('caret clearance', () => {
  // A phone 844 pixels high with a keyboard covering 300 and a 56-pixel command bar on it.
  const commandBarTop = 844 - 300 - 56;

  it.each([
    ['nothing over the page', [], 428],
    ['a sheet lower than the clearance', [480], 428],
    ['a sheet higher than the clearance', [300], 288],
    ['the find bar and a sheet', [400, 350], 338],
  ])('the usable bottom with %s', (_, covers, bottom) => {
    expect(usableBottom(commandBarTop, covers)).toBe(bottom);
  });

  it.each([
    ['the scroll area ends above the usable bottom', 400, 428, 0],
    ['the keyboard covers the scroll area', 788, 428, 360],
    ['a fraction rounds up', 428.2, 428, 1],
  ])('the touch pad when %s', (_, areaBottom, usable, pad) => {
    expect(touchPad(areaBottom, usable)).toBe(pad);
  });

  const band = { top: 52, bottom: 428 };
  it.each([
    ['inside the band', { top: 200, bottom: 220 }, 0],
    ['below the band', { top: 500, bottom: 520 }, 93],
    ['under half a pixel below', { top: 408.3, bottom: 428.4 }, 0],
    ['taller than the band', { top: 100, bottom: 600 }, 49],
    ['above the band', { top: 10.5, bottom: 30 }, -41],
    ['under half a pixel above', { top: 51.6, bottom: 70 }, 0],
  ])('a caret %s scrolls by %s', (_, caret, delta) => {
    expect(caretScroll(caret, band)).toBe(delta);
  });
});

describe('selection bar and handles', () => {
  const area = { left: 0, top: 44, right: 390, bottom: 700 };
  it.each([
    ['above a selection', { left: 100, top: 300, right: 200, bottom: 320 }, { left: 8, top: 244 }],
    [
      'below a selection near the top',
      { left: 100, top: 60, right: 200, bottom: 80 },
      { left: 8, top: 124 },
    ],
    [
      'inside the right edge',
      { left: 350, top: 300, right: 380, bottom: 320 },
      { left: 82, top: 244 },
    ],
    ['inside the bottom', { left: 100, top: 40, right: 200, bottom: 690 }, { left: 8, top: 644 }],
  ])('the bar sits %s', (_, selection, at) => {
    expect(barPosition(selection, area)).toEqual(at);
  });

  it.each([
    [400, 0],
    [84, 0],
    [83, -1],
    [44, -14],
    [0, -14],
    [661, 1],
    [700, 14],
  ])('a finger at %s scrolls by %s a frame', (y, step) => {
    expect(autoScrollStep(y, area)).toBe(step);
  });
});

describe('the word a long press selects', () => {
  it.each([
    ['a plain word', 'Sales grew fast', 7, 'grew'],
    ['the word before the point at its end', 'Sales grew fast', 10, 'grew'],
    ['a leading apostrophe dropped', "say 'tis so", 6, 'tis'],
    ['an inner apostrophe kept', 'it’s here', 1, 'it’s'],
    ['a hyphenated word', 'a well-known fact', 4, 'well-known'],
    ['a trailing hyphen dropped', 'pre- and post', 1, 'pre'],
    ['digits and underscores', 'id x_42 ok', 4, 'x_42'],
    ['combining marks', 'cafe\u0301 noir', 2, 'cafe\u0301'],
    ['letters outside the basic plane', 'the 𝐀𝐁 end', 5, '𝐀𝐁'],
  ])('%s', (_, text, at, word) => {
    const found = wordAt(text, at);
    expect(found && text.slice(found.from, found.to)).toBe(word);
  });

  it.each([
    ['between spaces', 'a  b', 2],
    ['only punctuation', "x -' y", 3],
    ['an empty text', '', 0],
  ])('no word %s', (_, text, at) => {
    expect(wordAt(text, at)).toBeNull();
  });
});
