// A long document's first blocks go in on their own and are drawn before the
// rest: the whole body takes seconds to build and lay out, its first screen
// a few milliseconds. What goes in first is somewhat more lines than a screen
// shows, so that the screen is full; the fewer, the sooner it is drawn.
import type { Block, Inline } from '../model/types';

/** The most blocks that go in first, however short they are. */
export const FIRST_SCREEN_BLOCKS = 60;
/** Lines of text that fill more than the first screen. */
const FIRST_SCREEN_LINES = 60;
/** Characters of a line across a page's text column. */
const LINE_CHARS = 90;
/** What a picture or drawing takes, in lines. */
const PICTURE_LINES = 8;

function paragraphLines(inlines: readonly Inline[], lineChars: number): number {
  let chars = 0;
  let lines = 0;
  for (const inline of inlines) {
    if (inline.kind === 'run') chars += inline.value.text.length;
    else if (inline.kind === 'field') chars += inline.value.cached?.length ?? 0;
    else if (inline.kind === 'break') lines += 1;
    else if (inline.kind === 'image' || inline.kind === 'drawing') lines += PICTURE_LINES;
  }
  return lines + Math.max(1, Math.ceil(chars / lineChars));
}

/** A block's lines; a table in a table counts a line a row, so nothing recurses. */
function blockLines(block: Block, lineChars: number, nested: boolean): number {
  if (block.kind === 'paragraph') return paragraphLines(block.value.inlines, lineChars);
  if (block.kind === 'toc') return Math.max(1, block.value.entries.length);
  if (nested) return block.value.rows.length;
  let lines = 0;
  for (const row of block.value.rows) {
    const cellChars = Math.max(8, Math.floor(lineChars / Math.max(1, row.cells.length)));
    let tallest = 1;
    for (const cell of row.cells) {
      let cellLines = 0;
      for (const inner of cell.blocks) cellLines += blockLines(inner, cellChars, true);
      tallest = Math.max(tallest, cellLines);
    }
    lines += tallest;
  }
  return lines;
}

/** How many of the body's leading blocks make its first screen. */
export function firstScreenBlocks(body: readonly Block[]): number {
  let lines = 0;
  let count = 0;
  while (count < body.length && count < FIRST_SCREEN_BLOCKS && lines < FIRST_SCREEN_LINES)
    lines += blockLines(body[count++]!, LINE_CHARS, false);
  return count;
}
