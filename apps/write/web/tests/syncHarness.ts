// A controller over a scripted backend, attached to a real editor.
import { Editor } from '@tiptap/core';
import { schemaExtensions } from '../src/write/schema/extensions';
import { syncExtension } from '../src/write/editor/syncExtension';
import { SyncController } from '../src/write/sync/controller';
import type { Block, DocumentData, JsonObject } from '../src/write/model/types';

type Handler = (request: JsonObject) => unknown | Promise<unknown>;

export class ScriptedBackend {
  readonly requests: JsonObject[] = [];
  revision = 0;
  document: DocumentData;
  /** Answers of the next apply requests, in order; a plain patch when none is left. */
  readonly script: Handler[] = [];

  constructor(document: DocumentData) {
    this.document = document;
  }

  envelope(patch: Record<string, unknown> = {}) {
    return {
      revision: this.revision,
      patch: { replaced: [], inserted: [], deleted: [], idMap: [], ...patch },
      canUndo: true,
      canRedo: false,
      dirty: true,
    };
  }

  async dispatch(request: unknown): Promise<unknown> {
    const r = JSON.parse(JSON.stringify(request)) as JsonObject;
    this.requests.push(r);
    if (r.type === 'newDocument' || r.type === 'getDocument')
      return { ok: { type: 'document', doc: this.document, envelope: this.envelope() } };
    const next = this.script.shift();
    if (next) return next(r);
    this.revision += 1;
    return { ok: { type: 'patch', envelope: this.envelope() } };
  }

  /** Queues an answer: a patch at the next revision. */
  patch(patch: Record<string, unknown> | ((request: JsonObject) => Record<string, unknown>)): void {
    this.script.push((r) => {
      this.revision += 1;
      return {
        ok: {
          type: 'patch',
          envelope: this.envelope(typeof patch === 'function' ? patch(r) : patch),
        },
      };
    });
  }

  /** Queues a reply of any other type. */
  reply(body: Record<string, unknown>): void {
    this.script.push(() => ({ ok: body }));
  }

  /** The commands of the apply requests sent so far. */
  get commands(): JsonObject[] {
    return this.requests.filter((r) => r.type === 'apply').map((r) => r.command as JsonObject);
  }
}

export async function connected(
  document: DocumentData,
): Promise<{ backend: ScriptedBackend; controller: SyncController; editor: Editor }> {
  const backend = new ScriptedBackend(document);
  const controller = new SyncController(backend);
  const editor = new Editor({ extensions: [...schemaExtensions(), syncExtension(controller)] });
  await controller.newDocument();
  return { backend, controller, editor };
}

export const paragraphBlock = (id: number, text: string, extra: JsonObject = {}): Block => ({
  kind: 'paragraph',
  value: { id, inlines: text ? [{ kind: 'run', value: { text } }] : [], ...extra },
});
