// The dialog blocks' value rules: length fields in centimetres in English
// and German number formats, what they report and when they revert, the
// focus trap's moves, the form kit's validation and footer, and the context
// menu's placement.
import { act, createElement, type ReactElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { localizer } from '../src/app/i18n/translator';
import {
  commitLength,
  CommitLengthInput,
  Dialog,
  DialogButtons,
  lengthOf,
  LengthInput,
  LengthRow,
  TabStrip,
  trapTab,
} from '../src/app/controls/dialog';
import {
  Choice,
  DialogButton,
  DialogForm,
  PromptDialog,
  TextRow,
  wholeIn,
} from '../src/app/controls/form';
import { placeMenu } from '../src/app/controls/contextMenu';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(async () => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  await localizer.setLanguage('en', false);
});

function render(element: ReactElement): HTMLInputElement {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(element));
  return host.querySelector('input')!;
}

/** Types a whole new text into a field, as the browser reports it to React. */
function type(input: HTMLInputElement, text: string): void {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

describe('length values', () => {
  it.each([
    ['2,5', 1417],
    ['2.5', 1417],
    ['0', 0],
    ['-1', null],
    ['', null],
    ['abc', null],
  ])('%j in a length field reports %s', (text, twips) => expect(lengthOf(text)).toBe(twips));

  // An offset from an anchor may go either way.
  it.each([
    ['-1,5', -850],
    ['2', 1134],
    ['-', null],
  ])('%j in a signed length field reports %s', (text, twips) =>
    expect(lengthOf(text, true)).toBe(twips),
  );

  it.each([
    ['2,54', 720, 1440],
    ['1,27', 720, null],
    ['-1', 720, null],
    ['x', 720, null],
    ['3', null, 1701],
  ])('%j committed over %s twips reports %s', (text, current, twips) =>
    expect(commitLength(text, current)).toBe(twips),
  );
});

describe('length fields', () => {
  it.each([
    ['en', '2.54', '1.5'],
    ['de', '2,54', '1,5'],
  ])(
    'show centimetres in %s, report valid lengths at once, keep invalid text',
    async (language, shown, typed) => {
      await localizer.setLanguage(language, false);
      const onChange = vi.fn();
      const input = render(createElement(LengthInput, { label: 'Left', value: 1440, onChange }));
      expect(input.value).toBe(shown);
      type(input, typed);
      expect(onChange).toHaveBeenLastCalledWith(850);
      type(input, 'abc');
      type(input, '-2');
      expect(onChange).toHaveBeenCalledTimes(1);
      expect(input.value).toBe('-2');
      expect(input.getAttribute('aria-invalid')).toBe('true');
      // A new value from outside replaces the text.
      act(() => root!.render(createElement(LengthInput, { label: 'Left', value: 567, onChange })));
      expect(input.value).toBe('1');
    },
  );

  it('keeps the text being typed when the caller echoes the reported value', () => {
    let value = 1440;
    const onChange = (twips: number) => {
      value = twips;
      act(() => root!.render(createElement(LengthInput, { value, onChange })));
    };
    const input = render(createElement(LengthInput, { value, onChange }));
    type(input, '2,');
    expect(value).toBe(1134);
    expect(input.value).toBe('2,');
  });

  it('commits on leaving the field or Enter and reverts what is not a length', async () => {
    await localizer.setLanguage('de', false);
    const onCommit = vi.fn();
    const input = render(createElement(CommitLengthInput, { label: 'Top', value: 1440, onCommit }));
    type(input, '3,5');
    expect(onCommit).not.toHaveBeenCalled();
    act(() => input.dispatchEvent(new FocusEvent('focusout', { bubbles: true })));
    expect(onCommit).toHaveBeenCalledWith(1984);
    expect(input.value).toBe('3,5');
    type(input, '-1');
    act(() => {
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    });
    expect(onCommit).toHaveBeenCalledTimes(1);
    expect(input.value).toBe('2,54');
  });
});

describe('the dialog frame', () => {
  it('focuses its first field, keeps Tab inside, cancels on Escape and gives the focus back', () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const onClose = vi.fn();
    const frame = (open: boolean) =>
      createElement(Dialog, {
        open,
        title: 'Spacing',
        onClose,
        children: createElement(
          'form',
          null,
          createElement(LengthRow, { label: 'Before', value: 240, onChange: () => undefined }),
          createElement(DialogButtons, { onClose }),
        ),
      });
    render(frame(true));
    const dialog = document.querySelector<HTMLElement>('[role="dialog"]')!;
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(document.getElementById(dialog.getAttribute('aria-labelledby')!)!.textContent).toBe(
      'Spacing',
    );
    const [field, ok, cancel] = [...dialog.querySelectorAll<HTMLElement>('input, button')];
    expect(document.activeElement).toBe(field);
    const press = (key: string, shiftKey = false) =>
      act(() => {
        document.activeElement!.dispatchEvent(
          new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true }),
        );
      });
    cancel!.focus();
    press('Tab');
    expect(document.activeElement).toBe(field);
    press('Tab', true);
    expect(document.activeElement).toBe(cancel);
    expect(ok!.textContent).toBe('OK');
    press('Escape');
    expect(onClose).toHaveBeenCalledTimes(1);
    act(() => root!.render(frame(false)));
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });
});

describe('prompt and tabs', () => {
  it('prompts with the initial text each time it opens and submits the trimmed text', () => {
    const onSubmit = vi.fn();
    const prompt = (open: boolean, initial: string) =>
      createElement(PromptDialog, {
        open,
        title: 'Rename Style',
        label: 'Name',
        initial,
        onSubmit,
        onClose: () => undefined,
      });
    render(prompt(true, 'Quote'));
    const field = () => document.querySelector<HTMLInputElement>('[role="dialog"] input')!;
    const submit = () =>
      act(() => {
        document
          .querySelector('[role="dialog"] form')!
          .dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
      });
    expect(field().value).toBe('Quote');
    expect(field().getAttribute('autocomplete')).toBe('off');
    type(field(), '   ');
    submit();
    expect(onSubmit).not.toHaveBeenCalled();
    type(field(), '  Citation ');
    submit();
    expect(onSubmit).toHaveBeenCalledWith('Citation');
    act(() => root!.render(prompt(false, 'Heading')));
    act(() => root!.render(prompt(true, 'Heading')));
    expect(field().value).toBe('Heading');
  });

  it('moves between tabs with the arrow keys and marks the selected one', () => {
    const onChange = vi.fn();
    render(
      createElement(TabStrip<'indents' | 'lines' | 'tabs'>, {
        tabs: [
          ['indents', 'Indents'],
          ['lines', 'Line and page breaks'],
          ['tabs', 'Tabs'],
        ],
        value: 'indents',
        label: 'Paragraph',
        onChange,
      }),
    );
    const tabs = [...document.querySelectorAll<HTMLElement>('[role="tab"]')];
    expect(tabs.map((t) => t.getAttribute('aria-selected'))).toEqual(['true', 'false', 'false']);
    expect(tabs.map((t) => t.tabIndex)).toEqual([0, -1, -1]);
    const key = (k: string) =>
      act(() => {
        tabs[0]!.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true }));
      });
    key('ArrowLeft');
    expect(onChange).toHaveBeenLastCalledWith('tabs');
    key('ArrowRight');
    expect(onChange).toHaveBeenLastCalledWith('lines');
  });
});

describe('the form kit', () => {
  const submit = () =>
    act(() => {
      document
        .querySelector('[role="dialog"] form')!
        .dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    });

  it('sends nothing while invalid and lays out OK, the actions, Cancel and Apply in order', () => {
    const onSubmit = vi.fn();
    const onClose = vi.fn();
    const form = (valid: boolean, busy: boolean) =>
      createElement(Dialog, {
        open: true,
        title: 'Footnote',
        onClose,
        children: createElement(DialogForm, {
          valid,
          confirmLabel: 'Insert',
          cancelDisabled: busy,
          onSubmit,
          onClose,
          actions: createElement(DialogButton, null, 'Delete'),
          after: createElement(DialogButton, { testId: 'apply' }, 'Apply'),
          children: createElement(TextRow, {
            label: 'Start at',
            value: 'x',
            invalid: !valid,
            inputMode: 'numeric',
            onChange: () => undefined,
          }),
        }),
      });
    render(form(false, true));
    const field = document.querySelector<HTMLInputElement>('[role="dialog"] input')!;
    const buttons = () => [
      ...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button'),
    ];
    expect(buttons().map((b) => [b.textContent, b.type, b.disabled])).toEqual([
      ['Insert', 'submit', true],
      ['Delete', 'button', false],
      ['Cancel', 'button', true],
      ['Apply', 'button', false],
    ]);
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(field.inputMode).toBe('numeric');
    submit();
    expect(onSubmit).not.toHaveBeenCalled();
    act(() => root!.render(form(true, false)));
    expect(field.hasAttribute('aria-invalid')).toBe(false);
    expect(buttons().map((b) => b.disabled)).toEqual([false, false, false, false]);
    submit();
    expect(onSubmit).toHaveBeenCalledTimes(1);
    act(() => buttons()[2]!.click());
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('hands back a choice of numbers as a number and of texts as text', () => {
    const onChange = vi.fn();
    const choose = (value: string) =>
      act(() => {
        const select = document.querySelector('select')!;
        select.value = value;
        select.dispatchEvent(new Event('change', { bubbles: true }));
      });
    render(
      createElement(Choice<number>, {
        label: 'Level',
        value: 0,
        options: [
          [0, 'Level 1'],
          [1.5, 'Level 2'],
        ],
        onChange,
      }),
    );
    choose('1.5');
    expect(onChange).toHaveBeenLastCalledWith(1.5);
    act(() =>
      root!.render(
        createElement(Choice<string>, {
          label: 'Unit',
          value: '',
          options: [
            ['', 'Automatic'],
            ['cm', 'Centimetres'],
          ],
          onChange,
        }),
      ),
    );
    choose('cm');
    expect(onChange).toHaveBeenLastCalledWith('cm');
    choose('');
    expect(onChange).toHaveBeenLastCalledWith('');
  });

  it.each([
    ['3', 3],
    [' 12 ', 12],
    ['0', null],
    ['64', null],
    ['2.5', null],
    ['-1', null],
    ['', null],
  ])('takes %j as the whole number %s between 1 and 63', (text, n) =>
    expect(wholeIn(text, 1, 63)).toBe(n),
  );
});

describe('focus trap and menu placement', () => {
  it.each([
    [2, 3, false, 0],
    [0, 3, true, 2],
    [-1, 3, true, 2],
    [1, 3, false, null],
    [1, 3, true, null],
    [-1, 0, false, -1],
  ])('Tab from %i of %i (back: %s) goes to %s', (current, count, back, next) =>
    expect(trapTab(current, count, back)).toBe(next),
  );

  it('keeps a menu 4 pixels inside the window', () => {
    expect(placeMenu({ x: 1000, y: 700 }, 200, 300, 1000, 700)).toEqual({ x: 796, y: 396 });
    expect(placeMenu({ x: 10, y: 20 }, 200, 300, 1000, 700)).toEqual({ x: 10, y: 20 });
    expect(placeMenu({ x: 50, y: 50 }, 2000, 900, 1000, 700)).toEqual({ x: 0, y: 0 });
  });
});
