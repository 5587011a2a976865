// The Layout dialog's form and its two directions: a floating object's anchor
// to the form's choices and texts, and the form back to an anchor. Positions
// show in centimetres and percent in the interface language's number format;
// anchors hold EMU and thousandths of a percent.
import { formatDecimal, parseDecimal } from '../../app/controls/units';
import { isObj, type JsonObject } from '../model/types';

export const EMU_PER_CM = 360_000;

export type PositionMode = 'align' | 'absolute' | 'relative';
export type HAlign = 'left' | 'center' | 'right';
export type VAlign = 'top' | 'center' | 'bottom';

export interface LayoutForm {
  hMode: PositionMode;
  vMode: PositionMode;
  hAlign: HAlign;
  vAlign: VAlign;
  hAlignTo: string;
  hAbsTo: string;
  hPctTo: string;
  vAlignTo: string;
  vAbsTo: string;
  vPctTo: string;
  hAbs: string;
  vAbs: string;
  hPct: string;
  vPct: string;
  moveWithText: boolean;
  allowOverlap: boolean;
  lockAnchor: boolean;
  layoutInCell: boolean;
}

export const H_ALIGNS: readonly HAlign[] = ['left', 'center', 'right'];
export const V_ALIGNS: readonly VAlign[] = ['top', 'center', 'bottom'];

const H_ALL = [
  'margin',
  'page',
  'column',
  'character',
  'leftMargin',
  'rightMargin',
  'insideMargin',
  'outsideMargin',
];
const AREAS = ['leftMargin', 'rightMargin', 'insideMargin', 'outsideMargin'];
const V_AREAS = ['topMargin', 'bottomMargin', 'insideMargin', 'outsideMargin'];

/** The relative-to values each position offers, and the one a mode starts from. */
export const RELATIVE_TO = {
  hAlignTo: { offered: H_ALL, fallback: 'column' },
  hAbsTo: { offered: H_ALL, fallback: 'column' },
  hPctTo: { offered: ['margin', 'page', ...AREAS], fallback: 'page' },
  vAlignTo: { offered: ['margin', 'page', 'line', ...V_AREAS], fallback: 'page' },
  vAbsTo: { offered: ['margin', 'page', 'paragraph', 'line', ...V_AREAS], fallback: 'paragraph' },
  vPctTo: { offered: ['margin', 'page', ...V_AREAS], fallback: 'page' },
} as const satisfies Record<string, { offered: readonly string[]; fallback: string }>;

export type RelativeToField = keyof typeof RELATIVE_TO;

/** The choices of a relative-to selection; a value the list lacks (from another program) stays choosable. */
export function relativeToChoices(field: RelativeToField, value: string): readonly string[] {
  const { offered } = RELATIVE_TO[field];
  return (offered as readonly string[]).includes(value) ? offered : [...offered, value];
}

const MODE_OF: Record<string, PositionMode> = {
  align: 'align',
  offset: 'absolute',
  percent: 'relative',
};
const MOVES_WITH_TEXT = ['paragraph', 'line'];

interface Side {
  mode: PositionMode;
  relativeTo: string;
  kind: unknown;
  value: unknown;
}

function sideOf(position: unknown): Side {
  const p = isObj(position) ? position : {};
  const place = isObj(p.place) ? p.place : {};
  return {
    mode: MODE_OF[String(place.kind)] ?? 'absolute',
    relativeTo: typeof p.relativeTo === 'string' ? p.relativeTo : '',
    kind: place.kind,
    value: place.value,
  };
}

const numberOf = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** The form a floating object's anchor opens the dialog with. */
export function layoutForm(anchor: JsonObject, language = 'en'): LayoutForm {
  const h = sideOf(anchor.h);
  const v = sideOf(anchor.v);
  const to = (side: Side, mode: PositionMode, field: RelativeToField) =>
    side.mode === mode && side.relativeTo ? side.relativeTo : RELATIVE_TO[field].fallback;
  const cm = (side: Side) =>
    formatDecimal(side.kind === 'offset' ? numberOf(side.value) / EMU_PER_CM : 0, 2, language);
  const pct = (side: Side) =>
    formatDecimal(side.kind === 'percent' ? numberOf(side.value) / 1000 : 0, 3, language);
  const hAlign = h.kind === 'align' && H_ALIGNS.includes(h.value as HAlign) ? h.value : 'left';
  const vAlign = v.kind === 'align' && V_ALIGNS.includes(v.value as VAlign) ? v.value : 'top';
  return {
    hMode: h.mode,
    vMode: v.mode,
    hAlign: hAlign as HAlign,
    vAlign: vAlign as VAlign,
    hAlignTo: to(h, 'align', 'hAlignTo'),
    hAbsTo: to(h, 'absolute', 'hAbsTo'),
    hPctTo: to(h, 'relative', 'hPctTo'),
    vAlignTo: to(v, 'align', 'vAlignTo'),
    vAbsTo: to(v, 'absolute', 'vAbsTo'),
    vPctTo: to(v, 'relative', 'vPctTo'),
    hAbs: cm(h),
    vAbs: cm(v),
    hPct: pct(h),
    vPct: pct(v),
    moveWithText: MOVES_WITH_TEXT.includes(v.relativeTo),
    allowOverlap: anchor.allowOverlap === true,
    lockAnchor: anchor.locked === true,
    layoutInCell: anchor.layoutInCell !== false,
  };
}

/** One direction's position from the form, or null when its chosen field holds no number. */
function position(form: LayoutForm, d: 'h' | 'v'): JsonObject | null {
  const mode = form[`${d}Mode` as const];
  if (mode === 'align')
    return {
      relativeTo: form[`${d}AlignTo` as const],
      place: { kind: 'align', value: form[`${d}Align` as const] },
    };
  const absolute = mode === 'absolute';
  const n = parseDecimal(absolute ? form[`${d}Abs` as const] : form[`${d}Pct` as const]);
  if (n === null) return null;
  return absolute
    ? {
        relativeTo: form[`${d}AbsTo` as const],
        place: { kind: 'offset', value: Math.round(n * EMU_PER_CM) },
      }
    : {
        relativeTo: form[`${d}PctTo` as const],
        place: { kind: 'percent', value: Math.round(n * 1000) },
      };
}

/** The anchor the form gives the object, or null while a chosen field holds no number. */
export function formAnchor(form: LayoutForm, anchor: JsonObject): JsonObject | null {
  const h = position(form, 'h');
  const v = position(form, 'v');
  if (!h || !v) return null;
  if (!form.moveWithText && MOVES_WITH_TEXT.includes(String(v.relativeTo))) v.relativeTo = 'page';
  const next: JsonObject = { ...anchor, h, v, allowOverlap: form.allowOverlap };
  if (form.lockAnchor) next.locked = true;
  else delete next.locked;
  if (form.layoutInCell) delete next.layoutInCell;
  else next.layoutInCell = false;
  return next;
}
