import { describe, expect, it } from 'vitest';
import {
  balloonAnchors,
  placeBalloons,
  placeIndicators,
  DRAFT_KEY,
} from '../src/write/comments/balloons';
import { indicatorClick } from '../src/write/comments/Indicators';
import { UiStore } from '../src/write/features/uiState';

// A view whose positions lie 10 px apart down the page, 100 px from its left;
// positions from 900 on cannot be placed.
const coords = (pos: number) => {
  if (pos >= 900) throw new RangeError('position out of range');
  return { top: pos * 10, left: 100 + pos };
};
const column = { top: 50, left: 700 };

describe('balloon anchors', () => {
  it('reads each thread root at the text after its start marker, relative to the column', () => {
    const ranges = [
      { id: 3, start: 4, end: 9 },
      { id: 7, start: 20, end: 30 },
      { id: 3, start: 40, end: 45 },
      { id: 8, start: 25, end: 28 },
    ];
    // 8 is a reply, so it has no balloon of its own; 3's second range does not count.
    expect(balloonAnchors(coords, ranges, new Set([3, 7]), null, column)).toEqual([
      { key: '3', anchor: 0, x: -595 },
      { key: '7', anchor: 160, x: -579 },
    ]);
  });

  it('adds the draft at its start, divides by the zoom and leaves out what cannot be placed', () => {
    const ranges = [
      { id: 1, start: 10, end: 12 },
      { id: 2, start: 950, end: 960 },
    ];
    expect(balloonAnchors(coords, ranges, new Set([1, 2]), 15, column, 2)).toEqual([
      { key: '1', anchor: 30, x: -294.5 },
      { key: DRAFT_KEY, anchor: 50, x: -292.5 },
    ]);
    expect(balloonAnchors(coords, [], new Set(), 901, column)).toEqual([]);
  });
});

describe('balloon placement from anchors', () => {
  const at = (key: string, anchor: number) => ({ key, anchor, x: 0 });

  it('stacks unmeasured balloons 72 high and 8 apart from their common anchor', () => {
    const anchors = balloonAnchors(
      () => ({ top: 250, left: 0 }),
      [
        { id: 1, start: 1, end: 3 },
        { id: 2, start: 1, end: 3 },
        { id: 3, start: 1, end: 3 },
      ],
      new Set([1, 2, 3]),
      null,
      column,
    );
    expect([...placeBalloons(anchors, new Map(), null)]).toEqual([
      ['1', 200],
      ['2', 280],
      ['3', 360],
    ]);
  });

  it('uses measured heights and keeps the draft beside its text', () => {
    const anchors = [at('1', 100), at('2', 120), at(DRAFT_KEY, 130)];
    const heights = new Map([
      ['1', 30],
      ['2', 40],
      [DRAFT_KEY, 90],
    ]);
    expect(Object.fromEntries(placeBalloons(anchors, heights, DRAFT_KEY))).toEqual({
      '1': 130 - 8 - 40 - 8 - 30,
      '2': 130 - 8 - 40,
      [DRAFT_KEY]: 130,
    });
    // Without the draft fixed, the later balloons make way for the earlier ones.
    expect(Object.fromEntries(placeBalloons(anchors, heights, null))).toEqual({
      '1': 100,
      '2': 138,
      [DRAFT_KEY]: 186,
    });
  });

  // A page gap 40 high at `gapTop`, a balloon's text 50 above it and the
  // draft's 50 below it; balloons 72 high.
  it.each([
    ['moves a balloon that would lie across a page gap below it', 1050, null, [1098, 1178]],
    [
      'keeps the draft beside its text below a gap, the balloon before it going up above the gap',
      1050,
      DRAFT_KEY,
      [970, 1100],
    ],
    [
      'stacks both down from the top where the balloon before the draft has no room above the gap',
      50,
      DRAFT_KEY,
      [98, 178],
    ],
  ])('%s', (_name, gapTop, fixed, tops) => {
    const placed = placeBalloons(
      [at('1', gapTop - 50), at(DRAFT_KEY, gapTop + 50)],
      new Map(),
      fixed,
      [{ top: gapTop, bottom: gapTop + 40 }],
    );
    expect([placed.get('1'), placed.get(DRAFT_KEY)]).toEqual(tops);
  });
});

describe('the indicator column', () => {
  const at = (key: string, anchor: number) => ({ key, anchor, x: 0 });
  const view = new UiStore().getState().comments;

  it('stacks indicators 24 high and 2 apart, the active one beside its text', () => {
    const anchors = [at('1', 100), at('2', 100), at('3', 100)];
    expect([...placeIndicators(anchors, null)]).toEqual([
      ['1', 100],
      ['2', 126],
      ['3', 152],
    ]);
    expect(placeIndicators(anchors, '3').get('3')).toBe(100);
    expect(placeIndicators(anchors, '3').get('1')).toBe(48);
  });

  it.each([
    ['simple markup opens a closed thread', { markup: 'simple' }, '4', { active: '4' }],
    [
      'simple markup closes the open thread',
      { markup: 'simple', active: '4' },
      '4',
      { active: null },
    ],
    [
      'simple markup moves to another thread',
      { markup: 'simple', active: '2' },
      '4',
      { active: '4' },
    ],
    ['hidden comments are shown again', { show: false }, '4', { show: true, active: '4' }],
  ] as const)('%s', (_name, state, id, change) => {
    expect(indicatorClick({ ...view, ...state }, id)).toEqual(change);
  });
});
