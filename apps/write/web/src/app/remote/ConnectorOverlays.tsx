// The remote-folder client's prompts and notice, present in every window.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { CheckRow, Dialog } from '../controls/dialog';
import { ButtonRow, DialogButton, DialogForm, TextRow } from '../controls/form';
import { useTranslate } from '../i18n/react';
import { originOf, type RemoteFolderClient, type RemoteState } from './client';
import './remote.css';

export function useRemoteState(client: RemoteFolderClient): RemoteState {
  return useSyncExternalStore(
    (cb) => client.subscribe(cb),
    () => client.getState(),
  );
}

function PasswordPrompt({ client, state }: { client: RemoteFolderClient; state: RemoteState }) {
  const t = useTranslate();
  const prompt = state.prompt?.kind === 'password' ? state.prompt : null;
  const [secret, setSecret] = useState('');
  const [remember, setRemember] = useState(false);
  useEffect(() => {
    setSecret('');
    setRemember(false);
  }, [prompt]);
  if (!prompt) return null;
  const { connection } = prompt;
  const user = connection.auth.kind === 'basic' ? connection.auth.username : '';
  return (
    <Dialog
      open
      title={t('conn.password.title', { name: connection.name })}
      onClose={() => client.answer(null)}
      testId="conn-password"
    >
      <DialogForm
        className={null}
        onClose={() => client.answer(null)}
        onSubmit={() => client.answer({ secret, remember })}
      >
        <p>{t('conn.password.text', { user, host: originOf(connection.baseUrl) })}</p>
        {prompt.error && <p className="fny-conn-error">{prompt.error}</p>}
        <TextRow
          label={t('conn.dialog.password')}
          type="password"
          autoFocus
          testId="conn-password-input"
          value={secret}
          onChange={setSecret}
        />
        <CheckRow label={t('conn.dialog.remember')} checked={remember} onChange={setRemember} />
      </DialogForm>
    </Dialog>
  );
}

function ConflictPrompt({ client, state }: { client: RemoteFolderClient; state: RemoteState }) {
  const t = useTranslate();
  const prompt = state.prompt?.kind === 'conflict' ? state.prompt : null;
  if (!prompt) return null;
  const choice = (value: string, key: string, primary = false) => (
    <DialogButton
      primary={primary}
      testId={'conn-conflict-' + value}
      onClick={() => client.answer(value)}
    >
      {t(key)}
    </DialogButton>
  );
  return (
    <Dialog
      open
      title={t('conn.conflict.title', { name: prompt.name })}
      onClose={() => client.answer('cancel')}
      testId="conn-conflict"
    >
      <p>{t('conn.conflict.text', { name: prompt.name, connection: prompt.connection })}</p>
      <ul className="fny-conn-tips">
        <li>{t('conn.conflict.overwriteTip')}</li>
        <li>{t('conn.conflict.copyTip')}</li>
        <li>{t('conn.conflict.reloadTip')}</li>
      </ul>
      <ButtonRow>
        {choice('overwrite', 'conn.conflict.overwrite', true)}
        {choice('copy', 'conn.conflict.copy')}
        {choice('reload', 'conn.conflict.reload')}
        {choice('cancel', 'common.cancel')}
      </ButtonRow>
    </Dialog>
  );
}

export function ConnectorOverlays({ client }: { client: RemoteFolderClient }) {
  const t = useTranslate();
  const state = useRemoteState(client);
  useEffect(() => {
    const offline = () => {
      const location = client.getState().location;
      const connection =
        location && client.getState().connections.find((c) => c.id === location.connectionId);
      if (connection) client.notify('info', t('conn.offline', { connection: connection.name }));
    };
    window.addEventListener('offline', offline);
    return () => window.removeEventListener('offline', offline);
  }, [client, t]);
  const { notice } = state;
  return (
    <>
      <PasswordPrompt client={client} state={state} />
      <ConflictPrompt client={client} state={state} />
      {notice && (
        <div
          className="fny-conn-notice"
          role={notice.tone === 'error' ? 'alert' : 'status'}
          data-testid="conn-notice"
          data-tone={notice.tone}
        >
          <span>{notice.text}</span>
          {notice.help && (
            <a href={notice.help} target="_blank" rel="noreferrer">
              {t('conn.help')}
            </a>
          )}
          <button type="button" className="fny-button" onClick={() => client.dismissNotice()}>
            {t('cmd.dismiss')}
          </button>
        </div>
      )}
    </>
  );
}

export function ConnectionPrivacy({ client }: { client: RemoteFolderClient }) {
  const t = useTranslate();
  const state = useRemoteState(client);
  const [done, setDone] = useState(false);
  useEffect(() => void client.load().catch(() => undefined), [client]);
  return (
    <div className="fny-conn-privacy" data-testid="conn-privacy">
      <p>{t('conn.privacy.desktop', { count: state.connections.length })}</p>
      <button
        type="button"
        className="fny-button"
        data-testid="conn-privacy-forget"
        onClick={() =>
          void client.forgetAll().then(
            () => setDone(true),
            (error: unknown) => client.notify('error', client.describe(error)),
          )
        }
      >
        {t('conn.privacy.forget')}
      </button>
      {done && <p role="status">{t('conn.privacy.forgotten')}</p>}
    </div>
  );
}
