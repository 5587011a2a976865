// The editor plugin that draws every table cell with its table style: each
// cell gets a node decoration with its formatted borders, shading, margins,
// alignment and run formatting. A table's style is resolved once per style
// sheet and table properties, and a cell's attributes are kept against the
// cell node itself. A transaction maps the decorations and draws again only
// the tables whose cells, rows or properties it touched: typing in a cell
// costs nothing here, however long the table.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState, type Transaction } from '@tiptap/pm/state';
import { TableMap } from '@tiptap/pm/tables';
import { AttrStep } from '@tiptap/pm/transform';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { JsonObject } from '../model/types';
import type { StyleSheet } from '../styles/resolve';
import { cellRects, cellsByOffset, gridBefore } from '../schema/tableContext';
import { LOOK_KEYS, type TableLook } from './operations';
import {
  cellAttributes,
  formatCell,
  resolveTableStyle,
  tableStyleId,
  withBuiltIns,
  type ResolvedTableStyle,
} from './styles';

export const tableRenderKey = new PluginKey<DecorationSet>('fennoryTableRender');

const obj = (v: unknown): JsonObject => (v && typeof v === 'object' ? (v as JsonObject) : {});

function lookOf(props: JsonObject): TableLook {
  const own = obj(props.look);
  return Object.fromEntries(LOOK_KEYS.map((k) => [k, own[k] === true])) as TableLook;
}

/**
 * The empty place of the grid columns a row skips before its first cell,
 * so that its cells stand in their own columns.
 */
function gridBeforeCell(pos: number, span: number): Decoration {
  return Decoration.widget(pos, () => gridBeforeElement(span), {
    side: -1,
    key: 'grid-before-' + span,
    ignoreSelection: true,
  });
}

function gridBeforeElement(span: number): HTMLTableCellElement {
  const td = document.createElement('td');
  td.className = 'fny-grid-before';
  td.colSpan = span;
  td.contentEditable = 'false';
  return td;
}

/** What the decorations of one style sheet are built from, dropped with the sheet. */
class RenderCache {
  private styles = new Map<string, ResolvedTableStyle | null>();
  private tables = new WeakMap<PMNode, [number, number, Record<string, string>][]>();
  private cells = new WeakMap<
    PMNode,
    { key: string; props: unknown; attrs: Record<string, string> }
  >();
  private full: StyleSheet;

  constructor(readonly sheet: StyleSheet | null) {
    this.full = withBuiltIns(sheet);
  }

  private style(props: JsonObject): ResolvedTableStyle | null {
    const id = tableStyleId(this.full, props) ?? '';
    if (!this.styles.has(id)) this.styles.set(id, id ? resolveTableStyle(this.full, id) : null);
    return this.styles.get(id)!;
  }

  /** Each cell's offset in the table, its size and its attributes, in the grid map's order. */
  table(node: PMNode): [number, number, Record<string, string>][] {
    const known = this.tables.get(node);
    if (known) return known;
    const props = obj(node.attrs.props);
    const style = this.style(props);
    const look = lookOf(props);
    const map = TableMap.get(node);
    const cells = cellsByOffset(node);
    const out: [number, number, Record<string, string>][] = [];
    for (const [offset, rect] of cellRects(map)) {
      const cell = cells.get(offset)!;
      // The cell's place and the table's formatting decide its attributes.
      const key = `${rect.top},${rect.left},${rect.bottom},${rect.right},${map.height},${map.width}`;
      const cached = this.cells.get(cell);
      if (cached && cached.key === key && cached.props === node.attrs.props) {
        out.push([offset, cell.nodeSize, cached.attrs]);
        continue;
      }
      const own: JsonObject = { ...obj(cell.attrs.extra) };
      if (cell.attrs.shading != null) own.shading = cell.attrs.shading;
      if (cell.attrs.width != null) own.width = cell.attrs.width;
      const attrs = cellAttributes(
        formatCell(
          style,
          props,
          own,
          { row0: rect.top, row1: rect.bottom - 1, col0: rect.left, col1: rect.right - 1 },
          map.height,
          map.width,
          look,
        ),
      );
      this.cells.set(cell, { key, props: node.attrs.props, attrs });
      out.push([offset, cell.nodeSize, attrs]);
    }
    this.tables.set(node, out);
    return out;
  }

  /** The decorations of a table at `pos` and of the tables nested in it. */
  private tableDecorations(table: PMNode, pos: number, out: Decoration[]): void {
    for (const [offset, size, attrs] of this.table(table)) {
      const at = pos + 1 + offset;
      out.push(Decoration.node(at, at + size, attrs));
    }
    table.forEach((row, offset) => {
      const before = gridBefore(row.attrs.props);
      if (before > 0) out.push(gridBeforeCell(pos + 2 + offset, before));
    });
    table.descendants((node, inner) => {
      if (node.isTextblock) return false;
      if (node.type.name !== 'table') return true;
      this.tableDecorations(node, pos + 1 + inner, out);
      return false;
    });
  }

  /** The cells' decorations for the whole document, nested tables too. */
  decorations(doc: PMNode): DecorationSet {
    const decos: Decoration[] = [];
    doc.descendants((node, pos) => {
      if (node.isTextblock) return false;
      if (node.type.name !== 'table') return true;
      this.tableDecorations(node, pos, decos);
      return false;
    });
    return DecorationSet.create(doc, decos);
  }

  /**
   * The decorations after a transaction: mapped, with every outermost table
   * that a step changed outside the content of a single cell drawn again.
   */
  update(tr: Transaction, set: DecorationSet): DecorationSet {
    const doc = tr.doc;
    const touched = new Map<number, PMNode>();
    for (const [from, to] of structuralRanges(tr))
      doc.nodesBetween(from, to, (node, pos) => {
        if (node.isTextblock) return false;
        if (node.type.name !== 'table') return true;
        touched.set(pos, node);
        return false;
      });
    let decos = set.map(tr.mapping, doc);
    for (const [pos, node] of touched) {
      const end = pos + node.nodeSize;
      const stale = decos.find(pos, end, () => true).filter((d) => d.from >= pos && d.to <= end);
      const fresh: Decoration[] = [];
      this.tableDecorations(node, pos, fresh);
      decos = decos.remove(stale).add(doc, fresh);
    }
    return decos;
  }
}

const TABLE_PARTS = new Set(['table', 'tableRow', 'tableCell']);

/**
 * The ranges of the final document changed by steps that are not local to
 * one cell's content. A local step leaves every cell's boundaries,
 * attributes and place in the grid as they were, so the mapped decorations
 * stay right; any other step may have dropped some or changed what they show.
 */
function structuralRanges(tr: Transaction): [number, number][] {
  const ranges: [number, number][] = [];
  tr.steps.forEach((step, i) => {
    const before = tr.docs[i]!;
    const after = i + 1 < tr.docs.length ? tr.docs[i + 1]! : tr.doc;
    const rest = tr.mapping.slice(i + 1);
    const add = (from: number, to: number) => ranges.push([rest.map(from, -1), rest.map(to, 1)]);
    step.getMap().forEach((oldFrom, oldTo, from, to) => {
      if (!inOneCell(before, oldFrom, oldTo) || !inOneCell(after, from, to)) add(from, to);
    });
    if (step instanceof AttrStep && TABLE_PARTS.has(before.nodeAt(step.pos)?.type.name ?? ''))
      add(step.pos, step.pos + 1);
  });
  return ranges;
}

/** Whether from..to lies in the content of one table cell and holds no table. */
function inOneCell(doc: PMNode, from: number, to: number): boolean {
  const $from = doc.resolve(from);
  let depth = $from.depth;
  while (depth > 0 && $from.node(depth).type.name !== 'tableCell') depth--;
  if (depth === 0 || to > $from.end(depth)) return false;
  let table = false;
  doc.nodesBetween(from, to, (node, pos) => {
    if (node.type.name === 'table' && pos >= from) table = true;
    return !table && !node.isTextblock;
  });
  return !table;
}

/** One cache per style sheet for the tables drawn outside the editor. */
const outsideCaches = new WeakMap<StyleSheet, RenderCache>();
let outsideWithoutSheet: RenderCache | null = null;

function outsideCache(sheet: StyleSheet | null): RenderCache {
  if (!sheet) return (outsideWithoutSheet ??= new RenderCache(null));
  let cache = outsideCaches.get(sheet);
  if (!cache) outsideCaches.set(sheet, (cache = new RenderCache(sheet)));
  return cache;
}

/**
 * Draws a table rendered outside the editor (a header or footer) as the
 * plugin draws one inside it: `element` is the table node's own rendering,
 * whose rows and cells stand in the node's order.
 */
export function drawTableElement(
  sheet: StyleSheet | null,
  node: PMNode,
  element: HTMLTableElement,
): void {
  const attrs = new Map<number, Record<string, string>>();
  for (const [offset, , cell] of outsideCache(sheet).table(node)) attrs.set(offset, cell);
  const rows = element.tBodies[0]?.rows;
  node.forEach((row, rowOffset, r) => {
    const tr = rows?.[r];
    if (!tr) return;
    const cells = [...tr.cells];
    row.forEach((_cell, cellOffset, c) => {
      const td = cells[c];
      const own = attrs.get(rowOffset + 1 + cellOffset);
      if (!td || !own) return;
      for (const [name, value] of Object.entries(own))
        td.setAttribute(
          name,
          name === 'style' && td.getAttribute('style')
            ? `${td.getAttribute('style')}; ${value}`
            : value,
        );
    });
    const before = gridBefore(row.attrs.props);
    if (before > 0) tr.prepend(gridBeforeElement(before));
  });
}

/** The plugin; `sheet` gives the style sheet in force. */
export function tableRender(sheet: () => StyleSheet | null): Plugin {
  let cache = new RenderCache(sheet());
  const build = (state: EditorState) => {
    const current = sheet();
    // The table properties hold style ids only: a new sheet object can change any cell.
    if (current !== cache.sheet) cache = new RenderCache(current);
    return cache.decorations(state.doc);
  };
  return new Plugin<DecorationSet>({
    key: tableRenderKey,
    state: {
      init: (_, state) => build(state),
      apply(tr, set, _old, state) {
        if (tr.getMeta(tableRenderKey) || sheet() !== cache.sheet) return build(state);
        return tr.docChanged ? cache.update(tr, set) : set;
      },
    },
    props: {
      decorations: (state) => tableRenderKey.getState(state),
    },
  });
}
