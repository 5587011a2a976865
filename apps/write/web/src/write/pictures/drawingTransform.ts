// Turning, flipping and fitting a drawing value. Each returns a new value;
// the Shape Format tab writes it into the selected drawing.
import { isObj, type Json, type JsonObject } from '../model/types';

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** The drawing turned clockwise by `degrees`, modulo 360; no turn leaves no rotation. */
export function rotated(value: JsonObject, degrees: number): JsonObject {
  const turn = (((num(value.rotation) + degrees) % 360) + 360) % 360;
  const next = { ...value };
  if (turn === 0) delete next.rotation;
  else next.rotation = turn;
  return next;
}

/** The drawing mirrored left to right ("h") or top to bottom ("v"). */
export function flipped(value: JsonObject, axis: 'h' | 'v'): JsonObject {
  const key = axis === 'h' ? 'flipH' : 'flipV';
  const next = { ...value };
  if (value[key] === true) delete next[key];
  else next[key] = true;
  return next;
}

/** Whether the value is a canvas with members, which Fit can shrink. */
export function canFitCanvas(value: JsonObject): boolean {
  return value.kind === 'canvas' && Array.isArray(value.children) && value.children.length > 0;
}

/** A member's offset from its canvas written back; 0 is left out. */
function withOffset(member: JsonObject, key: 'x' | 'y', at: number): JsonObject {
  const next = { ...member };
  if (at) next[key] = at;
  else delete next[key];
  return next;
}

/**
 * The canvas sized to its members' bounding box, the members moved so that
 * the smallest x and y are 0, and the offset (EMU) they moved by; null for
 * anything else than a canvas with members.
 */
export function normalizedCanvas(
  value: JsonObject,
): { value: JsonObject; dx: number; dy: number } | null {
  if (!canFitCanvas(value)) return null;
  const members = (value.children as Json[]).filter(isObj);
  if (members.length === 0) return null;
  const dx = Math.min(...members.map((m) => num(m.x)));
  const dy = Math.min(...members.map((m) => num(m.y)));
  const right = Math.max(...members.map((m) => num(m.x) + num(m.width)));
  const bottom = Math.max(...members.map((m) => num(m.y) + num(m.height)));
  const children = (value.children as Json[]).map((m) =>
    isObj(m) ? withOffset(withOffset(m, 'x', num(m.x) - dx), 'y', num(m.y) - dy) : m,
  );
  return {
    value: {
      ...value,
      width: Math.max(1, right - dx),
      height: Math.max(1, bottom - dy),
      children,
    },
    dx,
    dy,
  };
}

/** An anchor position moved by `by` EMU when it is an offset; other placements stay. */
function shifted(position: Json | undefined, by: number): Json {
  if (!by || !isObj(position) || !isObj(position.place) || position.place.kind !== 'offset')
    return position ?? null;
  return { ...position, place: { kind: 'offset', value: num(position.place.value) + by } };
}

/**
 * Fit: the canvas shrunk to its contents, its anchor moved by the same
 * offset so that the contents stay where they were; null when nothing changes.
 */
export function fittedCanvas(value: JsonObject): JsonObject | null {
  const fit = normalizedCanvas(value);
  if (!fit) return null;
  const next = fit.value;
  if (
    fit.dx === 0 &&
    fit.dy === 0 &&
    next.width === num(value.width) &&
    next.height === num(value.height)
  )
    return null;
  if (isObj(value.anchor))
    next.anchor = {
      ...value.anchor,
      h: shifted(value.anchor.h, fit.dx),
      v: shifted(value.anchor.v, fit.dy),
    };
  return next;
}
