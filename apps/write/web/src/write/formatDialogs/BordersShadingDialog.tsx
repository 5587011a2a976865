// The paragraph borders and shading dialog: a pen, the sides it draws and a
// background, shown on two sample paragraphs.
import { useState } from 'react';
import { CheckRow, Dialog } from '../../app/controls/dialog';
import { ChoiceRow, ControlRow, DialogButton, DialogForm } from '../../app/controls/form';
import { ColorButton } from '../../app/controls/colors';
import { colorToCss, formatDecimal } from '../../app/controls/units';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import {
  PARAGRAPH_SIDES,
  PEN_STYLES,
  PEN_WIDTHS,
  settingSides,
  sideCss,
  type BordersForm,
  type PenStyle,
} from './bordersForm';

export function BordersShadingDialog({
  open,
  initial,
  onSubmit,
  onClose,
}: {
  open: boolean;
  initial: BordersForm | null;
  onSubmit: (form: BordersForm) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  return (
    <Dialog
      open={open && initial !== null}
      title={t('write.bordersShading')}
      onClose={onClose}
      testId="borders-shading-dialog"
    >
      {initial && <BordersFields initial={initial} onSubmit={onSubmit} onClose={onClose} />}
    </Dialog>
  );
}

function BordersFields({
  initial,
  onSubmit,
  onClose,
}: {
  initial: BordersForm;
  onSubmit: (form: BordersForm) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const [form, setForm] = useState(initial);
  const set = (patch: Partial<BordersForm>) => setForm((f) => ({ ...f, ...patch }));
  const ink = colorToCss(form.color) ?? '#000';
  const fill = colorToCss(form.shading) ?? undefined;
  const sample = (which: 'first' | 'second') => (
    <div
      className="borders-sample"
      style={{
        borderTop: sideCss(form, which === 'first' ? 'top' : 'between', ink),
        borderBottom: which === 'second' ? sideCss(form, 'bottom', ink) : undefined,
        borderLeft: sideCss(form, 'left', ink),
        borderRight: sideCss(form, 'right', ink),
        background: fill,
      }}
    >
      <span />
      <span />
      <span />
    </div>
  );
  return (
    <DialogForm onClose={onClose} onSubmit={() => onSubmit(form)}>
      <fieldset className="fny-fieldset">
        <legend>{t('write.setting')}</legend>
        {(['none', 'box', 'all'] as const).map((s) => (
          <DialogButton key={s} onClick={() => set({ sides: settingSides(s) })}>
            {t('write.setting' + s[0]!.toUpperCase() + s.slice(1))}
          </DialogButton>
        ))}
      </fieldset>
      <ChoiceRow
        label={t('write.borderStyle')}
        value={form.style}
        options={PEN_STYLES.map((s) => [s, t('write.borderStyle.' + s)] as const)}
        onChange={(style: PenStyle) => set({ style })}
      />
      <ChoiceRow
        label={t('write.borderWidth')}
        value={form.width}
        options={PEN_WIDTHS.map(
          (w) => [w / 20, t('write.ptValue', { n: formatDecimal(w / 20, 2, language) })] as const,
        )}
        onChange={(width) => set({ width })}
      />
      <ControlRow label={t('write.borderColor')}>
        <ColorButton
          label={t('write.borderColor')}
          kind="text"
          value={form.color}
          onSelect={(color) => set({ color: color ?? { kind: 'auto' } })}
        />
      </ControlRow>
      <fieldset className="fny-fieldset borders-preview">
        <legend>{t('write.preview')}</legend>
        <div>
          {PARAGRAPH_SIDES.map((side) => (
            <CheckRow
              key={side}
              label={t('write.side.' + side)}
              checked={form.sides[side]}
              onChange={(on) => set({ sides: { ...form.sides, [side]: on } })}
            />
          ))}
        </div>
        <div className="borders-samples">
          {sample('first')}
          {sample('second')}
        </div>
      </fieldset>
      <ControlRow label={t('write.shading')}>
        <ColorButton
          label={t('write.shadingFill')}
          kind="fill"
          value={form.shading}
          onSelect={(color) => set({ shading: color && color.kind !== 'auto' ? color : null })}
        />
      </ControlRow>
    </DialogForm>
  );
}
