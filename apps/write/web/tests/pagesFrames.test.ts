// Kept records move through shared frames: after any sequence of rebuilds
// (a shared head, rebuilt records, a displaced tail), every record must read
// what eager displacement would give, and the frames must stay exact runs,
// or a later move would reach records outside its tail.
import { describe, expect, it } from 'vitest';
import { displaceTail, Framer, headOf, join, type Frame } from '../src/write/pages/frames';

class Rec {
  constructor(
    public frame: Frame,
    readonly _v: number,
  ) {}
  get v() {
    return this._v + this.frame.unit;
  }
}

function random(seed: number) {
  let s = seed >>> 0;
  return (n: number) => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return Math.floor((s / 2 ** 32) * n);
  };
}

/** Each frame begins where it says and covers exactly its run. */
function exact(list: Rec[]) {
  for (let i = 0; i < list.length;) {
    const f = list[i]!.frame;
    expect(f.start).toBe(i);
    for (let j = i; j < i + f.size; j++) expect(list[j]!.frame).toBe(f);
    expect(list[i + f.size]?.frame).not.toBe(f);
    i += f.size;
  }
}

describe('frames', () => {
  it.each([1, 2, 3, 4])('move only the kept tail over random rebuilds (seed %i)', (seed) => {
    const rnd = random(seed);
    // Frames of three records, so that every edge meets a frame boundary.
    const build = (from: number, values: number[], into: Rec[]) => {
      const framer = new Framer(3);
      values.forEach((v, i) => into.push(new Rec(framer.next(from + i), v)));
    };
    let list: Rec[] = [];
    let want = Array.from({ length: 40 }, (_, i) => i * 10);
    build(0, want, list);
    for (let step = 0; step < 200; step++) {
      const same = rnd(want.length + 1);
      const from = same + rnd(Math.min(6, want.length - same + 1));
      const rebuilt = Array.from({ length: rnd(5) }, () => 1000 + rnd(1000));
      const d = rnd(7) - 3;
      const head = headOf(list, same);
      build(same, rebuilt, head);
      const dIndex = head.length - from;
      if (rnd(4) === 0) {
        // The tail is not kept: the rebuild runs to the end.
        list = head;
        want = [...want.slice(0, same), ...rebuilt];
      } else {
        displaceTail(
          list,
          from,
          { y: 0, pos: 0, unit: d, block: 0, para: 0, table: 0, region: 0 },
          dIndex,
        );
        list = join(list, same, head.slice(same), from);
        want = [...want.slice(0, same), ...rebuilt, ...want.slice(from).map((v) => v + d)];
      }
      expect(list.map((r) => r.v)).toEqual(want);
      exact(list);
    }
  });
});
