// The font dialog: fonts, sizes, colour and effects on one tab, character
// spacing on the other. It edits a run-formatting record and hands the result
// to its owner; in the tri-state form every choice may stay unset.
import { useState, type CSSProperties } from 'react';
import { CheckRow, Dialog, FieldRow, TabStrip } from '../../app/controls/dialog';
import { ChoiceRow, ControlRow, DialogButton, DialogForm, TextRow } from '../../app/controls/form';
import { ColorButton } from '../../app/controls/colors';
import { colorToCss, fontChoices, fontSizes } from '../../app/controls/units';
import { fontFamilyCss } from '../styles/styleCss';
import { useTranslate } from '../../app/i18n/react';
import type { RunProps } from '../model/props';
import {
  FONT_EFFECTS,
  fontFormOf,
  fontFormValid,
  fontResult,
  setEffect,
  UNDERLINES,
  type FontForm,
  type OnOff,
  type Shift,
} from './fontForm';
import './formatDialogs.css';

type FontTab = 'font' | 'advanced';

const THEME_SLOT: Record<string, string> = { '+major': 'majorLatin', '+minor': 'minorLatin' };

/** The sample text drawn in the form's choices. */
function previewStyle(form: FontForm): CSSProperties {
  const size = Number(form.size.replace(',', '.'));
  const lines = [form.underline && form.underline !== 'none' && 'underline']
    .concat(form.effects.strike || form.effects.doubleStrike ? ['line-through'] : [])
    .filter(Boolean);
  return {
    fontFamily:
      form.font in THEME_SLOT
        ? (fontFamilyCss({ kind: 'theme', value: THEME_SLOT[form.font] }) ?? undefined)
        : form.font
          ? `"${form.font}"`
          : undefined,
    fontSize: `${Math.min(28, size > 0 ? size : 11)}pt`,
    fontWeight: form.bold === 'on' ? 'bold' : undefined,
    fontStyle: form.italic === 'on' ? 'italic' : undefined,
    textDecoration: lines.length ? lines.join(' ') : undefined,
    color: colorToCss(form.color) ?? undefined,
    fontVariant: form.effects.smallCaps ? 'small-caps' : undefined,
    textTransform: form.effects.allCaps ? 'uppercase' : undefined,
  };
}

export function FontDialog({
  open,
  initial,
  allowUnset = false,
  onSubmit,
  onClose,
}: {
  open: boolean;
  initial: RunProps;
  allowUnset?: boolean;
  onSubmit: (run: RunProps) => void;
  onClose: () => void;
}) {
  return (
    <Dialog
      open={open}
      title={useTranslate()('write.styles.fontDialog')}
      onClose={onClose}
      testId="font-dialog"
    >
      <FontFields initial={initial} triState={allowUnset} onSubmit={onSubmit} onClose={onClose} />
    </Dialog>
  );
}

/** The form lives only while the dialog is open, so each opening starts from `initial` on the Font tab. */
function FontFields({
  initial,
  triState,
  onSubmit,
  onClose,
}: {
  initial: RunProps;
  triState: boolean;
  onSubmit: (run: RunProps) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [tab, setTab] = useState<FontTab>('font');
  const [form, setForm] = useState(() => fontFormOf(initial, triState));
  const set = (patch: Partial<FontForm>) => setForm((f) => ({ ...f, ...patch }));
  const unsetLabel = t(triState ? 'write.find.notSet' : 'write.styles.inherit');
  const fonts =
    form.font && !form.font.startsWith('+') && !fontChoices.includes(form.font)
      ? [form.font, ...fontChoices]
      : fontChoices;
  const onOff = (key: 'bold' | 'italic') => (
    <FieldRow label={t('write.styles.' + key)}>
      <select value={form[key]} onChange={(e) => set({ [key]: e.target.value as OnOff })}>
        <option value="" hidden={!triState}>
          {triState ? unsetLabel : ''}
        </option>
        <option value="on">{t('write.styles.yes')}</option>
        <option value="off">{t('write.styles.no')}</option>
      </select>
    </FieldRow>
  );
  const shift = (
    key: 'spacing' | 'position',
    by: 'spacingBy' | 'positionBy',
    labels: [string, string],
    fill: string,
  ) => (
    <>
      <ChoiceRow
        label={t('write.font.' + key)}
        value={form[key]}
        options={[
          ...(triState ? [['', unsetLabel] as const] : []),
          ['normal', t('write.font.normal')],
          ['up', t(labels[0])],
          ['down', t(labels[1])],
        ]}
        onChange={(next: Shift) => {
          const amount = (next === 'up' || next === 'down') && !form[by].trim() ? fill : form[by];
          set({ [key]: next, [by]: amount });
        }}
      />
      <TextRow
        label={t('write.font.' + by)}
        inputMode="decimal"
        value={form[by]}
        disabled={form[key] !== 'up' && form[key] !== 'down'}
        onChange={(text) => set({ [by]: text })}
      />
    </>
  );
  return (
    <DialogForm
      valid={fontFormValid(form)}
      onClose={onClose}
      onSubmit={() => onSubmit(fontResult(form, initial, triState))}
    >
      <TabStrip
        label={t('write.styles.fontDialog')}
        value={tab}
        onChange={setTab}
        tabs={[
          ['font', t('write.font.tabFont')],
          ['advanced', t('write.font.tabAdvanced')],
        ]}
      />
      {tab === 'font' ? (
        <div role="tabpanel" data-testid="font-tab">
          <ChoiceRow
            label={t('write.styles.font')}
            value={form.font}
            options={[
              ['', unsetLabel],
              ['+minor', t('write.styles.bodyFont')],
              ['+major', t('write.styles.headingsFont')],
              ...fonts.map((f) => [f, f] as const),
            ]}
            onChange={(font) => set({ font })}
          />
          {onOff('bold')}
          {onOff('italic')}
          <TextRow
            label={t('write.styles.sizePt')}
            inputMode="decimal"
            list="write-font-sizes"
            value={form.size}
            onChange={(size) => set({ size })}
          >
            <datalist id="write-font-sizes">
              {fontSizes.map((s) => (
                <option key={s} value={s} />
              ))}
            </datalist>
          </TextRow>
          <ChoiceRow
            label={t('fmt.underline')}
            value={form.underline}
            options={[
              ...(triState ? [['', unsetLabel] as const] : []),
              ...UNDERLINES.map((u) => [u, t('write.underline.' + u)] as const),
            ]}
            onChange={(underline: FontForm['underline']) => set({ underline })}
          />
          <ControlRow label={t('write.fontColor')}>
            <ColorButton
              label={t('write.fontColor')}
              kind="text"
              testId="font-dialog-color"
              value={form.color}
              onSelect={(color) => set({ color: color && color.kind !== 'auto' ? color : null })}
            />
            {form.color && (
              <DialogButton onClick={() => set({ color: null })}>
                {t('write.styles.inherit')}
              </DialogButton>
            )}
          </ControlRow>
          <fieldset className="fny-fieldset font-effects">
            <legend>{t('write.styles.effects')}</legend>
            {FONT_EFFECTS.map((fx) => (
              <EffectBox
                key={fx}
                label={t('write.font.fx.' + fx)}
                value={form.effects[fx]}
                onChange={(on) => setForm((f) => setEffect(f, fx, on))}
              />
            ))}
          </fieldset>
        </div>
      ) : (
        <div role="tabpanel" data-testid="font-advanced">
          <TextRow
            label={t('write.font.scale')}
            inputMode="decimal"
            value={form.scale}
            onChange={(scale) => set({ scale })}
          />
          {shift('spacing', 'spacingBy', ['write.font.expanded', 'write.font.condensed'], '1')}
          {shift('position', 'positionBy', ['write.font.raised', 'write.font.lowered'], '3')}
          <CheckRow
            label={t('write.font.kerning')}
            checked={form.kerning}
            onChange={(on) =>
              set({ kerning: on, kerningPt: on && !form.kerningPt.trim() ? '1' : form.kerningPt })
            }
          />
          <TextRow
            label={t('write.font.kerningPt')}
            inputMode="decimal"
            value={form.kerningPt}
            disabled={!form.kerning}
            onChange={(kerningPt) => set({ kerningPt })}
          >
            <span>{t('write.font.pointsAbove')}</span>
          </TextRow>
          <p className="fny-dialog-note">{t('write.font.advancedHint')}</p>
        </div>
      )}
      <div className="font-preview" aria-label={t('write.styles.preview')} role="img">
        <span style={previewStyle(form)}>{t('write.styles.sampleShort')}</span>
      </div>
    </DialogForm>
  );
}

/** A check box that shows an unset effect as indeterminate. */
function EffectBox({
  label,
  value,
  onChange,
}: {
  label: string;
  value: boolean | null;
  onChange: (on: boolean) => void;
}) {
  return (
    <label className="fny-check-row">
      <input
        type="checkbox"
        checked={value === true}
        ref={(el) => {
          if (el) el.indeterminate = value === null;
        }}
        onChange={(e) => onChange(e.target.checked)}
      />
      <span>{label}</span>
    </label>
  );
}
