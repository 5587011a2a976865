import { act, createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { describe, expect, it, vi } from 'vitest';
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { applyStyle, styleApplication } from '../src/write/styleDialogs/applyStyle';
import { instanceSelection, selectAllInstances } from '../src/write/styleDialogs/selectInstances';
import { styleMenu } from '../src/write/styleDialogs/styleMenu';
import { fontItems, paragraphItems, sectionItems } from '../src/write/panes/revealFormatting';
import { caretPage } from '../src/write/pages/sectionSetup';
import { RibbonGallery } from '../src/app/controls/RibbonGallery';
import { UiStore } from '../src/write/features/uiState';
import type { StyleSheet } from '../src/write/styles/resolve';
import type { Block, DocumentData, JsonObject } from '../src/write/model/types';
import { para } from './fixtures/documents';
import { at, editorWith } from './editorHarness';

const t = (key: string, values?: Record<string, unknown>) =>
  key + (values ? JSON.stringify(values) : '');

const sheet: StyleSheet = {
  defaults: { run: { size: 1100 }, paragraph: {} },
  styles: [
    { id: 'Normal', name: 'Normal', kind: 'paragraph', isDefault: true },
    {
      id: 'Heading1',
      name: 'heading 1',
      kind: 'linked',
      basedOn: 'Normal',
      link: 'Heading1Char',
      run: { allCaps: true, charSpacing: 30 },
      paragraph: { keepNext: true, outlineLevel: 0 },
    } as never,
    { id: 'Heading1Char', name: 'Heading 1 Char', kind: 'character', link: 'Heading1' } as never,
    { id: 'Strong', name: 'Strong', kind: 'character', run: { bold: true } },
    { id: 'Quote', name: 'Quote', kind: 'paragraph', custom: true },
    { id: 'Grid', name: 'Table Grid', kind: 'table' },
  ],
};

const threeParagraphs: DocumentData = {
  body: [para(1, 'alpha beta'), para(2, 'gamma_delta x'), para(3, 'omega'), para(4, '')],
};

function select(editor: Editor, from: number, to = from) {
  editor.view.dispatch(
    editor.state.tr.setSelection(TextSelection.create(editor.state.doc, from, to)),
  );
}

describe('applying a style', () => {
  type Sel = [number, number, number, number] | [number, number];
  const cases: [string, string, Sel, number[] | null, boolean, unknown][] = [
    ['an unknown style does nothing', 'Missing', [1, 2], null, false, null],
    [
      'a pending instance list takes a paragraph style at once',
      'Quote',
      [1, 2],
      [1, 3],
      false,
      { kind: 'command', command: { type: 'setStyle', blocks: [1, 3], style: 'Quote' } },
    ],
    [
      'a character style ignores the pending list and takes the word at the cursor',
      'Strong',
      [2, 3],
      [1, 3],
      false,
      {
        kind: 'command',
        command: { type: 'applyCharacterStyle', block: 2, from: 0, to: 11, style: 'Strong' },
      },
    ],
    ['a character style in an empty paragraph does nothing', 'Strong', [4, 0], null, false, null],
    [
      'a character style on two paragraphs is one compound',
      'Strong',
      [1, 6, 2, 5],
      null,
      false,
      {
        kind: 'command',
        command: {
          type: 'compound',
          commands: [
            { type: 'applyCharacterStyle', block: 1, from: 6, to: 10, style: 'Strong' },
            { type: 'applyCharacterStyle', block: 2, from: 0, to: 5, style: 'Strong' },
          ],
        },
      },
    ],
    [
      'a linked style on part of a paragraph is a character style',
      'Heading1',
      [1, 0, 1, 5],
      null,
      false,
      {
        kind: 'command',
        command: { type: 'applyCharacterStyle', block: 1, from: 0, to: 5, style: 'Heading1' },
      },
    ],
    [
      'with linked styles disabled it is a paragraph style',
      'Heading1',
      [1, 0, 1, 5],
      null,
      true,
      { kind: 'paragraph', style: 'Heading1' },
    ],
    [
      'a linked style on the whole paragraph is a paragraph style',
      'Heading1',
      [1, 0, 1, 10],
      null,
      false,
      { kind: 'paragraph', style: 'Heading1' },
    ],
    [
      'a linked style over two paragraphs is a paragraph style',
      'Heading1',
      [1, 3, 2, 2],
      null,
      false,
      { kind: 'paragraph', style: 'Heading1' },
    ],
    [
      'a linked style at a cursor is a paragraph style',
      'Heading1',
      [1, 3],
      null,
      false,
      { kind: 'paragraph', style: 'Heading1' },
    ],
    ['a table style does nothing here', 'Grid', [1, 3], null, false, null],
  ];
  it.each(cases)('%s', (_, id, sel, pending, linkedDisabled, expected) => {
    const editor = editorWith(threeParagraphs);
    const [b1, o1, b2, o2] = sel;
    select(editor, at(editor, b1, o1), b2 === undefined ? undefined : at(editor, b2, o2));
    expect(styleApplication(editor.state, sheet, id, pending, linkedDisabled)).toEqual(expected);
  });
});

describe('selecting all instances', () => {
  const doc: DocumentData = {
    body: [
      para(1, 'one'),
      para(2, 'two'),
      para(3, 'three'),
      {
        kind: 'table',
        value: {
          id: 10,
          grid: [2000],
          rows: [{ id: 11, cells: [{ id: 12, blocks: [para(13, 'cell')] }] }],
        },
      } as Block,
    ],
  };
  it.each([
    ['adjacent paragraphs are selected', [1, 2, 3], 'select'],
    ['a repeated id still counts once', [2, 3, 3], 'select'],
    ['ids the editor lacks are left out of the run', [2, 99, 3], 'select'],
    ['a gap keeps the list pending', [1, 3], 'pending'],
    ['a paragraph in a table is not top level', [3, 13], 'pending'],
  ])('%s', (_, ids, kind) => {
    const editor = editorWith(doc);
    expect(instanceSelection(editor.state.doc, ids)?.kind).toBe(kind);
  });

  it('selects the text of the run, or keeps the list and moves to its first block', async () => {
    // The page has no layout here to scroll.
    Element.prototype.scrollIntoView = vi.fn();
    const editor = editorWith(doc);
    const ui = new UiStore();
    const reply = (ids: number[]) => ({
      api: { blocksWithStyle: vi.fn(async () => ({ ids })) } as never,
      pushError: vi.fn(),
    });
    await selectAllInstances(editor, reply([1, 2]), ui, 'Normal');
    expect(
      editor.state.doc.textBetween(editor.state.selection.from, editor.state.selection.to, '|'),
    ).toBe('one|two');
    expect(ui.getState().styleInstances).toBeNull();
    await selectAllInstances(editor, reply([3, 1]), ui, 'Normal');
    expect(ui.getState().styleInstances).toEqual([3, 1]);
    expect(editor.state.selection.from).toBe(at(editor, 3));
    ui.set({ styleInstances: null });
    await selectAllInstances(editor, reply([]), ui, 'Normal');
    expect(ui.getState().styleInstances).toBeNull();
  });

  it('holds a style chosen before the engine answers until the instances are known', async () => {
    Element.prototype.scrollIntoView = vi.fn();
    const editor = editorWith(doc);
    select(editor, at(editor, 2, 1));
    const ui = new UiStore();
    let answer!: (reply: { ids: number[] }) => void;
    const controller = {
      api: { blocksWithStyle: () => new Promise((resolve) => (answer = resolve)) } as never,
      pushError: vi.fn(),
      run: vi.fn(async () => {}),
    };
    const query = selectAllInstances(editor, controller, ui, 'Normal');
    applyStyle({ editor, controller, ui, sheet }, 'Quote');
    expect(controller.run).not.toHaveBeenCalled();
    answer({ ids: [1, 3] });
    await query;
    await Promise.resolve();
    expect(controller.run).toHaveBeenCalledExactlyOnceWith({
      type: 'setStyle',
      blocks: [1, 3],
      style: 'Quote',
    });
    expect(ui.getState().styleInstances).toBeNull();
  });

  it('reports a failed request and keeps the selection', async () => {
    const editor = editorWith(doc);
    select(editor, at(editor, 2, 1));
    const pushError = vi.fn();
    const failing = {
      api: { blocksWithStyle: () => Promise.reject(new Error('gone')) } as never,
      pushError,
    };
    await selectAllInstances(editor, failing, new UiStore(), 'Normal');
    expect(pushError).toHaveBeenCalledWith(new Error('gone'));
    expect(editor.state.selection.from).toBe(at(editor, 2, 1));
  });
});

describe('the style menu', () => {
  const menu = (id: string, place: 'pane' | 'gallery') => {
    const editor = editorWith({
      body: [para(1, 'a', { style: 'Quote' }), para(2, 'b', { style: 'Quote' })],
    });
    const controller = { run: vi.fn(), api: {} as never, pushError: vi.fn() };
    const style = sheet.styles.find((s) => s.id === id)!;
    return styleMenu({ editor, controller, ui: new UiStore(), sheet, t }, style, place);
  };
  const entry = (entries: ReturnType<typeof menu>, id: string) =>
    entries.find((e) => 'id' in e && e.id === id) as
      { label: string; disabled?: boolean } | undefined;

  it.each([
    ['Quote', 'write.styles.selectAll{"count":2}', false],
    ['Strong', 'write.styles.selectAllNone', true],
  ])('Select All for %s reads %s', (id, label, disabled) => {
    const selectAll = entry(menu(id, 'pane'), 'selectAll')!;
    expect(selectAll.label).toBe(label);
    expect(selectAll.disabled).toBe(disabled);
  });

  it('the gallery offers no delete entry, the pane does', () => {
    expect(entry(menu('Quote', 'gallery'), 'delete')).toBeUndefined();
    expect(entry(menu('Quote', 'pane'), 'delete')?.disabled).toBe(false);
  });
});

describe('the gallery item menu', () => {
  it('opens the item menu on a right click and runs the chosen entry', () => {
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    const chosen = vi.fn();
    const itemMenu = (id: string) => [
      { id: 'pick', label: 'Pick ' + id, onSelect: () => chosen(id) },
    ];
    const items = ['A', 'B'].map((id) => ({ id, label: id, preview: id }));
    act(() =>
      root.render(
        createElement(RibbonGallery, {
          label: 'Styles',
          icon: 'styles',
          items,
          onSelect: () => {},
          itemMenu,
        }),
      ),
    );
    const b = host.querySelector<HTMLElement>('[data-item="B"]')!;
    act(
      () =>
        void b.dispatchEvent(
          new MouseEvent('contextmenu', { bubbles: true, clientX: 5, clientY: 5 }),
        ),
    );
    const pick = [...document.querySelectorAll<HTMLElement>('[role="menuitem"]')].find(
      (e) => e.textContent === 'Pick B',
    );
    expect(pick).toBeDefined();
    act(() => pick!.click());
    expect(chosen).toHaveBeenCalledWith('B');
    expect(document.querySelector('[role="menuitem"]')).toBeNull();
    act(() => root.unmount());
    host.remove();
  });
});

describe('Reveal Formatting items', () => {
  const run = (text: string, extra: JsonObject) => ({ kind: 'run', value: { text, ...extra } });
  const doc: DocumentData = {
    body: [
      {
        kind: 'paragraph',
        value: { id: 1, props: { style: 'Heading1' }, inlines: [run('head', {})] },
      },
      {
        kind: 'paragraph',
        value: {
          id: 2,
          props: { numbering: { numId: 4, level: 1 }, outlineLevel: 2 },
          inlines: [
            run('fx', {
              props: {
                scale: 90,
                position: -6,
                kerning: 24,
                charSpacing: -10,
                emboss: true,
                hidden: true,
              },
            }),
          ],
        },
      },
    ] as never,
    numbering: {
      defs: [
        {
          id: 4,
          levels: [
            { kind: 'decimal', text: '%1.' },
            { kind: 'decimal', text: '%2.' },
          ],
        },
      ],
    } as never,
  };
  const items = (id: number) => {
    const editor = editorWith(doc);
    select(editor, at(editor, id, 1));
    return Object.fromEntries(
      [...fontItems(sheet, editor.state, t), ...paragraphItems(sheet, editor.state, t)].map((i) => [
        i.key,
        [i.value, i.source.kind === 'style' ? i.source.name : i.source.kind],
      ]),
    );
  };
  it.each([
    [1, 'allCaps', ['write.styles.yes', 'write.style.heading{"n":1}']],
    [1, 'charSpacing', ['write.font.expanded 1.5 pt', 'write.style.heading{"n":1}']],
    [1, 'outlineLevel', ['write.outlineLevelN{"n":1}', 'write.style.heading{"n":1}']],
    [1, 'numbering', undefined],
    [2, 'charSpacing', ['write.font.condensed 0.5 pt', 'direct']],
    [2, 'scale', ['90 %', 'direct']],
    [2, 'position', ['write.font.lowered 3 pt', 'direct']],
    [2, 'kerning', ['12 pt', 'direct']],
    [2, 'emboss', ['write.styles.yes', 'direct']],
    [2, 'hidden', ['write.styles.yes', 'direct']],
    [2, 'allCaps', undefined],
    [2, 'outlineLevel', ['write.outlineLevelN{"n":3}', 'direct']],
    [2, 'numbering', ['write.styles.levelN{"n":2}', 'direct']],
  ])('paragraph %i: %s', (id, key, expected) => expect(items(id)[key]).toEqual(expected));

  it('the section items come from the section at the cursor', () => {
    const editor = editorWith({
      body: [para(1, 'first', { sectionEnd: 7 }), para(2, 'second')],
    });
    const sections = [
      {
        id: 7,
        page: {
          width: 16838,
          height: 11906,
          margins: { left: 567, right: 567, top: 567, bottom: 567 },
        },
      },
      { id: 8 },
    ] as never;
    const page = { width: 11906, height: 16838, margins: {} };
    const shown = (id: number) => {
      select(editor, at(editor, id, 1));
      return sectionItems(caretPage(editor.state, sections, page) ?? null, t).find(
        (i) => i.key === 'orientation',
      )?.value;
    };
    expect(shown(1)).toBe('print.landscape');
    expect(shown(2)).toBe('print.portrait');
  });
});
