// A document's picture made ready to send: as it is when its type, size and
// data fit the services' limits, else scaled down and encoded again.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { PreparedPicture } from '../../app/ai/assistant';
import { AiError } from '../../app/ai/errors';
import type { Translate } from '../../app/i18n/translator';
import type { SyncController } from '../sync/controller';

export const MAX_SIDE = 1568;
export const MAX_BYTES = 5 * 1024 * 1024;
const SENT_AS_IS = new Set(['image/png', 'image/jpeg', 'image/gif', 'image/webp']);

/** Bytes held by base64 text: three quarters of its length, less one per trailing "=". */
export function base64Size(data: string): number {
  const padding = data.endsWith('==') ? 2 : data.endsWith('=') ? 1 : 0;
  return Math.floor((data.length * 3) / 4) - padding;
}

/** The sides after scaling the longer one down to the limit (rounded, at least 1). */
export function scaledSize(width: number, height: number): { width: number; height: number } {
  const scale = Math.min(1, MAX_SIDE / Math.max(width, height));
  return {
    width: Math.max(1, Math.round(width * scale)),
    height: Math.max(1, Math.round(height * scale)),
  };
}

function decode(url: string): Promise<HTMLImageElement> {
  return new Promise((ok, fail) => {
    const img = new Image();
    img.onload = () => ok(img);
    img.onerror = () => fail(new Error('undecodable'));
    img.src = url;
  });
}

function encoded(url: string): { mediaType: string; data: string } {
  const match = /^data:([^;,]+);base64,(.*)$/s.exec(url);
  return match ? { mediaType: match[1]!, data: match[2]! } : { mediaType: '', data: '' };
}

export async function preparePicture(
  controller: SyncController,
  node: PMNode,
  t: Translate,
): Promise<PreparedPicture> {
  const id = Number(node.attrs.mediaId);
  const label = t('ai.write.pictureLabel');
  let img: HTMLImageElement;
  try {
    img = await decode(await controller.media.resolve(id));
  } catch {
    throw new AiError(
      'imageUnsupported',
      'This picture cannot be read (its format is not supported here)',
    );
  }
  const { naturalWidth: width, naturalHeight: height } = img;
  if (!width || !height) throw new AiError('imageUnsupported', 'This picture has no size');
  const media = await controller.api.getMedia(id);
  const type = String(media.contentType);
  const data = String(media.bytesBase64);
  if (SENT_AS_IS.has(type) && Math.max(width, height) <= MAX_SIDE && base64Size(data) <= MAX_BYTES)
    return { mediaType: type, data, width, height, label };
  const size = scaledSize(width, height);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context)
    throw new AiError(
      'imageUnsupported',
      'This picture cannot be read (its format is not supported here)',
    );
  const draw = (white: boolean) => {
    context.clearRect(0, 0, size.width, size.height);
    if (white) {
      context.fillStyle = '#fff';
      context.fillRect(0, 0, size.width, size.height);
    }
    context.drawImage(img, 0, 0, size.width, size.height);
  };
  const attempts: [string, number | undefined][] = [
    ['image/png', undefined],
    ['image/jpeg', 0.85],
    ['image/jpeg', 0.7],
  ];
  for (const [format, quality] of attempts) {
    draw(format === 'image/jpeg');
    const result = encoded(canvas.toDataURL(format, quality));
    if (result.data && base64Size(result.data) <= MAX_BYTES) return { ...result, ...size, label };
  }
  throw new AiError('imageTooLarge', 'The picture is larger than 5 MB even after scaling it down');
}
