// The long-press watcher: a held finger becomes one context-menu event at
// the press point unless it moves too far, and the browser's own menu that
// follows is swallowed.
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { installTouch, touchMode } from '../src/app/controls/touchMode';

function pointer(type: string, x: number, y: number, pointerType = 'touch') {
  const event = new MouseEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y });
  Object.assign(event, { pointerType, pointerId: 1, isPrimary: true });
  return event;
}

describe('long press', () => {
  let target: HTMLElement;
  const menus: MouseEvent[] = [];
  beforeAll(() => {
    installTouch(window);
    target = document.createElement('p');
    document.body.append(target);
    target.addEventListener('contextmenu', (e) => menus.push(e));
  });
  afterEach(() => {
    vi.useRealTimers();
    menus.length = 0;
  });

  it.each([
    ['a still finger', 0, 1],
    ['a finger moving 10 pixels', 10, 1],
    ['a finger moving 11 pixels', 11, 0],
  ])('%s opens %s menus', (_, move, count) => {
    vi.useFakeTimers();
    target.dispatchEvent(pointer('pointerdown', 100, 100));
    expect(touchMode.get()).toBe(true);
    target.dispatchEvent(pointer('pointermove', 100 + move, 100));
    vi.advanceTimersByTime(499);
    expect(menus).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(menus).toHaveLength(count);
    if (count) expect(menus[0]).toMatchObject({ clientX: 100, clientY: 100, button: 2 });
    target.dispatchEvent(pointer('pointerup', 100 + move, 100));
  });

  it('stops when the finger lifts first, and a mouse press leaves touch mode', () => {
    vi.useFakeTimers();
    target.dispatchEvent(pointer('pointerdown', 50, 50));
    target.dispatchEvent(pointer('pointerup', 50, 50));
    vi.advanceTimersByTime(1000);
    expect(menus).toHaveLength(0);
    target.dispatchEvent(pointer('pointerdown', 50, 50, 'mouse'));
    expect(touchMode.get()).toBe(false);
  });
});
