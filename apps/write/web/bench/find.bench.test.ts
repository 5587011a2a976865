// Finding every "the" in a 20,000-paragraph document on the page's path:
// the match search the find bar runs on each transaction, and with it the
// decorations. The core's side is bench/write/find_bench.cpp (the
// "find" request over the same kind of document). Reports; asserts nothing.
import { it } from 'vitest';
import { EditorState } from '@tiptap/pm/state';
import { documentNode } from '../src/write/convert/toEditor';
import { sharedSchema } from '../src/write/schema/extensions';
import { findInDoc } from '../src/write/find/search';
import { findKey, findPlugin } from '../src/write/find/findPlugin';
import type { DocumentData } from '../src/write/model/types';
import { para } from '../tests/fixtures/documents';

const PARAGRAPHS = 20_000;
const ROUNDS = 10;

function sentences(): DocumentData {
  const body = Array.from({ length: PARAGRAPHS }, (_, i) =>
    para(i + 1, `Paragraph ${i + 1}: the quick brown fox jumps over the lazy dog.`),
  );
  return { body, numbering: { defs: [] } } as DocumentData;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

it(`finds every "the" in ${PARAGRAPHS} paragraphs`, () => {
  const schema = sharedSchema();
  const doc = documentNode(schema, sentences());
  const query = { text: 'the', matchCase: false, wholeWord: true };
  const search: number[] = [];
  let count = 0;
  for (let i = 0; i < ROUNDS; i++) {
    const start = performance.now();
    count = findInDoc(doc, query).length;
    search.push(performance.now() - start);
  }
  const state = EditorState.create({ doc, plugins: [findPlugin] });
  const highlight: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const start = performance.now();
    state.apply(state.tr.setMeta(findKey, { kind: 'query', query }));
    highlight.push(performance.now() - start);
  }
  console.log(`[bench] find "the" in ${PARAGRAPHS} paragraphs: ${count} matches`);
  console.log(`[bench] page search: median ${median(search).toFixed(1)} ms`);
  console.log(`[bench] page search with decorations: median ${median(highlight).toFixed(1)} ms`);
});
