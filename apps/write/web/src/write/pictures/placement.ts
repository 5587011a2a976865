// What placing a picture or drawing needs from the editor around it.
import type { EditorView } from '@tiptap/pm/view';
import { isObj } from '../model/types';
import type { PageLayout } from '../pages/layout';
import type { PageGeometry } from '../pages/numbers';
import { EMU_PER_PX, TWIPS_PER_PX } from '../schema/css';
import { blockTop, wrapOf, type PlacementBox } from './anchor';

/** The editor's zoom: its rendered width over its layout width. */
export function viewZoom(view: EditorView): number {
  const el = view.dom as HTMLElement;
  const rendered = el.getBoundingClientRect().width;
  // The layout width is rounded to whole pixels: a difference within that
  // rounding is no zoom, and taken for one it would scale every distance read.
  if (!(el.offsetWidth > 0 && rendered > 0) || Math.abs(rendered - el.offsetWidth) <= 0.5) return 1;
  return rendered / el.offsetWidth;
}

/** The element of the paragraph holding the inline node at a position. */
export function paragraphElement(view: EditorView, pos: number): HTMLElement | null {
  const $pos = view.state.doc.resolve(pos);
  if ($pos.depth === 0) return null;
  const el = view.nodeDOM($pos.before());
  return el instanceof HTMLElement ? el : null;
}

const VERTICAL_IN_FLOW = new Set(['paragraph', 'line']);

/** Whether an anchor's vertical place is taken on the sheet rather than in the text. */
export function placedOnSheet(anchor: unknown): boolean {
  const v = isObj(anchor) && isObj(anchor.v) ? anchor.v : null;
  return !!v && !VERTICAL_IN_FLOW.has(String(v.relativeTo));
}

/** The sheet holding a paragraph, from the published page layout, in px from the sheet's top. */
function sheetFrame(view: EditorView, pos: number): PlacementBox['sheet'] {
  const layout = (view.dom as { fennoryLayout?: PageLayout | null }).fennoryLayout;
  const surface = view.dom.closest<HTMLElement>('.write-page');
  const para = paragraphElement(view, pos);
  if (!layout || !surface || !para || layout.sheets.length === 0) return undefined;
  // Split over columns, a paragraph starts in its first box: the second,
  // atop the next column, may stand higher on the sheet.
  const first = para.getClientRects()[0] ?? para.getBoundingClientRect();
  const top = (first.top - surface.getBoundingClientRect().top) / viewZoom(view);
  let sheet = layout.sheets[0]!;
  for (const s of layout.sheets) if (s.top <= top) sheet = s;
  return {
    paraTop: top - sheet.top,
    height: sheet.height,
    bodyTop: sheet.bodyTop - sheet.top,
    bodyBottom: sheet.bodyBottom - sheet.top,
  };
}

/**
 * How far down its paragraph the objects wrapped top and bottom before the
 * one at `pos` reach, px: each starts at its own offset or below the one
 * before it, whichever is lower.
 */
function blocksAbove(view: EditorView, pos: number, base: PlacementBox): number {
  const $pos = view.state.doc.resolve(pos);
  let reach = 0;
  let sheet: PlacementBox['sheet'] | null = null;
  $pos.parent.forEach((child, offset) => {
    if ($pos.start() + offset >= pos) return;
    const value: unknown = child.type.name === 'drawing' ? child.attrs.value : child.attrs;
    const anchor = isObj(value) ? value.anchor : null;
    if (!isObj(value) || !isObj(anchor) || wrapOf(anchor) !== 'topAndBottom') return;
    if (placedOnSheet(anchor) && sheet === null) sheet = sheetFrame(view, pos);
    const height = Number(value.height ?? 0) / EMU_PER_PX || 0;
    const box = { ...base, height, ...(sheet ? { sheet } : {}) };
    reach = Math.max(reach, blockTop(anchor, box)) + height;
  });
  return reach;
}

/** Where the paragraph at a position starts in the container of its section's columns, if it has one. */
function columnsPlace(view: EditorView, pos: number): PlacementBox['columns'] {
  const para = paragraphElement(view, pos);
  const container = para?.closest('.section-columns');
  const first = para?.getClientRects()[0];
  if (!container || !first) return undefined;
  const c = container.getBoundingClientRect();
  const z = viewZoom(view);
  const style = getComputedStyle(para!);
  const margins = (parseFloat(style.marginLeft) || 0) + (parseFloat(style.marginRight) || 0);
  return {
    top: (first.top - c.top) / z,
    left: (first.left - c.left) / z,
    width: (first.width + margins) / z,
  };
}

/** The box for an object of that size (px) at a document position. */
export function placementBox(
  view: EditorView,
  pos: number,
  width: number,
  height: number,
  page: PageGeometry | undefined,
  onSheet = false,
): PlacementBox {
  const parent = view.state.doc.resolve(Math.min(pos, view.state.doc.content.size)).parent;
  const indent = isObj(parent.attrs.indent) ? parent.attrs.indent : {};
  const twips = (v: unknown) =>
    typeof v === 'number' && Number.isFinite(v) ? v / TWIPS_PER_PX : 0;
  const columnWidth = page ? page.width - page.left - page.right : null;
  const sheet = onSheet ? sheetFrame(view, pos) : undefined;
  const columns = sheet ? columnsPlace(view, pos) : undefined;
  const box: PlacementBox = {
    ...(sheet ? { sheet } : {}),
    ...(columns ? { columns } : {}),
    width,
    height,
    indentLeft: twips(indent.left),
    indentRight: twips(indent.right),
    columnWidth,
    page: {
      width: page?.width ?? 0,
      marginLeft: page?.left ?? 0,
      columnWidth: columnWidth ?? 0,
    },
  };
  const above = blocksAbove(view, pos, box);
  return above > 0 ? { ...box, blocksAbove: above } : box;
}
