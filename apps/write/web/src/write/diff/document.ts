// The command for the change from one editor document to the next.
import type { Node as PMNode } from '@tiptap/pm/model';
import { combine, type WriteCommand } from '../commands';
import { blockKey } from '../model/canonical';
import type { Block, Note } from '../model/types';
import { documentBlocks, leafNodes, nodeBlocks, noteOf, notesArea } from '../convert/toModel';
import { GROUP } from '../schema/extensions';
import { blockRange, type RangeChange } from './blocks';
import { isParagraph, textLevel, trimCommon } from './blockCompare';
import type { MapperOptions, MapResult } from './options';
import { copyOf, dropProvisional } from './prepare';
import { cellEdit } from './tableCell';

function noteRefs(blocks: Block[], out: Set<number>): Set<number> {
  for (const b of blocks) {
    if (b.kind === 'paragraph') {
      for (const inline of b.value.inlines) if (inline.kind === 'noteRef') out.add(inline.value.id);
    } else if (b.kind === 'table') {
      for (const row of b.value.rows) for (const cell of row.cells) noteRefs(cell.blocks, out);
    }
  }
  return out;
}

function noteMapper(o: Note, n: Note, options: MapperOptions): WriteCommand | null {
  const { lead, oldRest, newRest } = trimCommon(o.blocks, n.blocks);
  if (oldRest.length && oldRest.every(isParagraph) && newRest.every(isParagraph)) {
    const result = blockRange(oldRest, newRest, lead > 0 ? o.blocks[lead - 1]! : null, options);
    if (result && !result.followUp && textLevel(result.command, oldRest.length !== newRest.length))
      return result.command;
  }
  const blocks = copyOf(n.blocks);
  dropProvisional(blocks, { ids: [] });
  return { type: 'replaceNote', id: n.id, blocks };
}

/** The commands of the notes that both areas hold and that changed; unchanged note nodes are not converted. */
function changedNotes(
  oldArea: PMNode | null,
  newArea: PMNode | null,
  options: MapperOptions,
): WriteCommand[] {
  if (!oldArea || !newArea || oldArea === newArea) return [];
  const oldNodes = new Map<number, PMNode>();
  oldArea.forEach((note) => oldNodes.set(note.attrs.id, note));
  const out: WriteCommand[] = [];
  newArea.forEach((node) => {
    const oldNode = oldNodes.get(node.attrs.id);
    if (!oldNode || oldNode === node) return;
    const [old, note] = [noteOf(oldNode), noteOf(node)];
    if (JSON.stringify(old.blocks.map(blockKey)) === JSON.stringify(note.blocks.map(blockKey)))
      return;
    const command = noteMapper(old, note, options);
    if (command) out.push(command);
  });
  return out;
}

interface NodeRange {
  /** The last body node before the range, or null at the start. */
  before: PMNode | null;
  olds: PMNode[];
  news: PMNode[];
}

function bodyChildren(node: PMNode): PMNode[] {
  const out: PMNode[] = [];
  node.forEach((child) => {
    if (child.type.name !== 'notes') out.push(child);
  });
  return out;
}

function lastLeaf(node: PMNode): PMNode {
  let leaf = node;
  while (leaf.type.name === GROUP && leaf.lastChild) leaf = leaf.lastChild;
  return leaf;
}

/**
 * The body nodes that differ between two documents. Unchanged nodes are the
 * same objects in both, so a keystroke descends one display group per level
 * and never looks at the rest of the body. The depth is that of the groups,
 * which the page makes itself.
 */
function changedRange(a: PMNode[], b: PMNode[], before: PMNode | null): NodeRange {
  let lead = 0;
  while (lead < a.length && lead < b.length && a[lead] === b[lead]) lead++;
  let tail = 0;
  while (
    tail < a.length - lead &&
    tail < b.length - lead &&
    a[a.length - 1 - tail] === b[b.length - 1 - tail]
  )
    tail++;
  const olds = a.slice(lead, a.length - tail);
  const news = b.slice(lead, b.length - tail);
  const prior = lead > 0 ? lastLeaf(a[lead - 1]!) : before;
  if (
    olds.length === 1 &&
    news.length === 1 &&
    olds[0]!.type.name === GROUP &&
    news[0]!.type.name === GROUP
  )
    return changedRange(bodyChildren(olds[0]!), bodyChildren(news[0]!), prior);
  return { before: prior, olds: leafNodes(olds), news: leafNodes(news) };
}

/** The command for a changed range of body nodes, converted to model blocks, and the old blocks it drops. */
function blocksChange(
  oldRange: PMNode[],
  newRange: PMNode[],
  prior: PMNode | null,
  options: MapperOptions,
): RangeChange {
  const olds = oldRange.flatMap(nodeBlocks);
  const news = newRange.flatMap(nodeBlocks);
  const trimmed = trimCommon(olds, news);
  let before: Block | null;
  if (trimmed.lead > 0) before = olds[trimmed.lead - 1]!;
  else {
    const blocks = prior ? nodeBlocks(prior) : [];
    before = blocks[blocks.length - 1] ?? null;
  }
  return {
    result: blockRange(trimmed.oldRest, trimmed.newRest, before, options),
    removed: trimmed.oldRest,
  };
}

/** The command for the change from one editor document to the next, or null. */
export function mapDocument(prev: PMNode, next: PMNode, options: MapperOptions): MapResult | null {
  const range = changedRange(bodyChildren(prev), bodyChildren(next), null);
  const oldNodes = range.olds;
  const newNodes = range.news;
  // Nodes rebuilt from the same content (a reply, regrouping) compare equal.
  let lead = 0;
  while (lead < oldNodes.length && lead < newNodes.length && oldNodes[lead]!.eq(newNodes[lead]!))
    lead++;
  let tail = 0;
  while (
    tail < oldNodes.length - lead &&
    tail < newNodes.length - lead &&
    oldNodes[oldNodes.length - 1 - tail]!.eq(newNodes[newNodes.length - 1 - tail]!)
  )
    tail++;
  const oldRange = oldNodes.slice(lead, oldNodes.length - tail);
  const newRange = newNodes.slice(lead, newNodes.length - tail);
  const { result, removed: removedBlocks } =
    (oldRange.length === 1 && newRange.length === 1
      ? cellEdit(oldRange[0]!, newRange[0]!, options)
      : undefined) ??
    blocksChange(oldRange, newRange, lead > 0 ? oldNodes[lead - 1]! : range.before, options);
  const commands: WriteCommand[] = [];
  if (result) commands.push(result.command);
  const removed = [...noteRefs(removedBlocks, new Set())];
  if (removed.length) {
    // The new range is part of the new body, so the body alone says what is still referenced.
    const body = noteRefs(documentBlocks(next), new Set());
    for (const id of removed.filter((id) => !body.has(id)).sort((x, y) => x - y))
      commands.push({ type: 'deleteFootnote', id });
  }
  commands.push(...changedNotes(notesArea(prev), notesArea(next), options));
  const command = combine(commands);
  return command ? { command, ...(result?.followUp ? { followUp: result.followUp } : {}) } : null;
}
