// The session's views: the unsaved-changes prompt over everything else, the
// question of a refused save and the recovery banner at the top of the window.
import { useState, useSyncExternalStore } from 'react';
import { Dialog } from '../controls/dialog';
import { ButtonRow, DialogButton } from '../controls/form';
import { useLanguage, useTranslate } from '../i18n/react';
import type { CloseGuard } from './closeGuard';
import type { DocumentSession } from './documentSession';
import type { FileAnswer, FilePrompt } from './filePrompt';

export function SavePrompt({ guard }: { guard: CloseGuard }) {
  const t = useTranslate();
  const prompt = useSyncExternalStore(
    (cb) => guard.subscribe(cb),
    () => guard.getState(),
  );
  if (!prompt) return null;
  // Save, the first button, takes the focus.
  return (
    <Dialog
      open
      title={t('unsaved.question', { name: prompt.name })}
      onClose={() => guard.choose('cancel')}
      testId="confirm-discard"
    >
      <p>{t('unsaved.lost')}</p>
      <ButtonRow>
        <DialogButton primary onClick={() => guard.choose('save')}>
          {t('unsaved.save')}
        </DialogButton>
        <DialogButton onClick={() => guard.choose('discard')}>{t('unsaved.dontSave')}</DialogButton>
        <DialogButton onClick={() => guard.choose('cancel')}>{t('common.cancel')}</DialogButton>
      </ButtonRow>
    </Dialog>
  );
}

export function FilePromptDialog({ prompt }: { prompt: FilePrompt }) {
  const t = useTranslate();
  const question = useSyncExternalStore(
    (cb) => prompt.subscribe(cb),
    () => prompt.getState(),
  );
  if (!question) return null;
  const changed = question.kind === 'changedOnDisk';
  const button = (answer: FileAnswer, key: string, primary = false) => (
    <DialogButton
      primary={primary}
      testId={'file-prompt-' + answer}
      onClick={() => prompt.answer(answer)}
    >
      {t(key)}
    </DialogButton>
  );
  return (
    <Dialog
      open
      title={t(changed ? 'file.changed.title' : 'file.elsewhere.title', { name: question.name })}
      onClose={() => prompt.answer('cancel')}
      testId="file-prompt"
    >
      <p>
        {changed
          ? t('file.changed.text')
          : t('file.elsewhere.text', {
              title: question.kind === 'openElsewhere' ? question.title : '',
            })}
      </p>
      <ButtonRow>
        {changed
          ? button('replace', 'file.changed.replace')
          : button('show', 'file.elsewhere.show', true)}
        {button('saveAs', 'backstage.saveAs', changed)}
        {button('cancel', 'common.cancel')}
      </ButtonRow>
    </Dialog>
  );
}

export function timeText(ms: number, language: string): string {
  return new Date(ms).toLocaleString(language, { dateStyle: 'medium', timeStyle: 'short' });
}

export function RecoveryBanner({ session }: { session: DocumentSession }) {
  const t = useTranslate();
  const language = useLanguage();
  const state = useSyncExternalStore(
    (cb) => session.subscribe(cb),
    () => session.getState(),
  );
  const [busy, setBusy] = useState(false);
  if (!state.recoveries.length) return null;
  const act = (action: () => Promise<unknown>) => {
    setBusy(true);
    void action().finally(() => setBusy(false));
  };
  return (
    <section
      className="fny-recovery"
      aria-label={t('recovery.region')}
      data-testid="recovery-banner"
    >
      <strong>{t('recovery.title', { count: state.recoveries.length })}</strong>
      {state.recoveries.map((r) => {
        const name = r.name ?? t('doc.untitled');
        return (
          <div key={r.id} className="fny-recovery-entry" data-testid="recovery-entry">
            <b>{name}</b> {t('recovery.autosaved', { time: timeText(r.savedAt, language) })}
            <button
              disabled={busy}
              aria-label={t('recovery.restoreName', { name })}
              onClick={() => act(() => session.restore(r.id))}
            >
              {t('recovery.restore')}
            </button>
            <button
              disabled={busy}
              aria-label={t('recovery.discardName', { name })}
              onClick={() => act(() => session.discard(r.id))}
            >
              {t('recovery.discard')}
            </button>
          </div>
        );
      })}
      {state.recoveries.length > 1 && (
        <button disabled={busy} onClick={() => act(() => session.discardAll())}>
          {t('recovery.discardAll')}
        </button>
      )}
    </section>
  );
}
