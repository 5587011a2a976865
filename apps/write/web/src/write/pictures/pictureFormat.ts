// Changes to a picture's format record. Every change returns the whole new
// record with the members that mean "default" (null, false, 0, "none")
// dropped, and null when nothing is left, so that an unformatted picture
// stores no format at all and equal formats compare equal.
import { isObj, type Json, type JsonObject } from '../model/types';
import type { OutlineChange } from './drawingFormat';
import { cropOf, croppedSize, fillCrop, naturalOfCropped, withCrop } from './crop';

const EMU_PER_PT = 12_700;
/** The width a border starts with when the picture has no solid one. */
const DEFAULT_BORDER_WIDTH = 9525;

/** The record without its default members; null when none is left. */
export function cleanFormat(format: JsonObject): JsonObject | null {
  const out: JsonObject = {};
  for (const [key, value] of Object.entries(format))
    if (value !== null && value !== false && value !== 0 && value !== 'none') out[key] = value;
  return Object.keys(out).length ? out : null;
}

const formatOf = (format: unknown): JsonObject => (isObj(format) ? { ...format } : {});
const numberOf = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const solid = (hex: string): JsonObject => ({
  kind: 'solid',
  value: { kind: 'rgb', value: hex },
});

// Brightness and contrast ------------------------------------------------

export const CORRECTION_STEPS = [-40_000, -20_000, 0, 20_000, 40_000] as const;

export interface Correction {
  id: string;
  brightness: number;
  contrast: number;
}

/** Every brightness with every contrast, a row per brightness. */
export const CORRECTIONS: readonly Correction[] = CORRECTION_STEPS.flatMap((brightness) =>
  CORRECTION_STEPS.map((contrast) => ({ id: `${brightness}:${contrast}`, brightness, contrast })),
);

/** The id of the entry matching the picture's brightness and contrast, if any. */
export function correctionOf(format: unknown): string {
  const f = formatOf(format);
  return `${numberOf(f.brightness)}:${numberOf(f.contrast)}`;
}

export function withCorrection(
  format: unknown,
  brightness: number,
  contrast: number,
): JsonObject | null {
  return cleanFormat({ ...formatOf(format), brightness, contrast });
}

// Recolouring ------------------------------------------------------------

export const RECOLOR_MODES = ['none', 'grayscale', 'sepia', 'washout', 'blackWhite'] as const;
export type RecolorMode = (typeof RECOLOR_MODES)[number];

export function recolorOf(format: unknown): RecolorMode {
  const mode = formatOf(format).recolor;
  return (RECOLOR_MODES as readonly unknown[]).includes(mode) ? (mode as RecolorMode) : 'none';
}

export function withRecolor(format: unknown, recolor: RecolorMode): JsonObject | null {
  return cleanFormat({ ...formatOf(format), recolor });
}

// Picture styles ---------------------------------------------------------

export interface PictureStyle {
  id: string;
  /** The style's border, geometry and shadow; the members it leaves out are removed. */
  format: JsonObject;
}

const framed = (hex: string, width: number): JsonObject => ({
  border: { fill: solid(hex), width },
});

export const PICTURE_STYLES: readonly PictureStyle[] = [
  { id: 'simpleWhite', format: { ...framed('FFFFFF', 85_725), shadow: true } },
  { id: 'simpleBlack', format: framed('000000', 76_200) },
  { id: 'thickMatteBlack', format: { ...framed('000000', 114_300), shadow: true } },
  { id: 'dropShadow', format: { shadow: true } },
  { id: 'rounded', format: { geometry: 'roundRect' } },
  { id: 'roundedShadow', format: { geometry: 'roundRect', shadow: true } },
  { id: 'oval', format: { geometry: 'ellipse' } },
  {
    id: 'ovalFrame',
    format: { geometry: 'ellipse', ...framed('FFFFFF', 57_150), shadow: true },
  },
  { id: 'metal', format: framed('A6A6A6', 57_150) },
  { id: 'snipped', format: { geometry: 'snip1Rect' } },
];

/** The format with the style's border, geometry and shadow in place of the picture's own. */
export function withPictureStyle(format: unknown, style: PictureStyle): JsonObject | null {
  const rest = formatOf(format);
  delete rest.border;
  delete rest.geometry;
  delete rest.shadow;
  return cleanFormat({ ...rest, ...style.format });
}

// Effects ----------------------------------------------------------------

export const SOFT_EDGES_PT = [0, 1, 2.5, 5, 10, 25, 50] as const;

export const BEVELS = [
  'circle',
  'relaxedInset',
  'cross',
  'coolSlant',
  'angle',
  'softRound',
  'convex',
  'slope',
  'divot',
  'riblet',
  'hardEdge',
  'artDeco',
] as const;
export type BevelPreset = (typeof BEVELS)[number];
/** Presets drawn with a tall bevel; the others are shallow. */
const TALL_BEVELS: ReadonlySet<string> = new Set(['coolSlant', 'angle', 'hardEdge']);

export function withShadow(format: unknown, shadow: boolean): JsonObject | null {
  return cleanFormat({ ...formatOf(format), shadow });
}

/** A size in points; 0 removes the soft edge. */
export function withSoftEdge(format: unknown, pt: number): JsonObject | null {
  return cleanFormat({ ...formatOf(format), softEdge: Math.round(pt * EMU_PER_PT) });
}

/** Whether the picture's soft edge is that menu size (0: no soft edge). */
export function softEdgeChecked(format: unknown, pt: number): boolean {
  const emu = numberOf(formatOf(format).softEdge);
  return Math.abs(emu - pt * EMU_PER_PT) <= 1;
}

/** A preset, or null to remove the bevel. */
export function withBevel(format: unknown, preset: BevelPreset | null): JsonObject | null {
  const bevel: Json = preset && {
    preset,
    width: 76_200,
    height: TALL_BEVELS.has(preset) ? 76_200 : 25_400,
  };
  return cleanFormat({ ...formatOf(format), bevel });
}

export function bevelOf(format: unknown): string | null {
  const bevel = formatOf(format).bevel;
  return isObj(bevel) && typeof bevel.preset === 'string' ? bevel.preset : null;
}

// Border -----------------------------------------------------------------

function solidBorder(format: unknown): JsonObject | null {
  const border = formatOf(format).border;
  return isObj(border) && isObj(border.fill) && border.fill.kind === 'solid' ? border : null;
}

/** The colour of the picture's solid border, or null. */
export function borderColour(format: unknown): Json | null {
  const fill = solidBorder(format)?.fill;
  return isObj(fill) ? (fill.value ?? null) : null;
}

/** A colour keeps the solid border's width and dash; null removes the border. */
export function withBorderColour(format: unknown, colour: Json | null): JsonObject | null {
  const border: Json = colour && {
    ...(solidBorder(format) ?? { width: DEFAULT_BORDER_WIDTH }),
    fill: { kind: 'solid', value: colour },
  };
  return cleanFormat({ ...formatOf(format), border });
}

/** A weight or dash of the outline menu; a border without a solid fill becomes black. */
export function withBorderOutline(format: unknown, change: OutlineChange): JsonObject | null {
  if (change === 'none') return cleanFormat({ ...formatOf(format), border: null });
  const current = formatOf(format).border;
  const border: JsonObject = isObj(current) ? { ...current } : {};
  if (!solidBorder(format)) border.fill = solid('000000');
  if (typeof border.width !== 'number') border.width = DEFAULT_BORDER_WIDTH;
  if ('weightPt' in change) border.width = Math.round(change.weightPt * EMU_PER_PT);
  else if (change.dash === 'solid') delete border.dash;
  else border.dash = change.dash;
  return cleanFormat({ ...formatOf(format), border });
}

// Geometry and crop ------------------------------------------------------

export function withGeometry(format: unknown, geometry: string): JsonObject | null {
  return cleanFormat({ ...formatOf(format), geometry });
}

/**
 * The picture cropped, centred, to the ratio of width ÷ height, with the size
 * that keeps its scale. The crop replaces the picture's own.
 */
export function aspectCropped(
  size: { width: number; height: number },
  format: unknown,
  ratio: number,
): { width: number; height: number; format: JsonObject | null } {
  const from = cropOf(format);
  const natural = naturalOfCropped(size, from);
  const to = fillCrop(natural.width / natural.height, ratio);
  const next = withCrop(format, to);
  return { ...croppedSize(size, from, to), format: next && cleanFormat(next) };
}
