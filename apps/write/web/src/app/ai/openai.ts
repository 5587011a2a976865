// Services that speak OpenAI's Chat Completions API (OpenAI itself or a
// local server): the request body and its streamed events.
import { AiError } from './errors';
import { call } from './http';
import {
  finite,
  modelList,
  OFFICIAL_BASE,
  readJson,
  streamCompletion,
  type CompletionRequest,
  type Message,
  type ModelInfo,
  type ProviderClient,
  type StreamEvent,
  type Tool,
} from './providers';

const OPTIONAL = ['temperature', 'stream_options', 'reasoning_effort'];

export const OPENAI_MODELS: ModelInfo[] = [
  { id: 'gpt-5-mini', name: 'gpt-5-mini' },
  { id: 'gpt-5', name: 'gpt-5' },
  { id: 'llama3.2', name: 'llama3.2 (Ollama)' },
];

function content(message: Message): unknown {
  if (typeof message.content === 'string') return message.content;
  return message.content.map((part) =>
    part.type === 'image'
      ? {
          type: 'image_url',
          image_url: { url: `data:${part.image.mediaType};base64,${part.image.data}` },
        }
      : { type: 'text', text: part.text },
  );
}

/** The request body, before rejected members are left out. */
export function openAiBody(request: CompletionRequest, official: boolean): Record<string, unknown> {
  const system = request.documentContext
    ? request.documentContext + '\n\n' + request.system
    : request.system;
  const body: Record<string, unknown> = {
    model: request.model,
    messages: [
      { role: 'system', content: system },
      ...request.messages.map((m) => ({ role: m.role, content: content(m) })),
    ],
    stream: true,
    stream_options: { include_usage: true },
    [official ? 'max_completion_tokens' : 'max_tokens']: request.maxTokens,
  };
  if (request.temperature !== undefined && !/^(o\d|gpt-5)/.test(request.model))
    body.temperature = request.temperature;
  if (request.effort)
    body.reasoning_effort =
      request.effort === 'off' ? (official ? 'minimal' : 'none') : request.effort;
  const tool = request.tools?.[0];
  if (tool)
    body.response_format = {
      type: 'json_schema',
      json_schema: {
        name: tool.name,
        description: tool.description,
        schema: tool.schema,
        strict: true,
      },
    };
  return body;
}

/** The client's events from the service's stream; a tool's answer is the collected JSON text. */
export async function* openAiEvents(
  source: AsyncIterable<{ event: string; data: string }>,
  tool: Tool | undefined,
): AsyncGenerator<StreamEvent> {
  let model: string | null = null;
  let reason: string | null = null;
  let collected = '';
  for await (const { data: raw } of source) {
    const data = raw.trim();
    if (data === '') continue;
    if (data === '[DONE]') break;
    const record = readJson(data) as Record<string, unknown> | null;
    if (typeof record !== 'object' || record === null) continue;
    if (record.error !== undefined && record.error !== null) {
      const e = record.error as { message?: unknown };
      const text =
        typeof record.error === 'string'
          ? record.error
          : typeof e.message === 'string'
            ? e.message
            : 'unknown';
      throw new AiError('server', 'Provider error: ' + text, { detail: text });
    }
    if (typeof record.model === 'string' && record.model !== model) {
      model = record.model;
      yield { type: 'model', model };
    }
    if (Array.isArray(record.choices)) {
      for (const choice of record.choices as Record<string, unknown>[]) {
        const delta = (choice?.delta ?? {}) as Record<string, unknown>;
        if (typeof delta.content === 'string' && delta.content) {
          if (tool) collected += delta.content;
          else yield { type: 'text', text: delta.content };
        }
        if (typeof choice?.finish_reason === 'string') reason = choice.finish_reason;
      }
    }
    if (typeof record.usage === 'object' && record.usage !== null) {
      const u = record.usage as Record<string, unknown>;
      const event: StreamEvent = { type: 'usage' };
      const input = finite(u.prompt_tokens);
      const output = finite(u.completion_tokens);
      const cached = finite(
        (u.prompt_tokens_details as Record<string, unknown> | undefined)?.cached_tokens,
      );
      if (input !== undefined) event.inputTokens = input;
      if (output !== undefined) event.outputTokens = output;
      if (cached !== undefined) event.cacheReadTokens = cached;
      yield event;
    }
  }
  if (reason === null) throw new AiError('network', 'The answer ended early (connection closed)');
  if (tool && reason !== 'length') {
    let input: unknown;
    try {
      input = JSON.parse(collected);
    } catch {
      throw new AiError(
        'badResponse',
        'The model returned an incomplete or invalid structured answer',
      );
    }
    yield { type: 'toolUse', id: 'json', name: tool.name, input };
  }
  const stop = reason === 'length' ? 'max_tokens' : reason === 'tool_calls' ? 'tool_use' : reason;
  yield { type: 'stop', reason: stop };
}

/** The base address as used: http or https, with "/v1" when it has no path. */
export function openAiBase(baseUrl?: string): URL {
  const text = ((baseUrl ?? '').trim() || OFFICIAL_BASE.openai).replace(/\/+$/, '');
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    throw new AiError('invalid', 'The base URL is not valid');
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:')
    throw new AiError('invalid', 'The base URL must start with https:// or http://');
  if (url.pathname === '' || url.pathname === '/') url.pathname = '/v1';
  return url;
}

export function openAiClient(key: string, baseUrl?: string): ProviderClient {
  const base = openAiBase(baseUrl);
  const root = base.href.replace(/\/+$/, '');
  const official = base.origin === new URL(OFFICIAL_BASE.openai).origin;
  const name = official ? 'OpenAI' : base.host;
  const headers: Record<string, string> = key ? { authorization: 'Bearer ' + key } : {};
  return {
    kind: 'openai',
    name,
    origin: base.origin,
    models: OPENAI_MODELS,
    test: async (signal) => {
      const response = await call({ name, url: root + '/models', method: 'GET', headers, signal });
      return modelList(response, (e) => String(e.id));
    },
    complete: (request) =>
      streamCompletion({
        name,
        origin: base.origin,
        url: root + '/chat/completions',
        model: request.model,
        optional: OPTIONAL,
        body: openAiBody(request, official),
        headers: () => headers,
        signal: request.signal,
        read: (source) => openAiEvents(source, request.tools?.[0]),
      }),
  };
}
