// A stand-in for the AI services on 127.0.0.1: answers model lists and
// streams completions in either wire format (Anthropic's Messages events or
// Chat Completions chunks), chosen by the request's path. Tests queue the
// replies of the next completions; without one the answer is "OK". Every
// completion request is recorded with its parsed body.
//   anthropic (base <url>/anthropic): /anthropic/v1/models, /anthropic/v1/messages
//   openai (base <url>/openai/v1): /openai/v1/models, /openai/v1/chat/completions
import { createServer } from 'node:http';

const cors = {
  'access-control-allow-origin': '*',
  'access-control-allow-headers': '*',
  'access-control-allow-methods': 'GET, POST, OPTIONS',
  'access-control-expose-headers': 'retry-after',
};

const sse = (event, data) =>
  (event ? `event: ${event}\n` : '') +
  `data: ${typeof data === 'string' ? data : JSON.stringify(data)}\n\n`;

/** Text in pieces of a few characters, so the page sees a stream. */
function pieces(text, size = 6) {
  const out = [];
  for (let i = 0; i < text.length; i += size) out.push(text.slice(i, i + size));
  return out.length ? out : [''];
}

function anthropicFrames(reply) {
  const frames = [
    sse('message_start', {
      type: 'message_start',
      message: {
        model: reply.model ?? 'double-model',
        usage: { input_tokens: 12, output_tokens: 0, cache_read_input_tokens: 3 },
      },
    }),
    ': a comment line\n\n',
    sse('ping', { type: 'ping' }),
  ];
  if (reply.kind === 'errorEvent') {
    frames.push(
      sse('error', { type: 'error', error: { type: reply.type, message: reply.message } }),
    );
    return frames;
  }
  if (reply.kind === 'tool') {
    frames.push(
      sse('content_block_start', {
        type: 'content_block_start',
        index: 0,
        content_block: { type: 'tool_use', id: 'tu_1', name: reply.name, input: {} },
      }),
    );
    for (const part of pieces(reply.json ?? JSON.stringify(reply.input), 9))
      frames.push(
        sse('content_block_delta', {
          type: 'content_block_delta',
          index: 0,
          delta: { type: 'input_json_delta', partial_json: part },
        }),
      );
    frames.push(sse('content_block_stop', { type: 'content_block_stop', index: 0 }));
  } else {
    frames.push(
      sse('content_block_start', {
        type: 'content_block_start',
        index: 0,
        content_block: { type: 'text', text: '' },
      }),
    );
    for (const part of pieces(reply.text ?? ''))
      frames.push(
        sse('content_block_delta', {
          type: 'content_block_delta',
          index: 0,
          delta: { type: 'text_delta', text: part },
        }),
      );
    frames.push(sse('content_block_stop', { type: 'content_block_stop', index: 0 }));
  }
  if (reply.kind === 'cut') return frames;
  frames.push(
    sse('message_delta', {
      type: 'message_delta',
      delta: { stop_reason: reply.stop ?? (reply.kind === 'tool' ? 'tool_use' : 'end_turn') },
      usage: { output_tokens: 7 },
    }),
  );
  if (!reply.noStop) frames.push(sse('message_stop', { type: 'message_stop' }));
  return frames;
}

function openAiFrames(reply) {
  const chunk = (delta, finish = null) =>
    sse(null, {
      model: reply.model ?? 'double-model',
      choices: [{ index: 0, delta, finish_reason: finish }],
    });
  if (reply.kind === 'errorEvent') return [sse(null, { error: { message: reply.message } })];
  const text =
    reply.kind === 'tool' ? (reply.json ?? JSON.stringify(reply.input)) : (reply.text ?? '');
  const frames = pieces(text, reply.kind === 'tool' ? 9 : 6).map((p) => chunk({ content: p }));
  if (reply.kind === 'cut') return frames;
  frames.push(chunk({}, reply.stop ?? 'stop'));
  frames.push(
    sse(null, {
      choices: [],
      usage: {
        prompt_tokens: 12,
        completion_tokens: 7,
        prompt_tokens_details: { cached_tokens: 3 },
      },
    }),
  );
  frames.push('data: [DONE]\n\n');
  return frames;
}

/**
 * Starts the double. Replies: {kind: 'text', text}, {kind: 'tool', name, input | json},
 * {kind: 'status', status, body, headers}, {kind: 'errorEvent', type, message},
 * {kind: 'cut', text} (the body ends before the stream's end), {kind: 'hold', text}
 * (the stream stays open until the client goes away). `stop` sets the stop reason.
 */
export async function startAiDouble() {
  const queue = [];
  const requests = [];
  const server = createServer((req, res) => {
    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors).end();
      return;
    }
    let body = '';
    req.on('data', (c) => (body += c));
    req.on('end', () => {
      const path = new URL(req.url, 'http://x').pathname;
      const format = path.startsWith('/openai/') ? 'openai' : 'anthropic';
      if (req.method === 'GET' && path.endsWith('/models')) {
        res.writeHead(200, { ...cors, 'content-type': 'application/json' });
        res.end(
          JSON.stringify({
            data: [{ id: 'double-model', display_name: 'Double' }, { id: 'other-model' }],
          }),
        );
        return;
      }
      let parsed = null;
      try {
        parsed = JSON.parse(body);
      } catch {
        // Recorded as null.
      }
      requests.push({ path, format, headers: req.headers, body: parsed });
      const reply = queue.shift() ?? { kind: 'text', text: 'OK' };
      if (reply.kind === 'status') {
        res.writeHead(reply.status, {
          ...cors,
          'content-type': 'application/json',
          ...(reply.headers ?? {}),
        });
        res.end(
          JSON.stringify(reply.body ?? { error: { message: 'double says ' + reply.status } }),
        );
        return;
      }
      res.writeHead(200, {
        ...cors,
        'content-type': 'text/event-stream',
        'cache-control': 'no-store',
      });
      if (reply.kind === 'hold') {
        const frames =
          format === 'openai'
            ? openAiFrames({ ...reply, kind: 'cut' })
            : anthropicFrames({ ...reply, kind: 'cut' });
        res.write(frames.join(''));
        return;
      }
      const frames = format === 'openai' ? openAiFrames(reply) : anthropicFrames(reply);
      for (const frame of frames) res.write(frame);
      res.end();
    });
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    requests,
    enqueue: (...replies) => queue.push(...replies),
    close: () =>
      new Promise((ok) => {
        server.closeAllConnections();
        server.close(() => ok());
      }),
  };
}
