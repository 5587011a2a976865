// The paragraph dialog: alignment, outline level, indents and spacing on one
// tab, pagination flags on the other. Only the open tab is drawn; the values
// of both live while the dialog is open.
import { useState } from 'react';
import { CheckRow, Dialog, TabStrip } from '../../app/controls/dialog';
import { ChoiceRow, DialogForm, TextRow } from '../../app/controls/form';
import { parseDecimal } from '../../app/controls/units';
import { useTranslate } from '../../app/i18n/react';
import {
  FLOW_FLAGS,
  paragraphFormValid,
  type Alignment,
  type LineRule,
  type ParagraphForm,
} from './paragraphForm';

export type ParagraphTab = 'indents' | 'breaks';

const ALIGNMENTS: [Alignment, string][] = [
  ['left', 'write.left'],
  ['center', 'write.centered'],
  ['right', 'write.right'],
  ['justify', 'write.justified'],
];
const LINE_RULES: [LineRule, string][] = [
  ['single', 'write.single'],
  ['lines15', 'write.lines15'],
  ['double', 'write.double'],
  ['multiple', 'write.multiple'],
  ['atLeast', 'write.atLeast'],
  ['exact', 'write.exactly'],
];
const PAGINATION = FLOW_FLAGS.slice(0, 4);
const EXCEPTIONS = FLOW_FLAGS.slice(4);

export function ParagraphDialog({
  open,
  initial,
  tab,
  onTab,
  onSubmit,
  onClose,
}: {
  open: boolean;
  initial: ParagraphForm | null;
  tab: ParagraphTab;
  onTab: (tab: ParagraphTab) => void;
  onSubmit: (form: ParagraphForm) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  return (
    <Dialog
      open={open && initial !== null}
      title={t('group.paragraph')}
      onClose={onClose}
      testId="paragraph-dialog"
    >
      {initial && (
        <ParagraphFields
          initial={initial}
          tab={tab}
          onTab={onTab}
          onSubmit={onSubmit}
          onClose={onClose}
        />
      )}
    </Dialog>
  );
}

function ParagraphFields({
  initial,
  tab,
  onTab,
  onSubmit,
  onClose,
}: {
  initial: ParagraphForm;
  tab: ParagraphTab;
  onTab: (tab: ParagraphTab) => void;
  onSubmit: (form: ParagraphForm) => void;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [form, setForm] = useState(initial);
  const set = (patch: Partial<ParagraphForm>) => setForm((f) => ({ ...f, ...patch }));
  const valid = paragraphFormValid(form);
  const text = (
    key: 'left' | 'right' | 'first' | 'before' | 'after' | 'lineAt',
    label: string,
    fieldLabel?: string,
  ) => (
    <TextRow
      label={t(label)}
      inputMode="decimal"
      aria-label={fieldLabel && t(fieldLabel)}
      invalid={parseDecimal(form[key]) === null}
      value={form[key]}
      onChange={(value) => set({ [key]: value })}
    />
  );
  const flags = (heading: string, list: readonly (typeof FLOW_FLAGS)[number][]) => (
    <fieldset className="fny-fieldset">
      <legend>{t(heading)}</legend>
      {list.map((flag) => (
        <CheckRow
          key={flag}
          label={t('write.para.' + flag)}
          checked={form.flow[flag]}
          onChange={(on) => set({ flow: { ...form.flow, [flag]: on } })}
        />
      ))}
    </fieldset>
  );
  const at =
    form.lineRule === 'multiple' || form.lineRule === 'atLeast' || form.lineRule === 'exact';
  return (
    <DialogForm valid={valid} onClose={onClose} onSubmit={() => onSubmit(form)}>
      <TabStrip
        label={t('group.paragraph')}
        value={tab}
        onChange={onTab}
        tabs={[
          ['indents', t('write.para.tabIndents')],
          ['breaks', t('write.para.tabBreaks')],
        ]}
      />
      {tab === 'indents' ? (
        <div role="tabpanel" data-testid="paragraph-indents">
          <ChoiceRow
            label={t('fmt.alignment')}
            value={form.alignment}
            options={ALIGNMENTS.map(([value, key]) => [value, t(key)] as const)}
            onChange={(alignment) => set({ alignment })}
          />
          <ChoiceRow
            label={t('write.outlineLevel')}
            value={form.outlineLevel}
            options={[
              [9, t('write.bodyText')],
              ...Array.from(
                { length: 9 },
                (_, level) => [level, t('write.outlineLevelN', { n: level + 1 })] as const,
              ),
            ]}
            onChange={(outlineLevel) => set({ outlineLevel })}
          />
          <h3 className="fny-dialog-heading">{t('write.indentation')}</h3>
          {text('left', 'write.leftCm')}
          {text('right', 'write.rightCm')}
          {text('first', 'write.firstLine', 'write.firstLineCm')}
          <h3 className="fny-dialog-heading">{t('write.spacing')}</h3>
          {text('before', 'write.beforePt')}
          {text('after', 'write.afterPt')}
          <ChoiceRow
            label={t('write.lineSpacing')}
            value={form.lineRule}
            options={LINE_RULES.map(([value, key]) => [value, t(key)] as const)}
            onChange={(lineRule) => set({ lineRule })}
          />
          {at &&
            text(
              'lineAt',
              form.lineRule === 'multiple' ? 'write.para.atLines' : 'write.para.atPt',
              'write.para.at',
            )}
        </div>
      ) : (
        <div role="tabpanel" data-testid="paragraph-breaks">
          {flags('write.para.pagination', PAGINATION)}
          {flags('write.para.exceptions', EXCEPTIONS)}
        </div>
      )}
    </DialogForm>
  );
}
