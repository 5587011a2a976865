// The ruler's arithmetic: units, the scale, tab positions from the pointer and
// the indent markers. Positions are twips from the text column's left edge;
// 15 twips make a CSS pixel at zoom 1.
import { formatDecimal, TWIPS_PER_CM } from '../../app/controls/units';
import type { Indent } from '../model/props';

export type RulerUnit = 'cm' | 'in';

export const TWIPS_PER_PX = 15;
export const TWIPS_PER_IN = 1440;
/** Tab stops snap to an eighth of a centimetre, whatever the unit shown. */
export const TAB_SNAP = TWIPS_PER_CM / 8;
/** The text keeps at least this much width between the indents. */
export const MIN_TEXT = 360;
/** A pointer this far below the ruler drops the stop it drags. */
export const DROP_BELOW_PX = 18;
/** A stop dragged less than this stays where it was. */
export const MIN_MOVE = 20;

const INCH_REGIONS = ['-us', '-lr', '-mm'];

/** The unit in effect: the stored one, else inches for English and the inch regions. */
export function rulerUnitFor(stored: RulerUnit | null, language: string): RulerUnit {
  if (stored) return stored;
  const code = language.toLowerCase();
  return code === 'en' || INCH_REGIONS.some((r) => code.endsWith(r)) ? 'in' : 'cm';
}

export const twipsPerUnit = (unit: RulerUnit) => (unit === 'in' ? TWIPS_PER_IN : TWIPS_PER_CM);
/** The grid indent markers snap to: 1/8 in or 1/4 cm. */
export const indentGrid = (unit: RulerUnit) => (unit === 'in' ? 180 : TWIPS_PER_CM / 4);

/** A value as tooltips show it: "2.5 cm" or 1″. */
export function formatUnit(twips: number, unit: RulerUnit, language: string): string {
  const n = formatDecimal(twips / twipsPerUnit(unit), 2, language);
  return unit === 'in' ? n + '″' : n + ' cm';
}

export interface Tick {
  x: number;
  kind: 'major' | 'half' | 'minor';
  label?: number;
}

/** The ticks of a segment W px wide: 8 per inch or 4 per centimetre. */
export function ticks(width: number, unit: RulerUnit): Tick[] {
  const perUnit = twipsPerUnit(unit) / TWIPS_PER_PX;
  const subdivisions = unit === 'in' ? 8 : 4;
  const step = perUnit / subdivisions;
  const last = Math.floor(width / step + 1e-6);
  const out: Tick[] = [];
  for (let i = 0; i <= last; i++) {
    const x = i * step;
    if (i % subdivisions === 0)
      out.push(i === 0 ? { x, kind: 'major' } : { x, kind: 'major', label: i / subdivisions });
    else out.push({ x, kind: i % subdivisions === subdivisions / 2 ? 'half' : 'minor' });
  }
  return out;
}

/** Twips from the column's left for a pointer `offsetPx` screen pixels right of the column's left. */
export function pointerTwips(offsetPx: number, zoom: number): number {
  return (offsetPx / zoom) * TWIPS_PER_PX;
}

/** A tab stop's position for a pointer position in twips: on the 1/8 cm grid, never below 0. */
export function snapTab(twips: number): number {
  return Math.max(0, Math.round(Math.round(twips / TAB_SNAP) * TAB_SNAP));
}

/** An indent marker's position: on the unit's grid, or to the twip with Alt. */
export function snapIndent(twips: number, unit: RulerUnit, free: boolean): number {
  if (free) return Math.round(twips);
  const grid = indentGrid(unit);
  return Math.round(Math.round(twips / grid) * grid);
}

/** The ruler's view of indents: a negative first line is a hanging indent. */
export interface RulerIndent {
  left: number;
  right: number;
  first: number;
}

export function rulerIndentOf(indent: Indent | undefined): RulerIndent {
  const first = indent?.firstLine ? indent.firstLine : indent?.hanging ? -indent.hanging : 0;
  return { left: indent?.left ?? 0, right: indent?.right ?? 0, first };
}

/** Back to a paragraph's indent members; null clears the member of the pair not in use. */
export function indentOfRuler(r: RulerIndent): {
  left: number;
  right: number;
  firstLine: number | null;
  hanging: number | null;
} {
  return {
    left: r.left,
    right: r.right,
    firstLine: r.first > 0 ? r.first : null,
    hanging: r.first < 0 ? -r.first : null,
  };
}

export type IndentMarker = 'first' | 'hanging' | 'left' | 'right';

/** Where each marker stands, in twips from the column's left. */
export function markerPositions(r: RulerIndent, width: number): Record<IndentMarker, number> {
  return { first: r.left + r.first, hanging: r.left, left: r.left, right: width - r.right };
}

/** The indents after dragging a marker to `pointer` (snapped twips) in a column `width` twips wide. */
export function dragIndent(
  marker: IndentMarker,
  r: RulerIndent,
  pointer: number,
  width: number,
): RulerIndent {
  const limit = width - r.right - MIN_TEXT;
  switch (marker) {
    case 'first': {
      const at = Math.min(Math.max(pointer, -r.left - 14400), limit);
      return { ...r, first: at - r.left };
    }
    case 'hanging': {
      const firstAt = r.left + r.first;
      const left = Math.min(pointer, limit);
      return { ...r, left, first: firstAt - left };
    }
    case 'left':
      return { ...r, left: Math.min(pointer, limit - Math.max(0, r.first)) };
    case 'right':
      return {
        ...r,
        right: Math.min(width - pointer, width - Math.max(r.left, r.left + r.first) - MIN_TEXT),
      };
  }
}
