// The context menu's link, field and note items.
import type { Editor } from '@tiptap/core';
import type { MenuEntry } from '../../app/controls/buttons';
import type { Translate } from '../../app/i18n/translator';
import type { WriteFeatures } from '../features/features';
import type { MenuState } from '../features/contextMenu';
import type { SyncController } from '../sync/controller';
import { toggleSelectedCodes, updateFields } from './fields';
import { followLink, linkContext, removeLinkCommand } from './links';
import { noteAtCaret } from './notes';

export function referenceItems(
  state: MenuState,
  actions: { editor: Editor; controller: SyncController; features: WriteFeatures; t: Translate },
): MenuEntry[] {
  const { editor, controller, features, t } = actions;
  const view = editor.view;
  const openLink = () => features.ui.openDialog('link');
  const items: MenuEntry[] = state.link
    ? [
        { id: 'edit-link', label: t('write.link.edit'), onSelect: openLink },
        {
          id: 'open-link',
          label: t('write.link.open'),
          onSelect: () => {
            const link = linkContext(view.state)?.link;
            if (link && followLink(view, link) === 'missing')
              controller.showInfo(t('write.link.missing'));
          },
        },
        {
          id: 'remove-link',
          label: t('write.link.remove'),
          onSelect: () => {
            const command = removeLinkCommand(view.state);
            if (command) void controller.run(command);
          },
        },
      ]
    : [{ id: 'link', label: t('write.link.insertDots'), shortcut: 'Mod+K', onSelect: openLink }];
  // The field and note items follow the link group without a separator.
  if (state.field)
    items.push(
      {
        id: 'update-field',
        label: t('write.updateField'),
        shortcut: 'F9',
        onSelect: () => void updateFields(view, controller, () => features.fieldContext()),
      },
      {
        id: 'toggle-codes',
        label: t('write.fields.toggleCodes'),
        shortcut: 'Shift+F9',
        onSelect: () => toggleSelectedCodes(view),
      },
    );
  if (state.note)
    items.push({
      id: 'convert-note',
      label: t(state.note === 'foot' ? 'write.notes.toEndnote' : 'write.notes.toFootnote'),
      onSelect: () => {
        const note = noteAtCaret(view);
        if (note)
          void controller.run({
            type: 'convertNotes',
            ids: [note.id],
            to: note.kind === 'foot' ? 'end' : 'foot',
          });
      },
    });
  return items;
}
