// The word processor's Options: the user name (General), the AutoCorrect
// replacements (Proofing) and the unit of measurements (Advanced). The form
// starts from the current options at each opening; OK stores them.
import { useState, useSyncExternalStore } from 'react';
import { CheckRow, Dialog } from '../../app/controls/dialog';
import { ChoiceRow, DialogButton, DialogForm } from '../../app/controls/form';
import { useTranslate } from '../../app/i18n/react';
import type { DialogHostProps } from '../features/dialogHosts';
import { OPTIONS_KEY, type EditingOptions, type UiStore } from '../features/uiState';
import { pageStorage } from '../styles/styleSets';

type Tab = 'general' | 'proofing' | 'advanced';
const TABS: Tab[] = ['general', 'proofing', 'advanced'];
const CORRECTIONS = ['smartQuotes', 'dashes', 'replaceText', 'ordinals'] as const;
const UNITS = [
  ['', 'write.w5.unit.auto'],
  ['cm', 'write.w5.unit.centimeters'],
  ['in', 'write.w5.unit.inches'],
] as const;

export function saveOptions(options: EditingOptions, storage = pageStorage()): void {
  try {
    storage?.setItem(OPTIONS_KEY, JSON.stringify(options));
  } catch {
    // The options hold for this page only.
  }
}

export function OptionsDialog({ ui }: { ui: UiStore }) {
  const t = useTranslate();
  const open = useSyncExternalStore(ui.subscribe, () => ui.getState().dialog === 'writeOptions');
  const [tab, setTab] = useState<Tab>('general');
  const [form, setForm] = useState<EditingOptions>(() => ui.getState().options);
  const [wasOpen, setWasOpen] = useState(open);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) setForm(ui.getState().options);
  }
  const close = () => ui.openDialog(null);
  return (
    <Dialog
      open={open}
      title={t('write.w5.options.title')}
      onClose={close}
      testId="write-options"
      width="30rem"
    >
      <DialogForm
        className="fny-dialog-form fny-options"
        onClose={close}
        onSubmit={() => {
          saveOptions(form);
          ui.set({ options: form, dialog: null });
        }}
      >
        <div className="fny-options-body">
          <div role="tablist" aria-orientation="vertical" className="fny-options-tabs">
            {TABS.map((id) => (
              <button
                key={id}
                type="button"
                role="tab"
                aria-selected={tab === id}
                data-testid={'options-' + id}
                onClick={() => setTab(id)}
              >
                {t('write.w5.options.' + id)}
              </button>
            ))}
          </div>
          <div role="tabpanel" className="fny-options-panel">
            {tab === 'general' && (
              <>
                <p>{t('write.user.intro')}</p>
                <DialogButton onClick={() => ui.openDialog('userName')}>
                  {t('write.w5.options.userName')}
                </DialogButton>
              </>
            )}
            {tab === 'proofing' && (
              <fieldset>
                <legend>{t('write.w5.options.autoCorrect')}</legend>
                {CORRECTIONS.map((key) => (
                  <CheckRow
                    key={key}
                    label={t('write.w5.ac.' + key)}
                    checked={form.autoCorrect[key]}
                    onChange={(on) =>
                      setForm({ ...form, autoCorrect: { ...form.autoCorrect, [key]: on } })
                    }
                  />
                ))}
              </fieldset>
            )}
            {tab === 'advanced' && (
              <ChoiceRow
                label={t('write.w5.options.units')}
                testId="options-units"
                value={form.rulerUnit ?? ''}
                options={UNITS.map(([value, key]) => [value, t(key)] as const)}
                onChange={(unit) => setForm({ ...form, rulerUnit: unit || null })}
              />
            )}
          </div>
        </div>
      </DialogForm>
    </Dialog>
  );
}

/** The Options dialog closes by itself, back to where it was opened from. */
export function OptionsHost({ features }: DialogHostProps) {
  return <OptionsDialog ui={features.ui} />;
}
