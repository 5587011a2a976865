// Picture files put into the document by a paste or a drop: sized to fit
// the page's text width and sent as one insertImage command.
import type { EditorView } from '@tiptap/pm/view';
import { cursorPoint } from '../editor/operations';
import { pageGeometry, type PageSetup } from '../pages/numbers';
import type { SyncController } from '../sync/controller';

const EMU_PER_PX = 9525;
/** A picture that does not load in this time is inserted at the fallback size. */
const MEASURE_MS = 3000;
const FALLBACK_PX = 96;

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

function naturalSize(url: string): Promise<{ width: number; height: number }> {
  const fallback = { width: FALLBACK_PX, height: FALLBACK_PX };
  return new Promise((resolve) => {
    const image = new Image();
    const timer = setTimeout(() => resolve(fallback), MEASURE_MS);
    image.onload = () => {
      clearTimeout(timer);
      resolve({ width: image.naturalWidth, height: image.naturalHeight });
    };
    image.onerror = () => {
      clearTimeout(timer);
      resolve(fallback);
    };
    image.src = url;
  });
}

function base64Of(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

/** Inserts a picture file at the cursor; false when the cursor is in no paragraph with an id. */
export async function insertPictureFile(
  view: EditorView,
  controller: SyncController,
  file: File,
  alt: string | null,
): Promise<boolean> {
  const at = cursorPoint(view.state);
  if (!at || view.state.selection.$from.parent.type.name !== 'paragraph') return false;
  const { block, offset } = at;
  const bytesBase64 = base64Of(new Uint8Array(await file.arrayBuffer()));
  const contentType = file.type || 'image/png';
  const natural = await naturalSize(`data:${contentType};base64,${bytesBase64}`);
  const page = controller.page as PageSetup | null;
  const geometry = pageGeometry(page ?? undefined);
  const available = page ? geometry.width - geometry.left - geometry.right : 600;
  const { width, height } = fittedSize(natural, available);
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
