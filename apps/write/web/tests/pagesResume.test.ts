// Incremental pagination must give exactly what a full run gives: seeded
// random documents (paragraphs with keep rules and footnotes, tables with
// header rows, page breaks, sections, a column region) take random edits, and
// after each the flow is rebuilt from the previous one and the breaker
// resumed; both are compared with a fresh build of everything.
import { describe, expect, it } from 'vitest';
import { firstChangedUnit } from '../src/write/pages/changes';
import { buildFlow } from '../src/write/pages/flow';
import { paginate } from '../src/write/pages/paginate';
import type { BlockMeasure, Flow, FlowBlockInput, PaginateResult } from '../src/write/pages/types';
import { notes, options, para, table } from './pagesFixtures';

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

function toInputs(blocks: Block[], notesBlock: BlockMeasure): FlowBlockInput[] {
  // Sections and regions follow from the block's place, so that edits move them.
  let pos = 0;
  const out: FlowBlockInput[] = [];
  let section = 0;
  blocks.forEach((b) => {
    out.push({ measure: b.measure, pos, section, region: section === 1 });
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
  return rest;
}

function plain(result: PaginateResult) {
  return { ...result, vtop: Array.from(result.vtop) };
}

describe('resumed pagination', () => {
  it.each([1, 2, 3, 4, 5, 6])(
    'equals a full run over random edits (seed %i)',
    (seed) => {
      const rnd = random(seed);
      let noteId = 0;
      const noteIds: number[] = [];
      const nextNote = () => ++noteId;
      const blocks: Block[] = Array.from({ length: 160 }, () => makeBlock(rnd, nextNote, noteIds));
      // Two section ends: the second section has two columns.
      const sectionEnd = (i: number, s: number) => {
        const b = blocks[i]!;
        b.measure = para({ lines: 2, sectionEnd: s });
      };
      sectionEnd(60, 0);
      sectionEnd(75, 1);
      let notesBlock = notes(noteIds.map((id) => ({ id, lines: 1 + (id % 7) })));
      const withColumns = () => {
        for (const input of toInputs(blocks, notesBlock))
          if (input.region && !input.measure.columns)
            input.measure.columns = [
              { x: 0, width: 300 },
              { x: 320, width: 300 },
            ];
      };
      withColumns();
      let flow = buildFlow(toInputs(blocks, notesBlock), sectionBreak, 'k');
      let result = paginate(flow, pageOptions);
      let tails = 0;
      for (let edit = 0; edit < 40; edit++) {
        const i = Math.floor(rnd() * blocks.length);
        const kind = rnd();
        if (blocks[i]!.measure.paras[0]?.sectionEnd !== undefined) continue;
        if (kind < 0.6) blocks[i] = makeBlock(rnd, nextNote, noteIds);
        else if (kind < 0.8) blocks.splice(i, 0, makeBlock(rnd, nextNote, noteIds));
        else blocks.splice(i, 1);
        if (noteIds.length !== notesBlock.footnotes!.length)
          notesBlock = notes(noteIds.map((id) => ({ id, lines: 1 + (id % 7) })));
        withColumns();
        const inputs = toInputs(blocks, notesBlock);
        const next = buildFlow(inputs, sectionBreak, 'k', flow);
        const full = buildFlow(inputs, sectionBreak, 'k');
        expect(strip(next)).toEqual(strip(full));
        const firstChanged = firstChangedUnit(flow, next);
        const resumed = paginate(next, {
          ...pageOptions,
          resume: { previous: result, firstChanged, ...(next.reuse ? { tail: next.reuse } : {}) },
        });
        const fresh = paginate(full, pageOptions);
        expect(plain(resumed)).toEqual(plain(fresh));
        if (next.reuse && next.reuse.tail >= 0) tails++;
        flow = next;
        result = resumed;
      }
      // The edits must exercise the kept tail, where resumed pagination splices.
      expect(tails).toBeGreaterThan(0);
      // Forty deep comparisons of whole layouts: slow on a busy machine.
    },
    60000,
  );
});

describe('a keystroke re-paginates only near the change', () => {
  it('takes the previous pages over once a page opens where it did before', () => {
    // Pages of four two-line paragraphs, each group opened by a page break:
    // a page has room for the added line, and the next one opens as before.
    const measures = Array.from({ length: 400 }, (_, i) =>
      para({ lines: 2, pageBreakBefore: i % 4 === 0 }),
    );
    const toFlowInputs = () => {
      let pos = 0;
      return measures.map((measure) => {
        const input = { measure, pos, section: 0, region: false };
        pos += measure.items.length * 100 + 2;
        return input;
      });
    };
    const flow = buildFlow(toFlowInputs(), () => undefined, 'k');
    const before = paginate(flow, options());
    const lastPage = before.pages.at(-1)!;
    const lastStart = lastPage.start;
    // One more line in a paragraph on page 6.
    measures[21] = para({ lines: 3 });
    const inputs = toFlowInputs();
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
