// The sync extension: undo and redo keys, the id tagger, the new-list style,
// the notes guard and the plugin view through which updates reach the controller.
import { Extension } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type Transaction } from '@tiptap/pm/state';
import { AddMarkStep, RemoveMarkStep, ReplaceStep, type Step } from '@tiptap/pm/transform';
import { ID_TYPES, TEXT_BLOCKS } from '../schema/extensions';
import { notesArea } from '../convert/toModel';
import type { SyncController } from '../sync/controller';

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

export const idTagger = new Plugin({
  key: new PluginKey('fennoryIdTagger'),
  appendTransaction(transactions, _old, state) {
    if (!mayMoveBlocks(transactions)) return null;
    const seen = new Set<number>();
    const tr = state.tr;
    state.doc.descendants((node, pos) => {
      if (ID_TYPES.has(node.type.name)) {
        const id = node.attrs.id;
        if (typeof id !== 'number' || seen.has(id)) {
          const fresh = nextTempId();
          seen.add(fresh);
          tr.setNodeAttribute(pos, 'id', fresh);
          // A block the native side has not seen has no label yet (a split's second half copies it).
          if (node.attrs.listLabel != null) tr.setNodeAttribute(pos, 'listLabel', null);
        } else seen.add(id);
      }
      return !TEXT_BLOCKS.has(node.type.name) && !node.isInline;
    });
    return tr.docChanged ? tr.setMeta('addToHistory', false) : null;
  },
});

/** Paragraphs without a style inside list items: the only ones the new-list style may change. */
function unstyledListParagraphs(doc: PMNode): { id: number; pos: number }[] {
  const found: { id: number; pos: number }[] = [];
  const walk = (node: PMNode, base: number, inItem: boolean) => {
    node.forEach((child, offset) => {
      const pos = base + offset;
      if (child.type.name === 'paragraph') {
        if (inItem && child.attrs.style == null && typeof child.attrs.id === 'number')
          found.push({ id: child.attrs.id, pos });
      } else if (!child.isTextblock && !child.isInline)
        walk(child, pos + 1, inItem || child.type.name === 'listItem');
    });
  };
  walk(doc, 0, false);
  return found;
}

function paragraphsOutsideLists(doc: PMNode): Set<number> {
  const ids = new Set<number>();
  const walk = (node: PMNode, inItem: boolean) => {
    node.forEach((child) => {
      if (child.type.name === 'paragraph') {
        if (!inItem && typeof child.attrs.id === 'number') ids.add(child.attrs.id);
      } else if (!child.isTextblock && !child.isInline)
        walk(child, inItem || child.type.name === 'listItem');
    });
  };
  walk(doc, false);
  return ids;
}

export const newListStyle = new Plugin({
  key: new PluginKey('fennoryNewListStyle'),
  appendTransaction(transactions, old, state) {
    if (!mayMoveBlocks(transactions)) return null;
    const candidates = unstyledListParagraphs(state.doc);
    if (!candidates.length) return null;
    const outside = paragraphsOutsideLists(old.doc);
    const tr = state.tr;
    for (const { id, pos } of candidates)
      if (outside.has(id)) tr.setNodeAttribute(pos, 'style', 'ListParagraph');
    return tr.docChanged ? tr.setMeta('addToHistory', false) : null;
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
        newListStyle,
        notesGuard,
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
