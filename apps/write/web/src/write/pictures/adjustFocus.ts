// The keyboard's hold on a shape's adjust handles: which handle of which
// drawing has the focus (one per page), the last outline each drawing was
// drawn with (its handles while a new outline is fetched), and the keys that
// move the focus and the focused handle.
import type { EditorView } from '@tiptap/pm/view';
import { canonicalDrawing } from '../model/canonical';
import { isObj, type JsonObject } from '../model/types';
import { EMU_PER_PX } from '../schema/css';
import { selectedObjects } from '../editor/objectSelection';
import { selectedDrawing, setDrawingValue } from './drawingFormat';
import { adjustHandles, fromPage, moveHandle, type AdjustHandle, type Point } from './geometry';
import { shapeCache, shapeQuery, type ShapeOutline } from './shapes';

export interface AdjustFocusState {
  drawing: string;
  index: number;
}

class AdjustFocus {
  private state: AdjustFocusState | null = null;
  private readonly listeners = new Set<() => void>();

  get(): AdjustFocusState | null {
    return this.state;
  }

  set(state: AdjustFocusState | null): void {
    if (state?.drawing === this.state?.drawing && state?.index === this.state?.index) return;
    this.state = state;
    for (const listener of this.listeners) listener();
  }

  /** The focused handle's index when it belongs to that drawing. */
  indexFor(drawing: string): number | null {
    return this.state && this.state.drawing === drawing ? this.state.index : null;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}

export const adjustFocus = new AdjustFocus();

/** The outline each drawing (by id) was last drawn with; a drawing view keeps its own entry. */
export const lastOutlines = new Map<string, ShapeOutline>();

export const drawingKey = (value: JsonObject) => String(value.id ?? '');

/** The numeric adjust values of a drawing. */
export function adjustValues(value: JsonObject): Record<string, number> {
  if (!isObj(value.adjust)) return {};
  return Object.fromEntries(
    Object.entries(value.adjust).filter(
      (e): e is [string, number] => typeof e[1] === 'number' && Number.isFinite(e[1]),
    ),
  );
}

/** The outline and handles of a single selected shape that has adjust handles. */
function selectedShape(view: EditorView) {
  const drawing = selectedDrawing(view.state);
  if (!drawing || selectedObjects(view.state).length !== 1) return null;
  const v = drawing.value;
  if (v.kind === 'group' || v.kind === 'canvas' || typeof v.preset !== 'string') return null;
  const q = shapeQuery(v.preset, Number(v.width ?? 0), Number(v.height ?? 0), v.adjust);
  const outline = shapeCache.get(q) ?? lastOutlines.get(drawingKey(v));
  const handles = outline ? adjustHandles(outline.handles) : [];
  if (!outline || handles.length === 0) return null;
  return { ...drawing, q, outline, handles };
}

/** Tab and Shift+Tab: the next or previous handle takes the focus (from none the first or last). */
export function focusAdjustHandle(view: EditorView, step: 1 | -1): boolean {
  const shape = selectedShape(view);
  if (!shape) return false;
  const n = shape.handles.length;
  const current = adjustFocus.indexFor(drawingKey(shape.value));
  const index = current === null ? (step > 0 ? 0 : n - 1) : (current + step + n) % n;
  adjustFocus.set({ drawing: drawingKey(shape.value), index });
  return true;
}

/** Escape: the focused handle lets go. */
export function releaseAdjustHandle(view: EditorView): boolean {
  const shape = selectedShape(view);
  if (!shape || adjustFocus.indexFor(drawingKey(shape.value)) === null) return false;
  adjustFocus.set(null);
  return true;
}

/** A page movement in a drawing's own frame, undoing its rotation and flips. */
export function movementInFrame(value: JsonObject, dx: number, dy: number): Point {
  const frame = {
    x: 0,
    y: 0,
    w: 0,
    h: 0,
    rotation: Number(value.rotation ?? 0) || 0,
    flipH: value.flipH === true,
    flipV: value.flipV === true,
  };
  return fromPage(frame, { x: dx, y: dy });
}

/** The drawing with a handle moved by a page distance (px) in the shape's own frame; null for no change. */
export function movedHandleValue(
  value: JsonObject,
  handle: AdjustHandle,
  outline: ShapeOutline,
  w: number,
  h: number,
  dx: number,
  dy: number,
): JsonObject | null {
  const local = movementInFrame(value, dx, dy);
  const adjust = adjustValues(value);
  const next = moveHandle(
    handle,
    adjust,
    outline.defaults,
    w,
    h,
    local.x * EMU_PER_PX,
    local.y * EMU_PER_PX,
  );
  const merged = { ...adjust, ...next };
  if (Object.entries(next).every(([k, v]) => (adjust[k] ?? outline.defaults[k]) === v)) return null;
  return canonicalDrawing({ ...value, adjust: merged });
}

/** An arrow key on a focused handle moves it by 1 px, or 10 px with Shift. */
export function nudgeAdjustHandle(view: EditorView, dx: number, dy: number): boolean {
  const shape = selectedShape(view);
  if (!shape) return false;
  const index = adjustFocus.indexFor(drawingKey(shape.value));
  const handle = index === null ? undefined : shape.handles[index];
  if (!handle) return false;
  const value = movedHandleValue(shape.value, handle, shape.outline, shape.q.w, shape.q.h, dx, dy);
  if (value) setDrawingValue(view, shape.pos, value);
  // The key is the handle's even when the value is at its bound.
  return true;
}
