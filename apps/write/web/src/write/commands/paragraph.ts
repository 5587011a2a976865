// Paragraph and block commands. Block ids may be temporary (negative) ids of
// blocks made by commands still in the queue; the client maps them before sending.
import type { Block, JsonObject } from '../model/types';

export type ParagraphCommand =
  | { type: 'setParagraphProps'; blocks: number[]; patch: JsonObject }
  | { type: 'setStyle'; blocks: number[]; style: string }
  | { type: 'splitParagraph'; block: number; offset: number; newId: number }
  | { type: 'joinWithPrevious'; block: number }
  | { type: 'insertBlocks'; after: number | null; parent?: number; blocks: Block[] }
  | { type: 'deleteBlocks'; ids: number[] }
  | { type: 'replaceBlocks'; ids: number[]; blocks: Block[] };
