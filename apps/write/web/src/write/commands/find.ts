// Find and replace commands.
import type { JsonObject } from '../model/types';

export type FindCommand = {
  type: 'findReplace';
  find: string;
  replace: string;
  matchCase: boolean;
  wholeWord: boolean;
  all: boolean;
  wildcards?: boolean;
  format?: JsonObject;
  replaceFormat?: JsonObject;
};
