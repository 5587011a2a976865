// The font dialog: fonts, sizes, colour and effects on one tab, character
// spacing on the other. It edits a run-formatting record and hands the result
// to its owner; in the tri-state form every choice may stay unset.
import { useState, type CSSProperties } from 'react';
import { CheckRow, Dialog, DialogButtons, FieldRow, TabStrip } from '../../app/controls/dialog';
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
      <FieldRow label={t('write.font.' + key)}>
        <select
          value={form[key]}
          onChange={(e) => {
            const next = e.target.value as Shift;
            const amount = (next === 'up' || next === 'down') && !form[by].trim() ? fill : form[by];
            set({ [key]: next, [by]: amount });
          }}
        >
          {triState && <option value="">{unsetLabel}</option>}
          <option value="normal">{t('write.font.normal')}</option>
          <option value="up">{t(labels[0])}</option>
          <option value="down">{t(labels[1])}</option>
        </select>
      </FieldRow>
      <FieldRow label={t('write.font.' + by)}>
        <input
          type="text"
          inputMode="decimal"
          value={form[by]}
          disabled={form[key] !== 'up' && form[key] !== 'down'}
          onChange={(e) => set({ [by]: e.target.value })}
        />
      </FieldRow>
    </>
  );
  return (
    <form
      className="fny-dialog-form"
      onSubmit={(e) => {
        e.preventDefault();
        if (fontFormValid(form)) onSubmit(fontResult(form, initial, triState));
      }}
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
          <FieldRow label={t('write.styles.font')}>
            <select value={form.font} onChange={(e) => set({ font: e.target.value })}>
              <option value="">{unsetLabel}</option>
              <option value="+minor">{t('write.styles.bodyFont')}</option>
              <option value="+major">{t('write.styles.headingsFont')}</option>
              {fonts.map((f) => (
                <option key={f} value={f}>
                  {f}
                </option>
              ))}
            </select>
          </FieldRow>
          {onOff('bold')}
          {onOff('italic')}
          <FieldRow label={t('write.styles.sizePt')}>
            <input
              type="text"
              inputMode="decimal"
              list="write-font-sizes"
              value={form.size}
              onChange={(e) => set({ size: e.target.value })}
            />
            <datalist id="write-font-sizes">
              {fontSizes.map((s) => (
                <option key={s} value={s} />
              ))}
            </datalist>
          </FieldRow>
          <FieldRow label={t('fmt.underline')}>
            <select
              value={form.underline}
              onChange={(e) => set({ underline: e.target.value as FontForm['underline'] })}
            >
              {triState && <option value="">{unsetLabel}</option>}
              {UNDERLINES.map((u) => (
                <option key={u} value={u}>
                  {t('write.underline.' + u)}
                </option>
              ))}
            </select>
          </FieldRow>
          <div className="fny-field-row">
            <span className="fny-field-label">{t('write.fontColor')}</span>
            <span className="fny-field-control">
              <ColorButton
                label={t('write.fontColor')}
                kind="text"
                testId="font-dialog-color"
                value={form.color}
                onSelect={(color) => set({ color: color && color.kind !== 'auto' ? color : null })}
              />
              {form.color && (
                <button type="button" className="fny-button" onClick={() => set({ color: null })}>
                  {t('write.styles.inherit')}
                </button>
              )}
            </span>
          </div>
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
          <FieldRow label={t('write.font.scale')}>
            <input
              type="text"
              inputMode="decimal"
              value={form.scale}
              onChange={(e) => set({ scale: e.target.value })}
            />
          </FieldRow>
          {shift('spacing', 'spacingBy', ['write.font.expanded', 'write.font.condensed'], '1')}
          {shift('position', 'positionBy', ['write.font.raised', 'write.font.lowered'], '3')}
          <CheckRow
            label={t('write.font.kerning')}
            checked={form.kerning}
            onChange={(on) =>
              set({ kerning: on, kerningPt: on && !form.kerningPt.trim() ? '1' : form.kerningPt })
            }
          />
          <FieldRow label={t('write.font.kerningPt')}>
            <input
              type="text"
              inputMode="decimal"
              value={form.kerningPt}
              disabled={!form.kerning}
              onChange={(e) => set({ kerningPt: e.target.value })}
            />
            <span>{t('write.font.pointsAbove')}</span>
          </FieldRow>
          <p className="fny-dialog-note">{t('write.font.advancedHint')}</p>
        </div>
      )}
      <div className="font-preview" aria-label={t('write.styles.preview')} role="img">
        <span style={previewStyle(form)}>{t('write.styles.sampleShort')}</span>
      </div>
      <DialogButtons onClose={onClose} disabled={!fontFormValid(form)} />
    </form>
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
