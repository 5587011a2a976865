// The Bookmark and Go To dialogs' forms.
import { useState } from 'react';
import { CheckRow } from '../../app/controls/dialog';
import { ChoiceRow, DialogButton, DialogForm, RadioGroup, TextRow } from '../../app/controls/form';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { PageLayout } from '../pages/layout';
import {
  addBookmarkCommand,
  bookmarkList,
  bookmarks,
  goToBookmark,
  pagePosition,
  showAt,
  validBookmarkName,
} from './links';
import { useEditorUpdates, headings, ListBox, type Props } from './dialogParts';

export function BookmarkForm({ editor, controller, onClose }: Props) {
  const t = useTranslate();
  const language = useLanguage();
  useEditorUpdates(editor);
  const [name, setName] = useState('');
  const [order, setOrder] = useState<'name' | 'location'>('name');
  const [hidden, setHidden] = useState(false);
  const list = bookmarkList(bookmarks(editor.state.doc), { hidden, order, locale: language });
  const trimmed = name.trim();
  const valid = validBookmarkName(trimmed);
  const listed = list.find((b) => b.name.toLowerCase() === trimmed.toLowerCase());
  const add = () => {
    const command = addBookmarkCommand(editor.state, trimmed);
    if (!command) return;
    onClose();
    void controller.run(command);
  };
  return (
    <DialogForm
      className={null}
      valid={valid}
      confirmLabel={t('write.bookmark.add')}
      cancelLabel={t('common.close')}
      onClose={onClose}
      onSubmit={add}
      actions={
        <>
          <DialogButton
            disabled={!listed}
            onClick={() =>
              listed && void controller.run({ type: 'deleteBookmark', name: listed.name })
            }
          >
            {t('write.bookmark.delete')}
          </DialogButton>
          <DialogButton
            disabled={!listed}
            onClick={() => listed && goToBookmark(editor.view, listed.name)}
          >
            {t('write.bookmark.goTo')}
          </DialogButton>
        </>
      }
    >
      <TextRow label={t('write.bookmark.name')} value={name} autoFocus onChange={setName} />
      {trimmed && !valid && (
        <p className="fny-dialog-warning" role="alert">
          {t('write.bookmark.invalid')}
        </p>
      )}
      <span className="fny-field-label">{t('write.bookmark.list')}</span>
      <ListBox
        label={t('write.bookmark.list')}
        value={listed?.name ?? null}
        onChange={setName}
        items={list.map((b) => ({ value: b.name, label: b.name }))}
      />
      <RadioGroup
        legend={t('write.bookmark.sortBy')}
        name="bookmark-order"
        value={order}
        options={[
          ['name', t('write.bookmark.byName')],
          ['location', t('write.bookmark.byLocation')],
        ]}
        onChange={setOrder}
      />
      <CheckRow label={t('write.bookmark.hidden')} checked={hidden} onChange={setHidden} />
    </DialogForm>
  );
}

type GoToWhat = 'page' | 'bookmark' | 'heading';

export function GoToForm({ editor, features, onClose }: Props) {
  const t = useTranslate();
  const [what, setWhat] = useState<GoToWhat>('page');
  const [value, setValue] = useState('');
  const [error, setError] = useState('');
  const doc = editor.state.doc;
  const go = () => {
    setError('');
    if (what === 'page') {
      const ui = features.ui.getState();
      const layout = ui.view === 'print' ? (ui.layout as unknown as PageLayout | null) : null;
      const pos = pagePosition(editor.state, layout, Number(value.trim()));
      if (pos === null) return setError(t('write.goTo.noPage'));
      showAt(editor.view, pos);
    } else if (what === 'bookmark') {
      if (!value || !goToBookmark(editor.view, value)) return setError(t('write.goTo.noBookmark'));
    } else {
      const heading = headings(doc).find((h) => String(h.id) === value);
      if (!heading) return setError(t('write.goTo.noHeading'));
      showAt(editor.view, heading.pos + heading.text.length + 1);
    }
    onClose();
  };
  return (
    <DialogForm
      className={null}
      confirmLabel={t('write.goTo.go')}
      cancelLabel={t('common.close')}
      onClose={onClose}
      onSubmit={go}
    >
      <ChoiceRow
        label={t('write.goTo.what')}
        value={what}
        options={(['page', 'bookmark', 'heading'] as const).map(
          (w) => [w, t('write.goTo.' + w)] as const,
        )}
        onChange={(next) => {
          setWhat(next);
          setValue('');
          setError('');
        }}
      />
      {what === 'page' && (
        <TextRow
          label={t('write.goTo.pageNumber')}
          value={value}
          inputMode="numeric"
          autoFocus
          onChange={setValue}
        />
      )}
      {what === 'bookmark' && (
        <ChoiceRow
          label={t('write.goTo.bookmarkName')}
          value={value}
          options={[
            ['', ''],
            ...bookmarkList(bookmarks(doc), { hidden: false, order: 'name', locale: 'en' }).map(
              (b) => [b.name, b.name] as const,
            ),
          ]}
          onChange={setValue}
        />
      )}
      {what === 'heading' && (
        <ChoiceRow
          label={t('write.goTo.headingName')}
          value={value}
          options={[
            ['', ''],
            ...headings(doc).map(
              (h) =>
                [String(h.id), '\u00a0\u00a0'.repeat(Math.max(0, h.level - 1)) + h.text] as const,
            ),
          ]}
          onChange={setValue}
        />
      )}
      <p className="fny-dialog-warning" role="alert">
        {error}
      </p>
    </DialogForm>
  );
}
