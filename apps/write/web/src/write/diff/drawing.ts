// Changes of one drawing: its properties and the text of its text box, which
// travel in commands of their own.
import { combine, type WriteCommand } from '../commands';
import { blockKey, canonicalBlock, canonicalDrawing, stableKey } from '../model/canonical';
import { isObj, type Block, type JsonObject } from '../model/types';
import { isParagraph, textLevel, trimCommon } from './blockCompare';
import type { BlockRangeMapper, MapperOptions } from './options';
import { prepareDrawing, textBoxBlocks } from './prepare';

function withoutText(drawing: JsonObject): JsonObject {
  const d = canonicalDrawing(drawing);
  if (isObj(d.text)) d.text = { ...d.text, blocks: [] };
  return d;
}

function textBlocksOf(drawing: JsonObject): Block[] | null {
  return isObj(drawing.text) && Array.isArray(drawing.text.blocks)
    ? (drawing.text.blocks as unknown as Block[])
    : null;
}

export function drawingMapper(
  block: number,
  offset: number,
  o: JsonObject,
  n: JsonObject,
  options: MapperOptions,
  blockRange: BlockRangeMapper,
): WriteCommand | null {
  const out: WriteCommand[] = [];
  const at = { block, offset };
  const bare = withoutText(n);
  const propsChanged = stableKey(withoutText(o)) !== stableKey(bare);
  if (propsChanged)
    out.push({
      type: 'setDrawingProps',
      ...at,
      drawing: Array.isArray(bare.children) ? prepareDrawing(bare) : bare,
    });
  const oldText = textBlocksOf(o);
  const newText = textBlocksOf(n);
  if (oldText && newText) {
    const oldKeys = oldText.map(blockKey);
    const newKeys = newText.map(blockKey);
    if (JSON.stringify(oldKeys) !== JSON.stringify(newKeys)) {
      const { lead, oldRest, newRest } = trimCommon(oldText, newText, oldKeys, newKeys);
      let done = false;
      if (
        oldRest.length &&
        newRest.length &&
        oldRest.every(isParagraph) &&
        newRest.every(isParagraph)
      ) {
        const result = blockRange(oldRest, newRest, lead > 0 ? oldText[lead - 1]! : null, options);
        if (result && !result.followUp && textLevel(result.command, true)) {
          out.push(result.command);
          done = true;
        }
      }
      if (!done)
        out.push({
          type: 'setDrawingText',
          ...at,
          blocks: textBoxBlocks(newText.map(canonicalBlock)),
        });
    }
  } else if (newText && (newText.length > 0 || !propsChanged)) {
    // A shape that gains a text body: its properties carry empty text, so the text goes on its own.
    out.push({ type: 'setDrawingText', ...at, blocks: textBoxBlocks(newText.map(canonicalBlock)) });
  }
  return combine(out);
}

/** The command for a change of one paragraph's inlines; null when it cannot be expressed, undefined for no change. */
