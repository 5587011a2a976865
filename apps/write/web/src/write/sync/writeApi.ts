// The typed dispatch client: one request out, one strictly checked reply in.
import { isObj, type Json, type JsonObject } from '../model/types';

export class WriteApiError extends Error {
  readonly code: string;
  constructor(code: string, message: string) {
    super(message);
    this.name = 'WriteApiError';
    this.code = code;
  }
}

export interface Backend {
  dispatch(request: unknown): Promise<unknown>;
}

export interface Envelope {
  revision: number;
  patch: JsonObject;
  canUndo: boolean;
  canRedo: boolean;
  dirty: boolean;
}

export type Reply = JsonObject & { type: string };

type Kind = 'object' | 'array' | 'string' | 'number' | 'boolean';

const required: Record<string, [string, Kind][]> = {
  patch: [['envelope', 'object']],
  document: [
    ['doc', 'object'],
    ['envelope', 'object'],
  ],
  opened: [
    ['doc', 'object'],
    ['warnings', 'array'],
    ['envelope', 'object'],
  ],
  saved: [
    ['bytesBase64', 'string'],
    ['suggestedName', 'string'],
  ],
  media: [
    ['contentType', 'string'],
    ['bytesBase64', 'string'],
  ],
  documentState: [
    ['dirty', 'boolean'],
    ['revision', 'number'],
  ],
  recoverySnapshot: [
    ['json', 'string'],
    ['revision', 'number'],
    ['dirty', 'boolean'],
  ],
  blockIds: [['ids', 'array']],
  findMatches: [
    ['matches', 'array'],
    ['revision', 'number'],
  ],
  shapePaths: [['shapes', 'array']],
  styleSets: [
    ['sets', 'array'],
    ['current', 'object'],
  ],
  statistics: [['stats', 'object']],
};

function hasKind(v: unknown, kind: Kind): boolean {
  if (kind === 'object') return isObj(v);
  if (kind === 'array') return Array.isArray(v);
  return typeof v === kind;
}

/** Checks a parsed reply against the expected type; returns its "ok" body. */
export function checkReply(reply: unknown, expected: string): Reply {
  if (!isObj(reply))
    throw new WriteApiError('bad_response', 'reply is not an object: ' + JSON.stringify(reply));
  const keys = Object.keys(reply);
  if (keys.length === 1 && keys[0] === 'err') {
    const err = reply.err;
    if (isObj(err) && typeof err.code === 'string' && typeof err.message === 'string')
      throw new WriteApiError(err.code, err.message);
    throw new WriteApiError('bad_response', 'malformed error reply: ' + JSON.stringify(reply));
  }
  const ok = reply.ok;
  if (!(keys.length === 1 && keys[0] === 'ok' && isObj(ok))) {
    throw new WriteApiError(
      'bad_response',
      'reply is neither ok nor err: ' + JSON.stringify(reply).slice(0, 200),
    );
  }
  if (ok.type !== expected)
    throw new WriteApiError(
      'bad_response',
      `expected a "${expected}" reply, got "${String(ok.type)}"`,
    );
  for (const [member, kind] of required[expected] ?? []) {
    if (!hasKind(ok[member], kind))
      throw new WriteApiError('bad_response', `"${expected}" reply lacks "${member}"`);
  }
  if (expected === 'patch' || expected === 'document' || expected === 'opened') {
    const envelope = ok.envelope as JsonObject;
    if (typeof envelope.revision !== 'number' || !isObj(envelope.patch))
      throw new WriteApiError('bad_response', 'patch envelope lacks revision/patch');
  }
  return ok as Reply;
}

export class WriteApi {
  private readonly backend: Backend;

  constructor(backend: Backend) {
    this.backend = backend;
  }

  async call(request: JsonObject, expected: string): Promise<Reply> {
    let reply: unknown;
    try {
      reply = await this.backend.dispatch(request);
    } catch (error) {
      throw new WriteApiError('transport', error instanceof Error ? error.message : String(error));
    }
    return checkReply(reply, expected);
  }

  async send(request: JsonObject): Promise<Envelope> {
    return (await this.call(request, 'patch')).envelope as unknown as Envelope;
  }

  apply(command: Json): Promise<Envelope> {
    return this.send({ type: 'apply', command });
  }
  undo(): Promise<Envelope> {
    return this.send({ type: 'undo' });
  }
  redo(): Promise<Envelope> {
    return this.send({ type: 'redo' });
  }
  newDocument(styleSet?: JsonObject): Promise<Reply> {
    return this.call({ type: 'newDocument', ...(styleSet ? { styleSet } : {}) }, 'document');
  }
  load(document: JsonObject): Promise<Reply> {
    return this.call({ type: 'load', document }, 'document');
  }
  getDocument(): Promise<Reply> {
    return this.call({ type: 'getDocument' }, 'document');
  }
  openDocx(bytesBase64: string, name: string): Promise<Reply> {
    return this.call({ type: 'openDocx', bytesBase64, name }, 'opened');
  }
  newFromTemplate(bytesBase64: string, name: string): Promise<Reply> {
    return this.call({ type: 'newFromTemplate', bytesBase64, name }, 'opened');
  }
  saveDocx(options: JsonObject): Promise<Reply> {
    return this.call({ type: 'saveDocx', ...options }, 'saved');
  }
  styleSets(): Promise<Reply> {
    return this.call({ type: 'styleSets' }, 'styleSets');
  }
  statistics(): Promise<Reply> {
    return this.call({ type: 'statistics' }, 'statistics');
  }
  getMedia(id: number): Promise<Reply> {
    return this.call({ type: 'getMedia', id }, 'media');
  }
  documentState(): Promise<Reply> {
    return this.call({ type: 'documentState' }, 'documentState');
  }
  recoverySnapshot(): Promise<Reply> {
    return this.call({ type: 'recoverySnapshot' }, 'recoverySnapshot');
  }
  restoreRecovery(json: string, name?: string): Promise<Reply> {
    return this.call(
      { type: 'restoreRecovery', json, ...(name !== undefined ? { name } : {}) },
      'document',
    );
  }
  blocksWithStyle(id: string): Promise<Reply> {
    return this.call({ type: 'blocksWithStyle', id }, 'blockIds');
  }
  find(query: JsonObject): Promise<Reply> {
    return this.call({ type: 'find', query }, 'findMatches');
  }
  setUser(name: string, initials: string): Promise<Reply> {
    return this.call({ type: 'setUser', name, ...(initials ? { initials } : {}) }, 'documentState');
  }
  async shapePaths(queries: Json[]): Promise<Json[]> {
    return (await this.call({ type: 'shapePaths', queries }, 'shapePaths')).shapes as Json[];
  }
  markSaved(name?: string | null): Promise<Reply> {
    return this.call({ type: 'markSaved', name: name ?? null }, 'documentState');
  }
}
