// The editor plugin that draws every table cell with its table style: each
// cell gets a node decoration with its formatted borders, shading, margins,
// alignment and run formatting. A table's style is resolved once per style
// sheet and table properties, and a cell's attributes are kept against the
// cell node itself, so typing in a cell formats that one cell again and
// nothing else.
import type { Node as PMNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, type EditorState } from '@tiptap/pm/state';
import { TableMap } from '@tiptap/pm/tables';
import { Decoration, DecorationSet } from '@tiptap/pm/view';
import type { JsonObject } from '../model/types';
import type { StyleSheet } from '../styles/resolve';
import { cellRects, cellsByOffset } from './context';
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

  /** The cells' decorations for the whole document, nested tables too. */
  decorations(doc: PMNode): DecorationSet {
    const decos: Decoration[] = [];
    doc.descendants((node, pos) => {
      if (node.isTextblock) return false;
      if (node.type.name !== 'table') return true;
      for (const [offset, size, attrs] of this.table(node)) {
        const at = pos + 1 + offset;
        decos.push(Decoration.node(at, at + size, attrs));
      }
      return true;
    });
    return DecorationSet.create(doc, decos);
  }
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
        if (tr.docChanged || tr.getMeta(tableRenderKey) || sheet() !== cache.sheet)
          return build(state);
        return set;
      },
    },
    props: {
      decorations: (state) => tableRenderKey.getState(state),
    },
  });
}
