// The geometry of arranging several objects: the members of a new group and
// its frame, the separate objects an ungroup gives back, and the movements
// that align and distribute boxes. Boxes are CSS pixels on the page; drawing
// values are EMU. Nothing here reads the page.
import { isObj, type Json, type JsonObject } from '../model/types';
import { EMU_PER_PX } from '../schema/css';
import type { AlignHow } from './arrange';

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Move {
  dx: number;
  dy: number;
}

export type Axis = 'h' | 'v';

/** The smallest box holding every box; null for none. */
export function boundingBox(boxes: readonly Box[]): Box | null {
  if (boxes.length === 0) return null;
  const left = Math.min(...boxes.map((b) => b.x));
  const top = Math.min(...boxes.map((b) => b.y));
  const right = Math.max(...boxes.map((b) => b.x + b.width));
  const bottom = Math.max(...boxes.map((b) => b.y + b.height));
  return { x: left, y: top, width: right - left, height: bottom - top };
}

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** The group member a picture becomes: its media and format travel in `picture`. */
export function pictureMember(attrs: Record<string, unknown>, id: number): JsonObject {
  const member: JsonObject = {
    id,
    kind: 'picture',
    width: num(attrs.width),
    height: num(attrs.height),
    preset: 'rect',
    picture: { media: num(attrs.mediaId) },
  };
  if (isObj(attrs.format) && Object.keys(attrs.format).length > 0)
    (member.picture as JsonObject).format = attrs.format;
  if (typeof attrs.alt === 'string') member.alt = attrs.alt;
  if (typeof attrs.name === 'string') member.name = attrs.name;
  return member;
}

/** The group member a drawing becomes: its value without the anchor. */
export function drawingMember(value: JsonObject): JsonObject {
  const member = { ...value };
  delete member.anchor;
  return member;
}

/**
 * A group of members placed at their boxes on the page: its frame is their
 * bounding box, and each member sits at its offset from the frame (left out
 * when 0) with its size rounded to whole EMU. The frame is returned in px.
 */
export function groupOf(
  members: readonly { member: JsonObject; box: Box }[],
  id: number,
  anchor: JsonObject,
): { value: JsonObject; frame: Box } | null {
  const frame = boundingBox(members.map((m) => m.box));
  if (!frame) return null;
  const emu = (px: number) => Math.round(px * EMU_PER_PX);
  const children = members.map(({ member, box }) => {
    const child: JsonObject = {
      ...member,
      width: Math.max(1, emu(box.width)),
      height: Math.max(1, emu(box.height)),
    };
    const x = emu(box.x - frame.x);
    const y = emu(box.y - frame.y);
    if (x) child.x = x;
    else delete child.x;
    if (y) child.y = y;
    else delete child.y;
    return child;
  });
  return {
    value: {
      id,
      kind: 'group',
      width: Math.max(1, emu(frame.width)),
      height: Math.max(1, emu(frame.height)),
      preset: 'rect',
      anchor,
      children,
    },
    frame,
  };
}

/** One member of an ungrouped group: its value and its top left from the group's, in EMU. */
export interface Ungrouped {
  value: JsonObject;
  x: number;
  y: number;
}

const round1 = (v: number) => Math.round(v * 10) / 10;

function setFlag(value: JsonObject, key: 'flipH' | 'flipV', on: boolean): void {
  if (on) value[key] = true;
  else delete value[key];
}

/**
 * The members of a group as separate objects: each member's centre is
 * mirrored by the group's flips and turned by its rotation about the
 * group's centre, its own rotation adds the group's and its flips toggle
 * with the group's. Positions are the members' top left corners relative to
 * the group's, in EMU.
 */
export function ungroupMembers(group: JsonObject): Ungrouped[] {
  const members = Array.isArray(group.children) ? group.children.filter(isObj) : [];
  const cx = num(group.width) / 2;
  const cy = num(group.height) / 2;
  const turn = num(group.rotation);
  const rad = (turn * Math.PI) / 180;
  const cos = Math.cos(rad);
  const sin = Math.sin(rad);
  const flipH = group.flipH === true;
  const flipV = group.flipV === true;
  return members.map((m) => {
    const w = num(m.width);
    const h = num(m.height);
    let dx = num(m.x) + w / 2 - cx;
    let dy = num(m.y) + h / 2 - cy;
    if (flipH) dx = -dx;
    if (flipV) dy = -dy;
    // Clockwise on the page, where y grows downwards.
    const rx = dx * cos - dy * sin;
    const ry = dx * sin + dy * cos;
    const value: JsonObject = { ...m };
    delete value.x;
    delete value.y;
    const rotation = round1((((num(m.rotation) + turn) % 360) + 360) % 360);
    if (rotation && rotation !== 360) value.rotation = rotation;
    else delete value.rotation;
    setFlag(value, 'flipH', (m.flipH === true) !== flipH);
    setFlag(value, 'flipV', (m.flipV === true) !== flipV);
    return {
      value,
      x: Math.round(cx + rx - w / 2),
      y: Math.round(cy + ry - h / 2),
    };
  });
}

/** Whether a member of a group comes back as a picture rather than a drawing. */
export function isPictureMember(member: JsonObject): boolean {
  return member.kind === 'picture' && isObj(member.picture);
}

/** The picture node attributes of a picture member. */
export function pictureAttrs(member: JsonObject): Record<string, Json> {
  const picture = isObj(member.picture) ? member.picture : {};
  const attrs: Record<string, Json> = {
    mediaId: num(picture.media),
    width: num(member.width),
    height: num(member.height),
  };
  if (isObj(picture.format) && Object.keys(picture.format).length > 0)
    attrs.format = picture.format;
  if (typeof member.alt === 'string') attrs.alt = member.alt;
  if (typeof member.name === 'string') attrs.name = member.name;
  return attrs;
}

const vertical = (edge: AlignHow) => edge === 'top' || edge === 'middle' || edge === 'bottom';

/** The movements that bring each box's edge or centre onto the frame's. */
export function alignMoves(boxes: readonly Box[], edge: AlignHow, frame: Box): Move[] {
  const v = vertical(edge);
  return boxes.map((b) => {
    const [at, size, start, span] = v
      ? [b.y, b.height, frame.y, frame.height]
      : [b.x, b.width, frame.x, frame.width];
    const to =
      edge === 'left' || edge === 'top'
        ? start
        : edge === 'right' || edge === 'bottom'
          ? start + span - size
          : start + (span - size) / 2;
    return v ? { dx: 0, dy: to - at } : { dx: to - at, dy: 0 };
  });
}

const r2 = (v: number) => Math.round(v * 100) / 100;

/**
 * The movements that space boxes evenly along an axis. Fewer than three
 * boxes share the frame with equal gaps before,
 * between and after them; otherwise the first and last stay and the gaps
 * between them are made equal. Movements are rounded to 0.01 px; the result
 * is in the order of the boxes given.
 */
export function distributeMoves(boxes: readonly Box[], axis: Axis, frame: Box): Move[] {
  const start = (b: Box) => (axis === 'h' ? b.x : b.y);
  const size = (b: Box) => (axis === 'h' ? b.width : b.height);
  const order = boxes.map((_, i) => i).sort((a, b) => start(boxes[a]!) - start(boxes[b]!));
  const total = boxes.reduce((sum, b) => sum + size(b), 0);
  const moves: Move[] = boxes.map(() => ({ dx: 0, dy: 0 }));
  if (boxes.length === 0) return moves;
  let at: number;
  let gap: number;
  if (boxes.length < 3) {
    const [fStart, fSize] = axis === 'h' ? [frame.x, frame.width] : [frame.y, frame.height];
    gap = (fSize - total) / (boxes.length + 1);
    at = fStart + gap;
  } else {
    const first = boxes[order[0]!]!;
    const last = boxes[order.at(-1)!]!;
    const span = start(last) + size(last) - start(first);
    gap = (span - total) / (boxes.length - 1);
    at = start(first);
  }
  for (const i of order) {
    const b = boxes[i]!;
    const d = r2(at - start(b));
    moves[i] = axis === 'h' ? { dx: d, dy: 0 } : { dx: 0, dy: d };
    at += size(b) + gap;
  }
  return moves;
}
