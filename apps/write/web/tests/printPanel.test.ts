import { act, createElement, useEffect, useRef } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Platform } from '../src/app/platform';
import { pdfName, PrintPanel } from '../src/write/backstage/PrintPanel';
import type { WriteFeatures } from '../src/write/features/features';
import { pageGeometry } from '../src/write/pages/numbers';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe('PDF file names', () => {
  it.each([
    ['Report.docx', 'Report.pdf'],
    ['• Report.docx •', 'Report.pdf'],
    ['notes.v2.dotx', 'notes.v2.pdf'],
    ['archive.tar.backup1', 'archive.tar.backup1.pdf'],
    [' • ', 'Untitled.pdf'],
    [null, 'Untitled.pdf'],
  ])('%j becomes %j', (name, want) => {
    expect(pdfName(name, 'Untitled')).toBe(want);
  });
});

describe('the focus of the print panel', () => {
  // One empty page laid out: enough for the panel to build a preview.
  const layout = {
    flow: { blocks: [], units: [] },
    result: { pages: [{ columns: [], rowWindows: [], clips: [] }] },
    positions: [],
    sheets: [
      { geo: pageGeometry(undefined), top: 0, header: '', footer: '', notes: [], endSeps: [] },
    ],
  };
  // The page display publishes each layout it makes.
  let published: typeof layout | null = layout;
  const listeners = new Set<() => void>();
  const publish = (next: typeof layout | null) => {
    published = next;
    for (const listener of listeners) listener();
  };
  const features = {
    editor: { view: { dom: document.createElement('div'), nodeDOM: () => null } },
    ui: {
      getState: () => ({ layout: published }),
      subscribe: (listener: () => void) => {
        listeners.add(listener);
        return () => listeners.delete(listener);
      },
    },
    controller: { comments: [], sections: [] },
  } as unknown as WriteFeatures;
  const platform = { capabilities: { pdf: false } } as unknown as Platform;

  // The File view: its Back button takes the focus as the panel opens, as
  // the panel's Print button is still disabled then.
  function FileView() {
    const back = useRef<HTMLButtonElement>(null);
    useEffect(() => back.current?.focus(), []);
    return createElement(
      'div',
      null,
      createElement('button', { ref: back, 'data-testid': 'back' }, 'Back'),
      createElement(PrintPanel, { features, platform, name: 'a.docx', onDone: () => {} }),
    );
  }

  let root: Root | null = null;
  const byTestId = (id: string) => document.querySelector<HTMLElement>(`[data-testid="${id}"]`)!;
  beforeEach(() => {
    published = layout;
    vi.useFakeTimers();
    vi.stubGlobal(
      'ResizeObserver',
      class {
        observe() {}
        disconnect() {}
      },
    );
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(createElement(FileView)));
  });
  afterEach(() => {
    act(() => root?.unmount());
    root = null;
    document.body.innerHTML = '';
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it('moves to the Print button once the preview has enabled it', () => {
    // While the preview is built the panel says so, not that there is nothing to print.
    expect(document.querySelector('[role="alert"]')).toBeNull();
    expect(byTestId('print-button').title).toBe('The document is being prepared for printing…');
    expect(document.activeElement).toBe(byTestId('back'));
    expect(byTestId('print-button')).toHaveProperty('disabled', true);
    act(() => vi.advanceTimersByTime(200));
    expect(byTestId('print-button')).toHaveProperty('disabled', false);
    expect(document.activeElement).toBe(byTestId('print-button'));
  });

  it('stays where the user moved it while the preview was built', () => {
    act(() => vi.advanceTimersByTime(10));
    act(() => byTestId('print-range').focus());
    act(() => vi.advanceTimersByTime(200));
    expect(byTestId('print-button')).toHaveProperty('disabled', false);
    expect(document.activeElement).toBe(byTestId('print-range'));
  });

  it('previews the document once it is laid out, when it was not as the panel opened', () => {
    act(() => publish(null));
    act(() => vi.advanceTimersByTime(200));
    expect(byTestId('print-button')).toHaveProperty('disabled', true);
    expect(document.querySelector('[role="alert"]')).toBeNull();
    act(() => publish({ ...layout }));
    act(() => vi.advanceTimersByTime(200));
    expect(byTestId('print-button')).toHaveProperty('disabled', false);
  });
});
