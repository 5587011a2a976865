// The Review tab's Comments group: start, delete, step through, resolve and
// show comments. The buttons change the comments' UI state or send the
// comment commands; they follow the comment list and the active comment.
import type { Editor } from '@tiptap/core';
import type { Translate } from '../../app/i18n/translator';
import { RibbonButton, SplitButton, ButtonStack } from '../../app/controls/buttons';
import type { SyncController } from '../sync/controller';
import type { UiStore } from '../features/uiState';
import type { RibbonTab } from '../features/ribbonLayout';
import { goToComment, newComment } from '../comments/actions';
import { MarkupSelect } from '../comments/MarkupSelect';

export function reviewTab(
  t: Translate,
  editor: Editor,
  controller: SyncController,
  ui: UiStore,
): RibbonTab {
  const view = ui.getState().comments;
  const comments = controller.comments;
  const none = comments.length === 0;
  const active = comments.find((c) => String(c.id) === view.active) ?? null;
  const activeId = typeof active?.id === 'number' ? active.id : null;
  const resolved = active?.resolved === true;
  const deleteActive = () => {
    if (activeId === null) return;
    ui.setComments({ active: null });
    void controller.run({ type: 'deleteComment', id: activeId });
  };
  return {
    id: 'review',
    label: t('write.tab.review'),
    groups: [
      {
        label: t('write.markup.group'),
        items: [<MarkupSelect key="markup" t={t} ui={ui} />],
      },
      {
        label: t('write.comments.title'),
        items: [
          <RibbonButton
            key="new"
            size="large"
            icon="comment"
            label={t('write.comments.new')}
            tooltip={t('write.comments.newTip')}
            shortcut="Mod+Alt+M"
            testId="comment-new"
            onClick={() => newComment(editor, controller, ui)}
          />,
          <SplitButton
            key="delete"
            size="large"
            label={t('write.comments.delete')}
            tooltip={t('write.comments.deleteTip')}
            testId="comment-delete"
            disabled={none}
            onClick={deleteActive}
            menu={[
              {
                id: 'delete',
                label: t('write.comments.delete'),
                disabled: activeId === null,
                onSelect: deleteActive,
              },
              {
                id: 'delete-all',
                label: t('write.comments.deleteAll'),
                onSelect: () => void controller.run({ type: 'deleteAllComments' }),
              },
              {
                id: 'delete-resolved',
                label: t('write.comments.deleteResolved'),
                disabled: !comments.some((c) => c.resolved === true),
                onSelect: () =>
                  void controller.run({ type: 'deleteAllComments', resolvedOnly: true }),
              },
            ]}
          />,
          <ButtonStack key="steps">
            <RibbonButton
              label={t('write.comments.previous')}
              showLabel
              testId="comment-previous"
              disabled={none}
              onClick={() => goToComment(editor, ui, -1)}
            />
            <RibbonButton
              label={t('write.comments.next')}
              showLabel
              testId="comment-next"
              disabled={none}
              onClick={() => goToComment(editor, ui, 1)}
            />
            <RibbonButton
              label={t(resolved ? 'write.comments.reopen' : 'write.comments.resolve')}
              showLabel
              testId="comment-resolve"
              pressed={resolved}
              disabled={activeId === null}
              onClick={() =>
                activeId !== null &&
                void controller.run({
                  type: resolved ? 'reopenComment' : 'resolveComment',
                  id: activeId,
                })
              }
            />
          </ButtonStack>,
          <RibbonButton
            key="show"
            size="large"
            label={t('write.comments.show')}
            testId="comment-show"
            pressed={view.show}
            onClick={() => ui.setComments({ show: !view.show })}
          />,
          <RibbonButton
            key="pane"
            size="large"
            label={t('write.comments.pane')}
            testId="comment-pane"
            pressed={view.pane}
            onClick={() => ui.setComments(view.pane ? { pane: false } : { pane: true, show: true })}
          />,
        ],
      },
    ],
  };
}
