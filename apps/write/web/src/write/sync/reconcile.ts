// Folds a reply's patch into the editor with the smallest rebuild.
import type { Node as PMNode, Schema } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import type { EditorState, Transaction } from '@tiptap/pm/state';
import {
  blockKey,
  canonicalNote,
  normalize,
  sameRecord,
  stableKey,
  surelySame,
} from '../model/canonical';
import {
  isObj,
  type Block,
  type JsonObject,
  type Note,
  type NumberingTable,
  type Paragraph,
  type Section,
  type TableCell,
} from '../model/types';
import {
  blockAt,
  blockPosById,
  bodyNodes,
  documentBlocks,
  documentNotes,
  nodeBlocks,
  notesArea,
  visitIds,
} from '../convert/toModel';
import {
  blockNodes,
  groupBody,
  listId,
  multiColumn,
  notesNode,
  sectionIndexes,
  sortNotes,
} from '../convert/toEditor';
import { GROUP, LIST_TYPES, TEXT_BLOCKS } from '../schema/extensions';
import { LabelStep, type Relabel } from './labelStep';
import { heldLabels, labelOf, showLabels, type ShownLabel } from '../editor/listLabels';
import { restoreSelection, saveSelection } from './selection';

export interface ReconcileHost {
  view: EditorView | null;
  numbering: NumberingTable;
  sections: Section[];
  pendingIds(): Set<number>;
  dispatchRemote(tr: Transaction): void;
}

export interface InsertedEntry {
  after: number | null;
  parent: number | null;
  block: Block;
}

export interface Patch {
  replaced?: Block[];
  inserted?: InsertedEntry[];
  /** Paragraphs whose list label alone changed, by id, with the label they now show (null: none). */
  labels?: [number, string | null][];
  deleted?: number[];
  notes?: Note[];
  sections?: Section[];
  [key: string]: unknown;
}

function withListId(b: Block & { kind: 'paragraph' }, numId: number): Block {
  const props = { ...(b.value.props ?? {}) } as JsonObject;
  props.numbering = { ...(props.numbering as JsonObject), numId };
  return { kind: 'paragraph', value: { ...b.value, props } };
}

type Outcome = 'equal' | 'lists' | 'differ';

function compare(e: Block, p: Block): Outcome {
  // Most replaced blocks of a reply are shown as they are: a relabelled
  // list's paragraphs, the table around an edited cell.
  if (surelySame(e, p)) return 'equal';
  const key = blockKey(p);
  if (blockKey(e) === key) return 'equal';
  const provisional = listId(e);
  const real = listId(p);
  if (e.kind === 'paragraph' && provisional !== null && provisional < 0 && real !== null) {
    let candidate = withListId(e, real) as Block & { kind: 'paragraph' };
    const pStyle = (p.value as Paragraph).props?.style;
    if (candidate.value.props?.style === undefined && pStyle === 'ListParagraph') {
      candidate = {
        kind: 'paragraph',
        value: { ...candidate.value, props: { ...candidate.value.props, style: 'ListParagraph' } },
      };
    }
    if (blockKey(candidate) === key) return 'lists';
  }
  return 'differ';
}

/**
 * The list with the blocks of the map's ids replaced, table cells searched,
 * in one pass: only the lists that hold a replaced block are copied. The
 * depth is that of the tables, which the model bounds.
 */
function replacedDeep(blocks: Block[], by: ReadonlyMap<number, Block>): Block[] {
  let out: Block[] | null = null;
  blocks.forEach((b, i) => {
    const next = by.get(b.value.id) ?? (b.kind === 'table' ? replacedInTable(b, by) : b);
    if (next !== b) (out ??= [...blocks])[i] = next;
  });
  return out ?? blocks;
}

function replacedInTable(b: Block & { kind: 'table' }, by: ReadonlyMap<number, Block>): Block {
  let rows: typeof b.value.rows | null = null;
  b.value.rows.forEach((row, r) => {
    let cells: typeof row.cells | null = null;
    row.cells.forEach((cell, c) => {
      const inner = replacedDeep(cell.blocks, by);
      if (inner !== cell.blocks) (cells ??= [...row.cells])[c] = { ...cell, blocks: inner };
    });
    if (cells) (rows ??= [...b.value.rows])[r] = { ...row, cells };
  });
  return rows ? { kind: 'table', value: { ...b.value, rows } } : b;
}

function drawingIds(p: Paragraph, out: number[]): void {
  const walk = (d: unknown) => {
    if (!isObj(d)) return;
    if (typeof d.id === 'number') out.push(d.id);
    if (Array.isArray(d.children)) d.children.forEach(walk);
    if (isObj(d.text) && Array.isArray(d.text.blocks))
      for (const b of d.text.blocks as unknown as Block[]) blockIds(b, out);
  };
  for (const inline of p.inlines) if (inline.kind === 'drawing') walk(inline.value);
}

function blockIds(b: Block, out: number[]): void {
  out.push(b.value.id);
  if (b.kind === 'paragraph') drawingIds(b.value, out);
  if (b.kind === 'table')
    for (const row of b.value.rows)
      for (const cell of row.cells) for (const inner of cell.blocks) blockIds(inner, out);
}

function labelsOf(blocks: Block[], out: Map<number, string | null>): Map<number, string | null> {
  for (const b of blocks) {
    if (b.kind === 'paragraph') out.set(b.value.id, b.value.listLabel ?? null);
    else if (b.kind === 'table')
      for (const row of b.value.rows) for (const cell of row.cells) labelsOf(cell.blocks, out);
  }
  return out;
}

/** The list labels shown inside a node, by paragraph id: its model blocks carry none. */
function shownLabels(
  state: EditorState,
  node: PMNode,
  labels: Map<number, string>,
): Map<number, string> {
  node.descendants((n) => {
    if (TEXT_BLOCKS.has(n.type.name)) {
      const label = labelOf(state, n);
      if (label != null && typeof n.attrs.id === 'number') labels.set(n.attrs.id, label);
      return false;
    }
    return true;
  });
  return labels;
}

/** Blocks with the remembered labels put back where the block has none. */
function withLabels(blocks: Block[], labels: Map<number, string>): Block[] {
  return blocks.map((b) => {
    if (b.kind === 'paragraph') {
      const label = labels.get(b.value.id);
      return label !== undefined && b.value.listLabel === undefined
        ? { kind: 'paragraph', value: { ...b.value, listLabel: label } }
        : b;
    }
    if (b.kind === 'table') {
      return {
        kind: 'table',
        value: {
          ...b.value,
          rows: b.value.rows.map((row) => ({
            ...row,
            cells: row.cells.map((cell) => ({ ...cell, blocks: withLabels(cell.blocks, labels) })),
          })),
        },
      };
    }
    return b;
  });
}

function sameBlock(a: Block, b: Block): boolean {
  return a === b || blockKey(a) === blockKey(b);
}

interface TopNode {
  node: PMNode;
  pos: number;
  first: number;
  count: number;
}

/** The body's nodes (display groups opened) with the index of their first block. */
function topNodes(doc: PMNode): TopNode[] {
  const out: TopNode[] = [];
  let first = 0;
  for (const { node, pos } of bodyNodes(doc)) {
    const count = nodeBlocks(node).length;
    out.push({ node, pos, first, count });
    first += count;
  }
  return out;
}

/** Rebuilds the editor nodes that hold the difference between two block lists. */
export function rerender(host: ReconcileHost, schema: Schema, old: Block[], next: Block[]): void {
  const view = host.view;
  if (!view) return;
  let prefix = 0;
  while (prefix < old.length && prefix < next.length && sameBlock(old[prefix]!, next[prefix]!))
    prefix++;
  let suffix = 0;
  while (
    suffix < old.length - prefix &&
    suffix < next.length - prefix &&
    sameBlock(old[old.length - 1 - suffix]!, next[next.length - 1 - suffix]!)
  )
    suffix++;
  if (prefix === old.length && prefix === next.length) return;
  const nodes = topNodes(view.state.doc);
  if (!nodes.length) return;
  const holding = (index: number) => {
    const at = nodes.findIndex((n) => index >= n.first && index < n.first + n.count);
    return at < 0 ? nodes.length - 1 : at;
  };
  let firstNode = prefix >= old.length ? nodes.length - 1 : holding(prefix);
  // A pure insertion has no differing old block: only the first node is rebuilt.
  const lastOld = old.length - suffix - 1;
  let lastNode = lastOld < prefix ? firstNode : Math.max(firstNode, holding(lastOld));
  const wide = (n: TopNode | undefined) =>
    !!n && (LIST_TYPES.has(n.node.type.name) || n.node.type.name === 'columns');
  if (firstNode > 0 && wide(nodes[firstNode - 1])) firstNode--;
  if (lastNode < nodes.length - 1 && wide(nodes[lastNode + 1])) lastNode++;
  const startBlock = nodes[firstNode]!.first;
  const endBlock = nodes[lastNode]!.first + nodes[lastNode]!.count;
  const labels = new Map<number, string>();
  for (let i = firstNode; i <= lastNode; i++) shownLabels(view.state, nodes[i]!.node, labels);
  const span = withLabels(next.slice(startBlock, endBlock + (next.length - old.length)), labels);
  // Sections only shape the nodes when one has columns; then the span starts in the section of its first block.
  const startSection =
    startBlock > 0 && host.sections.some(multiColumn)
      ? (sectionIndexes(next.slice(0, startBlock + 1), host.sections, 0)[startBlock] ?? 0)
      : 0;
  const built = blockNodes(schema, span, host.numbering, host.sections, startSection);
  const saved = saveSelection(view.state);
  const tr = view.state.tr;
  if (firstNode === 0 && lastNode === nodes.length - 1) {
    // The whole body: grouped afresh, as a loaded document is.
    const area = notesArea(view.state.doc);
    const end = view.state.doc.content.size - (area ? area.nodeSize : 0);
    tr.replaceWith(
      0,
      end,
      built.length ? groupBody(schema, built) : schema.nodes.paragraph!.create(),
    );
  } else {
    const from = nodes[firstNode]!.pos;
    const to = nodes[lastNode]!.pos + nodes[lastNode]!.node.nodeSize;
    if (built.length) tr.replaceWith(from, to, built);
    // Deleting a display group's last nodes deletes the group.
    else tr.deleteRange(from, to);
  }
  restoreSelection(tr, saved);
  host.dispatchRemote(tr);
}

function reconcileNotes(
  host: ReconcileHost,
  schema: Schema,
  notes: Note[],
  pending: Set<number>,
  kind: 'optimistic' | 'remote',
): void {
  const view = host.view;
  if (!view) return;
  const doc = view.state.doc;
  const current = documentNotes(doc);
  if (kind === 'optimistic') {
    const ids: number[] = [];
    for (const note of current) for (const b of note.blocks) blockIds(b, ids);
    if (ids.some((id) => pending.has(id))) return;
  }
  const body = documentBlocks(doc);
  const wanted = sortNotes(notes, body);
  if (stableKey(wanted.map(canonicalNote)) === stableKey(current.map(canonicalNote))) return;
  const area = notesArea(doc);
  const from = area ? doc.content.size - area.nodeSize : doc.content.size;
  const built = notesNode(schema, wanted, body, host.numbering);
  const saved = saveSelection(view.state);
  const tr = view.state.tr;
  if (built) tr.replaceWith(from, doc.content.size, built);
  else tr.delete(from, doc.content.size);
  restoreSelection(tr, saved);
  host.dispatchRemote(tr);
}

/** Writes the labels of the patch's paragraphs, and those it names by id, into the editor's text blocks. */
/**
 * The labels a reply gives, each paragraph's own and those it sends again:
 * a label whose text alone changed is shown beside the document, one gained
 * or lost changes the paragraph.
 */
export function applyLabels(host: ReconcileHost, patch: Patch): void {
  const view = host.view;
  if (!view) return;
  const labels = labelsOf(
    [...(patch.replaced ?? []), ...(patch.inserted ?? []).map((e) => e.block)],
    new Map(patch.labels),
  );
  if (!labels.size) return;
  const held = heldLabels(view.state);
  const changed: Relabel[] = [];
  const shown: ShownLabel[] = [];
  visitIds(view.state.doc, new Set(labels.keys()), (node, pos) => {
    if (!TEXT_BLOCKS.has(node.type.name)) return;
    const id = node.attrs.id as number;
    const label = labels.get(id)!;
    const own = (node.attrs.listLabel as string | null) ?? null;
    if (own !== null && label !== null && own !== label) {
      if (held.get(id) !== label) shown.push([id, label, true, pos]);
      return;
    }
    if (own !== label) changed.push([pos, label]);
    if (held.has(id)) shown.push([id, label, false, pos]);
  });
  if (!changed.length && !shown.length) return;
  const tr = view.state.tr;
  if (changed.length) tr.step(new LabelStep(changed));
  host.dispatchRemote(shown.length ? showLabels(tr, shown) : tr);
}

function firstBlockId(node: PMNode): number | null {
  const first = nodeBlocks(node)[0];
  return first ? first.value.id : null;
}

/** Re-wraps the body when the column sections no longer match what is shown. */
export function rewrapColumns(host: ReconcileHost, schema: Schema): void {
  const view = host.view;
  if (!view) return;
  const doc = view.state.doc;
  const body = documentBlocks(doc);
  const indexes = sectionIndexes(body, host.sections, 0);
  const wanted: string[] = [];
  host.sections.forEach((section, index) => {
    if (!multiColumn(section)) return;
    const at = indexes.indexOf(index);
    if (at >= 0)
      wanted.push(stableKey([section.id, normalize(section.columns) ?? null, body[at]!.value.id]));
  });
  const shown: string[] = [];
  for (const { node } of bodyNodes(doc)) {
    if (node.type.name === 'columns')
      shown.push(stableKey([node.attrs.section, node.attrs.columns, firstBlockId(node)]));
  }
  if (stableKey(wanted) === stableKey(shown)) return;
  const area = notesArea(doc);
  const end = area ? doc.content.size - area.nodeSize : doc.content.size;
  const labeled = withLabels(body, shownLabels(view.state, doc, new Map()));
  const built = groupBody(schema, blockNodes(schema, labeled, host.numbering, host.sections, 0));
  const saved = saveSelection(view.state);
  const tr = view.state.tr;
  tr.replaceWith(0, end, built.length ? built : [schema.nodes.paragraph!.create()]);
  restoreSelection(tr, saved);
  host.dispatchRemote(tr);
}

/**
 * The id of the last block of a list the core knows, or undefined: a block
 * made in the editor has a provisional (negative) id until the core's reply
 * names it, and the core places its blocks after the ones it knows.
 */
function lastKnown(blocks: Block[]): number | undefined {
  for (let i = blocks.length - 1; i >= 0; i--)
    if (blocks[i]!.value.id >= 0) return blocks[i]!.value.id;
  return undefined;
}

/** The id of the last known body block before a body node's start, or null at the start of the body. */
function lastBlockBefore(doc: PMNode, start: number): number | null {
  // Up one display group per step; the depth is that of the groups.
  for (let $pos = doc.resolve(start); ; $pos = doc.resolve($pos.before())) {
    for (let i = $pos.index() - 1; i >= 0; i--) {
      const known = lastKnown(nodeBlocks($pos.parent.child(i)));
      if (known !== undefined) return known;
    }
    if ($pos.depth === 0) return null;
  }
}

/**
 * Where a block stands in the body's block list (lists flattened, display
 * groups opened): the id of the known block before it, or undefined when the
 * body list does not hold it. Found through the groups that hold the id,
 * without listing the body.
 */
function bodyPlace(doc: PMNode, id: number): { before: number | null } | undefined {
  const pos = blockPosById(doc, id);
  if (pos === null) return undefined;
  const $pos = doc.resolve(pos);
  let depth = 1;
  while (depth <= $pos.depth && $pos.node(depth).type.name === GROUP) depth++;
  const inside = depth <= $pos.depth;
  const node = inside ? $pos.node(depth) : doc.nodeAt(pos)!;
  const blocks = nodeBlocks(node);
  const at = blocks.findIndex((b) => b.value.id === id);
  if (at < 0) return undefined;
  return {
    before:
      lastKnown(blocks.slice(0, at)) ?? lastBlockBefore(doc, inside ? $pos.before(depth) : pos),
  };
}

type TableBlock = Block & { kind: 'table' };

function sameCellShape(a: TableCell, b: TableCell): boolean {
  return (
    a.id === b.id &&
    Math.max(1, a.gridSpan ?? 1) === Math.max(1, b.gridSpan ?? 1) &&
    (a.vMerge ?? null) === (b.vMerge ?? null) &&
    sameRecord(a.props, b.props)
  );
}

/**
 * The cells of the patch's table whose blocks differ from the shown one's,
 * when nothing else of the table differs; null otherwise. A cell covered by
 * the one above it has no node of its own, so a change there rebuilds the table.
 */
function changedCells(shown: TableBlock, patch: TableBlock): TableCell[] | null {
  const [a, b] = [shown.value, patch.value];
  if (a.id !== b.id || a.rows.length !== b.rows.length || !sameRecord(a.props, b.props))
    return null;
  const out: TableCell[] = [];
  for (let r = 0; r < a.rows.length; r++) {
    const [ra, rb] = [a.rows[r]!, b.rows[r]!];
    if (ra.id !== rb.id || ra.cells.length !== rb.cells.length || !sameRecord(ra.props, rb.props))
      return null;
    for (let c = 0; c < ra.cells.length; c++) {
      const [ca, cb] = [ra.cells[c]!, rb.cells[c]!];
      if (!sameCellShape(ca, cb)) return null;
      const equal =
        ca.blocks.length === cb.blocks.length &&
        ca.blocks.every(
          (x, i) => surelySame(x, cb.blocks[i]!) || blockKey(x) === blockKey(cb.blocks[i]!),
        );
      if (equal) continue;
      if (cb.vMerge === 'continue') return null;
      out.push(cb);
    }
  }
  return out;
}

/** Puts the blocks of each cell into the editor's cell of that id, the rest of its table left as it is. */
function patchCells(host: ReconcileHost, schema: Schema, cells: TableCell[]): void {
  const view = host.view;
  if (!view) return;
  const saved = saveSelection(view.state);
  const tr = view.state.tr;
  for (const cell of cells) {
    const at = blockPosById(tr.doc, cell.id);
    const node = at === null ? null : tr.doc.nodeAt(at);
    if (at === null || !node) continue;
    const blocks = withLabels(cell.blocks, shownLabels(view.state, node, new Map()));
    tr.replaceWith(at + 1, at + node.nodeSize - 1, blockNodes(schema, blocks, host.numbering));
  }
  restoreSelection(tr, saved);
  host.dispatchRemote(tr);
}

function findBlock(doc: PMNode, id: number): Block | null {
  const pos = blockPosById(doc, id);
  return pos === null ? null : blockAt(doc, pos);
}

/** Reconciles one reply's patch with the editor. */
export function reconcile(host: ReconcileHost, patch: Patch, kind: 'optimistic' | 'remote'): void {
  const view = host.view;
  if (!view) return;
  const schema = view.state.schema;
  const doc = view.state.doc;
  // The block list is only built when the patch changes what the editor shows.
  let topBlocks: Block[] | null = null;
  const top = (): Block[] => (topBlocks ??= documentBlocks(doc));
  const pending = host.pendingIds();
  let copy: Block[] | null = null;
  const work = (): Block[] => (copy ??= [...top()]);
  const lists: { id: number; provisional: number; real: number }[] = [];
  const noteLists = (e: Block, p: Block) => {
    lists.push({ id: p.value.id, provisional: listId(e) as number, real: listId(p) as number });
  };
  const inserted = patch.inserted ?? [];
  const insertedIds = new Set(inserted.map((e) => e.block.value.id));

  const gone = new Set(
    (patch.deleted ?? []).filter(
      (id) => !insertedIds.has(id) && !pending.has(id) && bodyPlace(doc, id),
    ),
  );
  if (gone.size) copy = top().filter((b) => !gone.has(b.value.id));
  // Replacements are gathered and made in one pass at the end.
  const replacing = new Map<number, Block>();
  const cellPatches: TableCell[] = [];
  const replace = (block: Block) => {
    work();
    replacing.set(block.value.id, block);
  };

  for (const entry of inserted) {
    const id = entry.block.value.id;
    if (pending.has(id)) continue;
    const shown = findBlock(doc, id);
    const inPlace = entry.parent != null || bodyPlace(doc, id)?.before === (entry.after ?? null);
    const outcome = shown ? compare(shown, entry.block) : 'differ';
    if (outcome === 'lists' && shown) noteLists(shown, entry.block);
    if (inPlace) {
      if (outcome !== 'equal') replace(entry.block);
      continue;
    }
    const list = work();
    const existing = list.findIndex((b) => b.value.id === id);
    if (existing >= 0) list.splice(existing, 1);
    if (entry.after == null) list.unshift(entry.block);
    else {
      const after = list.findIndex((b) => b.value.id === entry.after);
      if (after < 0) throw new Error('patch inserts after unknown block ' + entry.after);
      list.splice(after + 1, 0, entry.block);
    }
  }

  const replaced = (patch.replaced ?? []).filter((block) => {
    const ids: number[] = [];
    blockIds(block, ids);
    return !ids.some((id) => pending.has(id));
  });
  // Where each replaced block stands, found in one walk: a reply may name every paragraph of a long list.
  const places = new Map<number, number>();
  visitIds(doc, new Set(replaced.map((b) => b.value.id)), (node, pos) => {
    if (!places.has(node.attrs.id)) places.set(node.attrs.id, pos);
  });
  for (const block of replaced) {
    const at = places.get(block.value.id);
    const shown = at === undefined ? null : blockAt(doc, at);
    if (!shown) throw new Error('patch replaces unknown block ' + block.value.id);
    // A table whose cells alone changed gets those cells, not a table built anew;
    // its cells are compared one by one, never the whole table's key.
    const cells =
      shown.kind === 'table' && block.kind === 'table' ? changedCells(shown, block) : null;
    if (cells) {
      cellPatches.push(...cells);
      continue;
    }
    const outcome = compare(shown, block);
    if (outcome === 'equal') continue;
    if (outcome === 'lists') noteLists(shown, block);
    replace(block);
  }
  if (copy && replacing.size) copy = replacedDeep(copy, replacing);

  if (copy && lists.length) {
    const list: Block[] = copy;
    for (const { id, provisional, real } of lists) {
      const at = list.findIndex((b) => b.value.id === id);
      if (at < 0) continue;
      const fix = (i: number) => {
        const b = list[i]!;
        if (b.kind === 'paragraph' && listId(b) === provisional) list[i] = withListId(b, real);
      };
      for (let i = at - 1; i >= 0 && listId(list[i]!) !== null; i--) fix(i);
      for (let i = at + 1; i < list.length && listId(list[i]!) !== null; i++) fix(i);
    }
  }

  if (copy) rerender(host, schema, top(), copy);
  if (cellPatches.length) patchCells(host, schema, cellPatches);
  if (patch.notes) reconcileNotes(host, schema, patch.notes, pending, kind);
  applyLabels(host, patch);
  if (patch.sections || host.sections.some(multiColumn)) rewrapColumns(host, schema);
}
