// Message catalogues, the interface language and text lookup.
import { FALLBACK, isLanguageId, language } from './languages';

export type Table = Record<string, string>;
export type Params = Record<string, string | number>;
export type Loader = () => Promise<unknown>;
export type Translate = (key: string, params?: Params) => string;

export const STORAGE_KEY = 'fennory.locale';

interface Registration {
  loaded: Set<string>;
  loaders: Map<string, Loader>;
  pending: Map<string, Promise<void>>;
}

export interface LocaleEnvironment {
  storage: () => Pick<Storage, 'getItem' | 'setItem'> | null;
  preferred: () => { languages: readonly string[]; language: string };
  noCatalog: () => unknown;
  root: () => HTMLElement | null;
  log: Pick<Console, 'info' | 'warn'>;
}

function browserEnvironment(): LocaleEnvironment {
  const g = globalThis as {
    navigator?: Navigator;
    localStorage?: Storage;
    document?: Document;
    __fennoryNoCatalog?: unknown;
  };
  return {
    storage: () => g.localStorage ?? null,
    preferred: () => ({
      languages: g.navigator?.languages ?? [],
      language: g.navigator?.language ?? '',
    }),
    noCatalog: () => g.__fennoryNoCatalog,
    root: () => g.document?.documentElement ?? null,
    log: console,
  };
}

const loaderName = /(?:^|\/)([a-z]{2})\.json$/;

export class Localizer {
  private readonly tables = new Map<string, Table>();
  private readonly registrations: Registration[] = [];
  private readonly plurals = new Map<string, Intl.PluralRules>();
  private readonly listeners = new Set<() => void>();
  private readonly reported = new Set<string>();
  private requested = FALLBACK;
  private applied = FALLBACK;
  private unapplied = true;
  private readonly env: LocaleEnvironment;

  constructor(env: LocaleEnvironment = browserEnvironment()) {
    this.env = env;
  }

  get current(): string {
    return this.applied;
  }

  get ready(): boolean {
    return !this.unapplied;
  }

  private addTable(id: string, table: Table): void {
    // Without a prototype, keys such as "constructor" are looked up like any other.
    this.tables.set(id, Object.assign(Object.create(null) as Table, this.tables.get(id), table));
  }

  /** Registers one catalogue: built-in tables by id, lazy loaders by "./locales/xx.json" names. */
  register(builtIn: Record<string, Table>, loaders: Record<string, Loader> = {}): void {
    const registration: Registration = {
      loaded: new Set(),
      loaders: new Map(),
      pending: new Map(),
    };
    for (const [id, table] of Object.entries(builtIn)) {
      this.addTable(id, table);
      registration.loaded.add(id);
    }
    for (const [name, loader] of Object.entries(loaders)) {
      const id = loaderName.exec(name)?.[1];
      if (isLanguageId(id)) registration.loaders.set(id, loader);
    }
    this.registrations.push(registration);
    const id = this.applied;
    if (!this.unapplied && !registration.loaded.has(id) && registration.loaders.has(id)) {
      this.load(registration, id).then(
        () => this.notify(),
        () => undefined,
      );
    }
  }

  private plural(id: string, count: number): string {
    let rules = this.plurals.get(id);
    if (!rules) {
      rules = new Intl.PluralRules(language(id).tag);
      this.plurals.set(id, rules);
    }
    return rules.select(count);
  }

  private lookup(id: string, key: string, params?: Params): string | undefined {
    const table = this.tables.get(id);
    if (!table) return undefined;
    const count = params?.count;
    if (typeof count === 'number') {
      const form = table[key + '.' + this.plural(id, count)];
      if (form !== undefined) return form;
    }
    return table[key + '.other'] ?? table[key];
  }

  translate(id: string, key: string, params?: Params): string {
    const text = this.lookup(id, key, params) ?? this.lookup(FALLBACK, key, params) ?? key;
    if (!params) return text;
    return text.replace(/\{(\w+)\}/g, (whole, name: string) =>
      Object.hasOwn(params, name) ? String(params[name]) : whole,
    );
  }

  bind(id: string): Translate {
    return (key, params) => this.translate(id, key, params);
  }

  has(id: string, key: string): boolean {
    const table = this.tables.get(id);
    return table !== undefined && (key in table || key + '.other' in table);
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }

  hasCatalogue(id: string): boolean {
    if (id === FALLBACK) return true;
    const none = this.env.noCatalog();
    if (Array.isArray(none) && none.includes(id)) return false;
    return this.registrations.some((r) => r.loaded.has(id) || r.loaders.has(id));
  }

  private load(registration: Registration, id: string): Promise<void> {
    const pending = registration.pending.get(id);
    if (pending) return pending;
    const loader = registration.loaders.get(id) as Loader;
    const promise = loader().then(
      (module) => {
        const m = module as { default?: unknown };
        const table = (m && typeof m === 'object' && 'default' in m ? m.default : module) as Table;
        this.addTable(id, table);
        registration.loaded.add(id);
        registration.pending.delete(id);
      },
      (error: unknown) => {
        registration.pending.delete(id);
        throw error;
      },
    );
    registration.pending.set(id, promise);
    return promise;
  }

  private settled(id: string): boolean {
    return this.registrations.every((r) => r.loaded.has(id) || !r.loaders.has(id));
  }

  private applyNow(id: string): void {
    const changed = this.applied !== id || this.unapplied;
    this.applied = id;
    const root = this.env.root();
    if (root) {
      root.setAttribute('lang', id);
      root.setAttribute('dir', 'ltr');
    }
    this.unapplied = false;
    if (changed) this.notify();
  }

  private async apply(requested: string): Promise<void> {
    let id = requested;
    if (!this.hasCatalogue(id)) {
      if (!this.reported.has(id)) {
        this.reported.add(id);
        this.env.log.info(
          `fennory: no ${language(id).english} (${id}) translation yet – showing English`,
        );
      }
      id = FALLBACK;
    }
    if (this.settled(id)) {
      this.applyNow(id);
      return;
    }
    try {
      while (!this.settled(id)) {
        await Promise.all(
          this.registrations
            .filter((r) => !r.loaded.has(id) && r.loaders.has(id))
            .map((r) => this.load(r, id)),
        );
      }
    } catch (error) {
      this.env.log.warn(
        `fennory: could not load the ${language(id).english} catalogs – showing English`,
        error,
      );
      if (this.requested === requested) this.applyNow(FALLBACK);
      return;
    }
    if (this.requested === requested) this.applyNow(id);
  }

  /** The user's choice of language. */
  setLanguage(id: string, persist = true): Promise<void> {
    if (persist) {
      try {
        this.env.storage()?.setItem(STORAGE_KEY, id);
      } catch {
        // Not remembered; everything else still works.
      }
    }
    this.requested = id;
    return this.apply(id);
  }

  /** The first language: the stored choice, else the web view's preferences, else English. */
  firstLanguage(): string {
    try {
      const stored = this.env.storage()?.getItem(STORAGE_KEY);
      if (isLanguageId(stored)) return stored;
    } catch {
      // Unreadable storage counts as no stored value.
    }
    const { languages, language: single } = this.env.preferred();
    const list = languages.length ? languages : [single];
    for (const entry of list) {
      const primary = entry.toLowerCase().split(/[-_]/)[0];
      if (isLanguageId(primary)) return primary;
    }
    return FALLBACK;
  }

  /** Chooses and applies the first language; called once at start. */
  start(): Promise<void> {
    const id = this.firstLanguage();
    this.requested = id;
    return this.apply(id);
  }
}

export const localizer = new Localizer();

/** A text in the applied language. */
export function translate(key: string, params?: Params): string {
  return localizer.translate(localizer.current, key, params);
}

export interface ImportWarning {
  code: string;
  params?: Params;
  text: string;
  count?: number;
}

/** An import warning in the interface language, else in its own text. */
export function warningText(warning: ImportWarning, l: Localizer = localizer): string {
  const key = 'reader.' + warning.code;
  return l.has(l.current, key) ? l.translate(l.current, key, warning.params) : warning.text;
}

const menuKeys: [string, string][] = [
  ['about', 'menu.about'],
  ['services', 'menu.services'],
  ['hide', 'menu.hide'],
  ['hideOthers', 'menu.hideOthers'],
  ['showAll', 'menu.showAll'],
  ['quit', 'menu.quit'],
  ['file', 'menu.file'],
  ['newWindow', 'menu.new'],
  ['closeWindow', 'menu.closeWindow'],
  ['edit', 'menu.edit'],
  ['undo', 'menu.undo'],
  ['redo', 'menu.redo'],
  ['cut', 'menu.cut'],
  ['copy', 'menu.copy'],
  ['paste', 'menu.paste'],
  ['selectAll', 'menu.selectAll'],
  ['view', 'menu.view'],
  ['fullscreen', 'menu.fullscreen'],
  ['window', 'menu.window'],
  ['minimize', 'menu.minimize'],
  ['zoom', 'menu.zoom'],
  ['bringAllToFront', 'menu.bringAllToFront'],
];

export function menuTexts(l: Localizer = localizer): Record<string, string> {
  return Object.fromEntries(menuKeys.map(([member, key]) => [member, l.translate(l.current, key)]));
}

/** On Apple systems, keeps the native menu in the interface language; failures are ignored. */
export function syncMenuTexts(
  send: (texts: Record<string, string>) => Promise<unknown>,
  platform: string,
  l: Localizer = localizer,
): () => void {
  if (!platform.includes('Mac')) return () => undefined;
  const update = () => {
    send(menuTexts(l)).catch(() => undefined);
  };
  update();
  return l.subscribe(update);
}
