// What the picture and drawing views share about their handles: the eight
// size handles, following the pointer until it is released anywhere in the
// window, and where an object sits relative to its paragraph.
import type { EditorView } from '@tiptap/pm/view';
import type { PageGeometry } from '../pages/numbers';
import type { HandleDirection, Point } from './geometry';
import { paragraphElement, placementBox, viewZoom } from './placement';

export const HANDLES: readonly HandleDirection[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
/** Shorter moves are taken for clicks. */
export const MIN_MOVE = 3;

/** The eight size handles, one per direction, named by their `handle` data attribute. */
export function sizeHandles(extraClass = ''): HTMLElement[] {
  return HANDLES.map((dir) => {
    const h = document.createElement('span');
    h.className = `image-handle image-handle-${dir}${extraClass ? ' ' + extraClass : ''}`;
    h.dataset.handle = dir;
    return h;
  });
}

/**
 * Follows the pointer until the primary button is released anywhere in the
 * window; the returned function stops following without a release.
 */
export function followPointer(
  onMove: (event: PointerEvent) => void,
  onUp: (event: PointerEvent) => void,
): () => void {
  const up = (event: PointerEvent) => {
    stop();
    onUp(event);
  };
  const stop = () => {
    window.removeEventListener('pointermove', onMove);
    window.removeEventListener('pointerup', up);
  };
  window.addEventListener('pointermove', onMove);
  window.addEventListener('pointerup', up);
  return stop;
}

/** An object's place relative to its paragraph's box in unzoomed px, x including the left indent. */
export function offsetInParagraph(
  view: EditorView,
  pos: number,
  el: HTMLElement,
  page: PageGeometry | undefined,
): Point | null {
  const para = paragraphElement(view, pos);
  if (!para) return null;
  const zoom = viewZoom(view);
  const a = el.getBoundingClientRect();
  const b = para.getBoundingClientRect();
  const indent = placementBox(view, pos, 0, 0, page).indentLeft;
  return { x: (a.left - b.left) / zoom + indent, y: (a.top - b.top) / zoom };
}
