// Linking text boxes into chains and breaking chains. A chain is a record
// {id, seq} on each box; the box with seq 0 holds the text, the others show
// what does not fit in the boxes before them.
import type { Node as PMNode } from '@tiptap/pm/model';
import { NodeSelection } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { isObj, type JsonObject } from '../model/types';

export interface Chain {
  id: number;
  seq: number;
}

export interface PlacedDrawing {
  pos: number;
  value: JsonObject;
}

export type LinkError = 'notTextBox' | 'same' | 'linked' | 'notEmpty' | 'hasNext';

export function chainOf(value: unknown): Chain | null {
  if (!isObj(value) || !isObj(value.chain)) return null;
  const { id, seq } = value.chain;
  return typeof id === 'number' && typeof seq === 'number' ? { id, seq } : null;
}

export const isTextBox = (value: unknown): boolean => isObj(value) && value.kind === 'textBox';

/** Every block a paragraph whose inlines are only empty text runs. */
export function hasEmptyText(value: JsonObject): boolean {
  const blocks = isObj(value.text) && Array.isArray(value.text.blocks) ? value.text.blocks : [];
  return blocks.every(
    (b) =>
      isObj(b) &&
      b.kind === 'paragraph' &&
      isObj(b.value) &&
      (Array.isArray(b.value.inlines) ? b.value.inlines : []).every(
        (i) => isObj(i) && i.kind === 'run' && isObj(i.value) && !i.value.text,
      ),
  );
}

/** The drawings standing in the document, in document order. */
export function documentDrawings(doc: PMNode): PlacedDrawing[] {
  const found: PlacedDrawing[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name !== 'drawing') return true;
    if (isObj(node.attrs.value)) found.push({ pos, value: node.attrs.value });
    return false;
  });
  return found;
}

/** A later box of the same chain exists. */
export function hasSuccessor(value: JsonObject, all: readonly PlacedDrawing[]): boolean {
  const chain = chainOf(value);
  return (
    !!chain &&
    all.some((d) => {
      const c = chainOf(d.value);
      return c !== null && c.id === chain.id && c.seq > chain.seq;
    })
  );
}

function withChain(value: JsonObject, chain: Chain | null): JsonObject {
  const next = { ...value };
  if (chain) next.chain = { ...chain };
  else delete next.chain;
  return next;
}

/** The two new values that link `source` to `target`, or why they cannot be linked. */
export function linkPlan(
  source: PlacedDrawing,
  target: PlacedDrawing,
  all: readonly PlacedDrawing[],
): { error: LinkError } | { source: JsonObject; target: JsonObject } {
  if (!isTextBox(target.value)) return { error: 'notTextBox' };
  if (target.pos === source.pos) return { error: 'same' };
  if (chainOf(target.value)) return { error: 'linked' };
  if (!hasEmptyText(target.value)) return { error: 'notEmpty' };
  if (hasSuccessor(source.value, all)) return { error: 'hasNext' };
  const highest = Math.max(0, ...all.map((d) => chainOf(d.value)?.id ?? 0));
  const chain = chainOf(source.value) ?? { id: highest + 1, seq: 0 };
  return {
    source: withChain(source.value, chain),
    target: withChain(target.value, { id: chain.id, seq: chain.seq + 1 }),
  };
}

/** The boxes that leave the chain when it is broken after `box`, with their new values. */
export function breakPlan(box: PlacedDrawing, all: readonly PlacedDrawing[]): PlacedDrawing[] {
  const chain = chainOf(box.value);
  if (!chain) return [];
  return all
    .filter((d) => {
      const c = chainOf(d.value);
      return (
        c !== null &&
        c.id === chain.id &&
        (c.seq > chain.seq || (chain.seq === 0 && d.pos === box.pos))
      );
    })
    .map((d) => ({ pos: d.pos, value: withChain(d.value, null) }));
}

/** Writes new values in one transaction and selects the drawing at `select`. */
function writeAll(view: EditorView, changes: readonly PlacedDrawing[], select: number): void {
  const tr = view.state.tr;
  for (const { pos, value } of changes) tr.setNodeAttribute(pos, 'value', value);
  tr.setSelection(NodeSelection.create(tr.doc, select));
  view.dispatch(tr);
}

/** Links the text box at `sourcePos` to the one at `targetPos`; the failure, or null. */
export function linkTextBoxes(
  view: EditorView,
  sourcePos: number,
  targetPos: number,
): LinkError | null {
  const all = documentDrawings(view.state.doc);
  const source = all.find((d) => d.pos === sourcePos);
  const target = all.find((d) => d.pos === targetPos);
  if (!source || !target) return 'notTextBox';
  const plan = linkPlan(source, target, all);
  if ('error' in plan) return plan.error;
  writeAll(
    view,
    [
      { pos: source.pos, value: plan.source },
      { pos: target.pos, value: plan.target },
    ],
    source.pos,
  );
  return null;
}

/** Breaks the chain after the text box at `pos`; false when there was nothing to break. */
export function breakTextBoxLink(view: EditorView, pos: number): boolean {
  const all = documentDrawings(view.state.doc);
  const box = all.find((d) => d.pos === pos);
  const changes = box ? breakPlan(box, all) : [];
  if (!changes.length) return false;
  writeAll(view, changes, pos);
  return true;
}

/** The position of the drawing of the main editor whose view holds `element`. */
function drawingAt(view: EditorView, element: Element): number | null {
  const wrap = element.closest('.drawing-wrap');
  if (!wrap) return null;
  for (const { pos } of documentDrawings(view.state.doc))
    if (view.nodeDOM(pos) === wrap) return pos;
  return null;
}

const LINKING_CLASS = 'linking-text-box';

/**
 * Linking mode: the next press on a text box links the box at `sourcePos`
 * to it; a press elsewhere or Escape ends the mode. Returns the function
 * that ends it early.
 */
export function startLinking(
  view: EditorView,
  sourcePos: number,
  report: (error: LinkError) => void,
): () => void {
  const source = view.state.doc.nodeAt(sourcePos);
  const sourceId = isObj(source?.attrs.value) ? source.attrs.value.id : undefined;
  const end = () => {
    view.dom.classList.remove(LINKING_CLASS);
    window.removeEventListener('pointerdown', onPress, true);
    window.removeEventListener('keydown', onKey, true);
  };
  const onPress = (event: PointerEvent) => {
    end();
    if (!(event.target instanceof Element) || !view.dom.contains(event.target)) return;
    const target = drawingAt(view, event.target);
    if (target === null) return;
    event.preventDefault();
    event.stopPropagation();
    swallowPress();
    // The source is found again by id: edits since the click may have moved it.
    const from = documentDrawings(view.state.doc).find((d) => d.value.id === sourceId);
    if (!from) return;
    const error = linkTextBoxes(view, from.pos, target);
    if (error) report(error);
    view.focus();
  };
  const swallow = (event: Event) => {
    event.preventDefault();
    event.stopPropagation();
  };
  // The press's mouse events would select the target: the source stays
  // selected. They end with the press, whether or not a click follows.
  const swallowPress = () => {
    for (const type of ['mousedown', 'click'] as const)
      window.addEventListener(type, swallow, true);
    const stop = () =>
      setTimeout(() => {
        for (const type of ['mousedown', 'click'] as const)
          window.removeEventListener(type, swallow, true);
      });
    window.addEventListener('pointerup', stop, { capture: true, once: true });
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    end();
    view.focus();
  };
  view.dom.classList.add(LINKING_CLASS);
  window.addEventListener('pointerdown', onPress, true);
  window.addEventListener('keydown', onKey, true);
  return end;
}
