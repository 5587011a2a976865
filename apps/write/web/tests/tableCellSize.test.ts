// The Cell size boxes of the Table Layout tab: what a typed text commits,
// and that Enter followed by leaving the box sends the value once.
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SizeBox } from '../src/app/controls/sizeBox';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

function render(twips: number | null, onCommit: (twips: number | null) => void) {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(createElement(SizeBox, { label: 'Width', testId: 'w', twips, onCommit })));
  return host.querySelector('input')!;
}

function type(input: HTMLInputElement, text: string): void {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

const enter = (input: HTMLInputElement) =>
  act(() => input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
const leave = (input: HTMLInputElement) =>
  act(() => input.dispatchEvent(new FocusEvent('focusout', { bubbles: true })));

describe('a cell size box', () => {
  it.each([
    // shown twips, typed text, committed twips (undefined: nothing, the text reverts)
    [2268, '3', 1700.787],
    [2268, '0', 0],
    [2268, '', null],
    [2268, 'abc', undefined],
    // The text it already shows is no change.
    [2268, '4', undefined],
    [null, '', undefined],
  ])('showing %s, %j commits %s', (twips, text, committed) => {
    const onCommit = vi.fn();
    const input = render(twips, onCommit);
    type(input, text);
    enter(input);
    if (committed === undefined) {
      expect(onCommit).not.toHaveBeenCalled();
      expect(input.value).toBe(twips === null ? '' : '4');
    } else if (committed === null) expect(onCommit).toHaveBeenCalledWith(null);
    else expect(onCommit.mock.calls[0]![0]).toBeCloseTo(committed, 2);
  });

  it('sends a value once when the box is left before the reply is in', () => {
    const onCommit = vi.fn();
    const input = render(2268, onCommit);
    type(input, '3');
    enter(input);
    leave(input);
    expect(onCommit).toHaveBeenCalledTimes(1);
  });
});
