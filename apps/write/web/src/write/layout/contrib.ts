// What the page layout contributes: the Layout tab and its dialogs.
import { contributeDialogs, showing } from '../features/dialogHosts';
import { contributeTab } from '../features/ribbonLayout';
import { layoutTab } from './layoutTab';

export function contributeLayout(): void {
  contributeTab((ctx) => layoutTab(ctx, ctx.language));
  contributeDialogs({
    wanted: showing('pageSetup', 'headerFooter', 'pageNumbers', 'columns'),
    load: () => import('./LayoutDialogs').then((m) => m.LayoutDialogs),
  });
}
