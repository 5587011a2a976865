// Unequal columns. The browser lays a multi-column region out in equal CSS
// columns; in a region whose columns differ, every block is shifted into its
// own column's box by margins. The column a block sits in is read from where
// the browser put it, so moving blocks can move others: the plugin measures
// again until nothing changes, a bounded number of times, so that a layout
// that never settles cannot keep the page busy.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { changes } from '../editor/syncExtension';
import { isObj } from '../model/types';
import { columnBoxes, type ColumnSpec } from '../pages/sections';
import { carryEntries } from '../editor/relabelCopies';

const TWIPS_PER_PX = 15;
/** Runs in a row after one trigger before the plugin waits for the next. */
export const MAX_RUNS = 6;

/** The equal column a block's first line box falls in. */
export function columnOf(
  blockX: number,
  zoom: number,
  marginLeft: number,
  width: number,
  count: number,
): number {
  const h = Math.round((blockX / zoom - marginLeft) / (width / count));
  return Math.min(count - 1, Math.max(0, h));
}

/** The margins that move a block from equal column h into its own column's box. */
export function columnMargins(
  box: { x: number; width: number },
  h: number,
  width: number,
  count: number,
): { left: number; right: number } {
  const s = width / count;
  const left = box.x - h * s;
  return { left, right: s - box.width - left };
}

export function isUnequal(columns: unknown): columns is ColumnSpec {
  return (
    isObj(columns) &&
    typeof columns.count === 'number' &&
    columns.count > 1 &&
    columns.equal === false &&
    Array.isArray(columns.widths) &&
    columns.widths.length === columns.count
  );
}

interface Assignment {
  decorations: DecorationSet;
  /** The columns of the blocks as last measured; null when a change made it stale. */
  key: string | null;
}

const key = new PluginKey<Assignment>('fennoryUnequalColumns');

function zoomOf(view: EditorView): number {
  const zoom = Number(view.dom.closest<HTMLElement>('.write-zoom')?.dataset.zoom);
  return Number.isFinite(zoom) && zoom > 0 ? zoom : 1;
}

/** Measures every unequal region and returns its blocks' decorations and a key of the columns. */
function measure(view: EditorView): { decorations: Decoration[]; key: string } {
  const decorations: Decoration[] = [];
  const parts: string[] = [];
  const zoom = zoomOf(view);
  view.state.doc.descendants((region: PMNode, offset: number) => {
    // Display groups without a region are passed over whole.
    if (region.type.name === 'blockGroup') return holdsRegion(region);
    if (region.type.name !== 'columns' || !isUnequal(region.attrs.columns)) return false;
    const element = view.nodeDOM(offset);
    if (!(element instanceof HTMLElement)) return false;
    const width = element.clientWidth;
    const count = region.attrs.columns.count as number;
    if (width <= 0) return false;
    const boxes = columnBoxes(region.attrs.columns, width * TWIPS_PER_PX);
    const left = element.getBoundingClientRect().left;
    region.forEach((block, blockOffset) => {
      const pos = offset + 1 + blockOffset;
      const dom = view.nodeDOM(pos);
      if (!(dom instanceof HTMLElement)) return;
      const margin = parseFloat(getComputedStyle(dom).marginLeft) || 0;
      const h = columnOf(dom.getBoundingClientRect().left - left, zoom, margin, width, count);
      const box = boxes[h];
      if (!box) return;
      const m = columnMargins(box, h, width, count);
      parts.push(`${pos}:${h}`);
      decorations.push(
        Decoration.node(pos, pos + block.nodeSize, {
          style: `margin-left: ${m.left.toFixed(2)}px; margin-right: ${m.right.toFixed(2)}px`,
          'data-ucol': String(h),
        }),
      );
    });
    return false;
  });
  return { decorations, key: parts.join(' ') };
}

/** Whether the nodes that one document has and the other lacks hold an unequal region. */
function bringsRegion(before: PMNode, after: PMNode): boolean {
  return changes(before, after, 0, []).news.some(({ node }) => holdsRegion(node));
}

const regionCache = new WeakMap<PMNode, boolean>();
carryEntries(() => [regionCache]);

/** Whether a node is or holds an unequal region; kept per node, so a changed table is not walked again. */
function holdsRegion(node: PMNode): boolean {
  if (node.isTextblock || node.isInline) return false;
  let found = regionCache.get(node);
  if (found === undefined) {
    found = node.type.name === 'columns' && isUnequal(node.attrs.columns);
    node.forEach((child) => (found ||= holdsRegion(child)));
    regionCache.set(node, found);
  }
  return found;
}

export const unequalColumns = new Plugin<Assignment>({
  key,
  state: {
    init: () => ({ decorations: DecorationSet.empty, key: '' }),
    apply(tr, value) {
      const next = tr.getMeta(key) as Assignment | undefined;
      if (next) return next;
      // A document change starts the assignment afresh; with nothing
      // assigned there is nothing to redo, which keeps typing cheap.
      if (!tr.docChanged || value.key === '') return value;
      return { decorations: value.decorations.map(tr.mapping, tr.doc), key: null };
    },
  },
  props: {
    decorations: (state) => key.getState(state)?.decorations,
  },
  view(view) {
    let frame = 0;
    let runs = 0;
    const run = () => {
      frame = 0;
      const current = key.getState(view.state)!;
      const { decorations, key: next } = measure(view);
      if (next === current.key) return;
      view.dispatch(
        view.state.tr
          .setMeta(key, {
            decorations: DecorationSet.create(view.state.doc, decorations),
            key: next,
          })
          .setMeta('fennorySync', 'remote')
          .setMeta('addToHistory', false),
      );
      runs += 1;
      if (runs < MAX_RUNS) schedule(false);
    };
    const schedule = (fresh: boolean) => {
      if (fresh) runs = 0;
      if (!frame) frame = requestAnimationFrame(run);
    };
    schedule(true);
    const observer =
      typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => schedule(true));
    observer?.observe(view.dom);
    return {
      update(_view, previous) {
        if (view.state.doc === previous.doc) return;
        // With no region assigned, only an edit that brings one in needs a
        // measure: typing elsewhere then costs nothing per block.
        if (key.getState(view.state)!.key !== '' || bringsRegion(previous.doc, view.state.doc))
          schedule(true);
      },
      destroy() {
        if (frame) cancelAnimationFrame(frame);
        observer?.disconnect();
      },
    };
  },
});
