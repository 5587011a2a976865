// Footnote and endnote commands.
import type { Block, JsonObject } from '../model/types';

export type NoteCommand =
  | { type: 'insertFootnote'; block: number; offset: number; text: string; kind: 'foot' | 'end' }
  | { type: 'deleteFootnote'; id: number }
  | { type: 'replaceNote'; id: number; blocks: Block[] }
  /** Without ids every note of the other kind is converted. */
  | { type: 'convertNotes'; ids?: number[]; to: 'foot' | 'end' }
  /** Slots left out are lines; a text separator with empty text is none. */
  | { type: 'setNoteSeparators'; separators: JsonObject };
