// The assistant's pane at the right of the window: actions, pictures, the
// prompt and model choice, the turns with their apply buttons, usage and
// the conversation's export.
import { useEffect, useMemo, useReducer, useRef, useState } from 'react';
import type { AiAction, AiAssistant, AiTurn } from '../../app/ai/assistant';
import { useAiState } from '../../app/ai/useAiState';
import { DOCUMENT_LIMIT, LARGE_DOCUMENT, tokensOf } from '../../app/ai/assistant';
import { oneLine } from '../../app/ai/errors';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { Translate } from '../../app/i18n/translator';
import { Icon } from '../../app/controls/icons';
import type { Editor } from '@tiptap/core';
import type { SyncController } from '../sync/controller';
import { ASK_SYSTEM, documentAdapter, type DocumentAiAdapter } from './adapter';
import { conversationMarkdown, exportName, saveMarkdown } from './export';
import type { DraftBlock, TableResult } from './results';
import './ai.css';

/** The free question, offered before the document's actions. */
export function askAction(adapter: DocumentAiAdapter, t: Translate): AiAction {
  return {
    id: 'ask',
    label: t('ai.pane.ask'),
    input: { placeholder: t('ai.pane.promptPlaceholder'), required: true },
    task: (input) => input,
    system: ASK_SYSTEM,
    apply: adapter.textApply,
  };
}

const PREVIEW_ROWS = 12;

function Preview({ turn, t }: { turn: AiTurn; t: Translate }) {
  if (turn.action.tool?.name === 'insert_draft') {
    const blocks = turn.value as DraftBlock[];
    return (
      <div className="fny-ai-preview">
        {blocks.slice(0, PREVIEW_ROWS).map((b, i) =>
          b.kind === 'heading' ? (
            <strong key={i}>{b.text}</strong>
          ) : (
            <p key={i} className="fny-ai-clamp">
              {b.text}
            </p>
          ),
        )}
        {blocks.length > PREVIEW_ROWS && (
          <p>{t('ai.more', { count: blocks.length - PREVIEW_ROWS })}</p>
        )}
      </div>
    );
  }
  const table = turn.value as TableResult;
  return (
    <div className="fny-ai-preview">
      <table data-testid="ai-table-preview">
        <tbody>
          {table.rows.slice(0, PREVIEW_ROWS).map((row, r) => (
            <tr key={r}>
              {row.map((cell, c) => (
                <td key={c}>{table.header && r === 0 ? <strong>{cell}</strong> : cell}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      {table.rows.length > PREVIEW_ROWS && (
        <p>{t('ai.more', { count: table.rows.length - PREVIEW_ROWS })}</p>
      )}
    </div>
  );
}

function Turn({ turn, assistant, t }: { turn: AiTurn; assistant: AiAssistant; t: Translate }) {
  const [copied, setCopied] = useState(false);
  const done = turn.status === 'done';
  const tool = !!turn.action.tool;
  const answer =
    done && tool ? (
      <Preview turn={turn} t={t} />
    ) : turn.status === 'streaming' && tool ? (
      <p className="fny-ai-muted">{t('ai.pane.working')}</p>
    ) : turn.text ? (
      <p className="fny-ai-answer">{turn.text}</p>
    ) : turn.status === 'streaming' ? (
      <p className="fny-ai-muted">…</p>
    ) : null;
  const u = turn.usage;
  return (
    <article className="fny-ai-turn" data-testid="ai-turn" data-status={turn.status}>
      <strong className="fny-ai-prompt">{turn.prompt}</strong>
      <div className="fny-ai-muted">{turn.contextLabel}</div>
      {turn.images?.length ? (
        <div className="fny-ai-muted">
          {t('ai.pane.sentPictures', { list: turn.images.join(', ') })}
        </div>
      ) : null}
      {turn.thinking ? (
        <details className="fny-ai-thinking">
          <summary>{t('ai.pane.thinking')}</summary>
          <p>{turn.thinking}</p>
        </details>
      ) : null}
      {answer}
      {turn.status === 'stopped' && <p className="fny-ai-muted">{t('ai.pane.stopped')}</p>}
      {turn.error && (
        <div className="fny-ai-error" role="alert" data-testid="ai-error">
          {turn.error}
          {turn.errorDetail && (
            <details>
              <summary>{t('ai.pane.errorDetails')}</summary>
              <code>{turn.errorDetail}</code>
            </details>
          )}
        </div>
      )}
      {turn.applied && (
        <p className="fny-ai-applied" data-testid="ai-applied">
          {turn.applied}
        </p>
      )}
      {done && (
        <div className="fny-ai-buttons">
          {turn.action.apply.map((entry, i) => {
            const reason = entry.disabled?.(turn.value) ?? null;
            return (
              <button
                key={entry.label}
                type="button"
                className={i === 0 ? 'fny-ai-primary' : undefined}
                disabled={reason !== null}
                title={reason ?? undefined}
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => void assistant.apply(turn.id, i)}
              >
                {entry.label}
              </button>
            );
          })}
          {!tool && (
            <button
              type="button"
              onClick={() =>
                navigator.clipboard.writeText(turn.text).then(
                  () => setCopied(true),
                  () => undefined,
                )
              }
            >
              {t(copied ? 'ai.pane.copied' : 'ai.pane.copy')}
            </button>
          )}
        </div>
      )}
      <div className="fny-ai-facts">
        {turn.document && <span>{t('ai.pane.doc.' + turn.document)}</span>}
        {turn.model && (
          <span>
            {t(turn.modelPinned ? 'ai.pane.turnModelPinned' : 'ai.pane.turnModel', {
              model: turn.model,
            })}
          </span>
        )}
        {turn.effort && (
          <span>{t('ai.pane.effort', { level: t('ai.effort.' + turn.effort) })}</span>
        )}
        {(u.input > 0 || u.output > 0) && (
          <span>
            {t('ai.pane.turnUsage', { input: u.input, output: u.output })}
            {(u.cacheRead > 0 || u.cacheWrite > 0) &&
              ' · ' + t('ai.pane.cacheUsage', { read: u.cacheRead, write: u.cacheWrite })}
          </span>
        )}
      </div>
    </article>
  );
}

export function AiPane({
  assistant,
  editor,
  controller,
}: {
  assistant: AiAssistant;
  editor: Editor;
  controller: SyncController;
}) {
  const t = useTranslate();
  const adapter = useMemo(() => documentAdapter(editor, controller, t), [editor, controller, t]);
  const language = useLanguage();
  const state = useAiState(assistant);
  const [, refresh] = useReducer((n: number) => n + 1, 0);
  useEffect(() => adapter.subscribe(refresh), [adapter]);
  const [pending, setPending] = useState<AiAction | null>(null);
  const [prompt, setPrompt] = useState('');
  const [waiting, setWaiting] = useState<AiAction | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [loadingPicture, setLoadingPicture] = useState(false);
  const promptRef = useRef<HTMLTextAreaElement>(null);
  const turnsRef = useRef<HTMLDivElement>(null);
  const ask = useMemo(() => askAction(adapter, t), [adapter, t]);
  const actions = adapter.actions;
  useEffect(() => {
    assistant.announceActions([ask, ...actions].map((a) => ({ id: a.id, label: a.label })));
  }, [assistant, ask, actions, language]);
  useEffect(() => {
    const list = turnsRef.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [state.turns]);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || assistant.getState().running) return;
      const pane = document.querySelector('.fny-ai-pane');
      if (!pane?.contains(document.activeElement)) return;
      e.preventDefault();
      assistant.closePanel();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [assistant]);

  const ready = assistant.ready;
  const provider = assistant.providerName;
  // The whole text is read only while a note shows its size.
  const size = state.includeDocument || waiting ? adapter.documentSize() : 0;
  const model = state.settings.models[state.settings.provider];
  const models = assistant.models;

  const start = (action: AiAction, input: string, includeDocument = state.includeDocument) => {
    if (action.needsDocument && !includeDocument) {
      setWaiting(action);
      return;
    }
    setPending(null);
    setPrompt('');
    setWaiting(null);
    setProblem(null);
    setNote(null);
    assistant
      .run(action, input, adapter.context(includeDocument), adapter.anchor())
      .catch((error: unknown) => setProblem(oneLine(error, t)));
  };
  const send = () => {
    const action = pending ?? ask;
    const input = prompt.trim();
    if (state.running || (input === '' && action.input?.required)) return;
    start(action, input);
  };
  const reasonOf = (action: AiAction): string | null => {
    if (action.needsSelection && !adapter.hasSelection()) return t('ai.pane.selectFirst');
    return action.unavailable?.() ?? null;
  };
  const exportText = () => conversationMarkdown(state.turns, provider, new Date(), t);
  const totals = state.usage;

  return (
    <aside className="fny-ai-pane" aria-label={t('ai.pane.title')} data-testid="ai-pane">
      <header className="fny-ai-header">
        <h2>{t('ai.pane.title')}</h2>
        <button
          type="button"
          className="fny-ai-icon"
          title={t('ai.pane.settings')}
          aria-label={t('ai.pane.settings')}
          onClick={() => assistant.openSettings()}
        >
          <Icon name="settings" />
        </button>
        <button
          type="button"
          className="fny-ai-icon"
          title={t('common.close')}
          aria-label={t('common.close')}
          onClick={() => assistant.closePanel()}
        >
          ×
        </button>
      </header>
      <div className="fny-ai-scroll" ref={turnsRef}>
        {!ready && (
          <div className="fny-ai-setup" data-testid="ai-setup">
            <p>
              {!state.settings.enabled
                ? t('ai.pane.off')
                : state.hasKey === null
                  ? t('ai.pane.loading')
                  : t('ai.pane.noKey', { provider })}
            </p>
            <button
              type="button"
              className="fny-ai-primary"
              onClick={() => assistant.openSettings()}
            >
              {t('ai.pane.openSettings')}
            </button>
          </div>
        )}
        <p className="fny-ai-muted">{t('ai.notice', { provider })}</p>
        <p className="fny-ai-context">{t('ai.pane.context', { what: adapter.selectionLabel() })}</p>
        <label className="fny-ai-check">
          <input
            type="checkbox"
            checked={state.includeDocument}
            onChange={(e) => assistant.setIncludeDocument(e.target.checked)}
          />
          {t('ai.pane.includeDocument')}
        </label>
        {state.includeDocument && (
          <p
            className={
              size > LARGE_DOCUMENT && size <= DOCUMENT_LIMIT ? 'fny-ai-amber' : 'fny-ai-muted'
            }
            data-testid="ai-doc-note"
          >
            {t(
              size > DOCUMENT_LIMIT
                ? 'ai.pane.docTooLarge'
                : size > LARGE_DOCUMENT
                  ? 'ai.pane.docLarge'
                  : 'ai.pane.docSize',
              { chars: size, tokens: tokensOf(Math.min(size, DOCUMENT_LIMIT)), provider },
            )}
          </p>
        )}
        <div className="fny-ai-actions" role="group" aria-label={t('ai.pane.actions')}>
          {actions.map((action) => {
            const reason = reasonOf(action);
            return (
              <button
                key={action.id}
                type="button"
                aria-pressed={action.input ? pending?.id === action.id : undefined}
                disabled={!ready || state.running || reason !== null}
                title={reason ?? undefined}
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => {
                  if (action.input) {
                    setPending(pending?.id === action.id ? null : action);
                    promptRef.current?.focus();
                  } else start(action, '');
                }}
              >
                {action.label}
              </button>
            );
          })}
        </div>
        <div className="fny-ai-attach">
          {adapter.attachSources.map((source) => {
            const reason = !assistant.acceptsImages
              ? t('ai.pane.noVision', { model })
              : source.unavailable();
            return (
              <button
                key={source.id}
                type="button"
                disabled={!ready || state.running || loadingPicture || reason !== null}
                title={reason ?? undefined}
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => {
                  setLoadingPicture(true);
                  setProblem(null);
                  source
                    .load()
                    .then(
                      (picture) => assistant.attach(picture),
                      (error: unknown) => setProblem(oneLine(error, t)),
                    )
                    .finally(() => setLoadingPicture(false));
                }}
              >
                {source.label}
              </button>
            );
          })}
        </div>
        {state.attachments.length > 0 && (
          <ul className="fny-ai-attached" aria-label={t('ai.pane.attached')}>
            {state.attachments.map((p, i) => (
              <li key={i}>
                <img src={`data:${p.mediaType};base64,${p.data}`} alt="" />
                <span>
                  {p.label} {p.width} × {p.height}
                </span>
                <button
                  type="button"
                  aria-label={t('ai.pane.detach', { name: p.label })}
                  title={t('ai.pane.detach', { name: p.label })}
                  onClick={() => assistant.detach(i)}
                >
                  ×
                </button>
              </li>
            ))}
          </ul>
        )}
        {problem && (
          <p className="fny-ai-error" role="alert" data-testid="ai-problem">
            {problem}
          </p>
        )}
        {waiting && (
          <div className="fny-ai-alert" role="alert">
            <p>{t('ai.pane.needsDocument', { chars: size, provider })}</p>
            <button
              type="button"
              className="fny-ai-primary"
              onClick={() => {
                assistant.setIncludeDocument(true);
                start(waiting, '', true);
              }}
            >
              {t('ai.pane.includeAndRun')}
            </button>
          </div>
        )}
        <div className="fny-ai-turns" aria-live="polite">
          {state.turns.map((turn) => (
            <Turn key={turn.id} turn={turn} assistant={assistant} t={t} />
          ))}
        </div>
      </div>
      <form
        className="fny-ai-form"
        onSubmit={(e) => {
          e.preventDefault();
          send();
        }}
      >
        {pending && (
          <div className="fny-ai-pending">
            <span>{pending.label}</span>
            <button
              type="button"
              aria-label={t('common.cancel')}
              title={t('common.cancel')}
              onClick={() => setPending(null)}
            >
              ×
            </button>
          </div>
        )}
        <textarea
          ref={promptRef}
          rows={3}
          aria-label={t('ai.pane.prompt')}
          placeholder={pending?.input?.placeholder ?? t('ai.pane.promptPlaceholder')}
          value={prompt}
          onChange={(e) => setPrompt(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !e.shiftKey) {
              e.preventDefault();
              send();
            }
          }}
        />
        <div className="fny-ai-row">
          <select
            aria-label={t('ai.pane.model')}
            value={model}
            disabled={state.running}
            onChange={(e) =>
              assistant.saveSettings({
                models: { ...state.settings.models, [state.settings.provider]: e.target.value },
              })
            }
          >
            {!models.some((m) => m.id === model) && <option value={model}>{model}</option>}
            {models.map((m) => (
              <option key={m.id} value={m.id}>
                {m.name}
              </option>
            ))}
          </select>
          {state.running ? (
            <button type="button" onClick={() => assistant.stop()}>
              {t('ai.pane.stop')}
            </button>
          ) : (
            <button
              type="submit"
              className="fny-ai-primary"
              disabled={
                !ready || (prompt.trim() === '' && (pending ?? ask).input?.required === true)
              }
            >
              {t('ai.pane.send')}
            </button>
          )}
        </div>
        <div className="fny-ai-usage">
          <span>
            {t('ai.pane.usage', { input: totals.input, output: totals.output })}
            {totals.cacheRead > 0 &&
              ' (' + t('ai.pane.usageCached', { read: totals.cacheRead }) + ')'}
          </span>
          {state.turns.length > 0 && !state.running && (
            <button type="button" onClick={() => assistant.clearConversation()}>
              {t('ai.pane.clear')}
            </button>
          )}
        </div>
        {state.turns.length > 0 && !state.running && (
          <div className="fny-ai-row">
            <button
              type="button"
              onClick={() =>
                void saveMarkdown(exportName(new Date()), exportText()).then((saved) =>
                  setNote(saved ? t('ai.pane.exportSaved') : null),
                )
              }
            >
              {t('ai.pane.exportSave')}
            </button>
            <button
              type="button"
              onClick={() =>
                navigator.clipboard.writeText(exportText()).then(
                  () => setNote(t('ai.pane.exportCopied')),
                  () => undefined,
                )
              }
            >
              {t('ai.pane.exportCopy')}
            </button>
            {note && <span className="fny-ai-muted">{note}</span>}
          </div>
        )}
      </form>
    </aside>
  );
}
