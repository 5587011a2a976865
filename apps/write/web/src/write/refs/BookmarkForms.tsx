// The Bookmark and Go To dialogs' forms.
import { useState } from 'react';
import { CheckRow, FieldRow } from '../../app/controls/dialog';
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
import { useEditorUpdates, submit, headings, ListBox, type Props } from './dialogParts';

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
    <form onSubmit={submit(add)}>
      <FieldRow label={t('write.bookmark.name')}>
        <input value={name} autoFocus onChange={(e) => setName(e.target.value)} />
      </FieldRow>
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
      <fieldset className="fny-fieldset">
        <legend>{t('write.bookmark.sortBy')}</legend>
        {(['name', 'location'] as const).map((o) => (
          <label key={o} className="fny-check-row">
            <input
              type="radio"
              name="bookmark-order"
              checked={order === o}
              onChange={() => setOrder(o)}
            />
            <span>{t(o === 'name' ? 'write.bookmark.byName' : 'write.bookmark.byLocation')}</span>
          </label>
        ))}
      </fieldset>
      <CheckRow label={t('write.bookmark.hidden')} checked={hidden} onChange={setHidden} />
      <div className="fny-dialog-buttons">
        <button type="submit" className="fny-button fny-button-primary" disabled={!valid}>
          {t('write.bookmark.add')}
        </button>
        <button
          type="button"
          className="fny-button"
          disabled={!listed}
          onClick={() =>
            listed && void controller.run({ type: 'deleteBookmark', name: listed.name })
          }
        >
          {t('write.bookmark.delete')}
        </button>
        <button
          type="button"
          className="fny-button"
          disabled={!listed}
          onClick={() => listed && goToBookmark(editor.view, listed.name)}
        >
          {t('write.bookmark.goTo')}
        </button>
        <button type="button" className="fny-button" onClick={onClose}>
          {t('common.close')}
        </button>
      </div>
    </form>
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
    <form onSubmit={submit(go)}>
      <FieldRow label={t('write.goTo.what')}>
        <select
          value={what}
          onChange={(e) => {
            setWhat(e.target.value as GoToWhat);
            setValue('');
            setError('');
          }}
        >
          {(['page', 'bookmark', 'heading'] as const).map((w) => (
            <option key={w} value={w}>
              {t('write.goTo.' + w)}
            </option>
          ))}
        </select>
      </FieldRow>
      {what === 'page' && (
        <FieldRow label={t('write.goTo.pageNumber')}>
          <input
            value={value}
            inputMode="numeric"
            autoFocus
            onChange={(e) => setValue(e.target.value)}
          />
        </FieldRow>
      )}
      {what === 'bookmark' && (
        <FieldRow label={t('write.goTo.bookmarkName')}>
          <select value={value} onChange={(e) => setValue(e.target.value)}>
            <option value="" />
            {bookmarkList(bookmarks(doc), { hidden: false, order: 'name', locale: 'en' }).map(
              (b) => (
                <option key={b.id} value={b.name}>
                  {b.name}
                </option>
              ),
            )}
          </select>
        </FieldRow>
      )}
      {what === 'heading' && (
        <FieldRow label={t('write.goTo.headingName')}>
          <select value={value} onChange={(e) => setValue(e.target.value)}>
            <option value="" />
            {headings(doc).map((h) => (
              <option key={h.id} value={String(h.id)}>
                {'\u00a0\u00a0'.repeat(Math.max(0, h.level - 1)) + h.text}
              </option>
            ))}
          </select>
        </FieldRow>
      )}
      <p className="fny-dialog-warning" role="alert">
        {error}
      </p>
      <div className="fny-dialog-buttons">
        <button type="submit" className="fny-button fny-button-primary">
          {t('write.goTo.go')}
        </button>
        <button type="button" className="fny-button" onClick={onClose}>
          {t('common.close')}
        </button>
      </div>
    </form>
  );
}
