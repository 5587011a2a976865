// Putting new pictures and drawings into the document at the cursor.
import type { Editor } from '@tiptap/core';
import { NodeSelection } from '@tiptap/pm/state';
import { blockPosById, editorOffset } from '../convert/toModel';
import { cursorPoint } from '../editor/operations';
import type { JsonObject } from '../model/types';
import type { SyncController } from '../sync/controller';
import { defaultAnchor } from './anchor';

const CM = 360_000;

/** The size (EMU) a new drawing of that preset, text box or canvas gets. */
export function defaultDrawingSize(preset: string): { width: number; height: number } {
  if (preset === 'canvas') return { width: 15 * CM, height: 6 * CM };
  if (preset === 'textBox') return { width: 5 * CM, height: 2.5 * CM };
  if (preset === 'line') return { width: 4 * CM, height: 1 };
  const vertical = preset === 'upArrow' || preset === 'downArrow' || preset === 'upDownArrow';
  if (!vertical && (preset.endsWith('Arrow') || preset === 'homePlate' || preset === 'chevron'))
    return { width: 3.5 * CM, height: 1.8 * CM };
  return { width: 2.5 * CM, height: 2.5 * CM };
}

/** Node-selects the picture or drawing at a paragraph's model offset; false when none is there. */
export function selectObjectAt(editor: Editor, block: number, offset: number): boolean {
  const { doc } = editor.state;
  const at = blockPosById(doc, block);
  if (at === null) return false;
  const para = doc.nodeAt(at);
  if (!para) return false;
  const pos = at + 1 + editorOffset(para, offset);
  const node = doc.nodeAt(pos);
  if (!node || (node.type.name !== 'drawing' && node.type.name !== 'image')) return false;
  editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(doc, pos)));
  return true;
}

/**
 * Inserts a drawing at the cursor at its default size and selects it; false outside a
 * paragraph with an id. `preset` is a shape preset, "textBox" or "canvas".
 */
export async function insertDrawing(
  editor: Editor,
  controller: SyncController,
  preset: string,
  options: { anchor?: JsonObject; text?: string } = {},
): Promise<boolean> {
  await controller.idle();
  const at = cursorPoint(editor.state);
  if (!at || editor.state.selection.$from.parent.type.name !== 'paragraph') return false;
  const kind = preset === 'textBox' || preset === 'canvas' ? preset : 'shape';
  await controller.run({
    type: 'insertDrawing',
    block: at.block,
    offset: at.offset,
    kind,
    preset: kind === 'shape' ? preset : 'rect',
    ...defaultDrawingSize(preset),
    ...(options.anchor ? { anchor: options.anchor } : {}),
    ...(options.text !== undefined ? { text: options.text } : {}),
  });
  await controller.idle();
  return selectObjectAt(editor, at.block, at.offset);
}

/** The text box of the Text Box menu: inline, or anchored with square wrapping. */
export function insertTextBox(editor: Editor, controller: SyncController, wrapped: boolean) {
  return insertDrawing(editor, controller, 'textBox', {
    text: '',
    ...(wrapped ? { anchor: defaultAnchor('square') } : {}),
  });
}
