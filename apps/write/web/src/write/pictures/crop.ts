// Cropping a picture. Crop values are 1/100,000 of the full image per edge;
// negative values add space around it. A picture's stored size is what shows,
// so every crop change rescales it to keep the image at the same scale.
import { isObj, type JsonObject } from '../model/types';

export interface Crop {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export type CropEdge = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';

const FULL = 100_000;
/** Opposite edges never come closer than 1 % of the image. */
const MIN_VISIBLE = 1_000;
export const NO_CROP: Crop = { left: 0, top: 0, right: 0, bottom: 0 };

export function cropOf(format: unknown): Crop {
  const c = isObj(format) && isObj(format.crop) ? format.crop : {};
  const n = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  return { left: n(c.left), top: n(c.top), right: n(c.right), bottom: n(c.bottom) };
}

const visible = (a: number, b: number) => Math.max(MIN_VISIBLE, FULL - a - b) / FULL;

/** The shares of the full image that show, horizontally and vertically. */
export function visibleShare(crop: Crop): { x: number; y: number } {
  return { x: visible(crop.left, crop.right), y: visible(crop.top, crop.bottom) };
}

/** The full image's box in px for a picture shown at width × height px: its size and offset. */
export function imageBox(width: number, height: number, crop: Crop) {
  const s = visibleShare(crop);
  const w = width / s.x;
  const h = height / s.y;
  return { width: w, height: h, left: (-crop.left / FULL) * w, top: (-crop.top / FULL) * h };
}

/** The crop after dragging a crop handle by dx, dy (px) on an image box of that size. */
export function dragCrop(
  crop: Crop,
  edge: CropEdge,
  dx: number,
  dy: number,
  box: { width: number; height: number },
): Crop {
  const next = { ...crop };
  const fx = Math.round((dx / box.width) * FULL);
  const fy = Math.round((dy / box.height) * FULL);
  const bound = (v: number, other: number) => Math.min(v, FULL - MIN_VISIBLE - other);
  if (edge.includes('w')) next.left = bound(crop.left + fx, crop.right);
  if (edge.includes('e')) next.right = bound(crop.right - fx, crop.left);
  if (edge.includes('n')) next.top = bound(crop.top + fy, crop.bottom);
  if (edge.includes('s')) next.bottom = bound(crop.bottom - fy, crop.top);
  return next;
}

/** The size (EMU) that keeps the image's scale when the crop changes. */
export function croppedSize(
  size: { width: number; height: number },
  from: Crop,
  to: Crop,
): { width: number; height: number } {
  const a = visibleShare(from);
  const b = visibleShare(to);
  return {
    width: Math.max(1, Math.round((size.width / a.x) * b.x)),
    height: Math.max(1, Math.round((size.height / a.y) * b.y)),
  };
}

/** The format with that crop; an all-zero crop is removed, and so is a format left empty. */
export function withCrop(format: unknown, crop: Crop): JsonObject | null {
  const rest: JsonObject = isObj(format) ? { ...format } : {};
  delete rest.crop;
  if (crop.left || crop.top || crop.right || crop.bottom) rest.crop = { ...crop };
  return Object.keys(rest).length ? rest : null;
}

/** The crop that fills a frame of ratio r with an image of ratio p (width ÷ height), centred. */
export function fillCrop(p: number, r: number): Crop {
  if (p === r) return { ...NO_CROP };
  if (p > r) {
    const side = Math.round(((1 - r / p) * FULL) / 2);
    return { left: side, top: 0, right: side, bottom: 0 };
  }
  const side = Math.round(((1 - p / r) * FULL) / 2);
  return { left: 0, top: side, right: 0, bottom: side };
}

/** The crop (negative: added space) that shows all of an image of ratio p in a frame of ratio f. */
export function fitCrop(p: number, f: number): Crop {
  if (p === f) return { ...NO_CROP };
  if (f > p) {
    const side = -Math.round(((f / p - 1) * FULL) / 2);
    return { left: side, top: 0, right: side, bottom: 0 };
  }
  const side = -Math.round(((p / f - 1) * FULL) / 2);
  return { left: 0, top: side, right: 0, bottom: side };
}

/** The uncropped image's size in px of a picture stored at that size with that crop. */
export function naturalOfCropped(size: { width: number; height: number }, crop: Crop) {
  const s = visibleShare(crop);
  return { width: size.width / 9525 / s.x, height: size.height / 9525 / s.y };
}

export const ASPECT_RATIOS = [
  [1, 1],
  [2, 3],
  [3, 4],
  [3, 5],
  [4, 5],
  [3, 2],
  [4, 3],
  [5, 3],
  [5, 4],
  [16, 9],
  [16, 10],
  [9, 16],
  [10, 16],
] as const;
