// The assistant's settings (local storage, normalised on every read) and
// the provider keys (the system's secret store through the shell, never
// the page's storage).
import { invoke } from '../bridge';
import { isLanguageId } from '../i18n/languages';
import { SETTINGS_KEY } from './loader';
import { anthropicClient } from './anthropic';
import { openAiClient } from './openai';
import {
  EFFORTS,
  OFFICIAL_BASE,
  type Effort,
  type ProviderClient,
  type ProviderKind,
} from './providers';

export interface ActionOverride {
  model?: string;
  effort?: Effort;
}

export interface AiSettings {
  version: 1;
  enabled: boolean;
  provider: ProviderKind;
  models: Record<ProviderKind, string>;
  baseUrls: Record<ProviderKind, string>;
  maxTokens: number;
  temperature: number;
  includeDocument: boolean;
  effort: Effort;
  visionModels: string[];
  reasoningModels: string[];
  replyLanguage: string;
  actionOverrides: Record<ProviderKind, Record<string, ActionOverride>>;
}

export const DEFAULT_MODELS: Record<ProviderKind, string> = {
  anthropic: 'claude-sonnet-5-5',
  openai: 'gpt-5-mini',
};

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

function text(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : null;
}

function record(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}

function isEffort(value: unknown): value is Effort {
  return EFFORTS.includes(value as Effort);
}

function modelIds(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const out: string[] = [];
  for (const v of value) {
    const id = text(v);
    if (id !== null && !out.includes(id)) out.push(id);
    if (out.length === 50) break;
  }
  return out;
}

function overrides(value: unknown): Record<string, ActionOverride> {
  const out: Record<string, ActionOverride> = {};
  for (const [id, entry] of Object.entries(record(value)).slice(0, 100)) {
    const e = record(entry);
    const kept: ActionOverride = {};
    const model = text(e.model);
    if (model !== null) kept.model = model;
    if (isEffort(e.effort)) kept.effort = e.effort;
    if (kept.model !== undefined || kept.effort !== undefined) out[id] = kept;
  }
  return out;
}

/** Any value as settings: every member by its rule, the default where it fails. */
export function normalizeSettings(value: unknown): AiSettings {
  const v = record(value);
  const perKind = <T>(source: unknown, read: (x: unknown, kind: ProviderKind) => T) => {
    const r = record(source);
    return { anthropic: read(r.anthropic, 'anthropic'), openai: read(r.openai, 'openai') };
  };
  const maxTokens =
    typeof v.maxTokens === 'number' && Number.isFinite(v.maxTokens) ? v.maxTokens : null;
  const temperature =
    typeof v.temperature === 'number' && Number.isFinite(v.temperature) ? v.temperature : null;
  const reply = v.replyLanguage;
  return {
    version: 1,
    enabled: v.enabled === true,
    provider: v.provider === 'openai' ? 'openai' : 'anthropic',
    models: perKind(v.models, (x, kind) => text(x) ?? DEFAULT_MODELS[kind]),
    baseUrls: perKind(v.baseUrls, (x, kind) => text(x) ?? OFFICIAL_BASE[kind]),
    maxTokens: maxTokens === null ? 16000 : Math.round(clamp(maxTokens, 1, 128000)),
    temperature: temperature === null ? 0.7 : clamp(temperature, 0, 2),
    includeDocument: v.includeDocument === true,
    effort: isEffort(v.effort) ? v.effort : 'low',
    visionModels: modelIds(v.visionModels),
    reasoningModels: modelIds(v.reasoningModels),
    replyLanguage: reply === 'document' || isLanguageId(reply) ? (reply as string) : 'ui',
    actionOverrides: perKind(v.actionOverrides, (x) => overrides(x)),
  };
}

type Store = Pick<Storage, 'getItem' | 'setItem'>;

function localStore(): Store | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function loadSettings(store: Store | null = localStore()): AiSettings {
  let parsed: unknown = null;
  try {
    const stored = store?.getItem(SETTINGS_KEY);
    if (stored != null) parsed = JSON.parse(stored);
  } catch {
    // Unreadable settings read as the defaults.
  }
  return normalizeSettings(parsed);
}

export function saveSettings(settings: AiSettings, store: Store | null = localStore()): void {
  try {
    store?.setItem(SETTINGS_KEY, JSON.stringify(normalizeSettings(settings)));
  } catch {
    // Settings that cannot be stored still apply for this page.
  }
}

export interface KeyStore {
  /** Whether keys end up in a plain file (never, with the system's secret store). */
  plainFile: boolean;
  getKey(kind: ProviderKind): Promise<string | null>;
  setKey(kind: ProviderKind, key: string): Promise<void>;
  deleteKey(kind: ProviderKind): Promise<void>;
}

const secretId = (kind: ProviderKind) => 'fennory-ai-' + kind;

/** Keys in the system's secret store, through the shell's secret commands. */
export const secretKeyStore: KeyStore = {
  plainFile: false,
  getKey: async (kind) => {
    const key = await invoke<string | null>('connector_secret_get', { id: secretId(kind) });
    return typeof key === 'string' && key !== '' ? key : null;
  },
  setKey: (kind, key) => invoke<void>('connector_secret_set', { id: secretId(kind), secret: key }),
  deleteKey: (kind) => invoke<void>('connector_secret_delete', { id: secretId(kind) }),
};

/** The client of a provider kind; an unusable base address fails with `invalid`. */
export function createClient(kind: ProviderKind, key: string, baseUrl: string): ProviderClient {
  return kind === 'anthropic' ? anthropicClient(key, baseUrl) : openAiClient(key, baseUrl);
}

/** The provider's name as the interface shows it. */
export function providerName(settings: AiSettings, kind: ProviderKind = settings.provider): string {
  try {
    return createClient(kind, '', settings.baseUrls[kind]).name;
  } catch {
    return kind === 'anthropic' ? 'Anthropic' : 'OpenAI-compatible';
  }
}

/** The origins the page may connect to: the chosen provider's while the assistant is on. */
export function allowedOrigins(settings: AiSettings): string[] {
  if (!settings.enabled) return [];
  try {
    return [createClient(settings.provider, '', settings.baseUrls[settings.provider]).origin];
  } catch {
    // An unusable address allows nothing.
    return [];
  }
}

/**
 * Sets the shell's policy whole from the settings the user saved; pages
 * loaded later follow it. The shell asks the user before it lets in an
 * origin it did not allow already.
 */
export function allowOrigins(settings: AiSettings): void {
  invoke<null>('csp_allow_origins', { origins: allowedOrigins(settings) }).catch(() => undefined);
}
