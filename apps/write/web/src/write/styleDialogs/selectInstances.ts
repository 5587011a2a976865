// Select All Instances of a style: the engine names the blocks that use it.
// Adjacent top-level blocks are simply selected; scattered ones become the
// pending instance list that the next style applied is set on. A style
// chosen while the engine has not yet answered waits for the answer, so it
// lands on the instances rather than on the selection before them.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection } from '@tiptap/pm/state';
import { blockPosById, documentBlocks } from '../convert/toModel';
import type { UiStore } from '../features/uiState';
import { centre } from '../editor/scrollInFrame';
import type { SyncController } from '../sync/controller';

export type InstanceSelection =
  | { kind: 'select'; from: number; to: number }
  | { kind: 'pending'; ids: number[]; first: number | null }
  | null;

/** How the instances with these ids are selected in this document. */
export function instanceSelection(doc: PMNode, ids: readonly number[]): InstanceSelection {
  const unique = [...new Set(ids)];
  if (unique.length === 0) return null;
  const present = unique.filter((id) => blockPosById(doc, id) !== null);
  const order = new Map(documentBlocks(doc).map((b, index) => [b.value.id, index]));
  const indexes = present.map((id) => order.get(id));
  const run =
    present.length > 0 &&
    indexes.every((index, i) => index !== undefined && (i === 0 || index === indexes[i - 1]! + 1));
  if (run) {
    const first = blockPosById(doc, present[0]!)!;
    const lastPos = blockPosById(doc, present[present.length - 1]!)!;
    return { kind: 'select', from: first, to: lastPos + doc.nodeAt(lastPos)!.nodeSize };
  }
  const first = present.length ? blockPosById(doc, present[0]!) : null;
  return { kind: 'pending', ids: unique, first };
}

const inFlight = new WeakMap<Editor, Promise<void>>();

/** The instance query this editor waits for, if one is unanswered. */
export function instancesInFlight(editor: Editor): Promise<void> | undefined {
  return inFlight.get(editor);
}

export function selectAllInstances(
  editor: Editor,
  controller: Pick<SyncController, 'api' | 'pushError'>,
  ui: UiStore,
  styleId: string,
): Promise<void> {
  const query = selectWhenAnswered(editor, controller, ui, styleId).finally(() => {
    if (inFlight.get(editor) === query) inFlight.delete(editor);
  });
  inFlight.set(editor, query);
  return query;
}

async function selectWhenAnswered(
  editor: Editor,
  controller: Pick<SyncController, 'api' | 'pushError'>,
  ui: UiStore,
  styleId: string,
): Promise<void> {
  let ids: number[];
  try {
    const reply = await controller.api.blocksWithStyle(styleId);
    ids = Array.isArray(reply.ids) ? reply.ids.filter((id) => typeof id === 'number') : [];
  } catch (error) {
    controller.pushError(error);
    return;
  }
  const { view } = editor;
  const choice = instanceSelection(view.state.doc, ids);
  if (!choice) return;
  const doc = view.state.doc;
  if (choice.kind === 'select') {
    const selection = TextSelection.between(doc.resolve(choice.from), doc.resolve(choice.to));
    view.dispatch(view.state.tr.setSelection(selection).scrollIntoView());
    ui.set({ styleInstances: null });
  } else {
    if (choice.first !== null) {
      view.dispatch(view.state.tr.setSelection(TextSelection.near(doc.resolve(choice.first + 1))));
      centre(editor, choice.first);
    }
    ui.set({ styleInstances: choice.ids });
  }
  view.focus();
}
