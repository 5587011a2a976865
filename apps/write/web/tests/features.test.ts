// The window's UI state and the editor features extension: keys, plain-text
// paste, the editor's attributes and the watcher over controller and state.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { schemaExtensions } from '../src/write/schema/extensions';
import { syncExtension } from '../src/write/editor/syncExtension';
import { listKeys } from '../src/write/editor/listKeys';
import { SyncController } from '../src/write/sync/controller';
import { WriteFeatures, writeFeaturesExtension } from '../src/write/features/features';
import { keyboardShortcuts, keymap, type LaterFeature } from '../src/write/frame/keymap';
import { fittedSize, imageFiles } from '../src/write/features/pictureFiles';
import { initialUiState, OPTIONS_KEY, readOptions, UiStore } from '../src/write/features/uiState';
import { dialogIds } from '../src/write/features/dialogIds';
import { dialogHosts } from '../src/write/features/dialogHosts';
import { STYLE_ELEMENT_ID } from '../src/write/styles/styleCss';
import {
  columnMargins,
  columnOf,
  isUnequal,
  unequalColumns,
} from '../src/write/features/unequalColumns';
import { documentNode } from '../src/write/convert/toEditor';
import type { DocumentData } from '../src/write/model/types';
import { para } from './fixtures/documents';
import { builtInStyles } from './fixtures/styles';
import { ScriptedBackend } from './syncHarness';
import { at, editorWith, pressKey } from './editorHarness';

const doc: DocumentData = {
  styles: builtInStyles,
  body: [
    para(1, 'Plain text'),
    para(2, 'Heading', { style: 'Heading2' }),
    {
      kind: 'paragraph',
      value: {
        id: 3,
        props: { numbering: { numId: 5, level: 0 } },
        inlines: [{ kind: 'run', value: { text: 'Item' } }],
      },
    },
  ],
  numbering: { defs: [{ id: 5, levels: [{ kind: 'bullet', text: '•' }] }] },
};

let editor: Editor | null = null;
afterEach(() => editor?.destroy());

async function setUp(data: DocumentData = doc) {
  const backend = new ScriptedBackend(data);
  const controller = new SyncController(backend);
  const features = new WriteFeatures(controller);
  editor = new Editor({
    extensions: [
      ...schemaExtensions(),
      syncExtension(controller),
      listKeys(controller),
      writeFeaturesExtension(features),
    ],
  });
  await controller.newDocument();
  return { backend, controller, features, ui: features.ui, editor };
}

function cursor(e: Editor, id: number, offset: number) {
  e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, at(e, id, offset))));
}

const blocks = (e: Editor) =>
  e.state.doc.content.content.map((n) =>
    n.type.name === 'heading'
      ? `h${n.attrs.level}:${n.textContent}`
      : `${n.type.name}:${n.textContent}`,
  );

describe('the UI state', () => {
  it('merges changes into a new record and tells its listeners', () => {
    const ui = new UiStore(initialUiState(readOptions(null)));
    const before = ui.getState();
    let calls = 0;
    ui.subscribe(() => calls++);
    ui.set({ ruler: false });
    expect(ui.getState()).not.toBe(before);
    expect(ui.getState()).toMatchObject({
      ruler: false,
      view: 'print',
      styleFilter: 'recommended',
    });
    ui.openFind(true);
    ui.closeFind();
    ui.openFind(false);
    expect(ui.getState().find).toEqual({ open: true, replace: false, seed: 2 });
    ui.openDialog('headerFooter', 'footer');
    expect(ui.getState()).toMatchObject({ dialog: 'headerFooter', headerFooterFocus: 'footer' });
    ui.openDialog(null);
    expect(ui.getState()).toMatchObject({ dialog: null, headerFooterFocus: 'header' });
    ui.setComments({ active: 'c1' });
    expect(ui.getState().comments).toMatchObject({ active: 'c1', show: true, markup: 'all' });
    expect(calls).toBe(7);
  });

  it.each([
    [null, { rulerUnit: null, smartQuotes: true, ordinals: false }],
    ['{broken', { rulerUnit: null, smartQuotes: true, ordinals: false }],
    [
      '{"rulerUnit":"mm","autoCorrect":{"ordinals":true,"dashes":"no"}}',
      { rulerUnit: null, dashes: true, ordinals: true },
    ],
    [
      '{"rulerUnit":"in","autoCorrect":{"smartQuotes":false}}',
      { rulerUnit: 'in', smartQuotes: false },
    ],
  ])('stored options %j read as %j', (text, expected) => {
    const storage = { getItem: (k: string) => (k === OPTIONS_KEY ? text : null) } as Storage;
    const { rulerUnit, autoCorrect } = readOptions(storage);
    expect({ rulerUnit, ...autoCorrect }).toMatchObject(expected);
  });
});

describe('the contributed dialogs', () => {
  const state = initialUiState(readOptions(null));
  // The File view shows its New gallery itself.
  const hosted = dialogIds.filter((id) => id !== 'newDocument');

  it.each(hosted)('%s is shown by one host', (id) => {
    expect(dialogHosts().filter((host) => host.wanted({ ...state, dialog: id }))).toHaveLength(1);
  });

  it('are wanted by the style dialog and the Apply Styles box, none while nothing is asked for', () => {
    const wanting = (patch: Partial<typeof state>) =>
      dialogHosts().filter((host) => host.wanted({ ...state, ...patch })).length;
    expect(wanting({})).toBe(0);
    expect(wanting({ applyStyles: true })).toBe(1);
    expect(wanting({ styleDialog: { kind: 'paragraph' } })).toBe(1);
    expect(wanting({ dialog: 'newDocument' })).toBe(0);
  });

  it('load their hosts from their modules', async () => {
    for (const host of dialogHosts()) expect(typeof (await host.load())).toBe('function');
  });
});

describe('the features extension', () => {
  it('pastes plain text as paragraphs shaped like the one pasted into', async () => {
    const { editor: e } = await setUp();
    const paste = (text: string) =>
      e.view.dispatch(
        e.state.tr.replaceSelection(
          e.view.someProp('clipboardTextParser', (f) =>
            f(text, e.state.selection.$from, true, e.view),
          )!,
        ),
      );
    cursor(e, 2, 7);
    paste('one\r\ntwo\rthree\n');
    expect(blocks(e).slice(1, 4)).toEqual(['h2:Headingone', 'h2:two', 'h2:three']);
    cursor(e, 3, 4);
    paste('a\n\nb');
    const list = e.state.doc.lastChild!;
    expect(list.type.name).toBe('bulletList');
    expect(list.content.content.map((item) => item.textContent)).toEqual(['Itema', '', 'b']);
  });

  it('types a tab in a plain paragraph but leaves Tab in a list to the list', async () => {
    const { editor: e } = await setUp();
    cursor(e, 1, 5);
    expect(pressKey(e, 'Tab')).toBe(true);
    expect(e.state.doc.firstChild!.textContent).toBe('Plain\t text');
    cursor(e, 3, 4);
    pressKey(e, 'Tab');
    expect(e.state.doc.textContent).not.toContain('Item\t');
  });

  it('turns the border painter off with Escape, then lets Escape through', async () => {
    const { editor: e, ui } = await setUp();
    ui.set({ borderPainter: true });
    expect(pressKey(e, 'Escape')).toBe(true);
    expect(ui.getState().borderPainter).toBe(false);
    expect(pressKey(e, 'Escape')).toBe(false);
  });

  it('keeps the editor attributes in step with the UI state', async () => {
    const { editor: e, ui } = await setUp();
    const dom = e.view.dom;
    expect(dom.getAttribute('data-testid')).toBe('editor');
    expect(dom.getAttribute('spellcheck')).toBe('true');
    expect(dom.getAttribute('lang')).toBe('en');
    expect(dom.getAttribute('data-hyphenate')).toBe('none');
    ui.set({ gridlines: false, hiddenText: true, spellcheck: false });
    expect(dom.classList.contains('hide-gridlines')).toBe(true);
    expect(dom.classList.contains('show-hidden')).toBe(true);
    expect(dom.getAttribute('spellcheck')).toBe('false');
  });

  it('publishes the style sheet and follows the controller', async () => {
    const { controller, ui, features } = await setUp();
    const element = () => document.getElementById(STYLE_ELEMENT_ID)!;
    expect(element().textContent).toContain('.tiptap-content h2');
    controller.styles = { styles: [{ id: 'Only', kind: 'paragraph', isDefault: true }] };
    controller.set({});
    expect(element().textContent).not.toContain('h2');
    expect(features.styleSheet?.styles.map((s) => s.id)).toEqual(['Only']);

    // A deleted active comment leaves the UI state.
    ui.setComments({ active: 'c1', editing: 'c1' });
    controller.comments = [{ id: 'c2' }];
    controller.set({});
    expect(ui.getState().comments).toMatchObject({ active: null, editing: null });

    // Draft view forgets the print layout's frame and reports no page count.
    ui.set({ frame: { header: 1 }, layout: {}, pages: 3 });
    expect(controller.saveStats?.()).toEqual({ pages: 3 });
    ui.set({ view: 'draft' });
    expect(ui.getState().frame).toBeNull();
    expect(controller.saveStats?.()).toEqual({});
  });

  it('toggles headings and opens dialogs and panes from its keys', async () => {
    const { editor: e, ui } = await setUp();
    const press = (key: string, init: KeyboardEventInit) =>
      e.view.someProp('handleKeyDown', (f) =>
        f(e.view, new KeyboardEvent('keydown', { key, cancelable: true, ...init })),
      );
    cursor(e, 1, 0);
    press('2', { ctrlKey: true, altKey: true, keyCode: 50 });
    expect(e.state.doc.firstChild!.type.name).toBe('heading');
    press('2', { ctrlKey: true, altKey: true, keyCode: 50 });
    expect(e.state.doc.firstChild!.type.name).toBe('paragraph');
    cursor(e, 1, 3);
    press('=', { ctrlKey: true, keyCode: 187 });
    expect(e.state.storedMarks?.map((m) => m.type.name)).toEqual(['subscript']);
    press('+', { ctrlKey: true, shiftKey: true, keyCode: 187 });
    expect(e.state.storedMarks?.map((m) => m.type.name)).toEqual(['superscript']);
    // Over a selection too: subscript text becomes superscript.
    e.view.dispatch(
      e.state.tr.setSelection(TextSelection.create(e.state.doc, at(e, 1, 0), at(e, 1, 5))),
    );
    press('=', { ctrlKey: true, keyCode: 187 });
    press('+', { ctrlKey: true, shiftKey: true, keyCode: 187 });
    expect(e.state.doc.firstChild!.firstChild!.marks.map((m) => m.type.name)).toEqual([
      'superscript',
    ]);
    press('d', { ctrlKey: true });
    expect(ui.getState().dialog).toBe('font');
    press('F10', { altKey: true });
    press('S', { ctrlKey: true, altKey: true, shiftKey: true, keyCode: 83 });
    expect(ui.getState()).toMatchObject({ selectionPane: true, stylesPane: true });
  });
});

describe('the keymap', () => {
  // Every key of the editor's map: what it does, and the feature still to come that binds it.
  it.each<[string, string, LaterFeature | null]>([
    ['Tab', 'insertTab', null],
    ['Tab', 'nextCell', null],
    ['Shift-Tab', 'previousCell', null],
    ['Mod-Shift-k', 'toggleSmallCaps', null],
    ['Mod-Shift-a', 'toggleAllCaps', null],
    ['Mod-Shift-d', 'toggleDoubleUnderline', null],
    ['Mod-Shift-w', 'toggleWordsUnderline', null],
    ['Mod-b', 'toggleBold', null],
    ['Mod-i', 'toggleItalic', null],
    ['Mod-u', 'toggleUnderline', null],
    ['Mod-Alt-1', 'toggleHeading1', null],
    ['Mod-Alt-2', 'toggleHeading2', null],
    ['Mod-Alt-3', 'toggleHeading3', null],
    ['Backspace', 'joinTables', null],
    ['Backspace', 'backspaceAtParagraphStart', null],
    ['Delete', 'joinTables', null],
    ['Mod-Shift-Enter', 'splitTable', null],
    ['Escape', 'endPainters', null],
    ['Mod-Enter', 'insertPageBreak', null],
    ['Mod-Shift-s', 'focusApplyStyles', null],
    ['Alt-F10', 'toggleSelectionPane', null],
    ['Shift-F1', 'toggleRevealFormatting', null],
    ['Mod-Alt-Shift-s', 'toggleStylesPane', null],
    ['Mod-Space', 'clearCharacterFormatting', null],
    ['Mod-Alt-f', 'insertFootnote', null],
    ['Mod-Alt-d', 'insertEndnote', null],
    ['Mod-Alt-m', 'newComment', null],
    ['Mod-k', 'openLinkDialog', null],
    ['Mod-g', 'openGoToDialog', null],
    ['F5', 'openGoToDialog', null],
    ['Mod-d', 'openFontDialog', null],
    ['F9', 'updateFields', null],
    ['Alt-F9', 'toggleAllFieldCodes', null],
    ['Shift-F9', 'toggleFieldCodes', null],
    ['Mod-F11', 'lockFields', null],
    ['Mod-Shift-F11', 'unlockFields', null],
    ['Alt-Shift-d', 'insertDateField', null],
    ['Mod-=', 'toggleSubscript', null],
    ['Mod-Shift-=', 'toggleSuperscript', null],
    ['Mod-+', 'toggleSuperscript', null],
  ])('%s: %s (later: %s)', (key, action, later) => {
    const binding = keymap.find((b) => b.keys.includes(key) && b.action === action);
    expect(binding).toBeDefined();
    expect(binding!.later ?? null).toBe(later);
    // A key is either done now or left to its feature, never both or neither.
    expect(!!binding!.run).toBe(later === null);
  });

  it('binds only what is built: a later key is left to the editor', async () => {
    const { editor: e, controller } = await setUp();
    const shortcuts = keyboardShortcuts(keymap, () => e, new WriteFeatures(controller));
    expect(Object.keys(shortcuts)).toContain('F9');
    expect(Object.keys(shortcuts)).toContain('Mod-Shift-k');
    expect(Object.keys(shortcuts)).toContain('Mod-k');
  });

  it('says so when the document has no style for the heading key, and changes nothing', async () => {
    const styles = builtInStyles.styles as { id: string }[];
    const {
      editor: e,
      controller,
      backend,
    } = await setUp({
      ...doc,
      styles: { ...builtInStyles, styles: styles.filter((s) => s.id !== 'Heading2') },
    });
    await controller.idle();
    const sent = backend.commands.length;
    const heading = (level: number) => {
      const event = new KeyboardEvent('keydown', {
        key: String(level),
        ctrlKey: true,
        altKey: true,
      });
      return e.view.someProp('handleKeyDown', (f) => f(e.view, event)) ?? false;
    };
    cursor(e, 1, 2);
    expect(heading(2)).toBe(true);
    expect(blocks(e)[0]).toBe('paragraph:Plain text');
    expect(controller.getState().toasts.map((t) => t.message)).toEqual([
      'This document has no “Heading 2” style.',
    ]);
    // A paragraph that has the style anyway still turns back to plain text.
    cursor(e, 2, 2);
    expect(heading(2)).toBe(true);
    expect(blocks(e)[1]).toBe('paragraph:Heading');
    cursor(e, 1, 2);
    expect(heading(1)).toBe(true);
    expect(blocks(e)[0]).toBe('h1:Plain text');
    await controller.idle();
    expect(backend.commands.slice(sent).map((c) => c.style)).toEqual(['Normal', 'Heading1']);
    expect(controller.getState().toasts).toHaveLength(1);
  });

  it('ends the border painter first and the format painter with a second Escape', async () => {
    const { editor: e, ui, features } = await setUp();
    cursor(e, 1, 2);
    features.painter.copy(e.state, false);
    ui.set({ borderPainter: true });
    expect(e.view.dom.classList.contains('format-painter')).toBe(true);
    expect(pressKey(e, 'Escape')).toBe(true);
    expect(ui.getState().borderPainter).toBe(false);
    expect(features.painter.active).toBe(true);
    expect(pressKey(e, 'Escape')).toBe(true);
    expect(features.painter.active).toBe(false);
    expect(e.view.dom.classList.contains('format-painter')).toBe(false);
    expect(pressKey(e, 'Escape')).toBe(false);
  });
});

describe('the format painter', () => {
  it('copies the formatting at the cursor and paints the word at another', async () => {
    const { editor: e, features } = await setUp();
    const bold = e.schema.marks.bold!.create();
    e.view.dispatch(e.state.tr.addMark(at(e, 1, 0), at(e, 1, 5), bold));
    cursor(e, 1, 2);
    const painter = features.painter;
    painter.copy(e.state, false);
    // In white space there is nothing to paint: the painter stays on.
    e.view.dispatch(e.state.tr.insertText('  ', at(e, 1, 10)));
    cursor(e, 1, 11);
    expect(painter.paste(e.view)).toBe(false);
    expect(painter.active).toBe(true);
    cursor(e, 1, 8);
    expect(painter.paste(e.view)).toBe(true);
    expect(painter.active).toBe(false);
    const { from, to } = e.state.selection;
    expect(e.state.doc.textBetween(from, to)).toBe('text');
    expect(e.state.doc.rangeHasMark(from, to, e.schema.marks.bold!)).toBe(true);
  });

  it('keeps painting while sticky, and takes a paragraph start from its first text', async () => {
    const { editor: e, features } = await setUp();
    const italic = e.schema.marks.italic!.create();
    e.view.dispatch(e.state.tr.addMark(at(e, 2, 0), at(e, 2, 7), italic));
    cursor(e, 2, 0);
    features.painter.copy(e.state, true);
    e.view.dispatch(
      e.state.tr.setSelection(TextSelection.create(e.state.doc, at(e, 1, 0), at(e, 1, 5))),
    );
    expect(features.painter.paste(e.view)).toBe(true);
    expect(features.painter.isSticky).toBe(true);
    expect(e.state.doc.firstChild!.firstChild!.marks.map((m) => m.type.name)).toEqual(['italic']);
  });
});

describe('picture files', () => {
  it.each([
    [{ width: 300, height: 200 }, 600, { width: 2857500, height: 1905000 }],
    [{ width: 1200, height: 600 }, 600, { width: 5715000, height: 2857500 }],
    [{ width: 0, height: 50 }, 600, { width: 914400, height: 476250 }],
  ])('a picture of %j fits %i px as %j EMU', (natural, available, size) =>
    expect(fittedSize(natural, available)).toEqual(size),
  );

  it('takes the image files of a paste, else its image items', () => {
    const png = new File(['x'], 'chart.png', { type: 'image/png' });
    const text = new File(['x'], 'notes.txt', { type: 'text/plain' });
    const data = (files: File[], items: { kind: string; type: string; file: File }[] = []) =>
      ({
        files,
        items: items.map((i) => ({ kind: i.kind, type: i.type, getAsFile: () => i.file })),
      }) as unknown as DataTransfer;
    expect(imageFiles(data([text, png]))).toEqual([png]);
    expect(imageFiles(data([text], [{ kind: 'file', type: 'image/png', file: png }]))).toEqual([
      png,
    ]);
    expect(imageFiles(data([], [{ kind: 'string', type: 'image/png', file: png }]))).toEqual([]);
    expect(imageFiles(null)).toEqual([]);
  });
});

describe('unequal columns', () => {
  // A 600-pixel region of two columns: 180 and 400 pixels with 20 between.
  it.each([
    ['at the left edge', 0, 1, 0, 0],
    ['past half of the first column', 310, 1, 0, 1],
    ['shifted right by its own margin', 330, 1, 190, 0],
    ['under a zoom of 2', 620, 2, 0, 1],
    ['beyond the last column', 5000, 1, 0, 1],
    ['before the first', -80, 1, 0, 0],
  ])('a block %s: x %i, zoom %i, margin %i gives column %i', (_name, x, zoom, margin, column) =>
    expect(columnOf(x, zoom, margin, 600, 2)).toBe(column),
  );
  it('moves a block from its equal column into its own box', () => {
    expect(columnMargins({ x: 0, width: 180 }, 0, 600, 2)).toEqual({ left: 0, right: 120 });
    expect(columnMargins({ x: 200, width: 400 }, 1, 600, 2)).toEqual({ left: -100, right: 0 });
  });
  it.each([
    [{ count: 2, equal: false, widths: [{ width: 1 }, { width: 2 }] }, true],
    [{ count: 2, equal: true, widths: [{ width: 1 }, { width: 2 }] }, false],
    [{ count: 2, equal: false, widths: [{ width: 1 }] }, false],
    [{ count: 1, equal: false, widths: [{ width: 1 }] }, false],
    [null, false],
  ])('%j is an unequal region: %s', (columns, unequal) => expect(isUnequal(columns)).toBe(unequal));

  // Measures wait for the next frame; a frame asked for means a measure of every region.
  afterEach(() => void vi.restoreAllMocks());
  const unequal = {
    count: 2,
    equal: false,
    spacing: 300,
    widths: [{ width: 2700 }, { width: 6000 }],
    separator: false,
  };
  const regionDoc = (columns: typeof unequal): DocumentData => ({
    body: [para(1, 'left'), para(2, 'right', { sectionEnd: 1 }), para(3, 'after')],
    sections: [{ id: 1, columns }, { id: 2 }],
  });
  const plainDoc: DocumentData = { body: [para(1, 'one'), para(3, 'after')] };
  const typing = (e: Editor) => e.view.dispatch(e.state.tr.insertText('x', at(e, 3, 1)));
  const addRegion = (e: Editor) =>
    e.view.dispatch(
      e.state.tr.replaceWith(
        0,
        e.state.doc.content.size,
        documentNode(e.schema, regionDoc(unequal)),
      ),
    );
  it.each([
    { name: 'typing without a region', start: plainDoc, edit: typing, measured: false },
    {
      name: 'an edit bringing in an unequal region',
      start: plainDoc,
      edit: addRegion,
      measured: true,
    },
    {
      name: 'typing beside an unequal region',
      start: regionDoc(unequal),
      edit: typing,
      measured: true,
    },
    {
      name: 'typing beside an equal region',
      start: regionDoc({ ...unequal, equal: true }),
      edit: typing,
      measured: false,
    },
  ])('$name measures again: $measured', ({ start, edit, measured }) => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((f) => frames.push(f));
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(600);
    const e = (editor = editorWith(start));
    e.registerPlugin(unequalColumns);
    while (frames.length) frames.shift()!(0);
    edit(e);
    expect(frames.length > 0).toBe(measured);
  });

  it('finds a region among display groups, passing over the groups without one', () => {
    const frames: FrameRequestCallback[] = [];
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((f) => frames.push(f));
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(600);
    const filler = (from: number) => Array.from({ length: 60 }, (_, i) => para(from + i, 'filler'));
    const region = regionDoc(unequal);
    const e = (editor = editorWith({
      ...region,
      body: [...filler(100), ...region.body, ...filler(200)],
    }));
    expect(e.state.doc.firstChild!.type.name).toBe('blockGroup');
    e.registerPlugin(unequalColumns);
    while (frames.length) frames.shift()!(0);
    // The region is the first section: the filler before it and its own two paragraphs.
    expect(e.view.dom.querySelectorAll('[data-ucol]')).toHaveLength(62);
  });
});
