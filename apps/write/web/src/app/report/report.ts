// The rules of a problem report: the form's limits, what the report carries,
// how the relay's answer reads, and the hourly pause kept in local storage.
// Nothing here touches the page, so every rule can be checked on its own.
import type { Params, Translate } from '../i18n/translator';

export const LIMITS = {
  title: 120,
  descriptionMin: 20,
  description: 4000,
  steps: 4000,
  screenshots: 3,
  screenshotBytes: 2_097_152,
  totalBytes: 5_242_880,
} as const;
/** The pause after a report went through. */
export const PAUSE_MS = 3_600_000;
/** The relay's pause when it refuses for too many reports without naming one. */
export const DEFAULT_RETRY_S = 3600;

export const INSTANCE_KEY = 'fennory.report.instance';
export const NEXT_ALLOWED_KEY = 'fennory.report.nextAllowedAt';

export type Kind = 'bug' | 'feature' | 'question';
export const KINDS: readonly Kind[] = ['bug', 'feature', 'question'];

export interface Screenshot {
  name: string;
  mime: string;
  dataBase64: string;
}

export interface FormContent {
  kind: Kind;
  title: string;
  description: string;
  steps: string;
  screenshots: Screenshot[];
  includeDiagnostics: boolean;
  understood: boolean;
}

export const emptyForm = (): FormContent => ({
  kind: 'bug',
  title: '',
  description: '',
  steps: '',
  screenshots: [],
  includeDiagnostics: true,
  understood: false,
});

/** A message to show: its catalogue key and parameters. */
export interface Message {
  key: string;
  params?: Params;
}

export const codePoints = (text: string): number => [...text].length;
export const cutCodePoints = (text: string, max: number): string =>
  [...text].slice(0, max).join('');
// eslint-disable-next-line no-control-regex -- control characters are what it removes
const CONTROL_RUNS = /[\u0000-\u001f\u007f]+/g;
const withoutControls = (text: string) => text.replace(CONTROL_RUNS, ' ').trim();

/** The bytes an image held as Base64 text stands for. */
export function base64Size(data: string): number {
  const padding = data.endsWith('==') ? 2 : data.endsWith('=') ? 1 : 0;
  return Math.max(0, Math.floor((data.length * 3) / 4) - padding);
}

/** The check of a screenshot list that has just grown by its last entry. */
export function checkScreenshots(list: readonly Screenshot[]): Message | null {
  if (list.length > LIMITS.screenshots) return { key: 'report.v.count' };
  const sizes = list.map((s) => base64Size(s.dataBase64));
  const large = list.find((_, i) => sizes[i]! > LIMITS.screenshotBytes);
  if (large) return { key: 'report.v.size', params: { name: large.name } };
  if (sizes.reduce((a, b) => a + b, 0) > LIMITS.totalBytes) return { key: 'report.v.total' };
  return null;
}

export type Field = 'title' | 'description' | 'steps' | 'screenshots' | 'understood';

/** Every failing field with its message; an empty object lets the report go. */
export function checkForm(form: FormContent): Partial<Record<Field, Message>> {
  const out: Partial<Record<Field, Message>> = {};
  const title = codePoints(form.title.trim());
  if (title < 1 || title > LIMITS.title) out.title = { key: 'report.v.title' };
  const description = codePoints(form.description.trim());
  if (description < LIMITS.descriptionMin || description > LIMITS.description)
    out.description = { key: 'report.v.description' };
  if (form.kind === 'bug' && codePoints(form.steps.trim()) > LIMITS.steps)
    out.steps = { key: 'report.v.steps' };
  const shots = form.screenshots.length ? checkScreenshots(form.screenshots) : null;
  if (shots) out.screenshots = shots;
  if (!form.understood) out.understood = { key: 'report.v.understand' };
  return out;
}

export interface Context {
  app: string;
  appVersion: string;
  platform: 'desktop' | 'web';
  os: string;
  locale: string;
  instanceId: string;
}

const PING = /^\s*fennory\s+write(?:\s+(\S+))?\s*$/i;

/** The application and version from the native "ping" answer, or null when it does not match. */
export function appFromPing(answer: unknown): { app: string; appVersion: string } | null {
  const m = typeof answer === 'string' ? PING.exec(answer) : null;
  if (!m) return null;
  return { app: 'write', appVersion: m[1] ? cutCodePoints(m[1], 40) : 'unknown' };
}

const SYSTEMS: [string, RegExp][] = [
  ['Android', /android/i],
  ['iOS', /iphone|ipad|ipod/i],
  ['ChromeOS', /cros|chrome os/i],
  ['Windows', /win/i],
  ['macOS', /mac/i],
  ['Linux', /linux|x11/i],
];

/** The operating system: from the platform text when it names one, else the user-agent text. */
export function osOf(platform: string, userAgent: string): string {
  for (const text of [platform, userAgent])
    for (const [name, test] of SYSTEMS) if (text && test.test(text)) return name;
  return 'unknown';
}

const UUID4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
export const isInstanceId = (value: unknown): value is string =>
  typeof value === 'string' && UUID4.test(value);

/** A version-4 UUID from 16 random bytes. */
export function uuidFromBytes(bytes: Uint8Array): string {
  const b = Array.from(bytes.slice(0, 16));
  b[6] = (b[6]! & 0x0f) | 0x40;
  b[8] = (b[8]! & 0x3f) | 0x80;
  const hex = b.map((x) => x.toString(16).padStart(2, '0')).join('');
  return [
    hex.slice(0, 8),
    hex.slice(8, 12),
    hex.slice(12, 16),
    hex.slice(16, 20),
    hex.slice(20),
  ].join('-');
}

export interface Diagnostics {
  userAgent: string;
  viewport: { width: number; height: number };
  docStats?: Record<string, number>;
  lastError?: string;
}

const STAT_MEMBERS = ['blocks', 'cells', 'slides'];

export function diagnosticsOf(env: {
  userAgent: string;
  width: number;
  height: number;
  stats: Record<string, unknown> | null;
  lastError: string | null;
}): Diagnostics {
  const out: Diagnostics = {
    userAgent: cutCodePoints(withoutControls(env.userAgent), 500),
    viewport: {
      width: Math.max(0, Math.round(env.width) || 0),
      height: Math.max(0, Math.round(env.height) || 0),
    },
  };
  const stats = Object.fromEntries(
    STAT_MEMBERS.flatMap((k) => {
      const v = env.stats?.[k];
      return typeof v === 'number' && Number.isInteger(v) && v >= 0 ? [[k, v]] : [];
    }),
  );
  if (Object.keys(stats).length) out.docStats = stats;
  const error = env.lastError?.trim();
  if (error) out.lastError = cutCodePoints(error, 2000);
  return out;
}

/** The JSON body of a report, its members in the relay's order. */
export function buildReport(
  form: FormContent,
  context: Context,
  diagnostics: Diagnostics,
): Record<string, unknown> {
  const steps = form.steps.trim();
  return {
    app: context.app,
    appVersion: context.appVersion,
    platform: context.platform,
    os: context.os,
    locale: context.locale,
    instanceId: context.instanceId,
    kind: form.kind,
    title: cutCodePoints(withoutControls(form.title), LIMITS.title),
    description: form.description.trim(),
    screenshots: form.screenshots.map(({ name, mime, dataBase64 }) => ({
      name,
      mime,
      dataBase64,
    })),
    ...(form.kind === 'bug' && steps ? { steps } : {}),
    ...(form.includeDiagnostics ? { diagnostics } : {}),
  };
}

export type Outcome =
  | { kind: 'ok'; number: number; url: string; warnings: string[] }
  | { kind: 'failed'; status: number }
  | { kind: 'invalid'; message: string }
  | { kind: 'tooLarge' }
  | { kind: 'rateLimited'; seconds: number }
  | { kind: 'github' }
  | { kind: 'offline' }
  | { kind: 'network' };

const member = (body: unknown, name: string): unknown =>
  body && typeof body === 'object' ? (body as Record<string, unknown>)[name] : undefined;

/** The outcome of the relay's answer; `body` is the parsed JSON, undefined when it did not parse. */
export function outcomeOf(status: number, body: unknown, retryAfter: string | null): Outcome {
  if (status === 200 || status === 201) {
    const number = member(body, 'number');
    const url = member(body, 'url');
    if (typeof number === 'number' && typeof url === 'string' && url.startsWith('https://')) {
      const warnings = member(body, 'warnings');
      return {
        kind: 'ok',
        number,
        url,
        warnings: Array.isArray(warnings)
          ? warnings.filter((w): w is string => typeof w === 'string')
          : [],
      };
    }
    return { kind: 'failed', status };
  }
  if (status === 400) {
    const error = member(body, 'error');
    return { kind: 'invalid', message: typeof error === 'string' ? error.slice(0, 300) : '' };
  }
  if (status === 413) return { kind: 'tooLarge' };
  if (status === 429) {
    const named = member(body, 'retryAfterSeconds');
    const header = retryAfter === null || retryAfter.trim() === '' ? NaN : Number(retryAfter);
    const seconds =
      typeof named === 'number' && Number.isFinite(named) && named >= 0
        ? Math.ceil(named)
        : Number.isFinite(header) && header >= 0
          ? Math.ceil(header)
          : DEFAULT_RETRY_S;
    return { kind: 'rateLimited', seconds };
  }
  if (status === 502) return { kind: 'github' };
  return { kind: 'failed', status };
}

/** POSTs the report; every failure becomes an outcome. */
export async function postReport(
  endpoint: string,
  report: Record<string, unknown>,
  online: () => boolean,
  send: typeof fetch = fetch,
): Promise<Outcome> {
  let response: Response;
  try {
    response = await send(endpoint, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(report),
      credentials: 'omit',
      cache: 'no-store',
      referrerPolicy: 'no-referrer',
      redirect: 'error',
    });
  } catch {
    return online() ? { kind: 'network' } : { kind: 'offline' };
  }
  let body: unknown;
  try {
    body = JSON.parse(await response.text());
  } catch {
    body = undefined;
  }
  return outcomeOf(response.status, body, response.headers.get('retry-after'));
}

/** Minutes left of a wait, rounded up; at least 1 while anything remains. */
export const waitMinutes = (remainingMs: number): number =>
  remainingMs > 0 ? Math.max(1, Math.ceil(remainingMs / 60_000)) : 0;

/** The message an outcome other than ok shows. */
export function outcomeMessage(outcome: Outcome): Message | null {
  switch (outcome.kind) {
    case 'ok':
      return null;
    case 'rateLimited':
      return { key: 'report.err.rate', params: { minutes: waitMinutes(outcome.seconds * 1000) } };
    case 'invalid':
      return { key: 'report.err.invalid', params: { message: outcome.message } };
    case 'failed':
      return { key: 'report.err.failed', params: { status: outcome.status } };
    default:
      return { key: 'report.err.' + outcome.kind };
  }
}

export const say = (t: Translate, m: Message): string => t(m.key, m.params);

/** The stored pause; a missing or unreadable value counts as none. */
export function readNextAllowedAt(storage: Pick<Storage, 'getItem'> | null): number {
  try {
    const n = Number(storage?.getItem(NEXT_ALLOWED_KEY) ?? '');
    return Number.isFinite(n) ? n : 0;
  } catch {
    return 0;
  }
}

export function writeNextAllowedAt(storage: Pick<Storage, 'setItem'> | null, at: number): void {
  try {
    storage?.setItem(NEXT_ALLOWED_KEY, String(Math.round(at)));
  } catch {
    // Without storage the pause lasts as long as the page.
  }
}

/** The installation's id: the stored one when it is well formed, else a new one, stored. */
export function instanceIdFrom(
  storage: Pick<Storage, 'getItem' | 'setItem'> | null,
  make: () => string,
): string {
  let stored: unknown;
  try {
    stored = storage?.getItem(INSTANCE_KEY);
  } catch {
    stored = null;
  }
  if (isInstanceId(stored)) return stored;
  const id = make();
  try {
    storage?.setItem(INSTANCE_KEY, id);
  } catch {
    // The id then lives as long as the page.
  }
  return id;
}

/** A capture's file name from the time it was taken. */
export const captureName = (at: Date, ext: 'png' | 'jpg'): string =>
  'window-' + at.toISOString().slice(0, 19).replace(/[:T]/g, '-') + '.' + ext;
