// Which way a paragraph reads, for the editor and for the first sheet drawn
// before it, which must place the text alike.
import type { Paragraph } from '../model/types';

const letter = /\p{L}/u;

/**
 * Whether a paragraph reads right to left: the file's paragraph direction is
 * not kept, but the runs of a right-to-left paragraph's text are marked so,
 * and its first run with a letter tells which way the paragraph reads; a
 * paragraph without letters reads as its mark is marked.
 */
export function readsRightToLeft({ inlines, props }: Paragraph): boolean {
  for (const inline of inlines)
    if (inline.kind === 'run' && letter.test(inline.value.text))
      return inline.value.props?.rtl === true;
  return props?.runDefaults?.rtl === true;
}
