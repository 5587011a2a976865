// The document's context menu. A right click on the editor's surface never
// shows the browser's menu: a picture or drawing clicked becomes the
// selection, a click outside the selection moves the cursor there, and the
// items are built from the state at that moment.
import { useEffect, useState } from 'react';
import type { Editor } from '@tiptap/core';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import { ContextMenu, type Point } from '../../app/controls/contextMenu';
import type { MenuEntry } from '../../app/controls/buttons';
import { useTranslate } from '../../app/i18n/react';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import { clearFormattingCommand } from '../styles/directFormatting';
import type { WriteCommand } from '../commands';
import type { DialogId } from '../features/dialogIds';
import { menuState, type MenuActions, type MenuState } from '../features/contextMenu';
import { tableContext, type TableContext } from '../schema/tableContext';
import { runTableOperation } from '../table/actions';
import { newComment } from '../comments/actions';
import { referenceItems } from '../refs/menu';
import { resetPictureSize } from '../pictures/operations';
import { forcedMenu, selectTouchedWord } from '../touch/touchWord';
import {
  canMerge,
  deleteCols,
  deleteRows,
  deleteTable,
  insertCol,
  insertRow,
  mergeCells,
} from '../table/operations';

export { menuState, type MenuState } from '../features/contextMenu';

function paste({ editor, ctl, t }: MenuActions): void {
  const failed = () => ctl.pushError(new Error(t('write.pasteNeedsClipboard')));
  let reading: Promise<string>;
  try {
    reading = navigator.clipboard.readText();
  } catch {
    failed();
    return;
  }
  reading.then((text) => {
    if (text) editor.view.pasteText(text);
  }, failed);
}

function clipboard(editor: Editor, command: 'cut' | 'copy'): void {
  editor.view.focus();
  document.execCommand(command);
}

/** The items of the menu for that state, in their order. */
export function menuItems(state: MenuState, actions: MenuActions): MenuEntry[] {
  const { editor, ctl, features, t } = actions;
  const groups: MenuEntry[][] = [];
  groups.push([
    {
      id: 'cut',
      label: t('cmd.cut'),
      shortcut: 'Mod+X',
      disabled: state.empty,
      onSelect: () => clipboard(editor, 'cut'),
    },
    {
      id: 'copy',
      label: t('cmd.copy'),
      shortcut: 'Mod+C',
      disabled: state.empty,
      onSelect: () => clipboard(editor, 'copy'),
    },
    { id: 'paste', label: t('cmd.paste'), shortcut: 'Mod+V', onSelect: () => paste(actions) },
  ]);
  if (state.picture)
    groups.push([
      { id: 'alt', label: t('write.editAlt'), onSelect: () => features.ui.openDialog('altText') },
      {
        id: 'reset',
        label: t('write.resetPicSize'),
        onSelect: () => void resetPictureSize(editor.view, ctl),
      },
      {
        id: 'delete-picture',
        label: t('write.deletePicture'),
        shortcut: 'Delete',
        onSelect: () => void editor.chain().focus().deleteSelection().run(),
      },
    ]);
  if (state.table) {
    const table = (
      id: string,
      label: string,
      build: (ctx: TableContext) => WriteCommand | null,
      disabled = false,
    ): MenuEntry => ({
      id,
      label,
      disabled,
      onSelect: () => void runTableOperation(editor, ctl, build),
    });
    const dialog = (id: string, label: string, dialogId: DialogId): MenuEntry => ({
      id,
      label,
      onSelect: () => features.ui.openDialog(dialogId),
    });
    const ctx = tableContext(editor.state);
    groups.push(
      [
        table('row-above', t('write.rowAbove'), (c) => insertRow(c, 'above')),
        table('row-below', t('write.rowBelow'), (c) => insertRow(c, 'below')),
        table('col-left', t('write.colLeft'), (c) => insertCol(c, 'left')),
        table('col-right', t('write.colRight'), (c) => insertCol(c, 'right')),
      ],
      [
        table('delete-row', t('write.deleteRow'), deleteRows),
        table('delete-col', t('write.deleteCol'), deleteCols),
        table('delete-table', t('write.deleteTable'), deleteTable),
      ],
      [
        table('merge-cells', t('write.mergeCells'), mergeCells, !ctx || !canMerge(ctx)),
        dialog('split-cells', t('write.splitCellsDots'), 'splitCells'),
      ],
      [
        dialog('row-height', t('write.rowHeightDots'), 'rowHeight'),
        dialog('table-props', t('write.tablePropertiesDots'), 'tableProps'),
      ],
    );
  }
  groups.push(referenceItems(state, { editor, controller: ctl, features, t }));
  const block = state.list;
  if (block !== null)
    groups.push([
      {
        id: 'restart-list',
        label: t('write.restartAt1'),
        onSelect: () => void ctl.run({ type: 'restartList', block, start: 1 }),
      },
      {
        id: 'continue-list',
        label: t('write.continueNumbering'),
        onSelect: () => void ctl.run({ type: 'continueList', block }),
      },
      {
        id: 'numbering-value',
        label: t('write.setNumberingValue'),
        onSelect: () => features.ui.openDialog('numberingValue'),
      },
    ]);
  groups.push([
    {
      id: 'new-comment',
      label: t('write.comments.new'),
      shortcut: 'Mod+Alt+M',
      onSelect: () => newComment(editor, ctl, features.ui),
    },
  ]);
  groups.push([
    {
      id: 'paragraph',
      label: t('write.paragraphDots'),
      onSelect: () => features.ui.openDialog('paragraph'),
    },
    {
      id: 'clear',
      label: t('write.clearFormatting'),
      shortcut: 'Mod+Space',
      onSelect: () => {
        const command = clearFormattingCommand(editor.state, false);
        if (command) void ctl.run(command);
        else editor.view.dispatch(editor.state.tr.setStoredMarks([]));
        editor.view.focus();
      },
    },
  ]);
  return groups.flatMap((group, i) =>
    i === 0 ? group : [{ separator: true } as MenuEntry, ...group],
  );
}

/** Takes over a context-menu event: selects what was pressed and says where the menu opens. */
export function takeContextMenu(editor: Editor, event: MouseEvent): Point {
  const view = editor.view;
  const target = event.target instanceof Element ? event.target : null;
  const object = target?.closest('img, .drawing-wrap');
  const inText = target?.closest('.drawing-text');
  if (object && !inText && view.dom.contains(object)) {
    const pos = view.posAtDOM(object, 0);
    const at = view.state.doc.resolve(pos);
    const node = at.nodeAfter ?? view.state.doc.nodeAt(pos);
    const start = at.nodeAfter ? pos : pos - 1;
    if (node && (node.type.name === 'image' || node.type.name === 'drawing'))
      view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, start)));
  } else {
    const hit = view.posAtCoords({ left: event.clientX, top: event.clientY });
    const { from, to } = view.state.selection;
    if (hit && (hit.pos < from || hit.pos > to))
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, hit.pos)));
  }
  return { x: event.clientX, y: event.clientY };
}

export function EditorContextMenu({
  editor,
  ctl,
  features,
}: {
  editor: Editor | null;
  ctl: SyncController;
  features: WriteFeatures;
}) {
  const t = useTranslate();
  const [menu, setMenu] = useState<{ at: Point; items: MenuEntry[] } | null>(null);
  useEffect(() => {
    if (!editor) return;
    const dom = editor.view.dom;
    const onContextMenu = (event: MouseEvent) => {
      event.preventDefault();
      let at: Point = { x: event.clientX, y: event.clientY };
      if (!forcedMenu(event)) {
        const word = selectTouchedWord(editor.view, event);
        if (word === 'bar') return;
        if (!word) at = takeContextMenu(editor, event);
      }
      setMenu({ at, items: menuItems(menuState(editor.state), { editor, ctl, features, t }) });
    };
    dom.addEventListener('contextmenu', onContextMenu);
    return () => dom.removeEventListener('contextmenu', onContextMenu);
  }, [editor, ctl, features, t]);
  return (
    <ContextMenu
      at={menu?.at ?? null}
      label={t('write.editor')}
      items={menu?.items ?? []}
      onClose={() => setMenu(null)}
    />
  );
}
