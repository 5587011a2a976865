// Field commands: inserting fields and refreshing their shown results.
import type { JsonObject } from '../model/types';

export type FieldCommand =
  | { type: 'insertField'; block: number; offset: number; field: JsonObject; cached: string }
  | {
      type: 'updateFields';
      /** [block id, character offset, the field's new cached result]. */
      values: [number, number, string][];
      refresh?: { pages: [number, number][]; blocks?: number[] };
    }
  | { type: 'lockFields'; locked: boolean; blocks?: number[] };
