import type { EditorView } from '@tiptap/pm/view';

/**
 * Hands the editor at once what the browser changed and it has not read
 * yet: DOM changes, and a selection the browser moved (it reads that in a
 * task of its own).
 */
export function flushDom(view: EditorView): void {
  (view as unknown as { domObserver?: { flush(): void } }).domObserver?.flush();
}
