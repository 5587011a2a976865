// The numbers behind touch placement and the compact zoom, kept free of the
// DOM so that each rule can be checked on its own.

export const LONG_PRESS_MS = 500;
export const MOVE_SLOP = 10;
export const WORD_AFTER_TOUCH_MS = 3000;
export const TAP_MS = 300;
export const DOUBLE_TAP_DISTANCE = 30;
export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 2;
export const FIT_ALLOWANCE = 16;
export const FIT_SNAP = 0.01;
export const BAR_SIZE = { width: 300, height: 48 };
export const BAR_MARGIN = 8;
export const BAR_BELOW_GAP = 44;
export const COMMAND_BAR_CLEARANCE = 60;
export const SHEET_CLEARANCE = 12;
export const AUTO_SCROLL_ZONE = 40;

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** The zoom that fits the page into the scroll area; 1 in draft view or when a width is unknown. */
export function fitZoom(view: 'print' | 'draft', areaWidth: number, pageWidth: number): number {
  if (view === 'draft' || !(areaWidth > 0) || !(pageWidth > 0)) return 1;
  const fit = Math.floor(((areaWidth - FIT_ALLOWANCE) / pageWidth) * 1000) / 1000;
  return Math.min(1, Math.max(0.1, fit));
}

/** The zoom range: 0.5 to 2, and in the compact layout down to the fit zoom (never above 1). */
export function zoomRange(compact: boolean, fit: number): { min: number; max: number } {
  return { min: compact ? Math.min(fit, 1) : ZOOM_MIN, max: ZOOM_MAX };
}

export function clampZoom(zoom: number, range: { min: number; max: number }): number {
  return Math.min(range.max, Math.max(range.min, zoom));
}

/**
 * What a finished pinch leaves: null when it changed too little, the fit zoom
 * (fit mode on) when it ended close to it in the compact layout, else the
 * zoom rounded to a thousandth with fit mode off.
 */
export function pinchResult(
  start: number,
  scale: number,
  compact: boolean,
  fit: number,
): { zoom: number; fit: boolean } | null {
  const zoom = start * clampZoom(scale, scaleRange(start, zoomRange(compact, fit)));
  if (Math.abs(zoom - start) <= 0.005) return null;
  if (compact && Math.abs(zoom - fit) <= FIT_SNAP) return { zoom: fit, fit: true };
  return { zoom: Math.round(zoom * 1000) / 1000, fit: false };
}

/** The scale a pinch from `start` may reach within the zoom range. */
export function scaleRange(start: number, range: { min: number; max: number }) {
  return { min: range.min / start, max: range.max / start };
}

/** A double tap toggles between the fit zoom and 1. */
export function doubleTapZoom(zoom: number, fit: number): { zoom: number; fit: boolean } {
  return Math.abs(zoom - fit) <= FIT_SNAP ? { zoom: 1, fit: false } : { zoom: fit, fit: true };
}

/** The compact page gap, in page pixels, so that it looks about 8 pixels on screen. */
export function compactPageGap(zoom: number): number {
  return Math.max(2, Math.round(8 / zoom));
}

/**
 * How far to scroll so that the caret lies in the band from `top` to
 * `bottom`: positive is down. A caret below the band scrolls down by the
 * overflow, never taking its top above the band; one above scrolls up.
 */
export function caretScroll(
  caret: { top: number; bottom: number },
  band: { top: number; bottom: number },
): number {
  if (caret.bottom > band.bottom) {
    const down = Math.min(caret.bottom - band.bottom, caret.top - band.top);
    return down >= 0.5 ? Math.ceil(down) + 1 : 0;
  }
  if (caret.top < band.top) {
    const up = band.top - caret.top;
    return up >= 0.5 ? -Math.floor(up) : 0;
  }
  return 0;
}

/**
 * The lowest point the caret may reach: 60 pixels above the command bar,
 * or 12 above an open sheet or find bar when that lies higher.
 */
export function usableBottom(commandBarTop: number, covers: number[]): number {
  return Math.min(
    commandBarTop - COMMAND_BAR_CLEARANCE,
    ...covers.map((top) => top - SHEET_CLEARANCE),
  );
}

/** The scroll area's extra bottom padding so that its end can scroll above the covers. */
export function touchPad(areaBottom: number, usable: number): number {
  return Math.max(0, Math.ceil(areaBottom - usable));
}

/** The selection bar's top-left corner for a selection box inside the visible area. */
export function barPosition(
  selection: Box,
  area: Box,
  size: { width: number; height: number } = BAR_SIZE,
): { left: number; top: number } {
  const inside = (v: number, lo: number, hi: number) => Math.max(lo, Math.min(hi, v));
  const centre = (selection.left + selection.right) / 2;
  const left = inside(
    centre - size.width / 2,
    area.left + BAR_MARGIN,
    area.right - BAR_MARGIN - size.width,
  );
  let top = selection.top - BAR_MARGIN - size.height;
  if (top < area.top + BAR_MARGIN) top = selection.bottom + BAR_BELOW_GAP;
  top = inside(top, area.top + BAR_MARGIN, area.bottom - BAR_MARGIN - size.height);
  return { left, top };
}

/** Pixels to scroll per frame while a dragged handle is within the edge zone; 0 outside it. */
export function autoScrollStep(y: number, area: { top: number; bottom: number }): number {
  const up = area.top + AUTO_SCROLL_ZONE - y;
  if (up > 0) return -Math.ceil(Math.min(AUTO_SCROLL_ZONE, up) / 3);
  const down = y - (area.bottom - AUTO_SCROLL_ZONE);
  if (down > 0) return Math.ceil(Math.min(AUTO_SCROLL_ZONE, down) / 3);
  return 0;
}

const WORD_CHAR = /^[\p{L}\p{N}\p{M}_'’-]$/u;
const EDGE_CHAR = /['’-]/u;

/** The code point covering UTF-16 offset `i`, so that letters outside the basic plane count. */
function pointAt(text: string, i: number): string {
  const low = text.charCodeAt(i);
  const start = low >= 0xdc00 && low <= 0xdfff && i > 0 ? i - 1 : i;
  return String.fromCodePoint(text.codePointAt(start) ?? 0);
}

/**
 * The word around UTF-16 offset `at` of `text` (the character at it, or the
 * one before), without leading and trailing apostrophes and hyphens.
 */
export function wordAt(text: string, at: number): { from: number; to: number } | null {
  const isWord = (i: number) => i >= 0 && i < text.length && WORD_CHAR.test(pointAt(text, i));
  const i = isWord(at) ? at : isWord(at - 1) ? at - 1 : -1;
  if (i < 0) return null;
  let from = i;
  while (isWord(from - 1)) from--;
  let to = i + 1;
  while (isWord(to)) to++;
  while (from < to && EDGE_CHAR.test(text[from] ?? '')) from++;
  while (to > from && EDGE_CHAR.test(text[to - 1] ?? '')) to--;
  return from < to ? { from, to } : null;
}

/** Two taps make a double tap when they come quickly and close together. */
export function isDoubleTap(
  first: { x: number; y: number; at: number },
  second: { x: number; y: number; at: number },
): boolean {
  return (
    second.at - first.at < TAP_MS &&
    Math.hypot(second.x - first.x, second.y - first.y) < DOUBLE_TAP_DISTANCE
  );
}
