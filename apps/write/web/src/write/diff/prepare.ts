// New blocks as they are sent: the native side gives drawings their ids, and
// provisional list numbering becomes a list command once the blocks exist.
import type { ListKind } from '../commands';
import { isObj, type Block, type JsonObject } from '../model/types';
import type { FollowUp } from './options';

/** Negative ids sent as 0: those of drawings anywhere in the blocks, and inside a text box those of its blocks, rows and cells too. */
function zeroIds(blocks: unknown[], inTextBox: boolean): void {
  const zero = (o: JsonObject) => {
    if (inTextBox && typeof o.id === 'number' && o.id < 0) o.id = 0;
  };
  for (const b of blocks) {
    if (!isObj(b) || !isObj(b.value)) continue;
    const v = b.value;
    zero(v);
    if (b.kind === 'paragraph' && Array.isArray(v.inlines)) {
      for (const inline of v.inlines)
        if (isObj(inline) && inline.kind === 'drawing' && isObj(inline.value))
          prepareDrawingInPlace(inline.value);
    }
    if (b.kind === 'table' && Array.isArray(v.rows)) {
      for (const row of v.rows) {
        if (!isObj(row)) continue;
        zero(row);
        for (const cell of Array.isArray(row.cells) ? row.cells : []) {
          if (!isObj(cell)) continue;
          zero(cell);
          if (Array.isArray(cell.blocks)) zeroIds(cell.blocks, inTextBox);
        }
      }
    }
  }
}

function prepareDrawingInPlace(d: JsonObject): void {
  if (typeof d.id === 'number' && d.id < 0) d.id = 0;
  if (Array.isArray(d.children)) for (const c of d.children) if (isObj(c)) prepareDrawingInPlace(c);
  if (isObj(d.text) && Array.isArray(d.text.blocks)) zeroIds(d.text.blocks, true);
}

export function prepareDrawing(d: JsonObject): JsonObject {
  const copy = copyOf(d);
  prepareDrawingInPlace(copy);
  return copy;
}

export function copyOf<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}

export function dropProvisional(blocks: Block[], found: { kind?: ListKind; ids: number[] }): void {
  for (const b of blocks) {
    if (b.kind === 'paragraph') {
      const props = b.value.props as JsonObject | undefined;
      const n = props?.numbering;
      if (props && isObj(n) && (n.numId === -1 || n.numId === -2)) {
        const kind: ListKind = n.numId === -1 ? 'bullet' : 'decimal';
        delete props.numbering;
        if (Object.keys(props).length === 0) delete b.value.props;
        found.kind ??= kind;
        if (found.kind === kind) found.ids.push(b.value.id);
      }
    } else if (b.kind === 'table') {
      for (const row of b.value.rows)
        for (const cell of row.cells) dropProvisional(cell.blocks, found);
    }
  }
}

/** A text box's new content as it is sent: its temporary ids as 0. */
export function textBoxBlocks(blocks: Block[]): Block[] {
  const out = copyOf(blocks);
  zeroIds(out, true);
  return out;
}

/** New blocks as they are sent: drawing ids zeroed, provisional list numbering moved to a follow-up. */
export function prepareBlocks(blocks: Block[]): { blocks: Block[]; followUp?: FollowUp } {
  const out = copyOf(blocks);
  zeroIds(out, false);
  const found: { kind?: ListKind; ids: number[] } = { ids: [] };
  dropProvisional(out, found);
  return found.kind
    ? { blocks: out, followUp: { ids: found.ids, kind: found.kind } }
    : { blocks: out };
}
