// What every differ needs to know of the document beside the two trees, and
// what it hands back: one command, and possibly a list to apply once the
// reply has given the new blocks their real ids.
import type { ListKind, WriteCommand } from '../commands';
import type { Block } from '../model/types';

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

/**
 * The differ of a range of sibling blocks. The differs of what holds blocks of
 * its own inside a paragraph (a text box) are handed it, as they sit below it.
 */
export type BlockRangeMapper = (
  olds: Block[],
  news: Block[],
  before: Block | null,
  options: MapperOptions,
) => MapResult | null;
