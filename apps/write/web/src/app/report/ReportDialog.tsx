// The Report a problem dialog: the form, what is sent, the outcome of the
// last try and the thank-you after a report went through.
import { useEffect, useRef, useState, useSyncExternalStore, type ChangeEvent } from 'react';
import { Dialog } from '../controls/dialog';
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
            <div className="fny-dialog-buttons">
              <button type="button" className="fny-button" onClick={close}>
                {t('report.close')}
              </button>
            </div>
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
            <div className="fny-dialog-buttons">
              <button type="button" className="fny-button fny-button-primary" onClick={close}>
                {t('report.close')}
              </button>
            </div>
          </>
        ) : (
          <form
            onSubmit={(e) => {
              e.preventDefault();
              onSubmit();
            }}
          >
            <fieldset disabled={sending} className="fny-report-fields">
              <div role="radiogroup" aria-label={t('report.kind')} className="fny-report-kinds">
                <span>{t('report.kind')}</span>
                {KINDS.map((k) => (
                  <label key={k}>
                    <input
                      type="radio"
                      name="report-kind"
                      checked={form.kind === k}
                      onChange={() => update({ kind: k })}
                    />
                    {t(`report.kind.${k}`)}
                  </label>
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
                  <button
                    type="button"
                    className="fny-button"
                    disabled={form.screenshots.length >= LIMITS.screenshots}
                    onClick={() => files.current?.click()}
                  >
                    {t('report.addScreenshot')}
                  </button>
                  <button
                    type="button"
                    className="fny-button"
                    disabled={form.screenshots.length >= LIMITS.screenshots || capturing}
                    onClick={() => void onCapture()}
                  >
                    {capturing ? t('report.capturing') : t('report.capture')}
                  </button>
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
                      <button
                        type="button"
                        className="fny-button"
                        aria-label={t('report.removeScreenshot', { name: s.name })}
                        onClick={() =>
                          update({ screenshots: form.screenshots.filter((_, j) => j !== i) })
                        }
                      >
                        {t('report.remove')}
                      </button>
                    </li>
                  ))}
                </ul>
                {(shotMessage ?? errors.screenshots) && (
                  <div className="fny-report-error" role="alert" data-testid="report-shot-message">
                    {say(t, (shotMessage ?? errors.screenshots)!)}
                  </div>
                )}
              </div>
              <label className="fny-check-row">
                <input
                  type="checkbox"
                  checked={form.includeDiagnostics}
                  onChange={(e) => update({ includeDiagnostics: e.target.checked })}
                />
                <span>{t('report.diagnostics')}</span>
              </label>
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
                <label className="fny-check-row">
                  <input
                    type="checkbox"
                    checked={form.understood}
                    onChange={(e) => update({ understood: e.target.checked })}
                  />
                  <span>{t('report.understand')}</span>
                </label>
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
            <div className="fny-dialog-buttons">
              <button
                type="submit"
                className="fny-button fny-button-primary"
                disabled={sending || minutes > 0 || !form.understood}
              >
                {t('report.submit')}
              </button>
              <button type="button" className="fny-button" disabled={sending} onClick={close}>
                {t('report.cancel')}
              </button>
            </div>
          </form>
        )}
      </div>
    </Dialog>
  );
}
