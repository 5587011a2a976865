// Pagination of a 20,000-paragraph document from synthetic measures: the
// full run, and the re-layout after one keystroke on page 200 (the flow
// rebuilt from the previous one and the breaker resumed). Aim for the
// keystroke: under 5 ms. Then the layout record after the keystroke, built
// from nothing and from the previous one. Reports; asserts nothing.
import { it } from 'vitest';
import type { Section } from '../src/write/model/types';
import { firstChangedUnit } from '../src/write/pages/changes';
import { buildFlow } from '../src/write/pages/flow';
import { buildLayout } from '../src/write/pages/layout';
import { columnsOf, paginate } from '../src/write/pages/paginate';
import type { BlockMeasure, FlowBlockInput } from '../src/write/pages/types';
import { field, layoutInput, options, para, story, text } from '../tests/pagesFixtures';

const PARAGRAPHS = 20000;
const RUNS = 30;

function median(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!.toFixed(2);
}

it('paginates 20,000 paragraphs and re-lays out a keystroke on page 200', () => {
  let seed = 7;
  const rnd = () => (seed = (seed * 1664525 + 1013904223) >>> 0) / 2 ** 32;
  const measures: BlockMeasure[] = Array.from({ length: PARAGRAPHS }, () =>
    para({ lines: 1 + Math.floor(rnd() * 8), flow: { keepNext: rnd() < 0.05 } }),
  );
  const toInputs = (list: BlockMeasure[]): FlowBlockInput[] => {
    let pos = 0;
    return list.map((measure) => {
      const input = { measure, pos, section: 0, region: false };
      pos += measure.items.length * 100 + 2;
      return input;
    });
  };
  const opts = options();
  const full: number[] = [];
  let flow = buildFlow(toInputs(measures), () => undefined, 'k');
  let result = paginate(flow, opts);
  for (let r = 0; r < 5; r++) {
    const t0 = performance.now();
    flow = buildFlow(toInputs(measures), () => undefined, 'k');
    result = paginate(flow, opts);
    full.push(performance.now() - t0);
  }
  const target = columnsOf(flow, result, result.pages[200]!)[0]!.fragments[0]!.block;
  // A header with the page number and count, as most long documents have.
  const sections = [
    { id: 1, headers: { default: story(field('page'), text(' of '), field('numPages')) } },
  ] as unknown as Section[];
  let layout = buildLayout(layoutInput(flow, result, { sections }));
  const key: number[] = [];
  const keyFlow: number[] = [];
  const layoutFull: number[] = [];
  const layoutKept: number[] = [];
  for (let r = 0; r < RUNS; r++) {
    // A keystroke re-wraps one paragraph: every other one adds a line.
    const old = measures[target]!;
    const lines = old.items.length + (r % 2 === 0 ? 1 : -1);
    measures[target] = para({ lines: Math.max(1, lines) });
    const inputs = toInputs(measures);
    const t0 = performance.now();
    const next = buildFlow(inputs, () => undefined, 'k', flow);
    const t1 = performance.now();
    result = paginate(next, {
      ...opts,
      resume: {
        previous: result,
        firstChanged: firstChangedUnit(flow, next),
        ...(next.reuse ? { tail: next.reuse } : {}),
      },
    });
    key.push(performance.now() - t0);
    keyFlow.push(t1 - t0);
    flow = next;
    const lin = layoutInput(next, result, { sections });
    const t2 = performance.now();
    buildLayout(lin);
    const t3 = performance.now();
    layout = buildLayout(lin, layout);
    layoutFull.push(t3 - t2);
    layoutKept.push(performance.now() - t3);
  }
  console.log(
    `pagination of ${PARAGRAPHS} paragraphs (${flow.units.length} lines, ${result.pages.length} pages): ` +
      `full ${median(full)} ms; keystroke on page 200 ${median(key)} ms ` +
      `(flow ${median(keyFlow)} ms) median of ${RUNS}`,
  );
  console.log(
    `layout record after the keystroke: from nothing ${median(layoutFull)} ms; ` +
      `from the previous one ${median(layoutKept)} ms median of ${RUNS}`,
  );
});
