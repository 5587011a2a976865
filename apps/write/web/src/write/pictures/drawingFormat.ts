// Changes to the selected drawing's formatting and size. Each replaces the
// drawing node's value; the edit mapping sends one setDrawingProps for it.
import type { EditorState } from '@tiptap/pm/state';
import { NodeSelection } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { isObj, type Json, type JsonObject } from '../model/types';
import { withWrap, type WrapKind } from './anchor';

export interface SelectedDrawing {
  pos: number;
  value: JsonObject;
}

export function selectedDrawing(state: EditorState): SelectedDrawing | null {
  const sel = state.selection;
  if (!(sel instanceof NodeSelection) || sel.node.type.name !== 'drawing') return null;
  const value = sel.node.attrs.value as unknown;
  return isObj(value) ? { pos: sel.from, value } : null;
}

/** Replaces the value of the drawing at a position and keeps it selected. */
export function setDrawingValue(view: EditorView, pos: number, value: JsonObject): boolean {
  const node = view.state.doc.nodeAt(pos);
  if (node?.type.name !== 'drawing') return false;
  const tr = view.state.tr.setNodeAttribute(pos, 'value', value);
  tr.setSelection(NodeSelection.create(tr.doc, pos));
  view.dispatch(tr);
  return true;
}

/** Applies a change to the selected drawing; a change that gives null sends nothing. */
export function changeDrawing(
  view: EditorView,
  change: (value: JsonObject) => JsonObject | null,
): boolean {
  const drawing = selectedDrawing(view.state);
  const value = drawing && change(drawing.value);
  return !!drawing && !!value && setDrawingValue(view, drawing.pos, value);
}

export const LINE_WEIGHTS_PT = [0.25, 0.5, 0.75, 1, 1.5, 2.25, 3, 4.5, 6] as const;
export const DASHES = [
  'solid',
  'dot',
  'squareDot',
  'dash',
  'dashDot',
  'longDash',
  'longDashDot',
] as const;
export type Dash = (typeof DASHES)[number];
const EMU_PER_PT = 12_700;

/** The outline a weight or dash starts from when the shape has no solid outline. */
export const DEFAULT_OUTLINE: JsonObject = {
  fill: { kind: 'solid', value: { kind: 'theme', value: { slot: 'accent1', tint: -0.5 } } },
  width: 12_700,
};
const NO_OUTLINE: JsonObject = { fill: { kind: 'none' }, width: 9525 };

function solidLine(line: unknown): JsonObject | null {
  return isObj(line) && isObj(line.fill) && line.fill.kind === 'solid' ? line : null;
}

/** The solid colour of a fill, or null. */
export function solidColour(fill: unknown): Json | null {
  return isObj(fill) && fill.kind === 'solid' ? (fill.value ?? null) : null;
}

/** The shape's outline colour when it has a solid outline. */
export function outlineColour(line: unknown): Json | null {
  return solidColour(solidLine(line)?.fill);
}

/** The outline menu's state: no outline, the weight (EMU) and the dash. */
export function outlineState(line: unknown): { none: boolean; width: number | null; dash: Dash } {
  const solid = solidLine(line);
  const dash = solid && typeof solid.dash === 'string' ? solid.dash : 'solid';
  return {
    none: !solid,
    width: solid ? Number(solid.width ?? 9525) : null,
    dash: (DASHES as readonly string[]).includes(dash) ? (dash as Dash) : 'solid',
  };
}

export function weightChecked(width: number | null, pt: number): boolean {
  return width !== null && Math.abs(width - pt * EMU_PER_PT) <= 1;
}

export function withFill(value: JsonObject, colour: Json | null): JsonObject {
  return { ...value, fill: colour ? { kind: 'solid', value: colour } : { kind: 'none' } };
}

/** A colour keeps a solid outline's width; none removes the outline. */
export function withOutlineColour(value: JsonObject, colour: Json | null): JsonObject {
  if (!colour) return { ...value, line: NO_OUTLINE };
  return {
    ...value,
    line: { ...(solidLine(value.line) ?? DEFAULT_OUTLINE), fill: { kind: 'solid', value: colour } },
  };
}

/** A choice of the outline menu. */
export type OutlineChange = { weightPt: number } | { dash: Dash } | 'none';

/** A weight or dash keeps the outline's colour, starting from the default outline when there is none. */
export function withOutline(value: JsonObject, change: OutlineChange): JsonObject {
  if (change === 'none') return { ...value, line: NO_OUTLINE };
  const line: JsonObject = { ...(solidLine(value.line) ?? DEFAULT_OUTLINE) };
  if ('weightPt' in change) line.width = Math.round(change.weightPt * EMU_PER_PT);
  else if (change.dash === 'solid') delete line.dash;
  else line.dash = change.dash;
  return { ...value, line };
}

/** The drawing with another wrapping; an inline result has no anchor. */
export function withDrawingWrap(value: JsonObject, wrap: WrapKind): JsonObject {
  const anchor = withWrap(isObj(value.anchor) ? value.anchor : null, wrap);
  const next = { ...value };
  if (anchor) next.anchor = anchor;
  else delete next.anchor;
  return next;
}

/** Bounds the recursion over members: deeper nesting than this is left unscaled. */
const MAX_DEPTH = 64;

function scaleMembers(members: Json[], sx: number, sy: number, depth: number): Json[] {
  return members.map((m) => {
    if (!isObj(m)) return m;
    const next: JsonObject = {
      ...m,
      width: Math.max(1, Math.round(Number(m.width ?? 0) * sx)),
      height: Math.max(1, Math.round(Number(m.height ?? 0) * sy)),
    };
    for (const [key, s] of [
      ['x', sx],
      ['y', sy],
    ] as const) {
      const at = Math.round(Number(m[key] ?? 0) * s);
      if (at) next[key] = at;
      else delete next[key];
    }
    if (Array.isArray(m.children) && depth < MAX_DEPTH)
      next.children = scaleMembers(m.children, sx, sy, depth + 1);
    return next;
  });
}

/**
 * The drawing at another size (EMU); a group's members scale with it. Null
 * when the side is not positive or differs from the current one by 100 EMU or less.
 */
export function withDrawingSide(
  value: JsonObject,
  side: 'width' | 'height',
  emu: number,
): JsonObject | null {
  const current = Number(value[side] ?? 0);
  if (!(emu > 0) || Math.abs(emu - current) <= 100) return null;
  const next: JsonObject = { ...value, [side]: Math.round(emu) };
  if (value.kind === 'group' && Array.isArray(value.children) && current > 0) {
    const s = emu / current;
    next.children = scaleMembers(
      value.children,
      side === 'width' ? s : 1,
      side === 'height' ? s : 1,
      0,
    );
  }
  return next;
}

/** The attributes of a node-selected picture or drawing, which the object tabs show. */
export function selectedObjectAttrs(state: EditorState): Record<string, unknown> | null {
  const sel = state.selection;
  const name = sel instanceof NodeSelection ? sel.node.type.name : '';
  return name === 'image' || name === 'drawing' ? (sel as NodeSelection).node.attrs : null;
}
