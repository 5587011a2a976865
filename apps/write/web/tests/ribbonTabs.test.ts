// The tab row's context runs, the View tab's zoom list and the scroll margins.
import { describe, expect, it } from 'vitest';
import { tabRuns, type RibbonTab } from '../src/write/frame/ribbonLayout';
import { zoomChoices, zoomLabel } from '../src/write/frame/viewTab';
import { scrollMargins } from '../src/write/frame/scrollMargins';

const tab = (id: string, group?: string): RibbonTab => ({
  id,
  label: id,
  groups: [],
  contextual: group ? { group, color: '#000' } : undefined,
});

describe('tab runs', () => {
  it('puts consecutive tabs of one context under one header, and nothing else', () => {
    const runs = tabRuns([
      tab('home'),
      tab('view'),
      tab('tableDesign', 'Table Tools'),
      tab('tableLayout', 'Table Tools'),
      tab('picture', 'Picture Tools'),
      tab('shapeFormat', 'Drawing Tools'),
    ]);
    expect(runs.map((r) => [r.context?.group ?? null, r.tabs.map((t) => t.id)])).toEqual([
      [null, ['home']],
      [null, ['view']],
      ['Table Tools', ['tableDesign', 'tableLayout']],
      ['Picture Tools', ['picture']],
      ['Drawing Tools', ['shapeFormat']],
    ]);
  });
});

describe('zoom choices', () => {
  it.each([
    [1, ['50 %', '75 %', '100 %', '125 %', '150 %', '200 %']],
    // A pinched zoom joins the list in its place.
    [0.8, ['50 %', '75 %', '80 %', '100 %', '125 %', '150 %', '200 %']],
    [0.333, ['33 %', '50 %', '75 %', '100 %', '125 %', '150 %', '200 %']],
  ])('at %s lists %j', (zoom, labels) => {
    expect(zoomChoices(zoom).map(zoomLabel)).toEqual(labels);
  });
});

describe('scroll margins', () => {
  it.each([
    [true, 1, false, { top: 64, bottom: 8, left: 8, right: 8 }],
    [true, 1.25, true, { top: 72, bottom: 60, left: 8, right: 8 }],
    [false, 2, false, { top: 0, bottom: 8, left: 8, right: 8 }],
  ])('with the ruler %s at %s (compact %s)', (ruler, zoom, compact, margins) => {
    expect(scrollMargins(ruler, zoom, compact)).toEqual(margins);
  });
});
