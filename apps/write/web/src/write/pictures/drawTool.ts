// The draw tool of the Shapes and Draw Text Box controls: a press on the
// page starts a band, the release draws the shape in it (a click gives the
// preset's default size) anchored in front of the text, or adds it to the
// drawing canvas pressed in. Escape cancels; Enter inserts the shape at the
// cursor instead. One tool runs at a time.
import type { Editor } from '@tiptap/core';
import type { EditorView } from '@tiptap/pm/view';
import { modelOffset } from '../convert/toModel';
import { isObj, type JsonObject } from '../model/types';
import { EMU_PER_PX, TWIPS_PER_PX } from '../schema/css';
import type { SyncController } from '../sync/controller';
import { defaultAnchor, moveAnchor } from './anchor';
import { setDrawingValue } from './drawingFormat';
import { defaultDrawingSize, insertDrawing, selectObjectAt } from './insert';
import { viewZoom } from './placement';
import { shapeStylePatch } from './shapeStyles';

/** A band smaller than this (px) on both sides is a click. */
const CLICK_PX = 4;

/** The band's extent after Shift: a line's angle snaps to 45 degrees, other shapes become square. */
export function constrainBand(
  dx: number,
  dy: number,
  line: boolean,
  shift: boolean,
): { dx: number; dy: number } {
  if (!shift) return { dx, dy };
  if (line) {
    const length = Math.hypot(dx, dy);
    const angle = Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) * (Math.PI / 4);
    return { dx: length * Math.cos(angle), dy: length * Math.sin(angle) };
  }
  const side = Math.max(Math.abs(dx), Math.abs(dy));
  return { dx: dx < 0 ? -side : side, dy: dy < 0 ? -side : side };
}

/** The size (EMU) a band of that size (unzoomed px) draws; a click gives the default size. */
export function drawnSize(preset: string, w: number, h: number): { width: number; height: number } {
  if (w < CLICK_PX && h < CLICK_PX) return defaultDrawingSize(preset);
  return {
    width: Math.max(EMU_PER_PX, Math.round(w * EMU_PER_PX)),
    height: Math.max(preset === 'line' ? 1 : EMU_PER_PX, Math.round(h * EMU_PER_PX)),
  };
}

interface Band {
  left: number;
  top: number;
  width: number;
  height: number;
}

let running: (() => void) | null = null;

/** Ends the running draw tool, if any, without drawing. */
export function cancelDrawTool(): void {
  running?.();
}

/** Starts the draw tool for a preset or "textBox", ending any other. */
export function startDrawTool(editor: Editor, controller: SyncController, preset: string): void {
  cancelDrawTool();
  const view = editor.view;
  const editorEl = view.dom as HTMLElement;
  const page = editorEl.closest<HTMLElement>('.write-page') ?? editorEl;
  page.classList.add('drawing-tool');
  editorEl.classList.add('drawing-tool');
  editorEl.dataset.drawTool = preset;
  let band: HTMLElement | null = null;
  let start: { x: number; y: number; target: EventTarget | null } | null = null;
  let extent = { dx: 0, dy: 0 };
  const fail = (error: unknown) => controller.pushError(error);

  const rect = (): Band => ({
    left: Math.min(start!.x, start!.x + extent.dx),
    top: Math.min(start!.y, start!.y + extent.dy),
    width: Math.abs(extent.dx),
    height: Math.abs(extent.dy),
  });
  const onDown = (event: PointerEvent) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    start = { x: event.clientX, y: event.clientY, target: event.target };
    extent = { dx: 0, dy: 0 };
    band = document.createElement('div');
    band.className = 'draw-band';
    document.body.append(band);
    follow(event);
    window.addEventListener('pointermove', follow);
    window.addEventListener('pointerup', onUp);
  };
  const follow = (event: PointerEvent) => {
    if (!start || !band) return;
    extent = constrainBand(
      event.clientX - start.x,
      event.clientY - start.y,
      preset === 'line',
      event.shiftKey,
    );
    const r = rect();
    Object.assign(band.style, {
      left: `${r.left}px`,
      top: `${r.top}px`,
      width: `${r.width}px`,
      height: `${r.height}px`,
    });
  };
  const onUp = (event: PointerEvent) => {
    follow(event);
    const pressed = start;
    const drawn = rect();
    stop();
    if (!pressed) return;
    const canvas =
      pressed.target instanceof Element
        ? pressed.target.closest<HTMLElement>('.drawing-wrap[data-kind="canvas"]')
        : null;
    if (canvas) addToCanvas(view, canvas, preset, drawn);
    else insertDrawn(editor, controller, preset, drawn, pressed).catch(fail);
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' && event.key !== 'Enter') return;
    // A dialog opened meanwhile takes its own keys; the tool waits.
    if (event.target instanceof Element && event.target.closest('[aria-modal="true"]')) return;
    event.preventDefault();
    event.stopPropagation();
    stop();
    if (event.key === 'Enter')
      void insertDrawing(editor, controller, preset, preset === 'textBox' ? { text: '' } : {})
        .then(() => view.focus())
        .catch(fail);
  };
  const stop = () => {
    running = null;
    page.classList.remove('drawing-tool');
    editorEl.classList.remove('drawing-tool');
    delete editorEl.dataset.drawTool;
    band?.remove();
    band = null;
    page.removeEventListener('pointerdown', onDown, true);
    window.removeEventListener('pointermove', follow);
    window.removeEventListener('pointerup', onUp);
    document.removeEventListener('keydown', onKey, true);
  };
  page.addEventListener('pointerdown', onDown, true);
  document.addEventListener('keydown', onKey, true);
  running = stop;
}

/** The last top-level text block at or above a client y (else the first), with its position. */
function paragraphAbove(view: EditorView, top: number): { pos: number; el: HTMLElement } | null {
  const blocks: { pos: number; el: HTMLElement }[] = [];
  view.state.doc.forEach((node, pos) => {
    const el = view.nodeDOM(pos);
    if (node.isTextblock && typeof node.attrs.id === 'number' && el instanceof HTMLElement)
      blocks.push({ pos, el });
  });
  return blocks.findLast((b) => b.el.getBoundingClientRect().top <= top) ?? blocks[0] ?? null;
}

/** Sends the drawing drawn in a band (client px) into the paragraph above it and selects it. */
async function insertDrawn(
  editor: Editor,
  controller: SyncController,
  preset: string,
  band: Band,
  press: { x: number; y: number },
): Promise<void> {
  const view = editor.view;
  const para = paragraphAbove(view, band.top);
  const node = para && view.state.doc.nodeAt(para.pos);
  if (!para || !node) return;
  const zoom = viewZoom(view);
  const box = para.el.getBoundingClientRect();
  const indent = isObj(node.attrs.indent) ? Number(node.attrs.indent.left ?? 0) || 0 : 0;
  const x = (band.left - box.left) / zoom + indent / TWIPS_PER_PX;
  const y = (band.top - box.top) / zoom;
  const hit = view.posAtCoords({ left: press.x, top: press.y });
  const inside = hit && hit.pos > para.pos && hit.pos <= para.pos + node.nodeSize - 1;
  const offset = inside ? modelOffset(node, hit.pos - para.pos - 1) : 0;
  const block = node.attrs.id as number;
  const textBox = preset === 'textBox';
  await controller.idle();
  await controller.run({
    type: 'insertDrawing',
    block,
    offset,
    kind: textBox ? 'textBox' : 'shape',
    preset: textBox ? 'rect' : preset,
    ...drawnSize(preset, band.width / zoom, band.height / zoom),
    anchor: moveAnchor(defaultAnchor(textBox ? 'square' : 'inFront'), x, y, 0, 0),
    ...(textBox ? { text: '' } : {}),
  });
  await controller.idle();
  selectObjectAt(editor, block, offset);
  view.focus();
}

/** Temporary ids of new canvas members: each one two below the last, its text's paragraph one below. */
let nextMemberId = -1002;

/** A new member of a canvas for a band at x, y (px from the canvas). */
export function canvasMember(
  preset: string,
  x: number,
  y: number,
  size: { width: number; height: number },
): JsonObject {
  const id = nextMemberId;
  nextMemberId -= 2;
  const at = {
    ...(Math.round(x * EMU_PER_PX) ? { x: Math.round(x * EMU_PER_PX) } : {}),
    ...(Math.round(y * EMU_PER_PX) ? { y: Math.round(y * EMU_PER_PX) } : {}),
  };
  if (preset === 'textBox') {
    const solid = (value: string) => ({ kind: 'solid', value: { kind: 'rgb', value } });
    return {
      id,
      kind: 'textBox',
      preset: 'rect',
      ...size,
      ...at,
      fill: solid('FFFFFF'),
      line: { fill: solid('000000'), width: EMU_PER_PX },
      text: { blocks: [{ kind: 'paragraph', value: { id: id - 1, inlines: [] } }] },
    };
  }
  const style = shapeStylePatch('fill-accent1')!;
  return { id, preset, ...size, ...at, ...style };
}

/** Adds the drawn shape to the canvas pressed in and selects the canvas. */
function addToCanvas(view: EditorView, canvas: HTMLElement, preset: string, band: Band): boolean {
  const pos = view.posAtDOM(canvas, 0);
  const node = view.state.doc.nodeAt(pos);
  const value = node?.attrs.value as unknown;
  if (node?.type.name !== 'drawing' || !isObj(value)) return false;
  const zoom = viewZoom(view);
  const box = canvas.getBoundingClientRect();
  const size = drawnSize(preset, band.width / zoom, band.height / zoom);
  const member = canvasMember(
    preset,
    (band.left - box.left) / zoom,
    (band.top - box.top) / zoom,
    size,
  );
  const children = Array.isArray(value.children) ? value.children : [];
  return setDrawingValue(view, pos, { ...value, children: [...children, member] });
}
