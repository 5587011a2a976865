// The test stand-in for the shell's bridge, injected before the page's
// scripts as the shell does. It carries the window label, answers invoke
// (dispatch through a small scripted engine, every other command from a
// table of replies), records every call and delivers events.
// This function is serialised into the page: it must not use anything
// from outside its own body.

export interface FakeRecovery {
  id: string;
  name: string | null;
  savedAt: number;
  revision: number;
  json: string;
}

export interface FakeBridgeConfig {
  label: string;
  /** The document that newDocument and getDocument answer with. */
  document: unknown;
  /**
   * Where the page fetches the document's JSON text, taken instead of
   * `document`, as the shell reads a long document beside the page and
   * sends its text: given here, its object would be built and written out
   * again in the page first.
   */
  documentUrl?: string;
  /** Replies of non-dispatch commands by name (anything JSON). */
  replies?: Record<string, unknown>;
  /** Recovery snapshots the session directory holds at the start. */
  recoveries?: {
    id: string;
    name: string | null;
    savedAt: number;
    revision: number;
    json: string;
  }[];
  /** The engine's built-in style sets and the document's current one; none answers an error. */
  styleSets?: { sets: unknown[]; current: unknown };
  /** Dispatch request types whose answers wait for `release` (a slow native side). */
  hold?: string[];
  /** The shell prints every page on one paper, as the desktop program's web view does. */
  onePaper?: boolean;
}

export interface RecordedCall {
  command: string;
  /** An open the shell made in a take is a dispatch with `from: 'take_launch_documents'`. */
  args: Record<string, unknown>;
}

export function installFakeBridge(config: FakeBridgeConfig): void {
  type Listener = {
    event: string;
    target: { kind: string; label?: string };
    handler: number;
    id: number;
  };
  const calls: RecordedCall[] = [];
  /** When each call arrived (performance.now), for the benchmark. */
  const times: number[] = [];
  const callbacks = new Map<number, (record: unknown) => void>();
  const listeners = new Map<number, Listener>();
  const overrides = new Map<string, (args: Record<string, unknown>) => unknown>();
  const held = new Map<string, () => void>();
  const released = new Set<string>();
  const gates = new Map(
    (config.hold ?? []).map((type) => [
      type,
      new Promise<void>((resolve) => held.set(type, resolve)),
    ]),
  );
  let nextCallback = 1;
  let nextEvent = 1;
  let launchTaken = false;
  let revision = 0;
  let savedRevision = 0;
  let name: string | null = null;
  const recoveries = new Map((config.recoveries ?? []).map((r) => [r.id, r]));
  // Stands in a reply for the document's text, which is put in when the reply is written.
  const DOCUMENT = '@fake-bridge-document@';
  const doc = config.documentUrl === undefined ? config.document : DOCUMENT;
  const documentText = config.documentUrl
    ? fetch(config.documentUrl).then((r) => r.text())
    : undefined;
  const envelope = (patch: Record<string, unknown>) => ({
    revision,
    patch,
    canUndo: revision > 0,
    canRedo: false,
    dirty: revision !== savedRevision,
  });
  const installed = (nextName: string | null) => {
    savedRevision = revision;
    name = nextName;
    return envelope({});
  };

  function dispatch(request: { type: string; command?: Record<string, unknown> }): unknown {
    switch (request.type) {
      case 'newDocument':
      case 'load':
        return { ok: { type: 'document', doc, envelope: installed(null) } };
      case 'getDocument':
        return { ok: { type: 'document', doc, envelope: envelope({}) } };
      case 'openDocx': {
        const opened = request as unknown as { name: string };
        return {
          ok: {
            type: 'opened',
            doc,
            warnings: [],
            envelope: installed(opened.name),
          },
        };
      }
      case 'restoreRecovery':
        revision += 1;
        return { ok: { type: 'document', doc, envelope: envelope({}) } };
      case 'recoverySnapshot':
        return {
          ok: {
            type: 'recoverySnapshot',
            json: documentText ? DOCUMENT : JSON.stringify(config.document),
            revision,
            dirty: revision !== savedRevision,
            name,
          },
        };
      case 'saveDocx':
        return {
          ok: {
            type: 'saved',
            bytesBase64: btoa('saved at ' + revision),
            suggestedName: name ?? 'Document.docx',
          },
        };
      case 'markSaved':
        savedRevision = revision;
        name = (request as unknown as { name: string | null }).name;
        return { ok: { type: 'documentState', dirty: false, revision, name } };
      case 'apply': {
        revision += 1;
        const idMap: [number, number][] = [];
        const newId = request.command?.newId;
        if (typeof newId === 'number' && newId < 0) idMap.push([newId, 100000 + revision]);
        return {
          ok: {
            type: 'patch',
            envelope: envelope({ replaced: [], inserted: [], deleted: [], idMap }),
          },
        };
      }
      case 'undo':
      case 'redo':
        revision += 1;
        return {
          ok: {
            type: 'patch',
            envelope: envelope({ replaced: [], inserted: [], deleted: [], idMap: [] }),
          },
        };
      case 'styleSets':
        if (config.styleSets) return { ok: { type: 'styleSets', ...config.styleSets } };
        return {
          err: { code: 'invalid_command', message: 'the fake engine has no style sets' },
        };
      default:
        return {
          err: { code: 'invalid_command', message: 'the fake engine has no ' + request.type },
        };
    }
  }

  async function dispatchText(requestText: string): Promise<string> {
    const request = JSON.parse(requestText) as { type: string };
    await gates.get(request.type);
    const reply = JSON.stringify(dispatch(request));
    if (!documentText) return reply;
    const text = await documentText;
    // A snapshot's JSON is a string in the reply.
    return reply
      .replace(`"json":${JSON.stringify(DOCUMENT)}`, () => `"json":${JSON.stringify(text)}`)
      .replace(JSON.stringify(DOCUMENT), () => text);
  }

  async function invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
    times.push(performance.now());
    calls.push({ command, args: JSON.parse(JSON.stringify(args)) as Record<string, unknown> });
    const override = overrides.get(command);
    if (override) return override(args);
    switch (command) {
      case 'plugin:event|listen': {
        const id = nextEvent++;
        listeners.set(id, {
          event: String(args.event),
          target: args.target as Listener['target'],
          handler: Number(args.handler),
          id,
        });
        return id;
      }
      case 'plugin:event|unlisten':
        listeners.delete(Number(args.eventId));
        return null;
      case 'dispatch':
        return dispatchText(String(args.request));
      case 'launch_pending':
        // The shell's queue is empty once its documents were taken to open.
        if (launchTaken) return false;
        return config.replies?.launch_pending ?? false;
      case 'take_launch_documents': {
        const taken = launchTaken;
        if (args.open === true) launchTaken = true;
        const result = (
          !taken && config.replies && 'take_launch_documents' in config.replies
            ? config.replies.take_launch_documents
            : { file: null, notOpened: [], unsupported: [] }
        ) as { file: { name: string; bytesBase64: string } | null };
        // As the shell, the file is opened in the take when asked, unless
        // that open is slow (held): then the page sends its own.
        if (
          args.dispatch !== true ||
          !result.file ||
          (held.has('openDocx') && !released.has('openDocx'))
        )
          return result;
        const request = JSON.stringify({
          type: 'openDocx',
          bytesBase64: result.file.bytesBase64,
          name: result.file.name,
        });
        calls.push({ command: 'dispatch', args: { request, from: 'take_launch_documents' } });
        return { ...result, opened: await dispatchText(request) };
      }
      case 'recent_list':
        return config.replies?.recent_list ?? [];
      case 'recovery_list':
        return [...recoveries.values()].map(({ id, name, savedAt, revision }) => ({
          id,
          name,
          savedAt,
          revision,
        }));
      case 'recovery_get':
        return recoveries.get(String(args.id)) ?? null;
      case 'recovery_put': {
        const entry = args.entry as FakeRecovery;
        recoveries.set(entry.id, entry);
        return null;
      }
      case 'recovery_remove':
        recoveries.delete(String(args.id));
        return null;
      default:
        if (config.replies && command in config.replies) return config.replies[command];
        return null;
    }
  }

  const fake = {
    calls,
    times,
    /** Lets the held answers of one dispatch request type through. */
    release(type: string) {
      released.add(type);
      held.get(type)?.();
    },
    /** Replaces the answer of one command by a page function. */
    on(command: string, handler: (args: Record<string, unknown>) => unknown) {
      overrides.set(command, handler);
    },
    /** Delivers an application event to the listeners whose target takes it (a window label, or every window). */
    emit(event: string, payload: unknown, toLabel?: string) {
      for (const l of listeners.values()) {
        if (l.event !== event) continue;
        if (toLabel !== undefined && l.target.kind === 'AnyLabel' && l.target.label !== toLabel)
          continue;
        callbacks.get(l.handler)?.({ event, id: l.id, payload });
      }
    },
  };

  (window as unknown as Record<string, unknown>).__FENNORY_BRIDGE__ = {
    invoke,
    transformCallback(callback: (record: unknown) => void) {
      const id = nextCallback++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback(id: number) {
      callbacks.delete(id);
    },
    metadata: { currentWindow: { label: config.label }, onePaper: config.onePaper },
  };
  (window as unknown as Record<string, unknown>).__fakeBridge = fake;
}
