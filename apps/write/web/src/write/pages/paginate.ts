// The page breaker. It walks the flow once, keeps a running shift (the
// total height of the spacers placed so far) and decides where each page
// ends: a unit fits when its bottom, shifted, stays within the body less the
// page's footnotes. Keep rules (widow/orphan, keep lines, keep with next,
// header rows) move a break earlier but never to or before the page's first
// unit, so every page takes at least one unit and the walk always advances:
// a retreat that would place nothing cannot happen, and needs no counter.
//
// Pages remember how they were opened (a checkpoint), so that after an edit
// the walk can restart at the last page opened before the change and stop
// as soon as a page opens exactly where the previous layout had one. A
// resumed run takes the previous result over and moves its remaining pages,
// checkpoints and spacers through their frames (frames.ts), so the previous
// result must not be used afterwards.
import {
  displaceTail,
  endFramesAt,
  framed,
  Framer,
  headOf,
  join,
  moveAt,
  type Frame,
  type Shift,
} from './frames';
import {
  FIT_TOLERANCE,
  KEEP_NEXT_STEPS,
  MIN_COLUMN_SPACE,
  NOTE_CARRY_SHARE,
  NOTE_SEPARATOR,
  REGION_PAGES,
  TRAILING_NOTE_PAGES,
  WIDOW_LINES,
  type At,
  type Checkpoint,
  type Flow,
  type FlowPara,
  type FlowReuse,
  type Fragment,
  type NotePiece,
  type Page,
  type PageBox,
  type PageBoxQuery,
  type PaginateResult,
  type Spacer,
} from './types';

export interface PaginateOptions {
  pageBox: (page: PageBoxQuery) => PageBox;
  numberStart: (section: number) => number | undefined;
  gap: number;
  noteSeparator?: number;
  resume?: { previous: PaginateResult; firstChanged: number; tail?: FlowReuse };
  /**
   * Unit tops no result reads any more, written over when they are as many
   * as the flow's units: a long document's typing would otherwise make a
   * list of every unit a key.
   */
  spare?: Float64Array;
}

interface OwnedPiece extends NotePiece {
  /** The unit that referenced the note, or -1 for pieces carried onto the page. */
  owner: number;
}

// The result's records. Each holds the values it was built with (the fields
// named with "_") and reads the displaced ones through its frame. A page is
// written only while it is built, before its frame can have moved.

type Columns = { x: number; width: number; fragments: Fragment[] }[];
type RowWindow = Page['rowWindows'][number];
type Clip = Page['clips'][number];
type RegionColumn = Page['regionColumns'][number];

/**
 * The lists most pages and units leave empty share this one until something
 * is added (`add`): an edit near the start of a long document walks every
 * later unit and opens every later page again.
 */
const NONE = Object.freeze([]) as unknown as never[];

/** `list` with `item` appended: a list of its own when it was the shared empty one. */
function add<T>(list: T[], item: T): T[] {
  if (list === NONE) return [item];
  list.push(item);
  return list;
}

class PageRecord implements Page {
  _end: number;
  contentEnd = 0;
  /** Its fragments, where they do not follow from the flow and the unit tops (see `columnsOf`). */
  _columns: Columns | null = null;
  footnotes: NotePiece[] = NONE;
  notesHeight = 0;
  repeat: Page['repeat'] = undefined;
  _rowWindows: RowWindow[] = NONE;
  _clips: Clip[] = NONE;
  sets: Page['sets'] = NONE;
  _regionColumns: RegionColumn[] = NONE;

  constructor(
    public frame: Frame,
    readonly _start: number,
    readonly section: number,
    readonly first: boolean,
    readonly value: number,
    readonly index: number,
    readonly box: PageBox,
    readonly sheetTop: number,
  ) {
    this._end = _start;
  }

  get start() {
    return this._start + this.frame.unit;
  }
  get end() {
    return this._end + this.frame.unit;
  }
  set end(v: number) {
    this._end = v - this.frame.unit;
  }
  get rowWindows(): RowWindow[] {
    const d = this.frame.unit;
    return d === 0 ? this._rowWindows : this._rowWindows.map((w) => ({ ...w, unit: w.unit + d }));
  }
  set rowWindows(v: RowWindow[]) {
    this._rowWindows = v;
  }
  get clips(): Clip[] {
    const d = this.frame.unit;
    return d === 0 ? this._clips : this._clips.map((c) => ({ ...c, unit: c.unit + d }));
  }
  set clips(v: Clip[]) {
    this._clips = v;
  }
  get regionColumns(): RegionColumn[] {
    const d = this.frame.unit;
    return d === 0
      ? this._regionColumns
      : this._regionColumns.map((c) => ({ ...c, start: c.start + d, end: c.end + d }));
  }
}

class SpacerRecord implements Spacer {
  constructor(
    public frame: Frame,
    readonly _at: At,
    readonly height: number,
    readonly kind: Spacer['kind'],
    readonly _unit: number,
  ) {}
  get at(): At {
    const d = this.frame.pos;
    return d === 0 ? this._at : moveAt(this._at, d);
  }
  get unit() {
    return this._unit + this.frame.unit;
  }
}

class CheckpointRecord implements Checkpoint {
  constructor(
    public frame: Frame,
    readonly _shift: number,
    readonly carry: NotePiece[],
    readonly spacers: number,
    readonly _decided: number,
  ) {}
  /** Content that moved down by y needs that much less spacer height above it. */
  get shift() {
    return this._shift - this.frame.y;
  }
  get decided() {
    return this._decided < 0 ? this._decided : this._decided + this.frame.unit;
  }
}

const NO_SHIFT: Shift = { y: 0, pos: 0, unit: 0, block: 0, para: 0, table: 0, region: 0 };

/**
 * The blocks' fragments on a page of `result`, which was laid out from
 * `flow`, by column. A page of one column whose units each stand on it
 * once keeps none of its own: they follow from the flow's units and the
 * result's unit tops. An edit near the start of a long document breaks
 * every later page again, and an object per block on each would be kept
 * with the browser's long-lived objects until a full collection.
 */
export function columnsOf(flow: Flow, result: PaginateResult, page: Page): Columns {
  const { _columns: own, frame } = page as PageRecord;
  if (own) {
    const { unit, block, y } = frame;
    if (unit === 0 && block === 0 && y === 0) return own;
    return own.map((c) => ({
      x: c.x,
      width: c.width,
      fragments: c.fragments.map((f) => ({
        block: f.block + block,
        from: f.from + unit,
        to: f.to + unit,
        top: f.top + y,
        bottom: f.bottom + y,
        y: f.y,
      })),
    }));
  }
  return fragmentsOf(flow, result.vtop, page.sheetTop, page.start, page.end, () => -1);
}

/**
 * The fragments of the units `start` to `end` on a sheet at `sheetTop`, by
 * column: `columnOf` gives a unit's (region * 1024 + column), or -1.
 */
function fragmentsOf(
  flow: Flow,
  vtop: Float64Array,
  sheetTop: number,
  start: number,
  end: number,
  columnOf: (unit: number) => number,
): Columns {
  const columns: Columns = [];
  let key = -2;
  let last: Fragment | undefined;
  for (let i = start; i < end; i++) {
    const u = flow.units[i]!;
    if (columnOf(i) !== key || columns.length === 0) {
      key = columnOf(i);
      const geometry = key >= 0 ? flow.regions[key >> 10]?.columns[key & 1023] : undefined;
      columns.push({ x: geometry?.x ?? 0, width: geometry?.width ?? 0, fragments: [] });
      last = undefined;
    }
    if (last && last.block === u.block) {
      last.to = i + 1;
      last.bottom = u.bottom;
    } else {
      last = {
        block: u.block,
        from: i,
        to: i + 1,
        top: u.top,
        bottom: u.bottom,
        y: vtop[i]! - sheetTop,
      };
      columns.at(-1)!.fragments.push(last);
    }
  }
  return columns;
}

const piece = (p: OwnedPiece): NotePiece => ({ id: p.id, from: p.from, to: p.to });
const heightOf = (pieces: NotePiece[]) => pieces.reduce((sum, p) => sum + p.to - p.from, 0);

/** Where a widow/orphan-controlled paragraph may break, given the first line that would move. */
function widowPoint(para: FlowPara, b: number): number {
  if (b <= para.first) return para.first;
  if (para.keepLines) return para.first;
  if (!para.widow) return b;
  const n = para.last - para.first + 1;
  let k = b - para.first;
  if (n - k < WIDOW_LINES) k = n - WIDOW_LINES;
  if (k < WIDOW_LINES) k = 0;
  return para.first + k;
}

/** Units the breaker walks between two pauses of its steps. */
const STEP_UNITS = 256;

export function paginate(flow: Flow, options: PaginateOptions): PaginateResult {
  const steps = paginateSteps(flow, options);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/**
 * The breaker in steps of a few hundred units, between which a caller can
 * give the browser its turn: an edit near the start of a long document
 * moves every later page break. The previous result it resumes from is
 * read until the last step and taken over only in it, so it stays as it
 * was while the steps run.
 */
export function* paginateSteps(
  flow: Flow,
  options: PaginateOptions,
): Generator<void, PaginateResult, void> {
  const units = flow.units;
  const count = units.length;
  const sep = options.noteSeparator ?? NOTE_SEPARATOR;
  const gap = options.gap;
  // Every page is a PageRecord: results are only ever built here.
  let pages: PageRecord[] = [];
  let checkpoints: Checkpoint[] = [];
  let spacers: Spacer[] = [];
  const frames = { pages: new Framer(), checkpoints: new Framer(), spacers: new Framer() };
  // The records shared with the previous result when resumed.
  let sharedPages = 0;
  let sharedSpacers = 0;
  const vtop = options.spare?.length === count ? options.spare : new Float64Array(count);
  // Column of each unit of a region while its page is open: region * 1024 + column.
  const column = new Map<number, number>();
  const columnOf = (i: number) => column.get(i) ?? -1;
  const split = new Set<number>();
  let shift = 0;
  let origin = 0;
  let placed: OwnedPiece[] = [];
  let placedHeight = 0;
  // The space after the last placed note, which the bottom of the area need not hold.
  let placedTail = 0;
  let carry: OwnedPiece[] = [];
  let page!: PageRecord;

  const notesArea = () => (placed.length > 0 ? sep + placedHeight - placedTail : 0);
  const tailOf = (p: NotePiece) => {
    const note = flow.footnotes.get(p.id);
    return note?.after && p.to >= note.height ? note.after : 0;
  };
  const bodyBottom = (p: Page) => p.sheetTop + p.box.bodyTop + p.box.bodyHeight;
  const bodyStart = (p: Page) => p.sheetTop + p.box.bodyTop + (p.repeat?.height ?? 0);
  const limit = () => bodyBottom(page) - notesArea();
  const visualBottom = (i: number) => {
    const u = units[i]!;
    return vtop[i]! + (u.ink ?? u.bottom) - u.top;
  };

  /** Places pieces in order within `room`, cutting the first that does not fit after its last fitting line. */
  function placePieces(list: OwnedPiece[], room: number) {
    const out: OwnedPiece[] = [];
    const rest: OwnedPiece[] = [];
    let used = 0;
    for (const p of list) {
      if (rest.length > 0) {
        rest.push(p);
        continue;
      }
      const h = p.to - p.from;
      if (used + h - tailOf(p) <= room + FIT_TOLERANCE) {
        out.push(p);
        used += h;
        continue;
      }
      let cut = p.from;
      for (const line of flow.footnotes.get(p.id)?.lines ?? []) {
        if (line.bottom <= p.from) continue;
        if (line.bottom - p.from <= room - used + FIT_TOLERANCE) cut = line.bottom;
        else break;
      }
      if (cut > p.from && cut < p.to) {
        out.push({ ...p, to: cut });
        rest.push({ ...p, from: cut });
      } else rest.push(p);
      used = Infinity;
    }
    return { out, rest };
  }

  function addPlaced(list: OwnedPiece[]) {
    for (const p of list) {
      placed.push(p);
      placedHeight += p.to - p.from;
      placedTail = tailOf(p);
    }
  }

  function freshNotes(u: number): OwnedPiece[] {
    const ids = units[u]!.notes;
    if (!ids || ids.length === 0) return NONE;
    const out: OwnedPiece[] = [];
    for (const id of ids) {
      const note = flow.footnotes.get(id);
      if (note) out.push({ id, from: 0, to: note.height, owner: u });
    }
    return out;
  }

  /** The fit test of one unit at visual bottom `vb`; places its footnotes when it fits. */
  function tryFit(u: number, vb: number, force: boolean): boolean {
    const fresh = freshNotes(u);
    if (!force && vb > limit() + FIT_TOLERANCE) return false;
    if (fresh.length === 0) return true;
    if (carry.length > 0) {
      carry.push(...fresh);
      return true;
    }
    const room = bodyBottom(page) - vb - sep - placedHeight;
    const { out, rest } = placePieces(fresh, room);
    if (!force && out.length === 0 && placed.length === 0) return false;
    addPlaced(out);
    carry.push(...rest);
    return true;
  }

  function place(u: number) {
    vtop[u] = units[u]!.top + origin + shift;
    if (column.size > 0) column.delete(u);
  }

  function dropFrom(b: number) {
    if (placed.length > 0) {
      placed = placed.filter((p) => p.owner < b);
      placedHeight = heightOf(placed);
      placedTail = placed.length > 0 ? tailOf(placed.at(-1)!) : 0;
    }
    if (carry.length > 0) carry = carry.filter((p) => p.owner < b);
    if (page._rowWindows.length > 0) page.rowWindows = page.rowWindows.filter((w) => w.unit < b);
    if (page._clips.length > 0) page.clips = page.clips.filter((c) => c.unit < b);
  }

  function close(end: number) {
    page.end = end;
    let contentEnd = page.sheetTop + page.box.bodyTop;
    // Units in columns, or a row split over pages: the fragments are kept.
    let own = false;
    for (let i = page.start; i < end; i++) {
      if (!split.has(i)) contentEnd = Math.max(contentEnd, visualBottom(i));
      else own = true;
      if (column.size > 0 && column.has(i)) own = true;
    }
    for (const w of page.rowWindows) contentEnd = Math.max(contentEnd, w.bottom);
    for (const c of page.clips) contentEnd = Math.min(contentEnd, c.bottom);
    page.contentEnd = contentEnd;
    page.footnotes = placed.length > 0 ? placed.map(piece) : NONE;
    page.notesHeight = notesArea();
    page._columns = own ? fragmentsOf(flow, vtop, page.sheetTop, page.start, end, columnOf) : null;
    if (column.size > 0) for (let i = page.start; i < end; i++) column.delete(i);
  }

  function open(start: number, decided: number) {
    const prev = pages.at(-1);
    const section = start < count ? units[start]!.section : (prev?.section ?? 0);
    const first = !prev || prev.section !== section;
    let value = prev ? prev.value + 1 : 1;
    if (first) value = options.numberStart(section) ?? value;
    const index = pages.length;
    const box = options.pageBox({ start, section, first, value, index });
    checkpoints.push(
      new CheckpointRecord(
        frames.checkpoints.next(checkpoints.length),
        shift,
        carry.length > 0 ? carry.map(piece) : NONE,
        spacers.length,
        decided,
      ),
    );
    page = new PageRecord(
      frames.pages.next(index),
      start,
      section,
      first,
      value,
      index,
      box,
      prev ? prev.sheetTop + prev.box.height + gap : 0,
    );
    pages.push(page);
    placed = [];
    placedHeight = 0;
    placedTail = 0;
    if (carry.length > 0) {
      const incoming = carry.map((p) => ({ ...p, owner: -1 }));
      const share = box.bodyHeight * NOTE_CARRY_SHARE - sep;
      const { out, rest } = placePieces(incoming, share);
      if (out.length > 0) {
        addPlaced(out);
        carry = rest;
      } else {
        addPlaced(incoming.slice(0, 1));
        carry = incoming.slice(1);
      }
    }
  }

  function repeatHeader(b: number) {
    const u = units[b];
    if (u?.table === undefined) return;
    const table = flow.tables[u.table]!;
    if (table.headerRows > 0 && (u.row ?? 0) >= table.headerRows)
      page.repeat = { table: u.table, height: table.headerHeight };
  }

  /** Opens the page(s) for unit b after the current one was closed, with the spacer that moves b. */
  function begin(b: number, decided: number, kind: Spacer['kind'], from?: number) {
    const clipped = page.clips.length > 0;
    open(b, decided);
    const want = units[b]?.breakBefore;
    if ((want === 'even' && page.value % 2 === 1) || (want === 'odd' && page.value % 2 === 0)) {
      close(b);
      open(b, decided);
    }
    repeatHeader(b);
    const u = units[b];
    if (!u) return;
    let height = bodyStart(page) - (from ?? u.anchorTop + origin + shift);
    if (height < 0 && !(clipped && u.at.kind === 'block')) height = 0;
    addSpacer(u.at, height, kind, b);
    shift += height;
  }

  function addSpacer(at: At, height: number, kind: Spacer['kind'], unit: number) {
    spacers.push(new SpacerRecord(frames.spacers.next(spacers.length), at, height, kind, unit));
  }

  function breakAt(b: number, decided: number) {
    dropFrom(b);
    close(b);
    begin(b, decided, 'page');
  }

  const separators = new Set(flow.endGroups.map((g) => g.first));

  /** The unit before which to break when u does not fit on a page starting at s. */
  function keepPoint(u: number, s: number): number {
    let b = u;
    const unit = units[u]!;
    if (unit.para >= 0) b = widowPoint(flow.paras[unit.para]!, b);
    if (unit.table !== undefined) {
      const table = flow.tables[unit.table]!;
      const row = unit.row ?? 0;
      if (row >= 1 && row <= table.headerRows) b = table.first;
    }
    // An endnote group's separator goes with the group's first note.
    if (separators.has(b - 1)) b--;
    for (let step = 0; step < KEEP_NEXT_STEPS && b - 1 >= s; step++) {
      const at = units[b]!;
      const starts =
        at.kind === 'atom' ||
        (at.kind === 'row' && at.row === 0) ||
        (at.para >= 0 && flow.paras[at.para]!.first === b);
      const prev = units[b - 1]!;
      if (!starts || prev.para < 0 || prev.region !== at.region) break;
      const para = flow.paras[prev.para]!;
      if (!para.keepNext) break;
      const next = para.keepLines ? para.first : widowPoint(para, para.last);
      if (next >= b) break;
      b = next;
    }
    return b <= s ? u : b;
  }

  function canSplitHere(u: number): boolean {
    const unit = units[u]!;
    if (unit.kind !== 'row' || unit.cantSplit || !unit.cells?.length || unit.header) return false;
    let lines = 0;
    for (const cell of unit.cells) {
      const first = cell.lines[0];
      if (first && first.bottom + origin + shift > limit() + FIT_TOLERANCE) return false;
      lines += cell.lines.length;
    }
    return lines > unit.cells.length;
  }

  /** Lays a row out cell by cell across as many pages as its lines need. */
  function splitRow(u: number) {
    const unit = units[u]!;
    const p0 = pages.length - 1;
    const base = shift;
    const rowTop = unit.top + origin + base;
    const limitOf = (i: number) =>
      i === pages.length - 1 ? limit() : bodyBottom(pages[i]!) - pages[i]!.notesHeight;
    vtop[u] = rowTop;
    split.add(u);
    let end = rowTop;
    let cellsBottom = unit.top;
    for (const cell of unit.cells ?? []) {
      let i = p0;
      let cs = base;
      let firstOnPage = true;
      for (const line of cell.lines) {
        if (!firstOnPage && line.bottom + origin + cs > limitOf(i) + FIT_TOLERANCE) {
          if (i === pages.length - 1) {
            close(u + 1);
            open(u, -1);
            repeatHeader(u);
          }
          i++;
          const height = Math.max(0, bodyStart(pages[i]!) - (line.top + origin + cs));
          addSpacer(line.at ?? unit.at, height, 'page', u);
          cs += height;
        }
        firstOnPage = false;
      }
      end = Math.max(end, cell.bottom + origin + cs);
      cellsBottom = Math.max(cellsBottom, cell.bottom);
    }
    const rowEnd = end + Math.max(0, unit.bottom - cellsBottom);
    const last = pages.length - 1;
    for (let i = p0; i <= last; i++) {
      const p = pages[i]!;
      const window = {
        unit: u,
        top: i === p0 ? rowTop : bodyStart(p),
        bottom: i === last ? rowEnd : limitOf(i),
      };
      p._rowWindows = add(p._rowWindows, window);
      if (i < last) p.contentEnd = Math.max(p.contentEnd, window.bottom);
    }
    shift = rowEnd - (unit.bottom + origin);
  }

  /** Lays out a column region page by page; returns the unit after it. */
  function layoutRegion(r: number): number {
    const region = flow.regions[r]!;
    const k = Math.max(1, region.columns.length);
    let i = region.first;
    const u0 = units[i]!;
    let top = u0.top + origin + shift;
    if ((u0.breakBefore && i !== page.start) || limit() - top < MIN_COLUMN_SPACE) {
      dropFrom(i);
      close(i);
      begin(i, -1, 'span');
      top = bodyStart(page);
    }
    let tallest = 0;
    for (let guard = 0; i <= region.last && guard < REGION_PAGES; guard++) {
      // Objects set at the body's foot take their room from the foot of the
      // column their paragraphs start in, whatever height the columns share.
      const fill = (height: number) => {
        const cols: { start: number; end: number }[] = [];
        let j = i;
        for (let c = 0; c < k && j <= region.last; c++) {
          if (c > 0 && units[j]!.breakBefore) break;
          const start = j;
          const base = units[j]!.top;
          let foot = units[j]!.foot ?? 0;
          j++;
          for (; j <= region.last; j++) {
            const u = units[j]!;
            const f = foot + (u.foot ?? 0);
            const room = f > 0 ? Math.min(height, avail - f) : height;
            if (u.columnBreakBefore || u.breakBefore || u.bottom - base > room + FIT_TOLERANCE)
              break;
            foot = f;
          }
          if (j <= region.last && !units[j]!.columnBreakBefore && !units[j]!.breakBefore) {
            const b = keepPoint(j, start);
            if (b > start && b < j) j = b;
          }
          cols.push({ start, end: j });
        }
        return { cols, next: j };
      };
      const notesOf = (from: number, to: number) => {
        let h = 0;
        for (let j = from; j < to; j++) h += heightOf(freshNotes(j));
        return h;
      };
      let avail = limit() - top;
      let result = fill(avail);
      for (let t = 0; t < 3; t++) {
        const h = notesOf(i, result.next);
        if (h === 0) break;
        const reduced = bodyBottom(page) - top - sep - placedHeight - h;
        if (reduced >= avail - 0.001) break;
        avail = reduced;
        result = fill(avail);
      }
      if (result.next > region.last) {
        let lo = 0;
        for (let j = i; j <= region.last; j++) lo = Math.max(lo, units[j]!.bottom - units[j]!.top);
        let hi = Math.max(lo, avail);
        if (fill(lo).next > region.last) hi = lo;
        else
          for (let step = 0; step < 24 && hi - lo >= 0.5; step++) {
            const mid = (lo + hi) / 2;
            if (fill(mid).next > region.last) hi = mid;
            else lo = mid;
          }
        result = fill(hi);
      }
      tallest = 0;
      result.cols.forEach((col, c) => {
        const base = units[col.start]!.top;
        for (let j = col.start; j < col.end; j++) {
          vtop[j] = top + units[j]!.top - base;
          column.set(j, r * 1024 + c);
          addPlaced(freshNotes(j));
        }
        tallest = Math.max(tallest, units[col.end - 1]!.bottom - base);
        page._regionColumns = add(page._regionColumns, {
          region: r,
          col: c,
          start: col.start,
          end: col.end,
          top,
        });
        const head = units[col.start]!;
        if (c > 0 && !head.columnBreakBefore) addSpacer(head.at, 0, 'column', col.start);
      });
      page.sets = add(page.sets, { region: r, top, height: tallest });
      i = result.next;
      if (i <= region.last) {
        close(i);
        begin(i, -1, 'span', top + tallest);
        top = bodyStart(page);
      }
    }
    shift = top + tallest - (units[region.last]!.bottom + origin);
    return region.last + 1;
  }

  /** Copies the rest of the previous result when the page just opened lines up with one of it. */
  function splice(b: number): boolean {
    const resume = options.resume;
    const tail = resume?.tail;
    if (!resume || !tail || !tail.aligned || tail.tail < 0 || b < tail.tail) return false;
    const prev = resume.previous;
    const q = page.index;
    const old = prev.pages[q];
    const oldMark = prev.checkpoints[q];
    const mark = checkpoints[q]!;
    if (!old || !oldMark || old.start !== b - tail.units || oldMark.decided < 0) return false;
    const opening = prev.spacers[oldMark.spacers];
    const mine = spacers[mark.spacers];
    if (
      mark.carry.length > 0 ||
      oldMark.carry.length > 0 ||
      old.footnotes.some((p) => p.from > 0) ||
      Math.abs(oldMark.shift - tail.y - mark.shift) > 0.01 ||
      old.value !== page.value ||
      old.section !== page.section ||
      Math.abs(old.sheetTop - page.sheetTop) > 0.01 ||
      oldMark.spacers !== mark.spacers ||
      !opening ||
      !mine ||
      opening.unit !== old.start ||
      Math.abs(opening.height - mine.height) > 0.01 ||
      old.repeat?.table !== page.repeat?.table ||
      old.repeat?.height !== page.repeat?.height
    )
      return false;
    const du = tail.units;
    const by: Shift = { ...NO_SHIFT, y: tail.y, pos: tail.pos, unit: du, block: tail.blocks };
    // The previous result is taken over: its later records move through
    // their frames. Page q's own checkpoint and opening spacer stay: what
    // opened it was decided before the tail.
    displaceTail(framed(prev.pages), q, by, 0);
    displaceTail(framed(prev.checkpoints), q + 1, by, 0);
    displaceTail(framed(prev.spacers), oldMark.spacers + 1, by, 0);
    endFramesAt(pages, q);
    pages = join(prev.pages as PageRecord[], sharedPages, pages.slice(sharedPages, q), q);
    checkpoints = join(prev.checkpoints, sharedPages, checkpoints.slice(sharedPages), q + 1);
    spacers = join(prev.spacers, sharedSpacers, spacers.slice(sharedSpacers), oldMark.spacers + 1);
    vtop.set(prev.vtop.subarray(b - du, b - du + (count - b)), b);
    return true;
  }

  let u = 0;
  const resume = options.resume;
  let resumed = false;
  if (resume) {
    const prev = resume.previous;
    // A page is decided at or after its start, so only pages that start
    // before the change can qualify: the search begins at the last of them.
    let lo = 0;
    let hi = prev.pages.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (prev.pages[mid]!.start < resume.firstChanged) lo = mid + 1;
      else hi = mid;
    }
    let k = -1;
    for (let p = Math.min(lo, prev.checkpoints.length) - 1; p > 0; p--) {
      const d = prev.checkpoints[p]!.decided;
      if (d >= 0 && d < resume.firstChanged && prev.pages[p]!.start <= count) {
        k = p;
        break;
      }
    }
    if (k > 0) {
      const mark = prev.checkpoints[k]!;
      const start = prev.pages[k]!.start;
      pages = headOf(prev.pages as PageRecord[], k);
      checkpoints = headOf(prev.checkpoints, k);
      spacers = headOf(prev.spacers, mark.spacers);
      sharedPages = k;
      sharedSpacers = mark.spacers;
      vtop.set(prev.vtop.subarray(0, start));
      origin = prev.origin;
      shift = mark.shift;
      carry = mark.carry.map((p) => ({ ...p, owner: -1 }));
      page = pages.at(-1)!;
      begin(start, mark.decided, 'page');
      u = start;
      resumed = true;
    }
  }
  if (!resumed) {
    open(0, -1);
    origin = page.sheetTop + page.box.bodyTop;
  }
  let done = resumed && splice(u);

  for (let walked = 0; !done && u < count; walked++) {
    if (walked % STEP_UNITS === STEP_UNITS - 1) yield;
    const unit = units[u]!;
    if (unit.region !== undefined && u === flow.regions[unit.region]!.first) {
      u = layoutRegion(unit.region);
      continue;
    }
    if (unit.breakBefore && u !== page.start) {
      breakAt(u, u);
      if (splice(u)) done = true;
      continue;
    }
    const vb = unit.bottom + origin + shift;
    if (tryFit(u, vb, false)) {
      place(u);
      u++;
      continue;
    }
    if (u === page.start) {
      tryFit(u, vb, true);
      place(u);
      const isRow = unit.kind === 'row';
      const room = bodyBottom(page) - bodyStart(page);
      if (isRow && !unit.cantSplit && unit.cells?.length && unit.bottom - unit.top > room)
        splitRow(u);
      else if (isRow && vb > limit() + FIT_TOLERANCE)
        page._clips = add(page._clips, { unit: u, bottom: limit() });
      u++;
      continue;
    }
    if (canSplitHere(u)) {
      tryFit(u, vb, true);
      splitRow(u);
      u++;
      continue;
    }
    const b = keepPoint(u, page.start);
    breakAt(b, u);
    if (splice(b)) done = true;
    u = b;
  }
  if (!done) {
    for (let extra = 0; carry.length > 0 && extra < TRAILING_NOTE_PAGES; extra++) {
      close(count);
      open(count, -1);
    }
    close(count);
  }
  const last = pages.at(-1)!;
  return {
    pages,
    spacers,
    origin,
    height: last.sheetTop + last.box.height,
    checkpoints,
    vtop,
  };
}
