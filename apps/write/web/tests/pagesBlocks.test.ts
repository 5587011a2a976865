// The body blocks walked again after an edit, taking the unchanged nodes'
// entries over, must equal a fresh walk: seeded random edits on documents of
// paragraphs, section ends and display groups.
import { getSchema } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { describe, expect, it } from 'vitest';
import { bodyBlocks, bodyBlocksFrom, type BodyWalk } from '../src/write/pages/blocks';
import { GROUP, schemaExtensions } from '../src/write/schema/extensions';

const schema = getSchema(schemaExtensions());

function random(seed: number) {
  let s = seed >>> 0;
  return () => (s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32;
}

const plain = (doc: PMNode, sectionCount: number, list = bodyBlocks(doc, sectionCount)) =>
  list.map((b) => ({ node: b.node, pos: b.pos, section: b.section }));

describe('body blocks walked again after an edit', () => {
  it.each([1, 2, 3, 4])('equal a fresh walk over random edits (seed %i)', (seed) => {
    const rnd = random(seed);
    let text = 0;
    const paragraph = () =>
      schema.nodes.paragraph!.create(
        rnd() < 0.08 ? { extra: { sectionEnd: 0 } } : {},
        schema.text(`p${++text}`),
      );
    const child = () =>
      rnd() < 0.2
        ? schema.nodes[GROUP]!.create(
            null,
            Array.from({ length: 2 + Math.floor(rnd() * 4) }, paragraph),
          )
        : paragraph();
    let children = Array.from({ length: 60 }, child);
    const sectionCount = 4;
    let doc = schema.topNodeType.create(null, children);
    let previous: BodyWalk | undefined;
    let walked = 0;
    for (let edit = 0; edit < 80; edit++) {
      const before = previous?.blocks.map((b) => b.node) ?? [];
      const result = bodyBlocksFrom(doc, sectionCount, previous);
      expect(plain(doc, sectionCount, result.walk.blocks)).toEqual(plain(doc, sectionCount));
      if (result.change) {
        const { at, removed, was } = result.change;
        // The entries given way, for matching what stayed the same.
        expect(was.map((b) => b.node)).toEqual(before.slice(at, at + removed));
        walked += result.change.added;
      }
      previous = result.walk;
      const i = Math.floor(rnd() * children.length);
      const r = rnd();
      children = [...children];
      if (r < 0.5) children[i] = child();
      else if (r < 0.75) children.splice(i, 0, child());
      else if (children.length > 1) children.splice(i, 1);
      doc = schema.topNodeType.create(null, children);
    }
    // Only the changed nodes were walked again, not the whole document each time.
    expect(walked).toBeLessThan(80 * 10);
  });
});
