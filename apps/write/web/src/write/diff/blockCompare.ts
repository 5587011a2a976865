// How two ranges of sibling blocks compare: equal blocks (shared tables and
// cells are not keyed again), the common lead and tail, and whether a
// command stays at the text level. Every differ of a range of blocks uses
// them, also those that sit below the one of sibling blocks (a text box's).
import type { WriteCommand } from '../commands';
import { blockKey, sameRecord } from '../model/canonical';
import type { Block, Paragraph, Table } from '../model/types';

const TEXT_LEVEL = new Set([
  'insertText',
  'deleteText',
  'replaceText',
  'setRunProps',
  'setParagraphProps',
  'setStyle',
  'setImageSize',
  'setImageAlt',
  'setImageMeta',
  'setImageAnchor',
  'setImageFormat',
  'setImageLink',
  'setDrawingProps',
  'setDrawingText',
]);

export function textLevel(command: WriteCommand, splitJoin: boolean): boolean {
  if (command.type === 'compound')
    return (command.commands as WriteCommand[]).every((c) => textLevel(c, splitJoin));
  return (
    TEXT_LEVEL.has(command.type) ||
    (splitJoin && (command.type === 'splitParagraph' || command.type === 'joinWithPrevious'))
  );
}

export function isParagraph(b: Block): b is { kind: 'paragraph'; value: Paragraph } {
  return b.kind === 'paragraph';
}

/** Whether two tables are equal, without keying the cells they share. */
function sameTable(a: Table, b: Table): boolean {
  if (a.id !== b.id || a.rows.length !== b.rows.length || !sameRecord(a.props, b.props))
    return false;
  return a.rows.every((ra, r) => {
    const rb = b.rows[r]!;
    if (ra.id !== rb.id || ra.cells.length !== rb.cells.length || !sameRecord(ra.props, rb.props))
      return false;
    return ra.cells.every((ca, c) => {
      const cb = rb.cells[c]!;
      return (
        ca.id === cb.id &&
        Math.max(1, ca.gridSpan ?? 1) === Math.max(1, cb.gridSpan ?? 1) &&
        (ca.vMerge ?? null) === (cb.vMerge ?? null) &&
        sameRecord(ca.props, cb.props) &&
        ca.blocks.length === cb.blocks.length &&
        ca.blocks.every((block, i) => sameBlock(block, cb.blocks[i]!))
      );
    });
  });
}

/** Whether two blocks are equal; blocks and cells shared by both are not keyed again. */
export function sameBlock(a: Block, b: Block): boolean {
  if (a === b) return true;
  if (a.kind === 'table' && b.kind === 'table') return sameTable(a.value, b.value);
  return blockKey(a) === blockKey(b);
}

export function trimCommon(olds: Block[], news: Block[], oldKeys?: string[], newKeys?: string[]) {
  const same =
    oldKeys && newKeys
      ? (i: number, j: number) => oldKeys[i] === newKeys[j]
      : (i: number, j: number) => sameBlock(olds[i]!, news[j]!);
  let lead = 0;
  while (lead < olds.length && lead < news.length && same(lead, lead)) lead++;
  let tail = 0;
  while (
    tail < olds.length - lead &&
    tail < news.length - lead &&
    same(olds.length - 1 - tail, news.length - 1 - tail)
  )
    tail++;
  return {
    lead,
    tail,
    oldRest: olds.slice(lead, olds.length - tail),
    newRest: news.slice(lead, news.length - tail),
  };
}
