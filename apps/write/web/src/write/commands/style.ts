// Style sheet commands: single styles, defaults and whole style sets, each one undo step.
import type { JsonObject } from '../model/types';

export type StyleCommand =
  | { type: 'setStyleDefaults'; run?: JsonObject; paragraph?: JsonObject }
  | { type: 'applyStyleSet'; set: JsonObject }
  | { type: 'addStyle'; style: JsonObject }
  | { type: 'updateStyle'; id: string; patch: JsonObject }
  | { type: 'renameStyle'; id: string; name: string }
  | { type: 'deleteStyle'; id: string; replacement: string | null }
  | { type: 'updateStyleFromSelection'; id: string; block: number; offset: number };
