// The paragraph borders dialog's values: one pen (style, width, colour) and
// the sides it draws, read from a paragraph's own borders and written back as
// one patch. A side that had a border and is switched off gets the no-border
// value; a side that never had one stays out of the patch.
import type { Color } from '../../app/controls/units';
import type { BorderSide, ParagraphBorders } from '../model/props';

export const PARAGRAPH_SIDES = ['top', 'bottom', 'left', 'right', 'between'] as const;
export type ParagraphSide = (typeof PARAGRAPH_SIDES)[number];
export type PenStyle = Exclude<BorderSide['style'], 'none'>;

/** The pens a border control offers: its line styles and widths (twentieths of a point). */
export const PEN_STYLES = ['single', 'double', 'dashed', 'dotted', 'thick'] as const;
export const PEN_WIDTHS = [5, 10, 15, 20, 30, 45, 60, 90, 120] as const;

export const NO_BORDER: BorderSide = { style: 'none', width: 0, color: { kind: 'auto' } };

export interface BordersForm {
  style: PenStyle;
  /** Points. */
  width: number;
  color: Color;
  sides: Record<ParagraphSide, boolean>;
  /** Null: no shading. */
  shading: Color | null;
}

const drawn = (side: BorderSide | undefined): side is BorderSide =>
  side !== undefined && side.style !== 'none';

export function bordersFormOf(borders: ParagraphBorders, shading: Color | undefined): BordersForm {
  const pen = PARAGRAPH_SIDES.map((s) => borders[s]).find(drawn);
  const sides = {} as Record<ParagraphSide, boolean>;
  for (const s of PARAGRAPH_SIDES) sides[s] = drawn(borders[s]);
  return {
    style: (pen?.style as PenStyle | undefined) ?? 'single',
    width: pen ? Math.round((pen.width / 20) * 100) / 100 : 0.5,
    color: pen?.color ?? { kind: 'auto' },
    sides,
    shading: shading && shading.kind !== 'auto' ? shading : null,
  };
}

/** The Setting buttons: None, Box (the four outer sides) and All (with between). */
export function settingSides(setting: 'none' | 'box' | 'all'): Record<ParagraphSide, boolean> {
  const outer = setting !== 'none';
  return { top: outer, bottom: outer, left: outer, right: outer, between: setting === 'all' };
}

export function bordersPatch(
  form: BordersForm,
  initial: ParagraphBorders,
): { borders: ParagraphBorders; shading: Color } {
  const borders: ParagraphBorders = {};
  for (const s of PARAGRAPH_SIDES) {
    if (form.sides[s])
      borders[s] = {
        style: form.style,
        width: Math.round(form.width * 20),
        color: form.color,
        space: 1,
      };
    else if (initial[s] !== undefined) borders[s] = NO_BORDER;
  }
  return { borders, shading: form.shading ?? { kind: 'auto' } };
}

/** A side as the preview draws it. */
export function sideCss(form: BordersForm, side: ParagraphSide, color: string): string {
  if (!form.sides[side]) return '1px dashed #d0d0d0';
  if (form.style === 'double') return `3px double ${color}`;
  const px = Math.max(1, Math.round(form.width * 1.33));
  const line = form.style === 'dashed' || form.style === 'dotted' ? form.style : 'solid';
  return `${px}px ${line} ${color}`;
}
