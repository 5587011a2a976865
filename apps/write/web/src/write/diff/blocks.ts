// Changes of a range of sibling blocks: splits, joins, insertions, deletions,
// one changed table cell, or a replacement when nothing finer fits.
import { combine } from '../commands';
import { blockKey, propsKey, normalize, stableKey } from '../model/canonical';
import type { Block, Paragraph, Table, TableCell } from '../model/types';
import { isParagraph, textLevel, trimCommon } from './blockCompare';
import type { MapperOptions, MapResult } from './options';
import { paragraphMapper } from './paragraph';
import { paragraphPropsMapper, propsOf, without } from './paragraphProps';
import { prepareBlocks } from './prepare';
import { unitCount, unitsKey, unitsOf } from './units';

function blockId(b: Block): number {
  return b.value.id;
}

function replace(olds: Block[], news: Block[]): MapResult {
  if (!news.length) return { command: { type: 'deleteBlocks', ids: olds.map(blockId) } };
  const prepared = prepareBlocks(news);
  return {
    command: { type: 'replaceBlocks', ids: olds.map(blockId), blocks: prepared.blocks },
    ...(prepared.followUp ? { followUp: prepared.followUp } : {}),
  };
}

function structureKey(props: unknown, span?: number, vMerge?: string): string {
  return stableKey(
    normalize({
      props,
      span: span !== undefined && span > 1 ? span : null,
      vMerge: vMerge ?? null,
    }),
  );
}

function sameBlocks(a: TableCell, b: TableCell): boolean {
  return a.blocks.length === b.blocks.length && a.blocks.every((block, i) => block === b.blocks[i]);
}

function cellsKey(cell: TableCell): string {
  return JSON.stringify(cell.blocks.map(blockKey));
}

function tableMapper(a: Table, b: Table, options: MapperOptions): MapResult | null {
  if (
    a.id !== b.id ||
    structureKey(a.props) !== structureKey(b.props) ||
    a.rows.length !== b.rows.length
  )
    return null;
  let changed: [TableCell, TableCell] | null = null;
  for (let r = 0; r < a.rows.length; r++) {
    const ra = a.rows[r]!;
    const rb = b.rows[r]!;
    if (
      ra.id !== rb.id ||
      (ra.props !== rb.props && structureKey(ra.props) !== structureKey(rb.props)) ||
      ra.cells.length !== rb.cells.length
    )
      return null;
    for (let c = 0; c < ra.cells.length; c++) {
      const ca = ra.cells[c]!;
      const cb = rb.cells[c]!;
      // Unchanged cells share their props and blocks with the old table: no keys to build.
      const sameShape =
        ca.props === cb.props && ca.gridSpan === cb.gridSpan && ca.vMerge === cb.vMerge;
      if (
        ca.id !== cb.id ||
        (!sameShape &&
          structureKey(ca.props, ca.gridSpan, ca.vMerge) !==
            structureKey(cb.props, cb.gridSpan, cb.vMerge))
      )
        return null;
      if (!sameBlocks(ca, cb) && cellsKey(ca) !== cellsKey(cb)) {
        if (changed) return null;
        changed = [ca, cb];
      }
    }
  }
  if (!changed) return null;
  return cellChange(changed[0].id, changed[0].blocks, changed[1].blocks, options)?.result ?? null;
}

export interface RangeChange {
  /** The command, or null when the blocks are equal after all. */
  result: MapResult | null;
  /** The old blocks the command removes or rewrites. */
  removed: Block[];
}

const CELL_BLOCKS = new Set(['deleteBlocks', 'insertBlocks', 'replaceBlocks']);

/**
 * A change of one table cell's blocks as a command addressed to the cell's
 * own paragraphs, as the native side takes them anywhere: text, a split or
 * a join, paragraphs deleted, inserted into the cell or put in place of
 * others (Enter, Backspace, Delete and paste in a cell). Undefined when
 * blocks other than paragraphs change or a follow-up is needed: the table
 * is then replaced whole.
 */
export function cellChange(
  cell: number,
  olds: Block[],
  news: Block[],
  options: MapperOptions,
): RangeChange | undefined {
  const { lead, oldRest, newRest } = trimCommon(olds, news);
  if (!oldRest.length && !newRest.length) return { result: null, removed: [] };
  if (!oldRest.every(isParagraph) || !newRest.every(isParagraph)) return undefined;
  const result = blockRange(oldRest, newRest, lead > 0 ? olds[lead - 1]! : null, options);
  if (!result || result.followUp) return undefined;
  const { command } = result;
  if (!textLevel(command, true) && !CELL_BLOCKS.has(command.type)) return undefined;
  return {
    result: command.type === 'insertBlocks' ? { command: { ...command, parent: cell } } : result,
    removed: oldRest,
  };
}

function propsWithoutStyle(p: Paragraph): string {
  return propsKey(without(propsOf(p), 'style'));
}

/** Maps a changed range of sibling blocks to one command. */
export function blockRange(
  olds: Block[],
  news: Block[],
  before: Block | null,
  options: MapperOptions,
): MapResult | null {
  if (!olds.length && !news.length) return null;
  if (!olds.length && news.length === 1 && before && isParagraph(before)) {
    const n = news[0]!;
    if (
      isParagraph(n) &&
      n.value.inlines.length === 0 &&
      n.value.id < 0 &&
      propsWithoutStyle(n.value) === propsWithoutStyle(before.value)
    ) {
      return {
        command: {
          type: 'splitParagraph',
          block: before.value.id,
          offset: unitCount(before.value),
          newId: n.value.id,
        },
      };
    }
  }
  if (!olds.length) {
    const prepared = prepareBlocks(news);
    return {
      command: {
        type: 'insertBlocks',
        after: before ? blockId(before) : null,
        blocks: prepared.blocks,
      },
      ...(prepared.followUp ? { followUp: prepared.followUp } : {}),
    };
  }
  if (!news.length) return { command: { type: 'deleteBlocks', ids: olds.map(blockId) } };
  if (olds.every(isParagraph) && news.every(isParagraph)) {
    const o = olds.map((b) => b.value);
    const n = news.map((b) => b.value);
    if (o.length === n.length && o.every((p, i) => p.id === n[i]!.id)) {
      const changed = o.map(
        (p, i) => unitsKey(unitsOf(p.inlines)) !== unitsKey(unitsOf(n[i]!.inlines)),
      );
      const count = changed.filter(Boolean).length;
      if (count > 1) return replace(olds, news);
      const commands = paragraphPropsMapper(o, n, options);
      if (!commands) return replace(olds, news);
      if (count === 1) {
        const i = changed.indexOf(true);
        const text = paragraphMapper(n[i]!.id, o[i]!.inlines, n[i]!.inlines, options, blockRange);
        if (text === null) return replace(olds, news);
        if (text) commands.push(text);
      }
      const command = combine(commands);
      return command ? { command } : null;
    }
    if (o.length === 1 && n.length === 2 && n[0]!.id === o[0]!.id && n[1]!.id !== o[0]!.id) {
      const units = unitsOf(o[0]!.inlines);
      const first = unitsOf(n[0]!.inlines);
      if (
        propsKey(n[0]!.props) === propsKey(o[0]!.props) &&
        unitsKey([...first, ...unitsOf(n[1]!.inlines)]) === unitsKey(units)
      ) {
        return {
          command: {
            type: 'splitParagraph',
            block: n[0]!.id,
            offset: first.length,
            newId: n[1]!.id,
          },
        };
      }
    }
    if (o.length === 2 && n.length === 1 && n[0]!.id === o[0]!.id) {
      if (
        propsKey(n[0]!.props) === propsKey(o[0]!.props) &&
        unitsKey(unitsOf(n[0]!.inlines)) ===
          unitsKey([...unitsOf(o[0]!.inlines), ...unitsOf(o[1]!.inlines)])
      ) {
        return { command: { type: 'joinWithPrevious', block: o[1]!.id } };
      }
    }
  }
  if (
    olds.length === 1 &&
    news.length === 1 &&
    olds[0]!.kind === 'table' &&
    news[0]!.kind === 'table'
  ) {
    const result = tableMapper(olds[0]!.value as Table, news[0]!.value as Table, options);
    if (result) return result;
  }
  return replace(olds, news);
}
