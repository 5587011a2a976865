// The frame's rules that need no page: ribbon tabs and group collapsing,
// key combinations, font-size steps, case cycling and word counts.
import { describe, expect, it } from 'vitest';
import {
  collapsedGroupWidth,
  collapseOrder,
  expandedCount,
  nextCollapse,
  visibleTabs,
  type RibbonTab,
} from '../src/write/features/ribbonLayout';
import { displayCombo, eventCombo, normalizeCombo } from '../src/app/controls/keys';
import { nextCase, sizeByPoint, sizeByStep } from '../src/write/styles/directFormatting';
import { countText } from '../src/write/editor/wordCount';
import { windowTitle } from '../src/write/frame/AppFrame';

describe('ribbon tabs and groups', () => {
  it('drops empty groups and tabs and puts contextual tabs last', () => {
    const tabs: RibbonTab[] = [
      {
        id: 'tableDesign',
        label: 'Table Design',
        groups: [{ label: 'A', items: ['x'] }],
        contextual: { group: 'Table Tools', color: '#0f766e' },
      },
      {
        id: 'home',
        label: 'Home',
        groups: [
          { label: 'B', items: [null, false] },
          { label: 'C', items: ['y'] },
        ],
      },
      { id: 'empty', label: 'Empty', groups: [{ label: 'D', items: [] }] },
    ];
    const shown = visibleTabs(tabs);
    expect(shown.map((t) => t.id)).toEqual(['home', 'tableDesign']);
    expect(shown[0]!.groups.map((g) => g.label)).toEqual(['C']);
  });

  const groups = [
    { label: 'Undo' },
    { label: 'Font' },
    { label: 'Editing', collapsePriority: 1 },
    { label: 'AI', collapsePriority: -1 },
    { label: 'Styles' },
  ];
  const natural = [60, 300, 100, 80, 200];
  const total = natural.reduce((a, b) => a + b, 0);
  it.each([
    ['exactly the natural width keeps all', total, 5],
    ['one pixel less collapses Editing first', total - 1, 4],
    ['then the rightmost of equal priority', total - 100 + collapsedGroupWidth('Editing') - 1, 3],
    ['nothing fits', 0, 0],
  ])('%s', (_name, available, count) => {
    expect(expandedCount(groups, natural, available)).toBe(count);
  });
  // After a render: the estimate's count, lowered once more by real overflow,
  // which then caps the count until the panel's width changes.
  const state = (expanded: number, ceiling = 5, width = 800) => ({ expanded, ceiling, width });
  it.each([
    ['first render of a wide panel', state(5, 5, -1), [900, total, total], state(5, 5, 900)],
    ['estimate collapses Editing', state(5, 5, 900), [900, total - 1, total], state(4, 5, 900)],
    [
      'real widths overflow at an unchanged count',
      state(4),
      [800, total - 1, total + 5],
      state(3, 3),
    ],
    ['overflow by one pixel is tolerated', state(4), [800, total - 1, total], state(4)],
    ['the ceiling holds while the width stays', state(3, 3), [800, total, total], state(3, 3)],
    ['a new width lifts the ceiling', state(3, 3), [801, total, total], state(5, 5, 801)],
    ['nothing fits and nothing is left', state(0), [800, 0, 400], state(0)],
  ])('%s', (_name, before, [width, available, real], after) =>
    expect(
      nextCollapse(groups, natural, { width: width!, available: available!, real: real! }, before),
    ).toEqual(after),
  );
  it('keeps its state object when nothing changes, so React does not render again', () => {
    const before = state(5, 5, 900);
    expect(
      nextCollapse(groups, natural, { width: 900, available: total, real: total }, before),
    ).toBe(before);
  });

  it('orders collapsing by priority, rightmost first', () => {
    expect(collapseOrder(groups)).toEqual([2, 4, 1, 0, 3]);
    expect(collapsedGroupWidth('Editing')).toBe(66);
    expect(collapsedGroupWidth('AI')).toBe(52);
  });
});

describe('key combinations', () => {
  const key = (init: Partial<Parameters<typeof eventCombo>[0]>) =>
    eventCombo({
      key: '',
      code: '',
      ctrlKey: false,
      metaKey: false,
      altKey: false,
      shiftKey: false,
      ...init,
    });
  it.each([
    ['Mod+Shift+=', 'mod+plus'],
    ['Mod+=', 'mod+plus'],
    ['Mod+Shift+/', 'mod+/'],
    ['Mod+?', 'mod+/'],
    ['ctrl+Alt+Shift+S', 'mod+alt+shift+s'],
    ['Mod+}', 'mod+]'],
    ['Mod+Alt+-', 'mod+alt+minus'],
    ['Mod++', 'mod+plus'],
  ])('%s normalises to %s', (combo, normal) => expect(normalizeCombo(combo)).toBe(normal));
  it('reads events by code where layouts differ', () => {
    expect(key({ key: '+', code: 'Equal', ctrlKey: true, shiftKey: true })).toBe('mod+plus');
    expect(key({ key: 'ß', code: 'KeyS', ctrlKey: true, altKey: true, shiftKey: true })).toBe(
      'mod+alt+shift+s',
    );
    expect(key({ key: '!', code: 'Digit1', ctrlKey: true, altKey: true })).toBe('mod+alt+1');
    expect(key({ key: 'F1', code: 'F1', ctrlKey: true })).toBe('mod+f1');
  });
  it.each([
    ['Mod+Shift+K', 'en', 'Linux x86_64', 'Ctrl+Shift+K'],
    ['Mod+Shift+K', 'de', 'Linux x86_64', 'Strg+Umschalt+K'],
    ['Mod+Shift+K', 'en', 'MacIntel', '⌘+Shift+K'],
    ['Mod+Alt+Delete', 'fr', 'Linux', 'Ctrl+Alt+Suppr'],
    ['Mod+Shift+=', 'en', 'Linux', 'Ctrl+Shift+='],
    ['Mod+/', 'de', 'Linux', 'Strg+/'],
  ])('%s in %s on %s shows %s', (combo, language, platform, shown) =>
    expect(displayCombo(combo, language, platform)).toBe(shown),
  );
});

describe('font sizes', () => {
  it.each([
    [7200, 1, 8000],
    [8000, -1, 7200],
    [7500, -1, 7200],
    [800, -1, 700],
    [1050, 1, 1100],
    [1100, -1, 1050],
    [163800, 1, 163800],
  ])('a step from %i by %i gives %i', (size, direction, next) =>
    expect(sizeByStep(size, direction as 1 | -1)).toBe(next),
  );
  it('steps by one point within the limits', () => {
    expect(sizeByPoint(1100, 1)).toBe(1200);
    expect(sizeByPoint(100, -1)).toBe(100);
    expect(sizeByPoint(163800, 1)).toBe(163800);
  });
});

describe('case cycling and counts', () => {
  it.each([
    ['hello world.', 'sentence'],
    ['hello world', 'capitalize'],
    ['Hello World', 'upper'],
    ['HELLO', 'lower'],
    ['  ', null],
  ])('%j moves to %s', (text, mode) => expect(nextCase(text)).toBe(mode));
  it.each([
    ['a  b', 2],
    ['', 0],
    ['  one\ttwo three ', 3],
  ])('%j has %i words', (text, n) => expect(countText(text)).toBe(n));
  it('titles the window', () => {
    expect(windowTitle('Report.docx', true, 'Untitled')).toBe('• Report.docx – Fennory Write');
    expect(windowTitle(null, false, 'Untitled')).toBe('Untitled – Fennory Write');
  });
});
