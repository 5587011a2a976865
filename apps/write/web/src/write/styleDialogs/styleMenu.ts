// The style menu of one style, shared by the Styles pane and the Home tab's
// style gallery (which has no delete entry).
import type { Editor } from '@tiptap/core';
import type { MenuEntry } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import { cursorPoint } from '../editor/operations';
import type { UiStore } from '../features/uiState';
import { defaultStyle, type Style, type StyleSheet } from '../styles/resolve';
import { styleDisplayName, styleUsage } from '../styles/styleLists';
import type { SyncController } from '../sync/controller';
import { selectAllInstances } from './selectInstances';

export interface StyleMenuContext {
  editor: Editor;
  controller: Pick<SyncController, 'run' | 'api' | 'pushError'>;
  ui: UiStore;
  sheet: StyleSheet | null;
  t: Translate;
}

export function styleMenu(
  { editor, controller, ui, sheet, t }: StyleMenuContext,
  style: Style,
  place: 'pane' | 'gallery',
): MenuEntry[] {
  const name = styleDisplayName(style, t);
  const setDialog = (styleDialog: Record<string, string>) => ui.set({ styleDialog });
  const count = styleUsage(sheet, editor.state.doc).get(style.id) ?? 0;
  const entries: MenuEntry[] = [
    {
      id: 'update',
      label: t('write.styles.updateToMatch', { name }),
      disabled: cursorPoint(editor.state) === null,
      onSelect: () => {
        const at = cursorPoint(editor.state);
        if (at)
          void controller.run({
            type: 'updateStyleFromSelection',
            id: style.id,
            block: at.block,
            offset: at.offset,
          });
      },
    },
    {
      id: 'modify',
      label: t('write.styles.modifyDots'),
      onSelect: () => setDialog({ mode: 'modify', id: style.id }),
    },
    {
      id: 'selectAll',
      label: count > 0 ? t('write.styles.selectAll', { count }) : t('write.styles.selectAllNone'),
      disabled: count === 0,
      onSelect: () => void selectAllInstances(editor, controller, ui, style.id),
    },
    {
      id: 'rename',
      label: t('write.styles.renameDots'),
      onSelect: () => setDialog({ mode: 'rename', id: style.id }),
    },
    {
      id: 'gallery',
      label: t(
        style.quickFormat === true
          ? 'write.styles.removeFromGallery'
          : 'write.styles.addToGalleryCmd',
      ),
      onSelect: () =>
        void controller.run({
          type: 'updateStyle',
          id: style.id,
          patch: { quickFormat: style.quickFormat !== true },
        }),
    },
  ];
  if (place === 'gallery') return entries;
  return [
    ...entries,
    { separator: true },
    {
      id: 'delete',
      label: t('write.styles.deleteDots', { name }),
      disabled: style.custom !== true || defaultStyle(sheet, style.kind)?.id === style.id,
      onSelect: () => setDialog({ mode: 'delete', id: style.id }),
    },
  ];
}
