// What styles contribute: the Styles pane, the style dialogs with the Apply
// Styles box, and Manage Styles.
import { contributeDialogs, showing } from '../features/dialogHosts';
import { contributePane, paneWhile } from '../features/panes';
import { StylesPane } from './StylesPane';

export function contributeStyles(): void {
  contributePane('right', paneWhile('stylesPane', StylesPane));
  contributeDialogs({
    wanted: (state) => state.styleDialog !== null || state.applyStyles,
    load: () => import('./StyleDialogs').then((m) => m.StyleDialogs),
  });
  contributeDialogs({
    wanted: showing('manageStyles'),
    load: () => import('./ManageStylesDialog').then((m) => m.ManageStylesHost),
  });
}
