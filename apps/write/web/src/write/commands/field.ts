// Field commands: inserting fields and refreshing their shown results, and
// the tables of contents, whose entries the native side builds from a page map.
import type { JsonObject } from '../model/types';

export type FieldCommand =
  | { type: 'insertField'; block: number; offset: number; field: JsonObject; cached: string }
  | {
      type: 'updateFields';
      /** [block id, character offset, the field's new cached result]. */
      values: [number, number, string][];
      refresh?: { pages: [number, number][]; blocks?: number[] };
    }
  | { type: 'lockFields'; locked: boolean; blocks?: number[] }
  | {
      type: 'insertToc';
      after: number | null;
      fromLevel: number;
      toLevel: number;
      title?: string;
      newId: number;
      caption?: string;
    }
  | { type: 'updateToc'; id: number; pages: [number, number][] };
