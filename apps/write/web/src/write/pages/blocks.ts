// The body blocks that pagination measures: the top-level nodes of the
// document, looking through the display groups (which the model does not
// have), each with its position and the section in force at its start.
// Groups nest, so the walk keeps its own stack.
import type { Node as PMNode } from '@tiptap/pm/model';
import { firstAtLeast } from '../model/sorted';
import { GROUP } from '../schema/extensions';

export interface BodyBlock {
  node: PMNode;
  pos: number;
  section: number;
}

/** The blocks of a document, for walking the next version of it. */
export interface BodyWalk {
  doc: PMNode;
  sectionCount: number;
  blocks: BodyBlock[];
}

/** How a walk changed the previous one's list: `removed` entries at `at` gave way to `added`. */
export interface BodyChange {
  at: number;
  removed: number;
  added: number;
  /** The removed entries, as they were. */
  was: BodyBlock[];
}

function endsSection(node: PMNode): boolean {
  let found = false;
  const check = (n: PMNode) => {
    const extra = n.attrs.extra as { sectionEnd?: unknown } | null | undefined;
    if (typeof extra?.sectionEnd === 'number') found = true;
  };
  if (node.isTextblock) check(node);
  else
    node.descendants((n) => {
      if (n.isTextblock) check(n);
      return !found && !n.isTextblock;
    });
  return found;
}

/** Walks the children `from` to `to` of `parent`, the first at `pos`, starting in `section`. */
function walk(
  parent: PMNode,
  sectionCount: number,
  from: number,
  to: number,
  pos: number,
  section: number,
  out: BodyBlock[],
): number {
  const stack: { node: PMNode; pos: number }[] = [];
  /** Pushes children `first` to `last` of `parent`, the first at `base`, to be taken in order. */
  const push = (parent: PMNode, first: number, last: number, base: number) => {
    const children: { node: PMNode; pos: number }[] = [];
    for (let i = first, p = base; i < last; i++) {
      const node = parent.child(i);
      children.push({ node, pos: p });
      p += node.nodeSize;
    }
    for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]!);
  };
  push(parent, from, to, pos);
  while (stack.length > 0) {
    const item = stack.pop()!;
    if (item.node.type.name === GROUP) {
      push(item.node, 0, item.node.childCount, item.pos + 1);
      continue;
    }
    out.push({ ...item, section });
    if (item.node.type.name !== 'notes' && endsSection(item.node))
      section = Math.min(section + 1, Math.max(0, sectionCount - 1));
  }
  return section;
}

/** The first block at or after `pos`. */
export function firstAt(blocks: readonly BodyBlock[], pos: number): number {
  return firstAtLeast(blocks, pos, (b) => b.pos);
}

/** Long replacements are copied: a call's arguments are limited. */
const SPREAD_LIMIT = 4096;

/** `list` with `removed` entries at `at` replaced by `added`, changed in place when that is cheap. */
export function replaceRange<T>(list: T[], at: number, removed: number, added: T[]): T[] {
  if (added.length > SPREAD_LIMIT) return list.slice(0, at).concat(added, list.slice(at + removed));
  list.splice(at, removed, ...added);
  return list;
}

/** The first block is in the first section; after a block holding a section end, the next one is. */
export function bodyBlocks(doc: PMNode, sectionCount: number): BodyBlock[] {
  const out: BodyBlock[] = [];
  walk(doc, sectionCount, 0, doc.childCount, 0, 0, out);
  return out;
}

/**
 * Where `doc` differs from `old`, as the children `head` up to `end` of
 * `parent` (a node of `doc`, the first of them at `headPos`) and the size
 * of the document after them. A long body nests its blocks in display
 * groups, of which an edit changes one at each level: the span is looked
 * for inside them, so that a key walks the few blocks around it rather
 * than all those of a top-level group.
 */
function changedSpan(doc: PMNode, old: PMNode) {
  let parent = doc;
  let was = old;
  let pos = 0;
  let after = 0;
  for (;;) {
    const n = parent.childCount;
    const m = was.childCount;
    let head = 0;
    while (head < n && head < m && parent.child(head) === was.child(head)) head++;
    let tail = 0;
    while (
      tail < n - head &&
      tail < m - head &&
      parent.child(n - 1 - tail) === was.child(m - 1 - tail)
    )
      tail++;
    let headPos = pos;
    for (let i = 0; i < head; i++) headPos += parent.child(i).nodeSize;
    let tailSize = after;
    for (let i = 0; i < tail; i++) tailSize += parent.child(n - 1 - i).nodeSize;
    const inner = n - head - tail === 1 && m - head - tail === 1 ? parent.child(head) : undefined;
    if (!inner || inner.type.name !== GROUP || was.child(head).type.name !== GROUP)
      return { parent, head, end: n - tail, headPos, tailSize };
    // Inside the group: past its opening, and its closing after the span.
    was = was.child(head);
    parent = inner;
    pos = headPos + 1;
    after = tailSize + 1;
  }
}

/**
 * The body blocks of `doc`, walking only the top-level nodes that are not
 * those of `previous` (unchanged nodes keep their identity). The previous
 * list is taken over: its entries for unchanged nodes after the change are
 * moved, and `change` tells the caller how the list changed, so that lists
 * kept beside it can follow.
 */
export function bodyBlocksFrom(
  doc: PMNode,
  sectionCount: number,
  previous: BodyWalk | undefined,
): { walk: BodyWalk; change?: BodyChange } {
  if (!previous || previous.sectionCount !== sectionCount) {
    return { walk: { doc, sectionCount, blocks: bodyBlocks(doc, sectionCount) } };
  }
  const old = previous.doc;
  const blocks = previous.blocks;
  const { parent, head, end: changedEnd, headPos, tailSize } = changedSpan(doc, old);
  const from = firstAt(blocks, headPos);
  const to = firstAt(blocks, old.content.size - tailSize);
  // The section in force after the kept head.
  let section = 0;
  if (from < blocks.length) section = blocks[from]!.section;
  else if (from > 0) {
    const last = blocks[from - 1]!;
    section = last.section;
    if (last.node.type.name !== 'notes' && endsSection(last.node))
      section = Math.min(section + 1, Math.max(0, sectionCount - 1));
  }
  const added: BodyBlock[] = [];
  const end = walk(parent, sectionCount, head, changedEnd, headPos, section, added);
  if (to < blocks.length && blocks[to]!.section !== end) {
    // A section end came or went: the sections of the rest follow.
    added.length = 0;
    for (const block of bodyBlocks(doc, sectionCount).slice(from)) added.push(block);
    const change = {
      at: from,
      removed: blocks.length - from,
      added: added.length,
      was: blocks.slice(from),
    };
    return {
      walk: { doc, sectionCount, blocks: replaceRange(blocks, from, change.removed, added) },
      change,
    };
  }
  const d = doc.content.size - old.content.size;
  if (d !== 0) for (let i = to; i < blocks.length; i++) blocks[i]!.pos += d;
  const change = { at: from, removed: to - from, added: added.length, was: blocks.slice(from, to) };
  return {
    walk: { doc, sectionCount, blocks: replaceRange(blocks, from, change.removed, added) },
    change,
  };
}
