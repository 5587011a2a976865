// The text of a text box or a group member moved between its own editor and
// the drawing's value: a key that tells whether two texts are the same, and
// the document's text put into the editor without losing the cursor's place.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection } from '@tiptap/pm/state';
import { drawingTextContent } from '../editor/drawingText';
import { blockKey } from '../model/canonical';
import type { Block } from '../model/types';

/** Text key: equal blocks give equal keys. */
export function textKey(blocks: readonly Block[]): string {
  return blocks.map(blockKey).join('\n');
}

/** The text blocks of a document, in order, with their positions. */
function textblocks(doc: PMNode): { node: PMNode; pos: number }[] {
  const out: { node: PMNode; pos: number }[] = [];
  doc.descendants((node, pos) => {
    if (node.isTextblock) out.push({ node, pos });
    return !node.isTextblock;
  });
  return out;
}

/**
 * The whole content of a text editor replaced by blocks from the document;
 * the cursor goes back into the paragraph with the same id at the same
 * offset (clamped) when that paragraph is still there. A paragraph just
 * made in the editor is given its lasting id by the document, so without
 * one of the same id the cursor stays in the paragraph at the same place
 * in the text. Marked as the document's own change, so that it is not sent
 * back.
 */
export function replaceBoxText(editor: Editor, blocks: Block[]): void {
  const { $from } = editor.state.selection;
  const id = $from.parent.attrs.id as unknown;
  const offset = $from.parentOffset;
  const index = textblocks(editor.state.doc).findIndex((b) => b.node === $from.parent);
  const content = editor.schema.nodeFromJSON(drawingTextContent(blocks, undefined).toJSON());
  const tr = editor.state.tr.replaceWith(0, editor.state.doc.content.size, content.content);
  const after = textblocks(tr.doc);
  const kept = (id != null && after.find((b) => b.node.attrs.id === id)) || after[index];
  if (kept)
    tr.setSelection(
      TextSelection.create(tr.doc, kept.pos + 1 + Math.min(offset, kept.node.content.size)),
    );
  tr.setMeta('fennorySync', 'remote');
  editor.view.dispatch(tr);
}
