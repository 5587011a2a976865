// Picture commands; a picture is addressed by its paragraph and its offset there.
import type { JsonObject } from '../model/types';

interface At {
  block: number;
  offset: number;
}

export type ImageCommand =
  | ({
      type: 'insertImage';
      contentType: string;
      bytesBase64: string;
      width: number;
      height: number;
      alt: string | null;
    } & At)
  | ({ type: 'setImageSize'; width: number; height: number } & At)
  | ({ type: 'setImageMeta'; name?: string; hidden?: boolean } & At)
  | ({ type: 'setImageAlt'; alt: string | null; decorative?: boolean } & At)
  | ({ type: 'setImageAnchor'; anchor: JsonObject | null } & At)
  | ({ type: 'setImageFormat'; format: JsonObject } & At)
  | ({ type: 'setImageLink'; link: JsonObject | null } & At);
