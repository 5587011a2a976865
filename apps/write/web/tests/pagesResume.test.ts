// Incremental pagination must give exactly what a full run gives: seeded
// random documents (paragraphs with keep rules and footnotes, tables with
// header rows, page breaks, sections, a column region) take random edits, and
// after each the flow is rebuilt from the previous one and the breaker
// resumed; both are compared with a fresh build of everything.
import { describe, expect, it } from 'vitest';
import type { Section } from '../src/write/model/types';
import { firstChangedUnit } from '../src/write/pages/changes';
import { buildFlow } from '../src/write/pages/flow';
import { buildLayout, type LayoutInput, type PageLayout } from '../src/write/pages/layout';
import { pageGeometry } from '../src/write/pages/numbers';
import { columnsOf, paginate } from '../src/write/pages/paginate';
import type { BlockMeasure, Flow, FlowBlockInput, PaginateResult } from '../src/write/pages/types';
import {
  field,
  inputs,
  layoutInput as fixtureInput,
  notes,
  options,
  para,
  plain,
  story,
  table,
} from './pagesFixtures';

/** Inputs of one section for `measures`, each block's position after the one before it. */
function flowInputs(measures: readonly BlockMeasure[]): FlowBlockInput[] {
  let pos = 0;
  return measures.map((measure) => {
    const input = { measure, pos, section: 0, region: false };
    pos += measure.items.length * 100 + 2;
    return input;
  });
}

function random(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

interface Block {
  measure: BlockMeasure;
  section: number;
  region: boolean;
}

function makeBlock(rnd: () => number, nextNote: () => number, noteIds: number[]): Block {
  const r = rnd();
  if (r < 0.08) {
    const rows = Array.from({ length: 2 + Math.floor(rnd() * 12) }, (_, i) => ({
      header: i === 0 && rnd() < 0.6,
      cantSplit: rnd() < 0.2,
      cells: rnd() < 0.15 ? [3 + Math.floor(rnd() * 14), 2] : [1 + Math.floor(rnd() * 2)],
    }));
    return { measure: table(rows), section: 0, region: false };
  }
  const lines = 1 + Math.floor(rnd() * 9);
  const notesAt: Record<number, number[]> = {};
  if (rnd() < 0.1) {
    const id = nextNote();
    noteIds.push(id);
    notesAt[Math.floor(rnd() * lines)] = [id];
  }
  return {
    measure: para({
      lines,
      flow: {
        widowControl: rnd() < 0.8,
        keepLines: rnd() < 0.1,
        keepNext: rnd() < 0.15,
      },
      notes: notesAt,
      pageBreakBefore: rnd() < 0.03,
      height: rnd() < 0.1 ? 30 : 20,
    }),
    section: 0,
    region: false,
  };
}

type Kept = WeakMap<
  Block,
  { measure: BlockMeasure; pos: number; section: number; region: boolean }
>;

/**
 * The flow's inputs of the blocks. Given `kept`, a block's input stays the
 * same object while its measure and section do, and moves with its block,
 * as the page's inputs read their block's place.
 */
function toInputs(blocks: Block[], notesBlock: BlockMeasure, kept?: Kept): FlowBlockInput[] {
  // Sections and regions follow from the block's place, so that edits move them.
  let pos = 0;
  const out: FlowBlockInput[] = [];
  let section = 0;
  blocks.forEach((b) => {
    const region = section === 1;
    let input = kept?.get(b);
    if (
      input &&
      input.measure === b.measure &&
      input.section === section &&
      input.region === region
    )
      input.pos = pos;
    else {
      input = { measure: b.measure, pos, section, region };
      kept?.set(b, input);
    }
    out.push(input);
    pos += b.measure.items.length * 100 + 2;
    const end = b.measure.paras[0]?.sectionEnd;
    if (end !== undefined) section++;
  });
  out.push({ measure: notesBlock, pos, section, region: false });
  return out;
}

const sectionBreak = (s: number) => (s === 0 ? 'page' : s === 1 ? 'odd' : undefined);
const pageOptions = options({ numberStart: (s) => (s === 2 ? 1 : undefined) });

function strip(flow: Flow) {
  const { reuse: _r, marks: _m, inputs: _i, ...rest } = flow;
  return plain(rest);
}

// Headers that count the pages of the document and of the section, a
// section numbered in roman, and ruled columns: what a kept sheet may not keep.
const sections = [
  { id: 1, headers: { default: story(field('page'), field('numPages'), field('sectionPages')) } },
  {
    id: 2,
    pageNumberFormat: 'upperRoman',
    titlePage: true,
    headers: { first: story(field('sectionPages')) },
    footers: { default: story(field('page')) },
  },
  { id: 3, footers: { default: story(field('sectionPages'), field('numPages')) } },
] as unknown as Section[];
const geometry = [pageGeometry(undefined), pageGeometry(undefined), pageGeometry(undefined)];

function layoutInput(flow: Flow, result: PaginateResult): LayoutInput {
  const notePages = new Map<number, number>();
  result.pages.forEach((p, i) => p.footnotes.forEach((n) => notePages.set(n.id, i)));
  return fixtureInput(flow, result, {
    sections,
    geometry,
    ruled: (s) => s === 1,
    noteLabels: () => new Map([...notePages].map(([id, page]) => [id, `${id}@${page}`])),
  });
}

/** A layout as its readers see it: the flow and result it carries are compared apart. */
/** Every page's fragments, whether the page keeps them or they follow from the flow. */
const fragmentsOf = (flow: Flow, result: PaginateResult) =>
  result.pages.map((page) => columnsOf(flow, result, page));

function record(layout: PageLayout) {
  const { flow: _f, result: _r, ...rest } = layout;
  return plain(rest);
}

/**
 * Random edits on a random document of `length` blocks: blocks retyped,
 * inserted and deleted, and footnotes changing height. After each, the
 * rebuilt flow and the resumed pagination must equal fresh ones. Gives the
 * number of units the rebuilds kept in the flow's tails.
 */
function editsMatchFullRuns(seed: number, length: number, edits: number, keep = false): number {
  const kept: Kept | undefined = keep ? new WeakMap() : undefined;
  const rnd = random(seed);
  let noteId = 0;
  const noteIds: number[] = [];
  const nextNote = () => ++noteId;
  const blocks: Block[] = Array.from({ length }, () => makeBlock(rnd, nextNote, noteIds));
  // Two section ends: the second section has two columns.
  const sectionEnd = (i: number, s: number) => {
    const b = blocks[i]!;
    b.measure = para({ lines: 2, sectionEnd: s });
  };
  sectionEnd(60, 0);
  sectionEnd(75, 1);
  const noteLines = new Map<number, number>();
  const notesOf = () =>
    notes(noteIds.map((id) => ({ id, lines: noteLines.get(id) ?? 1 + (id % 7) })));
  let notesBlock = notesOf();
  const withColumns = () => {
    for (const input of toInputs(blocks, notesBlock))
      if (input.region && !input.measure.columns)
        input.measure.columns = [
          { x: 0, width: 300 },
          { x: 320, width: 300 },
        ];
  };
  withColumns();
  let flow = buildFlow(toInputs(blocks, notesBlock, kept), sectionBreak, 'k');
  let result = paginate(flow, pageOptions);
  let layout = buildLayout(layoutInput(flow, result));
  let tails = 0;
  let keptUnits = 0;
  let keptPages = 0;
  for (let edit = 0; edit < edits; edit++) {
    const i = Math.floor(rnd() * blocks.length);
    const kind = rnd();
    if (blocks[i]!.measure.paras[0]?.sectionEnd !== undefined) continue;
    if (kind < 0.55) blocks[i] = makeBlock(rnd, nextNote, noteIds);
    else if (kind < 0.75) blocks.splice(i, 0, makeBlock(rnd, nextNote, noteIds));
    else if (kind < 0.95 || noteIds.length === 0) blocks.splice(i, 1);
    else noteLines.set(noteIds[Math.floor(rnd() * noteIds.length)]!, 1 + Math.floor(rnd() * 12));
    if (noteIds.length !== notesBlock.footnotes!.length || kind >= 0.95) notesBlock = notesOf();
    withColumns();
    const inputs = toInputs(blocks, notesBlock, kept);
    const next = buildFlow(inputs, sectionBreak, 'k', flow);
    const full = buildFlow(inputs, sectionBreak, 'k');
    expect(strip(next)).toEqual(strip(full));
    const firstChanged = firstChangedUnit(flow, next);
    const resumed = paginate(next, {
      ...pageOptions,
      resume: { previous: result, firstChanged, ...(next.reuse ? { tail: next.reuse } : {}) },
      // Unit tops written over: every unit's must be set again, none left from before.
      spare: new Float64Array(next.units.length).fill(NaN),
    });
    const fresh = paginate(full, pageOptions);
    expect(plain(resumed)).toEqual(plain(fresh));
    expect(fragmentsOf(next, resumed)).toEqual(fragmentsOf(full, fresh));
    const built = buildLayout(layoutInput(next, resumed), layout);
    expect(record(built)).toEqual(record(buildLayout(layoutInput(full, fresh))));
    keptPages += built.sheets.filter((s, p) => s === layout.sheets[p]).length;
    if (next.reuse && next.reuse.tail >= 0) {
      tails++;
      keptUnits += next.units.length - next.reuse.tail;
    }
    flow = next;
    result = resumed;
    layout = built;
  }
  // The edits must exercise the kept tail, where resumed pagination splices,
  // and the layout must take kept sheets over.
  expect(tails).toBeGreaterThan(0);
  expect(keptPages).toBeGreaterThan(0);
  return keptUnits;
}

// Deep comparisons of whole layouts after every edit: slow on a busy machine.
describe('resumed pagination', () => {
  it.each([1, 2, 3, 4, 5, 6])(
    'equals a full run over random edits (seed %i)',
    (seed) => {
      editsMatchFullRuns(seed, 160, 40);
    },
    60000,
  );

  it('equals a full run over edits in a long document, whose records span many frames', () => {
    editsMatchFullRuns(7, 1500, 12);
  }, 60000);

  it.each([8, 9])(
    'equals a full run when the inputs of unchanged blocks are kept and move with them (seed %i)',
    // The rebuilds keep as much of the tail as with new inputs each time.
    (seed) =>
      expect(editsMatchFullRuns(seed, 160, 40, true)).toBe(editsMatchFullRuns(seed, 160, 40)),
    60000,
  );
});

it('rebuilds the kept sheets of a section that gained a page while another lost one', () => {
  // Ten one-page paragraphs a section: the first section gains a page, the
  // second loses one, and the pages after the second change are kept.
  const blocks = Array.from({ length: 24 }, (_, i) =>
    para({ lines: 10, ...(i === 11 ? { sectionEnd: 0 } : {}) }),
  );
  const toFlowInputs = () => {
    let pos = 0;
    let section = 0;
    return blocks.map((measure) => {
      const input = { measure, pos, section, region: false };
      pos += measure.items.length * 100 + 2;
      if (measure.paras[0]?.sectionEnd !== undefined) section++;
      return input;
    });
  };
  const flow = buildFlow(toFlowInputs(), sectionBreak, 'k');
  const before = paginate(flow, pageOptions);
  const layout = buildLayout(layoutInput(flow, before));
  blocks[3] = para({ lines: 14 });
  blocks.splice(15, 1);
  const inputs = toFlowInputs();
  const next = buildFlow(inputs, sectionBreak, 'k', flow);
  const resumed = paginate(next, {
    ...pageOptions,
    resume: { previous: before, firstChanged: firstChangedUnit(flow, next), tail: next.reuse! },
  });
  const full = buildFlow(inputs, sectionBreak, 'k');
  const fresh = buildLayout(layoutInput(full, paginate(full, pageOptions)));
  const built = buildLayout(layoutInput(next, resumed), layout);
  expect(built.sheets.length).toBe(layout.sheets.length);
  expect(built.sheets.at(-1)).not.toBe(layout.sheets.at(-1));
  expect(record(built)).toEqual(record(fresh));
});

describe('a keystroke re-paginates only near the change', () => {
  // Forty paragraphs, the third referencing footnote 1 and the fifth footnote 2.
  const doc = () => {
    const blocks = Array.from({ length: 40 }, (_, i) =>
      para({
        lines: 3,
        ...(i === 2 ? { notes: { 0: [1] } } : i === 4 ? { notes: { 1: [2] } } : {}),
      }),
    );
    blocks.push(
      notes([
        { id: 1, lines: 2 },
        { id: 2, lines: 3 },
      ]),
    );
    return blocks;
  };
  it.each([
    ['a paragraph retyped', (b: BlockMeasure[]) => (b[30] = para({ lines: 4 })), false],
    [
      'the notes measured again at the same heights',
      (b: BlockMeasure[]) =>
        (b[40] = notes([
          { id: 1, lines: 2 },
          { id: 2, lines: 3 },
        ])),
      false,
    ],
    [
      'a footnote grown',
      (b: BlockMeasure[]) =>
        (b[40] = notes([
          { id: 1, lines: 2 },
          { id: 2, lines: 4 },
        ])),
      true,
    ],
    ['a footnote gone', (b: BlockMeasure[]) => (b[40] = notes([{ id: 2, lines: 3 }])), true],
  ] as const)(
    '%s: resumes from the page of the change, or from the start when notes changed',
    (_, edit, fromStart) => {
      const blocks = doc();
      const flow = buildFlow(inputs({ blocks }), () => undefined, 'k');
      edit(blocks);
      const next = buildFlow(inputs({ blocks }), () => undefined, 'k', flow);
      expect(firstChangedUnit(flow, next)).toBe(fromStart ? 0 : next.reuse!.from);
      expect(next.reuse!.from).toBeGreaterThan(0);
    },
  );

  it.each([
    ['a line added to a paragraph', (m: BlockMeasure[]) => m.splice(150, 1, para({ lines: 6 }))],
    ['a paragraph inserted', (m: BlockMeasure[]) => m.splice(150, 0, para({ lines: 1 }))],
    ['a paragraph removed', (m: BlockMeasure[]) => m.splice(150, 1)],
    ['the first paragraph retyped', (m: BlockMeasure[]) => m.splice(0, 1, para({ lines: 2 }))],
    ['a paragraph added at the end', (m: BlockMeasure[]) => m.push(para({ lines: 3 }))],
  ] as const)(
    '%s: told which ends are the previous ones, builds the flow it builds comparing them',
    (_, edit) => {
      const measures = Array.from({ length: 300 }, (_, i) =>
        para({ lines: 1 + (i % 5), flow: { keepNext: i % 7 === 0 } }),
      );
      const told = buildFlow(flowInputs(measures), () => undefined, 'k');
      const compared = buildFlow(flowInputs(measures), () => undefined, 'k');
      const before = measures.slice();
      edit(measures);
      let head = 0;
      while (head < measures.length && measures[head] === before[head]) head++;
      let tail = 0;
      while (tail < measures.length - head && measures.at(-1 - tail) === before.at(-1 - tail))
        tail++;
      const inputs = flowInputs(measures);
      const positions = inputs.map((i) => i.pos);
      const next = buildFlow(inputs, () => undefined, 'k', told, [], positions, { head, tail });
      const expected = buildFlow(inputs, () => undefined, 'k', compared);
      expect(plain(next.reuse)).toEqual(plain(expected.reuse));
      expect(plain(paginate(next, options()))).toEqual(plain(paginate(expected, options())));
      expect(plain(paginate(next, options()))).toEqual(
        plain(
          paginate(
            buildFlow(inputs, () => undefined, 'k'),
            options(),
          ),
        ),
      );
    },
  );

  it('takes the previous pages over once a page opens where it did before', () => {
    // Pages of four two-line paragraphs, each group opened by a page break:
    // a page has room for the added line, and the next one opens as before.
    const measures = Array.from({ length: 400 }, (_, i) =>
      para({ lines: 2, pageBreakBefore: i % 4 === 0 }),
    );
    const flow = buildFlow(flowInputs(measures), () => undefined, 'k');
    const before = paginate(flow, options());
    const lastPage = before.pages.at(-1)!;
    const lastStart = lastPage.start;
    // One more line in a paragraph on page 6.
    measures[21] = para({ lines: 3 });
    const inputs = flowInputs(measures);
    const fresh = paginate(
      buildFlow(inputs, () => undefined, 'k'),
      options(),
    );
    const next = buildFlow(inputs, () => undefined, 'k', flow);
    expect(next.reuse?.tail).toBeGreaterThan(0);
    const resumed = paginate(next, {
      ...options(),
      resume: { previous: before, firstChanged: firstChangedUnit(flow, next), tail: next.reuse! },
    });
    expect(plain(resumed)).toEqual(plain(fresh));
    // The last page is the previous one, displaced by the added line.
    expect(resumed.pages.at(-1)).toBe(lastPage);
    expect(lastPage.start).toBe(lastStart + 1);
  });
});
