// The editor context menu's items for each kind of place: the groups shown,
// their separators, which items work now and what the working ones do.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Editor } from '@tiptap/core';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import { translate } from '../src/app/i18n/translator';
import type { MenuEntry } from '../src/app/controls/buttons';
import { menuItems, menuState } from '../src/write/frame/EditorContextMenu';
import type { WriteFeatures } from '../src/write/features/features';
import type { SyncController } from '../src/write/sync/controller';
import { UiStore } from '../src/write/features/uiState';
import { richDocument } from './fixtures/documents';
import { at, editorWith } from './editorHarness';

let editor: Editor | null = null;
afterEach(() => editor?.destroy());

/** The items as ids, "-" for separators and brackets around disabled ones. */
function shown(entries: MenuEntry[]): string[] {
  return entries.map((e) => ('separator' in e ? '-' : e.disabled ? `(${e.id})` : e.id));
}

function setUp() {
  editor = editorWith(richDocument);
  const run = vi.fn(() => Promise.resolve());
  const ui = new UiStore();
  const actions = {
    editor,
    ctl: { run, pushError: vi.fn() } as unknown as SyncController,
    features: { ui } as unknown as WriteFeatures,
    t: translate,
  };
  return { e: editor, run, ui, items: () => menuItems(menuState(editor!.state), actions) };
}

const head = ['(cut)', '(copy)', 'paste', '-'];
const tail = ['-', 'new-comment', '-', 'paragraph', 'clear'];

describe('the editor context menu', () => {
  it.each<[string, (e: Editor) => void, string[]]>([
    ['a plain paragraph', (e) => caret(e, 2, 3), [...head, 'link', ...tail]],
    [
      'selected text, which fields may update',
      (e) => select(e, 2, 0, 5),
      ['cut', 'copy', 'paste', '-', 'link', 'update-field', 'toggle-codes', ...tail],
    ],
    ['a link', (e) => caret(e, 3, 29), [...head, 'edit-link', 'open-link', 'remove-link', ...tail]],
    [
      'beside a field',
      (e) => caret(e, 3, 44),
      [...head, 'link', 'update-field', 'toggle-codes', ...tail],
    ],
    [
      'a list paragraph',
      (e) => caret(e, 7, 2),
      [...head, 'link', '-', 'restart-list', 'continue-list', 'numbering-value', ...tail],
    ],
    [
      'a table',
      (e) => caret(e, 18, 0),
      [
        ...head,
        'row-above',
        'row-below',
        'col-left',
        'col-right',
        '-',
        'delete-row',
        'delete-col',
        'delete-table',
        '-',
        // One cell is no merge.
        '(merge-cells)',
        'split-cells',
        '-',
        'row-height',
        'table-props',
        '-',
        'link',
        ...tail,
      ],
    ],
    [
      'a picture',
      (e) => pick(e, 'image'),
      [
        'cut',
        'copy',
        'paste',
        '-',
        'alt',
        'reset',
        'delete-picture',
        '-',
        'link',
        'update-field',
        'toggle-codes',
        ...tail,
      ],
    ],
    ['a footnote', (e) => caret(e, 35, 2), [...head, 'link', 'convert-note', ...tail]],
  ])('in %s', (_name, place, expected) => {
    const { e, items } = setUp();
    place(e);
    expect(shown(items())).toEqual(expected);
  });

  it('names the conversion by the note kind and runs the list commands', () => {
    const { e, items, run, ui } = setUp();
    caret(e, 35, 2);
    const entries = items();
    const label = (id: string) =>
      (entries.find((x) => !('separator' in x) && x.id === id) as { label: string }).label;
    expect(label('convert-note')).toBe('Convert to Endnote');
    (
      entries.find((x) => !('separator' in x) && x.id === 'convert-note') as { onSelect(): void }
    ).onSelect();
    expect(run).toHaveBeenLastCalledWith({
      type: 'convertNotes',
      ids: [expect.any(Number)],
      to: 'end',
    });
    run.mockClear();
    caret(e, 7, 2);
    const list = items();
    const choose = (id: string) =>
      (list.find((x) => !('separator' in x) && x.id === id) as { onSelect(): void }).onSelect();
    choose('restart-list');
    choose('continue-list');
    expect(run.mock.calls).toEqual([
      [{ type: 'restartList', block: 7, start: 1 }],
      [{ type: 'continueList', block: 7 }],
    ]);
    choose('numbering-value');
    expect(ui.getState().dialog).toBe('numberingValue');
  });

  it('runs the table commands of the cell it opened on and opens the table dialogs', () => {
    const { e, items, run, ui } = setUp();
    caret(e, 18, 0);
    const entries = items();
    const choose = (id: string) =>
      (entries.find((x) => !('separator' in x) && x.id === id) as { onSelect(): void }).onSelect();
    for (const id of ['row-above', 'col-right', 'delete-table']) choose(id);
    expect(run.mock.calls.map((call) => (call as unknown[])[0])).toEqual([
      { type: 'insertTableRow', table: 10, at: expect.any(Number) },
      { type: 'insertTableCol', table: 10, at: expect.any(Number) },
      { type: 'deleteBlocks', ids: [10] },
    ]);
    choose('split-cells');
    expect(ui.getState().dialog).toBe('splitCells');
    choose('row-height');
    expect(ui.getState().dialog).toBe('rowHeight');
    choose('table-props');
    expect(ui.getState().dialog).toBe('tableProps');
  });
});

function caret(e: Editor, id: number, offset: number): void {
  e.view.dispatch(e.state.tr.setSelection(TextSelection.create(e.state.doc, at(e, id, offset))));
}

function select(e: Editor, id: number, from: number, to: number): void {
  e.view.dispatch(
    e.state.tr.setSelection(TextSelection.create(e.state.doc, at(e, id, from), at(e, id, to))),
  );
}

function pick(e: Editor, type: string): void {
  let pos = -1;
  e.state.doc.descendants((node, p) => {
    if (pos < 0 && node.type.name === type) pos = p;
  });
  e.view.dispatch(e.state.tr.setSelection(NodeSelection.create(e.state.doc, pos)));
}
