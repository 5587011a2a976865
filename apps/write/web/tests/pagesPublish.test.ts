// A layout's decorations published as changes to the shown ones: what shows
// the same stays the same object, the changes near the view come first and
// the rest in slices, and the slices together give the layout's set.
import { getSchema } from '@tiptap/core';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import { describe, expect, it } from 'vitest';
import { nodeDecoration, Publication } from '../src/write/pages/publish';
import { schemaExtensions } from '../src/write/schema/extensions';

const schema = getSchema(schemaExtensions());
const doc = schema.topNodeType.create(
  null,
  Array.from({ length: 200 }, (_, i) => schema.nodes.paragraph!.create(null, schema.text(`p${i}`))),
);
/** The position before paragraph `i`: each takes 2 + its text. */
const before = (i: number) => {
  let pos = 0;
  doc.forEach((_, offset, index) => {
    if (index === i) pos = offset;
  });
  return pos;
};
const spacer = (i: number, height: number) =>
  Decoration.widget(before(i), () => document.createElement('div'), {
    side: -1,
    key: `page:${height}`,
  });
const styled = (i: number, style: string) =>
  nodeDecoration(before(i), before(i) + doc.child(i).nodeSize, { class: 'x', style });
const listed = (set: DecorationSet) =>
  set
    .find()
    .map((d) => `${d.from}-${d.to}:${(d.spec as { key: string }).key}`)
    .sort();

describe('a layout published as changes', () => {
  const shownDecorations = () => [
    ...Array.from({ length: 40 }, (_, k) => spacer(k * 5, 100)),
    styled(3, 'top: 1px'),
    styled(150, 'top: 2px'),
  ];

  it('keeps what shows the same and gives nothing when all does', () => {
    const shown = shownDecorations();
    const set = DecorationSet.create(doc, shown);
    const equal = new Publication(shownDecorations());
    expect(equal.slice(set, doc, Infinity, 10)).toBeNull();
    expect(equal.done).toBe(true);
    // One spacer grows and one note moves: the other decorations stay the shown objects.
    const wanted = shownDecorations();
    wanted[7] = spacer(35, 120);
    wanted[41] = styled(150, 'top: 3px');
    const next = new Publication(wanted).slice(set, doc, Infinity, 10)!;
    expect(listed(next)).toEqual(listed(DecorationSet.create(doc, wanted)));
    // A decoration found is a copy that shares its `spec` object with the one in the set.
    const kept = next.find().filter((d) => shown.some((k) => k.spec === d.spec));
    expect(kept).toHaveLength(shown.length - 2);
  });

  it('shows the changes before the view at once and the rest in slices', () => {
    const set = DecorationSet.create(doc, shownDecorations());
    // Every spacer moves a paragraph down, as an edit at the top moves every page break.
    const wanted = [
      ...Array.from({ length: 40 }, (_, k) => spacer(k * 5 + 1, 100)),
      styled(3, 'top: 1px'),
      styled(150, 'top: 2px'),
    ];
    const publication = new Publication(wanted);
    const until = before(50);
    let shown = publication.slice(set, doc, until, 8)!;
    const spacersAt = (s: DecorationSet) =>
      s
        .find()
        .filter((d) => d.from === d.to)
        .map((d) => d.from)
        .sort((a, b) => a - b);
    // Above `until` the spacers stand where the layout wants them, below it where they stood.
    expect(spacersAt(shown)).toEqual([
      ...Array.from({ length: 10 }, (_, k) => before(k * 5 + 1)),
      ...Array.from({ length: 30 }, (_, k) => before(50 + k * 5)),
    ]);
    expect(publication.done).toBe(false);
    let slices = 1;
    while (!publication.done) {
      const next = publication.slice(shown, doc, -Infinity, 8);
      if (next) shown = next;
      slices++;
    }
    expect(slices).toBeGreaterThan(5);
    expect(listed(shown)).toEqual(listed(DecorationSet.create(doc, wanted)));
  });

  it('takes decorations at one position together, however many', () => {
    const at = (key: string) =>
      Decoration.widget(before(10), () => document.createElement('span'), { side: -1, key });
    const set = DecorationSet.create(doc, [at('a'), at('b'), at('c')]);
    const next = new Publication([at('c'), at('a'), at('d')]).slice(set, doc, -Infinity, 1)!;
    expect(listed(next)).toEqual(listed(DecorationSet.create(doc, [at('a'), at('c'), at('d')])));
  });
});
