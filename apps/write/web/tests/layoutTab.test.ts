// The Layout tab's Hyphenation menu and Paragraph boxes: what each entry
// sends, how a typed text becomes twips, and the floors of the boxes.
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MenuEntry } from '../src/app/controls/buttons';
import { mapDocument } from '../src/write/diff/document';
import type { MapperOptions } from '../src/write/diff/options';
import {
  hyphenationEntries,
  PARAGRAPH_BOXES,
  setParagraphBox,
} from '../src/write/layout/layoutTab';
import { UiStore } from '../src/write/features/uiState';
import type { Block, JsonObject } from '../src/write/model/types';
import { arrangeEntries } from '../src/write/pictures/arrangeControls';
import { SizeBox } from '../src/app/controls/sizeBox';
import { para } from './fixtures/documents';
import { at, editorWith } from './editorHarness';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const t = (key: string, vars?: Record<string, unknown>) =>
  vars ? `${key} ${JSON.stringify(vars)}` : key;
type Item = Extract<MenuEntry, { id: string }>;

describe('the Hyphenation menu', () => {
  const settings = { endnotesAtSectionEnd: true, autoHyphenation: false, hyphenationZone: 425 };
  it.each([
    // entry, the settings it sends
    ['auto', { ...settings, autoHyphenation: true }],
    ['none', { ...settings, autoHyphenation: false }],
    ['zone-720', { ...settings, hyphenationZone: 720 }],
    ['zone-360', { ...settings, hyphenationZone: 360 }],
  ])('%s sends the whole settings with one member changed', (id, sent) => {
    const run = vi.fn();
    const entry = hyphenationEntries(t, settings, run).find(
      (e): e is Item => 'id' in e && e.id === id,
    )!;
    entry.onSelect!();
    expect(run).toHaveBeenCalledWith({ type: 'setSettings', settings: sent });
  });

  it.each([
    // settings, the checked entries
    [{}, ['none', 'zone-360']],
    [{ autoHyphenation: true, hyphenationZone: 720 }, ['auto', 'zone-720']],
    // A zone the menu does not offer checks none.
    [{ hyphenationZone: 500 }, ['none']],
  ])('with %j checks %j', (s: JsonObject, checked) => {
    const entries = hyphenationEntries(t, s, () => {}, 'de');
    const items = entries.filter((e): e is Item => 'id' in e);
    expect(items.filter((e) => e.checked).map((e) => e.id)).toEqual(checked);
    expect(items.filter((e) => e.id.startsWith('zone-')).map((e) => e.label)).toEqual(
      ['0,64', '0,75', '1,27'].map((n) => `write.cmValue {"n":"${n}"}`),
    );
  });
});

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
});

function renderBox(unit: 'cm' | 'pt', twips: number, onCommit: (twips: number | null) => void) {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      createElement(SizeBox, {
        label: 'Box',
        testId: 'b',
        twips,
        onCommit,
        unit,
        signed: true,
      }),
    ),
  );
  return host.querySelector('input')!;
}

function typeAndEnter(input: HTMLInputElement, text: string): void {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
  act(() => input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
}

describe('a paragraph box', () => {
  it.each([
    // unit, shown twips, shown text, typed, committed twips (undefined: ignored, text kept)
    ['cm', 0, '0', '1,5', 850.394],
    ['cm', -567, '-1', '-60', -34015.748],
    ['cm', 850, '1.5', 'abc', undefined],
    ['cm', 850, '1.5', '', undefined],
    ['pt', 240, '12', '6.5', 130],
    ['pt', 0, '0', '-3', -60],
  ] as const)('in %s showing %s reads %j as %j', (unit, twips, shown, typed, committed) => {
    const onCommit = vi.fn();
    const input = renderBox(unit, twips, onCommit);
    expect(input.value).toBe(shown);
    typeAndEnter(input, typed);
    if (committed === undefined) {
      expect(onCommit).not.toHaveBeenCalled();
      expect(input.value).toBe(typed);
    } else expect(onCommit.mock.calls[0]![0]).toBeCloseTo(committed, 2);
  });
});

describe('setting a paragraph box value', () => {
  const options: MapperOptions = { defaultStyle: 'Normal', listKindOf: () => undefined };
  const doc = {
    body: [
      para(1, 'One', { indent: { left: 720, firstLine: 360 }, spacing: { before: 120 } }),
      para(2, 'Two'),
    ],
  };
  const box = (member: string) => PARAGRAPH_BOXES.find((b) => b.member === member)!;
  it.each([
    // member, typed twips, the props of paragraphs 1 and 2 afterwards
    [
      'left',
      850.39,
      { indent: { left: 850, firstLine: 360 }, spacing: { before: 120 } },
      { indent: { left: 850 } },
    ],
    [
      'right',
      -34015.7,
      { indent: { left: 720, firstLine: 360, right: -31680 }, spacing: { before: 120 } },
      { indent: { right: -31680 } },
    ],
    [
      'before',
      -60,
      { indent: { left: 720, firstLine: 360 }, spacing: { before: 0 } },
      { spacing: { before: 0 } },
    ],
    [
      'after',
      130,
      { indent: { left: 720, firstLine: 360 }, spacing: { before: 120, after: 130 } },
      { spacing: { after: 130 } },
    ],
  ])('%s set to %s reaches every selected paragraph', (member, twips, first, second) => {
    const editor = editorWith(doc);
    editor.view.dispatch(
      editor.state.tr.setSelection(
        TextSelection.create(editor.state.doc, at(editor, 1, 1), at(editor, 2, 1)),
      ),
    );
    const before = editor.state.doc;
    expect(setParagraphBox(editor.view, box(member), twips)).toBe(true);
    // The edit mapper sends one patch when it fits both paragraphs, else the blocks whole.
    const command = mapDocument(before, editor.state.doc, options)?.command as JsonObject;
    if (command.type === 'setParagraphProps')
      expect(command).toEqual({ type: 'setParagraphProps', blocks: [1, 2], patch: second });
    else
      expect(command).toMatchObject({
        type: 'replaceBlocks',
        ids: [1, 2],
        blocks: [{ value: { id: 1, props: first } }, { value: { id: 2, props: second } }],
      });
  });
});

describe('the Arrange group', () => {
  const body: Block[] = [
    para(1, 'Text'),
    {
      kind: 'paragraph',
      value: {
        id: 2,
        inlines: [{ kind: 'image', value: { media: 1, width: 100, height: 100 } }],
      },
    },
  ];
  function renderArrange(selectPicture: boolean) {
    const editor = editorWith({ body } as never);
    if (selectPicture)
      editor.view.dispatch(
        editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, at(editor, 2))),
      );
    const ui = new UiStore();
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(createElement('div', null, ...arrangeEntries(t, editor, ui))));
    const button = (testId: string) =>
      host.querySelector<HTMLButtonElement>(`[data-testid="${testId}"]`)!;
    return { ui, button };
  }

  it.each([
    ['a paragraph', false, true],
    ['a picture', true, false],
  ])('with %s selected, Bring Forward and Send Backward are off: %s', (_what, picture, off) => {
    const { button } = renderArrange(picture);
    expect(button('arrange-forward').disabled).toBe(off);
    expect(button('arrange-backward').disabled).toBe(off);
    expect(button('arrange-align').disabled).toBe(false);
    expect(button('arrange-group').disabled).toBe(false);
  });

  it('toggles the Selection pane and shows it pressed while open', () => {
    const { ui, button } = renderArrange(false);
    const pane = button('arrange-selection-pane');
    expect(pane.getAttribute('aria-pressed')).toBe('false');
    act(() => pane.click());
    expect(ui.getState().selectionPane).toBe(true);
    expect(pane.getAttribute('aria-pressed')).toBe('true');
    // Alt+F10 changes the same state; the button follows it.
    act(() => ui.set({ selectionPane: false }));
    expect(pane.getAttribute('aria-pressed')).toBe('false');
  });
});
