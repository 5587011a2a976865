// The Settings dialog: the assistant's settings form, the interface
// language and, when the program hands one over, the entry to its own
// options.
import { useEffect, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from 'react';
import { CheckRow, Dialog } from '../controls/dialog';
import { Choice, ChoiceRow, DialogButton, DialogForm, NumberRow, TextRow } from '../controls/form';
import { menuMove } from '../controls/buttons';
import {
  language as languageOf,
  searchLanguages,
  LANGUAGES,
  type Language,
} from '../i18n/languages';
import { useLanguage, useTranslate } from '../i18n/react';
import { localizer, type Translate } from '../i18n/translator';
import type { AiAssistant, TestOutcome } from './assistant';
import { useAiState } from './useAiState';
import { errorText, oneLine, type AiError } from './errors';
import { EFFORTS, type ProviderKind } from './providers';
import { normalizeSettings, providerName, type ActionOverride, type AiSettings } from './settings';
import './settings.css';

/** The settings test's report line. */
export function testReport(outcome: TestOutcome, t: Translate): { ok: boolean; text: string } {
  const failed = (key: string, error: AiError) =>
    t(key, { model: outcome.model, kind: t('ai.errClass.' + error.category) }) +
    ' ' +
    oneLine(error, t);
  if (outcome.listError && !outcome.checked)
    return { ok: false, text: failed('ai.settings.testFailed', outcome.listError) };
  if (outcome.modelError)
    return {
      ok: false,
      text: failed(
        outcome.listError ? 'ai.settings.testFailed' : 'ai.settings.testModelFailed',
        outcome.modelError,
      ),
    };
  const listed = outcome.models
    ? t('ai.settings.testOk', { count: outcome.models.length })
    : t('ai.settings.testNoList');
  return { ok: true, text: listed + ' ' + t('ai.settings.testModelOk', { model: outcome.model }) };
}

const validUrl = (text: string) => {
  try {
    new URL(text.trim());
    return true;
  } catch {
    return false;
  }
};

/** A model list with the model flagged or not. */
const flagged = (list: string[], model: string, on: boolean) =>
  on ? [...list.filter((m) => m !== model), model] : list.filter((m) => m !== model);

function AiSettingsForm({ assistant, onDone }: { assistant: AiAssistant; onDone: () => void }) {
  const t = useTranslate();
  const uiLanguage = useLanguage();
  const state = useAiState(assistant);
  const [draft, setDraft] = useState<AiSettings>(state.settings);
  const [key, setKey] = useState('');
  const [result, setResult] = useState<{ ok: boolean; text: string } | null>(null);
  const [busy, setBusy] = useState(false);
  const kind = draft.provider;
  const builtIn = assistant.modelsOf(kind);
  const model = draft.models[kind];
  const [other, setOther] = useState(() => !builtIn.some((m) => m.id === model));
  useEffect(() => void assistant.loadKey(), [assistant]);
  const patch = (p: Partial<AiSettings>) => setDraft((d) => ({ ...d, ...p }));
  const baseValid = validUrl(draft.baseUrls[kind]);
  const openAi = kind === 'openai';
  const reasons = openAi ? draft.reasoningModels.includes(model) : true;
  const keySaved = state.hasKey === true && state.settings.provider === kind;
  const name = providerName(draft);
  const origin = baseValid ? new URL(draft.baseUrls[kind].trim()).origin : '';
  const setOverride = (id: string, change: ActionOverride) => {
    const table = { ...draft.actionOverrides[kind] };
    const entry: ActionOverride = { ...table[id], ...change };
    if (!entry.model) delete entry.model;
    if (!entry.effort) delete entry.effort;
    if (entry.model || entry.effort) table[id] = entry;
    else delete table[id];
    patch({ actionOverrides: { ...draft.actionOverrides, [kind]: table } });
  };
  const anyReasoning = !openAi || draft.reasoningModels.length > 0;

  const test = async () => {
    setBusy(true);
    setResult(null);
    try {
      const outcome = await assistant.test({
        provider: kind,
        baseUrl: draft.baseUrls[kind],
        model,
        key,
      });
      setResult(testReport(outcome, t));
    } catch (error) {
      setResult({ ok: false, text: oneLine(error, t) });
    } finally {
      setBusy(false);
    }
  };
  const save = async () => {
    setBusy(true);
    try {
      assistant.saveSettings(normalizeSettings(draft));
      if (key.trim() !== '') await assistant.setKey(key);
      onDone();
    } catch (error) {
      setResult({ ok: false, text: errorText(error, t).text });
    } finally {
      setBusy(false);
    }
  };

  return (
    <DialogForm
      className="fny-dialog-form fny-ai-settings"
      formTestId="ai-settings"
      valid={!busy && baseValid}
      confirmLabel={t('ai.settings.save')}
      onClose={onDone}
      onSubmit={() => void save()}
      extra={
        <DialogButton disabled={busy || !baseValid} onClick={() => void test()}>
          {t('ai.settings.test')}
        </DialogButton>
      }
    >
      <CheckRow
        label={t('ai.settings.enable')}
        checked={draft.enabled}
        onChange={(enabled) => patch({ enabled })}
      />
      <p className="fny-settings-note">
        {t('ai.notice', { provider: name })} {t('ai.settings.noServer')}
      </p>
      <ChoiceRow
        label={t('ai.settings.provider')}
        value={kind}
        options={[
          ['anthropic', t('ai.settings.providerAnthropic')],
          ['openai', t('ai.settings.providerOpenAi')],
        ]}
        onChange={(next: ProviderKind) => {
          setKey('');
          setOther(!assistant.modelsOf(next).some((m) => m.id === draft.models[next]));
          patch({ provider: next });
        }}
      />
      <TextRow
        label={t('ai.settings.key')}
        type="password"
        spellCheck={false}
        value={key}
        placeholder={
          keySaved ? t('ai.settings.keySaved') : openAi ? t('ai.settings.keyOptional') : ''
        }
        onChange={setKey}
      >
        <DialogButton
          disabled={!keySaved}
          onClick={() =>
            void assistant
              .forgetKey()
              .then(() => setResult({ ok: true, text: t('ai.settings.keyForgotten') }))
          }
        >
          {t('ai.settings.forgetKey')}
        </DialogButton>
      </TextRow>
      <p className="fny-settings-note">
        {t(assistant.keysInPlainFile ? 'ai.settings.keyFile' : 'ai.settings.keyDesktop')}
      </p>
      <TextRow
        label={t(openAi ? 'ai.settings.baseUrl' : 'ai.settings.baseUrlAdvanced')}
        type="url"
        spellCheck={false}
        invalid={!baseValid}
        value={draft.baseUrls[kind]}
        onChange={(url) => patch({ baseUrls: { ...draft.baseUrls, [kind]: url } })}
      />
      {openAi && <p className="fny-settings-note">{t('ai.settings.baseUrlNote')}</p>}
      <ChoiceRow
        label={t('ai.settings.model')}
        value={other ? '' : model}
        options={[
          ...builtIn.map((m) => [m.id, m.name] as const),
          ['', t('ai.settings.modelOther')],
        ]}
        onChange={(id) => {
          setOther(id === '');
          if (id) patch({ models: { ...draft.models, [kind]: id } });
        }}
      />
      {other && (
        <TextRow
          label={t('ai.settings.modelId')}
          spellCheck={false}
          value={model}
          onChange={(id) => patch({ models: { ...draft.models, [kind]: id } })}
        />
      )}
      {openAi && (
        <>
          <CheckRow
            label={t('ai.settings.vision')}
            checked={draft.visionModels.includes(model)}
            onChange={(on) => patch({ visionModels: flagged(draft.visionModels, model, on) })}
          />
          <p className="fny-settings-note">{t('ai.settings.visionNote')}</p>
          <CheckRow
            label={t('ai.settings.reasoningFlag')}
            checked={draft.reasoningModels.includes(model)}
            onChange={(on) => patch({ reasoningModels: flagged(draft.reasoningModels, model, on) })}
          />
          <p className="fny-settings-note">{t('ai.settings.reasoningFlagNote')}</p>
        </>
      )}
      <NumberRow
        label={t('ai.settings.maxTokens')}
        min={1}
        max={128000}
        value={draft.maxTokens}
        onChange={(text) => patch({ maxTokens: Number(text) })}
      />
      <NumberRow
        label={t('ai.settings.temperature')}
        min={0}
        max={2}
        step={0.1}
        value={draft.temperature}
        onChange={(text) => patch({ temperature: Number(text) })}
      />
      <p className="fny-settings-note">{t('ai.settings.temperatureNote')}</p>
      <ChoiceRow
        label={t('ai.settings.reasoning')}
        value={draft.effort}
        disabled={!reasons}
        options={EFFORTS.map((level) => [level, t('ai.effort.' + level)] as const)}
        onChange={(effort: AiSettings['effort']) => patch({ effort })}
      />
      <p className="fny-settings-note">
        {t(
          !openAi
            ? 'ai.settings.reasoningNote'
            : reasons
              ? 'ai.settings.reasoningOpenAiNote'
              : 'ai.settings.reasoningAnthropicOnly',
        )}
      </p>
      <ChoiceRow
        label={t('ai.settings.replyIn')}
        value={draft.replyLanguage}
        options={[
          ['ui', t('ai.settings.replyUi', { language: languageOf(uiLanguage).name })],
          ['document', t('ai.settings.replyDocument')],
          ...LANGUAGES.map((l) => [l.id, l.name] as const),
        ]}
        onChange={(replyLanguage) => patch({ replyLanguage })}
      />
      <p className="fny-settings-note">{t('ai.settings.replyNote')}</p>
      {state.actions.length > 0 && (
        <fieldset className="fny-settings-actions">
          <legend>{t('ai.settings.actions')}</legend>
          <p className="fny-settings-note">{t('ai.settings.actionsNote')}</p>
          <table>
            <thead>
              <tr>
                <th>{t('ai.settings.actionsAction')}</th>
                <th>{t('ai.settings.actionsModel')}</th>
                <th>{t('ai.settings.actionsReasoning')}</th>
              </tr>
            </thead>
            <tbody>
              {state.actions.map((action) => {
                const entry = draft.actionOverrides[kind][action.id] ?? {};
                const pinned =
                  entry.model && !builtIn.some((m) => m.id === entry.model) ? entry.model : null;
                return (
                  <tr key={action.id}>
                    <td>{action.label}</td>
                    <td>
                      <Choice
                        label={t('ai.settings.actionsModelOf', { action: action.label })}
                        value={entry.model ?? ''}
                        options={[
                          ['', t('ai.settings.actionsDefault', { model })],
                          ...(pinned ? [[pinned, pinned] as const] : []),
                          ...builtIn.map((m) => [m.id, m.name] as const),
                        ]}
                        onChange={(id) => setOverride(action.id, { model: id })}
                      />
                    </td>
                    <td>
                      <Choice
                        label={t('ai.settings.actionsReasoningOf', { action: action.label })}
                        value={entry.effort ?? ''}
                        disabled={!anyReasoning}
                        options={[
                          ['', t('ai.settings.actionsDefaultReasoning')],
                          ...EFFORTS.map((level) => [level, t('ai.effort.' + level)] as const),
                        ]}
                        onChange={(level) =>
                          setOverride(action.id, {
                            effort: (level || undefined) as ActionOverride['effort'],
                          })
                        }
                      />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </fieldset>
      )}
      <CheckRow
        label={t('ai.settings.includeDocument')}
        checked={draft.includeDocument}
        onChange={(includeDocument) => patch({ includeDocument })}
      />
      <p className="fny-settings-note">{t('ai.settings.includeDocumentNote')}</p>
      <p className="fny-settings-note" data-testid="ai-settings-origin">
        {baseValid ? t('ai.settings.contactsDesktop', { origin }) : t('ai.settings.badUrl')}
      </p>
      {result && (
        <p
          className={result.ok ? 'fny-settings-ok' : 'fny-settings-fail'}
          role="status"
          data-testid="ai-settings-result"
        >
          {result.text}
        </p>
      )}
    </DialogForm>
  );
}

function LanguageList() {
  const t = useTranslate();
  const current = useLanguage();
  const [query, setQuery] = useState('');
  const list = useRef<HTMLDivElement>(null);
  const found = searchLanguages(current, query);
  const options: Language[] = [
    ...(found.current ? [found.current] : []),
    ...found.groups.flatMap((g) => g.languages),
  ];
  const picked = useRef(false);
  const pick = (id: string) => {
    picked.current = true;
    void localizer.setLanguage(id);
  };
  // The picked language moves to the current group, a new element: the focus follows it.
  useEffect(() => {
    if (!picked.current) return;
    picked.current = false;
    list.current?.querySelector<HTMLElement>('[aria-selected="true"]')?.focus();
  }, [current]);
  const focusOption = (index: number) =>
    list.current?.querySelectorAll<HTMLElement>('[role="option"]')[index]?.focus();
  const onOptionKey = (e: ReactKeyboardEvent, index: number, id: string) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      pick(id);
      return;
    }
    const next = menuMove(e.key, index, options.length);
    if (next === null) return;
    e.preventDefault();
    focusOption(next);
  };
  const option = (l: Language) => {
    const index = options.indexOf(l);
    const translated = localizer.hasCatalogue(l.id);
    return (
      <div
        key={l.id}
        role="option"
        tabIndex={index === 0 ? 0 : -1}
        aria-selected={l.id === current}
        className="fny-language-option"
        onClick={() => pick(l.id)}
        onKeyDown={(e) => onOptionKey(e, index, l.id)}
      >
        <span>{translated ? l.name : t('language.pending', { name: l.name })}</span>
        <span className="fny-settings-note">{l.english}</span>
      </div>
    );
  };
  return (
    <div className="fny-language-page">
      <p>{t('language.optionsText')}</p>
      <input
        type="search"
        aria-label={t('language.search')}
        placeholder={t('language.search')}
        value={query}
        onChange={(e) => setQuery(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown') {
            e.preventDefault();
            focusOption(0);
          } else if (e.key === 'Enter' && options[0]) {
            e.preventDefault();
            pick(options[0].id);
          }
        }}
      />
      <div ref={list} role="listbox" aria-label={t('language.label')} className="fny-language-list">
        {options.length === 0 && <p className="fny-settings-note">{t('language.none')}</p>}
        {found.current && (
          <div role="group" aria-label={t('language.current')}>
            <div className="fny-language-group">{t('language.current')}</div>
            {option(found.current)}
          </div>
        )}
        {found.groups.map((g) => (
          <div key={g.letter} role="group" aria-label={g.letter}>
            <div className="fny-language-group">{g.letter}</div>
            {g.languages.map(option)}
          </div>
        ))}
      </div>
    </div>
  );
}

type Page = 'ai' | 'language' | 'general';

export function SettingsDialog({
  assistant,
  appOptions,
}: {
  assistant: AiAssistant;
  /** The program's own options command, when it has one. */
  appOptions?: () => void;
}) {
  const t = useTranslate();
  const { settingsOpen } = useAiState(assistant);
  const [page, setPage] = useState<Page>('ai');
  const pages: [Page, string][] = [
    ['ai', t('settings.ai')],
    ['language', t('settings.language')],
    ...(appOptions ? ([['general', t('settings.general')]] as [Page, string][]) : []),
  ];
  const close = () => {
    setPage('ai');
    assistant.closeSettings();
  };
  const onTabKey = (e: ReactKeyboardEvent) => {
    const next = menuMove(
      e.key,
      pages.findIndex(([id]) => id === page),
      pages.length,
    );
    if (next === null) return;
    e.preventDefault();
    const id = pages[next]![0];
    setPage(id);
    e.currentTarget.querySelector<HTMLElement>(`[data-page="${id}"]`)?.focus();
  };
  return (
    <Dialog
      open={settingsOpen}
      title={t('settings.title')}
      onClose={close}
      width="44rem"
      testId="settings-dialog"
    >
      <div className="fny-settings">
        <div
          role="tablist"
          aria-orientation="vertical"
          aria-label={t('settings.pages')}
          className="fny-settings-tabs"
          onKeyDown={onTabKey}
        >
          {pages.map(([id, label]) => (
            <button
              key={id}
              type="button"
              role="tab"
              data-page={id}
              aria-selected={id === page}
              tabIndex={id === page ? 0 : -1}
              onClick={() => setPage(id)}
            >
              {label}
            </button>
          ))}
        </div>
        <div role="tabpanel" className="fny-settings-page">
          {page === 'ai' && <AiSettingsForm assistant={assistant} onDone={close} />}
          {page === 'language' && <LanguageList />}
          {page === 'general' && appOptions && (
            <div>
              <p>{t('settings.generalText')}</p>
              <button
                type="button"
                className="fny-button"
                onClick={() => {
                  close();
                  appOptions();
                }}
              >
                {t('settings.appOptions')}
              </button>
            </div>
          )}
        </div>
      </div>
    </Dialog>
  );
}
