// The user-name prompt: the name and initials written on the user's
// comments, kept on this device. Opened on the way to a new comment, it
// starts that comment once the name is saved.
import { useState } from 'react';
import type { Editor } from '@tiptap/core';
import { Dialog } from '../../app/controls/dialog';
import { DialogForm, TextRow } from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import type { SyncController } from '../sync/controller';
import type { DialogHostProps } from '../features/dialogHosts';
import type { UiStore } from '../features/uiState';
import { initialsOf } from '../model/comments';
import { newComment, setUser } from './actions';

const INITIALS_MAX = 9;

function UserNameForm({
  editor,
  controller,
  ui,
  onDone,
  onCancel,
}: {
  editor: Editor | null;
  controller: SyncController;
  ui: UiStore;
  onDone: () => void;
  onCancel: () => void;
}) {
  const t = useTranslate();
  const [name, setName] = useState(controller.user?.name ?? '');
  const [initials, setInitials] = useState(controller.user?.initials ?? '');
  const changeName = (next: string) => {
    // Initials the user did not type follow the name.
    if (!initials || initials === initialsOf(name))
      setInitials(initialsOf(next).slice(0, INITIALS_MAX));
    setName(next);
  };
  return (
    <DialogForm
      className={null}
      valid={!!name.trim()}
      onClose={onCancel}
      onSubmit={() => {
        const then = ui.getState().userThen;
        ui.set({ userThen: null });
        void setUser(controller, name, initials).then(() => {
          if (then === 'newComment' && editor) newComment(editor, controller, ui);
        });
        onDone();
      }}
    >
      <p className="fny-user-intro">{t('write.user.intro')}</p>
      <TextRow
        label={t('write.user.name')}
        autoFocus
        autoComplete="name"
        value={name}
        onChange={changeName}
      />
      <TextRow
        label={t('write.user.initials')}
        maxLength={INITIALS_MAX}
        value={initials}
        onChange={setInitials}
      />
    </DialogForm>
  );
}

export function UserNameDialog({
  open,
  editor,
  controller,
  ui,
  onClose,
}: {
  open: boolean;
  editor: Editor | null;
  controller: SyncController;
  ui: UiStore;
  onClose: () => void;
}) {
  const t = useTranslate();
  const cancel = () => {
    ui.set({ userThen: null });
    onClose();
  };
  return (
    <Dialog
      open={open}
      title={t('write.user.title')}
      onClose={cancel}
      width="22rem"
      testId="user-name"
    >
      <UserNameForm
        editor={editor}
        controller={controller}
        ui={ui}
        onDone={onClose}
        onCancel={cancel}
      />
    </Dialog>
  );
}

export function UserNameHost({ dialog, editor, controller, features, onClose }: DialogHostProps) {
  return (
    <UserNameDialog
      open={dialog === 'userName'}
      editor={editor}
      controller={controller}
      ui={features.ui}
      onClose={onClose}
    />
  );
}
