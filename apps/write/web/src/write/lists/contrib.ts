// What lists contribute: their dialogs.
import { contributeDialogs, showing } from '../features/dialogHosts';

export function contributeLists(): void {
  contributeDialogs({
    wanted: showing('numberFormat', 'bulletFormat', 'numberingValue'),
    load: () => import('./ListDialogs').then((m) => m.ListDialogs),
  });
}
