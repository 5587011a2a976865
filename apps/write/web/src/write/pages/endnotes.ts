// Endnotes at section ends. The notes stay in the notes container at the
// end of the document; the flow places each section's endnotes as a group
// after the section's last block, and the display leaves the group's room
// with one spacer there and lays the notes over that room.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { BodyBlock } from './blocks';
import type { EndnoteGroup, Flow, Page, PaginateResult, Spacer } from './types';

/** Per section holding endnote references, in section order, its endnotes in reference order. */
export function endnoteGroups(blocks: readonly BodyBlock[]): EndnoteGroup[] {
  const groups: EndnoteGroup[] = [];
  // Without endnotes the body need not be searched (the notes container comes last).
  const notes = blocks.at(-1)?.node;
  let any = false;
  if (notes?.type.name === 'notes') notes.forEach((n) => (any ||= n.attrs.kind === 'end'));
  if (!any) return groups;
  const seen = new Set<number>();
  for (const { node, section } of blocks) {
    if (node.type.name === 'notes') continue;
    node.descendants((n) => {
      if (n.type.name !== 'noteRef' || n.attrs.kind !== 'end') return true;
      const id = Number(n.attrs.id);
      if (!Number.isFinite(id) || seen.has(id)) return false;
      seen.add(id);
      let group = groups.at(-1);
      if (group?.section !== section) groups.push((group = { section, ids: [] }));
      group.ids.push(id);
      return false;
    });
  }
  return groups;
}

/**
 * The spacers of a result as the document takes them: those inside a group
 * have no place in the body, so each group becomes one spacer as high as
 * itself and the spacers inside it, before the unit after it (the body's
 * end when none). The result's spacers themselves when there are no groups.
 */
export function bodySpacers(flow: Flow, spacers: readonly Spacer[]): readonly Spacer[] {
  if (flow.endGroups.length === 0) return spacers;
  const out: Spacer[] = [];
  let i = 0;
  for (const g of flow.endGroups) {
    while (i < spacers.length && spacers[i]!.unit < g.first) out.push(spacers[i++]!);
    let height = g.height;
    while (i < spacers.length && spacers[i]!.unit <= g.last) height += spacers[i++]!.height;
    out.push({ at: flow.units[g.first]!.at, height, kind: 'page', unit: g.next });
  }
  while (i < spacers.length) out.push(spacers[i++]!);
  return out;
}

/** An endnote laid over its group's room: its top in the editor and the spacers inside it. */
export interface PlacedEndnote {
  id: number;
  top: number;
  /** Where a later page takes the note on: an inline spacer at a position inside it. */
  spacers: { pos: number; height: number; page: number }[];
}

/** Where each endnote of the groups shows, from the units its lines became. */
export function placedEndnotes(flow: Flow, result: PaginateResult): PlacedEndnote[] {
  const out: PlacedEndnote[] = [];
  if (flow.endGroups.length === 0) return out;
  const byUnit = new Map<number, Spacer>();
  for (const s of result.spacers) byUnit.set(s.unit, s);
  // Every group's notes are measured in the one notes block.
  const notes = flow.inputs[flow.blocks[flow.units[flow.endGroups[0]!.first]!.block]!.top];
  const measures = new Map(notes?.measure.endnotes?.map((n) => [n.id, n]));
  let page = 0;
  for (const g of flow.endGroups) {
    let u = g.first;
    while (u <= g.last) {
      const blockIndex = flow.units[u]!.block;
      const block = flow.blocks[blockIndex]!;
      const first = u;
      while (u <= g.last && flow.units[u]!.block === blockIndex) u++;
      if (!block.note) continue;
      const lines = measures.get(block.note)?.lines ?? [];
      const placed: PlacedEndnote = {
        id: block.note,
        top: result.vtop[first]! - (flow.units[first]!.top - block.y) - result.origin,
        spacers: [],
      };
      for (let v = first + 1; v < u && lines.length > 0; v++) {
        const s = byUnit.get(v);
        const at = lines[v - first]?.at;
        if (!s || at === undefined || !notes) continue;
        while (page + 1 < result.pages.length && result.pages[page + 1]!.start <= v) page++;
        placed.spacers.push({ pos: notes.pos + at, height: s.height, page });
      }
      out.push(placed);
    }
  }
  return out;
}

/** The position and size of each endnote node in the notes container. */
export function endnoteNodes(doc: PMNode): Map<number, { pos: number; size: number }> {
  const nodes = new Map<number, { pos: number; size: number }>();
  doc.forEach((node, offset) => {
    if (node.type.name !== 'notes') return;
    node.forEach((note, o) => {
      if (note.attrs.kind === 'end')
        nodes.set(Number(note.attrs.id), { pos: offset + 1 + o, size: note.nodeSize });
    });
  });
  return nodes;
}

/** The visual tops of the group separators on a page. */
export function endSeparators(flow: Flow, result: PaginateResult, page: Page): number[] {
  const tops: number[] = [];
  for (const g of flow.endGroups)
    if (g.first >= page.start && g.first < page.end) tops.push(result.vtop[g.first]!);
  return tops;
}
