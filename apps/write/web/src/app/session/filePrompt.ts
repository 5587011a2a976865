// The questions of a save the shell refused: the file is open in another
// window, or it changed on disk since this window opened or saved it. The
// shell says why in an object of its own; the user chooses here.

export type FileQuestion =
  { kind: 'changedOnDisk'; name: string } | { kind: 'openElsewhere'; name: string; title: string };
export type FileAnswer = 'replace' | 'saveAs' | 'show' | 'cancel';

/** Why the shell refused a save, as its rejection says. */
export type SaveRefusal =
  | { kind: 'changedOnDisk' }
  | { kind: 'openElsewhere'; name: string; window: string; title: string };

export function saveRefusal(error: unknown): SaveRefusal | null {
  if (typeof error !== 'object' || error === null) return null;
  const { kind, name, window, title } = error as Record<string, unknown>;
  if (kind === 'changedOnDisk') return { kind };
  if (kind === 'openElsewhere' && typeof window === 'string')
    return {
      kind,
      window,
      name: typeof name === 'string' ? name : '',
      title: typeof title === 'string' ? title : '',
    };
  return null;
}

/** One question at a time; a new one answers the one before "cancel". */
export class FilePrompt {
  private question: FileQuestion | null = null;
  private settle: ((answer: FileAnswer) => void) | null = null;
  private readonly listeners = new Set<() => void>();

  getState(): FileQuestion | null {
    return this.question;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  ask(question: FileQuestion): Promise<FileAnswer> {
    this.answer('cancel');
    this.question = question;
    this.notify();
    return new Promise((resolve) => (this.settle = resolve));
  }

  answer(answer: FileAnswer): void {
    const settle = this.settle;
    if (!settle) return;
    this.settle = null;
    this.question = null;
    this.notify();
    settle(answer);
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}
