// What the File view contributes: the word processor's Options dialog.
import { contributeDialogs, showing } from '../features/dialogHosts';

export function contributeBackstage(): void {
  contributeDialogs({
    wanted: showing('writeOptions'),
    load: () => import('./OptionsDialog').then((m) => m.OptionsHost),
  });
}
