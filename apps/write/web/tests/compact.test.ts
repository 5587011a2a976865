// The compact layout's rules: the switch (width and the host's override),
// the visible viewport and the keyboard inset, what entering and leaving
// the layout sets on the root, and the key and drag rules of its controls.
import { act, createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  compactFlag,
  readCompact,
  subscribeCompact,
  useCompact,
} from '../src/app/controls/compact';
import { dragRelease } from '../src/app/controls/sheets';
import { menuMove } from '../src/app/controls/buttons';
import { enterCompact, keyboardInset, visibleViewport } from '../src/app/controls/compactViewport';
import { galleryMove } from '../src/app/controls/RibbonGallery';

/** A window whose media queries answer for a viewport `width` pixels wide. */
function windowOfWidth(width: number, override?: unknown): Window {
  return {
    __FENNORY_FORCE_COMPACT__: override,
    matchMedia: (query: string) => {
      const max = /max-width:\s*(\d+)px/.exec(query);
      return { matches: max !== null && width <= Number(max[1]) } as MediaQueryList;
    },
  } as unknown as Window;
}

describe('the compact switch', () => {
  it.each([
    [899, undefined, true],
    [900, undefined, false],
    [1200, true, true],
    [600, false, false],
    // Only a boolean overrides.
    [600, 'false', true],
    [1200, 1, false],
    [1200, null, false],
  ])('at %i pixels with the override %j is %s', (width, override, compact) => {
    expect(readCompact(windowOfWidth(width, override))).toBe(compact);
    expect(compactFlag(override, width <= 899)).toBe(compact);
  });

  it('is false without media queries', () => {
    expect(readCompact({} as Window)).toBe(false);
  });

  describe('in the page', () => {
    const media = { matches: false, listeners: new Set<() => void>() };
    afterEach(() => {
      delete window.__FENNORY_FORCE_COMPACT__;
      vi.unstubAllGlobals();
      media.listeners.clear();
    });
    function stubMedia() {
      vi.stubGlobal('matchMedia', () => ({
        get matches() {
          return media.matches;
        },
        addEventListener: (_: string, cb: () => void) => media.listeners.add(cb),
        removeEventListener: (_: string, cb: () => void) => media.listeners.delete(cb),
      }));
    }

    it('re-reads the flag on a media change and on the override event', () => {
      (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
      stubMedia();
      const seen: boolean[] = [];
      function Probe() {
        seen.push(useCompact());
        return null;
      }
      const host = document.createElement('div');
      const root = createRoot(host);
      act(() => root.render(createElement(Probe)));
      media.matches = true;
      act(() => media.listeners.forEach((cb) => cb()));
      window.__FENNORY_FORCE_COMPACT__ = false;
      act(() => void window.dispatchEvent(new Event('fennory:force-compact')));
      expect(seen.filter((v, i) => i === 0 || v !== seen[i - 1])).toEqual([false, true, false]);
      // The last subscriber gone, nothing listens any more.
      act(() => root.unmount());
      expect(media.listeners.size).toBe(0);
    });

    it('shares one media listener among its subscribers', () => {
      stubMedia();
      const calls = [vi.fn(), vi.fn()];
      const stops = calls.map((cb) => subscribeCompact(cb));
      expect(media.listeners.size).toBe(1);
      window.dispatchEvent(new Event('fennory:force-compact'));
      for (const cb of calls) expect(cb).toHaveBeenCalledTimes(1);
      stops.forEach((stop) => stop());
      expect(media.listeners.size).toBe(0);
    });
  });
});

describe('the visible viewport', () => {
  const visual = { height: 500, offsetTop: 20, scale: 1 };
  it.each([
    ['the host’s numbers win', { height: 400, offsetTop: 10 }, visual, { top: 10, height: 400 }],
    ['one host member is enough', { height: 400 }, visual, { top: 0, height: 400 }],
    ['a host without numbers is ignored', { height: '400' }, visual, { top: 20, height: 500 }],
    ['else the visual viewport', undefined, visual, { top: 20, height: 500 }],
    [
      'a scale within 0.01 of 1 counts as unzoomed',
      undefined,
      { ...visual, scale: 1.005 },
      { top: 20, height: 500 },
    ],
    [
      'a pinch-zoomed page uses the layout viewport',
      undefined,
      { ...visual, scale: 1.5 },
      { top: 0, height: 800 },
    ],
    ['no visual viewport at all', undefined, null, { top: 0, height: 800 }],
  ])('%s', (_name, host, box, expected) => {
    expect(visibleViewport(host, box, 800)).toEqual(expected);
  });

  it.each([
    [{ top: 0, height: 800 }, 0],
    [{ top: 0, height: 519.6 }, 280],
    [{ top: 100, height: 700 }, 0],
    // A viewport scrolled past the layout's end covers nothing.
    [{ top: 200, height: 700 }, 0],
  ])('leaves a keyboard inset below %o of %i', (box, inset) => {
    expect(keyboardInset(800, box)).toBe(inset);
  });
});

describe('entering and leaving the compact layout', () => {
  afterEach(() => {
    delete window.__FENNORY_VISUAL_VIEWPORT__;
  });
  const root = document.documentElement;
  const report = (covered: number) => {
    window.__FENNORY_VISUAL_VIEWPORT__ = { height: window.innerHeight - covered, offsetTop: 0 };
    window.dispatchEvent(new Event('fennory:visualviewport'));
  };

  it('marks a keyboard over 80 pixels and removes everything it set', () => {
    const leave = enterCompact(window);
    expect(root.hasAttribute('data-compact')).toBe(true);
    report(80);
    expect(root.style.getPropertyValue('--fny-kb-inset')).toBe('80px');
    expect(root.hasAttribute('data-keyboard')).toBe(false);
    report(81);
    expect(root.style.getPropertyValue('--fny-kb-inset')).toBe('81px');
    expect(root.style.getPropertyValue('--fny-vv-height')).toBe(`${window.innerHeight - 81}px`);
    expect(root.style.getPropertyValue('--fny-vv-top')).toBe('0px');
    expect(root.hasAttribute('data-keyboard')).toBe(true);
    leave();
    expect(root.hasAttribute('data-compact')).toBe(false);
    expect(root.hasAttribute('data-keyboard')).toBe(false);
    expect(root.getAttribute('style') ?? '').toBe('');
    // Left, it no longer listens.
    report(300);
    expect(root.style.getPropertyValue('--fny-kb-inset')).toBe('');
  });
});

describe('keys and drags of the compact controls', () => {
  it.each([
    ['ArrowRight', 0, 1],
    ['ArrowRight', 7, 7],
    ['ArrowLeft', 0, 0],
    ['ArrowDown', 1, 4],
    ['ArrowDown', 5, 5],
    ['ArrowUp', 4, 1],
    ['Home', 5, 0],
    ['End', 0, 7],
    ['Enter', 2, null],
  ])('gallery %s from %i in rows of 3 goes to %s', (key, from, to) =>
    expect(galleryMove(key, from, 8, 3)).toBe(to),
  );
  it.each([
    ['ArrowRight', 6, 0],
    ['ArrowLeft', 0, 6],
    ['ArrowDown', 0, null],
    ['End', 2, 6],
  ])('pill %s from %i goes to %s', (key, from, to) =>
    expect(menuMove(key, from, 7, 'horizontal')).toBe(to),
  );
  it.each([
    [60, 'back'],
    [79, 'back'],
    [80, 'close'],
    [-200, 'back'],
  ])('a sheet dragged %i pixels down: %s', (dy, outcome) => expect(dragRelease(dy)).toBe(outcome));
});
