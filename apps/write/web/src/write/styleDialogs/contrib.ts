// What styles contribute: the style dialogs with the Apply Styles box, and
// Manage Styles.
import { contributeDialogs, showing } from '../features/dialogHosts';

export function contributeStyles(): void {
  contributeDialogs({
    wanted: (state) => state.styleDialog !== null || state.applyStyles,
    load: () => import('./StyleDialogs').then((m) => m.StyleDialogs),
  });
  contributeDialogs({
    wanted: showing('manageStyles'),
    load: () => import('./ManageStylesDialog').then((m) => m.ManageStylesHost),
  });
}
