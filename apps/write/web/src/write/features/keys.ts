// The editor's keys as the kernel binds them: a table of bindings, each naming
// what its keys do, that the frame contributes (frame/keymap.ts) and the
// editor's set-up binds. Keys shared by bindings are tried in their order.
import type { Editor } from '@tiptap/core';
import type { WriteFeatures } from './features';

/** The features whose keys are bound once they are built. */
export type LaterFeature = 'formatting';

export interface KeyBinding {
  /** Key chords in the editor framework's notation ("Mod-Shift-k"). */
  keys: string[];
  action: string;
  /** Runs the action; true when the key was taken. */
  run?: (editor: Editor, features: WriteFeatures) => boolean;
  later?: LaterFeature;
}

const bindings: KeyBinding[] = [];

/** Adds bindings after those contributed before them. */
export function contributeKeys(more: readonly KeyBinding[]): void {
  bindings.push(...more);
}

/** Every contributed binding, in order. */
export function keyBindings(): readonly KeyBinding[] {
  return bindings;
}

/** The bound keys of a keymap for the editor framework; keys shared by entries are tried in order. */
export function keyboardShortcuts(
  bindings: readonly KeyBinding[],
  editor: () => Editor,
  features: WriteFeatures,
): Record<string, () => boolean> {
  const byKey = new Map<string, ((editor: Editor, features: WriteFeatures) => boolean)[]>();
  for (const binding of bindings) {
    if (!binding.run) continue;
    for (const key of binding.keys) byKey.set(key, [...(byKey.get(key) ?? []), binding.run]);
  }
  return Object.fromEntries(
    [...byKey].map(([key, runs]) => [key, () => runs.some((run) => run(editor(), features))]),
  );
}
