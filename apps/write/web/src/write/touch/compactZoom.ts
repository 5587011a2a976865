// The page's zoom on touch screens and in the compact layout: fitting the
// page to the width, pinching the zoom box and double tapping between the
// fit and 1, each keeping the point under the fingers in place.
import { useEffect, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import type { WriteFeatures } from '../features/features';
import {
  MOVE_SLOP,
  TAP_MS,
  clampZoom,
  compactPageGap,
  doubleTapZoom,
  fitZoom,
  isDoubleTap,
  pinchResult,
  scaleRange,
  zoomRange,
} from '../../app/controls/touchRules';

export interface ZoomState {
  zoom: number;
  /** Whether the zoom follows the fit zoom. */
  fit: boolean;
  fitZoom: number;
}

let state: ZoomState = { zoom: 1, fit: true, fitZoom: 1 };
const listeners = new Set<() => void>();

function update(patch: Partial<ZoomState>) {
  state = { ...state, ...patch };
  for (const listener of [...listeners]) listener();
}

export const zoomStore = {
  get: () => state,
  subscribe(listener: () => void) {
    listeners.add(listener);
    return () => void listeners.delete(listener);
  },
};

/** A zoom chosen outright (the View tab): it ends the fit-to-width mode. */
export function setZoom(zoom: number): void {
  update({ zoom, fit: false });
}

export function useZoom(): ZoomState {
  return useSyncExternalStore(zoomStore.subscribe, zoomStore.get);
}

/** Keeps the document point under (x, y) there while the zoom goes from `from` to `to`. */
function anchor(area: HTMLElement, x: number, y: number, from: number, to: number) {
  const box = area.getBoundingClientRect();
  const px = area.scrollLeft + x - box.left;
  const py = area.scrollTop + y - box.top;
  area.scrollLeft = (px * to) / from - (x - box.left);
  area.scrollTop = (py * to) / from - (y - box.top);
}

function applyZoom(area: HTMLElement, next: { zoom: number; fit: boolean }, x: number, y: number) {
  const from = state.zoom;
  update(next);
  if (next.zoom !== from) anchor(area, x, y, from, next.zoom);
}

/** The first page's width in page pixels: the paged view's first sheet, else the editor's own width. */
/** The first sheet's width, or 0 before the sheets are laid out. */
function sheetWidth(area: HTMLElement): number {
  const sheets = area.querySelector<HTMLElement>('[data-sheets]')?.dataset.sheets ?? '';
  const first = Number(sheets.split(';')[0]?.split(',')[1]);
  return first > 0 ? first : 0;
}

function pageWidth(area: HTMLElement, editor: Editor | null): number {
  return sheetWidth(area) || ((editor?.view.dom as HTMLElement | undefined)?.offsetWidth ?? 0);
}

/**
 * Follows the fit zoom in the compact layout and watches the scroll area
 * for pinches and double taps in both layouts.
 */
export function useTouchZoom(
  compact: boolean,
  editor: Editor | null,
  features: WriteFeatures,
): void {
  // The gap between pages shrinks with the zoom so that it keeps looking about 8 pixels.
  useEffect(() => {
    const gap = () => {
      const next = compact ? compactPageGap(state.zoom) : undefined;
      if (features.pageGap === next) return;
      features.pageGap = next;
      editor?.view.dom.dispatchEvent(new Event('fennory-relayout'));
    };
    gap();
    const stop = zoomStore.subscribe(gap);
    return stop;
  }, [compact, editor, features]);

  useEffect(() => {
    if (!compact) {
      update({ zoom: 1, fit: true });
      return;
    }
    const area = document.querySelector<HTMLElement>('.write-scroll');
    if (!area) return;
    const refit = () => {
      const view = features.ui.getState().view === 'draft' ? 'draft' : 'print';
      const fit = fitZoom(view, area.clientWidth, pageWidth(area, editor));
      update({ fitZoom: fit });
      if (state.fit && Math.abs(state.zoom - fit) > 0.0005) update({ zoom: fit });
    };
    refit();
    const observer = new ResizeObserver(refit);
    observer.observe(area);
    if (editor) observer.observe(editor.view.dom);
    // The sheets' frame may come in already laid out, or change its sheets.
    let seen = sheetWidth(area);
    const sheets = new MutationObserver(() => {
      const width = sheetWidth(area);
      if (width === seen) return;
      seen = width;
      refit();
    });
    sheets.observe(area, { subtree: true, childList: true, attributeFilter: ['data-sheets'] });
    window.addEventListener('orientationchange', refit);
    const stopView = features.ui.subscribe(refit);
    return () => {
      stopView();
      observer.disconnect();
      sheets.disconnect();
      window.removeEventListener('orientationchange', refit);
    };
  }, [compact, editor, features]);

  useEffect(() => {
    const area = document.querySelector<HTMLElement>('.write-scroll');
    if (!area) return;
    let pinch: { distance: number; x: number; y: number; start: number; scale: number } | null =
      null;
    let tap: { x: number; y: number; at: number; moved: boolean } | null = null;
    let lastTap: { x: number; y: number; at: number } | null = null;
    const box = () => area.querySelector<HTMLElement>('.write-zoom');
    const two = (e: TouchEvent) => {
      const [a, b] = [e.touches[0], e.touches[1]];
      return a && b
        ? {
            distance: Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY),
            x: (a.clientX + b.clientX) / 2,
            y: (a.clientY + b.clientY) / 2,
          }
        : null;
    };
    const onStart = (e: TouchEvent) => {
      const fingers = two(e);
      if (fingers && fingers.distance > 0) {
        pinch = { ...fingers, start: state.zoom, scale: 1 };
        tap = null;
        return;
      }
      const t = e.touches[0];
      tap =
        e.touches.length === 1 && t
          ? { x: t.clientX, y: t.clientY, at: e.timeStamp, moved: false }
          : null;
    };
    const onMove = (e: TouchEvent) => {
      const t = e.touches[0];
      if (tap && t && Math.hypot(t.clientX - tap.x, t.clientY - tap.y) > MOVE_SLOP)
        tap.moved = true;
      const fingers = two(e);
      const el = box();
      if (!pinch || !fingers || !el) return;
      e.preventDefault();
      const range = scaleRange(pinch.start, zoomRange(compact, state.fitZoom));
      pinch.scale = clampZoom(fingers.distance / pinch.distance, range);
      const rect = el.getBoundingClientRect();
      el.style.transformOrigin = `${(pinch.x - rect.left) / pinch.start}px ${(pinch.y - rect.top) / pinch.start}px`;
      el.style.transform = `scale(${pinch.scale})`;
    };
    const onEnd = (e: TouchEvent) => {
      if (pinch && e.touches.length < 2) {
        const el = box();
        if (el) {
          el.style.transform = '';
          el.style.transformOrigin = '';
        }
        const done = pinch;
        pinch = null;
        const next = pinchResult(done.start, done.scale, compact, state.fitZoom);
        if (next) applyZoom(area, next, done.x, done.y);
        return;
      }
      if (!tap || e.touches.length > 0) return;
      const ended = { x: tap.x, y: tap.y, at: e.timeStamp };
      const short = !tap.moved && e.timeStamp - tap.at < TAP_MS;
      tap = null;
      if (!short) {
        lastTap = null;
        return;
      }
      if (!lastTap || !isDoubleTap(lastTap, ended)) {
        lastTap = ended;
        return;
      }
      lastTap = null;
      const target = e.target instanceof Element ? e.target : null;
      const strip = target?.closest('.page-hf');
      if (strip) {
        strip.dispatchEvent(
          new MouseEvent('dblclick', { bubbles: true, clientX: ended.x, clientY: ended.y }),
        );
        e.preventDefault();
        return;
      }
      if (
        !compact ||
        features.ui.getState().view === 'draft' ||
        target?.closest('img, .drawing-wrap')
      )
        return;
      e.preventDefault();
      applyZoom(area, doubleTapZoom(state.zoom, state.fitZoom), ended.x, ended.y);
    };
    area.addEventListener('touchstart', onStart, { passive: true });
    area.addEventListener('touchmove', onMove, { passive: false });
    area.addEventListener('touchend', onEnd, { passive: false });
    area.addEventListener('touchcancel', onEnd, { passive: false });
    return () => {
      area.removeEventListener('touchstart', onStart);
      area.removeEventListener('touchmove', onMove);
      area.removeEventListener('touchend', onEnd);
      area.removeEventListener('touchcancel', onEnd);
    };
  }, [compact, features]);
}
