// The body blocks that pagination measures: the top-level nodes of the
// document, looking through the display groups (which the model does not
// have), each with its position and the section in force at its start.
// Groups nest, so the walk keeps its own stack.
import type { Node as PMNode } from '@tiptap/pm/model';
import { GROUP } from '../schema/extensions';

export interface BodyBlock {
  node: PMNode;
  pos: number;
  section: number;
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

/** The first block is in the first section; after a block holding a section end, the next one is. */
export function bodyBlocks(doc: PMNode, sectionCount: number): BodyBlock[] {
  const out: BodyBlock[] = [];
  const stack: { node: PMNode; pos: number }[] = [];
  const push = (parent: PMNode, base: number) => {
    const children: { node: PMNode; pos: number }[] = [];
    parent.forEach((child, offset) => children.push({ node: child, pos: base + offset }));
    for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]!);
  };
  push(doc, 0);
  let section = 0;
  while (stack.length > 0) {
    const item = stack.pop()!;
    if (item.node.type.name === GROUP) {
      push(item.node, item.pos + 1);
      continue;
    }
    out.push({ ...item, section });
    if (item.node.type.name !== 'notes' && endsSection(item.node))
      section = Math.min(section + 1, Math.max(0, sectionCount - 1));
  }
  return out;
}
