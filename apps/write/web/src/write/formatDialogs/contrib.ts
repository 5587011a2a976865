// What the formatting dialogs contribute: the Font, Paragraph, Tabs and
// Borders and Shading dialogs on the selection.
import { contributeDialogs, showing } from '../features/dialogHosts';

export function contributeFormatDialogs(): void {
  contributeDialogs({
    wanted: showing('font', 'paragraph', 'tabs', 'bordersShading'),
    load: () => import('./FormatDialogs').then((m) => m.FormatDialogs),
  });
}
