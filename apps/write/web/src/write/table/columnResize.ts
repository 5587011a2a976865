// Column resizing by dragging a cell's border (editor plugin
// `fennoryColumnResize`). A mouse press on a border is taken and a guide
// follows the pointer until release; touch and pen presses are not taken,
// so the page still scrolls, and turn into a drag only once they move
// sideways. The new widths go to the core as the table's column widths.
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { TableMap } from '@tiptap/pm/tables';
import type { EditorView } from '@tiptap/pm/view';
import type { SyncController } from '../sync/controller';
import { resizeColumn } from '../schema/tableContext';

export const columnResizeKey = new PluginKey('fennoryColumnResize');

const MOUSE_TOLERANCE = 6;
const TOUCH_TOLERANCE = 22;
const TOUCH_START = 8;

export interface ResizeHit {
  tablePos: number;
  /** The grid column whose right border is dragged. */
  column: number;
  table: number;
  tableElement: HTMLElement;
}

/** The zoom of an element: its on-screen width over its layout width, 1 when unknown. */
export function zoomOf(element: HTMLElement): number {
  const width = element.offsetWidth;
  const shown = element.getBoundingClientRect().width;
  return width > 0 && shown > 0 ? shown / width : 1;
}

/** The border under the pointer, if any. */
export function hitTest(
  view: EditorView,
  target: EventTarget | null,
  x: number,
  touch: boolean,
): ResizeHit | null {
  const cellElement = target instanceof Element ? target.closest('td, th') : null;
  if (!(cellElement instanceof HTMLElement) || !view.dom.contains(cellElement)) return null;
  const tableElement = cellElement.closest('table');
  if (!(tableElement instanceof HTMLElement)) return null;
  const tolerance = touch ? TOUCH_TOLERANCE : MOUSE_TOLERANCE;
  const box = cellElement.getBoundingClientRect();
  let side: 'right' | 'left' | null = null;
  if (Math.abs(box.right - x) <= tolerance) side = 'right';
  else if (touch && Math.abs(x - box.left) <= tolerance) side = 'left';
  if (!side) return null;
  let cellPos: number;
  try {
    cellPos = view.posAtDOM(cellElement, 0) - 1;
  } catch {
    return null;
  }
  const $cell = view.state.doc.resolve(cellPos);
  const table = $cell.node($cell.depth - 1);
  if (!table || table.type.name !== 'table') return null;
  const id = table.attrs.id;
  if (typeof id !== 'number' || id === 0) return null;
  const tablePos = $cell.before($cell.depth - 1);
  const map = TableMap.get(table);
  const rect = map.findCell(cellPos - tablePos - 1);
  const column = side === 'right' ? rect.right - 1 : rect.left - 1;
  if (column < 0) return null;
  return { tablePos, column, table: id, tableElement };
}

/** The widths a drag starts from: the table's own when complete, else the rendered ones. */
export function startWidths(view: EditorView, hit: ResizeHit): number[] {
  const node = view.state.doc.nodeAt(hit.tablePos);
  if (!node) return [];
  const cols = TableMap.get(node).width;
  const own = node.attrs.props?.colWidths;
  if (Array.isArray(own) && own.length === cols && own.every((w) => typeof w === 'number'))
    return own as number[];
  const colElements = [...hit.tableElement.querySelectorAll(':scope > colgroup > col')];
  const rendered = colElements.map((c) => Math.round((c as HTMLElement).offsetWidth * 15));
  if (rendered.length === cols && rendered.every((w) => w > 0)) return rendered;
  return Array.from({ length: cols }, () => 1440);
}

/** The widths after dragging by `dx` screen pixels; null when the move is under one pixel's worth. */
export function draggedWidths(
  widths: number[],
  hit: ResizeHit,
  dx: number,
  zoom: number,
): number[] | null {
  const delta = Math.round((dx / zoom) * 15);
  if (Math.abs(delta) < 15) return null;
  return resizeColumn(widths, hit.column, delta);
}

function showGuide(hit: ResizeHit, x: number): HTMLElement {
  const guide = document.createElement('div');
  guide.className = 'column-resize-guide';
  const box = hit.tableElement.getBoundingClientRect();
  guide.style.top = box.top + 'px';
  guide.style.height = box.height + 'px';
  guide.style.left = x + 'px';
  document.body.appendChild(guide);
  return guide;
}

export function columnResize(controller: SyncController): Plugin {
  let hover: ResizeHit | null = null;
  const send = (view: EditorView, hit: ResizeHit, dx: number) => {
    const widths = draggedWidths(startWidths(view, hit), hit, dx, zoomOf(hit.tableElement));
    if (widths)
      void controller.run({
        type: 'setTableProps',
        table: hit.table,
        patch: { colWidths: widths.map((w) => Math.max(1, Math.round(w))) },
      });
  };
  const setHover = (view: EditorView, hit: ResizeHit | null) => {
    hover = hit;
    view.dom.classList.toggle('col-resize', hit !== null);
  };
  return new Plugin({
    key: columnResizeKey,
    props: {
      handleDOMEvents: {
        mousemove(view, event) {
          if (event.buttons === 0)
            setHover(view, hitTest(view, event.target, event.clientX, false));
          return false;
        },
        mouseleave(view) {
          setHover(view, null);
          return false;
        },
        mousedown(view, event) {
          if (event.button !== 0) return false;
          const hit = hover ?? hitTest(view, event.target, event.clientX, false);
          if (!hit) return false;
          event.preventDefault();
          const startX = event.clientX;
          const guide = showGuide(hit, startX);
          const move = (e: MouseEvent) => {
            guide.style.left = e.clientX + 'px';
          };
          const up = (e: MouseEvent) => {
            window.removeEventListener('mousemove', move);
            window.removeEventListener('mouseup', up);
            guide.remove();
            setHover(view, null);
            send(view, hit, e.clientX - startX);
          };
          window.addEventListener('mousemove', move);
          window.addEventListener('mouseup', up);
          return true;
        },
        pointerdown(view, event) {
          if (event.pointerType === 'mouse') return false;
          const hit = hitTest(view, event.target, event.clientX, true);
          if (!hit) return false;
          const { pointerId, clientX: x0, clientY: y0 } = event;
          let phase: 'pending' | 'drag' | 'scroll' = 'pending';
          let guide: HTMLElement | null = null;
          const end = () => {
            window.removeEventListener('pointermove', move);
            window.removeEventListener('pointerup', up);
            window.removeEventListener('pointercancel', cancel);
            window.removeEventListener('touchmove', touch);
            guide?.remove();
          };
          const touch = (e: TouchEvent) => {
            const t = e.touches[0];
            if (!t) return;
            const dx = Math.abs(t.clientX - x0);
            const dy = Math.abs(t.clientY - y0);
            if (phase === 'pending' && dy > TOUCH_START && dy > dx) {
              phase = 'scroll';
              end();
            } else if (phase !== 'scroll') e.preventDefault();
          };
          const move = (e: PointerEvent) => {
            if (e.pointerId !== pointerId) return;
            if (phase === 'pending' && Math.abs(e.clientX - x0) > TOUCH_START) {
              phase = 'drag';
              guide = showGuide(hit, e.clientX);
            }
            if (guide) guide.style.left = e.clientX + 'px';
          };
          const up = (e: PointerEvent) => {
            if (e.pointerId !== pointerId) return;
            const dragged = phase === 'drag';
            end();
            if (dragged) send(view, hit, e.clientX - x0);
          };
          const cancel = (e: PointerEvent) => {
            if (e.pointerId === pointerId) end();
          };
          window.addEventListener('pointermove', move);
          window.addEventListener('pointerup', up);
          window.addEventListener('pointercancel', cancel);
          window.addEventListener('touchmove', touch, { passive: false });
          return false;
        },
      },
    },
  });
}
