// Sums up a sampled heap profile kept by pagesLive.bench.test.ts
// (FENNORY_BENCH_HEAP): the allocation sites by bytes, per key, largest
// first. Usage: node bench/heapSites.mjs <profile.json> [keys] [count]
import { readFileSync } from 'node:fs';

const [file, keysArg = '10', countArg = '30'] = process.argv.slice(2);
const profile = JSON.parse(readFileSync(file, 'utf8'));
const keys = Number(keysArg);
const sites = new Map();
let total = 0;
const stack = [[profile.head, '']];
for (let item = stack.pop(); item; item = stack.pop()) {
  const [node, caller] = item;
  const f = node.callFrame;
  const file = f.url.split('/').pop() ?? '';
  const here = `${f.functionName || '(anonymous)'} ${file}:${f.lineNumber + 1}:${f.columnNumber + 1}`;
  if (node.selfSize > 0) {
    const site = `${here} <- ${caller}`;
    sites.set(site, (sites.get(site) ?? 0) + node.selfSize);
    total += node.selfSize;
  }
  for (const child of node.children) stack.push([child, here]);
}
console.log(`total ${(total / keys / 1e6).toFixed(2)} MB a key`);
for (const [site, bytes] of [...sites].sort((a, b) => b[1] - a[1]).slice(0, Number(countArg)))
  console.log(`${(bytes / keys / 1e6).toFixed(2).padStart(7)} MB  ${site}`);
