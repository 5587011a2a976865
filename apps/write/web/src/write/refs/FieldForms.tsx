// The Field and Date and Time dialogs' forms and their picture lists.
import { useState } from 'react';
import { CheckRow, DialogButtons, FieldRow } from '../../app/controls/dialog';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { runPropsAtCursor } from '../editor/operations';
import { formatDate } from '../fields/evaluate';
import type { JsonObject } from '../model/types';
import { fieldInstruction, insertField } from './fields';
import { fieldFromForm, FIELD_NAMES, initialFieldForm, type FieldForm } from './fieldForm';
import { bookmarkList, bookmarks } from './links';
import { caretPoint } from './notes';
import { submit, ListBox, type Props } from './dialogParts';

/** Date pictures offered for a language; the time pictures are shared. */
export function datePictures(language: string): string[] {
  return language.toLowerCase().startsWith('de')
    ? [
        'dd.MM.yyyy',
        'dddd, d. MMMM yyyy',
        'd. MMMM yyyy',
        'dd.MM.yy',
        'yyyy-MM-dd',
        'd. MMM. yy',
        'dd.MM.yyyy HH:mm',
        'dd.MM.yyyy HH:mm:ss',
        'HH:mm',
        'HH:mm:ss',
        'MMMM yy',
        'MMM. yy',
      ]
    : [
        'M/d/yyyy',
        'dddd, MMMM d, yyyy',
        'MMMM d, yyyy',
        'M/d/yy',
        'yyyy-MM-dd',
        'd-MMM-yy',
        'M.d.yyyy',
        'MMM. d, yy',
        'd MMMM yyyy',
        'MMMM yy',
        'MMM-yy',
        'M/d/yyyy h:mm AM/PM',
        'M/d/yyyy h:mm:ss AM/PM',
        'h:mm AM/PM',
        'h:mm:ss AM/PM',
        'HH:mm',
        'HH:mm:ss',
      ];
}

export const TIME_PICTURES = ['HH:mm', 'HH:mm:ss', 'h:mm AM/PM', 'h:mm:ss AM/PM'];
export function FieldDialogForm({ editor, controller, features, onClose }: Props) {
  const t = useTranslate();
  const language = useLanguage();
  const doc = editor.state.doc;
  const marks = bookmarkList(bookmarks(doc), { hidden: true, order: 'name', locale: language });
  const [form, setForm] = useState<FieldForm>(() => initialFieldForm(marks[0]?.name ?? ''));
  const set = (patch: Partial<FieldForm>) => setForm((f) => ({ ...f, ...patch }));
  const field = fieldFromForm(form);
  const styles =
    features.styleSheet?.styles
      .filter((s) => s.kind === 'paragraph' && !s.hidden && !s.semiHidden)
      .map((s) => s.name ?? s.id) ?? [];
  const check = (key: keyof FieldForm, label: string) => (
    <label className="fny-check-row" key={key}>
      <input
        type="checkbox"
        data-testid={'field-sw-' + key}
        checked={form[key] === true}
        onChange={(e) => set({ [key]: e.target.checked })}
      />
      <span>{t(label)}</span>
    </label>
  );
  const ok = () => {
    if (!field) return;
    onClose();
    void insertField(editor.view, controller, () => features.fieldContext(), field);
  };
  const n = form.name;
  return (
    <form onSubmit={submit(ok)}>
      <div className="fny-field-dialog">
        <div>
          <span className="fny-field-label">{t('write.fieldDialog.names')}</span>
          <div
            role="listbox"
            aria-label={t('write.fieldDialog.names')}
            className="fny-ref-list fny-mono"
          >
            {FIELD_NAMES.map((name) => (
              <div
                key={name}
                role="option"
                aria-selected={name === n}
                data-testid={'field-name-' + name}
                className={'fny-ref-list-item' + (name === n ? ' fny-ref-list-on' : '')}
                onClick={() => set({ name })}
              >
                {name}
              </div>
            ))}
          </div>
        </div>
        <fieldset className="fny-fieldset">
          <legend>{t('write.fieldDialog.options')}</legend>
          {(n === 'DATE' || n === 'TIME' || n === 'SAVEDATE') && (
            <>
              <FieldRow label={t('write.fieldDialog.picture')}>
                <input
                  data-testid="field-picture"
                  value={form.picture}
                  onChange={(e) => set({ picture: e.target.value })}
                />
              </FieldRow>
              <FieldRow label={t('write.fieldDialog.pictures')}>
                <select
                  value=""
                  onChange={(e) => e.target.value && set({ picture: e.target.value })}
                >
                  <option value="" />
                  {(n === 'TIME' ? TIME_PICTURES : datePictures(language)).map((p) => (
                    <option key={p} value={p}>
                      {p}
                    </option>
                  ))}
                </select>
              </FieldRow>
            </>
          )}
          {(n === 'REF' || n === 'PAGEREF' || n === 'NOTEREF') && (
            <>
              <FieldRow label={t('write.fieldDialog.bookmark')}>
                <select
                  data-testid="field-bookmark"
                  value={form.bookmark}
                  onChange={(e) => set({ bookmark: e.target.value })}
                >
                  {marks.length === 0 && (
                    <option value="">{t('write.fieldDialog.noBookmarks')}</option>
                  )}
                  {marks.map((b) => (
                    <option key={b.id} value={b.name}>
                      {b.name}
                    </option>
                  ))}
                </select>
              </FieldRow>
              {check('hyperlink', 'write.fieldDialog.swHyperlink')}
            </>
          )}
          {n === 'REF' && [
            check('number', 'write.fieldDialog.swNumber'),
            check('relative', 'write.fieldDialog.swRelative'),
            check('full', 'write.fieldDialog.swFull'),
            check('position', 'write.fieldDialog.swPosition'),
          ]}
          {n === 'NOTEREF' && check('number', 'write.fieldDialog.swFormatted')}
          {n === 'SEQ' && (
            <>
              <FieldRow label={t('write.fieldDialog.identifier')}>
                <input
                  data-testid="field-identifier"
                  value={form.identifier}
                  onChange={(e) => set({ identifier: e.target.value })}
                />
              </FieldRow>
              <FieldRow label={t('write.fieldDialog.format')}>
                <select value={form.format} onChange={(e) => set({ format: e.target.value })}>
                  {['', 'upperRoman', 'lowerRoman', 'upperLetter', 'lowerLetter'].map((f) => (
                    <option key={f} value={f}>
                      {t('write.fieldDialog.seqFormat.' + (f || 'arabic'))}
                    </option>
                  ))}
                </select>
              </FieldRow>
              {check('current', 'write.fieldDialog.swCurrent')}
              {check('hidden', 'write.fieldDialog.swHidden')}
              <FieldRow label={t('write.fieldDialog.reset')}>
                <input
                  inputMode="numeric"
                  value={form.reset}
                  onChange={(e) => set({ reset: e.target.value })}
                />
              </FieldRow>
              <FieldRow label={t('write.fieldDialog.headingReset')}>
                <input
                  inputMode="numeric"
                  value={form.headingReset}
                  onChange={(e) => set({ headingReset: e.target.value })}
                />
              </FieldRow>
            </>
          )}
          {n === 'STYLEREF' && (
            <>
              <FieldRow label={t('write.fieldDialog.style')}>
                <select
                  data-testid="field-style"
                  value={form.style}
                  onChange={(e) => set({ style: e.target.value })}
                >
                  {[...new Set([form.style, ...styles])].map((s) => (
                    <option key={s} value={s}>
                      {s}
                    </option>
                  ))}
                </select>
              </FieldRow>
              {check('last', 'write.fieldDialog.swLast')}
              {check('number', 'write.fieldDialog.swParaNumber')}
            </>
          )}
          {n === 'DOCPROPERTY' && (
            <FieldRow label={t('write.fieldDialog.property')}>
              <select value={form.property} onChange={(e) => set({ property: e.target.value })}>
                {[
                  'Company',
                  'Category',
                  'Title',
                  'Subject',
                  'Author',
                  'Keywords',
                  'Comments',
                  'LastSavedBy',
                ].map((p) => (
                  <option key={p} value={p}>
                    {p}
                  </option>
                ))}
              </select>
            </FieldRow>
          )}
        </fieldset>
      </div>
      <p className="fny-field-desc">{t('write.fieldDialog.desc.' + n)}</p>
      <FieldRow label={t('write.fieldDialog.code')}>
        <code data-testid="field-code">{field ? fieldInstruction(field) : '—'}</code>
      </FieldRow>
      <div className="fny-dialog-buttons">
        <button
          type="submit"
          className="fny-button fny-button-primary"
          disabled={!field}
          data-testid="field-ok"
        >
          {t('common.ok')}
        </button>
        <button type="button" className="fny-button" onClick={onClose}>
          {t('common.cancel')}
        </button>
      </div>
    </form>
  );
}

/** The field a picture stands for: a time field when it shows no day, month or year. */
export function dateTimeField(picture: string): JsonObject {
  return { kind: /[dMy]/.test(picture) ? 'date' : 'time', value: { format: picture } };
}

export function DateTimeForm({ editor, controller, onClose }: Props) {
  const t = useTranslate();
  const language = useLanguage();
  const [now] = useState(() => new Date());
  const pictures = datePictures(language);
  const [picture, setPicture] = useState(pictures[0]!);
  const [auto, setAuto] = useState(false);
  const insert = (chosen = picture) => {
    onClose();
    const at = caretPoint(editor.view, 1);
    if (!at) return;
    const text = formatDate(now, chosen, language);
    void controller.run(
      auto
        ? { type: 'insertField', ...at, field: dateTimeField(chosen), cached: text }
        : { type: 'insertText', ...at, text, props: runPropsAtCursor(editor.state) as JsonObject },
    );
  };
  return (
    <form onSubmit={submit(() => insert())}>
      <span className="fny-field-label">{t('write.dateTime.formats')}</span>
      <ListBox
        label={t('write.dateTime.formats')}
        value={picture}
        onChange={setPicture}
        onActivate={insert}
        items={pictures.map((p) => ({ value: p, label: formatDate(now, p, language) }))}
      />
      <CheckRow label={t('write.dateTime.auto')} checked={auto} onChange={setAuto} />
      <DialogButtons onClose={onClose} />
    </form>
  );
}
