// The compact layout's own view: restored on entering it, stored on change.
import { describe, expect, it } from 'vitest';
import { UiStore } from '../src/write/features/uiState';
import { COMPACT_VIEW_KEY, rememberCompactView } from '../src/write/touch/viewMemory';

function storage(value: string | null, failing = false): Storage {
  const items = new Map<string, string>(value === null ? [] : [[COMPACT_VIEW_KEY, value]]);
  return {
    getItem: (key: string) => {
      if (failing) throw new Error('denied');
      return items.get(key) ?? null;
    },
    setItem: (key: string, v: string) => {
      if (failing) throw new Error('denied');
      items.set(key, v);
    },
  } as Storage;
}

describe('compact view memory', () => {
  it.each([
    ['a stored draft view', 'draft', 'draft'],
    ['a stored print view', 'print', 'print'],
    ['nothing stored', null, 'print'],
    ['an unknown value', 'web', 'print'],
  ])('%s gives the %s view', (_, stored, view) => {
    const ui = new UiStore();
    rememberCompactView(ui, storage(stored));
    expect(ui.getState().view).toBe(view);
  });

  it('stores each later change until stopped, and survives a failing storage', () => {
    const ui = new UiStore();
    const kept = storage(null);
    const stop = rememberCompactView(ui, kept);
    ui.set({ view: 'draft' });
    expect(kept.getItem(COMPACT_VIEW_KEY)).toBe('draft');
    stop();
    ui.set({ view: 'print' });
    expect(kept.getItem(COMPACT_VIEW_KEY)).toBe('draft');

    const broken = new UiStore();
    rememberCompactView(broken, storage('draft', true));
    broken.set({ view: 'draft' });
    expect(broken.getState().view).toBe('draft');
  });
});
