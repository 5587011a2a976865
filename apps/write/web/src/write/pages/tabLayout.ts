// Lays out tab characters at the paragraph's tab stops: each tab is drawn as
// an inline block whose width reaches its stop (or the next default stop),
// less the following text for right, centred and decimal stops. As in Word,
// the text after a right or decimal tab never passes the right margin.
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import type { Node as PMNode } from '@tiptap/pm/model';
import { publishedDecorations } from '../editor/publishedDecorations';
import type { TabStop } from '../model/props';
import type { StyleSheet } from '../styles/resolve';
import { DEFAULT_TAB_TWIPS, effectiveTabs } from '../styles/tabStops';
import { TWIPS_PER_PX } from '../schema/css';
import { carryEntries } from '../editor/relabelCopies';
import './tabLayout.css';

export interface TabMeasure {
  /** Column-relative x of the text before the first tab, plus its width. */
  start: number;
  /** Per tab: the width of the text after it, and of that text before a decimal separator. */
  after: { width: number; beforeSeparator: number }[];
  /** The text column's width (margin to margin); without it nothing is held at the margin. */
  column?: number;
}

const DEFAULT_PX = DEFAULT_TAB_TWIPS / TWIPS_PER_PX;

/** Each tab's width in px and the stop it reaches, from the measured text and the paragraph's stops. */
export function layoutTabs(
  measure: TabMeasure,
  stops: readonly TabStop[],
): { width: number; stop?: TabStop }[] {
  const usable = stops.filter((s) => s.kind !== 'bar' && s.kind !== 'clear');
  let x = measure.start;
  return measure.after.map(({ width: following, beforeSeparator }) => {
    const stop = usable.find((s) => s.pos / TWIPS_PER_PX > x + 0.5);
    let width: number;
    if (!stop) width = (Math.floor(x / DEFAULT_PX + 1e-6) + 1) * DEFAULT_PX - x;
    else {
      const shift =
        stop.kind === 'right'
          ? following
          : stop.kind === 'center'
            ? following / 2
            : stop.kind === 'decimal'
              ? beforeSeparator
              : 0;
      width = stop.pos / TWIPS_PER_PX - x - shift;
      if (measure.column !== undefined && (stop.kind === 'right' || stop.kind === 'decimal'))
        width = Math.min(width, measure.column - x - following);
      width = Math.max(0, width);
    }
    x += width + following;
    return { width, stop };
  });
}

/** The class of a tab character reaching that stop: its leader, when it has one. */
export function tabClass(stop: TabStop | undefined): string {
  return stop?.leader && stop.leader !== 'none' ? 'tab-char tab-leader-' + stop.leader : 'tab-char';
}

/**
 * How far the section widths moved a block into its section's text column,
 * and how much wider that column is, in px.
 */
function sectionShift(el: HTMLElement): { dx: number; extra: number } {
  const [dx = 0, extra = 0] = (el.dataset.sectionShift ?? '').split(' ').map(Number);
  return { dx: dx || 0, extra: extra || 0 };
}

export interface TabDecoration {
  pos: number;
  width: number;
  className: string;
}

export const tabLayoutKey = new PluginKey<DecorationSet>('fennoryTabStops');

/** The positions of the tab characters of a text block, from its start. */
function tabOffsets(node: PMNode): number[] {
  const out: number[] = [];
  node.forEach((child, offset) => {
    if (!child.isText) return;
    const text = child.text ?? '';
    for (let i = text.indexOf('\t'); i >= 0; i = text.indexOf('\t', i + 1)) out.push(offset + i);
  });
  return out;
}

function measureBlock(
  view: EditorView,
  node: PMNode,
  pos: number,
  zoom: number,
): TabMeasure | null {
  const el = view.nodeDOM(pos);
  if (!(el instanceof HTMLElement)) return null;
  const rect = el.getBoundingClientRect();
  const style = getComputedStyle(el);
  const ml = parseFloat(style.marginLeft) || 0;
  const mr = parseFloat(style.marginRight) || 0;
  // A shifted block's margins hold its section's shift besides its indents.
  const shift = sectionShift(el);
  const columnLeft = rect.left - (ml - shift.dx) * zoom;
  const column = rect.width / zoom + ml + mr + shift.extra;
  const x = (p: number) => view.coordsAtPos(p, 1).left;
  const tabs = tabOffsets(node).map((o) => pos + 1 + o);
  const end = pos + node.nodeSize - 1;
  const text = node.textContent;
  const after = tabs.map((tab, i) => {
    const next = tabs[i + 1] ?? end;
    const from = tab + 1;
    const segment = text.slice(from - pos - 1, next - pos - 1);
    const sep = segment.search(/[.,]/);
    const width = (x(next) - x(from)) / zoom;
    return { width, beforeSeparator: sep < 0 ? width : (x(from + sep) - x(from)) / zoom };
  });
  return { start: (x(tabs[0]!) - columnLeft) / zoom, after, column };
}

/**
 * Whether a node holds a tab, kept per node: a node an edit left alone is the
 * same object after it, so each layout after a keystroke looks only into the
 * containers on the edited path, not at the text of every paragraph.
 */
const tabbed = new WeakMap<PMNode, boolean>();
// A list label is no text: it holds no tab.
carryEntries(() => [tabbed]);

function holdsTab(node: PMNode): boolean {
  let known = tabbed.get(node);
  if (known === undefined) {
    if (node.isTextblock) known = node.textContent.includes('\t');
    else {
      known = false;
      // As deep as the document, whose nesting the core bounds.
      for (let i = 0; i < node.childCount && !known; i++) known = holdsTab(node.child(i));
    }
    tabbed.set(node, known);
  }
  return known;
}

function compute(view: EditorView, sheet: StyleSheet | null, zoom: number): TabDecoration[] {
  const out: TabDecoration[] = [];
  view.state.doc.descendants((node, pos) => {
    if (!holdsTab(node)) return false;
    if (!node.isTextblock) return true;
    let measure: TabMeasure | null = null;
    try {
      measure = measureBlock(view, node, pos, zoom);
    } catch {
      // Not rendered (or outside the view): the tabs stay undecorated.
    }
    if (!measure) return false;
    const stops = effectiveTabs(sheet, node);
    const laid = layoutTabs(measure, stops);
    tabOffsets(node).forEach((offset, i) => {
      const { width, stop } = laid[i]!;
      out.push({
        pos: pos + 1 + offset,
        // Down, so that a line ending at the margin is never wrapped by rounding.
        width: Math.floor(width * 10 + 1e-6) / 10,
        className: tabClass(stop),
      });
    });
    return false;
  });
  return out;
}

/**
 * Which measured tab layouts are shown. Each shown layout is measured again,
 * as the text it moved may measure differently.
 */
export class TabSettling {
  private last = '';
  private lastList: TabDecoration[] = [];
  // The layouts shown since anything else changed the view.
  private readonly seen = new Set<string>();

  /**
   * The layout to show for a measured one, or null when the shown one
   * stands. `shown` counts the tabs the view still draws at their widths:
   * fewer than were laid out when a paragraph was replaced (as a reply
   * refreshing its field does), and then the layout is shown again.
   */
  next(measured: TabDecoration[], shown = this.lastList.length): TabDecoration[] | null {
    let list = measured;
    let key = JSON.stringify(list);
    const intact = shown === this.lastList.length;
    if (key === this.last && intact) return null;
    if (this.seen.has(key)) {
      // Measured as laid out, the tabs gave back an earlier layout: text at
      // the margin fits at one width and wraps at a fraction more, and each
      // layout measures as the other. The narrower widths hold.
      list = narrowest(list, this.lastList);
      key = JSON.stringify(list);
      if (key === this.last && intact) return null;
    }
    this.seen.add(key);
    this.last = key;
    this.lastList = list;
    return list;
  }

  /** Something else changed the view: earlier layouts say nothing of it. */
  reset(): void {
    this.seen.clear();
  }
}

/** Each tab at the smaller of its two widths, when both lists hold the same tabs. */
function narrowest(list: TabDecoration[], other: TabDecoration[]): TabDecoration[] {
  if (list.length !== other.length || list.some((d, i) => d.pos !== other[i]!.pos)) return list;
  return list.map((d, i) => (other[i]!.width < d.width ? other[i]! : d));
}

function decorationSet(state: EditorState, list: TabDecoration[]): DecorationSet {
  return DecorationSet.create(
    state.doc,
    list.map((d) =>
      Decoration.inline(d.pos, d.pos + 1, { class: d.className, style: `width: ${d.width}px` }),
    ),
  );
}

/** The zoom the page is drawn at, from the zoom wrapper's data attribute. */
function zoomOf(view: EditorView): number {
  const z = Number(view.dom.closest<HTMLElement>('[data-zoom]')?.dataset.zoom);
  return z > 0 ? z : 1;
}

export function tabLayoutPlugin(sheet: () => StyleSheet | null): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: tabLayoutKey,
    state: publishedDecorations(tabLayoutKey),
    props: { decorations: (state) => tabLayoutKey.getState(state) },
    view(view) {
      let frame = 0;
      const settling = new TabSettling();
      let own = false;
      const run = () => {
        frame = 0;
        if (view.isDestroyed) return;
        const shown = tabLayoutKey.getState(view.state)?.find().length;
        const list = settling.next(compute(view, sheet(), zoomOf(view)), shown);
        if (!list) return;
        own = true;
        try {
          view.dispatch(
            view.state.tr
              .setMeta(tabLayoutKey, decorationSet(view.state, list))
              .setMeta('addToHistory', false),
          );
        } finally {
          own = false;
        }
      };
      const schedule = () => {
        if (!frame) frame = requestAnimationFrame(run);
      };
      schedule();
      return {
        update(v, previous) {
          if (!own) settling.reset();
          // A pure selection move leaves the layout as it is.
          if (!v.state.doc.eq(previous.doc) || v.state.selection.eq(previous.selection)) schedule();
        },
        destroy() {
          if (frame) cancelAnimationFrame(frame);
        },
      };
    },
  });
}
