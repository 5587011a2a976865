// Calls to a provider: a bare cross-origin fetch, failures told apart
// (stopped, blocked by the page's policy, offline, unreachable), HTTP
// errors mapped, and the answer read as server-sent events.
import { AiError, errorFromStatus, providerMessage, retryAfterSeconds, stopped } from './errors';

/** When the page's policy last blocked a connection, by origin. */
const blocked = new Map<string, number>();
let watching = false;

function watchPolicy(): void {
  if (watching || typeof document === 'undefined') return;
  watching = true;
  document.addEventListener('securitypolicyviolation', (event) => {
    if (!event.effectiveDirective.startsWith('connect-src')) return;
    try {
      blocked.set(new URL(event.blockedURI).origin, Date.now());
    } catch {
      // A blocked address that is no URL names no origin.
    }
  });
}
watchPolicy();

const wait = (ms: number) => new Promise((ok) => setTimeout(ok, ms));

export interface HttpCall {
  /** The provider's display name, for the messages. */
  name: string;
  url: string;
  method: 'GET' | 'POST';
  headers: Record<string, string>;
  body?: unknown;
  signal?: AbortSignal;
}

/** The fetch's own failure as the assistant's error. */
async function fetchFailure(url: string, started: number, signal?: AbortSignal): Promise<AiError> {
  if (signal?.aborted) return stopped();
  // The policy's report comes as an event after the failed fetch.
  await wait(30);
  const origin = new URL(url).origin;
  const at = blocked.get(origin);
  if (at !== undefined && at >= started - 1000)
    return new AiError(
      'csp',
      "This site's security policy does not allow connections to " + origin,
      { detail: origin },
    );
  if (typeof navigator !== 'undefined' && navigator.onLine === false)
    return new AiError('network', 'You are offline');
  const page = typeof location === 'undefined' ? 'this page' : location.origin;
  return new AiError(
    'cors',
    `${origin} could not be reached from ${page}: the server is down, the address is wrong, or it does not allow requests from this page (CORS).`,
    { detail: origin },
  );
}

/** One call; an HTTP error answer becomes its `AiError`. */
export async function call(request: HttpCall): Promise<Response> {
  const started = Date.now();
  let response: Response;
  try {
    response = await fetch(request.url, {
      method: request.method,
      headers: request.headers,
      body: request.body === undefined ? undefined : JSON.stringify(request.body),
      credentials: 'omit',
      cache: 'no-store',
      referrerPolicy: 'no-referrer',
      mode: 'cors',
      redirect: 'error',
      signal: request.signal,
    });
  } catch {
    throw await fetchFailure(request.url, started, request.signal);
  }
  if (response.ok) return response;
  let detail: string | null = null;
  try {
    detail = providerMessage(JSON.parse(await response.text()));
  } catch {
    // An error body that is not JSON names no message.
  }
  throw errorFromStatus(
    request.name,
    response.status,
    detail,
    retryAfterSeconds(response.headers.get('retry-after')),
  );
}

export interface SseEvent {
  event: string;
  data: string;
}

/** Splits event-stream text into events; `push` takes text, `end` the rest. */
export class SseParser {
  private buffer = '';
  private event = '';
  private data: string[] = [];
  private hasData = false;

  push(text: string): SseEvent[] {
    this.buffer += text;
    const out: SseEvent[] = [];
    for (;;) {
      const match = /\r\n|\r|\n/.exec(this.buffer);
      // A CR at the very end may be the first half of a CR LF.
      if (!match || (match[0] === '\r' && match.index === this.buffer.length - 1)) break;
      const line = this.buffer.slice(0, match.index);
      this.buffer = this.buffer.slice(match.index + match[0].length);
      this.line(line, out);
    }
    return out;
  }

  end(): SseEvent[] {
    const out: SseEvent[] = [];
    for (const line of this.buffer.split(/\r\n|\r|\n/)) this.line(line, out);
    this.buffer = '';
    this.line('', out);
    return out;
  }

  private line(line: string, out: SseEvent[]): void {
    if (line === '') {
      if (this.event || this.hasData)
        out.push({ event: this.event || 'message', data: this.data.join('\n') });
      this.event = '';
      this.data = [];
      this.hasData = false;
      return;
    }
    if (line.startsWith(':')) return;
    const colon = line.indexOf(':');
    const field = colon < 0 ? line : line.slice(0, colon);
    let value = colon < 0 ? '' : line.slice(colon + 1);
    if (value.startsWith(' ')) value = value.slice(1);
    if (field === 'event') this.event = value;
    else if (field === 'data') {
      this.data.push(value);
      this.hasData = true;
    }
  }
}

/** The events of an answer body, read as UTF-8. */
export async function* events(response: Response, signal?: AbortSignal): AsyncGenerator<SseEvent> {
  const body = response.body;
  if (!body) return;
  const reader = body.pipeThrough(new TextDecoderStream()).getReader();
  const parser = new SseParser();
  try {
    for (;;) {
      let chunk: ReadableStreamReadResult<string>;
      try {
        chunk = await reader.read();
      } catch {
        if (signal?.aborted) throw stopped();
        throw new AiError('network', 'The connection was interrupted');
      }
      if (chunk.done) break;
      yield* parser.push(chunk.value);
    }
    yield* parser.end();
  } finally {
    reader.cancel().catch(() => undefined);
  }
}
