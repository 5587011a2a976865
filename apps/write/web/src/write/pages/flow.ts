// The flow builder: block measures in document order become one column of
// units (lines, atoms, table rows) with absolute tops. Margins collapse as in
// CSS, and breaks pending from one block (a section end, a trailing page
// break) land on the next block's first unit. Typing changes one block, so a
// rebuild keeps the blocks in common at the start and records where the
// unchanged tail begins and how far it moved; the breaker uses that to stop
// re-paginating once its pages line up with the previous ones again.
import type {
  At,
  BreakKind,
  CellMeasure,
  Flow,
  FlowBlockInput,
  FlowReuse,
  MeasureItem,
  Unit,
  WalkMark,
} from './types';

/** Two adjacent margins collapse into one. */
export function collapseMargins(a: number, b: number): number {
  return Math.max(0, a, b) + Math.min(0, a, b);
}

function absolute(at: At | undefined, pos: number): At {
  if (!at) return { kind: 'block', pos };
  if (at.kind === 'cells') return { kind: 'cells', cells: at.cells.map((c) => c + pos) };
  return { kind: at.kind, pos: at.pos + pos };
}

function sameInput(a: FlowBlockInput, b: FlowBlockInput, dPos: number): boolean {
  return (
    a.measure === b.measure &&
    a.section === b.section &&
    a.region === b.region &&
    a.pos + dPos === b.pos
  );
}

function sameMark(a: WalkMark, b: WalkMark): boolean {
  return a.prevMb === b.prevMb && a.pending === b.pending && a.pendingColumn === b.pendingColumn;
}

/**
 * Builds the flow. `sectionBreak` gives the break that the end of a section
 * asks for (none for a continuous start on a page of the same size).
 *
 * Given the previous flow, the rebuild takes it over: the kept tail's units
 * and records are displaced in place rather than copied, so that a keystroke
 * costs little more than the blocks it changed. The previous flow must not
 * be used afterwards.
 */
export function buildFlow(
  inputs: FlowBlockInput[],
  sectionBreak: (section: number) => BreakKind | undefined,
  key: string,
  previous?: Flow,
): Flow {
  const flow: Flow = {
    key,
    units: [],
    paras: [],
    tables: [],
    regions: [],
    blocks: [],
    footnotes: new Map(),
    end: 0,
    inputs,
    marks: [],
  };
  let start = 0;
  let tailNew = inputs.length;
  let tailOld = -1;
  const reusable = previous !== undefined && previous.key === key;
  if (reusable) {
    const old = previous.inputs;
    const limit = Math.min(old.length, inputs.length);
    while (start < limit && sameInput(old[start]!, inputs[start]!, 0)) start++;
    // Nothing changed: rebuild the last block, so that the walk's end state is known.
    if (start === inputs.length && start === old.length && start > 0) start--;
    // A column region is laid out as a whole: rebuild it from its first block.
    while (start > 0 && inputs[start - 1]!.region) start--;
    // Notes blocks hold the footnote measures; they are always rebuilt.
    while (start > 0 && inputs[start - 1]!.measure.kind === 'notes') start--;
    const dPos = inputs.length > 0 && old.length > 0 ? inputs.at(-1)!.pos - old.at(-1)!.pos : 0;
    let n = 0;
    while (
      n < limit - start &&
      sameInput(old[old.length - 1 - n]!, inputs[inputs.length - 1 - n]!, dPos)
    )
      n++;
    tailNew = inputs.length - n;
    tailOld = old.length - n;
    // A tail that opens with region blocks could merge with a region rebuilt
    // before it: it begins after them.
    while (tailNew < inputs.length && inputs[tailNew]!.region) {
      tailNew++;
      tailOld++;
    }
    if (tailNew >= inputs.length) tailOld = -1;
    const mark = previous.marks[start];
    if (start > 0 && mark) {
      flow.units = previous.units.slice(0, mark.unit);
      flow.paras = previous.paras.slice(0, mark.para);
      flow.tables = previous.tables.slice(0, mark.table);
      flow.regions = previous.regions.slice(0, mark.region);
      flow.blocks = previous.blocks.slice(0, start);
      flow.marks = previous.marks.slice(0, start);
      for (let i = 0; i < start; i++) {
        for (const note of inputs[i]!.measure.footnotes ?? []) flow.footnotes.set(note.id, note);
      }
    } else start = 0;
  }

  const resumeMark = start > 0 ? previous?.marks[start] : undefined;
  const state = resumeMark
    ? { ...resumeMark }
    : {
        unit: 0,
        para: 0,
        table: 0,
        region: 0,
        prevBottom: 0,
        prevMb: 0,
        pending: undefined as BreakKind | undefined,
        pendingColumn: false,
      };
  const reuse: FlowReuse | undefined = reusable
    ? { from: flow.units.length, tail: -1, units: 0, blocks: 0, y: 0, pos: 0, aligned: false }
    : undefined;

  let openRegion = -1;
  let regionSection = -1;
  if (start > 0 && inputs[start - 1]!.region) {
    openRegion = flow.regions.length - 1;
    regionSection = inputs[start - 1]!.section;
  }
  for (let b = start; b < inputs.length; b++) {
    const input = inputs[b]!;
    const m = input.measure;
    const mark: WalkMark = {
      unit: flow.units.length,
      para: flow.paras.length,
      table: flow.tables.length,
      region: flow.regions.length,
      prevBottom: state.prevBottom,
      prevMb: state.prevMb,
      pending: state.pending,
      pendingColumn: state.pendingColumn,
    };
    if (reuse && previous && b === tailNew && tailOld >= 0 && (b === 0) === (tailOld === 0)) {
      const was = previous.marks[tailOld];
      if (was && sameMark(was, mark)) {
        keepTail(flow, previous, start, tailOld, b, mark, reuse);
        for (let i = b; i < inputs.length; i++) {
          const notes = inputs[i]!.measure.footnotes;
          if (notes) for (const note of notes) flow.footnotes.set(note.id, note);
        }
        flow.end = previous.end + reuse.y;
        flow.reuse = reuse;
        return flow;
      }
    }
    flow.marks.push(mark);
    for (const note of m.footnotes ?? []) flow.footnotes.set(note.id, note);
    if (m.kind === 'notes' && m.items.length === 0) {
      flow.blocks.push({ top: b, child: -1, y: state.prevBottom, bottom: state.prevBottom });
      continue;
    }
    const collapse = b === 0 ? Math.max(0, m.mt) : collapseMargins(state.prevMb, m.mt);
    const top = state.prevBottom + collapse;
    const blockIndex = flow.blocks.length;
    flow.blocks.push({ top: b, child: -1, y: top, bottom: top + m.height });

    let region: number | undefined;
    if (input.region) {
      if (openRegion < 0 || regionSection !== input.section) {
        flow.regions.push({
          first: flow.units.length,
          last: flow.units.length - 1,
          columns: m.columns ?? [],
          top,
          bottom: top,
        });
        openRegion = flow.regions.length - 1;
        regionSection = input.section;
      }
      region = openRegion;
    } else openRegion = -1;

    const paraBase = flow.paras.length;
    for (const p of m.paras) {
      flow.paras.push({
        first: flow.units.length + p.first,
        last: flow.units.length + p.last,
        widow: p.flow.widowControl !== false,
        keepLines: p.flow.keepLines === true,
        keepNext: p.flow.keepNext === true,
      });
    }
    const paraOf = new Int32Array(m.items.length).fill(-1);
    m.paras.forEach((p, i) => paraOf.fill(paraBase + i, p.first, p.last + 1));
    const table = m.kind === 'table' ? flow.tables.length : undefined;
    if (table !== undefined) {
      flow.tables.push({
        first: flow.units.length,
        last: flow.units.length + m.items.length - 1,
        headerRows: m.headerRows ?? 0,
        headerHeight: m.headerHeight ?? 0,
        block: blockIndex,
      });
    }
    const items: MeasureItem[] =
      m.items.length > 0 ? m.items : [{ kind: 'atom', top: 0, bottom: m.height }];
    items.forEach((item, i) => {
      const unit: Unit = {
        kind: item.kind,
        top: top + item.top,
        bottom: top + item.bottom,
        anchorTop: top + (item.anchorTop ?? item.top),
        at: absolute(i === 0 ? undefined : item.at, input.pos),
        block: blockIndex,
        para: paraOf[i] ?? -1,
        section: input.section,
        collapse: i === 0 ? collapse : 0,
      };
      if (i === 0 && item.at) unit.at = absolute(item.at, input.pos);
      if (item.ink !== undefined) unit.ink = top + item.ink;
      if (item.notes && item.notes.length > 0) unit.notes = item.notes;
      let column = item.columnBreakBefore === true;
      if (i === 0) {
        if (state.pending) unit.breakBefore = state.pending;
        column ||= state.pendingColumn;
        state.pending = undefined;
        state.pendingColumn = false;
      }
      if (item.pageBreakBefore) unit.breakBefore ??= 'page';
      if (column) {
        if (region !== undefined) unit.columnBreakBefore = true;
        else unit.breakBefore ??= 'page';
      }
      if (table !== undefined) {
        unit.table = table;
        unit.row = i;
        if (item.header) unit.header = true;
        if (item.cantSplit) unit.cantSplit = true;
        if (item.cells) unit.cells = shiftCells(item.cells, top, input.pos);
      }
      if (region !== undefined) unit.region = region;
      flow.units.push(unit);
    });
    if (region !== undefined) {
      const r = flow.regions[region]!;
      r.last = flow.units.length - 1;
      r.bottom = top + m.height;
    }
    for (const p of m.paras) {
      if (p.sectionEnd !== undefined) {
        const kind = sectionBreak(input.section);
        if (kind) state.pending = kind;
      }
    }
    if (m.breakAfter === 'page') state.pending ??= 'page';
    if (m.breakAfter === 'column') state.pendingColumn = true;
    state.prevBottom = top + m.height;
    state.prevMb = m.mb;
  }
  flow.end = state.prevBottom + Math.max(0, state.prevMb);
  if (reuse) flow.reuse = reuse;
  return flow;
}

function shiftAt(at: At, d: number) {
  if (at.kind !== 'cells') at.pos += d;
  else for (let i = 0; i < at.cells.length; i++) at.cells[i]! += d;
}

/**
 * Appends the previous flow's records from its block `from` on, displaced
 * so that it becomes block `to` where `mark` says: by the differences of
 * height, position and count, which `reuse` records.
 */
function keepTail(
  flow: Flow,
  previous: Flow,
  start: number,
  from: number,
  to: number,
  mark: WalkMark,
  reuse: FlowReuse,
) {
  const was = previous.marks[from]!;
  const dy = mark.prevBottom - was.prevBottom;
  const du = mark.unit - was.unit;
  const dPara = mark.para - was.para;
  const dTable = mark.table - was.table;
  const dRegion = mark.region - was.region;
  const dBlocks = to - from;
  const dPos = flow.inputs[to]!.pos - previous.inputs[from]!.pos;
  reuse.tail = mark.unit;
  reuse.units = du;
  reuse.blocks = dBlocks;
  reuse.y = dy;
  reuse.pos = dPos;
  reuse.aligned = dTable === 0 && dRegion === 0;
  // Where the rebuild began; the records before it are shared by both flows.
  const kept = start > 0 ? previous.marks[start]! : undefined;
  const units = join(flow.units, previous.units, kept?.unit ?? 0, was.unit);
  for (let i = mark.unit; i < units.length; i++) {
    const u = units[i]!;
    u.top += dy;
    u.bottom += dy;
    u.anchorTop += dy;
    if (u.ink !== undefined) u.ink += dy;
    if (dPos !== 0) shiftAt(u.at, dPos);
    u.block += dBlocks;
    if (u.para >= 0) u.para += dPara;
    if (u.table !== undefined) u.table += dTable;
    if (u.region !== undefined) u.region += dRegion;
    if (u.cells) shiftCellsInPlace(u.cells, dy, dPos);
  }
  const paras = join(flow.paras, previous.paras, kept?.para ?? 0, was.para);
  for (let i = mark.para; i < paras.length; i++) {
    const p = paras[i]!;
    p.first += du;
    p.last += du;
  }
  const tables = join(flow.tables, previous.tables, kept?.table ?? 0, was.table);
  for (let i = mark.table; i < tables.length; i++) {
    const t = tables[i]!;
    t.first += du;
    t.last += du;
    t.block += dBlocks;
  }
  const regions = join(flow.regions, previous.regions, kept?.region ?? 0, was.region);
  for (let i = mark.region; i < regions.length; i++) {
    const r = regions[i]!;
    r.first += du;
    r.last += du;
    r.top += dy;
    r.bottom += dy;
  }
  const blocks = join(flow.blocks, previous.blocks, start, from);
  for (let i = to; i < blocks.length; i++) {
    const b = blocks[i]!;
    b.top += dBlocks;
    b.y += dy;
    b.bottom += dy;
  }
  const marks = join(flow.marks, previous.marks, start, from);
  for (let i = to; i < marks.length; i++) {
    const m = marks[i]!;
    m.unit += du;
    m.para += dPara;
    m.table += dTable;
    m.region += dRegion;
    m.prevBottom += dy;
  }
  Object.assign(flow, { units, paras, tables, regions, blocks, marks });
}

function shiftCellsInPlace(cells: CellMeasure[], dy: number, dPos: number) {
  for (const cell of cells) {
    cell.bottom += dy;
    for (const line of cell.lines) {
      line.top += dy;
      line.bottom += dy;
      if (line.at) shiftAt(line.at, dPos);
    }
  }
}

/** Rebuilt records beyond this count are joined to the tail by copying, not by one splice call. */
const SPLICE_LIMIT = 4096;

/**
 * The records of `head` followed by those of `old` from `oldHead` on. Both
 * begin with the same `same` records; the previous array is spliced in place
 * so that a small change does not copy a long tail.
 */
function join<T>(head: T[], old: T[], same: number, oldHead: number): T[] {
  if (head.length - same > SPLICE_LIMIT) return head.concat(old.slice(oldHead));
  old.splice(same, oldHead - same, ...head.slice(same));
  return old;
}

function shiftCells(cells: NonNullable<MeasureItem['cells']>, top: number, pos: number) {
  return cells.map((c) => ({
    bottom: top + c.bottom,
    lines: c.lines.map((l) => ({
      top: top + l.top,
      bottom: top + l.bottom,
      ...(l.at ? { at: absolute(l.at, pos) } : {}),
    })),
  }));
}
