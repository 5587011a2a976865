// What the comment controls do: start a new comment on the selection (after
// the user-name prompt when no user is known yet), post and reply, step to
// the next or previous comment and reveal one. The commands go through the
// controller; the page redraws from its reply.
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { translate } from '../../app/i18n/translator';
import type { SyncController } from '../sync/controller';
import type { UiStore } from '../features/uiState';
import { commentDate, readUser, saveUser, initialsOf, type User } from '../model/comments';
import { commentRanges, draftRange, stepComment } from './ranges';
import type { Submitted } from './content';

/** The comment author known to the session: the user, else the document's author. */
export function knownAuthor(controller: SyncController): string {
  const author = controller.properties.author;
  return controller.user?.name ?? (typeof author === 'string' ? author.trim() : '');
}

/**
 * Starts a comment on the selection. The comment is the user's: with no
 * user known it asks for the name first, also in a document whose author is
 * someone else; a name given meanwhile in another window is taken as it is.
 */
export function newComment(editor: Editor, controller: SyncController, ui: UiStore): void {
  if (!controller.user) {
    const stored = readUser();
    if (!stored) {
      ui.set({ userThen: 'newComment' });
      ui.openDialog('userName');
      return;
    }
    void controller.setUser(stored.name, stored.initials);
  }
  const draft = draftRange(editor.state);
  if (!draft) {
    controller.pushError(new Error(translate('write.comments.notInBody')));
    return;
  }
  ui.setComments({ draft, active: null, show: true, editing: null });
}

/** Ids of the comments in the list, to find the one a command added. */
function commentIds(controller: SyncController): Set<unknown> {
  return new Set(controller.comments.map((c) => c.id));
}

function addedId(controller: SyncController, before: Set<unknown>): number | null {
  const added = controller.comments.find((c) => !before.has(c.id));
  return typeof added?.id === 'number' ? added.id : null;
}

export async function postDraft(
  controller: SyncController,
  ui: UiStore,
  submitted: Submitted,
): Promise<void> {
  const draft = ui.getState().comments.draft;
  if (!draft) return;
  const before = commentIds(controller);
  ui.setComments({ draft: null });
  await controller.run({
    type: 'addComment',
    start: draft.start,
    end: draft.end,
    text: submitted.text,
    date: commentDate(),
    content: submitted.content,
  });
  const id = addedId(controller, before);
  if (id !== null) ui.setComments({ active: String(id) });
}

export async function reply(
  controller: SyncController,
  parent: number,
  submitted: Submitted,
): Promise<void> {
  await controller.run({
    type: 'replyComment',
    parent,
    text: submitted.text,
    date: commentDate(),
    content: submitted.content,
  });
}

/** Selects the next or previous comment's text, scrolls to it and makes it active. */
export function goToComment(editor: Editor, ui: UiStore, direction: 1 | -1): boolean {
  const { state } = editor;
  const range = stepComment(commentRanges(state.doc), state.selection.from, direction);
  if (!range) return false;
  const tr = state.tr
    .setSelection(
      TextSelection.create(state.doc, range.start + 1, Math.max(range.start + 1, range.end)),
    )
    .scrollIntoView()
    .setMeta('addToHistory', false);
  editor.view.dispatch(tr);
  editor.view.focus();
  ui.setComments({ active: String(range.id), show: true });
  return true;
}

/** Puts the cursor right after a comment's start marker and scrolls there. */
export function revealComment(editor: Editor, id: number): void {
  const range = commentRanges(editor.state.doc).find((r) => r.id === id);
  if (!range) return;
  const { state } = editor;
  editor.view.dispatch(
    state.tr
      .setSelection(TextSelection.create(state.doc, range.start + 1))
      .scrollIntoView()
      .setMeta('addToHistory', false),
  );
}

/** Stores the user on this device and tells the session; the initials derived when none are given. */
export async function setUser(controller: SyncController, name: string, initials: string) {
  const user: User = { name: name.trim(), initials: initials.trim() || initialsOf(name) };
  saveUser(user);
  await controller.setUser(user.name, user.initials);
}

/** At start: a stored user goes to a session that has none. */
export async function sendStoredUser(controller: SyncController): Promise<void> {
  const user = readUser();
  if (user && !controller.user) await controller.setUser(user.name, user.initials);
}
