// Hyperlink commands; `from` and `to` are character offsets in the paragraph.
import type { JsonObject } from '../model/types';

export type HyperlinkCommand =
  | {
      type: 'setHyperlink';
      block: number;
      from: number;
      to: number;
      link: JsonObject;
      text?: string;
    }
  | { type: 'removeHyperlink'; block: number; from: number; to: number };
