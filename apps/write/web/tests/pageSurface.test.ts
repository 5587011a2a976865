// The surface around the editor as React draws it: the editor it holds
// stays the same element while the view and the page layout change.
import { act, createElement, useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { describe, expect, it } from 'vitest';
import type { Platform } from '../src/app/platform';
import type { WriteFeatures } from '../src/write/features/features';
import { UiStore } from '../src/write/features/uiState';
import type { JsonObject } from '../src/write/model/types';
import { buildLayout } from '../src/write/pages/layout';
import { PageSurface } from '../src/write/pages/PageSurface';
import { layout, layoutInput, para } from './pagesFixtures';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe('the page surface', () => {
  it('keeps its editor mounted when the first layout arrives and when the view changes', () => {
    const ui = new UiStore();
    ui.set({ view: 'print', layout: null });
    const state = {};
    const controller = {
      sections: [],
      page: undefined,
      subscribe: () => () => {},
      getState: () => state,
      pushError: () => {},
    };
    const features = { ui, controller, editor: null, styleSheet: null } as unknown as WriteFeatures;
    // A remounted editor rebuilds the document's DOM and loses the focus.
    let mounts = 0;
    const Editor = () => {
      useEffect(() => {
        mounts++;
      }, []);
      return createElement('div', { className: 'editor' });
    };
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    act(() =>
      root.render(
        createElement(PageSurface, {
          features,
          platform: {} as Platform,
          children: createElement(Editor),
        }),
      ),
    );
    const editor = host.querySelector('.editor');
    const doc = { blocks: [para({ lines: 10 }), para({ lines: 10 })] };
    const { flow, result } = layout(doc);
    const record = buildLayout(layoutInput(flow, result));
    act(() => ui.set({ layout: record as unknown as JsonObject }));
    expect(host.querySelector('[data-view="print"]')?.getAttribute('data-pages')).toBe('2');
    act(() => ui.set({ layout: null }));
    act(() => ui.set({ view: 'draft' }));
    expect(host.querySelector('[data-view="draft"]')).not.toBeNull();
    expect(host.querySelector('.editor')).toBe(editor);
    expect(mounts).toBe(1);
    act(() => root.unmount());
    host.remove();
  });

  it('opens the header and footer dialog on the section of the page double-clicked', () => {
    const ui = new UiStore();
    ui.set({ view: 'print', layout: null });
    const sections = [{ id: 1 }, { id: 2 }];
    const state = {};
    const controller = {
      sections,
      page: undefined,
      comments: [],
      subscribe: () => () => {},
      getState: () => state,
      pushError: () => {},
    };
    const features = { ui, controller, editor: null, styleSheet: null } as unknown as WriteFeatures;
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    act(() =>
      root.render(
        createElement(PageSurface, { features, platform: {} as Platform, children: null }),
      ),
    );
    const doc = {
      blocks: [para({ lines: 5, sectionEnd: 1 }), para({ lines: 5 })],
      sections: [0, 1],
    };
    const { flow, result } = layout(doc);
    const record = buildLayout(layoutInput(flow, result, { sections }));
    act(() => ui.set({ layout: record as unknown as JsonObject }));
    const strips = [...host.querySelectorAll('[data-hf]')];
    const opened = strips.map((strip) => {
      act(() => {
        strip.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
      });
      const state = ui.getState();
      return [state.dialog, state.headerFooterFocus, state.headerFooterSection];
    });
    expect(opened).toEqual([
      ['headerFooter', 'header', 0],
      ['headerFooter', 'footer', 0],
      ['headerFooter', 'header', 1],
      ['headerFooter', 'footer', 1],
    ]);
    // Opened from elsewhere, the dialog edits the caret's section again.
    act(() => ui.openDialog('headerFooter', 'footer'));
    expect(ui.getState().headerFooterSection).toBeNull();
    act(() => root.unmount());
    host.remove();
  });
});
