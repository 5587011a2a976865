import { describe, expect, it } from 'vitest';
import type { TabStop } from '../src/write/model/props';
import {
  layoutTabs,
  tabClass,
  TabSettling,
  type TabDecoration,
} from '../src/write/pages/tabLayout';

// A 6.5 in text column (9360 twips, 624 px), as in a Letter page with 1 in margins.
const COLUMN = 624;

describe('tabs near the right margin', () => {
  const widths = (
    start: number,
    after: [number, number][],
    stops: TabStop[],
    column: number | null = COLUMN,
  ) =>
    layoutTabs(
      {
        start,
        after: after.map(([width, beforeSeparator]) => ({ width, beforeSeparator })),
        column: column ?? undefined,
      },
      stops,
    ).map((t) => Math.round(t.width * 10) / 10);

  it.each([
    // start px, [following width, width before the separator] per tab, stops, tab widths
    // "Section<tab>Page" at 12 pt bold: the stop 14 twips inside the margin is kept.
    [
      'a right stop just inside the margin',
      50,
      [[33, 33]],
      [{ pos: 9346, kind: 'right' }],
      [540.1],
    ],
    ['a right stop on the margin', 50, [[33, 33]], [{ pos: 9360, kind: 'right' }], [541]],
    [
      'a right stop beyond the margin ends at it',
      50,
      [[33, 33]],
      [{ pos: 10800, kind: 'right' }],
      [541],
    ],
    [
      'a decimal stop whose decimals would pass the margin',
      0,
      [[60, 20]],
      [{ pos: 9300, kind: 'decimal' }],
      [564],
    ],
    [
      'a decimal stop with room for its decimals',
      0,
      [[60, 20]],
      [{ pos: 8400, kind: 'decimal' }],
      [540],
    ],
    // Only right and decimal stops are held at the margin.
    ['a left stop beyond the margin', 50, [[33, 33]], [{ pos: 10800, kind: 'left' }], [670]],
    ['a centre stop beyond the margin', 0, [[40, 40]], [{ pos: 9900, kind: 'center' }], [640]],
    ['text already at the margin: no width', 600, [[40, 40]], [{ pos: 10800, kind: 'right' }], [0]],
  ] as const)('%s', (_what, start, after, stops, expected) => {
    expect(widths(start, after as never, stops as never)).toEqual(expected);
  });

  it('holds nothing at the margin when the column is not known', () => {
    expect(widths(50, [[33, 33]], [{ pos: 10800, kind: 'right' }], null)).toEqual([637]);
  });
});

describe('tab leaders', () => {
  it.each([
    [{ pos: 9350, kind: 'right', leader: 'dot' }, 'tab-char tab-leader-dot'],
    [{ pos: 9350, kind: 'right', leader: 'hyphen' }, 'tab-char tab-leader-hyphen'],
    [{ pos: 9350, kind: 'left', leader: 'underscore' }, 'tab-char tab-leader-underscore'],
    [{ pos: 9350, kind: 'right', leader: 'none' }, 'tab-char'],
    [{ pos: 9350, kind: 'right' }, 'tab-char'],
    [undefined, 'tab-char'],
  ] as const)('%j draws %s', (stop, expected) => {
    expect(tabClass(stop as TabStop | undefined)).toBe(expected);
  });

  it('keeps the leader of the stop each tab reaches', () => {
    // TOC1: left stops at 900 and 1440, a dotted right stop at 9350.
    const stops: TabStop[] = [
      { pos: 900, kind: 'left' },
      { pos: 1440, kind: 'left' },
      { pos: 9350, kind: 'right', leader: 'dot' },
    ];
    const laid = layoutTabs(
      {
        start: 70,
        after: [
          { width: 80, beforeSeparator: 80 },
          { width: 8, beforeSeparator: 8 },
        ],
        column: COLUMN,
      },
      stops,
    );
    expect(laid.map((t) => tabClass(t.stop))).toEqual(['tab-char', 'tab-char tab-leader-dot']);
  });
});

describe('tab layouts measured again', () => {
  const layout = (...widths: number[]): TabDecoration[] =>
    widths.map((width, i) => ({ pos: 10 * (i + 1), width, className: 'tab-char' }));

  it('settles on the narrower widths when two layouts measure as each other', () => {
    // Text at the margin wraps at 545 px and fits at 544.6 px: each measures as the other.
    const settling = new TabSettling();
    expect(settling.next(layout(541, 80))).toEqual(layout(541, 80));
    expect(settling.next(layout(545, 80))).toEqual(layout(545, 80));
    expect(settling.next(layout(544.6, 80))).toEqual(layout(544.6, 80));
    expect(settling.next(layout(545, 80))).toBeNull();
    expect(settling.next(layout(544.6, 80))).toBeNull();
  });

  it('shows its layout again when the view lost some of its tabs', () => {
    // A reply replaced the paragraph of the second tab: the same layout measures again.
    const settling = new TabSettling();
    settling.next(layout(100, 80));
    expect(settling.next(layout(100, 80), 2)).toBeNull();
    expect(settling.next(layout(100, 80), 1)).toEqual(layout(100, 80));
  });

  it('takes a layout it showed before once something else changed the view', () => {
    const settling = new TabSettling();
    settling.next(layout(100));
    settling.next(layout(200));
    settling.reset();
    // Zoomed back, say: the first layout is right again, not a cycle.
    expect(settling.next(layout(100))).toEqual(layout(100));
    expect(settling.next(layout(100))).toBeNull();
  });
});
