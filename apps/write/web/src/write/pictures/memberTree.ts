// The members of a group or canvas as a tree: finding one by id however
// deep it is nested, replacing it, and moving it, after which every group
// on its way up fits its members again. Walks stop at a depth bound, so a
// crafted document cannot make them run away.
import { isObj, type Json, type JsonObject } from '../model/types';
import { EMU_PER_PX } from '../schema/css';
import { movementInFrame } from './adjustFocus';
import { fittedCanvas, normalizedCanvas } from './drawingTransform';

/** Members nested deeper than this are not reached. */
export const MAX_MEMBER_DEPTH = 32;

const idOf = (m: JsonObject) => String(m.id ?? '');

/** The members from the drawing's own child down to the member with this id; null when none has it. */
export function memberPath(value: JsonObject, member: string): JsonObject[] | null {
  const pending: { children: unknown; path: JsonObject[] }[] = [
    { children: value.children, path: [] },
  ];
  for (let next = pending.pop(); next; next = pending.pop()) {
    if (!Array.isArray(next.children) || next.path.length >= MAX_MEMBER_DEPTH) continue;
    for (const child of next.children) {
      if (!isObj(child)) continue;
      const path = [...next.path, child];
      if (idOf(child) === member) return path;
      pending.push({ children: child.children, path });
    }
  }
  return null;
}

/**
 * The drawing with the member at the end of `path` (from memberPath) given
 * by `change`, each group on the way up given by `parent` after its member
 * changed (the group with its new children).
 */
function rebuilt(
  value: JsonObject,
  path: readonly JsonObject[],
  change: (member: JsonObject) => JsonObject,
  parent: (group: JsonObject) => JsonObject = (g) => g,
): JsonObject {
  let next = change(path[path.length - 1]!);
  for (let i = path.length - 1; i >= 0; i--) {
    const holder = i === 0 ? value : path[i - 1]!;
    const old = path[i]!;
    const children = (holder.children as Json[]).map((c) => (c === old ? next : c));
    next = i === 0 ? { ...holder, children } : parent({ ...holder, children });
  }
  return next;
}

/** The drawing with one member's record given by `change`; null when no member has that id. */
export function withMember(
  value: JsonObject,
  member: string,
  change: (member: JsonObject) => JsonObject,
): JsonObject | null {
  const path = memberPath(value, member);
  return path ? rebuilt(value, path, change) : null;
}

/** The movement (px on the page) in the frame of the member's group, through every turn and flip on the way. */
export function movementOfMember(
  value: JsonObject,
  member: string,
  dx: number,
  dy: number,
): { x: number; y: number } {
  const path = memberPath(value, member) ?? [];
  let local = movementInFrame(value, dx, dy);
  for (const group of path.slice(0, -1)) local = movementInFrame(group, local.x, local.y);
  return local;
}

function offset(m: JsonObject, key: 'x' | 'y', by: number): JsonObject {
  const at = Math.round(Number(m[key] ?? 0) + by);
  const next = { ...m };
  if (at) next[key] = at;
  else delete next[key];
  return next;
}

/** A nested group fitted to its members' box: the members shifted to start at 0, 0 and the group moved by as much. */
function refitted(group: JsonObject): JsonObject {
  if (group.kind !== 'group') return group;
  const fit = normalizedCanvas({ ...group, kind: 'canvas' });
  if (!fit) return group;
  return offset(offset({ ...fit.value, kind: 'group' }, 'x', fit.dx), 'y', fit.dy);
}

/**
 * The drawing with a member moved by dx, dy px on the page. Each group on
 * the way up then fits its members again: members shifted to start at 0, 0,
 * its size their box's; the drawing itself, when a group, also moves its
 * anchor by the box's origin.
 */
export function movedMember(
  value: JsonObject,
  member: string,
  dx: number,
  dy: number,
): JsonObject | null {
  const path = memberPath(value, member);
  if (!path) return null;
  const local = movementOfMember(value, member, dx, dy);
  const next = rebuilt(
    value,
    path,
    (m) => offset(offset(m, 'x', local.x * EMU_PER_PX), 'y', local.y * EMU_PER_PX),
    refitted,
  );
  if (value.kind !== 'group') return next;
  const fit = fittedCanvas({ ...next, kind: 'canvas' });
  return fit ? { ...fit, kind: 'group' } : next;
}
