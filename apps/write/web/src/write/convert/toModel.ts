// Editor nodes back to model blocks, and positions between the two.
import type { Mark, Node as PMNode, ResolvedPos } from '@tiptap/pm/model';
import { mergeRuns, normalize, optionalRecord } from '../model/canonical';
import {
  isObj,
  type Block,
  type Hyperlink,
  type Inline,
  type JsonObject,
  type Note,
  type Numbering,
  type Paragraph,
  type RunProps,
  type Table,
  type TableCell,
  type TableRow,
  type Toc,
} from '../model/types';
import { GROUP, ID_TYPES, LIST_TYPES, TEXT_BLOCKS } from '../schema/extensions';

/**
 * Run properties, character style and link of a set of marks. A mark set is
 * in schema order (bold, italic, strike, underline, superscript, subscript,
 * textStyle, charStyle, link), so textStyle's extra overrides the marks before it.
 */
/** The stored "off" values that a mark of the same property switches on again. */
function overriddenByMark(key: string, value: unknown): boolean {
  if (key === 'underline') return value === 'none';
  if (key === 'verticalAlign') return value === 'baseline';
  return value === false;
}

export function marksToRun(marks: readonly Mark[]): {
  props?: RunProps;
  style?: string;
  link?: Hyperlink;
} {
  const props: JsonObject = {};
  let style: string | undefined;
  let link: Hyperlink | undefined;
  for (const mark of marks) {
    const a = mark.attrs;
    switch (mark.type.name) {
      case 'bold':
      case 'italic':
      case 'strike':
        props[mark.type.name] = true;
        break;
      case 'underline':
        props.underline = typeof a.kind === 'string' ? a.kind : 'single';
        break;
      case 'superscript':
      case 'subscript':
        props.verticalAlign = mark.type.name;
        break;
      case 'textStyle':
        // A mark set on text that stores the property switched off (bold false
        // under a bold style) is what the user asked for last: it wins.
        if (isObj(a.extra))
          for (const [key, value] of Object.entries(a.extra))
            if (!(key in props && overriddenByMark(key, value))) props[key] = value;
        for (const key of ['font', 'size', 'color', 'highlight'])
          if (a[key] != null) props[key] = a[key];
        break;
      case 'charStyle':
        if (typeof a.id === 'string' && a.id) style = a.id;
        break;
      case 'link': {
        const l = a.link == null ? undefined : (normalize(a.link) as Hyperlink | undefined);
        if (l) link = l;
        break;
      }
    }
  }
  const n = normalize(props) as JsonObject | undefined;
  return {
    ...(n ? { props: n as RunProps } : {}),
    ...(style ? { style } : {}),
    ...(link ? { link } : {}),
  };
}

function inlinesOf(node: PMNode): Inline[] {
  const out: Inline[] = [];
  node.forEach((child) => {
    const a = child.attrs;
    switch (child.type.name) {
      case 'text':
        out.push({ kind: 'run', value: { text: child.text ?? '', ...marksToRun(child.marks) } });
        break;
      case 'image': {
        const value: JsonObject = {
          media: a.mediaId,
          width: a.width,
          height: a.height,
          alt: a.alt,
          name: a.name,
          anchor: a.anchor,
          format: a.format,
          link: a.link,
        };
        if (a.decorative === true) value.decorative = true;
        if (a.hidden === true) value.hidden = true;
        out.push({ kind: 'image', value: (normalize(value) as JsonObject | undefined) ?? {} });
        break;
      }
      case 'drawing':
        out.push({ kind: 'drawing', value: (normalize(a.value) as JsonObject | undefined) ?? {} });
        break;
      case 'hardBreak':
        out.push({ kind: 'break', value: 'line' });
        break;
      case 'pageBreak':
        out.push({ kind: 'break', value: 'page' });
        break;
      case 'columnBreak':
        out.push({ kind: 'break', value: 'column' });
        break;
      case 'bookmarkStart':
        out.push({ kind: 'bookmarkStart', value: { id: a.id, name: String(a.name ?? '') } });
        break;
      case 'bookmarkEnd':
      case 'commentStart':
      case 'commentEnd':
        out.push({ kind: child.type.name, value: { id: a.id } });
        break;
      case 'field': {
        const { props } = marksToRun(child.marks);
        out.push({
          kind: 'field',
          value: {
            kind: a.kind,
            cached: String(a.cached ?? ''),
            ...(props ? { props } : {}),
            ...(a.locked === true ? { locked: true } : {}),
          },
        });
        break;
      }
      case 'noteRef': {
        const { props } = marksToRun(child.marks);
        out.push({
          kind: 'noteRef',
          value: {
            id: a.id,
            kind: a.kind,
            ...(props ? { props } : {}),
            ...(a.customMark === true ? { customMark: true } : {}),
            ...(typeof a.mark === 'string' && a.mark !== '' ? { mark: a.mark } : {}),
          },
        });
        break;
      }
    }
  });
  return mergeRuns(out);
}

/** The model paragraph of a text block, with the numbering of its list when given. */
export function textBlockToParagraph(node: PMNode, numbering?: Numbering): Paragraph {
  const a = node.attrs;
  const props: JsonObject = { ...(isObj(a.extra) ? a.extra : {}) };
  if (node.type.name === 'heading') props.style = 'Heading' + a.level;
  else if (node.type.name === 'title') props.style = 'Title';
  else if (a.style != null) props.style = a.style;
  if (a.align != null) props.alignment = a.align;
  if (a.indent != null) props.indent = a.indent;
  if (a.spacing != null) props.spacing = a.spacing;
  if (numbering) props.numbering = numbering;
  const n = optionalRecord(props);
  return { id: a.id, inlines: inlinesOf(node), ...(n ? { props: n } : {}) };
}

export interface ListContext {
  numId: number;
  level: number;
  bullet: boolean;
}

export function listContext(node: PMNode, enclosing: ListContext | null): ListContext {
  const bullet = node.type.name === 'bulletList';
  const a = node.attrs;
  const level = typeof a.level === 'number' ? a.level : enclosing ? enclosing.level + 1 : 0;
  const agrees = a.kind == null || (bullet ? a.kind === 'bullet' : a.kind !== 'bullet');
  let numId: number;
  if (typeof a.numId === 'number' && agrees) numId = a.numId;
  else if (enclosing && enclosing.bullet === bullet) numId = enclosing.numId;
  else numId = bullet ? -1 : -2;
  return { numId, level, bullet };
}

/** The list context that a position's ancestors give (a table cell starts afresh); null outside lists. */
export function enclosingListContext($pos: ResolvedPos): ListContext | null {
  let context: ListContext | null = null;
  for (let depth = 1; depth <= $pos.depth; depth++) {
    const ancestor = $pos.node(depth);
    if (ancestor.type.name === 'tableCell') context = null;
    else if (LIST_TYPES.has(ancestor.type.name)) context = listContext(ancestor, context);
  }
  return context;
}

let cellTemp = -1_000_000;

/** Ids of cells made up for covered merge cells; they never meet the id tagger's. */
function nextCellTemp(): number {
  cellTemp -= 1;
  return cellTemp;
}

// Kept against the attributes object, which node copies share, so that an
// unchanged cell gives the same props object every time its table is converted.
const cellPropsCache = new WeakMap<object, JsonObject | null>();

function cellProps(a: PMNode['attrs']): JsonObject | null {
  let props = cellPropsCache.get(a);
  if (props === undefined) {
    const extra: JsonObject = { ...(isObj(a.extra) ? a.extra : {}) };
    if (a.shading != null) extra.shading = a.shading;
    if (a.width != null) extra.width = a.width;
    props = optionalRecord(extra);
    cellPropsCache.set(a, props);
  }
  return props;
}

function tableOf(node: PMNode): Table {
  const rows: { id: number; props?: JsonObject; cells: { col: number; cell: TableCell }[] }[] = [];
  node.forEach((row) =>
    rows.push({
      id: row.attrs.id,
      ...(row.attrs.props ? { props: row.attrs.props } : {}),
      cells: [],
    }),
  );
  const occupied = rows.map(() => new Set<number>());
  let r = 0;
  node.forEach((row) => {
    let col = 0;
    row.forEach((cellNode) => {
      while (occupied[r]!.has(col)) col++;
      const a = cellNode.attrs;
      const span = Math.max(1, Number(a.colspan) || 1);
      const covers = Math.max(1, Math.min(Number(a.rowspan) || 1, rows.length - r));
      const props = cellProps(a);
      const cell: TableCell = { id: a.id, blocks: containerBlocks(cellNode) };
      if (props) cell.props = props;
      if (span > 1) cell.gridSpan = span;
      if (covers > 1) cell.vMerge = 'restart';
      else if (a.vMerge != null) cell.vMerge = a.vMerge;
      rows[r]!.cells.push({ col, cell });
      for (let c = col; c < col + span; c++) occupied[r]!.add(c);
      const continues = Array.isArray(a.continues) ? (a.continues as unknown as TableCell[]) : [];
      for (let k = 1; k < covers; k++) {
        const known = continues[k - 1];
        const covered: TableCell = known
          ? (JSON.parse(JSON.stringify(known)) as TableCell)
          : {
              id: nextCellTemp(),
              vMerge: 'continue',
              blocks: [{ kind: 'paragraph', value: { id: nextCellTemp(), inlines: [] } }],
            };
        covered.vMerge = 'continue';
        if (span > 1) covered.gridSpan = span;
        else delete covered.gridSpan;
        rows[r + k]!.cells.push({ col, cell: covered });
        for (let c = col; c < col + span; c++) occupied[r + k]!.add(c);
      }
      col += span;
    });
    r++;
  });
  const modelRows: TableRow[] = rows.map((row) => ({
    id: row.id,
    ...(row.props ? { props: row.props } : {}),
    cells: row.cells.sort((x, y) => x.col - y.col).map((c) => c.cell),
  }));
  const props = node.attrs.props as JsonObject | null;
  return { id: node.attrs.id, rows: modelRows, ...(props ? { props } : {}) };
}

function tocOf(node: PMNode): Toc {
  const a = node.attrs;
  return {
    id: a.id,
    fromLevel: a.fromLevel,
    toLevel: a.toLevel,
    entries: Array.isArray(a.entries) ? a.entries : [],
    ...(a.title != null ? { title: a.title } : {}),
    ...(a.caption != null ? { caption: a.caption } : {}),
  };
}

function listBlocks(node: PMNode, context: ListContext, out: Block[]): void {
  node.forEach((item) => {
    let first = true;
    item.forEach((child) => {
      if (first && TEXT_BLOCKS.has(child.type.name)) {
        out.push({
          kind: 'paragraph',
          value: textBlockToParagraph(child, { numId: context.numId, level: context.level }),
        });
      } else if (LIST_TYPES.has(child.type.name)) {
        listBlocks(child, listContext(child, context), out);
      } else {
        out.push(...nodeBlocks(child));
      }
      first = false;
    });
  });
}

function containerBlocks(node: PMNode): Block[] {
  const out: Block[] = [];
  node.forEach((child) => out.push(...nodeBlocks(child)));
  return out;
}

/** The model blocks of a table cell's content. */
export function cellBlocks(cell: PMNode): Block[] {
  return containerBlocks(cell);
}

const cache = new WeakMap<PMNode, Block[]>();

/** The model blocks a node holds (none for the notes area); cached, since nodes never change. */
export function nodeBlocks(node: PMNode): Block[] {
  const cached = cache.get(node);
  if (cached) return cached;
  let blocks: Block[];
  const type = node.type.name;
  if (TEXT_BLOCKS.has(type)) blocks = [{ kind: 'paragraph', value: textBlockToParagraph(node) }];
  else if (LIST_TYPES.has(type)) {
    blocks = [];
    listBlocks(node, listContext(node, null), blocks);
  } else if (type === 'table') blocks = [{ kind: 'table', value: tableOf(node) }];
  else if (type === 'toc') blocks = [{ kind: 'toc', value: tocOf(node) }];
  else if (type === 'columns' || type === GROUP) blocks = containerBlocks(node);
  else blocks = [];
  cache.set(node, blocks);
  return blocks;
}

export interface BodyNode {
  node: PMNode;
  pos: number;
}

const leafCache = new WeakMap<PMNode, BodyNode[]>();

/** The nodes of a group with positions inside it, groups opened; cached, since nodes never change. */
function groupLeaves(group: PMNode): BodyNode[] {
  const cached = leafCache.get(group);
  if (cached) return cached;
  const out: BodyNode[] = [];
  group.forEach((child, offset) => {
    if (child.type.name !== GROUP) out.push({ node: child, pos: offset });
    else
      for (const leaf of groupLeaves(child))
        out.push({ node: leaf.node, pos: offset + 1 + leaf.pos });
  });
  leafCache.set(group, out);
  return out;
}

/** Nodes with display groups opened, in order. */
export function leafNodes(nodes: PMNode[]): PMNode[] {
  const out: PMNode[] = [];
  for (const node of nodes) {
    if (node.type.name !== GROUP) out.push(node);
    else for (const leaf of groupLeaves(node)) out.push(leaf.node);
  }
  return out;
}

/**
 * The body's nodes in order with their document positions, display groups
 * opened (the notes area excluded). Unchanged groups cost one lookup.
 */
export function bodyNodes(doc: PMNode): BodyNode[] {
  const out: BodyNode[] = [];
  doc.forEach((child, offset) => {
    if (child.type.name === 'notes') return;
    if (child.type.name !== GROUP) out.push({ node: child, pos: offset });
    else
      for (const leaf of groupLeaves(child))
        out.push({ node: leaf.node, pos: offset + 1 + leaf.pos });
  });
  return out;
}

/** The body blocks of an editor document (the notes area excluded). */
export function documentBlocks(doc: PMNode): Block[] {
  const out: Block[] = [];
  doc.forEach((child) => {
    if (child.type.name !== 'notes') out.push(...nodeBlocks(child));
  });
  return out;
}

export function notesArea(doc: PMNode): PMNode | null {
  const last = doc.lastChild;
  return last && last.type.name === 'notes' ? last : null;
}

/** The model note of a `note` node. */
export function noteOf(note: PMNode): Note {
  return { id: note.attrs.id, kind: note.attrs.kind, blocks: containerBlocks(note) };
}

export function documentNotes(doc: PMNode): Note[] {
  const notes: Note[] = [];
  notesArea(doc)?.forEach((note) => notes.push(noteOf(note)));
  return notes;
}

/** The model block starting at a position: a table, table of contents or text block. */
export function blockAt(doc: PMNode, pos: number): Block | null {
  const node = doc.nodeAt(pos);
  if (!node) return null;
  if (node.type.name === 'table' || node.type.name === 'toc') return nodeBlocks(node)[0]!;
  if (!TEXT_BLOCKS.has(node.type.name)) return null;
  const $pos = doc.resolve(pos);
  const firstOfItem = $pos.parent.type.name === 'listItem' && $pos.index() === 0;
  const context = firstOfItem ? enclosingListContext($pos) : null;
  // Without a list's numbering it is the node's own paragraph, converted once.
  if (!context) return nodeBlocks(node)[0]!;
  return {
    kind: 'paragraph',
    value: textBlockToParagraph(node, { numId: context.numId, level: context.level }),
  };
}

/** Model units before an editor offset in a text block: one per character, one per other inline. */
export function modelOffset(block: PMNode, offset: number): number {
  let units = 0;
  let pos = 0;
  for (let i = 0; i < block.childCount && pos < offset; i++) {
    const child = block.child(i);
    if (child.isText) {
      const text = child.text ?? '';
      const part = text.slice(0, Math.min(text.length, offset - pos));
      for (const _ of part) units++;
      pos += text.length;
    } else {
      units++;
      pos += child.nodeSize;
    }
  }
  return units;
}

/** The editor offset of a model offset in a text block (clamped to its size). */
export function editorOffset(block: PMNode, units: number): number {
  let pos = 0;
  let left = units;
  for (let i = 0; i < block.childCount && left > 0; i++) {
    const child = block.child(i);
    if (child.isText) {
      for (const ch of child.text ?? '') {
        if (left === 0) break;
        pos += ch.length;
        left--;
      }
    } else {
      pos += child.nodeSize;
      left--;
    }
  }
  return Math.min(pos, block.content.size);
}

const idCache = new WeakMap<PMNode, Set<number>>();

/** Whether the walk for ids goes on inside a node: text blocks and inlines hold none. */
function holdsIds(node: PMNode): boolean {
  return !TEXT_BLOCKS.has(node.type.name) && !node.isInline;
}

/**
 * The ids of the id-carrying nodes inside a container (a display group, a
 * table); cached, since nodes never change, so a lookup by id opens only the
 * groups that hold it.
 */
function idsInside(container: PMNode): Set<number> {
  const cached = idCache.get(container);
  if (cached) return cached;
  const ids = new Set<number>();
  container.forEach((child) => {
    if (ID_TYPES.has(child.type.name) && typeof child.attrs.id === 'number')
      ids.add(child.attrs.id);
    if (holdsIds(child)) for (const id of idsInside(child)) ids.add(id);
  });
  idCache.set(container, ids);
  return ids;
}

/**
 * Hands what is cached against a node to its copy with other list labels:
 * a label is not part of the model blocks, and no id moves.
 */
export function carryModel(from: PMNode, to: PMNode): void {
  const blocks = cache.get(from);
  if (blocks) cache.set(to, blocks);
  const ids = idCache.get(from);
  if (ids) idCache.set(to, ids);
}

/** Whether a node or any node inside it carries that id. */
export function holdsId(node: PMNode, id: number): boolean {
  if (ID_TYPES.has(node.type.name) && node.attrs.id === id) return true;
  return holdsIds(node) && idsInside(node).has(id);
}

/**
 * Calls `visit` for each id-carrying node whose id is wanted, in document
 * order, until it returns true; display groups that hold none are skipped.
 */
export function visitIds(
  doc: PMNode,
  wanted: ReadonlySet<number>,
  visit: (node: PMNode, pos: number) => boolean | void,
): void {
  let done = false;
  doc.descendants((node, pos) => {
    if (done) return false;
    if (node.type.name === GROUP) {
      // From the smaller side: a reply may name every paragraph of a long list.
      const inside = idsInside(node);
      const [few, many] = inside.size < wanted.size ? [inside, wanted] : [wanted, inside];
      for (const id of few) if (many.has(id)) return true;
      return false;
    }
    if (ID_TYPES.has(node.type.name) && wanted.has(node.attrs.id) && visit(node, pos)) {
      done = true;
      return false;
    }
    return holdsIds(node);
  });
}

/** The position of the first id-carrying node with that id, or null. */
export function blockPosById(doc: PMNode, id: number): number | null {
  let found: number | null = null;
  visitIds(doc, new Set([id]), (_node, pos) => {
    found = pos;
    return true;
  });
  return found;
}
