// The sync extension: undo and redo keys, the id tagger, the new-list style,
// the notes guard, the text blocks' elements kept across a new id, and the
// plugin view through which updates reach the controller.
import { Extension } from '@tiptap/core';
import {
  DOMSerializer,
  type Attrs,
  type DOMOutputSpec,
  type Node as PMNode,
} from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState, type Transaction } from '@tiptap/pm/state';
import type { EditorView, NodeView } from '@tiptap/pm/view';
import { AddMarkStep, RemoveMarkStep, ReplaceStep, type Step } from '@tiptap/pm/transform';
import { GROUP, ID_TYPES, TEXT_BLOCKS } from '../schema/extensions';
import { holdsId, notesArea } from '../convert/toModel';
import type { SyncController } from '../sync/controller';
import { drawsBlock, forgetsBlock, labelOf, listLabels, writeLabel } from './listLabels';

let tempCounter = 0;

/** A fresh temporary block id; never reused while the page lives. */
export function nextTempId(): number {
  tempCounter -= 1;
  return tempCounter;
}

/** Whether a step keeps to the inside of one text block: typing, deleting and formatting text. */
function staysInText(step: Step, doc: PMNode): boolean {
  if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) return true;
  if (!(step instanceof ReplaceStep) || step.slice.openStart || step.slice.openEnd) return false;
  let inline = true;
  step.slice.content.forEach((node) => {
    if (!node.isInline) inline = false;
  });
  if (!inline) return false;
  const $from = doc.resolve(step.from);
  return $from.parent.isTextblock && $from.sameParent(doc.resolve(step.to));
}

/**
 * Whether the user's transactions may have made, copied or moved a block.
 * Most keystrokes do not, and then the plugins that keep block ids and list
 * styles need not walk the whole document.
 */
function mayMoveBlocks(transactions: readonly Transaction[]): boolean {
  return transactions.some(
    (tr) =>
      tr.docChanged &&
      tr.getMeta('fennorySync') !== 'remote' &&
      tr.steps.some((step, i) => !staysInText(step, tr.docs[i]!)),
  );
}

interface Placed {
  node: PMNode;
  pos: number;
}

interface Changes {
  /** The old document's nodes that the new one no longer has, in order. */
  olds: PMNode[];
  /** The new document's nodes that the old one did not have, with their positions. */
  news: Placed[];
  /** The nodes both documents share, beside the changed ones. */
  kept: PMNode[];
}

/**
 * The nodes that differ between two documents. Unchanged nodes are the same
 * objects in both, so an edit descends one display group per level; the
 * depth is that of the groups, which the page makes itself.
 */
export function changes(a: PMNode, b: PMNode, base: number, kept: PMNode[]): Changes {
  const [n, m] = [a.childCount, b.childCount];
  let lead = 0;
  while (lead < n && lead < m && a.child(lead) === b.child(lead)) lead++;
  let tail = 0;
  while (tail < n - lead && tail < m - lead && a.child(n - 1 - tail) === b.child(m - 1 - tail))
    tail++;
  const olds: PMNode[] = [];
  const news: Placed[] = [];
  a.forEach((child, _offset, i) => {
    if (i >= lead && i < n - tail) olds.push(child);
  });
  b.forEach((child, offset, i) => {
    if (i < lead || i >= m - tail) kept.push(child);
    else news.push({ node: child, pos: base + offset });
  });
  const [old, now] = [olds[0], news[0]];
  if (
    olds.length === 1 &&
    news.length === 1 &&
    old?.type.name === GROUP &&
    now?.node.type.name === GROUP
  )
    return changes(old, now.node, now.pos + 1, kept);
  return { olds, news, kept };
}

/** Calls `visit` for every id-carrying node in and under the given nodes, in order, not entering text blocks. */
function eachIdNode(nodes: Placed[], visit: (node: PMNode, pos: number) => void): void {
  const step = (node: PMNode, pos: number) => {
    if (ID_TYPES.has(node.type.name)) visit(node, pos);
    return !TEXT_BLOCKS.has(node.type.name) && !node.isInline;
  };
  for (const { node, pos } of nodes)
    if (step(node, pos)) node.descendants((child, offset) => step(child, pos + 1 + offset));
}

/**
 * An appended change keeps the formatting waiting at the caret (the stored
 * marks, which Enter at the end of bold text sets), which any step drops.
 */
function keepingStoredMarks(state: EditorState, tr: Transaction): Transaction {
  return state.storedMarks ? tr.setStoredMarks(state.storedMarks) : tr;
}

/** Gives a fresh id to every node whose id is missing or taken by an earlier node. */
function tagAll(doc: PMNode, tr: Transaction): void {
  const seen = new Set<number>();
  eachIdNode([{ node: doc, pos: -1 }], (node, pos) => {
    const id = node.attrs.id;
    if (typeof id !== 'number' || seen.has(id)) {
      const fresh = nextTempId();
      seen.add(fresh);
      tr.setNodeAttribute(pos, 'id', fresh);
      // A block the native side has not seen has no label yet (a split's second half copies it).
      if (node.attrs.listLabel != null) tr.setNodeAttribute(pos, 'listLabel', null);
    } else seen.add(id);
  });
}

/**
 * Ids stay unique. The document before held unique ids, so only the changed
 * nodes can lack one or repeat one. Those that lack one, and the later of
 * two changed nodes sharing one (a split's second half), get fresh ids; the
 * whole document is walked only when a changed node repeats the id of a node
 * the edit kept, to keep the first one in document order.
 */
export const idTagger = new Plugin({
  key: new PluginKey('fennoryIdTagger'),
  appendTransaction(transactions, old, state) {
    if (!mayMoveBlocks(transactions)) return null;
    const { news, kept } = changes(old.doc, state.doc, 0, []);
    const ids = new Set<number>();
    const fresh: Placed[] = [];
    eachIdNode(news, (node, pos) => {
      const id = node.attrs.id;
      if (typeof id !== 'number' || ids.has(id)) fresh.push({ node, pos });
      else ids.add(id);
    });
    const repeated = [...ids].some((id) => kept.some((node) => holdsId(node, id)));
    const tr = state.tr;
    if (repeated) tagAll(state.doc, tr);
    else
      for (const { node, pos } of fresh) {
        tr.setNodeAttribute(pos, 'id', nextTempId());
        if (node.attrs.listLabel != null) tr.setNodeAttribute(pos, 'listLabel', null);
      }
    return tr.docChanged ? keepingStoredMarks(state, tr).setMeta('addToHistory', false) : null;
  },
});

/** Paragraphs without a style inside list items: the only ones the new-list style may change. */
function unstyledListParagraphs(nodes: Placed[]): Placed[] {
  const found: Placed[] = [];
  const visit = (node: PMNode, pos: number, inItem: boolean) => {
    if (node.type.name === 'paragraph') {
      if (inItem && node.attrs.style == null && typeof node.attrs.id === 'number')
        found.push({ node, pos });
    } else if (!node.isTextblock && !node.isInline) {
      const inside = inItem || node.type.name === 'listItem';
      node.forEach((child, offset) => visit(child, pos + 1 + offset, inside));
    }
  };
  for (const { node, pos } of nodes) visit(node, pos, false);
  return found;
}

function paragraphsOutsideLists(nodes: PMNode[]): Set<number> {
  const ids = new Set<number>();
  const visit = (node: PMNode, inItem: boolean) => {
    if (node.type.name === 'paragraph') {
      if (!inItem && typeof node.attrs.id === 'number') ids.add(node.attrs.id);
    } else if (!node.isTextblock && !node.isInline) {
      const inside = inItem || node.type.name === 'listItem';
      node.forEach((child) => visit(child, inside));
    }
  };
  for (const node of nodes) visit(node, false);
  return ids;
}

/**
 * A paragraph moved into a list takes the list paragraph style. Ids are
 * unique, so such a paragraph is among the changed nodes on both sides.
 */
export const newListStyle = new Plugin({
  key: new PluginKey('fennoryNewListStyle'),
  appendTransaction(transactions, old, state) {
    if (!mayMoveBlocks(transactions)) return null;
    const { olds, news } = changes(old.doc, state.doc, 0, []);
    const candidates = unstyledListParagraphs(news);
    if (!candidates.length) return null;
    const outside = paragraphsOutsideLists(olds);
    const tr = state.tr;
    for (const { node, pos } of candidates)
      if (outside.has(node.attrs.id)) tr.setNodeAttribute(pos, 'style', 'ListParagraph');
    return tr.docChanged ? keepingStoredMarks(state, tr).setMeta('addToHistory', false) : null;
  },
});

/**
 * The formatting waiting at the caret outlives the core's replies as well,
 * while the caret stays where it was: text typed once the reply is in keeps
 * that formatting.
 */
export const storedMarksKeeper = new Plugin({
  key: new PluginKey('fennoryStoredMarks'),
  appendTransaction(transactions, old, state) {
    const marks = old.storedMarks;
    if (!marks || state.storedMarks || !state.selection.empty) return null;
    if (!transactions.every((tr) => tr.getMeta('fennorySync') === 'remote' && !tr.storedMarksSet))
      return null;
    let head = old.selection.head;
    for (const tr of transactions) head = tr.mapping.map(head);
    if (head !== state.selection.head) return null;
    return state.tr.setStoredMarks(marks).setMeta('addToHistory', false);
  },
});

function bodyRefs(doc: PMNode): Set<number> {
  const refs = new Set<number>();
  doc.forEach((child) => {
    if (child.type.name === 'notes') return;
    child.descendants((node) => {
      if (node.type.name === 'noteRef') refs.add(node.attrs.id);
      return true;
    });
  });
  return refs;
}

export const notesGuard = new Plugin({
  key: new PluginKey('fennoryNotesGuard'),
  filterTransaction(tr, state) {
    if (!tr.docChanged || tr.getMeta('fennorySync') === 'remote') return true;
    const before = notesArea(state.doc);
    if (!before) return true;
    const after = notesArea(tr.doc);
    if (before === after) return true;
    const kept = new Set<number>();
    after?.forEach((note) => kept.add(note.attrs.id));
    const removed: number[] = [];
    before.forEach((note) => {
      if (!kept.has(note.attrs.id)) removed.push(note.attrs.id);
    });
    // Typing in a note removes none, so the body is only searched when one goes.
    if (!removed.length) return true;
    const refs = bodyRefs(tr.doc);
    return !removed.some((id) => refs.has(id));
  },
});

/**
 * Whether two text blocks differ at most in id and list label. A relabelling
 * copies the other attributes' values, so they are compared by identity
 * first: a long list relabelled compares no formatting deeply.
 */
function sameButIdAndLabel(shown: PMNode, next: PMNode): boolean {
  if (next.type !== shown.type) return false;
  const [a, b] = [shown.attrs, next.attrs];
  let same = true;
  for (const key in b) if (key !== 'id' && key !== 'listLabel' && a[key] !== b[key]) same = false;
  if (same && next.marks === shown.marks) return true;
  return next.hasMarkup(shown.type, { ...a, id: b.id, listLabel: b.listLabel }, shown.marks);
}

/**
 * A text block drawn as the editor draws it, whose element a new id or list
 * label alone leaves in place.
 */
function textBlockView(node: PMNode, view: EditorView): NodeView {
  // As the editor's own drawing does: the attributes are named so that none
  // of their values can be taken for markup.
  const render = DOMSerializer.renderSpec as (
    doc: Document,
    spec: DOMOutputSpec,
    xmlNS: null,
    blockArraysIn: Attrs,
  ) => { dom: HTMLElement; contentDOM?: HTMLElement };
  const { dom, contentDOM } = render(document, node.type.spec.toDOM!(node), null, node.attrs);
  let shown = node;
  writeLabel(dom, labelOf(view.state, node));
  drawsBlock(view, node, dom);
  return {
    dom,
    ...(contentDOM ? { contentDOM } : {}),
    update(next) {
      if (!sameButIdAndLabel(shown, next)) return false;
      writeLabel(dom, labelOf(view.state, next));
      if (next.attrs.id !== shown.attrs.id) forgetsBlock(view, shown, dom);
      drawsBlock(view, next, dom);
      shown = next;
      return true;
    },
    // The label is the page's own drawing, not the user's edit.
    ignoreMutation: (m) => m.type === 'attributes' && m.attributeName === 'data-label',
    destroy: () => forgetsBlock(view, shown, dom),
  };
}

/**
 * The id is drawn nowhere, so a paragraph whose id alone changes keeps its
 * element: the real id a reply gives a new paragraph made the editor draw
 * it anew and put the caret back into it, which lays the whole document out
 * again, after every Enter. A new list label changes the one attribute that
 * draws it: Enter near the top of a long list relabels every item below.
 */
function idKeeper(): Plugin {
  return new Plugin({
    key: new PluginKey('fennoryIdKeeper'),
    props: {
      nodeViews: Object.fromEntries([...TEXT_BLOCKS].map((name) => [name, textBlockView])),
    },
  });
}

export function syncExtension(controller: SyncController) {
  return Extension.create({
    name: 'fennorySync',
    addKeyboardShortcuts() {
      return {
        'Mod-z': () => {
          void controller.undo();
          return true;
        },
        'Mod-y': () => {
          void controller.redo();
          return true;
        },
        'Shift-Mod-z': () => {
          void controller.redo();
          return true;
        },
      };
    },
    addProseMirrorPlugins() {
      return [
        idTagger,
        idKeeper(),
        listLabels,
        newListStyle,
        notesGuard,
        storedMarksKeeper,
        new Plugin({
          key: new PluginKey('fennorySync'),
          view(view) {
            controller.attach(view);
            return {
              update: (updated, previous) => controller.onUpdate(updated, previous),
              destroy: () => controller.detach(),
            };
          },
        }),
      ];
    },
  });
}
