// What the page layout contributes: the Layout tab.
import { contributeTab } from '../features/ribbonLayout';
import { layoutTab } from './layoutTab';

export function contributeLayout(): void {
  contributeTab((ctx) => layoutTab(ctx, ctx.language));
}
