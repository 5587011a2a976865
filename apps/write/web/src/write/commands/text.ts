// Text and run commands. Offsets count characters of a paragraph's run text;
// every other inline counts as one position.
import type { JsonObject } from '../model/types';

interface Range {
  block: number;
  from: number;
  to: number;
}

export type TextCommand =
  | {
      type: 'insertText';
      block: number;
      offset: number;
      text: string;
      /** The full run properties of the new text, possibly empty. */
      props: JsonObject;
      style?: string;
      link?: JsonObject;
    }
  | ({ type: 'deleteText' } & Range)
  | ({ type: 'replaceText'; text: string } & Range)
  | ({ type: 'setRunProps'; patch: JsonObject } & Range)
  | ({ type: 'applyCharacterStyle'; style: string | null } & Range)
  | ({ type: 'clearFormatting'; paragraph: boolean; keepStyle?: boolean } & Range)
  | ({
      type: 'changeCase';
      case: 'sentence' | 'lower' | 'upper' | 'capitalize' | 'toggle';
    } & Range);
