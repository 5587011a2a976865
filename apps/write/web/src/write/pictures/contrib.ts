// What pictures and drawings contribute: their views in the editor, the
// picture and shape tools' tabs, the Layout tab's Arrange group, the
// Selection pane and their dialogs.
import { contributeDialogs, showing } from '../features/dialogHosts';
import { contributePane, paneWhile } from '../features/panes';
import { contributeGroup, contributeTab } from '../features/ribbonLayout';
import { registerNodeHtml, registerNodeView } from '../schema/extensions';
import { arrangeEntries } from './arrangeControls';
import { selectedObjectAttrs } from './drawingFormat';
import { pictureFormatTab } from './pictureTab';
import { shapeFormatTab } from './shapeFormatTab';
import { drawingHtml } from './drawingHtml';
import { DrawingView } from './drawingView';
import { PictureView } from './pictureView';
import { SelectionPane } from './SelectionPane';

export function contributePictures(): void {
  registerNodeView(
    'image',
    ({ resolveMedia, page }) =>
      ({ node, view, getPos }) =>
        new PictureView(node, view, getPos, { resolveMedia, page }),
  );
  registerNodeView(
    'drawing',
    ({ innerEditor, page, resolveMedia }) =>
      ({ node, view, getPos }) =>
        new DrawingView(node, view, getPos, innerEditor, page, resolveMedia),
  );
  registerNodeHtml('drawing', drawingHtml);
  contributeTab(pictureFormatTab, selectedObjectAttrs);
  contributeTab(shapeFormatTab);
  contributeGroup('layout', (ctx) => ({
    label: ctx.t('write.arrange'),
    items: arrangeEntries(ctx.t, ctx.editor, ctx.ui),
  }));
  contributePane('right', paneWhile('selectionPane', SelectionPane));
  contributeDialogs({
    wanted: showing('altText'),
    load: () => import('./AltTextDialog').then((m) => m.AltTextHost),
  });
  contributeDialogs({
    wanted: showing('layout'),
    load: () => import('./LayoutDialog').then((m) => m.LayoutDialogHost),
  });
}
