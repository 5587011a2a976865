// What pictures and drawings contribute to the kernel: their views in the editor.
import { registerNodeView } from '../schema/extensions';
import { DrawingView } from './drawingView';
import { PictureView } from './pictureView';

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
}
