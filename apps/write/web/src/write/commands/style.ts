// Style sheet commands: defaults and whole style sets, each one undo step.
import type { JsonObject } from '../model/types';

export type StyleCommand =
  | { type: 'setStyleDefaults'; run?: JsonObject; paragraph?: JsonObject }
  | { type: 'applyStyleSet'; set: JsonObject };
