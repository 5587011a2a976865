// What references, fields and notes contribute: the References tab and their dialogs.
import { contributeDialogs, showing } from '../features/dialogHosts';
import { contributeTab } from '../features/ribbonLayout';
import { referencesTab } from './referencesTab';

export function contributeReferences(): void {
  contributeTab((ctx) => referencesTab(ctx, ctx.features));
  contributeDialogs({
    wanted: showing(
      'link',
      'bookmark',
      'goTo',
      'caption',
      'crossRef',
      'field',
      'dateTime',
      'symbol',
    ),
    load: () => import('./RefDialogs').then((m) => m.RefDialogs),
  });
  contributeDialogs({
    wanted: showing('notes', 'convertNotes', 'separators'),
    load: () => import('./NoteDialogs').then((m) => m.NoteDialogs),
  });
}
