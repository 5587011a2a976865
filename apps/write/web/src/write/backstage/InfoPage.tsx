// The backstage's Info page: the document's properties, editable, and its
// dates and statistics. The statistics are asked for when the page shows
// and again at every revision; a failed request leaves them empty.
import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { isObj, type JsonObject } from '../model/types';
import type { SyncController } from '../sync/controller';
import type { UiStore } from '../features/uiState';
import { WordCounter } from '../editor/wordCount';

const FIELDS = [
  ['title', 'write.info.title'],
  ['subject', 'write.info.subject'],
  ['author', 'write.info.author'],
  ['keywords', 'write.info.keywords'],
  ['category', 'write.info.category'],
  ['company', 'write.info.company'],
  ['description', 'write.info.comments'],
] as const;

type Stats = { characters: number; charactersWithSpaces: number; paragraphs: number };

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** What leaving a property field sends: the trimmed value when it differs from the stored one. */
export function propertyPatch(key: string, typed: string, stored: unknown): JsonObject | null {
  const value = typed.trim();
  return value === text(stored).trim() ? null : { [key]: value };
}

/** A stored date in the interface language; a text that is no date as it is. */
export function dateText(value: unknown, language: string): string {
  if (typeof value !== 'string' || !value) return '—';
  const time = Date.parse(value);
  if (Number.isNaN(time)) return value;
  return new Date(time).toLocaleString(language, { dateStyle: 'medium', timeStyle: 'short' });
}

function PropertyField({
  name,
  label,
  stored,
  onCommit,
}: {
  name: string;
  label: string;
  stored: unknown;
  onCommit: (patch: JsonObject) => void;
}) {
  const [value, setValue] = useState(text(stored));
  useEffect(() => setValue(text(stored)), [stored]);
  const commit = () => {
    const patch = propertyPatch(name, value, stored);
    if (patch) onCommit(patch);
  };
  const common = {
    'aria-label': label,
    'data-testid': 'info-field-' + name,
    value,
    onBlur: commit,
  };
  return (
    <label className="fny-info-row">
      <span>{label}</span>
      {name === 'description' ? (
        <textarea {...common} rows={3} onChange={(e) => setValue(e.target.value)} />
      ) : (
        <input
          {...common}
          type="text"
          autoComplete="off"
          onChange={(e) => setValue(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              commit();
            }
          }}
        />
      )}
    </label>
  );
}

export function InfoPage({
  controller,
  editor,
  ui,
}: {
  controller: SyncController;
  editor: Editor | null;
  ui: UiStore;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const revision = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().revision,
  );
  const name = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().name,
  );
  const ready = useSyncExternalStore(
    (cb) => controller.subscribe(cb),
    () => controller.getState().ready,
  );
  const uiState = useSyncExternalStore(ui.subscribe, ui.getState);
  const [stats, setStats] = useState<Stats | null>(null);
  useEffect(() => {
    let current = true;
    // After the queued edits, so that the counts are those of this revision.
    void controller
      .idle()
      .then(() => controller.api.statistics())
      .then(
        (reply) => {
          const s = isObj(reply.stats) ? reply.stats : {};
          if (current)
            setStats({
              characters: Number(s.characters),
              charactersWithSpaces: Number(s.charactersWithSpaces),
              paragraphs: Number(s.paragraphs),
            });
        },
        () => current && setStats(null),
      );
    return () => {
      current = false;
    };
  }, [controller, revision, ready]);
  const counter = useMemo(() => new WordCounter(), []);
  const words = editor ? counter.count(editor.state.doc) : 0;
  const props = controller.properties;
  const pages = uiState.view === 'print' ? uiState.pages : props.pages;
  const shown = (value: unknown) =>
    typeof value === 'number' && Number.isFinite(value) ? value.toLocaleString(language) : '—';
  const template = (name ?? '').toLowerCase().endsWith('.dotx');
  const rows: [string, string, string][] = [
    ['write.info.created', 'info-created', dateText(props.created, language)],
    ['write.info.modified', 'info-modified', dateText(props.modified, language)],
    ['write.info.lastModifiedBy', 'info-modified-by', text(props.lastModifiedBy) || '—'],
    ['write.info.words', 'info-words', shown(words)],
    ['write.info.pages', 'info-pages', shown(pages)],
    ['write.info.characters', 'info-characters', shown(stats?.characters)],
    [
      'write.info.charactersWithSpaces',
      'info-characters-spaces',
      shown(stats?.charactersWithSpaces),
    ],
    ['write.info.paragraphs', 'info-paragraphs', shown(stats?.paragraphs)],
    [
      'write.info.template',
      'info-type',
      t(template ? 'write.info.isTemplate' : 'write.info.isDocument'),
    ],
  ];
  return (
    <section className="fny-info" aria-label={t('write.info.properties')} data-testid="info-panel">
      <h2>{t('write.info.properties')}</h2>
      {FIELDS.map(([key, label]) => (
        <PropertyField
          key={key}
          name={key}
          label={t(label)}
          stored={props[key]}
          onCommit={(patch) => void controller.run({ type: 'setProperties', patch })}
        />
      ))}
      <h2>{t('write.info.related')}</h2>
      <dl className="fny-info-facts">
        {rows.map(([label, testId, value]) => (
          <div key={label} className="fny-info-row">
            <dt>{t(label)}</dt>
            <dd data-testid={testId}>{value}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
}
