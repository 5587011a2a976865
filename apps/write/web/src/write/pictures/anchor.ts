// Where an anchored picture or drawing sits in the text flow, as CSS on its
// wrapper, and the anchor edits of the wrap and position choices. Anchor
// values are EMU; everything placed here is CSS pixels.
import { isObj, type JsonObject } from '../model/types';
import { EMU_PER_PX } from '../schema/css';

export const WRAP_KINDS = [
  'inline',
  'square',
  'tight',
  'through',
  'topAndBottom',
  'behind',
  'inFront',
] as const;
export type WrapKind = (typeof WRAP_KINDS)[number];

export type PlacementMode = 'behind' | 'front' | 'block' | 'both' | 'float-left' | 'float-right';

/** What placing an object needs to know about its surroundings, in px. */
export interface PlacementBox {
  width: number;
  height: number;
  indentLeft: number;
  indentRight: number;
  /** null when the column's width is not known */
  columnWidth: number | null;
  page: { width: number; marginLeft: number; columnWidth: number };
  /** The sheet holding the paragraph, for page- and margin-relative vertical placement. */
  sheet?: { paraTop: number; height: number; bodyTop: number; bodyBottom: number };
  lineTop?: number;
  /**
   * For a paragraph in a section of several columns: its first box's place
   * in the columns' container and the width of its column, px.
   */
  columns?: { top: number; left: number; width: number };
  /** How far down the paragraph the objects wrapped top and bottom before this one reach, px. */
  blocksAbove?: number;
}

export interface Placement {
  mode: PlacementMode;
  css: Record<string, string>;
  /** The room, px, the object takes at the foot of its column, which the text then leaves it. */
  foot?: number;
}

/** Stacking values written by the application start here; documents from elsewhere use small ones. */
const Z_BASE = 251_658_240;
const Z_CAP = 900_000_000;
/** Text room below which a both-sides object floats to one side instead. */
const MIN_TEXT_ROOM = 72;

const num = (v: unknown, fallback = 0) =>
  typeof v === 'number' && Number.isFinite(v) ? v : fallback;
const pxOf = (emu: unknown) => num(emu) / EMU_PER_PX;
const r2 = (v: number) => Math.round(v * 100) / 100;
const cssPx = (v: number) => `${r2(v)}px`;

interface Placed {
  /** The position when it is a number of pixels; null for a CSS expression. */
  at: number | null;
  css: string;
  align?: string;
}

const place = (v: unknown) => (isObj(v) && isObj(v.place) ? v.place : {});
const relativeTo = (v: unknown) =>
  isObj(v) && typeof v.relativeTo === 'string' ? v.relativeTo : '';

function horizontal(anchor: JsonObject, box: PlacementBox): Placed {
  const ref = relativeTo(anchor.h);
  const p = place(anchor.h);
  const { width: pageWidth, marginLeft } = box.page;
  const col = box.page.columnWidth;
  let range: [number, number];
  let area = true;
  if (ref === 'page') range = [-marginLeft, pageWidth - marginLeft];
  else if (ref === 'leftMargin' || ref === 'insideMargin') range = [-marginLeft, 0];
  else if (ref === 'rightMargin' || ref === 'outsideMargin') range = [col, pageWidth - marginLeft];
  else {
    range = [0, col];
    area = false;
  }
  const [start, end] = range;
  if (p.kind === 'percent') {
    const at = start + (num(p.value) / 100_000) * (end - start);
    return { at, css: cssPx(at) };
  }
  if (p.kind === 'align') {
    const align = String(p.value);
    if (area) {
      const at =
        align === 'right'
          ? end - box.width
          : align === 'center'
            ? start + (end - start - box.width) / 2
            : start;
      return { at, css: cssPx(at), align };
    }
    if (align === 'right' || align === 'center') {
      const calc = `100% + ${cssPx(box.indentLeft + box.indentRight)} - ${cssPx(box.width)}`;
      return {
        at: null,
        css: align === 'right' ? `calc(${calc})` : `calc((${calc}) / 2)`,
        align,
      };
    }
    return { at: 0, css: '0px', align: 'left' };
  }
  const at = (area ? start : 0) + pxOf(p.value);
  return { at, css: cssPx(at) };
}

function vertical(anchor: JsonObject, box: PlacementBox): number {
  const ref = relativeTo(anchor.v);
  const p = place(anchor.v);
  if (ref === 'paragraph') return p.kind === 'offset' ? pxOf(p.value) : 0;
  if (ref === 'line') return (box.lineTop ?? 0) + (p.kind === 'offset' ? pxOf(p.value) : 0);
  const sheet = box.sheet;
  if (!sheet) return 0;
  const range: [number, number] =
    ref === 'page'
      ? [0, sheet.height]
      : ref === 'topMargin' || ref === 'insideMargin'
        ? [0, sheet.bodyTop]
        : ref === 'bottomMargin' || ref === 'outsideMargin'
          ? [sheet.bodyBottom, sheet.height]
          : [sheet.bodyTop, sheet.bodyBottom];
  const [start, end] = range;
  let at: number;
  if (p.kind === 'percent') at = start + (num(p.value) / 100_000) * (end - start);
  else if (p.kind === 'align')
    at =
      p.value === 'bottom'
        ? end - box.height
        : p.value === 'center'
          ? start + (end - start - box.height) / 2
          : start;
  else at = start + pxOf(p.value);
  return at - sheet.paraTop;
}

/** The anchor's stacking value as a CSS z-index offset. */
function stacking(anchor: JsonObject): number {
  let z = num(anchor.z);
  if (z >= Z_BASE) z -= Z_BASE;
  return Math.min(z, Z_CAP);
}

/** Where a wrapped object's box starts below its paragraph's top, its distance from the text included, px. */
export function blockTop(anchor: JsonObject, box: PlacementBox): number {
  const y = vertical(anchor, box);
  const d = isObj(anchor.distance) ? anchor.distance : {};
  return (box.sheet ? y : Math.max(0, y)) + pxOf(d.top);
}

/**
 * In columns, an object set at the foot of the body takes its room from the
 * foot of the column its paragraph starts in, as print does: in the text it
 * would stand after its paragraph, the text that follows pushed to the next
 * column. Null for other objects, which keep their place in the text.
 */
function columnFoot(anchor: JsonObject, box: PlacementBox, y: number): number | null {
  const p = place(anchor.v);
  const sheet = box.sheet;
  if (!box.columns || !sheet || p.kind !== 'align' || p.value !== 'bottom') return null;
  const ref = relativeTo(anchor.v);
  if (ref === 'paragraph' || ref === 'line' || ref === 'topMargin' || ref === 'insideMargin')
    return null;
  const d = isObj(anchor.distance) ? anchor.distance : {};
  const room = sheet.bodyBottom - (y + sheet.paraTop) + pxOf(d.top);
  return Math.max(0, Math.min(room, sheet.bodyBottom - sheet.bodyTop));
}

/** The placement of an anchored object of the box's size in its paragraph. */
export function anchorLayout(anchor: JsonObject, box: PlacementBox): Placement {
  const wrap = typeof anchor.wrap === 'string' ? anchor.wrap : 'square';
  const h = horizontal(anchor, box);
  const y = vertical(anchor, box);
  const z = stacking(anchor);
  if (wrap === 'behind' || wrap === 'inFront') {
    return {
      mode: wrap === 'behind' ? 'behind' : 'front',
      css: {
        position: 'absolute',
        left: h.css,
        top: cssPx(y),
        'z-index': String(wrap === 'behind' ? -1_000_000_000 + z : 3 + z),
      },
    };
  }
  const d = isObj(anchor.distance) ? anchor.distance : {};
  const top = blockTop(anchor, box);
  const bottom = pxOf(d.bottom);
  const leftEdge =
    h.at !== null ? cssPx(h.at - box.indentLeft) : `calc(${h.css} - ${cssPx(box.indentLeft)})`;
  const vertical_ = { 'margin-top': cssPx(top), 'margin-bottom': cssPx(bottom) };
  const foot = columnFoot(anchor, box, y);
  if (foot !== null && box.columns) {
    // Placed from the columns' container: placed from its paragraph, a box
    // reaching past the column's end would be split into the next column.
    const c = box.columns;
    const at = h.at ?? (h.align === 'right' ? c.width - box.width : (c.width - box.width) / 2);
    return {
      mode: 'both',
      css: {
        position: 'absolute',
        left: cssPx(c.left + at - box.indentLeft),
        top: cssPx(c.top + y),
        'z-index': String(3 + z),
      },
      foot,
    };
  }
  if (wrap === 'topAndBottom') {
    // In flow such an object starts below the ones before it, while its
    // offset counts from the paragraph's top.
    const below = { ...vertical_, 'margin-top': cssPx(Math.max(0, top - (box.blocksAbove ?? 0))) };
    return { mode: 'block', css: { display: 'block', 'margin-left': leftEdge, ...below } };
  }

  const col = box.columnWidth;
  const side = typeof anchor.wrapSide === 'string' ? anchor.wrapSide : 'both';
  let at = h.at;
  if (col !== null && at === null && h.align)
    at = h.align === 'right' ? col - box.width : (col - box.width) / 2;
  if (side === 'both' && col !== null && at !== null) {
    const roomLeft = at - pxOf(d.left) - box.indentLeft;
    const roomRight = col - (at + box.width) - pxOf(d.right) - box.indentRight;
    if (roomLeft >= MIN_TEXT_ROOM && roomRight >= MIN_TEXT_ROOM)
      return {
        mode: 'both',
        css: {
          position: 'absolute',
          left: cssPx(at - box.indentLeft),
          top: cssPx(y),
          'z-index': String(3 + z),
        },
      };
  }
  const rightHalf =
    h.align === 'right' ||
    (h.align === undefined && at !== null && col !== null && at + box.width / 2 > col / 2);
  if (side === 'left' || (side !== 'right' && rightHalf)) {
    const marginRight =
      at !== null && col !== null ? col - at - box.width - box.indentRight : -box.indentRight;
    return {
      mode: 'float-right',
      css: {
        float: 'right',
        'margin-right': cssPx(marginRight),
        'margin-left': cssPx(pxOf(d.left)),
        ...vertical_,
      },
    };
  }
  return {
    mode: 'float-left',
    css: {
      float: 'left',
      'margin-left': leftEdge,
      'margin-right': cssPx(pxOf(d.right)),
      ...vertical_,
    },
  };
}

const PLACEMENT_CLASSES: readonly PlacementMode[] = [
  'behind',
  'front',
  'block',
  'both',
  'float-left',
  'float-right',
];
const PLACEMENT_PROPERTIES = [
  'position',
  'left',
  'top',
  'z-index',
  'display',
  'float',
  'margin-left',
  'margin-right',
  'margin-top',
  'margin-bottom',
];

/** Puts a placement (or none, for an inline object) on an object's wrapper. */
export function applyPlacement(el: HTMLElement, placement: Placement | null, wrap: string): void {
  el.classList.remove('floating', ...PLACEMENT_CLASSES);
  for (const p of PLACEMENT_PROPERTIES) el.style.removeProperty(p);
  if (!placement) {
    delete el.dataset.wrap;
    delete el.dataset.foot;
    return;
  }
  el.classList.add('floating', placement.mode);
  el.dataset.wrap = wrap;
  if (placement.foot !== undefined) el.dataset.foot = String(r2(placement.foot));
  else delete el.dataset.foot;
  for (const [k, v] of Object.entries(placement.css)) el.style.setProperty(k, v);
}

const SIDE_DISTANCE = 114_300;

/** The anchor an object gets when it starts wrapping: at the column's and paragraph's origin. */
export function defaultAnchor(wrap: Exclude<WrapKind, 'inline'>): JsonObject {
  const side = wrap === 'square' || wrap === 'tight' || wrap === 'through' ? SIDE_DISTANCE : 0;
  return {
    h: { relativeTo: 'column', place: { kind: 'offset', value: 0 } },
    v: { relativeTo: 'paragraph', place: { kind: 'offset', value: 0 } },
    wrap,
    distance: { top: 0, bottom: 0, left: side, right: side },
    allowOverlap: true,
  };
}

/** The anchor after choosing a wrap kind; null for inline. */
export function withWrap(anchor: JsonObject | null, wrap: WrapKind): JsonObject | null {
  if (wrap === 'inline') return null;
  return anchor ? { ...anchor, wrap } : defaultAnchor(wrap);
}

/** The wrap kind of an object's anchor. */
export function wrapOf(anchor: unknown): WrapKind {
  if (!isObj(anchor)) return 'inline';
  const w = anchor.wrap;
  return WRAP_KINDS.includes(w as WrapKind) && w !== 'inline' ? (w as WrapKind) : 'square';
}

export const POSITION_PRESETS = [
  'top-left',
  'top-center',
  'top-right',
  'middle-left',
  'middle-center',
  'middle-right',
  'bottom-left',
  'bottom-center',
  'bottom-right',
] as const;
export type PositionPreset = (typeof POSITION_PRESETS)[number];

/** The anchor with both placements aligned to the margin at that place. */
export function withPosition(anchor: JsonObject | null, preset: PositionPreset): JsonObject {
  const wrap = wrapOf(anchor);
  const base = anchor && wrap !== 'behind' && wrap !== 'inFront' ? anchor : defaultAnchor('square');
  const [vert = 'top', horiz = 'left'] = preset.split('-');
  return {
    ...base,
    h: { relativeTo: 'margin', place: { kind: 'align', value: horiz } },
    v: {
      relativeTo: 'margin',
      place: { kind: 'align', value: vert === 'middle' ? 'center' : vert },
    },
  };
}

/** The preset an anchor's placements name, if both are aligned to the margin. */
export function positionOf(anchor: unknown): PositionPreset | null {
  if (!isObj(anchor) || relativeTo(anchor.h) !== 'margin' || relativeTo(anchor.v) !== 'margin')
    return null;
  const h = place(anchor.h);
  const v = place(anchor.v);
  if (h.kind !== 'align' || v.kind !== 'align') return null;
  const name = `${v.value === 'center' ? 'middle' : String(v.value)}-${String(h.value)}`;
  return POSITION_PRESETS.includes(name as PositionPreset) ? (name as PositionPreset) : null;
}

/** The anchor of an object at x, y (px, relative to its paragraph) moved by dx, dy. */
export function moveAnchor(
  anchor: JsonObject,
  x: number,
  y: number,
  dx: number,
  dy: number,
): JsonObject {
  return {
    ...anchor,
    h: {
      relativeTo: 'column',
      place: { kind: 'offset', value: Math.round((x + dx) * EMU_PER_PX) },
    },
    v: {
      relativeTo: 'paragraph',
      place: { kind: 'offset', value: Math.round((y + dy) * EMU_PER_PX) },
    },
  };
}
