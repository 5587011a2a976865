// What the compact layout sets on the page's root element: the marker, and
// the visible part of the viewport with the height an on-screen keyboard
// covers, so that the bars and sheets can stay above the keyboard. A host
// that knows the keyboard better than the browser hands its numbers in.
declare global {
  interface Window {
    __FENNORY_VISUAL_VIEWPORT__?: { height?: unknown; offsetTop?: unknown };
  }
}

export const VIEWPORT_EVENT = 'fennory:visualviewport';
/** A covered strip taller than this is an on-screen keyboard. */
export const KEYBOARD_MIN = 80;

const PROPERTIES = ['--fny-vv-top', '--fny-vv-height', '--fny-kb-inset'] as const;

export interface ViewportBox {
  top: number;
  height: number;
}

interface VisualLike {
  height: number;
  offsetTop: number;
  scale: number;
}

const number = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/**
 * The visible viewport: the host's numbers when it gives either, else the
 * browser's visual viewport unless the page is pinch-zoomed (then the
 * layout viewport, which the zoom does not shrink).
 */
export function visibleViewport(
  host: { height?: unknown; offsetTop?: unknown } | undefined,
  visual: VisualLike | null | undefined,
  layoutHeight: number,
): ViewportBox {
  if (host && (number(host.height) || number(host.offsetTop)))
    return {
      top: number(host.offsetTop) ? host.offsetTop : 0,
      height: number(host.height) ? host.height : layoutHeight,
    };
  if (visual && Math.abs(visual.scale - 1) <= 0.01)
    return { top: visual.offsetTop, height: visual.height };
  return { top: 0, height: layoutHeight };
}

/** The height below the visible viewport, in whole pixels, never negative. */
export function keyboardInset(layoutHeight: number, box: ViewportBox): number {
  return Math.max(0, Math.round(layoutHeight - box.top - box.height));
}

/**
 * Marks `root` compact and keeps its viewport properties current until the
 * returned function removes every listener, property and attribute again.
 */
export function enterCompact(win: Window, root: HTMLElement = win.document.documentElement) {
  const update = () => {
    const layout = win.innerHeight;
    const box = visibleViewport(win.__FENNORY_VISUAL_VIEWPORT__, win.visualViewport, layout);
    const inset = keyboardInset(layout, box);
    root.style.setProperty('--fny-vv-top', `${Math.round(box.top)}px`);
    root.style.setProperty('--fny-vv-height', `${Math.round(box.height)}px`);
    root.style.setProperty('--fny-kb-inset', `${inset}px`);
    root.toggleAttribute('data-keyboard', inset > KEYBOARD_MIN);
  };
  root.setAttribute('data-compact', '');
  update();
  const visual = win.visualViewport;
  visual?.addEventListener('resize', update);
  visual?.addEventListener('scroll', update);
  win.addEventListener('resize', update);
  win.addEventListener(VIEWPORT_EVENT, update);
  return () => {
    visual?.removeEventListener('resize', update);
    visual?.removeEventListener('scroll', update);
    win.removeEventListener('resize', update);
    win.removeEventListener(VIEWPORT_EVENT, update);
    root.removeAttribute('data-compact');
    root.removeAttribute('data-keyboard');
    for (const name of PROPERTIES) root.style.removeProperty(name);
  };
}
