// The paged display: an editor plugin that, in the print layout view,
// measures the rendered flow, breaks it into pages and pushes content down
// with spacer widgets, so that the one continuous editor flow looks paged.
// Spacers and paged notes are decorations, never document changes; runs are
// debounced on one timer and resume from the previous layout, so typing
// re-measures one block and re-paginates a few pages. A long document is
// measured in short slices between which the browser types, scrolls and
// paints; until its first layout it shows as one unbroken flow.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, Selection, TextSelection, type EditorState } from '@tiptap/pm/state';
import { Decoration, DecorationSet, type EditorView } from '@tiptap/pm/view';
import { flushDom } from '../editor/flushDom';
import { selectionRead } from '../editor/scrollInFrame';
import { styleRefOverRange } from '../fields/evaluate';
import type { Section } from '../model/types';
import { numberLabels } from './noteLabels';
import { TWIPS_PER_PX } from '../schema/css';
import { GROUP } from '../schema/extensions';
import { firstChangedUnit } from './changes';
import { bodyBlocksFrom, firstAt, replaceRange, type BodyBlock, type BodyWalk } from './blocks';
import { bodySpacers, endnoteGroups, endnoteNodes, placedEndnotes } from './endnotes';
import { buildFlow, collapseMargins, type KnownSame } from './flow';
import { farGroupsPlugin } from './farGroups';
import { buildLayout, pageAt, type PageLayout } from './layout';
import { applyLineRatio, forgetLineRatios } from './lineRatio';
import { PageMeasurer, SKIPPED_GROUP, type MeasureContext } from './measure';
import { pageBox, pageGeometry, sectionBreakKind, type PageGeometry } from './numbers';
import { paginateSteps } from './paginate';
import { KeptDecorations, nodeDecoration, Publication } from './publish';
import {
  columnBoxes,
  headerFooterBlocks,
  headerFooterStory,
  sectionPage,
  storiesHoldStyleRef,
  type ColumnSpec,
} from './sections';
import { renderStory, richStory, type StoryContext } from './stories';
import { sectionWidthsKey, sectionWidthsPlugin, type SectionWidthsOptions } from './sectionWidths';
import {
  HIDDEN_GAP,
  PAGE_GAP,
  type BlockMeasure,
  type FlowBlockInput,
  type FlowProps,
  type Flow,
  type PaginateResult,
  type Spacer,
} from './types';

export const paginationKey = new PluginKey<PaginationState>('fennoryPagination');

export interface PaginationOptions {
  enabled: () => boolean;
  page: () => unknown;
  sections: () => readonly Section[];
  flow: (node: PMNode) => FlowProps;
  hideWhiteSpace: () => boolean;
  pageGap: () => number | undefined;
  endnotesAtSectionEnd: () => boolean;
  onLayout: (layout: PageLayout | null) => void;
  onPages: (count: number) => void;
  /** What drawing a header or footer of tables, pictures or tabs takes. */
  story?: () => StoryContext | undefined;
}

/** One measuring pass over a document, which may take several slices. */
interface MeasurePass {
  doc: PMNode;
  reason: Reason;
  dropped: boolean;
  /** Passes count up: each walks the document from the last pass's walk. */
  serial: number;
  blocks: BodyBlock[];
  elements: (HTMLElement | null)[];
  /** The first block the next slice measures. */
  next: number;
  /** The blocks an edit's pass measures, the others being taken over. */
  redo?: number[];
  /** The measures the blocks to measure had in the last pass, where they had one. */
  was?: Map<number, BlockMeasure>;
  /** The inputs at either end taken over from the last pass's, which are `of`. */
  same?: KnownSame & { of: readonly FlowBlockInput[] };
  /**
   * Where its inputs differ from the last pass's, no block having come or
   * gone; the positions differ from the first on. None: anywhere.
   */
  changed?: [number, number];
  inputs: FlowBlockInput[];
  positions: number[];
  /** The column boxes of every column region, which the flow key must reflect. */
  regionKeys: string[];
  /** Time the earlier slices took. */
  busy: number;
  slices: number;
}

/** The blocks an edit changed, `from` to `to` in the new list, and how the count changed. */
interface Edit {
  from: number;
  to: number;
  shift: number;
  /** The first block from which the walk's blocks are the last walk's own, moved. */
  kept: number;
}

interface PaginationState {
  layout: PageLayout | null;
  decorations: DecorationSet;
  /** Counts the layouts published and those shown in full since. */
  shown: number;
  /** Counts the decorations an edit dropped, their places deleted. */
  dropped: number;
}

type Reason = 'full' | 'open' | 'edit' | 'dom' | 'check' | 'continue' | 'break' | 'publish';

/** Shows a layout whose decorations are built, once the breaker is done. */
type Showing = () => void;

/**
 * A breaker that runs in steps over several tasks, and what follows it in
 * steps of its own: laying the pages out, building their decorations and
 * showing them, each of which takes milliseconds in a long document.
 */
interface Breaking {
  steps: Generator<void, Showing | undefined, void>;
  /** Time its steps took, and the tasks they took. */
  busy: number;
  slices: number;
  /** When the current task's steps began. */
  since: number;
  /** Whether its pages are broken and being laid out and shown. */
  showing: boolean;
  /** Its layout, all built, when it is shown in a task of its own. */
  ready?: Showing;
  /** What was asked for while it ran, which runs once it is done. */
  again: Reason | null;
}

/** What a layout record holds of the run that built it, for the record shown to follow. */
const recordOf = ({ flow, result, positions, nodePage, pageStarts, sheets }: PageLayout) => ({
  flow,
  result,
  positions,
  nodePage,
  pageStarts,
  sheets,
});

const DELAY: Record<Reason, number> = {
  full: 0,
  open: 0,
  edit: 120,
  dom: 60,
  check: 30,
  continue: 0,
  break: 0,
  publish: 0,
};
/**
 * Longest stretch a run measures before it gives the browser its turn:
 * typing, scrolling and painting go on while a long document is measured.
 */
const SLICE_MS = 8;
/** Blocks measured between two looks at the clock. */
const SLICE_CHECK = 16;
/** Above this many changed blocks, a pass measures every block. */
const INCREMENTAL_LIMIT = 64;
/** Runs after a published layout, because the spacers themselves can change wrapping. */
const FOLLOW_UPS = 2;
/** Decorations a publishing slice changes below the view, about a millisecond's drawing per ten. */
const SLICE_CHANGES = 64;
/** How far below the view, in view heights, a layout's changes are published at once. */
const NEAR_VIEWS = 1;
/** Width of the header probe when the editor's width is unknown. */
const PROBE_WIDTH = 600;
const LOG_SIZE = 20;

declare global {
  interface HTMLElement {
    fennoryLayout?: PageLayout | null;
    fennoryPaginationMs?: Record<string, number | string>;
    fennoryPaginationLog?: Record<string, number | string>[];
  }
}

/**
 * The input of a body block, which reads its position from the block: the
 * body walk moves the blocks after an edit in place, so an input outlives
 * the edits around it instead of being copied with each new position.
 */
class BlockInput implements FlowBlockInput {
  readonly region = false;
  readonly section: number;
  constructor(
    readonly measure: BlockMeasure,
    readonly block: BodyBlock,
  ) {
    this.section = block.section;
  }
  get pos() {
    return this.block.pos;
  }
}

/** The published layout of an editor state, if any. */
export function layoutOf(state: EditorState): PageLayout | null {
  return paginationKey.getState(state)?.layout ?? null;
}

export { pageAt };

function spacerWidget(
  kept: KeptDecorations,
  s: Spacer,
  pos: number,
  flow: Flow,
  page: number,
  inline: boolean,
  groupStart = false,
  shownHeight = s.height,
) {
  const unit = flow.units[s.unit];
  let collapse = 0;
  // First in a skippable group, whose own margin takes the collapse and any
  // negative height instead.
  const raw = groupStart ? Math.max(0, shownHeight) : shownHeight;
  const atBlock = !groupStart && !inline && unit && s.at.kind === 'block';
  if (atBlock && s.kind === 'column')
    // The layout sets a block at a column's top without its space before;
    // the browser keeps that after the forced break unless the widget's own
    // margin, collapsing with it, takes it back.
    collapse = Math.max(0, flow.inputs[unit.block]?.measure.mt ?? 0);
  else if (atBlock) {
    // The widget sits between two blocks whose margins collapsed: its own
    // negative margin takes back what the two margins add beyond the collapse.
    const b = flow.inputs[unit.block]?.measure.mt ?? 0;
    const a = unit.block > 0 ? (flow.inputs[unit.block - 1]?.measure.mb ?? 0) : 0;
    collapse = unit.collapse > 0 ? Math.max(0, a) + Math.max(0, b) - unit.collapse : 0;
    // Spanning the columns, it ends the columns above below the last
    // block's margin, and the margin below it is taken back after it.
    if (s.kind === 'span') collapse = Math.max(0, a);
  }
  const height = Math.max(0, onGrid(raw));
  const margin = Math.min(0, raw) - collapse;
  const { kind } = s;
  const old = kept.take(
    pos,
    pos,
    (o) =>
      o.kind === kind &&
      o.inline === inline &&
      o.height === height &&
      o.margin === margin &&
      o.page === page,
  );
  if (old) return old;
  const key = `${kind}:${inline ? 'i' : 'b'}:${height}:${margin}:${page}`;
  const spec = { side: -1, key, ignoreSelection: true, kind, inline, height, margin, page };
  if (s.kind === 'column')
    return Decoration.widget(
      pos,
      () => {
        const el = document.createElement(inline ? 'span' : 'div');
        el.className = 'page-colbreak';
        el.contentEditable = 'false';
        if (margin !== 0) el.style.marginBottom = `${margin}px`;
        return el;
      },
      spec,
    );
  return Decoration.widget(
    pos,
    () => {
      const el = document.createElement(inline ? 'span' : 'div');
      el.className = s.kind === 'span' ? 'page-spacer page-spacer-span' : 'page-spacer';
      el.contentEditable = 'false';
      el.setAttribute('aria-hidden', 'true');
      el.dataset.page = String(page);
      el.style.height = `${height}px`;
      if (margin !== 0) el.style.marginTop = `${margin}px`;
      return el;
    },
    spec,
  );
}

/**
 * The block heading a region's first column, or the next page's after a
 * spacer that spans the columns, stands at its top without its space
 * before, as the layout sets it: the browser keeps that margin there unless
 * this empty box's own margin, collapsing with it, takes it back.
 */
function liftWidget(kept: KeptDecorations, pos: number, lift: number) {
  const margin = -lift;
  const old = kept.take(pos, pos, (o) => o.kind === 'lift' && o.margin === margin);
  if (old) return old;
  return Decoration.widget(
    pos,
    () => {
      const el = document.createElement('div');
      el.className = 'page-lift';
      el.contentEditable = 'false';
      el.style.marginBottom = `${margin}px`;
      return el;
    },
    { side: -0.5, key: `lift:${margin}`, ignoreSelection: true, kind: 'lift', margin },
  );
}

interface SkipGroup {
  from: number;
  to: number;
  first: number;
  last: number;
  /** The net height of the spacers inside, less a negative one at its start. */
  spacers: number;
  /** A negative spacer at its start, which its margin takes. */
  lift: number;
}

/**
 * The leaf display groups, each with its first and last body block. None
 * when a section has several columns: those blocks are measured apart from
 * their container, whose box the groups' heights would then miss.
 */
function skipGroups(doc: PMNode, flow: Flow): SkipGroup[] {
  const { inputs, positions } = flow;
  if (flow.regions.length > 0) return [];
  const groups: SkipGroup[] = [];
  let next = 0;
  doc.descendants((node, pos) => {
    if (node.type.name !== GROUP) return false;
    if (node.firstChild?.type.name === GROUP) return true;
    const to = pos + node.nodeSize;
    while (next < inputs.length && positions[next]! <= pos) next++;
    const first = next;
    while (next < inputs.length && positions[next]! < to) next++;
    if (next > first) groups.push({ from: pos, to, first, last: next - 1, spacers: 0, lift: 0 });
    return false;
  });
  return groups;
}

/** The group holding `pos`, by binary search over groups in document order. */
function groupAt(groups: SkipGroup[], pos: number): SkipGroup | undefined {
  let lo = 0;
  let hi = groups.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const g = groups[mid]!;
    if (pos <= g.from) hi = mid - 1;
    else if (pos >= g.to) lo = mid + 1;
    else return g;
  }
  return undefined;
}

/**
 * Lets the browser skip groups out of view, as in the draft view, at the
 * height the layout gives them. A skippable group contains its blocks'
 * margins, so its own top margin takes back what the margins at its top
 * edge would have collapsed, and a negative spacer at its start; its height
 * is its blocks' unpaginated extent plus the spacers inside it.
 */
function groupDecoration(g: SkipGroup, flow: Flow, kept: KeptDecorations): Decoration {
  const { inputs, blocks } = flow;
  const head = inputs[g.first]!.measure;
  const tail = inputs[g.last]!.measure;
  const above = g.first > 0 ? inputs[g.first - 1]!.measure.mb : undefined;
  const margin =
    (above === undefined ? 0 : collapseMargins(above, head.mt) - above - head.mt) + g.lift;
  const extent = blocks[g.last]!.bottom + tail.mb - (blocks[g.first]!.y - head.mt);
  const top = onGrid(margin);
  const height = onGrid(extent + g.spacers);
  return (
    kept.take(g.from, g.to, (o) => o.skipped === true && o.top === top && o.height === height) ??
    nodeDecoration(
      g.from,
      g.to,
      {
        class: SKIPPED_GROUP,
        style: `margin-top: ${top}px; contain-intrinsic-height: ${height}px`,
      },
      { skipped: true, top, height },
    )
  );
}

/** Spacers decorated between two chances for the browser to take its turn. */
const DECORATE_STEP = 512;

/**
 * The decorations of a layout, built in steps: a long document has
 * thousands of spacers. Those that show as `kept` ones do are those.
 */
function* decorationsOf(
  doc: PMNode,
  layout: PageLayout,
  kept: KeptDecorations,
): Generator<void, Decoration[], void> {
  const { flow, result } = layout;
  const decorations: Decoration[] = [];
  const size = doc.content.size;
  const groups = skipGroups(doc, flow);
  // The page each spacer opens: spacers are in page order.
  let page = 0;
  // The engine cuts every height to its grid: each spacer takes back what
  // the ones before it lost, or a long document's last pages drift upwards.
  let wanted = 0;
  let shown = 0;
  let count = 0;
  for (const s of bodySpacers(flow, result.spacers)) {
    if (++count % DECORATE_STEP === 0) yield;
    let shownHeight = s.height;
    if (s.kind !== 'column') {
      wanted += s.height;
      shownHeight = onGrid(wanted - shown);
      shown += shownHeight;
    }
    while (page + 1 < result.pages.length && result.pages[page + 1]!.start <= s.unit) page++;
    const positions = s.at.kind === 'cells' ? s.at.cells : [s.at.pos];
    const group = groupAt(groups, positions[0] ?? -1);
    const start = group !== undefined && s.at.kind === 'block' && s.at.pos === group.from + 1;
    if (group) {
      const height = s.kind === 'column' ? 0 : shownHeight;
      if (start && height < 0) group.lift += height;
      else group.spacers += height;
    }
    for (const pos of positions) {
      if (pos < 0 || pos > size) continue;
      // A column break at a paragraph's first line stands before the
      // paragraph: inside it, the list label stays behind in the column before.
      const $pos = s.kind === 'column' && s.at.kind === 'inline' ? doc.resolve(pos) : null;
      if ($pos?.parent.isTextblock && $pos.parentOffset === 0)
        decorations.push(spacerWidget(kept, s, pos - 1, flow, page, false, start, shownHeight));
      else
        decorations.push(
          spacerWidget(kept, s, pos, flow, page, s.at.kind !== 'block', start, shownHeight),
        );
      const lift =
        s.kind === 'span' && s.at.kind === 'block'
          ? Math.max(0, flow.inputs[flow.units[s.unit]?.block ?? -1]?.measure.mt ?? 0)
          : 0;
      if (lift > 0) decorations.push(liftWidget(kept, pos, lift));
    }
  }
  for (const g of groups) decorations.push(groupDecoration(g, flow, kept));
  // The layout sets every column of a region's first page at its first
  // block's top, that block's space before collapsed with the space after
  // the block above; the columns' box, a formatting context of its own,
  // collapses nothing through it: it takes that space itself, and its first
  // block gives it back inside.
  for (const region of flow.regions) {
    const block = flow.units[region.first]?.block ?? -1;
    const lift = Math.max(0, flow.inputs[block]?.measure.mt ?? 0);
    const pos = flow.positions[block] ?? -1;
    const columns = pos > 0 ? doc.nodeAt(pos - 1) : null;
    if (lift <= 0 || columns?.type.name !== 'columns') continue;
    const to = pos - 1 + columns.nodeSize;
    decorations.push(
      kept.take(pos - 1, to, (o) => o.lead === lift) ??
        nodeDecoration(pos - 1, to, { style: `margin-top: ${lift}px` }, { lead: lift }),
      liftWidget(kept, pos, lift),
    );
  }
  // Footnotes stand in their sheet's notes area; a note continued from an
  // earlier sheet shows where it begins.
  const notes = new Map<number, { pos: number; size: number; base: number }>();
  doc.forEach((node, offset) => {
    if (node.type.name !== 'notes') return;
    node.forEach((note, o) => {
      if (note.attrs.kind === 'foot')
        notes.set(Number(note.attrs.id), {
          pos: offset + 1 + o,
          size: note.nodeSize,
          base: offset,
        });
    });
  });
  const pieces = new Map<number, { top: number; from: number; to: number; sheet: number }[]>();
  layout.sheets.forEach((sheet, i) => {
    for (const p of sheet.notes) {
      const list = pieces.get(p.id) ?? [];
      if (!pieces.has(p.id)) pieces.set(p.id, list);
      list.push({ top: p.top, from: p.from, to: p.to, sheet: i });
    }
  });
  for (const [id, list] of pieces) {
    const note = notes.get(id);
    const head = list[0];
    if (!note || !head || head.from > 0) continue;
    const lines = flow.footnotes.get(id)?.lines ?? [];
    // Each continued piece is pushed down to its sheet's notes area by a
    // spacer where its first line begins; the clip keeps only the pieces.
    const rows: [number, number][] = [[-NOTE_ROW_REACH, head.to - head.from]];
    let pushed = 0;
    for (const p of list.slice(1)) {
      const rel = lines.find((l) => l.top >= p.from - 0.5)?.at;
      const at = rel === undefined ? -1 : note.base + rel;
      if (at < 0 || at > size) continue;
      const y = p.top - head.top;
      const height = y - p.from - pushed;
      pushed += height;
      decorations.push(
        spacerWidget(
          kept,
          { at: { kind: 'inline', pos: at }, height, kind: 'page', unit: -1 },
          at,
          flow,
          p.sheet,
          true,
        ),
      );
      rows.push([y, y + p.to - p.from]);
    }
    const attrs: Record<string, string> = {
      class: 'note-paged',
      style: `top: ${r2(head.top - layout.origin)}px`,
    };
    if (rows.length > 1) {
      const points = rows.flatMap(([a, b]) => [
        `0 ${r2(a)}px`,
        `100% ${r2(a)}px`,
        `100% ${r2(b)}px`,
        `0 ${r2(b)}px`,
      ]);
      attrs.style += `; clip-path: polygon(${points.join(', ')})`;
      attrs['data-slices'] = String(rows.length);
    }
    decorations.push(nodeDecoration(note.pos, note.pos + note.size, attrs));
  }
  const endnotes = endnoteNodes(doc);
  for (const placed of placedEndnotes(flow, result)) {
    const note = endnotes.get(placed.id);
    if (!note) continue;
    for (const { pos, height, page: p } of placed.spacers) {
      if (pos < 0 || pos > size) continue;
      const s: Spacer = { at: { kind: 'inline', pos }, height, kind: 'page', unit: -1 };
      decorations.push(spacerWidget(kept, s, pos, flow, p, true));
    }
    decorations.push(
      nodeDecoration(note.pos, note.pos + note.size, {
        class: 'note-paged note-paged-end',
        style: `top: ${r2(placed.top)}px`,
      }),
    );
  }
  return decorations;
}

/** Layout engines place boxes in 1/64 px, cutting any other length. */
const LAYOUT_GRID = 64;
const onGrid = (v: number) => Math.round(v * LAYOUT_GRID) / LAYOUT_GRID;
/** The first shown row of a note reaches this far up, over its number's superscript. */
const NOTE_ROW_REACH = 12;
const r2 = (v: number) => Math.round(v * 100) / 100;

/**
 * What the published decorations and sheets show, as a flat list of the
 * values they show, compared value by value with the last one: small
 * numbers and shared strings written over the list of the layout published
 * before that, where one string of the whole layout would be a megabyte a
 * key in a long document. A spacer's place counts
 * from the start of its block: an edit in another block moves the
 * published spacers with the text, so a layout that differs from the last
 * only there needs no publishing.
 */
type Signature = (number | string | boolean)[];

function signature(layout: PageLayout, out: Signature): Signature {
  const { flow } = layout;
  let n = 0;
  const put = (v: number | string | boolean) => (out[n++] = v);
  put(layout.hide);
  put(layout.firstHeader);
  put(layout.lastFooter);
  for (const s of layout.result.spacers) {
    const unit = flow.units[s.unit];
    const base = unit ? (flow.positions[unit.block] ?? 0) : 0;
    put(s.kind);
    put(Math.round(s.height * 100));
    if (s.at.kind === 'cells') {
      put(s.at.cells.length);
      for (const c of s.at.cells) put(c - base);
    } else {
      put(-1);
      put(s.at.pos - base);
    }
  }
  put(layout.sheets.length);
  for (const sh of layout.sheets) {
    put(Math.round(sh.top));
    put(Math.round(sh.bodyTop));
    put(Math.round(sh.contentEnd));
    put(sh.header);
    put(sh.footer);
    put(sh.notes.length);
    for (const note of sh.notes) {
      put(note.id);
      put(note.n);
      put(note.from);
      put(note.to);
    }
    // A repeated header row is drawn from its place in the document.
    put(sh.repeat !== undefined);
    if (sh.repeat) {
      put(sh.repeat.pos);
      put(Math.round(sh.repeat.height));
    }
    put(sh.styleRefs ? JSON.stringify(sh.styleRefs) : '');
  }
  for (const p of layout.pages) put(p.number);
  // The groups' heights follow the blocks even where no spacer moves.
  put(Math.round(layout.flow.end * 100));
  out.length = n;
  return out;
}

function sameSignature(a: Signature | null, b: Signature): boolean {
  if (!a || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** What a run lays out besides the measures. */
interface RunInputs {
  doc: PMNode;
  sections: readonly Section[];
  page: unknown;
  hide: boolean;
  gap: number;
  pageCount: number;
}

class PaginationRun {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private reason: Reason = 'open';
  private followUps = 0;
  private flow: Flow | undefined;
  private result: PaginateResult | undefined;
  /** The unit tops of the result before `result`, which no layout reads once it is shown. */
  private spareTops: Float64Array | undefined;
  private inputKey = '';
  private published: Signature | null = null;
  /** The list the next layout's signature is written into. */
  private spare: Signature = [];
  /** The count of dropped decorations when the published layout was all shown. */
  private decorationsDropped = 0;
  private layout: PageLayout | null = null;
  /** The last layout built, published or not: the next one is built from it. */
  private built: PageLayout | null = null;
  /** The body blocks of the last run and their elements, for walking only changed nodes. */
  private walk: BodyWalk | undefined;
  private elements: (HTMLElement | null)[] = [];
  private dropped = true;
  private measurer: PageMeasurer;
  private probe: HTMLElement;
  private probeCache = new Map<string, number>();
  private storyCache = new WeakMap<object, Map<number, number>>();
  private pages = -1;
  private lineRatio = 1;
  /** A measuring pass the last slice left off, resumed while the document stays the same. */
  private partial: MeasurePass | null = null;
  /** The last pass that measured every block: an edit's pass takes over what did not change. */
  private complete: MeasurePass | null = null;
  /**
   * The complete pass before that one: no flow or layout reads its lists
   * once the last run is shown, so the next edit's pass writes over them
   * instead of making two lists of the document's length a key.
   */
  private older: MeasurePass | null = null;
  private passes = 0;
  private resize: ResizeObserver | null = null;
  /**
   * The editor's width when the last pass started: a resize to it needs no
   * second pass (a new document sets its page width, then is laid out at once).
   */
  private width = 0;
  /** When the scheduled run is due (performance.now()). */
  private due = 0;
  /** What the last laid-out run laid out. */
  private ran: RunInputs | null = null;
  /** The published layout's decorations that are not all shown yet. */
  private publication: Publication | null = null;
  /** The breaker of the last run while it has steps to go: it takes the last result over. */
  private breaking: Breaking | null = null;
  /**
   * A selection moved while the layout was not done (Ctrl+End, a found
   * word), which the view follows until the layout is done, the selection
   * moves on or the user scrolls; `reached` once the pages shown reach it.
   */
  private following: { selection: Selection; reached: boolean } | null = null;

  constructor(
    private readonly view: EditorView,
    private readonly options: PaginationOptions,
  ) {
    this.measurer = new PageMeasurer(view.dom, () => this.schedule('dom'));
    this.probe = document.createElement('div');
    this.probe.className = 'page-hf-probe';
    this.probe.setAttribute('aria-hidden', 'true');
    document.body.appendChild(this.probe);
    this.width = view.dom.offsetWidth;
    if (typeof ResizeObserver !== 'undefined') {
      this.resize = new ResizeObserver(() => {
        if (view.dom.offsetWidth === this.width) return;
        this.width = view.dom.offsetWidth;
        this.dropAll();
        // Resizes come a frame apart while the window is dragged: the run
        // waits for them to stop, but never later than one already due.
        const due = this.timer ? Math.max(0, this.due - performance.now()) : Infinity;
        this.schedule('full', Math.min(60, due));
      });
      this.resize.observe(view.dom);
    }
    // The view, page setup or sections may have changed: the section widths follow.
    const widths = () =>
      view.dispatch(view.state.tr.setMeta(sectionWidthsKey, true).setMeta('addToHistory', false));
    const relayout = () => {
      widths();
      this.schedule('full', 0);
    };
    const remeasure = () => {
      widths();
      this.dropAll();
      this.schedule('full', 0);
    };
    view.dom.addEventListener('fennory-relayout', relayout);
    view.dom.addEventListener('fennory-remeasure', remeasure);
    void document.fonts?.ready.then(() => {
      forgetLineRatios();
      this.dropAll();
      this.schedule('full', 60);
    });
    // The user's own scrolling ends the following; the view's scroll events
    // cannot tell it from the layout's or the browser's.
    const unfollow = () => (this.following = null);
    const input = ['wheel', 'touchstart', 'pointerdown'] as const;
    for (const type of input)
      view.dom.ownerDocument.addEventListener(type, unfollow, { capture: true, passive: true });
    this.stop = () => {
      view.dom.removeEventListener('fennory-relayout', relayout);
      view.dom.removeEventListener('fennory-remeasure', remeasure);
      for (const type of input)
        view.dom.ownerDocument.removeEventListener(type, unfollow, { capture: true });
    };
    this.schedule('open');
  }

  private stop: () => void;

  private dropAll() {
    this.measurer.dropAll();
    this.dropped = true;
  }

  schedule(reason: Reason, delay = DELAY[reason]) {
    if (reason === 'edit') this.followUps = 0;
    // A breaker once started runs to its end, its own task already due.
    if (this.breaking && reason !== 'break') {
      this.breaking.again = reason;
      return;
    }
    // Anything but the pass's own next slice may have changed what it measured.
    if (reason !== 'continue' && reason !== 'publish') this.partial = null;
    if (this.timer) clearTimeout(this.timer);
    this.reason = reason;
    this.due = performance.now() + delay;
    // Tells a watcher (tests, benches) whether the layout has caught up.
    this.view.dom.dataset.pagination = 'pending';
    this.timer = setTimeout(() => {
      this.timer = null;
      this.run();
      if (this.timer) return;
      this.view.dom.dataset.pagination = 'done';
      this.following = null;
    }, delay);
  }

  /** The view follows `selection` while the layout is not done. */
  follow(selection: Selection) {
    this.following = this.timer || this.breaking ? { selection, reached: false } : null;
  }

  /** A new measuring pass over the current document, from its first block. */
  private startPass(sectionCount: number): MeasurePass {
    const { view } = this;
    const reason = this.dropped ? 'full' : this.reason;
    const dropped = this.dropped;
    this.dropped = false;
    this.width = view.dom.offsetWidth;
    this.measurer.measured = 0;
    this.measurer.changed = 0;
    const doc = view.state.doc;
    const walked = bodyBlocksFrom(doc, sectionCount, dropped ? undefined : this.walk);
    this.walk = walked.walk;
    const blocks = walked.walk.blocks;
    const elementOf = ({ pos }: BodyBlock) => {
      const el = view.nodeDOM(pos);
      return el instanceof HTMLElement ? el : null;
    };
    const { change } = walked;
    const replaced = this.measurer.takeReplaced();
    let elements = this.elements;
    let edit: Edit | undefined;
    if (change && elements.length + change.added - change.removed === blocks.length) {
      // The walk's change spans whole groups: the nodes at either end of it
      // that stayed the same keep their elements, as do the unchanged nodes
      // outside it, until the view draws some block or group anew.
      const { at, was } = change;
      let from = at;
      let to = at + change.added;
      let oldTo = at + change.removed;
      while (from < to && from < oldTo && blocks[from]!.node === was[from - at]!.node) from++;
      while (to > from && oldTo > from && blocks[to - 1]!.node === was[oldTo - 1 - at]!.node) {
        to--;
        oldTo--;
      }
      const added = blocks.slice(at, at + change.added).map((block, k) => {
        const i = at + k;
        const kept = i < from ? elements[i] : i >= to ? elements[i - to + oldTo] : null;
        return kept?.isConnected ? kept : elementOf(block);
      });
      elements = replaceRange(elements, at, change.removed, added);
      if (replaced)
        for (const [lo, hi] of this.drawnAnew(replaced, blocks))
          for (let i = lo; i < hi; i++) {
            if (elements[i]?.isConnected) continue;
            elements[i] = elementOf(blocks[i]!);
            // Drawn afresh: measured again.
            if (elements[i]) this.measurer.touched.add(elements[i]!);
          }
      edit = { from, to, shift: change.added - change.removed, kept: at + change.added };
    } else elements = blocks.map(elementOf);
    this.elements = elements;
    const pass: MeasurePass = {
      doc,
      reason,
      dropped,
      serial: ++this.passes,
      blocks,
      elements,
      next: 0,
      inputs: [],
      positions: [],
      regionKeys: [],
      busy: 0,
      slices: 0,
    };
    const redo = dropped || !edit ? undefined : this.changedBlocks(pass, edit);
    if (redo) {
      pass.redo = redo;
      pass.next = blocks.length;
    }
    return pass;
  }

  /**
   * The ranges of blocks that may have been drawn anew, as the measurer saw
   * blocks or groups leave `replaced`: the blocks of each group that lost
   * some, every block when the editor element itself lost one.
   */
  private drawnAnew(
    replaced: ReadonlySet<Element> | 'anywhere',
    blocks: readonly BodyBlock[],
  ): [number, number][] {
    const { view } = this;
    const all: [number, number][] = [[0, blocks.length]];
    if (replaced === 'anywhere' || replaced.has(view.dom)) return all;
    const ranges: [number, number][] = [];
    for (const parent of replaced) {
      // One that left itself is within another that lost it.
      if (!parent.isConnected) continue;
      const $pos = view.state.doc.resolve(view.posAtDOM(parent, 0));
      if ($pos.parent.type.name !== GROUP) return all;
      ranges.push([firstAt(blocks, $pos.start()), firstAt(blocks, $pos.end())]);
    }
    return ranges;
  }

  /**
   * Takes the last complete pass's inputs over for the blocks that neither
   * changed nor were touched since, and lists the blocks left to measure;
   * none when the edit is not one such a pass can follow: the last pass
   * must have measured the walk this edit changed.
   */
  private changedBlocks(pass: MeasurePass, edit: Edit): number[] | undefined {
    const prev = this.complete;
    const { blocks, elements } = pass;
    if (
      !prev ||
      prev.serial !== pass.serial - 1 ||
      prev.inputs.length === 0 ||
      prev.regionKeys.length > 0 ||
      prev.inputs.length + edit.shift !== blocks.length
    )
      return undefined;
    const { from, to, shift, kept } = edit;
    const redo = new Set<number>();
    for (let i = from; i < to; i++) redo.add(i);
    for (const el of this.measurer.touched) {
      if (redo.size > INCREMENTAL_LIMIT) return undefined;
      const i = elements.indexOf(el as HTMLElement);
      if (i >= 0) redo.add(i);
    }
    if (redo.size > INCREMENTAL_LIMIT) return undefined;
    const list = [...redo].sort((a, b) => a - b);
    // A block keeps its measure where it measures the same again: a changed
    // node whose blocks did not come or go, and a touched one.
    const was = new Map<number, BlockMeasure>();
    for (const i of list)
      if (i < from || i >= to || shift === 0)
        was.set(i, prev.inputs[i < to ? i : i - shift]!.measure);
    pass.was = was;
    const placeholder = prev.inputs[0]!.measure;
    // The blocks before the edit and before any touched one stand where
    // they stood: their inputs are copied whole, not looked at one by one.
    const head = Math.min(from, list[0] ?? from);
    // The blocks the walk moved are those whose inputs the last pass made:
    // those inputs read their new positions themselves and are taken over
    // whole, the blocks to measure then given placeholders.
    const tail = Math.max(head, kept);
    // In a long document each list is a large array, which the browser
    // files with its long-lived objects, so each new one brings the next
    // full collection (a pause that grows with the document) nearer: the
    // lists of the pass before the last are written over. Where the last
    // pass followed that one with no block coming or going, they differ
    // from its own only where it changed them.
    const count = blocks.length;
    const older = this.older;
    this.older = null;
    const recycled = older && older.inputs !== prev.inputs && older.positions !== prev.positions;
    const taken = recycled ? older.inputs : new Array<FlowBlockInput>(count);
    const positions = recycled ? older.positions : new Array<number>(count);
    taken.length = count;
    positions.length = count;
    const since = recycled && shift === 0 ? prev.changed : undefined;
    if (since) for (let i = since[0]; i < since[1]; i++) taken[i] = prev.inputs[i]!;
    else for (let i = 0; i < head; i++) taken[i] = prev.inputs[i]!;
    for (let i = since ? Math.min(since[0], head) : 0; i < head; i++)
      positions[i] = prev.positions[i]!;
    let next = 0;
    for (let i = head; i < tail; i++) {
      const block = blocks[i]!;
      if (list[next] === i) {
        next++;
        // A placeholder until measured: the slice fills it in.
        taken[i] = new BlockInput(placeholder, block);
        continue;
      }
      const old = prev.inputs[i < to ? i : i - shift]!;
      taken[i] =
        old instanceof BlockInput && old.block === block && old.section === block.section
          ? old
          : new BlockInput(old.measure, block);
    }
    if (!since) for (let i = tail; i < count; i++) taken[i] = prev.inputs[i - shift]!;
    for (; next < list.length; next++)
      taken[list[next]!] = new BlockInput(placeholder, blocks[list[next]!]!);
    for (let i = head; i < tail; i++) positions[i] = blocks[i]!.pos;
    // The blocks the walk moved moved with the document's end.
    const moved = pass.doc.content.size - prev.doc.content.size;
    for (let i = tail; i < count; i++) positions[i] = prev.positions[i - shift]! + moved;
    const after = Math.max(tail, (list.at(-1) ?? -1) + 1);
    if (shift === 0) pass.changed = [head, after];
    pass.same = { head, tail: blocks.length - after, of: prev.inputs };
    pass.inputs = taken;
    pass.positions = positions;
    return list;
  }

  /** Measures the pass's blocks until `deadline`; true once every block is measured. */
  private measureSlice(pass: MeasurePass, ctx: MeasureContext, deadline: number): boolean {
    const { view } = this;
    const { blocks, elements, inputs, positions, regionKeys } = pass;
    const stacked = { ...ctx, stacked: true };
    pass.slices++;
    if (pass.redo) {
      for (const i of pass.redo) {
        const { node, pos } = blocks[i]!;
        const el = elements[i];
        const spec =
          node.type.name === 'columns' ? (node.attrs.columns as ColumnSpec | null) : null;
        if (!el || (spec && (spec.count ?? 1) > 1)) {
          // Nothing to take the place of: measured whole instead.
          pass.redo = undefined;
          pass.changed = undefined;
          pass.next = 0;
          pass.inputs.length = 0;
          pass.positions.length = 0;
          return this.measureSlice(pass, ctx, deadline);
        }
        inputs[i] = new BlockInput(
          this.measurer.measure(node, pos, el, ctx, pass.was?.get(i)),
          blocks[i]!,
        );
      }
      return this.finish(pass);
    }
    for (let i = pass.next; i < blocks.length; i++) {
      if (i > pass.next && i % SLICE_CHECK === 0 && performance.now() > deadline) {
        pass.next = i;
        return false;
      }
      const { node, pos, section } = blocks[i]!;
      const el = elements[i];
      if (!el) continue;
      const spec = node.type.name === 'columns' ? (node.attrs.columns as ColumnSpec | null) : null;
      if (spec && (spec.count ?? 1) > 1) {
        // The blocks of a section of several columns are laid out in its columns.
        const twips = (el.getBoundingClientRect().width / ctx.zoom) * TWIPS_PER_PX;
        const columns = columnBoxes(spec, twips);
        const key = JSON.stringify(columns);
        regionKeys.push(key);
        node.forEach((child, offset) => {
          const childPos = pos + 1 + offset;
          const childEl = view.nodeDOM(childPos);
          if (!(childEl instanceof HTMLElement)) return;
          const measure = this.measurer.measure(child, childPos, childEl, stacked);
          if (JSON.stringify(measure.columns) !== key) measure.columns = columns;
          inputs.push({ measure, pos: childPos, section, region: true });
          positions.push(childPos);
        });
        continue;
      }
      inputs.push(new BlockInput(this.measurer.measure(node, pos, el, ctx), blocks[i]!));
      positions.push(pos);
    }
    pass.next = blocks.length;
    return this.finish(pass);
  }

  private finish(pass: MeasurePass): true {
    this.older = this.complete;
    this.complete = pass;
    this.measurer.touched.clear();
    return true;
  }

  /**
   * Shows the next slice of the publication, with the layout it belongs to
   * when that is new; the rest follows in a task of its own, and once all is
   * shown, the follow-up runs.
   */
  private publishSlice(until: number, layout?: PageLayout, anchor?: CaretAnchor | null) {
    const { view } = this;
    // A selection the browser just moved (Shift+End) and the editor has not
    // read yet would be put back by this dispatch: the editor reads it first.
    if (!selectionRead(view)) flushDom(view);
    const publication = this.publication!;
    const shown = paginationKey.getState(view.state)!.decorations;
    const decorations = publication.slice(shown, view.state.doc, until, SLICE_CHANGES);
    // The last slice tells the far groups to look again at the groups sized since.
    const complete = publication.done && !layout;
    if (decorations || layout || complete) {
      const tr = view.state.tr
        .setMeta(paginationKey, { layout, decorations, complete })
        .setMeta('addToHistory', false);
      // The pages above a followed selection move it until they are all
      // in. A selection the browser moved and the editor has not read yet
      // is where the browser scrolled: the editor's would take the view back.
      const follow = this.following;
      const reached =
        !!follow &&
        follow.selection.eq(view.state.selection) &&
        publication.reached > view.state.selection.head &&
        selectionRead(view);
      const first = reached && !follow.reached;
      if (reached) follow.reached = true;
      view.dispatch(reached && !first && !anchor ? tr.scrollIntoView() : tr);
      if (first && !anchor) toNearerEdge(view);
    }
    if (anchor) keepCaretInPlace(view, anchor);
    this.measurer.flush();
    if (!publication.done) {
      this.schedule('publish');
      return;
    }
    this.publication = null;
    this.decorationsDropped = paginationKey.getState(view.state)?.dropped ?? 0;
    if (this.followUps < FOLLOW_UPS) {
      this.followUps++;
      this.schedule('check');
    }
  }

  private textHeight(text: string, width: number): number {
    if (!text) return 0;
    const key = `${width}|${text}`;
    const hit = this.probeCache.get(key);
    if (hit !== undefined) return hit;
    this.probe.style.width = `${width}px`;
    // Every paragraph is a line, an empty last one too, which pre-wrapped
    // text would not draw after its line break.
    this.probe.textContent = text.endsWith('\n') ? text + '\u200b' : text;
    const h = this.probe.getBoundingClientRect().height;
    this.probeCache.set(key, h);
    return h;
  }

  private storyHeight(story: object[], ctx: StoryContext, width: number): number {
    let byWidth = this.storyCache.get(story);
    if (!byWidth) this.storyCache.set(story, (byWidth = new Map()));
    const hit = byWidth.get(width);
    if (hit !== undefined) return hit;
    // Inside the application, whose rules style the document's paragraphs.
    (this.view.dom.closest('.fny-app') ?? document.body).appendChild(this.probe);
    this.probe.style.width = `${width}px`;
    this.probe.replaceChildren(renderStory(story as never, ctx).element);
    const h = this.probe.getBoundingClientRect().height;
    this.probe.replaceChildren();
    byWidth.set(width, h);
    return h;
  }

  private run() {
    const { view, options } = this;
    if (!view.dom.isConnected) return;
    if (this.reason === 'publish') {
      if (this.publication) this.publishSlice(-Infinity);
      return;
    }
    if (this.reason === 'break') {
      if (this.breaking) this.breakSlice(performance.now() + SLICE_MS);
      return;
    }
    const t0 = performance.now();
    // Also in draft view: lines look the same in both views.
    const lineRatio = applyLineRatio(view.dom);
    if (lineRatio !== this.lineRatio) {
      this.lineRatio = lineRatio;
      this.dropAll();
    }
    if (!options.enabled()) {
      if (layoutOf(view.state)) {
        view.dispatch(
          view.state.tr.setMeta(paginationKey, { clear: true }).setMeta('addToHistory', false),
        );
        options.onLayout(null);
        view.dom.fennoryLayout = null;
        delete view.dom.dataset.paged;
        delete view.dom.dataset.regions;
        delete view.dom.dataset.endnotes;
      }
      this.flow = undefined;
      this.result = undefined;
      this.spareTops = undefined;
      this.ran = null;
      this.publication = null;
      this.published = null;
      this.layout = null;
      this.built = null;
      this.walk = undefined;
      this.elements = [];
      this.complete = null;
      this.older = null;
      this.measurer.touched.clear();
      return;
    }
    const sections = options.sections();
    const page = options.page();
    const hide = options.hideWhiteSpace();
    const gap = hide ? HIDDEN_GAP : (options.pageGap() ?? PAGE_GAP);
    const zoom =
      view.dom.offsetWidth > 0 ? view.dom.getBoundingClientRect().width / view.dom.offsetWidth : 1;
    const atSectionEnd = options.endnotesAtSectionEnd();
    if (this.measurer.check(`${view.dom.offsetWidth}|${zoom.toFixed(3)}|${atSectionEnd}`)) {
      this.dropped = true;
      this.partial = null;
    }
    const ctx = {
      view,
      zoom: zoom || 1,
      flow: options.flow,
      endnotesAtSectionEnd: atSectionEnd,
    };
    const pageCount = this.result?.pages.length ?? 1;
    const given: RunInputs = { doc: view.state.doc, sections, page, hide, gap, pageCount };
    // A follow-up run that finds nothing new would lay out the same pages.
    if (
      this.reason === 'check' &&
      !this.dropped &&
      !this.measurer.maybeReplaced &&
      this.measurer.touched.size === 0 &&
      this.ran &&
      (Object.keys(given) as (keyof RunInputs)[]).every((k) => this.ran![k] === given[k])
    )
      return;
    const pass =
      this.partial?.doc === view.state.doc ? this.partial : this.startPass(sections.length);
    this.partial = null;
    const { reason, dropped, inputs, positions, regionKeys } = pass;
    if (!this.measureSlice(pass, ctx, t0 + SLICE_MS)) {
      pass.busy += performance.now() - t0;
      this.partial = pass;
      this.schedule('continue');
      return;
    }
    const t1 = performance.now();
    const measured = pass.busy + (t1 - t0);

    // Flow.
    const geometry: PageGeometry[] = (sections.length > 0 ? sections : [undefined]).map((s) =>
      pageGeometry(sectionPage(s, page)),
    );
    const geo = (s: number) => geometry[Math.min(s, geometry.length - 1)]!;
    const flowKey = JSON.stringify([
      sections.map((s, i) => [s.id, s.kind, geo(i).width, geo(i).height]),
      regionKeys,
      atSectionEnd,
    ]);
    const sectionBreak = (s: number) =>
      s + 1 < sections.length
        ? sectionBreakKind(sections[s + 1]!.kind as string | undefined, geo(s), geo(s + 1))
        : undefined;
    const previousFlow = dropped ? undefined : this.flow;
    const groups = atSectionEnd ? endnoteGroups(pass.blocks) : [];
    // What the pass took over is known to be the same only as the previous flow's own inputs.
    const same = pass.same && previousFlow?.inputs === pass.same.of ? pass.same : undefined;
    const flow = buildFlow(inputs, sectionBreak, flowKey, previousFlow, groups, positions, same);
    const t2 = performance.now();

    // Pages.
    const width = view.dom.offsetWidth || PROBE_WIDTH;
    const numberStart = (s: number) => {
      const v = sections[s]?.pageNumberStart;
      return typeof v === 'number' ? v : undefined;
    };
    const storyContext = options.story?.();
    const pageBoxOf = (q: { section: number; first: boolean; value: number }) => {
      const g = geo(q.section);
      const height = (part: 'headers' | 'footers') => {
        if (hide) return 0;
        const story = headerFooterBlocks(sections, part, q);
        if (story && storyContext && richStory(story))
          return this.storyHeight(story, storyContext, width);
        const text = headerFooterStory(sections, page, part, q)
          .replaceAll('{PAGE}', String(q.value))
          .replaceAll('{NUMPAGES}', String(pageCount));
        return this.textHeight(text, width);
      };
      return pageBox(g, height('headers'), height('footers'), hide);
    };
    const inputKey = JSON.stringify([
      hide,
      gap,
      pageCount,
      atSectionEnd,
      sections.length === 0 ? page : null,
    ]);
    const resume =
      !dropped && this.result && previousFlow && inputKey === this.inputKey
        ? {
            previous: this.result,
            firstChanged: firstChangedUnit(previousFlow, flow),
            ...(flow.reuse ? { tail: flow.reuse } : {}),
          }
        : undefined;
    // The previous layout describes the result that paginating takes over.
    const built = this.built;
    this.built = null;
    const spare = this.spareTops;
    this.spareTops = undefined;
    const steps = paginateSteps(flow, {
      pageBox: pageBoxOf,
      numberStart,
      gap,
      ...(resume ? { resume } : {}),
      ...(spare && spare !== this.result?.vtop ? { spare } : {}),
    });
    const doc = pass.doc;
    const t2b = performance.now();
    const record = (paginated: number, t3: number, t4: number) => ({
      measure: measured,
      flow: t2 - t1,
      paginate: paginated + (t2b - t2),
      layout: t4 - t3,
      total: pass.busy + (t2b - t0) + breaking.busy + (performance.now() - breaking.since),
      slices: pass.slices,
      // Tasks the breaker and the showing took.
      breaks: breaking.slices,
      measured: this.measurer.measured,
      // Of those, the blocks whose measure changed.
      changed: this.measurer.changed,
      // Blocks whose measures were taken over from the last pass unseen.
      taken: pass.redo ? pass.blocks.length - pass.redo.length : 0,
      resumedFrom: resume ? resume.firstChanged : -1,
      reason,
    });
    // Breaks the pages, then lays them out and shows them; each yield lets
    // the task end there when its slice is spent.
    const shows = function* (this: PaginationRun): Generator<void, Showing | undefined, void> {
      const result = yield* steps;
      const paginated = breaking.busy + (performance.now() - breaking.since);
      breaking.showing = true;
      yield;
      const t3 = performance.now();
      this.flow = flow;
      this.spareTops = this.result?.vtop;
      this.result = result;
      this.inputKey = inputKey;
      this.ran = given;

      const layout = buildLayout(
        {
          flow,
          result,
          positions,
          sections,
          page,
          geometry,
          hide,
          gap,
          ruled: (s) => (sections[s]?.columns as ColumnSpec | undefined)?.separator === true,
          noteLabels: (pageOf) => numberLabels(doc, sections, pageOf),
          ...(storiesHoldStyleRef(sections)
            ? {
                styleRef: (kind: unknown, from: number, to: number) =>
                  styleRefOverRange(kind, doc, from, to),
              }
            : {}),
        },
        resume ? built : null,
      );
      this.built = layout;
      const t4 = performance.now();
      // The document changed while the pages were broken or decorated: this
      // layout is not the one to show, but the record shown becomes it, as
      // the flow and result it read were taken over; the run the change
      // scheduled shows the next.
      const stale = () => {
        if (view.state.doc === doc) return false;
        if (this.layout) Object.assign(this.layout, layout);
        this.log({ ...record(paginated, t3, t4), shown: 0 });
        return true;
      };
      if (stale()) return;
      const sig = signature(layout, this.spare);
      const changed =
        !sameSignature(this.published, sig) ||
        reason === 'full' ||
        !this.layout ||
        // The last layout is not all shown yet.
        this.publication !== null ||
        // The place of a published spacer was deleted, which drops it.
        (paginationKey.getState(view.state)?.dropped ?? 0) !== this.decorationsDropped;
      if (!changed && this.layout) {
        // The run took the previous flow and result over: the published record
        // follows them, though nothing it shows changed.
        Object.assign(this.layout, recordOf(layout));
      }
      if (changed) {
        yield;
        if (stale()) return;
        const kept = new KeptDecorations(paginationKey.getState(view.state)!.decorations);
        const wanted = yield* decorationsOf(doc, layout, kept);
        yield;
        if (stale()) return;
        // Showing may wait for a task of its own, after the document changed:
        // this layout's decorations would then go to places of another one.
        return () => {
          if (stale()) return;
          this.show(layout, sig, wanted, kept, atSectionEnd);
          this.log(record(paginated, t3, t4));
        };
      }
      this.log(record(paginated, t3, t4));
    };
    const breaking: Breaking = {
      steps: shows.call(this),
      busy: 0,
      slices: 0,
      since: t2b,
      showing: false,
      again: null,
    };
    this.breaking = breaking;
    this.breakSlice(t0 + SLICE_MS);
  }

  /**
   * Runs the breaker and the showing of its pages until `deadline` (at
   * least one step), leaving the rest to a task of its own.
   */
  private breakSlice(deadline: number) {
    const breaking = this.breaking!;
    breaking.since = performance.now();
    breaking.slices++;
    for (;;) {
      const step = breaking.ready
        ? { done: true as const, value: breaking.ready }
        : breaking.steps.next();
      const show = step.done ? step.value : undefined;
      if (show && !breaking.ready && performance.now() - breaking.since > SLICE_MS / 2) {
        // Showing takes milliseconds of its own: after this many steps, a task of its own.
        breaking.ready = show;
        break;
      }
      if (step.done) {
        breaking.busy += performance.now() - breaking.since;
        breaking.since = performance.now();
        this.breaking = null;
        delete this.view.dom.dataset.breaking;
        // Shown once the breaker is done, so that what showing schedules
        // (the rest of the publication, the follow-ups) is scheduled, and
        // what was asked for while the breaker ran takes its place.
        show?.();
        if (breaking.again) this.schedule(breaking.again);
        return;
      }
      if (performance.now() > deadline) break;
    }
    breaking.busy += performance.now() - breaking.since;
    this.schedule('break');
    // Tells a watcher (tests, the table of contents) that the breaker or
    // the showing of its pages waits for its next slice.
    this.view.dom.dataset.breaking = breaking.showing ? 'showing' : '';
  }

  /**
   * Publishes `layout`, its decorations `wanted` made against `kept`,
   * keeping the caret where the user sees it.
   */
  private show(
    layout: PageLayout,
    sig: Signature,
    wanted: Decoration[],
    kept: KeptDecorations,
    atSectionEnd: boolean,
  ) {
    const { view, options } = this;
    // The signature published before is written over by the next one.
    this.spare = this.published ?? [];
    this.published = sig;
    this.layout = layout;
    this.measurer.flush();
    // Read while the browser's layout is fresh, before the attributes below change it.
    const anchor = caretInView(view);
    const until = nearEnd(view, layout);
    view.dom.dataset.paged = '';
    // Its groups are never sized: the browser must not skip them (pages.css).
    if (layout.flow.regions.length > 0) view.dom.dataset.regions = '';
    else delete view.dom.dataset.regions;
    if (atSectionEnd) view.dom.dataset.endnotes = 'section';
    else delete view.dom.dataset.endnotes;
    this.publication = new Publication(wanted, kept);
    this.publishSlice(until, layout, anchor);
    view.dom.fennoryLayout = layout;
    options.onLayout(layout);
    view.dom.dispatchEvent(new CustomEvent('fennory-layout', { detail: layout }));
    if (layout.pages.length !== this.pages) {
      this.pages = layout.pages.length;
      options.onPages(this.pages);
    }
  }

  private log(record: Record<string, number | string>) {
    const { view } = this;
    view.dom.fennoryPaginationMs = record;
    const log = (view.dom.fennoryPaginationLog ??= []);
    log.push(record);
    if (log.length > LOG_SIZE) log.shift();
  }

  destroy() {
    if (this.timer) clearTimeout(this.timer);
    this.breaking = null;
    this.stop();
    this.measurer.destroy();
    this.resize?.disconnect();
    this.probe.remove();
  }
}

/** Keeps a caret this far above the target body's bottom. */
const PAGE_MOVE_MARGIN = 4;
/** The caret is placed this far below the kept height. */
const PAGE_MOVE_PROBE = 2;

/**
 * PageDown and PageUp: the caret goes to the same height in the body of the
 * next or previous sheet and the view scrolls by the distance between them;
 * from the last or first sheet it goes to the end or start of the document.
 */
function movePage(view: EditorView, down: boolean, extend: boolean): boolean {
  const layout = layoutOf(view.state);
  const surface = view.dom.closest<HTMLElement>('.write-page');
  if (!layout || !surface || layout.sheets.length === 0) return false;
  const { selection, doc } = view.state;
  const zoom =
    surface.offsetWidth > 0 ? surface.getBoundingClientRect().width / surface.offsetWidth : 1;
  const caret = view.coordsAtPos(selection.head);
  const y = (caret.top - surface.getBoundingClientRect().top) / (zoom || 1);
  const sheets = layout.sheets;
  let index = 0;
  while (index + 1 < sheets.length && sheets[index + 1]!.top <= y) index++;
  const target = sheets[index + (down ? 1 : -1)];
  const place = (pos: number) => {
    const $pos = doc.resolve(Math.max(0, Math.min(doc.content.size, pos)));
    const found = Selection.near($pos, down ? 1 : -1);
    const sel = extend ? TextSelection.create(doc, selection.anchor, found.head) : found;
    view.dispatch(view.state.tr.setSelection(sel).scrollIntoView());
  };
  if (!target) {
    const edge = down ? Selection.atEnd(doc) : Selection.atStart(doc);
    place(edge.head);
    return true;
  }
  const sheet = sheets[index]!;
  const offset = Math.max(
    0,
    Math.min(y - sheet.bodyTop, target.bodyBottom - target.bodyTop - PAGE_MOVE_MARGIN),
  );
  const scroll = view.dom.closest<HTMLElement>('.write-scroll');
  if (scroll) scroll.scrollTop += (target.top - sheet.top) * zoom;
  const top =
    surface.getBoundingClientRect().top + (target.bodyTop + offset + PAGE_MOVE_PROBE) * zoom;
  const hit = view.posAtCoords({ left: caret.left, top });
  place(hit ? hit.pos : (layout.pageStarts[target.index] ?? 0));
  return true;
}

interface CaretAnchor {
  scroll: HTMLElement;
  top: number;
}

/** The caret's place on screen, when the user can see it. */
function caretInView(view: EditorView): CaretAnchor | null {
  const scroll = view.dom.closest<HTMLElement>('.write-scroll');
  if (!scroll || !view.hasFocus()) return null;
  const { top } = view.coordsAtPos(view.state.selection.head);
  const box = scroll.getBoundingClientRect();
  return top >= box.top && top <= box.bottom ? { scroll, top } : null;
}

/**
 * The document position below which a layout's changes lie out of the
 * view and a view height beyond it: the first position of the first sheet
 * that starts lower.
 */
function nearEnd(view: EditorView, layout: PageLayout): number {
  const scroll = view.dom.closest<HTMLElement>('.write-scroll');
  const surface = view.dom.closest<HTMLElement>('.write-page');
  if (!scroll || !surface) return Infinity;
  const box = scroll.getBoundingClientRect();
  const page = surface.getBoundingClientRect();
  const zoom = surface.offsetWidth > 0 ? page.width / surface.offsetWidth : 1;
  const bottom = (box.bottom + NEAR_VIEWS * box.height - page.top) / (zoom || 1);
  const { sheets } = layout;
  let lo = 0;
  let hi = sheets.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sheets[mid]!.top <= bottom) lo = mid + 1;
    else hi = mid;
  }
  return layout.pageStarts[lo] ?? Infinity;
}

/**
 * A layout published while the user looks at the caret keeps the caret where
 * it was on screen, as sheets above it grow or shrink; not every web view
 * anchors scrolling itself.
 */
function keepCaretInPlace(view: EditorView, anchor: CaretAnchor): void {
  const moved = view.coordsAtPos(view.state.selection.head).top - anchor.top;
  if (Math.abs(moved) >= 1) anchor.scroll.scrollTop += moved;
}

/**
 * Brings the selection head to the nearer edge of the view, inside the
 * editor's scroll margins, where the editor's own scroll puts a caret it
 * goes to: the end Ctrl+End went to shows with what leads up to it.
 */
function toNearerEdge(view: EditorView): void {
  const scroll = view.dom.closest<HTMLElement>('.write-scroll');
  if (!scroll) return;
  const box = scroll.getBoundingClientRect();
  const caret = view.coordsAtPos(view.state.selection.head);
  const given = view.someProp('scrollMargin') ?? 0;
  const margin = typeof given === 'number' ? { top: given, bottom: given } : given;
  scroll.scrollTop +=
    caret.top + caret.bottom > box.top + box.bottom
      ? caret.bottom - (box.bottom - margin.bottom)
      : caret.top - (box.top + margin.top);
}

/** How far from a body edge a press on a spacer puts the caret. */
const SPACER_CARET_GAP = 4;

/**
 * A press on a spacer (the space between two page bodies) puts the caret at
 * the end of the page above when it lands in that page's half of the gap,
 * else at the top of the page the spacer opens.
 */
function pressOnSpacer(view: EditorView, event: MouseEvent): boolean {
  const target = event.target as HTMLElement | null;
  if (!target?.classList?.contains('page-spacer')) return false;
  const layout = layoutOf(view.state);
  const surface = view.dom.closest<HTMLElement>('.write-page');
  const index = Number(target.dataset.page);
  const opened = layout?.sheets[index];
  const above = layout?.sheets[index - 1];
  if (!layout || !surface || !opened || !above) return false;
  const zoom =
    surface.offsetWidth > 0 ? surface.getBoundingClientRect().width / surface.offsetWidth : 1;
  const base = surface.getBoundingClientRect().top;
  const y = (event.clientY - base) / (zoom || 1);
  const upper = y < above.top + above.height + layout.gap / 2;
  const top = upper
    ? above.contentEnd - SPACER_CARET_GAP
    : opened.bodyTop + (opened.repeat?.height ?? 0) + SPACER_CARET_GAP;
  const hit = view.posAtCoords({ left: event.clientX, top: base + top * (zoom || 1) });
  if (!hit) return false;
  const sel = Selection.near(view.state.doc.resolve(hit.pos), upper ? -1 : 1);
  view.dispatch(view.state.tr.setSelection(sel));
  view.focus();
  event.preventDefault();
  return true;
}

/** The paged display of the print layout view, with the section widths beside it. */
/** The page display and, when given its options, the section widths it lays out with. */
export function paginationPlugins(
  options: PaginationOptions,
  widths?: SectionWidthsOptions,
): { sectionWidths: Plugin[]; pageDisplay: Plugin[] } {
  // The editor recreates every plugin view whenever a plugin is added or
  // removed (as its content component does while mounting): a run outlives
  // that, so that its measures need not be taken again.
  const runs = new WeakMap<EditorView, { run: PaginationRun; views: number }>();
  return {
    sectionWidths: widths ? [sectionWidthsPlugin(widths)] : [],
    pageDisplay: [
      new Plugin<PaginationState>({
        key: paginationKey,
        state: {
          init: () => ({ layout: null, decorations: DecorationSet.empty, shown: 0, dropped: 0 }),
          apply(tr, value) {
            const meta = tr.getMeta(paginationKey) as
              | {
                  clear?: boolean;
                  layout?: PageLayout;
                  decorations?: DecorationSet | null;
                  complete?: boolean;
                }
              | undefined;
            const shown = value.shown + 1;
            const { dropped } = value;
            if (meta?.clear)
              return { layout: null, decorations: DecorationSet.empty, shown, dropped };
            if (meta)
              return {
                layout: meta.layout ?? value.layout,
                decorations: meta.decorations ?? value.decorations,
                shown: meta.layout || meta.complete ? shown : value.shown,
                dropped,
              };
            if (!tr.docChanged) return value;
            // Counted as they go: counting the set afterwards visits every decoration.
            let gone = 0;
            const decorations = value.decorations.map(tr.mapping, tr.doc, {
              onRemove: () => gone++,
            });
            return { ...value, decorations, dropped: dropped + gone };
          },
        },
        props: {
          decorations: (state) => paginationKey.getState(state)?.decorations,
          handleDOMEvents: {
            mousedown: (view, event) => pressOnSpacer(view, event),
          },
          handleKeyDown(view, event) {
            if (event.key !== 'PageDown' && event.key !== 'PageUp') return false;
            if (event.ctrlKey || event.metaKey || event.altKey) return false;
            return movePage(view, event.key === 'PageDown', event.shiftKey);
          },
        },
        view(view) {
          let held = runs.get(view);
          if (!held) runs.set(view, (held = { run: new PaginationRun(view, options), views: 0 }));
          const own = held;
          own.views++;
          return {
            update(v, prev) {
              if (v.state.doc !== prev.doc) own.run.schedule('edit');
              else if (!v.state.selection.eq(prev.selection)) own.run.follow(v.state.selection);
            },
            destroy() {
              own.views--;
              queueMicrotask(() => {
                if (own.views > 0 || runs.get(view) !== own) return;
                runs.delete(view);
                own.run.destroy();
              });
            },
          };
        },
      }),
      farGroupsPlugin((state) => paginationKey.getState(state)?.shown),
    ],
  };
}
