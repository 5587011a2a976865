// The ruler's table column markers: where they stand and what moving one
// (by a drag or by a key) does to the column widths.
import { describe, expect, it } from 'vitest';
import { borderPositions, movedBorder } from '../src/write/ruler/tableMarkers';

describe('ruler table markers', () => {
  it('stand at each column’s right border', () => {
    expect(borderPositions([2000, 1500, 3000])).toEqual([2000, 3500, 6500]);
    expect(borderPositions([])).toEqual([]);
  });

  it.each([
    // widths, column, delta, unit, free, result
    ['snapped to 1/8 in', [2000, 2000, 2000], 0, 200, 'in', false, [2180, 1820, 2000]],
    ['snapped to 1/4 cm', [2000, 2000, 2000], 1, -400, 'cm', false, [2000, 1575, 2425]],
    ['to the twip with Alt', [2000, 2000, 2000], 0, 37, 'in', true, [2037, 1963, 2000]],
    ['the neighbour keeps 360', [2000, 1000, 2000], 0, 5000, 'in', false, [2640, 360, 2000]],
    ['a column keeps 360', [2000, 1000, 2000], 1, -5000, 'cm', false, [2000, 360, 2640]],
    ['the last column widens the table', [2000, 2000], 1, 900, 'in', false, [2000, 2900]],
    ['the last column keeps 360', [2000, 2000], 1, -3000, 'in', false, [2000, 360]],
  ] as const)('%s', (_name, widths, column, delta, unit, free, result) => {
    expect(movedBorder(widths, column, delta, unit, free)).toEqual(result);
  });
});
