// The Insert tab's symbol gallery: which symbols it offers, what a click
// inserts, and the way on to the Symbol dialog.
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UiStore } from '../src/write/features/uiState';
import { DEFAULT_SYMBOLS, gallerySymbols, RECENT_KEY } from '../src/write/refs/symbols';
import { SymbolGallery } from '../src/write/refs/SymbolGallery';
import { at, editorWith } from './editorHarness';

describe('gallery symbols', () => {
  it.each<[string, string[], string[]]>([
    ['the defaults alone without recent symbols', [], DEFAULT_SYMBOLS],
    [
      'recent first, then the defaults not among them',
      ['★', '€'],
      ['★', '€', ...DEFAULT_SYMBOLS.filter((c) => c !== '€')],
    ],
    ['twenty in all', [...'abcdefghijklmnopqrstuvwxyz'], [...'abcdefghijklmnopqrst']],
  ])('%s', (_name, recent, want) => {
    const got = gallerySymbols(recent);
    expect(got).toEqual(want.slice(0, 20));
    expect(got).toHaveLength(20);
  });
});

describe('the symbol gallery button', () => {
  let root: Root | null = null;
  afterEach(() => {
    act(() => root?.unmount());
    root = null;
    document.body.innerHTML = '';
    localStorage.clear();
  });

  function mount() {
    const editor = editorWith({
      body: [
        { kind: 'paragraph', value: { id: 1, inlines: [{ kind: 'run', value: { text: 'ab' } }] } },
      ],
    });
    const ui = new UiStore();
    ui.set({ symbolTab: 'special' });
    const openDialog = vi.fn();
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(createElement(SymbolGallery, { editor, ui, openDialog })));
    const open = () =>
      act(() =>
        document.querySelector<HTMLButtonElement>('[data-testid="insert-symbol"]')!.click(),
      );
    return { editor, ui, openDialog, open };
  }

  it('inserts a symbol at the cursor without changing the recent list', () => {
    localStorage.setItem(RECENT_KEY, JSON.stringify(['★']));
    const { editor, open } = mount();
    editor.commands.setTextSelection(at(editor, 1, 1));
    open();
    const cells = [...document.querySelectorAll<HTMLButtonElement>('.fny-symbol-gallery-cell')];
    expect(cells.map((c) => c.textContent)).toEqual(gallerySymbols(['★']));
    expect(cells[0]!.title).toBe('U+2605');
    act(() => cells[1]!.click());
    expect(editor.state.doc.textContent).toBe('a€b');
    expect(localStorage.getItem(RECENT_KEY)).toBe(JSON.stringify(['★']));
    expect(document.querySelector('.fny-symbol-gallery')).toBeNull();
  });

  it('opens the Symbol dialog on its symbols page from More Symbols…', () => {
    const { ui, openDialog, open } = mount();
    open();
    const more = document.querySelector<HTMLButtonElement>('[data-testid="insert-symbol-more"]')!;
    expect(more.textContent).toBe('More Symbols…');
    act(() => more.click());
    expect(ui.getState().symbolTab).toBe('symbols');
    expect(openDialog).toHaveBeenCalledWith('symbol');
  });
});
