// Whether the user is touching: on for a device with only coarse pointers,
// at any touch or pen press, off at a mouse press. Also turns a long press
// into a context-menu event, since touch browsers differ in whether and
// when they send one. Both live for the whole page.
import { LONG_PRESS_MS, MOVE_SLOP } from './touchRules';

const MENU_SWALLOW_MS = 1500;
const MOUSE_SWALLOW_MS = 250;

let on = false;
let lastTouch = 0;
const listeners = new Set<() => void>();

function set(value: boolean) {
  if (value === on) return;
  on = value;
  for (const listener of [...listeners]) listener();
}

export const touchMode = {
  get: () => on,
  /** When the last touch or pen press came, in `performance.now()` time. */
  lastTouch: () => lastTouch,
  subscribe(listener: () => void) {
    listeners.add(listener);
    return () => void listeners.delete(listener);
  },
};

/** The event property that makes the editor open its menu without touching the selection. */
export const FORCE_MENU = '__fennoryForceMenu';

let installed = false;

/** Starts watching pointers on `win`; only the first call does anything. */
export function installTouch(win: Window) {
  if (installed) return;
  installed = true;
  const coarseOnly =
    win.matchMedia?.('(any-pointer: coarse)').matches &&
    !win.matchMedia('(any-pointer: fine)').matches;
  set(Boolean(coarseOnly));
  const touched = () => {
    lastTouch = win.performance.now();
    set(true);
  };
  let press: { x: number; y: number; id: number; target: Element; timer: number } | null = null;
  let ownMenuSince = -Infinity;
  let sawMenu = false;
  let lift: { x: number; y: number; at: number } | null = null;
  let pressed = false;
  const stop = () => {
    if (press) win.clearTimeout(press.timer);
    press = null;
  };
  win.addEventListener(
    'pointerdown',
    (event) => {
      if (event.pointerType === 'touch' || event.pointerType === 'pen') touched();
      else if (event.pointerType === 'mouse') set(false);
      stop();
      if (event.pointerType !== 'touch' || !event.isPrimary || !(event.target instanceof Element))
        return;
      sawMenu = false;
      pressed = false;
      const target = event.target;
      const { clientX: x, clientY: y } = event;
      press = {
        x,
        y,
        id: event.pointerId,
        target,
        timer: win.setTimeout(() => {
          press = null;
          if (sawMenu || !target.isConnected) return;
          pressed = true;
          ownMenuSince = win.performance.now();
          target.dispatchEvent(
            new MouseEvent('contextmenu', {
              bubbles: true,
              cancelable: true,
              clientX: x,
              clientY: y,
              button: 2,
            }),
          );
        }, LONG_PRESS_MS),
      };
    },
    true,
  );
  win.addEventListener('touchstart', touched, { capture: true, passive: true });
  win.addEventListener(
    'pointermove',
    (event) => {
      if (press?.id === event.pointerId)
        if (Math.hypot(event.clientX - press.x, event.clientY - press.y) > MOVE_SLOP) stop();
    },
    true,
  );
  const end = (event: PointerEvent) => {
    if (press?.id === event.pointerId) stop();
    if (pressed && event.type === 'pointerup')
      lift = { x: event.clientX, y: event.clientY, at: win.performance.now() };
    pressed = false;
  };
  win.addEventListener('pointerup', end, true);
  win.addEventListener('pointercancel', end, true);
  win.addEventListener(
    'contextmenu',
    (event) => {
      if (event.isTrusted) {
        sawMenu = true;
        if (win.performance.now() - ownMenuSince <= MENU_SWALLOW_MS) {
          event.preventDefault();
          event.stopImmediatePropagation();
        }
      }
    },
    true,
  );
  // The browser's emulated mouse events after the finger lifts would move the caret again.
  for (const type of ['mousedown', 'mouseup', 'click'])
    win.addEventListener(
      type,
      (event) => {
        const e = event as MouseEvent;
        if (
          lift &&
          win.performance.now() - lift.at <= MOUSE_SWALLOW_MS &&
          Math.hypot(e.clientX - lift.x, e.clientY - lift.y) <= MOVE_SLOP
        ) {
          e.preventDefault();
          e.stopImmediatePropagation();
        }
      },
      true,
    );
}
