// What the arrangement controls and keys do to the selected pictures and
// drawings: toggling objects in the selection, moving, grouping and
// ungrouping, aligning and distributing. Places are read from the page
// (client rectangles divided by the zoom); every change is one transaction
// of editor nodes, which the edit mapping sends as one edit.
import type { Node as PMNode } from '@tiptap/pm/model';
import { NodeSelection, Plugin, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { nextTempId } from '../editor/syncExtension';
import { isObj, type JsonObject } from '../model/types';
import type { PageLayout } from '../pages/layout';
import { objectsKey, selectedObjects } from '../editor/objectSelection';
import { EMU_PER_PX } from '../schema/css';
import { defaultAnchor, moveAnchor } from './anchor';
import { objectAnchor, setAnchor, type AlignHow } from './arrange';
import {
  alignMoves,
  boundingBox,
  distributeMoves,
  drawingMember,
  groupOf,
  isPictureMember,
  pictureAttrs,
  pictureMember,
  ungroupMembers,
  type Axis,
  type Box,
} from './objects';
import { paragraphElement, placementBox, viewZoom } from './placement';

export type ObjectsReference = 'selected' | 'margin' | 'page';

/** An arrow key moves floating objects by 0.13 inch, or one pixel with Ctrl or Cmd. */
export const NUDGE_PX = 12.48;

const rectOf = (el: Element, zoom: number): Box => {
  const r = el.getBoundingClientRect();
  return { x: r.left / zoom, y: r.top / zoom, width: r.width / zoom, height: r.height / zoom };
};

function storedSize(node: PMNode): { width: number; height: number } {
  const v = node.type.name === 'image' ? node.attrs : (node.attrs.value as JsonObject);
  const px = (emu: unknown) => Math.max(1, Number(emu ?? 0) / EMU_PER_PX);
  return { width: px(v.width), height: px(v.height) };
}

/**
 * The object's box on the page: where its element is drawn, at its stored
 * size (the element's own is rounded to whole pixels, and a rotation turns
 * only what is inside it). Null without an element or a rectangle.
 */
export function objectBox(view: EditorView, pos: number): Box | null {
  const node = view.state.doc.nodeAt(pos);
  const el = view.nodeDOM(pos);
  if (!node || !(el instanceof HTMLElement)) return null;
  const r = el.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) return null;
  const zoom = viewZoom(view);
  return { x: r.left / zoom, y: r.top / zoom, ...storedSize(node) };
}

/** A place on the page relative to the paragraph holding pos, x including its left indent. */
function inParagraph(view: EditorView, pos: number, box: Box): { x: number; y: number } | null {
  const para = paragraphElement(view, pos);
  if (!para) return null;
  const p = rectOf(para, viewZoom(view));
  const indent = placementBox(view, pos, 0, 0, undefined).indentLeft;
  return { x: box.x - p.x + indent, y: box.y - p.y };
}

/** Node-selects the first position and keeps the others selected beside it. */
function keepSelected(tr: Transaction, [first, ...rest]: readonly number[]): Transaction {
  return tr.setSelection(NodeSelection.create(tr.doc, first!)).setMeta(objectsKey, rest);
}

/** Adds the object at pos to the selection, or takes it out; false when it may not be. */
export function toggleObject(view: EditorView, pos: number): boolean {
  const { state } = view;
  const sel = state.selection;
  if (!(sel instanceof NodeSelection) || objectAnchor(sel.node) === null) return false;
  const node = state.doc.nodeAt(pos);
  if (pos === sel.from || !node || objectAnchor(node) === null) return false;
  const extra = selectedObjects(state).slice(1);
  const next = extra.includes(pos) ? extra.filter((p) => p !== pos) : [...extra, pos];
  view.dispatch(state.tr.setMeta(objectsKey, next));
  return true;
}

/** The position of the picture or drawing whose view holds a DOM node, or null. */
export function objectAtDom(view: EditorView, target: EventTarget | null): number | null {
  // Within the text being edited a press belongs to that text.
  if (!(target instanceof Element) || target.closest('.drawing-wrap.editing .drawing-text'))
    return null;
  for (
    let el = target.closest('.inline-image-wrap, .drawing-wrap');
    el && view.dom.contains(el);
    el = el.parentElement?.closest('.inline-image-wrap, .drawing-wrap') ?? null
  ) {
    const at = view.posAtDOM(el, 0);
    for (const pos of [at, at - 1]) if (pos >= 0 && view.nodeDOM(pos) === el) return pos;
  }
  return null;
}

/**
 * A press of the main button with Shift, Ctrl or Cmd on a floating object
 * toggles it in the selection. Taken before the object's own view sees the
 * press, so that it neither starts a move nor changes the node selection.
 */
export const objectClicks = new Plugin({
  view(view) {
    const onDown = (event: MouseEvent) => {
      if (event.button !== 0 || !(event.shiftKey || event.ctrlKey || event.metaKey)) return;
      const pos = objectAtDom(view, event.target);
      if (pos === null || !toggleObject(view, pos)) return;
      event.preventDefault();
      event.stopPropagation();
    };
    view.dom.addEventListener('pointerdown', onDown, true);
    return { destroy: () => view.dom.removeEventListener('pointerdown', onDown, true) };
  },
});

export interface ObjectMove {
  pos: number;
  dx: number;
  dy: number;
}

/**
 * Moves floating objects by dx, dy px from where they are on the page, in
 * one transaction; objects without an anchor, an element or a movement are
 * skipped. The selection stays as it was.
 */
export function moveObjects(view: EditorView, moves: readonly ObjectMove[]): boolean {
  const { state } = view;
  const tr = state.tr;
  for (const { pos, dx, dy } of moves) {
    const node = state.doc.nodeAt(pos);
    const anchor = node && objectAnchor(node);
    if (!node || !anchor || (!dx && !dy)) continue;
    const box = objectBox(view, pos);
    const at = box && inParagraph(view, pos, box);
    if (!at) continue;
    setAnchor(tr, pos, node, moveAnchor(anchor, at.x, at.y, dx, dy));
  }
  if (!tr.docChanged) return false;
  view.dispatch(tr);
  return true;
}

/** Moves every floating selected object by dx, dy px (an arrow key). */
export function nudgeObjects(view: EditorView, dx: number, dy: number): boolean {
  const floating = selectedObjects(view.state).filter(
    (pos) => objectAnchor(view.state.doc.nodeAt(pos)!) !== null,
  );
  return (
    floating.length > 0 &&
    moveObjects(
      view,
      floating.map((pos) => ({ pos, dx, dy })),
    )
  );
}

/** Two or more objects are selected and all of them float. */
export function canGroup(state: EditorState): boolean {
  const selected = selectedObjects(state);
  return selected.length >= 2 && selected.every((p) => objectAnchor(state.doc.nodeAt(p)!) !== null);
}

/** The selected objects made one group drawing, placed where they are on the page. */
export function groupObjects(view: EditorView): boolean {
  const { state } = view;
  if (!canGroup(state)) return false;
  const positions = selectedObjects(state).sort((a, b) => a - b);
  const members: { member: JsonObject; box: Box }[] = [];
  for (const pos of positions) {
    const node = state.doc.nodeAt(pos)!;
    const box = objectBox(view, pos);
    if (!box) return false;
    const member =
      node.type.name === 'image'
        ? pictureMember(node.attrs, nextTempId())
        : drawingMember(node.attrs.value as JsonObject);
    members.push({ member, box });
  }
  const first = positions[0]!;
  const anchor = objectAnchor(state.doc.nodeAt(first)!) ?? defaultAnchor('inFront');
  const group = groupOf(members, nextTempId(), anchor);
  const at = group && inParagraph(view, first, group.frame);
  if (!group || !at) return false;
  group.value.anchor = moveAnchor(anchor, at.x, at.y, 0, 0);
  const tr = state.tr;
  for (const pos of [...positions].reverse()) tr.delete(pos, pos + 1);
  tr.insert(first, state.schema.nodes.drawing!.create({ value: group.value }));
  view.dispatch(keepSelected(tr, [first]));
  return true;
}

/** The node-selected group drawing with members, or null. */
function selectedGroup(state: EditorState): { pos: number; value: JsonObject } | null {
  const sel = state.selection;
  if (!(sel instanceof NodeSelection) || sel.node.type.name !== 'drawing') return null;
  const value = sel.node.attrs.value as unknown;
  if (!isObj(value) || value.kind !== 'group') return null;
  return Array.isArray(value.children) && value.children.length > 0
    ? { pos: sel.from, value }
    : null;
}

export function canUngroup(state: EditorState): boolean {
  return selectedGroup(state) !== null;
}

/** How an object produced by an ungroup is found again for Regroup. */
function objectKey(node: PMNode): string {
  if (node.type.name === 'image')
    return `i:${String(node.attrs.mediaId)}:${String(node.attrs.width)}x${String(node.attrs.height)}`;
  return `d:${String((node.attrs.value as JsonObject).id)}`;
}

/** The keys of the objects the last ungroup of each editor produced. */
const lastUngrouped = new WeakMap<EditorView, string[]>();

/** The selected group's members as separate objects at the same places. */
export function ungroupObject(view: EditorView): boolean {
  const { state } = view;
  const group = selectedGroup(state);
  const box = group && objectBox(view, group.pos);
  const at = group && box && inParagraph(view, group.pos, box);
  if (!group || !at) return false;
  const anchor = objectAnchor(state.doc.nodeAt(group.pos)!) ?? defaultAnchor('inFront');
  const { image, drawing } = state.schema.nodes;
  const nodes = ungroupMembers(group.value).map(({ value, x, y }) => {
    const placed = moveAnchor(anchor, at.x, at.y, x / EMU_PER_PX, y / EMU_PER_PX);
    return isPictureMember(value)
      ? image!.create({ ...pictureAttrs(value), anchor: placed })
      : drawing!.create({ value: { ...value, anchor: placed } });
  });
  const tr = state.tr.replaceWith(group.pos, group.pos + 1, nodes);
  view.dispatch(
    keepSelected(
      tr,
      nodes.map((_, i) => group.pos + i),
    ),
  );
  lastUngrouped.set(view, nodes.map(objectKey));
  return true;
}

/** The positions of the last ungrouped objects that are still in the document. */
function regroupable(view: EditorView): number[] {
  const keys = new Set(lastUngrouped.get(view) ?? []);
  const found: number[] = [];
  if (keys.size < 2) return found;
  view.state.doc.descendants((node, pos) => {
    if (node.type.name !== 'image' && node.type.name !== 'drawing') return true;
    const key = objectKey(node);
    if (keys.delete(key) && objectAnchor(node)) found.push(pos);
    return false;
  });
  return found;
}

export function canRegroup(view: EditorView): boolean {
  return regroupable(view).length >= 2;
}

/** Groups the last ungrouped objects again and forgets them. */
export function regroup(view: EditorView): boolean {
  const found = regroupable(view);
  if (found.length < 2) return false;
  view.dispatch(keepSelected(view.state.tr, found));
  if (!groupObjects(view)) return false;
  lastUngrouped.delete(view);
  return true;
}

interface SheetSpan {
  top: number;
  height: number;
  bodyTop: number;
  bodyHeight: number;
}

/** The sheet holding a place on the page, in page px; null without a published layout. */
function sheetAt(view: EditorView, y: number): SheetSpan | null {
  const layout = (view.dom as { fennoryLayout?: PageLayout | null }).fennoryLayout;
  const surface = view.dom.closest('.write-page');
  if (!layout || !surface || layout.sheets.length === 0) return null;
  const origin = rectOf(surface, viewZoom(view)).y;
  let sheet = layout.sheets[0]!;
  for (const s of layout.sheets) if (origin + s.top <= y) sheet = s;
  return {
    top: origin + sheet.top,
    height: sheet.height,
    bodyTop: origin + sheet.bodyTop,
    bodyHeight: sheet.bodyBottom - sheet.bodyTop,
  };
}

/**
 * The frame objects are aligned or distributed in: the selected objects'
 * bounding box when there are at least `several`; else the margin (the
 * editor's column, the body of the first object's sheet) or the page (the
 * page element, that sheet).
 */
function referenceFrame(
  view: EditorView,
  to: ObjectsReference,
  boxes: readonly Box[],
  several: number,
): Box {
  if (to === 'selected' && boxes.length >= several) return boundingBox(boxes)!;
  const zoom = viewZoom(view);
  const editor = rectOf(view.dom, zoom);
  const surface = view.dom.closest('.write-page');
  const page = surface ? rectOf(surface, zoom) : editor;
  const sheet = sheetAt(view, boxes[0]!.y);
  const across = to === 'page' ? page : editor;
  const [top, height] = sheet
    ? to === 'page'
      ? [sheet.top, sheet.height]
      : [sheet.bodyTop, sheet.bodyHeight]
    : [across.y, across.height];
  return { x: across.x, y: top, width: across.width, height };
}

/** The selected floating objects with their boxes; null when one has no box. */
function floatingBoxes(view: EditorView): { pos: number; box: Box }[] | null {
  const out: { pos: number; box: Box }[] = [];
  for (const pos of selectedObjects(view.state)) {
    if (objectAnchor(view.state.doc.nodeAt(pos)!) === null) continue;
    const box = objectBox(view, pos);
    if (!box) return null;
    out.push({ pos, box });
  }
  return out;
}

function moveBy(
  view: EditorView,
  items: readonly { pos: number }[],
  moves: readonly { dx: number; dy: number }[],
) {
  return moveObjects(
    view,
    items.map(({ pos }, i) => ({ pos, ...moves[i]! })),
  );
}

/** Aligns the selected floating objects to a frame's edge or centre. */
export function alignObjects(view: EditorView, edge: AlignHow, to: ObjectsReference): boolean {
  const items = floatingBoxes(view);
  if (!items?.length) return false;
  const boxes = items.map((i) => i.box);
  return moveBy(view, items, alignMoves(boxes, edge, referenceFrame(view, to, boxes, 2)));
}

/** Spaces the selected floating objects evenly along an axis. */
export function distributeObjects(view: EditorView, axis: Axis, to: ObjectsReference): boolean {
  const items = floatingBoxes(view);
  if (!items?.length) return false;
  const boxes = items.map((i) => i.box);
  return moveBy(view, items, distributeMoves(boxes, axis, referenceFrame(view, to, boxes, 3)));
}
