// Word count of the document in the editor. Each top-level block's count is
// cached by node identity: the editor keeps unchanged nodes, so a keystroke
// recounts one block however long the document is.
import type { Node as PMNode } from '@tiptap/pm/model';
import { carryEntries } from './relabelCopies';

const silent = new Set(['commentStart', 'commentEnd', 'bookmarkStart', 'bookmarkEnd']);

function blockText(node: PMNode): string {
  let text = '';
  let first = true;
  node.descendants((child) => {
    if (child.isText) {
      text += child.text;
      return false;
    }
    if (child.isBlock) {
      if (!first) text += ' ';
      first = false;
      return true;
    }
    if (child.isLeaf && !silent.has(child.type.name)) text += ' ';
    return true;
  });
  return text;
}

export function countText(text: string): number {
  const trimmed = text.trim();
  return trimmed ? trimmed.split(/\s+/u).length : 0;
}

// A node's count is its text's, whichever counter asks: one cache for all,
// which a relabelled block keeps (a label is not its text).
const counts = new WeakMap<PMNode, number>();
carryEntries(() => [counts]);

export class WordCounter {
  private cache = counts;

  count(doc: PMNode): number {
    let total = 0;
    doc.forEach((block) => {
      let n = this.cache.get(block);
      if (n === undefined) {
        n = block.isTextblock ? countText(blockText(block)) : this.countInner(block);
        this.cache.set(block, n);
      }
      total += n;
    });
    return total;
  }

  // Containers (display groups, lists, tables) are counted child by child so
  // that their unchanged children stay cached too.
  private countInner(node: PMNode): number {
    if (node.isLeaf) return 0;
    let total = 0;
    node.forEach((child) => {
      let n = this.cache.get(child);
      if (n === undefined) {
        n = child.isTextblock ? countText(blockText(child)) : this.countInner(child);
        this.cache.set(child, n);
      }
      total += n;
    });
    return total;
  }
}
