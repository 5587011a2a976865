// The arithmetic of drawing handles: where a shape's adjust handles sit for
// its adjust values and which values a dragged handle gives, resizing and
// rotating a rotated frame, and snapping a moved box. Pure functions over
// plain numbers, so that every rule is tested without a page. A shape's own
// space is its unrotated, unflipped box with the origin at its top left;
// rotations are degrees clockwise, as CSS draws them.
import { isObj, type JsonObject } from '../model/types';

export interface Point {
  x: number;
  y: number;
}

/** A drawing's box on the page: its top left, size, rotation and flips. */
export interface Frame {
  x: number;
  y: number;
  w: number;
  h: number;
  rotation: number;
  flipH?: boolean;
  flipV?: boolean;
}

/** How one adjust value moves one coordinate of a handle: a linear model and samples. */
export interface HandleAxis {
  adj: string;
  base: number;
  k: number;
  min: number;
  max: number;
  /** [value, coordinate] pairs, ascending by value */
  samples: [number, number][];
}

/** An adjust handle of a shape outline, at its position for the outline's adjust values. */
export interface AdjustHandle {
  x: number;
  y: number;
  polar: boolean;
  xAxis?: HandleAxis;
  yAxis?: HandleAxis;
}

export type HandleDirection = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';

/** An angle handle's values are 60,000ths of a degree; a full turn is this many. */
const FULL_TURN = 21_600_000;
/** No side is resized below this many px. */
export const MIN_SIDE = 8;
/** Guides closer than this many px pull a moved box onto them. */
const SNAP_PX = 5;

const rad = (deg: number) => (deg * Math.PI) / 180;
const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const round2 = (v: number) => Math.round(v * 100) / 100;

function axisOf(json: unknown): HandleAxis | undefined {
  if (!isObj(json) || typeof json.adj !== 'string') return undefined;
  const samples = Array.isArray(json.samples)
    ? json.samples.filter(
        (s): s is [number, number] => Array.isArray(s) && finite(s[0]) && finite(s[1]),
      )
    : [];
  return {
    adj: json.adj,
    base: finite(json.base) ? json.base : 0,
    k: finite(json.k) ? json.k : 0,
    min: finite(json.min) ? json.min : -Infinity,
    max: finite(json.max) ? json.max : Infinity,
    samples: [...samples].sort((a, b) => a[0] - b[0]),
  };
}

/** The usable handles of an outline; malformed entries are left out. */
export function adjustHandles(handles: readonly JsonObject[]): AdjustHandle[] {
  return handles.flatMap((h) => {
    if (!finite(h.x) || !finite(h.y)) return [];
    const xAxis = axisOf(h.xAxis);
    const yAxis = axisOf(h.yAxis);
    if (!xAxis && !yAxis) return [];
    return [{ x: h.x, y: h.y, polar: h.polar === true, xAxis, yAxis }];
  });
}

/** A point of the shape's own space on the page: mirrored for flips, then rotated about the centre. */
export function toPage(frame: Frame, p: Point): Point {
  const dx = (frame.flipH ? frame.w - p.x : p.x) - frame.w / 2;
  const dy = (frame.flipV ? frame.h - p.y : p.y) - frame.h / 2;
  const a = rad(frame.rotation);
  return {
    x: frame.x + frame.w / 2 + dx * Math.cos(a) - dy * Math.sin(a),
    y: frame.y + frame.h / 2 + dx * Math.sin(a) + dy * Math.cos(a),
  };
}

/** A page point in the shape's own space: the inverse of toPage. */
export function fromPage(frame: Frame, p: Point): Point {
  const a = rad(-frame.rotation);
  const dx = p.x - frame.x - frame.w / 2;
  const dy = p.y - frame.y - frame.h / 2;
  const x = dx * Math.cos(a) - dy * Math.sin(a) + frame.w / 2;
  const y = dx * Math.sin(a) + dy * Math.cos(a) + frame.h / 2;
  return { x: frame.flipH ? frame.w - x : x, y: frame.flipV ? frame.h - y : y };
}

/** The coordinate an axis gives a value: between samples by interpolation, else the linear model. */
function coordinateOf(axis: HandleAxis, value: number): number {
  const s = axis.samples;
  for (let i = 0; i + 1 < s.length; i++) {
    const [v0, c0] = s[i]!;
    const [v1, c1] = s[i + 1]!;
    if (value >= v0 && value <= v1)
      return v1 === v0 ? c0 : c0 + ((value - v0) * (c1 - c0)) / (v1 - v0);
  }
  return axis.base + axis.k * value;
}

/** The value an axis gives a coordinate: bracketing samples, else the linear model outside, else the nearest sample. */
function valueOf(axis: HandleAxis, c: number): number | null {
  const s = axis.samples;
  for (let i = 0; i + 1 < s.length; i++) {
    const [v0, c0] = s[i]!;
    const [v1, c1] = s[i + 1]!;
    if ((c - c0) * (c - c1) <= 0) return c1 === c0 ? v0 : v0 + ((c - c0) * (v1 - v0)) / (c1 - c0);
  }
  const linear = axis.k !== 0 ? (c - axis.base) / axis.k : null;
  if (s.length === 0) return linear;
  if (linear !== null && (linear < s[0]![0] || linear > s[s.length - 1]![0])) return linear;
  let nearest = s[0]!;
  for (const sample of s) if (Math.abs(sample[1] - c) < Math.abs(nearest[1] - c)) nearest = sample;
  return nearest[0];
}

const bounded = (axis: HandleAxis, v: number) =>
  Math.min(axis.max, Math.max(axis.min, Math.round(v)));

/** An axis's current value: the shape's own, else the preset's default. */
function currentValue(
  axis: HandleAxis | undefined,
  adjust: Record<string, number>,
  defaults: Record<string, number>,
): number | undefined {
  if (!axis) return undefined;
  const v = adjust[axis.adj] ?? defaults[axis.adj];
  return finite(v) ? v : undefined;
}

/** Where a handle sits (shape space, the outline's units) for adjust values. */
export function handlePoint(
  handle: AdjustHandle,
  adjust: Record<string, number>,
  defaults: Record<string, number>,
  w: number,
  h: number,
): Point {
  const xv = currentValue(handle.xAxis, adjust, defaults);
  const yv = currentValue(handle.yAxis, adjust, defaults);
  if (!handle.polar)
    return {
      x: handle.xAxis && xv !== undefined ? coordinateOf(handle.xAxis, xv) : handle.x,
      y: handle.yAxis && yv !== undefined ? coordinateOf(handle.yAxis, yv) : handle.y,
    };
  const cx = w / 2;
  const cy = h / 2;
  const r =
    handle.xAxis && xv !== undefined
      ? coordinateOf(handle.xAxis, xv)
      : Math.hypot(handle.x - cx, handle.y - cy);
  const angle = yv !== undefined ? rad(yv / 60_000) : Math.atan2(handle.y - cy, handle.x - cx);
  return { x: cx + r * Math.cos(angle), y: cy + r * Math.sin(angle) };
}

/** The adjust values a handle dragged to a point (shape space) gives. */
export function adjustForPoint(
  handle: AdjustHandle,
  p: Point,
  w: number,
  h: number,
): Record<string, number> {
  const out: Record<string, number> = {};
  const put = (axis: HandleAxis | undefined, c: number) => {
    if (!axis) return;
    const v = valueOf(axis, c);
    if (v !== null && Number.isFinite(v)) out[axis.adj] = bounded(axis, v);
  };
  if (!handle.polar) {
    put(handle.xAxis, p.x);
    put(handle.yAxis, p.y);
    return out;
  }
  put(handle.xAxis, Math.hypot(p.x - w / 2, p.y - h / 2));
  const angle = handle.yAxis;
  if (angle) {
    let a = (Math.atan2(p.y - h / 2, p.x - w / 2) * 180 * 60_000) / Math.PI;
    if (a < angle.min && a + FULL_TURN <= angle.max) a += FULL_TURN;
    else if (a > angle.max && a - FULL_TURN >= angle.min) a -= FULL_TURN;
    out[angle.adj] = bounded(angle, a);
  }
  return out;
}

/** The adjust values after moving a handle by a distance (shape space). */
export function moveHandle(
  handle: AdjustHandle,
  adjust: Record<string, number>,
  defaults: Record<string, number>,
  w: number,
  h: number,
  dx: number,
  dy: number,
): Record<string, number> {
  const p = handlePoint(handle, adjust, defaults, w, h);
  return adjustForPoint(handle, { x: p.x + dx, y: p.y + dy }, w, h);
}

/** The unit direction of a frame handle: −1, 0 or 1 on each axis. */
function direction(handle: HandleDirection): Point {
  return {
    x: handle.includes('e') ? 1 : handle.includes('w') ? -1 : 0,
    y: handle.includes('s') ? 1 : handle.includes('n') ? -1 : 0,
  };
}

/**
 * The frame after dragging a frame handle by a page distance: the movement is
 * taken into the rotated frame, a corner with the aspect lock keeps the
 * proportion of the larger change, and the opposite side stays where it is
 * on the page, which moves the frame's top left.
 */
export function resizeFrame(
  frame: Frame,
  handle: HandleDirection,
  dx: number,
  dy: number,
  keepAspect: boolean,
): Frame {
  const a = rad(frame.rotation);
  const lx = dx * Math.cos(a) + dy * Math.sin(a);
  const ly = -dx * Math.sin(a) + dy * Math.cos(a);
  const d = direction(handle);
  let w = Math.max(MIN_SIDE, frame.w + d.x * lx);
  let h = Math.max(MIN_SIDE, frame.h + d.y * ly);
  if (keepAspect && d.x !== 0 && d.y !== 0) {
    const scale =
      Math.abs(w / frame.w - 1) >= Math.abs(h / frame.h - 1) ? w / frame.w : h / frame.h;
    w = Math.max(MIN_SIDE, frame.w * scale);
    h = Math.max(MIN_SIDE, frame.h * scale);
  }
  // The fixed point, relative to the centre, before and after: it must not move on the page.
  const before = { x: (-d.x * frame.w) / 2, y: (-d.y * frame.h) / 2 };
  const after = { x: (-d.x * w) / 2, y: (-d.y * h) / 2 };
  const ex = before.x - after.x;
  const ey = before.y - after.y;
  const cx = frame.x + frame.w / 2 + ex * Math.cos(a) - ey * Math.sin(a);
  const cy = frame.y + frame.h / 2 + ex * Math.sin(a) + ey * Math.cos(a);
  return { ...frame, x: round2(cx - w / 2), y: round2(cy - h / 2), w, h };
}

/** The rotation (degrees, 0 at the top, clockwise) from a centre to the pointer. */
export function rotationFromPointer(centre: Point, pointer: Point, snap: boolean): number {
  const deg = (Math.atan2(pointer.x - centre.x, centre.y - pointer.y) * 180) / Math.PI;
  const turned = snap ? Math.round(deg / 15) * 15 : Math.round(deg * 10) / 10;
  // Rounded again, as a turn added in floating point leaves a tail.
  return Math.round((((turned % 360) + 360) % 360) * 10) / 10;
}

const CURSORS = ['ew-resize', 'nwse-resize', 'ns-resize', 'nesw-resize'] as const;
const HANDLE_ANGLE: Record<HandleDirection, number> = {
  e: 0,
  se: 45,
  s: 90,
  sw: 135,
  w: 180,
  nw: 225,
  n: 270,
  ne: 315,
};

/** The resize cursor of a frame handle once the frame is rotated. */
export function resizeCursor(handle: HandleDirection, rotation: number): string {
  const step = Math.round((HANDLE_ANGLE[handle] + rotation) / 45);
  return CURSORS[((step % 4) + 4) % 4]!;
}

/** Guide positions in px: vertical lines (x) and horizontal lines (y). */
export interface Guides {
  x: readonly number[];
  y: readonly number[];
}

function snapAxis(start: number, size: number, guides: readonly number[]): number | null {
  let best: number | null = null;
  for (const edge of [start, start + size / 2, start + size])
    for (const g of guides) {
      const d = g - edge;
      if (Math.abs(d) <= SNAP_PX && (best === null || Math.abs(d) < Math.abs(best))) best = d;
    }
  return best;
}

/** A moved box pulled onto the nearest guide of each axis; `off` (the caller's modifier) turns it off. */
export function snapBox(
  box: { left: number; top: number; width: number; height: number },
  guides: Guides,
  off: boolean,
): { left: number; top: number; snapped: boolean } {
  if (off) return { left: box.left, top: box.top, snapped: false };
  const dx = snapAxis(box.left, box.width, guides.x);
  const dy = snapAxis(box.top, box.height, guides.y);
  return {
    left: box.left + (dx ?? 0),
    top: box.top + (dy ?? 0),
    snapped: dx !== null || dy !== null,
  };
}
