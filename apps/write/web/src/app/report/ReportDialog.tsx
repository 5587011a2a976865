// The Report a problem dialog: the form, what is sent, the outcome of the
// last try and the thank-you after a report went through.
import { useEffect, useRef, useState, useSyncExternalStore, type ChangeEvent } from 'react';
import { CheckRow, Dialog } from '../controls/dialog';
import { ButtonRow, DialogButton, DialogForm, RadioRow } from '../controls/form';
import { useTranslate } from '../i18n/react';
import { ISSUES_URL, reportController, type ReportController } from './controller';
import {
  KINDS,
  LIMITS,
  checkForm,
  checkScreenshots,
  codePoints,
  outcomeMessage,
  say,
  waitMinutes,
  type Field,
  type FormContent,
  type Message,
  type Screenshot,
} from './report';
import './report.css';

const TYPES = ['image/png', 'image/jpeg'];

function readBase64(file: File): Promise<string | null> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result).split(',')[1] ?? null);
    reader.onerror = () => resolve(null);
    reader.readAsDataURL(file);
  });
}

/** Re-renders every 30 seconds while a wait is shown, so its minutes count down. */
function useTicking(on: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    setNow(Date.now());
    if (!on) return;
    const timer = window.setInterval(() => setNow(Date.now()), 30_000);
    return () => window.clearInterval(timer);
  }, [on]);
  return now;
}

export function ReportDialog({ controller = reportController }: { controller?: ReportController }) {
  const t = useTranslate();
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  const [errors, setErrors] = useState<Partial<Record<Field, Message>>>({});
  const [shotMessage, setShotMessage] = useState<Message | null>(null);
  const [capturing, setCapturing] = useState(false);
  const files = useRef<HTMLInputElement>(null);
  const now = useTicking(state.open && state.nextAllowedAt > Date.now());
  // Messages of an earlier opening do not carry over to the next.
  useEffect(() => {
    if (!state.open) return;
    setErrors({});
    setShotMessage(null);
  }, [state.open]);
  if (!state.open) return null;
  const form = state.form;
  const sending = state.phase === 'sending';
  const minutes = waitMinutes(state.nextAllowedAt - now);
  const close = () => controller.close();
  const update = (patch: Partial<FormContent>) => controller.setForm(patch);

  const addShot = (shot: Screenshot): boolean => {
    const list = [...controller.getState().form.screenshots, shot];
    const failed = checkScreenshots(list);
    setShotMessage(failed);
    if (!failed) update({ screenshots: list });
    return !failed;
  };

  const onFiles = async (e: ChangeEvent<HTMLInputElement>) => {
    const input = e.target;
    for (const file of Array.from(input.files ?? [])) {
      if (!TYPES.includes(file.type)) {
        setShotMessage({ key: 'report.v.type', params: { name: file.name } });
        continue;
      }
      if (file.size > LIMITS.screenshotBytes) {
        setShotMessage({ key: 'report.v.size', params: { name: file.name } });
        continue;
      }
      const data = await readBase64(file);
      if (data === null) continue;
      if (
        !addShot({ name: [...file.name].slice(0, 100).join(''), mime: file.type, dataBase64: data })
      )
        break;
    }
    input.value = '';
  };

  const onCapture = async () => {
    setCapturing(true);
    try {
      const { captureWindow } = await import('./capture');
      const shot = await captureWindow();
      if (shot) addShot(shot);
      else setShotMessage({ key: 'report.captureFailed' });
    } catch {
      setShotMessage({ key: 'report.captureFailed' });
    } finally {
      setCapturing(false);
    }
  };

  const onSubmit = () => {
    const failed = checkForm(form);
    setErrors(failed);
    if (Object.keys(failed).length === 0) void controller.submit(form);
  };

  const error = (field: Field) =>
    errors[field] ? (
      <div className="fny-report-error" role="alert" data-testid={`report-error-${field}`}>
        {say(t, errors[field])}
      </div>
    ) : null;
  const outcome = state.outcome;
  const issues = ISSUES_URL.replace(/^https:\/\//, '');

  return (
    <Dialog open title={t('report.title')} onClose={close} testId="report-dialog" width="36rem">
      <div className="fny-report" data-report-exclude="">
        {!controller.configured ? (
          <>
            <p data-testid="report-unset">{t('report.unset')}</p>
            <ButtonRow>
              <DialogButton onClick={close}>{t('report.close')}</DialogButton>
            </ButtonRow>
          </>
        ) : state.phase === 'done' && outcome?.kind === 'ok' ? (
          <>
            <p data-testid="report-done">{t('report.done', { number: outcome.number })}</p>
            <p>
              <a href={outcome.url} target="_blank" rel="noopener noreferrer">
                {t('report.openIssue')}
              </a>
            </p>
            {outcome.warnings.includes('screenshots not attached') && (
              <p>{t('report.warningScreenshots')}</p>
            )}
            {minutes > 0 && <p>{t('report.wait', { minutes })}</p>}
            <ButtonRow>
              <DialogButton primary onClick={close}>
                {t('report.close')}
              </DialogButton>
            </ButtonRow>
          </>
        ) : (
          <DialogForm
            className={null}
            valid={!sending && minutes <= 0 && form.understood}
            confirmLabel={t('report.submit')}
            cancelLabel={t('report.cancel')}
            cancelDisabled={sending}
            onClose={close}
            onSubmit={onSubmit}
          >
            <fieldset disabled={sending} className="fny-report-fields">
              <div role="radiogroup" aria-label={t('report.kind')} className="fny-report-kinds">
                <span>{t('report.kind')}</span>
                {KINDS.map((k) => (
                  <RadioRow
                    key={k}
                    name="report-kind"
                    label={t(`report.kind.${k}`)}
                    checked={form.kind === k}
                    onSelect={() => update({ kind: k })}
                  />
                ))}
              </div>
              <label className="fny-report-field">
                <span>
                  {t('report.titleLabel')}
                  <span className="fny-report-count">
                    {codePoints(form.title)} / {LIMITS.title}
                  </span>
                </span>
                <input
                  type="text"
                  maxLength={LIMITS.title}
                  value={form.title}
                  placeholder={t('report.titlePlaceholder')}
                  onChange={(e) => update({ title: e.target.value })}
                />
              </label>
              {error('title')}
              <label className="fny-report-field">
                <span>
                  {t('report.description')}
                  <span className="fny-report-count">
                    {codePoints(form.description.trim())} / {LIMITS.description}
                  </span>
                </span>
                <textarea
                  rows={5}
                  maxLength={4200}
                  value={form.description}
                  placeholder={t(`report.descriptionPlaceholder.${form.kind}`)}
                  onChange={(e) => update({ description: e.target.value })}
                />
              </label>
              {error('description')}
              {form.kind === 'bug' && (
                <>
                  <label className="fny-report-field">
                    <span>{t('report.steps')}</span>
                    <textarea
                      rows={3}
                      value={form.steps}
                      placeholder={t('report.stepsPlaceholder')}
                      onChange={(e) => update({ steps: e.target.value })}
                    />
                  </label>
                  {error('steps')}
                </>
              )}
              <div className="fny-report-shots" role="group" aria-label={t('report.screenshots')}>
                <span>{t('report.screenshots')}</span>
                <div className="fny-report-shot-buttons">
                  <DialogButton
                    disabled={form.screenshots.length >= LIMITS.screenshots}
                    onClick={() => files.current?.click()}
                  >
                    {t('report.addScreenshot')}
                  </DialogButton>
                  <DialogButton
                    disabled={form.screenshots.length >= LIMITS.screenshots || capturing}
                    onClick={() => void onCapture()}
                  >
                    {capturing ? t('report.capturing') : t('report.capture')}
                  </DialogButton>
                  <input
                    ref={files}
                    type="file"
                    hidden
                    multiple
                    accept="image/png,image/jpeg"
                    data-testid="report-files"
                    onChange={(e) => void onFiles(e)}
                  />
                </div>
                <small>{t('report.captureNote')}</small>
                <ul>
                  {form.screenshots.map((s, i) => (
                    <li key={`${i}-${s.name}`} data-testid="report-shot">
                      <img alt="" src={`data:${s.mime};base64,${s.dataBase64}`} />
                      <span>{s.name}</span>
                      <DialogButton
                        aria-label={t('report.removeScreenshot', { name: s.name })}
                        onClick={() =>
                          update({ screenshots: form.screenshots.filter((_, j) => j !== i) })
                        }
                      >
                        {t('report.remove')}
                      </DialogButton>
                    </li>
                  ))}
                </ul>
                {(shotMessage ?? errors.screenshots) && (
                  <div className="fny-report-error" role="alert" data-testid="report-shot-message">
                    {say(t, (shotMessage ?? errors.screenshots)!)}
                  </div>
                )}
              </div>
              <CheckRow
                label={t('report.diagnostics')}
                checked={form.includeDiagnostics}
                onChange={(includeDiagnostics) => update({ includeDiagnostics })}
              />
              <small>{t('report.diagnosticsHint')}</small>
              {form.includeDiagnostics && state.diagnostics && (
                <details>
                  <summary>{t('report.diagnosticsShow')}</summary>
                  <pre data-testid="report-diagnostics">
                    {JSON.stringify(state.diagnostics, null, 2)}
                  </pre>
                </details>
              )}
              <div className="fny-report-public">
                <p>{t('report.public', { url: issues })}</p>
                <CheckRow
                  label={t('report.understand')}
                  checked={form.understood}
                  onChange={(understood) => update({ understood })}
                />
              </div>
              {error('understood')}
            </fieldset>
            {minutes > 0 && <p data-testid="report-wait">{t('report.wait', { minutes })}</p>}
            {outcome && outcomeMessage(outcome) && (
              <div className="fny-report-error" role="alert" data-testid="report-outcome">
                {say(t, outcomeMessage(outcome)!)}
              </div>
            )}
            {sending && <p role="status">{t('report.sending')}</p>}
          </DialogForm>
        )}
      </div>
    </Dialog>
  );
}
