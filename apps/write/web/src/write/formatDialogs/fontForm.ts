// The font dialog's values: the form read from run formatting, its validity,
// and the run formatting it gives back. In the tri-state form every choice may
// stay unset ('' or null), so a result names only what the user chose.
import { parseDecimal, type Color } from '../../app/controls/units';
import type { FontFace, RunProps, UnderlineStyle } from '../model/props';
import type { JsonObject } from '../model/types';

export const FONT_EFFECTS = [
  'strike',
  'doubleStrike',
  'superscript',
  'subscript',
  'smallCaps',
  'allCaps',
  'hidden',
  'outline',
  'shadow',
  'emboss',
  'imprint',
] as const;
export type FontEffect = (typeof FONT_EFFECTS)[number];

/** Effects that exclude each other: checking one unchecks its partner. */
const PARTNER: Partial<Record<FontEffect, FontEffect>> = {
  superscript: 'subscript',
  subscript: 'superscript',
  strike: 'doubleStrike',
  doubleStrike: 'strike',
  smallCaps: 'allCaps',
  allCaps: 'smallCaps',
  emboss: 'imprint',
  imprint: 'emboss',
};

export const UNDERLINES: readonly UnderlineStyle[] = [
  'none',
  'words',
  'single',
  'double',
  'dotted',
  'dashed',
  'wavy',
];

export type OnOff = '' | 'on' | 'off';
export type Shift = '' | 'normal' | 'up' | 'down';

export interface FontForm {
  /** '' unset, "+minor", "+major" or a font name. */
  font: string;
  bold: OnOff;
  italic: OnOff;
  size: string;
  underline: UnderlineStyle | '';
  color: Color | null;
  effects: Record<FontEffect, boolean | null>;
  scale: string;
  /** Expanded is up, condensed down. */
  spacing: Shift;
  spacingBy: string;
  /** Raised is up, lowered down. */
  position: Shift;
  positionBy: string;
  kerning: boolean;
  kerningPt: string;
}

const LIMIT_PT = 1584;

export function fontChoice(face: FontFace | undefined): string {
  if (!face) return '';
  if (face.kind === 'theme') return face.value === 'majorLatin' ? '+major' : '+minor';
  return face.value;
}

export function fontFace(choice: string): FontFace | undefined {
  if (choice === '') return undefined;
  if (choice === '+major') return { kind: 'theme', value: 'majorLatin' };
  if (choice === '+minor') return { kind: 'theme', value: 'minorLatin' };
  return { kind: 'named', value: choice };
}

const onOff = (v: boolean | undefined): OnOff => (v === undefined ? '' : v ? 'on' : 'off');
const shown = (n: number): string => String(Math.round(n * 100) / 100);

function shiftOf(value: number | undefined, per: number, triState: boolean) {
  if (value === undefined) return { shift: (triState ? '' : 'normal') as Shift, by: '' };
  if (value === 0) return { shift: 'normal' as Shift, by: '' };
  return { shift: (value > 0 ? 'up' : 'down') as Shift, by: shown(Math.abs(value) / per) };
}

export function fontFormOf(run: RunProps, triState: boolean): FontForm {
  const effects = {} as Record<FontEffect, boolean | null>;
  const unset = triState ? null : false;
  for (const fx of FONT_EFFECTS) {
    if (fx === 'superscript' || fx === 'subscript')
      effects[fx] = run.verticalAlign === undefined ? unset : run.verticalAlign === fx;
    else effects[fx] = run[fx] ?? unset;
  }
  const spacing = shiftOf(run.charSpacing, 20, triState);
  const position = shiftOf(run.position, 2, triState);
  return {
    font: fontChoice(run.font),
    bold: onOff(run.bold),
    italic: onOff(run.italic),
    size: run.size === undefined ? '' : shown(run.size / 100),
    underline: run.underline ?? (triState ? '' : 'none'),
    color: run.color ?? null,
    effects,
    scale: run.scale === undefined ? (triState ? '' : '100') : String(run.scale),
    spacing: spacing.shift,
    spacingBy: spacing.by,
    position: position.shift,
    positionBy: position.by,
    kerning: (run.kerning ?? 0) > 0,
    kerningPt: run.kerning ? shown(run.kerning / 2) : '',
  };
}

/** Checks or unchecks an effect; checking one clears the effect it excludes. */
export function setEffect(form: FontForm, fx: FontEffect, on: boolean): FontForm {
  const effects = { ...form.effects, [fx]: on };
  const partner = PARTNER[fx];
  if (on && partner) effects[partner] = false;
  return { ...form, effects };
}

function inRange(text: string, min: number, max: number): boolean {
  if (text.trim() === '') return true;
  const v = parseDecimal(text);
  return v !== null && v >= min && v <= max;
}

function amount(text: string, fallback: number): number {
  return parseDecimal(text) ?? fallback;
}

export function fontFormValid(form: FontForm): boolean {
  const shifted = (shift: Shift, by: string, fallback: number) =>
    shift !== 'up' && shift !== 'down' ? true : Math.abs(amount(by, fallback)) <= LIMIT_PT;
  return (
    inRange(form.size, 1, 1638) &&
    inRange(form.scale, 1, 600) &&
    shifted(form.spacing, form.spacingBy, 1) &&
    shifted(form.position, form.positionBy, 3) &&
    (!form.kerning || inRange(form.kerningPt, 1, 1638))
  );
}

function signed(shift: Shift, by: string, fallback: number, per: number): number | undefined {
  if (shift === '') return undefined;
  if (shift === 'normal') return 0;
  const v = Math.round(Math.abs(amount(by, fallback)) * per);
  return shift === 'up' ? v : -v;
}

/** The run formatting the form gives, relative to the formatting it was opened on. */
export function fontResult(form: FontForm, initial: RunProps, triState: boolean): RunProps {
  const out: RunProps = {};
  const included = (key: keyof RunProps, value: unknown, byDefault: unknown) =>
    triState || initial[key] !== undefined || value !== byDefault;
  const face = fontFace(form.font);
  if (face) out.font = face;
  if (form.bold) out.bold = form.bold === 'on';
  if (form.italic) out.italic = form.italic === 'on';
  const size = form.size.trim() === '' ? null : parseDecimal(form.size);
  if (size !== null) out.size = Math.round(size * 100);
  if (form.underline && included('underline', form.underline, 'none'))
    out.underline = form.underline;
  if (form.color) out.color = form.color;
  for (const fx of FONT_EFFECTS) {
    const on = form.effects[fx];
    if (on === null || fx === 'superscript' || fx === 'subscript') continue;
    if (fx === 'strike' || included(fx, on, false)) out[fx] = on;
  }
  const { superscript, subscript } = form.effects;
  if (superscript) out.verticalAlign = 'superscript';
  else if (subscript) out.verticalAlign = 'subscript';
  else if (
    (superscript === false || subscript === false) &&
    (triState || initial.verticalAlign !== undefined)
  )
    out.verticalAlign = 'baseline';
  const scale = form.scale.trim() === '' ? null : parseDecimal(form.scale);
  if (scale !== null && included('scale', Math.round(scale), 100)) out.scale = Math.round(scale);
  const spacing = signed(form.spacing, form.spacingBy, 1, 20);
  if (spacing !== undefined && included('charSpacing', spacing, 0)) out.charSpacing = spacing;
  const position = signed(form.position, form.positionBy, 3, 2);
  if (position !== undefined && included('position', position, 0)) out.position = position;
  const kerning = form.kerning ? Math.round(amount(form.kerningPt, 1) * 2) : 0;
  if (triState ? form.kerning : included('kerning', kerning, 0)) out.kerning = kerning;
  return out;
}

/** The effects stored as plain on-or-off members of a run, in the order they are listed. */
export const ON_OFF_EFFECTS = [
  'strike',
  'doubleStrike',
  'smallCaps',
  'allCaps',
  'hidden',
  'outline',
  'shadow',
  'emboss',
  'imprint',
] as const;

const TOGGLES = new Set<string>(['bold', 'italic', ...ON_OFF_EFFECTS]);

/** The members that changed: the new value, or when it went away false for an on/off member and null otherwise. */
export function runDifference(before: RunProps, after: RunProps): JsonObject {
  const out: JsonObject = {};
  const a = before as JsonObject;
  const b = after as JsonObject;
  for (const key of new Set([...Object.keys(a), ...Object.keys(b)])) {
    if (JSON.stringify(a[key]) === JSON.stringify(b[key])) continue;
    out[key] = b[key] !== undefined ? b[key]! : TOGGLES.has(key) ? false : null;
  }
  return out;
}
