// Sums up a Chromium performance trace that the page benchmark kept
// (FENNORY_BENCH_TRACE): each task of the page's main thread longer than
// the given milliseconds (16 by default), with the trace events directly
// inside it and the functions the sampling profiler found it running,
// by their own time and by the time they were on the stack.
//   node bench/longTasks.mjs trace.json [ms] [--brief]
import { readFileSync } from 'node:fs';

const [file, limit = '16'] = process.argv.slice(2).filter((a) => a !== '--brief');
if (!file) {
  console.error('usage: node bench/longTasks.mjs trace.json [ms]');
  process.exit(2);
}
const raw = JSON.parse(readFileSync(file, 'utf8'));
const events = Array.isArray(raw) ? raw : raw.traceEvents;
// The page's renderer: another tab's (the blank one a context opens) may be traced too.
const main = events
  .filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
  .map((t) => ({ ...t, n: events.filter((e) => e.pid === t.pid && e.tid === t.tid).length }))
  .sort((a, b) => b.n - a.n)[0];
if (!main) throw new Error('no renderer main thread in the trace');
const onMain = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X');
onMain.sort((a, b) => a.ts - b.ts || b.dur - a.dur);

// The profiler's samples, as times and stacks.
const nodes = new Map();
const samples = [];
let clock = 0;
for (const e of events) {
  if (e.pid !== main.pid) continue;
  if (e.name === 'Profile') clock = e.args.data.startTime;
  if (e.name !== 'ProfileChunk') continue;
  const { cpuProfile, timeDeltas } = e.args.data;
  for (const n of cpuProfile?.nodes ?? []) nodes.set(n.id, n);
  (cpuProfile?.samples ?? []).forEach((id, i) => {
    clock += timeDeltas[i];
    samples.push({ t: clock, id });
  });
}
const frameName = (n) => {
  const f = n.callFrame;
  const file = f.url ? f.url.split('/').pop() : '';
  return `${f.functionName || '(anonymous)'}${file ? ` ${file}:${f.lineNumber + 1}` : ''}`;
};

const top = (counts, n) =>
  [...counts]
    .sort((a, b) => b[1] - a[1])
    .slice(0, n)
    .map(([k, v]) => `      ${v.toFixed(1).padStart(6)} ms  ${k}`)
    .join('\n');

const tasks = onMain.filter((e) => e.name === 'RunTask' && e.dur / 1000 > Number(limit));
// A timer's task is the page's own deferred work (pagination, publishing).
const timers = tasks.filter((task) =>
  onMain.some((e) => e.name === 'TimerFire' && e.ts >= task.ts && e.ts < task.ts + task.dur),
);
const longest = (list) => Math.max(0, ...list.map((t) => t.dur / 1000)).toFixed(1);
console.log(
  `${tasks.length} tasks over ${limit} ms, longest ${longest(tasks)} ms; ` +
    `${timers.length} of them timers' tasks, longest ${longest(timers)} ms`,
);
if (process.argv.includes('--brief')) process.exit(0);
for (const task of tasks) {
  const end = task.ts + task.dur;
  const inside = new Map();
  for (const e of onMain) {
    if (e === task || e.ts < task.ts || e.ts + e.dur > end) continue;
    if (e.name === 'RunTask') continue;
    inside.set(e.name, (inside.get(e.name) ?? 0) + e.dur / 1000);
  }
  const own = new Map();
  const held = new Map();
  const within = samples.filter((s) => s.t >= task.ts && s.t <= end);
  const step = within.length > 0 ? task.dur / 1000 / within.length : 0;
  for (const s of within) {
    const node = nodes.get(s.id);
    if (!node) continue;
    const name = frameName(node);
    own.set(name, (own.get(name) ?? 0) + step);
    const seen = new Set();
    for (let n = node; n; n = nodes.get(n.parent)) {
      const k = frameName(n);
      if (seen.has(k)) continue;
      seen.add(k);
      held.set(k, (held.get(k) ?? 0) + step);
    }
  }
  console.log(
    `task of ${(task.dur / 1000).toFixed(1)} ms at ${((task.ts - tasks[0].ts) / 1000).toFixed(0)} ms`,
  );
  console.log(`    events inside (summed, nested ones count again):\n${top(inside, 8)}`);
  console.log(`    own time:\n${top(own, 10)}`);
  console.log(`    on the stack:\n${top(held, 14)}`);
}
