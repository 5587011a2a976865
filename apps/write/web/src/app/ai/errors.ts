// The assistant's one error type, its mapping from HTTP answers, and the
// texts the user sees for it.
import type { Translate } from '../i18n/translator';

export type AiErrorKind =
  | 'aborted'
  | 'csp'
  | 'network'
  | 'cors'
  | 'auth'
  | 'noKey'
  | 'rateLimit'
  | 'overloaded'
  | 'notFound'
  | 'invalid'
  | 'refusal'
  | 'noVision'
  | 'server'
  | 'badResponse'
  | 'off'
  | 'busy'
  | 'truncated'
  | 'noResult'
  | 'imageUnsupported'
  | 'imageTooLarge';

export type AiErrorCategory = 'connection' | 'key' | 'limit' | 'model' | 'server' | 'other';

const CATEGORIES: Record<AiErrorKind, AiErrorCategory> = {
  aborted: 'other',
  csp: 'connection',
  network: 'connection',
  cors: 'connection',
  auth: 'key',
  noKey: 'key',
  rateLimit: 'limit',
  overloaded: 'limit',
  notFound: 'model',
  invalid: 'model',
  refusal: 'model',
  noVision: 'model',
  server: 'server',
  badResponse: 'server',
  off: 'other',
  busy: 'other',
  truncated: 'other',
  noResult: 'other',
  imageUnsupported: 'other',
  imageTooLarge: 'other',
};

export class AiError extends Error {
  readonly kind: AiErrorKind;
  readonly status: number | null;
  readonly retryAfter: number | null;
  readonly detail: string | null;

  constructor(
    kind: AiErrorKind,
    message: string,
    extra: { status?: number | null; retryAfter?: number | null; detail?: string | null } = {},
  ) {
    super(message);
    this.name = 'AiError';
    this.kind = kind;
    this.status = extra.status ?? null;
    this.retryAfter = extra.retryAfter ?? null;
    this.detail = extra.detail ?? null;
  }

  get category(): AiErrorCategory {
    return CATEGORIES[this.kind];
  }
}

export const stopped = () => new AiError('aborted', 'Stopped');

/** Seconds from a Retry-After header: a number of seconds or an HTTP date; null when neither. */
export function retryAfterSeconds(header: string | null, now = Date.now()): number | null {
  const text = header?.trim() ?? '';
  if (text === '') return null;
  if (/^\d+(\.\d+)?$/.test(text)) return Math.max(0, Math.ceil(Number(text)));
  const when = Date.parse(text);
  return Number.isFinite(when) ? Math.max(0, Math.ceil((when - now) / 1000)) : null;
}

/** The provider's own message in an error body: `error` as text, `error.message` or `message`. */
export function providerMessage(body: unknown): string | null {
  if (typeof body !== 'object' || body === null) return null;
  const b = body as { error?: unknown; message?: unknown };
  if (typeof b.error === 'string') return b.error;
  const inner =
    typeof b.error === 'object' && b.error !== null
      ? (b.error as { message?: unknown }).message
      : undefined;
  if (typeof inner === 'string') return inner;
  return typeof b.message === 'string' ? b.message : null;
}

/** The error of an HTTP error answer of the provider called `name`. */
export function errorFromStatus(
  name: string,
  status: number,
  detail: string | null,
  retryAfter: number | null,
): AiError {
  const suffix = detail ? ` (${detail})` : '';
  const extra = { status, detail };
  if (status === 401 || status === 403)
    return new AiError('auth', `${name} rejected the API key${suffix}`, extra);
  if (status === 429) {
    const wait = retryAfter === null ? '' : ` – try again in ${retryAfter} s`;
    return new AiError('rateLimit', `${name}: rate limit reached${wait}${suffix}`, {
      ...extra,
      retryAfter,
    });
  }
  if (status === 529 || status === 503)
    return new AiError('overloaded', `${name} is overloaded – try again shortly${suffix}`, extra);
  if (status === 404)
    return new AiError(
      'notFound',
      `${name}: not found – check the model and the base URL${suffix}`,
      extra,
    );
  if (status >= 500 && status < 600)
    return new AiError('server', `${name}: server error ${status}${suffix}`, extra);
  return new AiError('invalid', `${name} refused the request (${status})${suffix}`, extra);
}

/** English messages of unusable answers and the texts that explain them. */
const BAD_RESPONSE_PATTERNS: [RegExp, string, string[]][] = [
  [/^The provider sent an unreadable stream$/, 'ai.err.bad.stream', []],
  [/^(.+) sent no answer$/, 'ai.err.bad.noAnswer', ['provider']],
  [/^The model returned an incomplete or invalid structured answer$/, 'ai.err.bad.incomplete', []],
  [/^The model's answer is not a valid (.+)$/, 'ai.err.bad.invalid', ['what']],
  [/^The answer has (\d+) cells; at most (\d+) are applied$/, 'ai.err.bad.cells', ['count', 'max']],
  [/^The answer has (\d+) slides; at most (\d+) are added$/, 'ai.err.bad.slides', ['count', 'max']],
  [
    /^The table has (\d+) cells; at most (\d+) are inserted$/,
    'ai.err.bad.tableCells',
    ['count', 'max'],
  ],
  [
    /^The draft has (\d+) blocks; at most (\d+) are inserted$/,
    'ai.err.bad.blocks',
    ['count', 'max'],
  ],
];

export interface ErrorText {
  text: string;
  detail: string | null;
}

/** What the user reads for an error: the localized text and the detail line. */
export function errorText(error: unknown, t: Translate): ErrorText {
  if (!(error instanceof AiError))
    return { text: error instanceof Error ? error.message : String(error), detail: null };
  let text = t('ai.err.' + error.kind, { seconds: error.retryAfter ?? 0 });
  if (error.kind === 'rateLimit' && error.retryAfter !== null)
    text += ' ' + t('ai.err.retryIn', { seconds: error.retryAfter });
  if (error.kind !== 'badResponse') return { text, detail: error.detail };
  for (const [pattern, key, names] of BAD_RESPONSE_PATTERNS) {
    const match = pattern.exec(error.message);
    if (!match) continue;
    const params: Record<string, string | number> = {};
    names.forEach((name, i) => {
      const value = match[i + 1]!;
      params[name] = /^\d+$/.test(value) ? Number(value) : value;
    });
    text += ' ' + t(key, params);
    break;
  }
  return { text, detail: error.message };
}

/** The text and its detail on one line. */
export function oneLine(error: unknown, t: Translate): string {
  const { text, detail } = errorText(error, t);
  return detail ? `${text} (${detail})` : text;
}
