// Picture files put into the document by a paste, a drop or the file chooser:
// checked, sized to fit the page's text width and sent as one insertImage
// command. A file is read only when its type and size pass, and inserted
// only when it decodes as a picture.
import type { EditorView } from '@tiptap/pm/view';
import { translate } from '../../app/i18n/translator';
import { cursorPoint } from '../editor/operations';
import { pageGeometry, type PageSetup } from '../pages/numbers';
import type { SyncController } from '../sync/controller';

const EMU_PER_PX = 9525;
/** A picture that does not load in this time is inserted at the fallback size. */
const MEASURE_MS = 3000;
const FALLBACK_PX = 96;
/** The types the web view can show; an empty type is taken for PNG. */
export const PICTURE_TYPES = ['image/png', 'image/jpeg', 'image/gif', 'image/bmp', 'image/webp'];
export const MAX_PICTURE_BYTES = 25 * 1024 * 1024;

/** The catalogue key of the reason a file cannot be inserted as a picture, or null. */
export function pictureFileProblem(file: { type: string; size: number }): string | null {
  if (file.type && !PICTURE_TYPES.includes(file.type)) return 'write.picture.badType';
  if (file.size > MAX_PICTURE_BYTES) return 'write.picture.tooLarge';
  if (file.size === 0) return 'write.picture.damaged';
  return null;
}

/** The image files of a clipboard or a drop: its files, else its file items, of an image type. */
export function imageFiles(data: DataTransfer | null): File[] {
  if (!data) return [];
  const isImage = (file: File | null): file is File => !!file && file.type.startsWith('image/');
  const files = [...data.files].filter(isImage);
  if (files.length) return files;
  return [...data.items]
    .filter((item) => item.kind === 'file' && item.type.startsWith('image/'))
    .map((item) => item.getAsFile())
    .filter(isImage);
}

/** The size a picture of that natural size is inserted at, in EMU, within the available width. */
export function fittedSize(
  natural: { width: number; height: number },
  available: number,
): { width: number; height: number } {
  const width = natural.width || FALLBACK_PX;
  const height = natural.height || FALLBACK_PX;
  const scale = Math.min(1, available / width);
  return {
    width: Math.round(width * scale * EMU_PER_PX),
    height: Math.round(height * scale * EMU_PER_PX),
  };
}

/** The natural size of a picture; null when it does not decode. Slow pictures get the fallback size. */
export function naturalSize(url: string): Promise<{ width: number; height: number } | null> {
  return new Promise((resolve) => {
    const image = new Image();
    const timer = setTimeout(
      () => resolve({ width: FALLBACK_PX, height: FALLBACK_PX }),
      MEASURE_MS,
    );
    image.onload = () => {
      clearTimeout(timer);
      resolve({ width: image.naturalWidth, height: image.naturalHeight });
    };
    image.onerror = () => {
      clearTimeout(timer);
      resolve(null);
    };
    image.src = url;
  });
}

/** The width in px that text takes on the page, 600 px when no page is known. */
export function textWidth(page: PageSetup | null): number {
  if (!page) return 600;
  const geometry = pageGeometry(page);
  return geometry.width - geometry.left - geometry.right;
}

function base64Of(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

/**
 * Inserts a picture file at the cursor; false when the cursor is in no paragraph with an id.
 * A file that is not a picture, too large or damaged is refused with an error and nothing is sent.
 */
export async function insertPictureFile(
  view: EditorView,
  controller: SyncController,
  file: File,
  alt: string | null,
): Promise<boolean> {
  const at = cursorPoint(view.state);
  if (!at || view.state.selection.$from.parent.type.name !== 'paragraph') return false;
  const { block, offset } = at;
  const problem = pictureFileProblem(file);
  if (problem) throw new Error(translate(problem, { name: file.name }));
  const bytesBase64 = base64Of(new Uint8Array(await file.arrayBuffer()));
  const contentType = file.type || 'image/png';
  const natural = await naturalSize(`data:${contentType};base64,${bytesBase64}`);
  if (!natural) throw new Error(translate('write.picture.damaged', { name: file.name }));
  const { width, height } = fittedSize(natural, textWidth(controller.page as PageSetup | null));
  await controller.run({
    type: 'insertImage',
    block,
    offset,
    contentType,
    bytesBase64,
    width,
    height,
    alt,
  });
  return true;
}
