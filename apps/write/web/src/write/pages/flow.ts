// The flow builder: block measures in document order become one column of
// units (lines, atoms, table rows) with absolute tops. Margins collapse as in
// CSS, and breaks pending from one block (a section end, a trailing page
// break) land on the next block's first unit. Typing changes one block, so a
// rebuild keeps the blocks in common at the start and records where the
// unchanged tail begins and how far it moved; the breaker uses that to stop
// re-paginating once its pages line up with the previous ones again. The
// kept tail is moved through the frames of its records (frames.ts).
import {
  displaceTail,
  endFramesAt,
  framed,
  Framer,
  join,
  moveAt,
  type Frame,
  type Shift,
} from './frames';
import type {
  At,
  BlockMeasure,
  BreakKind,
  CellMeasure,
  Flow,
  FlowBlock,
  FlowBlockInput,
  FlowPara,
  FlowRegion,
  FlowReuse,
  FlowTable,
  MeasureItem,
  EndnoteGroup,
  NoteMeasure,
  Unit,
  WalkMark,
} from './types';
import { NOTE_SEPARATOR } from './types';

/** Two adjacent margins collapse into one. */
export function collapseMargins(a: number, b: number): number {
  return Math.max(0, a, b) + Math.min(0, a, b);
}

function absolute(at: At | undefined, pos: number): At {
  return at ? moveAt(at, pos) : { kind: 'block', pos };
}

function shiftCells(cells: readonly CellMeasure[], dy: number, pos: number): CellMeasure[] {
  return cells.map((c) => ({
    bottom: dy + c.bottom,
    lines: c.lines.map((l) => ({
      top: dy + l.top,
      bottom: dy + l.bottom,
      ...(l.at ? { at: absolute(l.at, pos) } : {}),
    })),
  }));
}

// The flow's records. Each holds the values it was built with (the fields
// named with "_") and reads the displaced ones through its frame.

/** What only some units have, kept apart so that a plain line stays small; values as built. */
interface UnitExtras {
  atCells?: number[];
  anchorTop?: number;
  collapse?: number;
  ink?: number;
  table?: number;
  region?: number;
  cells?: CellMeasure[];
  notes?: number[];
  breakBefore?: BreakKind;
  columnBreakBefore?: boolean;
  row?: number;
  header?: boolean;
  cantSplit?: boolean;
  foot?: number;
}

class FlowUnit implements Unit {
  constructor(
    public frame: Frame,
    readonly kind: Unit['kind'],
    readonly _top: number,
    readonly _bottom: number,
    readonly _atKind: 'block' | 'inline',
    readonly _pos: number,
    readonly _block: number,
    readonly _para: number,
    readonly section: number,
    readonly _x: UnitExtras | undefined,
  ) {}

  get top() {
    return this._top + this.frame.y;
  }
  get bottom() {
    return this._bottom + this.frame.y;
  }
  get anchorTop() {
    return (this._x?.anchorTop ?? this._top) + this.frame.y;
  }
  get collapse() {
    return this._x?.collapse ?? 0;
  }
  get ink() {
    const v = this._x?.ink;
    return v === undefined ? undefined : v + this.frame.y;
  }
  /** Made on each read: few are read, and most units then need no object of their own. */
  get at(): At {
    const d = this.frame.pos;
    const cells = this._x?.atCells;
    if (cells) return { kind: 'cells', cells: d === 0 ? cells : cells.map((c) => c + d) };
    return { kind: this._atKind, pos: this._pos + d };
  }
  get block() {
    return this._block + this.frame.block;
  }
  get para() {
    return this._para < 0 ? this._para : this._para + this.frame.para;
  }
  get table() {
    const v = this._x?.table;
    return v === undefined ? undefined : v + this.frame.table;
  }
  get region() {
    const v = this._x?.region;
    return v === undefined ? undefined : v + this.frame.region;
  }
  get cells() {
    const cells = this._x?.cells;
    const { y, pos } = this.frame;
    return cells && (y !== 0 || pos !== 0) ? shiftCells(cells, y, pos) : cells;
  }
  get notes() {
    return this._x?.notes;
  }
  get breakBefore() {
    return this._x?.breakBefore;
  }
  get columnBreakBefore() {
    return this._x?.columnBreakBefore;
  }
  get row() {
    return this._x?.row;
  }
  get header() {
    return this._x?.header;
  }
  get cantSplit() {
    return this._x?.cantSplit;
  }
  get foot() {
    return this._x?.foot;
  }
}

class FlowParaRecord implements FlowPara {
  constructor(
    public frame: Frame,
    readonly _first: number,
    readonly _last: number,
    readonly widow: boolean,
    readonly keepLines: boolean,
    readonly keepNext: boolean,
  ) {}
  get first() {
    return this._first + this.frame.unit;
  }
  get last() {
    return this._last + this.frame.unit;
  }
}

class FlowTableRecord implements FlowTable {
  constructor(
    public frame: Frame,
    readonly _first: number,
    readonly _last: number,
    readonly headerRows: number,
    readonly headerHeight: number,
    readonly _block: number,
  ) {}
  get first() {
    return this._first + this.frame.unit;
  }
  get last() {
    return this._last + this.frame.unit;
  }
  get block() {
    return this._block + this.frame.block;
  }
}

class FlowRegionRecord implements FlowRegion {
  _last: number;
  _bottom: number;
  constructor(
    public frame: Frame,
    readonly _first: number,
    readonly columns: { x: number; width: number }[],
    readonly _top: number,
  ) {
    this._last = _first - 1;
    this._bottom = _top;
  }
  get first() {
    return this._first + this.frame.unit;
  }
  get last() {
    return this._last + this.frame.unit;
  }
  set last(v: number) {
    this._last = v - this.frame.unit;
  }
  get top() {
    return this._top + this.frame.y;
  }
  get bottom() {
    return this._bottom + this.frame.y;
  }
  set bottom(v: number) {
    this._bottom = v - this.frame.y;
  }
}

class FlowBlockRecord implements FlowBlock {
  readonly child = -1;
  constructor(
    public frame: Frame,
    readonly _top: number,
    readonly _y: number,
    readonly _bottom: number,
  ) {}
  get top() {
    return this._top + this.frame.block;
  }
  get y() {
    return this._y + this.frame.y;
  }
  get bottom() {
    return this._bottom + this.frame.y;
  }
}

/** The walk's state where a block begins. */
interface WalkState {
  unit: number;
  para: number;
  table: number;
  region: number;
  prevBottom: number;
  prevMb: number;
  pending: BreakKind | undefined;
  pendingColumn: boolean;
}

class WalkMarkRecord implements WalkMark {
  readonly _unit: number;
  readonly _para: number;
  readonly _table: number;
  readonly _region: number;
  readonly _prevBottom: number;
  readonly prevMb: number;
  readonly pending: BreakKind | undefined;
  readonly pendingColumn: boolean;
  constructor(
    public frame: Frame,
    s: WalkState,
  ) {
    this._unit = s.unit;
    this._para = s.para;
    this._table = s.table;
    this._region = s.region;
    this._prevBottom = s.prevBottom;
    this.prevMb = s.prevMb;
    this.pending = s.pending;
    this.pendingColumn = s.pendingColumn;
  }
  get unit() {
    return this._unit + this.frame.unit;
  }
  get para() {
    return this._para + this.frame.para;
  }
  get table() {
    return this._table + this.frame.table;
  }
  get region() {
    return this._region + this.frame.region;
  }
  get prevBottom() {
    return this._prevBottom + this.frame.y;
  }
}

function sameInput(a: FlowBlockInput, b: FlowBlockInput): boolean {
  return a.measure === b.measure && a.section === b.section && a.region === b.region;
}

function sameMark(a: WalkMark, b: WalkState): boolean {
  return a.prevMb === b.prevMb && a.pending === b.pending && a.pendingColumn === b.pendingColumn;
}

/**
 * How many inputs at the head and at the tail the caller knows to be the
 * previous flow's, the tail's moved alike: a keystroke in a long document
 * then compares only the inputs near the edit.
 */
export interface KnownSame {
  head: number;
  tail: number;
}

/**
 * The blocks to rebuild: from `start` to `tailNew` (`tailOld` in the
 * previous flow), where the unchanged tail begins (`tailOld` -1 when there
 * is none).
 */
function changedRange(
  previous: Flow,
  inputs: FlowBlockInput[],
  positions: readonly number[],
  same: KnownSame = { head: 0, tail: 0 },
) {
  const old = previous.inputs;
  const was = previous.positions;
  const limit = Math.min(old.length, inputs.length);
  let start = Math.min(same.head, limit);
  while (start < limit && sameInput(old[start]!, inputs[start]!) && was[start] === positions[start])
    start++;
  // Nothing changed: rebuild the last block, so that the walk's end state is known.
  if (start === inputs.length && start === old.length && start > 0) start--;
  // A column region is laid out as a whole: rebuild it from its first block.
  while (start > 0 && inputs[start - 1]!.region) start--;
  // Notes blocks hold the footnote measures; they are always rebuilt.
  while (start > 0 && inputs[start - 1]!.measure.kind === 'notes') start--;
  const dPos = inputs.length > 0 && old.length > 0 ? positions.at(-1)! - was.at(-1)! : 0;
  let n = Math.min(same.tail, limit - start);
  while (
    n < limit - start &&
    sameInput(old[old.length - 1 - n]!, inputs[inputs.length - 1 - n]!) &&
    was[old.length - 1 - n]! + dPos === positions[inputs.length - 1 - n]
  )
    n++;
  let tailNew = inputs.length - n;
  let tailOld = old.length - n;
  // A tail that opens with region blocks could merge with a region rebuilt
  // before it: it begins after them.
  while (tailNew < inputs.length && inputs[tailNew]!.region) {
    tailNew++;
    tailOld++;
  }
  if (tailNew >= inputs.length) tailOld = -1;
  return { start, tailNew, tailOld };
}

/**
 * One of the flow's lists as a rebuild makes it: the previous flow's first
 * `base` records, read in place rather than copied (an edit in the middle of
 * a long document would otherwise copy half of every list per key), then
 * the records built anew.
 */
class Rebuilt<T> {
  readonly fresh: T[] = [];
  constructor(
    private readonly head: readonly T[],
    readonly base: number,
  ) {
    endFramesAt(head, base);
  }
  get length() {
    return this.base + this.fresh.length;
  }
  push(record: T) {
    this.fresh.push(record);
  }
  at(i: number): T {
    return i < this.base ? this.head[i]! : this.fresh[i - this.base]!;
  }
  /** The list as one array of its own, copying the head. */
  whole(): T[] {
    return this.base === 0 ? this.fresh : this.head.slice(0, this.base).concat(this.fresh);
  }
}

/** The flow's lists as they are rebuilt. */
interface Lists {
  units: Rebuilt<Unit>;
  paras: Rebuilt<FlowPara>;
  tables: Rebuilt<FlowTable>;
  regions: Rebuilt<FlowRegion>;
  blocks: Rebuilt<FlowBlock>;
  marks: Rebuilt<WalkMark>;
}

/**
 * Builds the flow. `sectionBreak` gives the break that the end of a section
 * asks for (none for a continuous start on a page of the same size).
 * `positions` are the inputs' positions as they stand now; the flow keeps
 * them, since an input may be kept from run to run while its block moves.
 *
 * Given the previous flow, the rebuild takes it over: the kept tail's
 * records are shared and displaced through their frames rather than copied
 * or rewritten, so that a keystroke costs little more than the blocks it
 * changed. The previous flow must not be used afterwards.
 */
export function buildFlow(
  inputs: FlowBlockInput[],
  sectionBreak: (section: number) => BreakKind | undefined,
  key: string,
  previous?: Flow,
  groups: readonly EndnoteGroup[] = [],
  positions: readonly number[] = inputs.map((i) => i.pos),
  same?: KnownSame,
): Flow {
  const flow: Flow = {
    key,
    units: [],
    paras: [],
    tables: [],
    regions: [],
    blocks: [],
    footnotes: new Map(),
    endGroups: [],
    end: 0,
    inputs,
    positions,
    marks: [],
  };
  let start = 0;
  let tailNew = inputs.length;
  let tailOld = -1;
  // Endnote groups lie between blocks of other sections: such a flow is built whole.
  const reusable =
    previous !== undefined &&
    previous.key === key &&
    groups.length === 0 &&
    previous.endGroups.length === 0;
  if (reusable) {
    ({ start, tailNew, tailOld } = changedRange(previous, inputs, positions, same));
    if (start === 0 || !previous.marks[start]) start = 0;
  }
  const resumeMark = start > 0 ? previous?.marks[start] : undefined;
  const kept = resumeMark ? previous : undefined;
  const lists: Lists = {
    units: new Rebuilt(kept?.units ?? [], resumeMark?.unit ?? 0),
    paras: new Rebuilt(kept?.paras ?? [], resumeMark?.para ?? 0),
    tables: new Rebuilt(kept?.tables ?? [], resumeMark?.table ?? 0),
    regions: new Rebuilt(kept?.regions ?? [], resumeMark?.region ?? 0),
    blocks: new Rebuilt(kept?.blocks ?? [], start),
    marks: new Rebuilt(kept?.marks ?? [], start),
  };
  // With no head, the lists are the flow's own from the start: the endnote
  // groups, which only a whole build places, append to those.
  if (start === 0) {
    flow.units = lists.units.fresh;
    flow.paras = lists.paras.fresh;
    flow.tables = lists.tables.fresh;
    flow.regions = lists.regions.fresh;
    flow.blocks = lists.blocks.fresh;
    flow.marks = lists.marks.fresh;
  }
  const notes = new Footnotes(reusable ? previous.footnotes : flow.footnotes);
  flow.footnotes = notes.map;
  if (reusable) {
    const old = previous.inputs;
    for (let i = start; i < (tailOld >= 0 ? tailOld : old.length); i++)
      notes.remove(old[i]!.measure);
  }

  const state: WalkState = {
    unit: resumeMark?.unit ?? 0,
    para: resumeMark?.para ?? 0,
    table: resumeMark?.table ?? 0,
    region: resumeMark?.region ?? 0,
    prevBottom: resumeMark?.prevBottom ?? 0,
    prevMb: resumeMark?.prevMb ?? 0,
    pending: resumeMark?.pending,
    pendingColumn: resumeMark?.pendingColumn ?? false,
  };
  const reuse: FlowReuse | undefined = reusable
    ? {
        from: lists.units.length,
        tail: -1,
        units: 0,
        blocks: 0,
        y: 0,
        pos: 0,
        aligned: false,
        notes: false,
      }
    : undefined;
  const frames = {
    units: new Framer(),
    paras: new Framer(),
    tables: new Framer(),
    regions: new Framer(),
    blocks: new Framer(),
    marks: new Framer(),
  };

  let openRegion = -1;
  let regionSection = -1;
  if (start > 0 && inputs[start - 1]!.region) {
    openRegion = lists.regions.length - 1;
    regionSection = inputs[start - 1]!.section;
  }
  const ends = new EndGroups(flow, inputs, groups, frames.units);
  let afterGroup = false;
  for (let b = start; b < inputs.length; b++) {
    const input = inputs[b]!;
    const pos = positions[b]!;
    if (ends.place(state, input.measure.kind === 'notes' ? Infinity : input.section, pos))
      afterGroup = true;
    const m = input.measure;
    state.unit = lists.units.length;
    state.para = lists.paras.length;
    state.table = lists.tables.length;
    state.region = lists.regions.length;
    if (reuse && previous && b === tailNew && tailOld >= 0 && (b === 0) === (tailOld === 0)) {
      const was = previous.marks[tailOld];
      if (was && sameMark(was, state)) {
        keepTail(flow, lists, previous, tailOld, b, state, reuse);
        reuse.notes = notes.changed();
        flow.end = previous.end + reuse.y;
        flow.reuse = reuse;
        return flow;
      }
    }
    lists.marks.push(new WalkMarkRecord(frames.marks.next(lists.marks.length), state));
    notes.add(m);
    if (m.kind === 'notes' && m.items.length === 0) {
      const y = state.prevBottom;
      lists.blocks.push(new FlowBlockRecord(frames.blocks.next(lists.blocks.length), b, y, y));
      continue;
    }
    const collapse = b === 0 ? Math.max(0, m.mt) : collapseMargins(state.prevMb, m.mt);
    const top = state.prevBottom + collapse;
    const blockIndex = lists.blocks.length;
    lists.blocks.push(new FlowBlockRecord(frames.blocks.next(blockIndex), b, top, top + m.height));

    let region: FlowRegionRecord | undefined;
    let regionIndex: number | undefined;
    if (input.region) {
      if (openRegion < 0 || regionSection !== input.section) {
        const index = lists.regions.length;
        lists.regions.push(
          new FlowRegionRecord(
            frames.regions.next(index),
            lists.units.length,
            m.columns ?? [],
            top,
          ),
        );
        openRegion = index;
        regionSection = input.section;
      }
      regionIndex = openRegion;
      region = lists.regions.at(openRegion) as FlowRegionRecord;
    } else openRegion = -1;

    const paraBase = lists.paras.length;
    for (const p of m.paras) {
      lists.paras.push(
        new FlowParaRecord(
          frames.paras.next(lists.paras.length),
          lists.units.length + p.first,
          lists.units.length + p.last,
          p.flow.widowControl !== false,
          p.flow.keepLines === true,
          p.flow.keepNext === true,
        ),
      );
    }
    const table = m.kind === 'table' ? lists.tables.length : undefined;
    if (table !== undefined) {
      lists.tables.push(
        new FlowTableRecord(
          frames.tables.next(table),
          lists.units.length,
          lists.units.length + m.items.length - 1,
          m.headerRows ?? 0,
          m.headerHeight ?? 0,
          blockIndex,
        ),
      );
    }
    const items: MeasureItem[] =
      m.items.length > 0 ? m.items : [{ kind: 'atom', top: 0, bottom: m.height }];
    // Paragraphs come in item order: a cursor finds each item's.
    let pi = 0;
    for (let i = 0; i < items.length; i++) {
      const item = items[i]!;
      while (pi < m.paras.length && m.paras[pi]!.last < i) pi++;
      const para = pi < m.paras.length && m.paras[pi]!.first <= i ? paraBase + pi : -1;
      let x: UnitExtras | undefined;
      const at = item.at;
      if (at?.kind === 'cells') (x ??= {}).atCells = at.cells.map((c) => c + pos);
      if (item.anchorTop !== undefined && item.anchorTop !== item.top)
        (x ??= {}).anchorTop = top + item.anchorTop;
      // After a group its spacer stands between the blocks: no margins to take back.
      if (i === 0 && collapse !== 0 && !afterGroup) (x ??= {}).collapse = collapse;
      if (item.ink !== undefined) (x ??= {}).ink = top + item.ink;
      if (item.notes && item.notes.length > 0) (x ??= {}).notes = item.notes;
      if (item.foot) (x ??= {}).foot = item.foot;
      let column = item.columnBreakBefore === true;
      if (i === 0) {
        if (state.pending) (x ??= {}).breakBefore = state.pending;
        column ||= state.pendingColumn;
        state.pending = undefined;
        state.pendingColumn = false;
      }
      if (item.pageBreakBefore) (x ??= {}).breakBefore ??= 'page';
      if (column) {
        x ??= {};
        if (region !== undefined) x.columnBreakBefore = true;
        else x.breakBefore ??= 'page';
      }
      if (table !== undefined) {
        x ??= {};
        x.table = table;
        x.row = i;
        if (item.header) x.header = true;
        if (item.cantSplit) x.cantSplit = true;
        if (item.cells) x.cells = shiftCells(item.cells, top, pos);
      }
      if (regionIndex !== undefined) (x ??= {}).region = regionIndex;
      const unit = new FlowUnit(
        frames.units.next(lists.units.length),
        item.kind,
        top + item.top,
        top + item.bottom,
        at && at.kind !== 'cells' ? at.kind : 'block',
        at && at.kind !== 'cells' ? at.pos + pos : pos,
        blockIndex,
        para,
        input.section,
        x,
      );
      lists.units.push(unit);
    }
    if (region) {
      region.last = lists.units.length - 1;
      region.bottom = top + m.height;
    }
    for (const p of m.paras) {
      if (p.sectionEnd !== undefined) {
        const kind = sectionBreak(input.section);
        if (kind) state.pending = kind;
      }
    }
    if (m.breakAfter === 'page') state.pending ??= 'page';
    if (m.breakAfter === 'column') state.pendingColumn = true;
    afterGroup = false;
    state.prevBottom = top + m.height;
    state.prevMb = m.mb;
  }
  flow.units = lists.units.whole();
  flow.paras = lists.paras.whole();
  flow.tables = lists.tables.whole();
  flow.regions = lists.regions.whole();
  flow.blocks = lists.blocks.whole();
  flow.marks = lists.marks.whole();
  ends.place(state, Infinity, positions.at(-1) ?? 0);
  ends.finish();
  flow.end = state.prevBottom + Math.max(0, state.prevMb);
  if (reuse) {
    reuse.notes = notes.changed();
    flow.reuse = reuse;
  }
  return flow;
}

/**
 * Places the endnote groups at their sections' ends: each group, before the
 * first block of a later section, is a separator atom followed by the lines
 * of its endnotes (an endnote without lines is one atom of its height). The
 * groups have no block of their own in the document: their units point to
 * where the section ends, and their blocks, one per endnote and one for the
 * separator, come after the inputs' blocks so that those keep their indices.
 */
class EndGroups {
  private next = 0;
  private readonly measures = new Map<number, NoteMeasure>();
  private readonly blocks: FlowBlock[] = [];
  private readonly notesBlock: number;

  constructor(
    private readonly flow: Flow,
    inputs: readonly FlowBlockInput[],
    private readonly groups: readonly EndnoteGroup[],
    private readonly frames: Framer,
  ) {
    // Only groups need it, and a long document's edits make none.
    this.notesBlock = groups.length > 0 ? inputs.findIndex((i) => i.measure.kind === 'notes') : -1;
    for (const n of inputs[this.notesBlock]?.measure.endnotes ?? []) this.measures.set(n.id, n);
  }

  /** Places the groups of sections before `section`; true when any was placed. */
  place(state: WalkState, section: number, pos: number): boolean {
    const start = this.next;
    while (this.next < this.groups.length && this.groups[this.next]!.section < section)
      this.group(state, this.groups[this.next++]!, pos);
    return this.next > start;
  }

  private group(state: WalkState, g: EndnoteGroup, pos: number) {
    const { flow } = this;
    const first = flow.units.length;
    const top = state.prevBottom + Math.max(0, state.prevMb);
    let y = top;
    const item = (kind: Unit['kind'], a: number, b: number, block: number) =>
      flow.units.push(
        new FlowUnit(
          this.frames.next(flow.units.length),
          kind,
          a,
          b,
          'block',
          pos,
          block,
          -1,
          g.section,
          undefined,
        ),
      );
    const block = (note: number, bottom: number) => {
      this.blocks.push({ top: this.notesBlock, child: -1, y, bottom, note });
      return flow.inputs.length + this.blocks.length - 1;
    };
    item('atom', y, y + NOTE_SEPARATOR, block(0, y + NOTE_SEPARATOR));
    y += NOTE_SEPARATOR;
    for (const id of g.ids) {
      const note = this.measures.get(id);
      if (!note) continue;
      const height = Math.max(note.height, note.lines.at(-1)?.bottom ?? 0);
      const b = block(id, y + height);
      if (note.lines.length === 0) item('atom', y, y + height, b);
      for (const line of note.lines) item('line', y + line.top, y + line.bottom, b);
      y += height;
    }
    flow.endGroups.push({
      section: g.section,
      first,
      last: flow.units.length - 1,
      height: y - top,
      next: -1,
    });
    state.prevBottom = y;
    state.prevMb = 0;
  }

  /** Appends the groups' blocks and links each group to the unit after it. */
  finish() {
    const { flow } = this;
    if (this.blocks.length > 0) flow.blocks = flow.blocks.concat(this.blocks);
    for (const g of flow.endGroups) g.next = g.last + 1 < flow.units.length ? g.last + 1 : -1;
  }
}

/**
 * The footnote measures of a flow. A rebuild takes the previous flow's over
 * and takes out and puts back only those of the blocks it rebuilds, noting
 * whether any footnote came, went or changed height.
 */
class Footnotes {
  private removed = new Map<number, number>();
  private added = false;

  constructor(readonly map: Map<number, NoteMeasure>) {}

  remove(m: BlockMeasure) {
    for (const note of m.footnotes ?? []) {
      const was = this.map.get(note.id);
      if (was && this.map.delete(note.id)) this.removed.set(note.id, was.height);
    }
  }

  add(m: BlockMeasure) {
    for (const note of m.footnotes ?? []) {
      const was = this.removed.get(note.id) ?? this.map.get(note.id)?.height;
      if (was !== note.height) this.added = true;
      this.removed.delete(note.id);
      this.map.set(note.id, note);
    }
  }

  changed(): boolean {
    return this.added || this.removed.size > 0;
  }
}

/**
 * Appends the previous flow's records from its block `from` on, displaced
 * so that it becomes block `to` where `mark` says: by the differences of
 * height, position and count, which `reuse` records.
 */
function keepTail(
  flow: Flow,
  lists: Lists,
  previous: Flow,
  from: number,
  to: number,
  mark: WalkState,
  reuse: FlowReuse,
) {
  // Every count is read before any frame moves.
  const was = previous.marks[from]!;
  const old = {
    unit: was.unit,
    para: was.para,
    table: was.table,
    region: was.region,
  };
  const by: Shift = {
    y: mark.prevBottom - was.prevBottom,
    pos: flow.positions[to]! - previous.positions[from]!,
    unit: mark.unit - old.unit,
    block: to - from,
    para: mark.para - old.para,
    table: mark.table - old.table,
    region: mark.region - old.region,
  };
  reuse.tail = mark.unit;
  reuse.units = by.unit;
  reuse.blocks = by.block;
  reuse.y = by.y;
  reuse.pos = by.pos;
  reuse.aligned = by.table === 0 && by.region === 0;
  displaceTail(framed(previous.units), old.unit, by, by.unit);
  displaceTail(framed(previous.paras), old.para, by, by.para);
  displaceTail(framed(previous.tables), old.table, by, by.table);
  displaceTail(framed(previous.regions), old.region, by, by.region);
  displaceTail(framed(previous.blocks), from, by, by.block);
  displaceTail(framed(previous.marks), from, by, by.block);
  const { units, paras, tables, regions, blocks, marks } = lists;
  flow.units = join(previous.units, units.base, units.fresh, old.unit);
  flow.paras = join(previous.paras, paras.base, paras.fresh, old.para);
  flow.tables = join(previous.tables, tables.base, tables.fresh, old.table);
  flow.regions = join(previous.regions, regions.base, regions.fresh, old.region);
  flow.blocks = join(previous.blocks, blocks.base, blocks.fresh, from);
  flow.marks = join(previous.marks, marks.base, marks.fresh, from);
}
