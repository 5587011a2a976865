// The test stand-in for the shell's bridge, injected before the page's
// scripts as the shell does. It carries the window label, answers invoke
// (dispatch through a small scripted engine, every other command from a
// table of replies), records every call and delivers events.
// This function is serialised into the page: it must not use anything
// from outside its own body.

export interface FakeBridgeConfig {
  label: string;
  /** The document that newDocument and getDocument answer with. */
  document: unknown;
  /** Replies of non-dispatch commands by name (anything JSON). */
  replies?: Record<string, unknown>;
}

export interface RecordedCall {
  command: string;
  args: Record<string, unknown>;
}

export function installFakeBridge(config: FakeBridgeConfig): void {
  type Listener = { event: string; target: { kind: string; label?: string }; handler: number; id: number };
  const calls: RecordedCall[] = [];
  /** When each call arrived (performance.now), for the benchmark. */
  const times: number[] = [];
  const callbacks = new Map<number, (record: unknown) => void>();
  const listeners = new Map<number, Listener>();
  const overrides = new Map<string, (args: Record<string, unknown>) => unknown>();
  let nextCallback = 1;
  let nextEvent = 1;
  let revision = 0;
  const envelope = (patch: Record<string, unknown>) => ({ revision, patch, canUndo: revision > 0, canRedo: false, dirty: revision > 0 });

  function dispatch(request: { type: string; command?: Record<string, unknown> }): unknown {
    switch (request.type) {
      case 'newDocument':
      case 'getDocument':
      case 'load':
        return { ok: { type: 'document', doc: config.document, envelope: envelope({}) } };
      case 'apply': {
        revision += 1;
        const idMap: [number, number][] = [];
        const newId = request.command?.newId;
        if (typeof newId === 'number' && newId < 0) idMap.push([newId, 100000 + revision]);
        return { ok: { type: 'patch', envelope: envelope({ replaced: [], inserted: [], deleted: [], idMap }) } };
      }
      case 'undo':
      case 'redo':
        revision += 1;
        return { ok: { type: 'patch', envelope: envelope({ replaced: [], inserted: [], deleted: [], idMap: [] }) } };
      default:
        return { err: { code: 'invalid_command', message: 'the fake engine has no ' + request.type } };
    }
  }

  async function invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
    times.push(performance.now());
    calls.push({ command, args: JSON.parse(JSON.stringify(args)) as Record<string, unknown> });
    const override = overrides.get(command);
    if (override) return override(args);
    switch (command) {
      case 'plugin:event|listen': {
        const id = nextEvent++;
        listeners.set(id, { event: String(args.event), target: args.target as Listener['target'], handler: Number(args.handler), id });
        return id;
      }
      case 'plugin:event|unlisten':
        listeners.delete(Number(args.eventId));
        return null;
      case 'dispatch':
        return JSON.stringify(dispatch(JSON.parse(String(args.request))));
      default:
        if (config.replies && command in config.replies) return config.replies[command];
        return null;
    }
  }

  const fake = {
    calls,
    times,
    /** Replaces the answer of one command by a page function. */
    on(command: string, handler: (args: Record<string, unknown>) => unknown) {
      overrides.set(command, handler);
    },
    /** Delivers an application event to the listeners whose target takes it (a window label, or every window). */
    emit(event: string, payload: unknown, toLabel?: string) {
      for (const l of listeners.values()) {
        if (l.event !== event) continue;
        if (toLabel !== undefined && l.target.kind === 'AnyLabel' && l.target.label !== toLabel) continue;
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
    metadata: { currentWindow: { label: config.label } },
  };
  (window as unknown as Record<string, unknown>).__fakeBridge = fake;
}
