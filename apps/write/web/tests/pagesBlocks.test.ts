// The body blocks walked again after an edit, taking the unchanged nodes'
// entries over, must equal a fresh walk: seeded random edits on documents of
// paragraphs, section ends and display groups.
import { getSchema } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { Transform } from '@tiptap/pm/transform';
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

describe('body blocks walked again after an edit inside nested groups', () => {
  // As a long body is opened: paragraphs in groups of five, those in groups of five.
  const nested = () => {
    let text = 0;
    const paragraph = () => schema.nodes.paragraph!.create(null, schema.text(`p${++text}`));
    const groups = (level: number): PMNode =>
      schema.nodes[GROUP]!.create(
        null,
        Array.from({ length: 5 }, () => (level === 0 ? paragraph() : groups(level - 1))),
      );
    return schema.topNodeType.create(
      null,
      Array.from({ length: 5 }, () => groups(1)),
    );
  };

  it.each([1, 2, 3])('equal a fresh walk, walking only the blocks edited (seed %i)', (seed) => {
    const rnd = random(seed);
    let doc = nested();
    const sectionCount = 3;
    let previous = bodyBlocksFrom(doc, sectionCount, undefined).walk;
    let walked = 0;
    let inPlace = 0;
    for (let edit = 0; edit < 60; edit++) {
      const blocks = bodyBlocks(doc, sectionCount);
      const { node, pos } = blocks[Math.floor(rnd() * blocks.length)]!;
      const tr = new Transform(doc);
      const r = rnd();
      // Deleting a section end changes the sections after it too.
      const sectionEdit = r >= 0.85 || node.attrs.extra !== null;
      if (r < 0.45) tr.insert(pos + 1, schema.text('x'));
      else if (r < 0.65) tr.insert(pos + node.nodeSize, schema.nodes.paragraph!.create());
      else if (r < 0.85 && doc.resolve(pos).parent.childCount > 1)
        tr.delete(pos, pos + node.nodeSize);
      else {
        // A section end set or taken off: the sections of every later block follow.
        const extra = node.attrs.extra ? null : { sectionEnd: 0 };
        tr.setNodeMarkup(pos, undefined, { ...node.attrs, extra });
      }
      doc = tr.doc;
      const result = bodyBlocksFrom(doc, sectionCount, previous);
      expect(plain(doc, sectionCount, result.walk.blocks)).toEqual(plain(doc, sectionCount));
      if (!sectionEdit && result.change) {
        walked += result.change.added;
        inPlace++;
      }
      previous = result.walk;
    }
    // Each such edit walks its own block or two, not the 25 of its top-level group.
    expect(inPlace).toBeGreaterThan(30);
    expect(walked).toBeLessThanOrEqual(inPlace * 2);
  });
});
