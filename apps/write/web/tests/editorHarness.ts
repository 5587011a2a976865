// An editor over the page's schema and editing plugins, without a controller.
import { afterEach } from 'vitest';
import { Editor, Extension } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { EditorState, type Plugin, type Transaction } from '@tiptap/pm/state';
import { schemaExtensions } from '../src/write/schema/extensions';
import { idTagger, newListStyle, notesGuard } from '../src/write/editor/syncExtension';
import { documentNode } from '../src/write/convert/toEditor';
import { groupKeys } from '../src/write/editor/groupKeys';
import { blockPosById } from '../src/write/convert/toModel';
import type { DocumentData, Inline } from '../src/write/model/types';

const EditingPlugins = Extension.create({
  name: 'testEditing',
  addProseMirrorPlugins: () => [idTagger, newListStyle, notesGuard],
});

// Every editor a test made is destroyed after it: a live one keeps timers
// that fire once the test file's document is gone.
const live = new Set<Editor>();
afterEach(() => {
  for (const editor of live) if (!editor.isDestroyed) editor.destroy();
  live.clear();
});

export function editorWith(doc: DocumentData): Editor {
  const editor = new Editor({ extensions: [...schemaExtensions(), EditingPlugins, groupKeys] });
  live.add(editor);
  const tr = editor.state.tr.replaceWith(
    0,
    editor.state.doc.content.size,
    documentNode(editor.schema, doc).content,
  );
  tr.setMeta('fennorySync', 'remote');
  editor.view.dispatch(tr);
  return editor;
}

/** An editor on one paragraph, id 1, holding these inlines. */
export function editorWithInlines(inlines: Inline[]): Editor {
  return editorWith({ body: [{ kind: 'paragraph', value: { id: 1, inlines } }] });
}

/** The position just inside the text block with that id, plus a model-free character offset. */
export function at(editor: Editor, id: number, offset = 0): number {
  const pos = blockPosById(editor.state.doc, id);
  if (pos === null) throw new Error('no block ' + id);
  return pos + 1 + offset;
}

export function textBlock(editor: Editor, id: number): PMNode {
  return editor.state.doc.nodeAt(blockPosById(editor.state.doc, id)!)!;
}

/** Presses a key through the editor's whole key handling, as the browser would deliver it. */
export function pressKey(editor: Editor, key: string): boolean {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
  return editor.view.someProp('handleKeyDown', (f) => f(editor.view, event)) ?? false;
}

/**
 * A state of these plugins alone over the editor's document, with the steps
 * of a transaction made on the editor replayed on it: what the plugins kept
 * from before the edit, to set beside what they draw afresh.
 */
export function replayed(editor: Editor, plugins: Plugin[], tr: Transaction): EditorState {
  const state = EditorState.create({ doc: editor.state.doc, plugins });
  const replay = state.tr;
  for (const step of tr.steps) replay.step(step);
  return state.apply(replay);
}
