// The page layout dialogs: page setup, header and footer, page numbers and
// columns. Each reads the caret's section when it opens and sends one
// command (or one compound) on OK, so one undo step undoes it.
import { useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import { CheckRow, CommitLengthInput, Dialog, lengthOf } from '../../app/controls/dialog';
import {
  ChoiceRow,
  DialogButton,
  DialogForm,
  NumberRow,
  RadioRow,
  TextRow,
} from '../../app/controls/form';
import { twipsToCm } from '../../app/controls/units';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { WriteCommand } from '../commands';
import type { DialogHostProps } from '../features/dialogHosts';
import { isObj, type JsonObject } from '../model/types';
import type { SyncController } from '../sync/controller';
import {
  headerFooterCommands,
  headerFooterForm,
  headerFooterSection,
  PAGE_NUMBER_FORMATS,
  startNumber,
  type HeaderFooterField,
  type HeaderFooterForm,
} from './headerFooter';
import {
  applyColumns,
  caretPage,
  COLUMN_PRESETS,
  columnForm,
  columnPreset,
  contentWidth,
  formColumns,
  pageSetupCommand,
  sectionAtCaret,
  withColumn,
  withCount,
  withEqual,
  type ApplyTo,
  type ColumnForm,
} from '../pages/sectionSetup';
import './layout.css';

interface Props {
  editor: Editor;
  controller: SyncController;
  onClose: () => void;
}

function send(controller: SyncController, command: WriteCommand | null) {
  if (command) void controller.run(command);
}

const MARGIN_FIELDS = [
  ['top', 'write.topCm'],
  ['bottom', 'write.bottomCm'],
  ['left', 'write.leftCm'],
  ['right', 'write.rightCm'],
] as const;

// It acts on the caret's section (its page, else the document's): the
// document's page alone is only the last section's, so a change to it would
// miss the section the user is in.
function PageSetupDialog({ editor, controller, onClose }: Props) {
  const t = useTranslate();
  const language = useLanguage();
  const [form] = useState(() => {
    const page = caretPage(editor.state, controller.sections, controller.page) ?? {};
    const margins = isObj(page.margins) ? page.margins : {};
    const texts = Object.fromEntries(
      MARGIN_FIELDS.map(([side]) => {
        const v = margins[side];
        return [side, twipsToCm(typeof v === 'number' ? v : 1440, language)];
      }),
    ) as Record<(typeof MARGIN_FIELDS)[number][0], string>;
    return {
      texts,
      orientation: page.orientation === 'landscape' ? 'landscape' : 'portrait',
    };
  });
  const [texts, setTexts] = useState(form.texts);
  const [orientation, setOrientation] = useState(form.orientation);
  const values = MARGIN_FIELDS.map(([side]) => lengthOf(texts[side]));
  const valid = values.every((v) => v !== null);
  return (
    <DialogForm
      valid={valid}
      onClose={onClose}
      onSubmit={() => {
        const margins = Object.fromEntries(MARGIN_FIELDS.map(([side], i) => [side, values[i]!]));
        const page = { orientation, margins };
        send(controller, pageSetupCommand(editor.state, controller.sections, { page }));
        onClose();
      }}
    >
      <h3 className="fny-dialog-heading">{t('print.margins')}</h3>
      {MARGIN_FIELDS.map(([side, label]) => (
        <TextRow
          key={side}
          label={t(label)}
          className="fny-length"
          inputMode="decimal"
          value={texts[side]}
          invalid={lengthOf(texts[side]) === null}
          onChange={(text) => setTexts({ ...texts, [side]: text })}
        />
      ))}
      <ChoiceRow
        label={t('print.orientation')}
        value={orientation}
        options={[
          ['portrait', t('print.portrait')],
          ['landscape', t('print.landscape')],
        ]}
        onChange={setOrientation}
      />
    </DialogForm>
  );
}

const HF_LABELS: Record<HeaderFooterField, string> = {
  header: 'print.header',
  footer: 'print.footer',
  firstHeader: 'write.hf.firstHeader',
  firstFooter: 'write.hf.firstFooter',
  evenHeader: 'write.hf.evenHeader',
  evenFooter: 'write.hf.evenFooter',
};

function HeaderFooterDialog({
  editor,
  controller,
  onClose,
  focus,
  section: index,
}: Props & { focus: HeaderFooterField; section: number | null }) {
  const t = useTranslate();
  const [section] = useState(() => headerFooterSection(editor.state, controller.sections, index));
  const [initial] = useState(() => headerFooterForm(controller.sections, section, controller.page));
  const [form, setForm] = useState<HeaderFooterForm>(initial);
  const root = useRef<HTMLFormElement>(null);
  useEffect(() => {
    root.current?.querySelector<HTMLTextAreaElement>(`[data-hf-field="${focus}"]`)?.focus();
  }, [focus]);
  const fields: HeaderFooterField[] = ['header', 'footer'];
  if (form.differentFirst) fields.push('firstHeader', 'firstFooter');
  if (form.differentOddEven) fields.push('evenHeader', 'evenFooter');
  const labelOf = (field: HeaderFooterField) =>
    form.differentOddEven && field === 'header'
      ? 'write.hf.oddHeader'
      : form.differentOddEven && field === 'footer'
        ? 'write.hf.oddFooter'
        : HF_LABELS[field];
  return (
    <DialogForm
      ref={root}
      className="fny-dialog-form fny-hf-form"
      onClose={onClose}
      onSubmit={() => {
        send(controller, headerFooterCommands(section, initial, form));
        onClose();
      }}
    >
      {section && (
        <>
          <CheckRow
            label={t('write.hf.differentFirst')}
            checked={form.differentFirst}
            onChange={(differentFirst) => setForm({ ...form, differentFirst })}
          />
          <CheckRow
            label={t('write.hf.differentOddEven')}
            checked={form.differentOddEven}
            onChange={(differentOddEven) => setForm({ ...form, differentOddEven })}
          />
        </>
      )}
      {fields.map((field) => (
        <div key={field} className="fny-hf-field">
          <label className="fny-hf-label">
            <span>{t(labelOf(field))}</span>
            <textarea
              rows={2}
              data-hf-field={field}
              value={form[field]}
              onChange={(e) => setForm({ ...form, [field]: e.target.value })}
            />
          </label>
          <button
            type="button"
            className="fny-button fny-button-small"
            onClick={() => setForm({ ...form, [field]: form[field] + '{PAGE}' })}
          >
            {t('write.insertPageNumber')}
          </button>
        </div>
      ))}
      <p className="fny-dialog-note">{t('write.hf.note', { page: '{PAGE}' })}</p>
    </DialogForm>
  );
}

function PageNumbersDialog({ editor, controller, onClose }: Props) {
  const t = useTranslate();
  const [section] = useState(() => sectionAtCaret(editor.state, controller.sections));
  const start = section?.pageNumberStart;
  const [format, setFormat] = useState(
    typeof section?.pageNumberFormat === 'string' ? section.pageNumberFormat : 'decimal',
  );
  const [startAt, setStartAt] = useState(typeof start === 'number' && start > 0);
  const [text, setText] = useState(typeof start === 'number' && start > 0 ? String(start) : '1');
  const number = startNumber(text);
  const valid = !startAt || number !== null;
  return (
    <DialogForm
      valid={valid}
      onClose={onClose}
      onSubmit={() => {
        if (section)
          send(controller, {
            type: 'setSection',
            section: section.id,
            patch: { pageNumberFormat: format, pageNumberStart: startAt ? number! : 0 },
          });
        onClose();
      }}
    >
      <ChoiceRow
        label={t('write.pageNumberFormat')}
        value={format}
        options={PAGE_NUMBER_FORMATS}
        onChange={setFormat}
      />
      <RadioRow
        name="page-number-start"
        label={t('write.pageNumberContinue')}
        checked={!startAt}
        onSelect={() => setStartAt(false)}
      />
      <RadioRow
        name="page-number-start"
        label={t('write.pageNumberStartAt')}
        checked={startAt}
        onSelect={() => setStartAt(true)}
      >
        <input
          type="text"
          inputMode="numeric"
          className="fny-number"
          aria-label={t('write.pageNumberStartAt')}
          value={text}
          disabled={!startAt}
          aria-invalid={(startAt && number === null) || undefined}
          onChange={(e) => setText(e.target.value)}
        />
      </RadioRow>
    </DialogForm>
  );
}

const PREVIEW_BARS = 9;

function ColumnsPreview({ form }: { form: ColumnForm }) {
  const total = form.widths.reduce((s, w) => s + w.width + w.space, 0) || 1;
  const area = 52;
  let x = 6;
  const parts: ReactNode[] = [];
  form.widths.forEach((w, i) => {
    const width = (w.width / total) * area;
    for (let b = 0; b < PREVIEW_BARS; b++)
      parts.push(
        <rect key={`${i}-${b}`} x={x} y={8 + b * 7} width={width} height={3} fill="#b0b0b0" />,
      );
    const gap = (w.space / total) * area;
    if (form.separator && i < form.count - 1)
      parts.push(
        <line
          key={`l${i}`}
          x1={x + width + gap / 2}
          x2={x + width + gap / 2}
          y1={6}
          y2={72}
          stroke="#606060"
          strokeWidth={0.5}
        />,
      );
    x += width + gap;
  });
  return (
    <svg className="fny-columns-preview" width={64} height={80} aria-hidden="true">
      <rect x={0.5} y={0.5} width={63} height={79} fill="#fff" stroke="#999" />
      {parts}
    </svg>
  );
}

function ColumnsDialog({ editor, controller, onClose }: Props) {
  const t = useTranslate();
  const [section] = useState(() => sectionAtCaret(editor.state, controller.sections));
  const width = contentWidth(section, controller.page);
  const [form, setForm] = useState(() =>
    columnForm(section?.columns as JsonObject | undefined, width),
  );
  const [countText, setCountText] = useState(String(form.count));
  const [applyTo, setApplyTo] = useState<ApplyTo>('section');
  const update = (next: ColumnForm | null) => {
    if (!next) return;
    setForm(next);
    setCountText(String(next.count));
  };
  const single = form.count <= 1;
  return (
    <DialogForm
      testId="columns-ok"
      onClose={onClose}
      onSubmit={() => {
        send(
          controller,
          applyColumns(editor.state, controller.sections, formColumns(form), applyTo),
        );
        onClose();
      }}
    >
      <fieldset className="fny-fieldset">
        <legend>{t('write.columns.presets')}</legend>
        <div className="fny-columns-presets">
          {COLUMN_PRESETS.map((name) => (
            <DialogButton
              key={name}
              onClick={() =>
                update({
                  ...columnForm(columnPreset(name, width), width),
                  separator: form.separator,
                })
              }
            >
              {t('write.columns.' + name)}
            </DialogButton>
          ))}
        </div>
      </fieldset>
      <div className="fny-columns-body">
        <div>
          <NumberRow
            label={t('write.columns.number')}
            min={1}
            max={45}
            className="fny-number"
            value={countText}
            onChange={(text) => {
              setCountText(text);
              const next = withCount(form, Number(text), width);
              if (next) setForm(next);
            }}
          />
          <table className="fny-columns-table">
            <thead>
              <tr>
                <th>{t('write.columns.col')}</th>
                <th>{t('write.columns.width')}</th>
                <th>{t('write.columns.spacing')}</th>
              </tr>
            </thead>
            <tbody>
              {form.widths.map((w, i) => (
                <tr key={i}>
                  <td>{i + 1}:</td>
                  <td>
                    <CommitLengthInput
                      label={t('write.columns.widthOf', { n: i + 1 })}
                      value={w.width}
                      disabled={form.equal && i > 0}
                      onCommit={(v) => update(withColumn(form, i, { width: v }, width))}
                    />
                  </td>
                  <td>
                    {i < form.count - 1 && (
                      <CommitLengthInput
                        label={t('write.columns.spacingOf', { n: i + 1 })}
                        value={w.space}
                        disabled={form.equal && i > 0}
                        onCommit={(v) => update(withColumn(form, i, { space: v }, width))}
                      />
                    )}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
          <CheckRow
            label={t('write.columns.equal')}
            checked={form.equal}
            disabled={single}
            onChange={(equal) => update(withEqual(form, equal, width))}
          />
          <CheckRow
            label={t('write.columns.line')}
            checked={form.separator}
            disabled={single}
            onChange={(separator) => setForm({ ...form, separator })}
          />
        </div>
        <ColumnsPreview form={form} />
      </div>
      <ChoiceRow
        label={t('write.columns.applyTo')}
        value={applyTo}
        options={[
          ['section', t('write.columns.thisSection')],
          ['forward', t('write.columns.forward')],
          ['whole', t('write.columns.whole')],
        ]}
        onChange={setApplyTo}
      />
    </DialogForm>
  );
}

const DIALOGS = {
  pageSetup: { title: 'write.pageSetup', width: '18rem', body: PageSetupDialog },
  headerFooter: { title: 'print.headerFooter', width: '24rem', body: HeaderFooterDialog },
  pageNumbers: { title: 'write.formatPageNumbers', width: '18rem', body: PageNumbersDialog },
  columns: { title: 'write.columns.title', width: '26rem', body: ColumnsDialog },
} as const;

/** The page layout dialog the UI state names, if it is one of them. */
export function LayoutDialogs({ dialog, editor, controller, features, onClose }: DialogHostProps) {
  const t = useTranslate();
  const { ui } = features;
  const focus = useSyncExternalStore(ui.subscribe, () => ui.getState().headerFooterFocus);
  // The section the header and footer dialog edits: a page's, or null for the caret's.
  const section = useSyncExternalStore(ui.subscribe, () => ui.getState().headerFooterSection);
  if (!editor || !dialog || !Object.hasOwn(DIALOGS, dialog)) return null;
  const { title, width, body: Body } = DIALOGS[dialog as keyof typeof DIALOGS];
  return (
    <Dialog
      open
      title={t(title)}
      onClose={onClose}
      width={width}
      testId={dialog === 'columns' ? 'columns-dialog' : `${dialog}-dialog`}
    >
      <Body
        editor={editor}
        controller={controller}
        onClose={onClose}
        focus={focus}
        section={section}
      />
    </Dialog>
  );
}
