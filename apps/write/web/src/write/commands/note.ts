// Footnote and endnote commands.
import type { Block } from '../model/types';

export type NoteCommand =
  | { type: 'insertFootnote'; block: number; offset: number; text: string; kind: 'foot' | 'end' }
  | { type: 'deleteFootnote'; id: number }
  | { type: 'replaceNote'; id: number; blocks: Block[] };
