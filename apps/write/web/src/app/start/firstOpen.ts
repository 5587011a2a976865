// The open of the document the program was started with, begun by the start
// script before the application's scripts have loaded: the shell opens the
// file it hands over in the same trip, and the application then takes the
// answers (once each) in place of asking the shell again, so the launch
// queue is drained and the file parsed only once.
import { invoke } from '../bridge';
import type { LaunchResult } from '../platform';
import { parseReply } from '../reply';

export class FirstOpen {
  private readonly pendingAnswer: Promise<boolean>;
  /** What the start script drained; null when the application must ask the shell. */
  private taken: Promise<LaunchResult | null> | null;
  private looked = false;
  /** The openDocx request sent and its parsed reply. */
  private sent: { bytesBase64: string; name: string; reply: Promise<unknown> } | null = null;
  /** The reply of the launch document's open; null when nothing was opened. */
  readonly opened: Promise<{ name: string; reply: unknown } | null>;

  constructor() {
    // Both asked at once: the shell answers the look before it runs the take,
    // so the look sees the queue the take drains. With nothing supported
    // waiting the take drains only the unsupported ones, which the
    // application's own take is handed.
    const pending = invoke<boolean>('launch_pending');
    const taken = invoke<LaunchResult & { opened?: string | null }>('take_launch_documents', {
      open: true,
      dispatch: true,
    });
    const drainedOne = taken.then(
      (result) => result.file !== null,
      () => false,
    );
    this.pendingAnswer = pending.then((waiting) => waiting || drainedOne);
    this.taken = taken.catch((error: unknown) =>
      pending.then((waiting) => {
        if (waiting) throw error;
        return null;
      }),
    );
    // Without the open's reply the application opens the file itself.
    this.opened = taken.then(async ({ file, opened }) => {
      if (!file || typeof opened !== 'string') return null;
      const reply = Promise.resolve(opened).then(parseReply);
      this.sent = { bytesBase64: file.bytesBase64, name: file.name, reply };
      return { name: file.name, reply: await reply };
    });
    // Failures reach the application through the answers it takes.
    this.opened.catch(() => undefined);
    this.taken.catch(() => undefined);
  }

  /**
   * The launch queue as the start script found it, while the application has
   * not taken what was drained; with nothing drained only its first look is
   * answered here (a second launch may queue a document meanwhile). Null
   * once taken: ask the shell.
   */
  pending(): Promise<boolean> | null {
    if (!this.taken) return null;
    const first = !this.looked;
    this.looked = true;
    return this.pendingAnswer.then((pending) =>
      pending || first ? pending : invoke<boolean>('launch_pending'),
    );
  }

  /** The application's first take: what the start script drained, else the shell's. */
  take(open: boolean): Promise<LaunchResult> | null {
    const taken = this.taken;
    this.taken = null;
    if (!taken) return null;
    return taken.then(async (result) => {
      if (result?.file && open) return result;
      const later = await invoke<LaunchResult>('take_launch_documents', { open });
      if (!result?.unsupported.length) return later;
      return { ...later, unsupported: [...result.unsupported, ...later.unsupported] };
    });
  }

  /** The reply of the open already sent, for the same request, once; else null. */
  dispatch(request: unknown): Promise<unknown> | null {
    const sent = this.sent;
    if (!sent || typeof request !== 'object' || request === null) return null;
    const r = request as { type?: unknown; bytesBase64?: unknown; name?: unknown };
    if (r.type !== 'openDocx' || r.bytesBase64 !== sent.bytesBase64 || r.name !== sent.name)
      return null;
    this.sent = null;
    return sent.reply;
  }
}

let started: FirstOpen | null = null;

/** Starts the launch document's open; only the start script calls it, once. */
export function startFirstOpen(): FirstOpen {
  started ??= new FirstOpen();
  return started;
}

/** The open the start script began, if it did. */
export function firstOpen(): FirstOpen | null {
  return started;
}
