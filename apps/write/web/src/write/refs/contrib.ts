// What references, fields and notes contribute: the References tab.
import { contributeTab } from '../features/ribbonLayout';
import { referencesTab } from './referencesTab';

export function contributeReferences(): void {
  contributeTab((ctx) => referencesTab(ctx, ctx.features));
}
