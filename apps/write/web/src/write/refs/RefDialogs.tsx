// The reference dialogs: hyperlink, bookmark, Go To, caption, cross-reference,
// field, date and time, and symbol. Each reads what it needs from the editor when it
// opens, and its buttons send the commands of the reference operations.
import { useEffect, useMemo, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import { Dialog } from '../../app/controls/dialog';
import { useTranslate } from '../../app/i18n/react';
import type { DialogId } from '../features/dialogIds';
import type { WriteFeatures } from '../features/features';
import type { SyncController } from '../sync/controller';
import { linkContext } from './links';
import type { Props } from './dialogParts';
import { LinkForm } from './LinkForm';
import { BookmarkForm, GoToForm } from './BookmarkForms';
import { CaptionForm, CrossRefForm } from './CaptionForms';
import { FieldDialogForm, DateTimeForm } from './FieldForms';
import { SymbolForm } from './SymbolDialog';

const REF_DIALOGS = {
  link: { width: '30rem', testId: 'link-dialog', title: 'write.link.title' },
  bookmark: { width: '20rem', testId: 'bookmark-dialog', title: 'write.bookmark.title' },
  goTo: { width: '20rem', testId: 'goto-dialog', title: 'write.goTo.title' },
  caption: { width: '24rem', testId: 'caption-dialog', title: 'write.caption.title' },
  crossRef: { width: '28rem', testId: 'xref-dialog', title: 'write.xref.title' },
  field: { width: '34rem', testId: 'field-dialog', title: 'write.fieldDialog.title' },
  dateTime: { width: '20rem', testId: 'datetime-dialog', title: 'write.dateTime.title' },
  symbol: { width: '34rem', testId: 'symbol-dialog', title: 'write.symbol.title' },
} as const;

type RefDialogId = keyof typeof REF_DIALOGS;

const FORMS: Record<Exclude<RefDialogId, 'link'>, (props: Props) => ReactNode> = {
  bookmark: BookmarkForm,
  goTo: GoToForm,
  caption: CaptionForm,
  crossRef: CrossRefForm,
  field: FieldDialogForm,
  dateTime: DateTimeForm,
  symbol: SymbolForm,
};

export function RefDialogs({
  dialog,
  editor,
  controller,
  features,
  onClose,
}: {
  dialog: DialogId | null;
  editor: Editor | null;
  controller: SyncController;
  features: WriteFeatures;
  onClose: () => void;
}) {
  const t = useTranslate();
  const id = dialog !== null && dialog in REF_DIALOGS ? (dialog as RefDialogId) : null;
  // The link context is taken once, when the dialog opens.
  const context = useMemo(
    () => (id === 'link' && editor ? linkContext(editor.state) : null),
    [id, editor],
  );
  const closeWithout = id === 'link' && !context;
  useEffect(() => {
    if (closeWithout) onClose();
  }, [closeWithout, onClose]);
  if (!id || !editor || closeWithout) return null;
  const { width, testId, title } = REF_DIALOGS[id];
  const props: Props = { editor, controller, features, onClose };
  const Form = id === 'link' ? null : FORMS[id];
  return (
    <Dialog open title={t(title)} onClose={onClose} width={width} testId={testId}>
      {Form ? <Form {...props} /> : <LinkForm {...props} context={context!} />}
    </Dialog>
  );
}
