// The close guard: the one place that asks whether to save before a window
// closes or the document is replaced. Rules:
// - one check at a time; a second one while the first is open answers
//   "cancel" at once, so two quick closes show one prompt;
// - "proceed" after a save only when the save succeeded and left the document
//   clean (a cancelled save dialog keeps the window and the changes);
// - the shell holds a close while its guard is on, so the guard follows the
//   dirty flag and is switched off just before the page closes its window.

export type Choice = 'save' | 'discard' | 'cancel';
export type Outcome = 'proceed' | 'cancel';
export type Prompt = { kind: 'save'; name: string } | null;

export interface GuardedDocument {
  dirty(): boolean;
  name(): string | null;
  /** The shell's save dialog asks for a name where the document has none. */
  save(): Promise<boolean>;
}

/** The shell's side of a window: its close guard and its close. */
export interface WindowHooks {
  setGuard(on: boolean): Promise<void>;
  onCloseRequested(listener: () => void): () => void;
  close(): Promise<void>;
  cancelled(): Promise<void>;
}

export class CloseGuard {
  private prompt: Prompt = null;
  private settle: ((choice: Choice) => void) | null = null;
  private checking = false;
  private sent: boolean | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(
    private readonly doc: GuardedDocument,
    private readonly hooks: WindowHooks,
    private readonly untitled: () => string,
  ) {}

  getState(): Prompt {
    return this.prompt;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private show(prompt: Prompt): void {
    this.prompt = prompt;
    for (const listener of [...this.listeners]) listener();
  }

  /** The answer of the open save prompt. */
  choose(choice: Choice): void {
    const settle = this.settle;
    if (!settle) return;
    this.settle = null;
    this.show(null);
    settle(choice);
  }

  private ask(name: string): Promise<Choice> {
    this.choose('cancel');
    return new Promise((resolve) => {
      this.settle = resolve;
      this.show({ kind: 'save', name });
    });
  }

  async ensureSaved(): Promise<Outcome> {
    if (this.checking) return 'cancel';
    this.checking = true;
    try {
      if (!this.doc.dirty()) return 'proceed';
      const choice = await this.ask(this.doc.name() ?? this.untitled());
      if (choice === 'cancel') return 'cancel';
      if (choice === 'discard') return 'proceed';
      let saved = false;
      try {
        saved = await this.doc.save();
      } catch {
        saved = false;
      }
      return saved && !this.doc.dirty() ? 'proceed' : 'cancel';
    } finally {
      this.checking = false;
    }
  }

  /** Runs the action after the check; false when the user cancelled. */
  async run(action: () => unknown): Promise<boolean> {
    if ((await this.ensureSaved()) === 'cancel') return false;
    await action();
    return true;
  }

  /** Tells the shell whether a close must be held; failures are tried again at the next change. */
  syncDirty(): void {
    const dirty = this.doc.dirty();
    if (dirty === this.sent) return;
    this.sent = dirty;
    this.hooks.setGuard(dirty).catch(() => {
      this.sent = null;
    });
  }

  /** A close the shell held: ask, then close or answer that it was cancelled. */
  async closeRequested(): Promise<boolean> {
    if ((await this.ensureSaved()) === 'cancel') {
      await this.hooks.cancelled().catch(() => undefined);
      return false;
    }
    this.sent = false;
    await this.hooks.setGuard(false).catch(() => undefined);
    await this.hooks.close().catch(() => undefined);
    return true;
  }

  watchWindow(): () => void {
    this.sent = null;
    this.syncDirty();
    return this.hooks.onCloseRequested(() => void this.closeRequested());
  }
}
