// Commands on the document as a whole.
import type { JsonObject } from '../model/types';

/** Core properties to change: each member given replaces the stored one. */
export type DocumentCommand =
  | { type: 'setProperties'; patch: JsonObject }
  /** The whole settings record, with the members to change changed. */
  | { type: 'setSettings'; settings: JsonObject };
