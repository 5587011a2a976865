// A stand-in for the report relay on 127.0.0.1: records every report posted
// to /report with its parsed body and answers with the next queued reply
// (by default 201 with an issue number and address).
//   { status, body?, headers? }: that answer, the body as JSON (text as given)
//   { redirect: true }: a 307 to another address of the double
import { createServer } from 'node:http';

const cors = {
  'access-control-allow-origin': '*',
  'access-control-allow-headers': 'content-type',
  'access-control-allow-methods': 'POST, OPTIONS',
  'access-control-expose-headers': 'retry-after',
};

/** The members of a full report (a bug with steps and diagnostics), in the order they are sent. */
export const reportMembers = [
  'app',
  'appVersion',
  'platform',
  'os',
  'locale',
  'instanceId',
  'kind',
  'title',
  'description',
  'screenshots',
  'steps',
  'diagnostics',
];

export function startReportRelay() {
  const requests = [];
  const queue = [];
  let next = 101;
  const server = createServer((req, res) => {
    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors).end();
      return;
    }
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const text = Buffer.concat(chunks).toString('utf8');
      let body;
      try {
        body = JSON.parse(text);
      } catch {
        body = null;
      }
      requests.push({ path: req.url, method: req.method, headers: req.headers, text, body });
      const reply = queue.shift() ?? {
        status: 201,
        body: { number: next, url: `https://github.com/fennory/write/issues/${next}` },
      };
      next++;
      if (reply.redirect) {
        res.writeHead(307, { ...cors, location: '/elsewhere' }).end();
        return;
      }
      const payload =
        reply.body === undefined
          ? ''
          : typeof reply.body === 'string'
            ? reply.body
            : JSON.stringify(reply.body);
      res
        .writeHead(reply.status, { ...cors, 'content-type': 'application/json', ...reply.headers })
        .end(payload);
    });
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}`,
        requests,
        enqueue: (...replies) => queue.push(...replies),
        close: () => new Promise((done) => server.close(() => done())),
      });
    }),
  );
}
