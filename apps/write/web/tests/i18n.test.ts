import { act, createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { describe, expect, it, vi } from 'vitest';
import { LocaleGate, useTranslate } from '../src/app/i18n/react';
import {
  Localizer,
  menuTexts,
  syncMenuTexts,
  warningText,
  type LocaleEnvironment,
  type Table,
} from '../src/app/i18n/translator';
import { searchLanguages } from '../src/app/i18n/languages';
import { registerCatalogues } from '../src/app/i18n/catalogues';

interface Setup {
  localizer: Localizer;
  stored: Map<string, string>;
  log: { info: ReturnType<typeof vi.fn>; warn: ReturnType<typeof vi.fn> };
  root: HTMLElement;
  loads: string[];
  /** Loads that wait until released, by id. */
  release: (id: string) => void;
  fail: Set<string>;
}

function setup(preferred: string[], stored?: string, held: string[] = []): Setup {
  const map = new Map<string, string>(stored ? [['fennory.locale', stored]] : []);
  const log = { info: vi.fn(), warn: vi.fn() };
  const root = document.createElement('html');
  const env: LocaleEnvironment = {
    storage: () => ({ getItem: (k) => map.get(k) ?? null, setItem: (k, v) => void map.set(k, v) }),
    preferred: () => ({ languages: preferred, language: preferred[0] ?? '' }),
    noCatalog: () => undefined,
    root: () => root,
    log,
  };
  const localizer = new Localizer(env);
  const loads: string[] = [];
  const waiting = new Map<string, (() => void)[]>();
  const fail = new Set<string>();
  const loader = (catalogue: string, id: string, table: Table) => () => {
    loads.push(`${catalogue}:${id}`);
    if (fail.has(id)) return Promise.reject(new Error('offline'));
    if (!held.includes(id)) return Promise.resolve({ default: table });
    return new Promise((ok) =>
      waiting.set(id, [...(waiting.get(id) ?? []), () => ok({ default: table })]),
    );
  };
  const lazy = (catalogue: string, tables: Record<string, Table>) =>
    Object.fromEntries(
      Object.entries(tables).map(([id, t]) => [`./locales/${id}.json`, loader(catalogue, id, t)]),
    );
  registerCatalogues(
    localizer,
    lazy('shared', {
      pt: { 'menu.file': 'Ficheiro' },
      cs: {
        'x.files.one': '{count} soubor',
        'x.files.few': '{count} soubory',
        'x.files.other': '{count} souborů',
      },
      fr: { 'menu.file': 'Fichier' },
      es: { 'menu.file': 'Archivo' },
      el: { 'menu.file': 'Αρχείο' },
    }),
    lazy('write', { pt: { 'write.fileType': 'Documento' }, cs: {}, fr: {}, es: {}, el: {} }),
  );
  return {
    localizer,
    stored: map,
    log,
    root,
    loads,
    fail,
    release: (id) => waiting.get(id)?.forEach((f) => f()),
  };
}

describe('choosing the first language', () => {
  it('loads both catalogues of a preferred language before applying it', async () => {
    const s = setup(['pt-BR', 'en']);
    const ready = s.localizer.start();
    expect(s.localizer.ready).toBe(false);
    await ready;
    expect(s.loads).toEqual(['shared:pt', 'write:pt']);
    expect(s.localizer.current).toBe('pt');
    expect(s.root.getAttribute('lang')).toBe('pt');
    expect(s.root.getAttribute('dir')).toBe('ltr');
  });

  it('ignores a stored id that is not a language and takes German without loading', async () => {
    const s = setup(['de-AT'], 'klingon');
    await s.localizer.start();
    expect(s.localizer.current).toBe('de');
    expect(s.loads).toEqual([]);
  });

  it('shows English for a language without a catalogue and says so once', async () => {
    const s = setup(['ga']);
    await s.localizer.start();
    await s.localizer.setLanguage('ga');
    expect(s.localizer.current).toBe('en');
    expect(s.log.info).toHaveBeenCalledTimes(1);
    expect(s.log.info).toHaveBeenCalledWith(
      'fennory: no Irish (ga) translation yet – showing English',
    );
  });

  it('falls back to English when a load fails and tries again later', async () => {
    const s = setup([]);
    await s.localizer.start();
    s.fail.add('fr');
    await s.localizer.setLanguage('fr');
    expect(s.localizer.current).toBe('en');
    expect(s.log.warn.mock.calls[0]![0]).toBe(
      'fennory: could not load the French catalogs – showing English',
    );
    s.fail.delete('fr');
    await s.localizer.setLanguage('fr');
    expect(s.localizer.current).toBe('fr');
    expect(s.stored.get('fennory.locale')).toBe('fr');
  });

  it('applies only the latest choice when an earlier load is slow', async () => {
    const s = setup([], undefined, ['fr']);
    await s.localizer.start();
    const french = s.localizer.setLanguage('fr');
    await s.localizer.setLanguage('es');
    expect(s.localizer.current).toBe('es');
    s.release('fr');
    await french;
    expect(s.localizer.current).toBe('es');
    expect(s.localizer.translate('fr', 'menu.file')).toBe('Fichier');
  });
});

describe('looking up texts', () => {
  it.each([
    ['cs', 3, '3 soubory'],
    ['cs', 1, '1 soubor'],
    ['cs', 7, '7 souborů'],
  ])('in %s a count of %i gives %s', async (id, count, text) => {
    const s = setup([]);
    await s.localizer.setLanguage(id);
    expect(s.localizer.translate(id, 'x.files', { count })).toBe(text);
  });

  it('picks English plural forms, falls back to English and then to the key, and fills placeholders', async () => {
    const s = setup([]);
    s.localizer.register({
      en: {
        'n.items.one': '{count} item',
        'n.items.other': '{count} items',
        hello: 'Hi {name}, {other}',
      },
    });
    await s.localizer.setLanguage('el');
    expect(s.localizer.translate('en', 'n.items', { count: 1 })).toBe('1 item');
    expect(s.localizer.translate('en', 'n.items', { count: 0 })).toBe('0 items');
    expect(s.localizer.translate('el', 'menu.file')).toBe('Αρχείο');
    expect(s.localizer.translate('el', 'menu.edit')).toBe('Edit');
    expect(s.localizer.translate('el', 'no.such.key')).toBe('no.such.key');
    expect(s.localizer.translate('el', 'hello', { name: 'Ann' })).toBe('Hi Ann, {other}');
    expect(s.localizer.translate('el', 'hello')).toBe('Hi {name}, {other}');
    expect(s.localizer.has('en', 'n.items')).toBe(true);
    // Only the tables' own keys count, never what every object inherits.
    expect(s.localizer.translate('el', 'constructor')).toBe('constructor');
    expect(s.localizer.translate('en', 'toString', { count: 2 })).toBe('toString');
    expect(s.localizer.has('en', 'hasOwnProperty')).toBe(false);
  });

  it('keeps the app placeholder in the German menu texts and sends them only on Apple systems', async () => {
    const s = setup(['de']);
    await s.localizer.start();
    const texts = menuTexts(s.localizer);
    expect(Object.keys(texts)).toHaveLength(22);
    expect(texts.about).toBe('Über {app}');
    expect(texts.quit).toBe('{app} beenden');
    const send = vi.fn(() => Promise.reject(new Error('not on this platform')));
    syncMenuTexts(send, 'Win32', s.localizer)();
    expect(send).not.toHaveBeenCalled();
    const stop = syncMenuTexts(send, 'MacIntel', s.localizer);
    await s.localizer.setLanguage('en');
    stop();
    await s.localizer.setLanguage('de');
    // German at start, English after the change; nothing after stopping.
    expect(send.mock.calls.map((c) => (c as unknown[])[0])).toEqual([
      texts,
      expect.objectContaining({ about: 'About {app}', quit: 'Quit {app}' }),
    ]);
  });

  it('shows an import warning through its key when the language has it', async () => {
    const s = setup([]);
    s.localizer.register({ en: { 'reader.docx.fields.dropped': '{count} fields were dropped' } });
    await s.localizer.start();
    expect(
      warningText({ code: 'docx.fields.dropped', params: { count: 2 }, text: 'raw' }, s.localizer),
    ).toBe('2 fields were dropped');
    expect(warningText({ code: 'docx.other', text: 'raw text' }, s.localizer)).toBe('raw text');
  });
});

describe('language search', () => {
  it('folds case and diacritics and groups by first letter', () => {
    expect(searchLanguages('en', 'cestina').groups).toEqual([
      { letter: 'C', languages: [expect.objectContaining({ id: 'cs' })] },
    ]);
    expect(searchLanguages('en', 'german').groups.map((g) => g.languages.map((l) => l.id))).toEqual(
      [['de']],
    );
    expect(searchLanguages('en', 'de').current).toBeNull();
    const all = searchLanguages('de', '');
    expect(all.current?.id).toBe('de');
    expect(all.groups.flatMap((g) => g.languages)).toHaveLength(23);
    expect(all.groups.map((g) => g.letter)).toEqual([
      'C',
      'D',
      'E',
      'F',
      'G',
      'H',
      'I',
      'L',
      'M',
      'N',
      'P',
      'R',
      'S',
      'Ε',
      'Б',
    ]);
    expect(all.groups[2]!.languages.map((l) => l.id)).toEqual(['et', 'en', 'es']);
  });
});

describe('the locale gate', () => {
  it('renders its children only once the first language is applied, and re-renders on a change', async () => {
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
    const s = setup(['de']);
    function Label() {
      const t = useTranslate(s.localizer);
      return createElement('span', null, t('menu.file'));
    }
    const host = document.createElement('div');
    const root = createRoot(host);
    await act(async () =>
      root.render(
        createElement(LocaleGate, { localizer: s.localizer, children: createElement(Label) }),
      ),
    );
    expect(host.innerHTML).toBe('');
    await act(() => s.localizer.start());
    expect(host.textContent).toBe('Ablage');
    await act(() => s.localizer.setLanguage('en'));
    expect(host.textContent).toBe('File');
    await act(async () =>
      root.render(
        createElement(LocaleGate, {
          localizer: s.localizer,
          language: 'de',
          children: createElement(Label),
        }),
      ),
    );
    expect(host.textContent).toBe('Ablage');
    expect(s.stored.get('fennory.locale')).toBe('en');
    act(() => root.unmount());
  });

  it('applies the language it is given before its children first render', async () => {
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
    const s = setup(['en']);
    await s.localizer.start();
    const rendered: string[] = [];
    function Label() {
      const t = useTranslate(s.localizer);
      rendered.push(t('menu.file'));
      return createElement('span', null, rendered.at(-1));
    }
    const root = createRoot(document.createElement('div'));
    await act(async () =>
      root.render(
        createElement(LocaleGate, {
          localizer: s.localizer,
          language: 'de',
          children: createElement(Label),
        }),
      ),
    );
    expect(rendered).toEqual(['Ablage']);
    act(() => root.unmount());
  });
});
