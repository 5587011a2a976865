// The provider clients: what a completion request is, the events a streamed
// answer yields, and the resend without an optional member a service
// rejected. The two wire formats live in their own modules.
import { AiError } from './errors';
import { call, events, type SseEvent } from './http';

export type ProviderKind = 'anthropic' | 'openai';
export type Effort = 'off' | 'low' | 'medium' | 'high';
export const EFFORTS: readonly Effort[] = ['off', 'low', 'medium', 'high'];

export const OFFICIAL_BASE: Record<ProviderKind, string> = {
  anthropic: 'https://api.anthropic.com',
  openai: 'https://api.openai.com/v1',
};

export interface ModelInfo {
  id: string;
  name: string;
}

export type Usage = {
  inputTokens?: number;
  outputTokens?: number;
  cacheReadTokens?: number;
  cacheWriteTokens?: number;
};

export type StreamEvent =
  | { type: 'text'; text: string }
  | { type: 'thinking'; text: string }
  | { type: 'toolUse'; id: string; name: string; input: unknown }
  | ({ type: 'usage' } & Usage)
  | { type: 'model'; model: string }
  | { type: 'stop'; reason: string };

export interface ImagePart {
  mediaType: string;
  data: string;
}

export type MessagePart = { type: 'image'; image: ImagePart } | { type: 'text'; text: string };

export interface Message {
  role: 'user' | 'assistant';
  content: string | MessagePart[];
}

export interface Tool {
  name: string;
  description: string;
  schema: Record<string, unknown>;
}

export interface CompletionRequest {
  model: string;
  effort?: Effort;
  system: string;
  documentContext?: string;
  messages: Message[];
  maxTokens: number;
  temperature?: number;
  tools?: Tool[];
  stream: true;
  signal?: AbortSignal;
}

export interface ProviderClient {
  kind: ProviderKind;
  name: string;
  origin: string;
  models: ModelInfo[];
  /** The service's own model list. */
  test(signal?: AbortSignal): Promise<ModelInfo[]>;
  complete(request: CompletionRequest): AsyncGenerator<StreamEvent>;
}

/** A finite number of a JSON value, or nothing. */
export function finite(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

export function readJson(data: string): unknown {
  try {
    return JSON.parse(data);
  } catch {
    throw new AiError('badResponse', 'The provider sent an unreadable stream');
  }
}

/** The entries of a model list answer with a string id. */
export async function modelList(
  response: Response,
  name: (entry: Record<string, unknown>) => string,
): Promise<ModelInfo[]> {
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    throw new AiError('badResponse', 'The provider sent an unreadable stream');
  }
  const data = (body as { data?: unknown } | null)?.data;
  if (!Array.isArray(data)) return [];
  return data
    .filter((e): e is Record<string, unknown> => typeof e === 'object' && e !== null)
    .filter((e) => typeof e.id === 'string')
    .map((e) => ({ id: e.id as string, name: name(e) }));
}

/** Optional members a service rejected, by origin and model, for the page's lifetime. */
const rejected = new Map<string, Set<string>>();

const REJECTION =
  /unexpected|unknown|unrecognized|unsupported|not supported|not permitted|not allowed|extra inputs|deprecated|invalid/i;

/**
 * Sends a completion body without the members rejected before; when the
 * first attempt fails with 400 naming an optional member it holds, that
 * member is remembered and the body sent once more without it.
 */
async function sendWithout(
  origin: string,
  model: string,
  optional: readonly string[],
  body: Record<string, unknown>,
  send: (body: Record<string, unknown>) => Promise<Response>,
): Promise<Response> {
  const key = origin + '\n' + model;
  const known = rejected.get(key) ?? new Set<string>();
  const trimmed = { ...body };
  for (const member of known) delete trimmed[member];
  try {
    return await send(trimmed);
  } catch (error) {
    if (!(error instanceof AiError) || error.status !== 400 || !error.detail) throw error;
    const detail = error.detail;
    if (!REJECTION.test(detail)) throw error;
    const member = optional.find(
      (m) => m in trimmed && new RegExp(`(^|[^A-Za-z0-9_])${m}([^A-Za-z0-9_]|$)`).test(detail),
    );
    if (!member) throw error;
    known.add(member);
    rejected.set(key, known);
    delete trimmed[member];
    return send(trimmed);
  }
}

/** A streamed completion: the body sent (resent without a rejected member) and its events read. */
export async function* streamCompletion(options: {
  name: string;
  origin: string;
  url: string;
  model: string;
  optional: readonly string[];
  body: Record<string, unknown>;
  headers: (body: Record<string, unknown>) => Record<string, string>;
  signal?: AbortSignal;
  read: (source: AsyncIterable<SseEvent>) => AsyncGenerator<StreamEvent>;
}): AsyncGenerator<StreamEvent> {
  const response = await sendWithout(
    options.origin,
    options.model,
    options.optional,
    options.body,
    (body) =>
      call({
        name: options.name,
        url: options.url,
        method: 'POST',
        headers: {
          ...options.headers(body),
          'content-type': 'application/json',
          accept: 'text/event-stream',
        },
        body,
        signal: options.signal,
      }),
  );
  if (!response.body) throw new AiError('badResponse', `${options.name} sent no answer`);
  yield* options.read(events(response, options.signal));
}
