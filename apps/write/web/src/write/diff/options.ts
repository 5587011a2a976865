// What every differ needs to know of the document beside the two trees, and
// what it hands back: one command, and possibly a list to apply once the
// reply has given the new blocks their real ids.
import type { ListKind, WriteCommand } from '../commands';

export interface FollowUp {
  ids: number[];
  kind: ListKind;
}

export interface MapResult {
  command: WriteCommand;
  followUp?: FollowUp;
}

export interface MapperOptions {
  defaultStyle: string;
  listKindOf: (numId: number) => ListKind | undefined;
}
