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
    if (start < inputs.length || old.length !== inputs.length) {
      const dPos = inputs.length > 0 && old.length > 0 ? inputs.at(-1)!.pos - old.at(-1)!.pos : 0;
      let n = 0;
      while (
        n < limit - start &&
        sameInput(old[old.length - 1 - n]!, inputs[inputs.length - 1 - n]!, dPos)
      )
        n++;
      tailNew = inputs.length - n;
      tailOld = old.length - n;
    }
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
  let reuse: FlowReuse | undefined =
    reusable && start < inputs.length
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
    flow.marks.push(mark);
    if (reuse && b === tailNew && tailOld >= 0 && previous) {
      const was = previous.marks[tailOld];
      const wasTop = previous.blocks[tailOld];
      if (was && wasTop && sameMark(was, mark)) {
        const collapse = b === 0 ? Math.max(0, m.mt) : collapseMargins(state.prevMb, m.mt);
        reuse.tail = mark.unit;
        reuse.units = mark.unit - was.unit;
        reuse.blocks = b - tailOld;
        reuse.y = state.prevBottom + collapse - wasTop.y;
        reuse.pos = input.pos - previous.inputs[tailOld]!.pos;
        reuse.aligned = mark.table === was.table && mark.region === was.region;
      }
    }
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
