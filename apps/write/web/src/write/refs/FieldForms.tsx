// The Field and Date and Time dialogs' forms and their picture lists.
import { useState } from 'react';
import { CheckRow, ChoiceRow, DialogForm, FieldRow } from '../../app/controls/form';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { runPropsAtCursor } from '../editor/operations';
import { formatDate } from '../fields/evaluate';
import type { JsonObject } from '../model/types';
import { fieldInstruction, insertField } from './fields';
import { fieldFromForm, FIELD_NAMES, initialFieldForm, type FieldForm } from './fieldForm';
import { bookmarkList, bookmarks } from './links';
import { caretPoint } from './notes';
import { ListBox, type Props } from './dialogParts';

/** Date pictures offered for a language; the time pictures are shared. */
const DOCUMENT_PROPERTIES = [
  'Company',
  'Category',
  'Title',
  'Subject',
  'Author',
  'Keywords',
  'Comments',
  'LastSavedBy',
];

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
    <DialogForm className={null} valid={!!field} testId="field-ok" onSubmit={ok} onClose={onClose}>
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
              <ChoiceRow
                label={t('write.fieldDialog.pictures')}
                value=""
                options={[
                  ['', ''],
                  ...(n === 'TIME' ? TIME_PICTURES : datePictures(language)).map(
                    (p) => [p, p] as const,
                  ),
                ]}
                onChange={(picture) => picture && set({ picture })}
              />
            </>
          )}
          {(n === 'REF' || n === 'PAGEREF' || n === 'NOTEREF') && (
            <>
              <ChoiceRow
                label={t('write.fieldDialog.bookmark')}
                testId="field-bookmark"
                value={form.bookmark}
                options={
                  marks.length === 0
                    ? [['', t('write.fieldDialog.noBookmarks')]]
                    : marks.map((b) => [b.name, b.name] as const)
                }
                onChange={(bookmark) => set({ bookmark })}
              />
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
              <ChoiceRow
                label={t('write.fieldDialog.format')}
                value={form.format}
                options={['', 'upperRoman', 'lowerRoman', 'upperLetter', 'lowerLetter'].map(
                  (f) => [f, t('write.fieldDialog.seqFormat.' + (f || 'arabic'))] as const,
                )}
                onChange={(format) => set({ format })}
              />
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
              <ChoiceRow
                label={t('write.fieldDialog.style')}
                testId="field-style"
                value={form.style}
                options={[...new Set([form.style, ...styles])].map((s) => [s, s] as const)}
                onChange={(style) => set({ style })}
              />
              {check('last', 'write.fieldDialog.swLast')}
              {check('number', 'write.fieldDialog.swParaNumber')}
            </>
          )}
          {n === 'DOCPROPERTY' && (
            <ChoiceRow
              label={t('write.fieldDialog.property')}
              value={form.property}
              options={DOCUMENT_PROPERTIES.map((p) => [p, p] as const)}
              onChange={(property) => set({ property })}
            />
          )}
        </fieldset>
      </div>
      <p className="fny-field-desc">{t('write.fieldDialog.desc.' + n)}</p>
      <FieldRow label={t('write.fieldDialog.code')}>
        <code data-testid="field-code">{field ? fieldInstruction(field) : '—'}</code>
      </FieldRow>
    </DialogForm>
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
    <DialogForm className={null} onSubmit={() => insert()} onClose={onClose}>
      <span className="fny-field-label">{t('write.dateTime.formats')}</span>
      <ListBox
        label={t('write.dateTime.formats')}
        value={picture}
        onChange={setPicture}
        onActivate={insert}
        items={pictures.map((p) => ({ value: p, label: formatDate(now, p, language) }))}
      />
      <CheckRow label={t('write.dateTime.auto')} checked={auto} onChange={setAuto} />
    </DialogForm>
  );
}
