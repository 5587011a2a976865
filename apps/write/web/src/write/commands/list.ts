// List commands: the quick bullet and number lists and their levels.
export type ListKind = 'bullet' | 'decimal';

export type ListCommand =
  | { type: 'applyList'; blocks: number[]; kind: ListKind | 'none' }
  | { type: 'indentList'; blocks: number[]; delta: number }
  | { type: 'listBackspace'; block: number }
  | { type: 'restartList'; block: number; start: number }
  | { type: 'continueList'; block: number }
  | {
      type: 'applyNumbering';
      items: [number, number][];
      preset?: string;
      format?: LevelFormat;
    };

/** One list level as the define dialogs send it. */
export interface LevelFormat {
  kind: string;
  text: string;
  start: number;
  font?: { kind: 'named'; value: string };
  alignment?: 'center' | 'right';
}
