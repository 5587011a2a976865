// The question before a save over the document's own file would delete what
// that file held and the word processor could not keep (the native side
// names it with each save's bytes): save anyway, save a copy elsewhere and
// leave the file as it is, or cancel. One question at a time; a second one
// while the first is open answers "cancel" at once.

export type DropChoice = 'anyway' | 'copy' | 'cancel';

export class DropsPrompt {
  private drops: readonly string[] | null = null;
  private settle: ((choice: DropChoice) => void) | null = null;
  private readonly listeners = new Set<() => void>();

  /** What the open question names; null while none is open. */
  getState(): readonly string[] | null {
    return this.drops;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private show(drops: readonly string[] | null): void {
    this.drops = drops;
    for (const listener of [...this.listeners]) listener();
  }

  ask(drops: readonly string[]): Promise<DropChoice> {
    if (this.settle) return Promise.resolve('cancel');
    return new Promise((resolve) => {
      this.settle = resolve;
      this.show(drops);
    });
  }

  choose(choice: DropChoice): void {
    const settle = this.settle;
    if (!settle) return;
    this.settle = null;
    this.show(null);
    settle(choice);
  }
}
