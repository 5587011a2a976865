// Small tables for the table tests: cells with text, spans or nested
// content, and an editor state with the cursor on a given text.
import type { Node as PMNode } from '@tiptap/pm/model';
import { EditorState, TextSelection } from '@tiptap/pm/state';
import { sharedSchema } from '../src/write/schema/extensions';

export const schema = sharedSchema();
let nextId = 1000;
export const para = (text = '') =>
  schema.nodes.paragraph!.create({ id: nextId++ }, text ? schema.text(text) : undefined);

/** A cell: text or nested content, with optional spans. */
export type CellSpec =
  string | { text?: string; colspan?: number; rowspan?: number; content?: PMNode[] };

export function cell(spec: CellSpec): PMNode {
  const s = typeof spec === 'string' ? { text: spec } : spec;
  return schema.nodes.tableCell!.create(
    { id: nextId++, colspan: s.colspan ?? 1, rowspan: s.rowspan ?? 1 },
    s.content ?? [para(s.text ?? '')],
  );
}

export function table(rows: CellSpec[][], id = nextId++, props: object | null = null): PMNode {
  return schema.nodes.table!.create(
    { id, props },
    rows.map((r) => schema.nodes.tableRow!.create({ id: nextId++ }, r.map(cell))),
  );
}

/** A state whose cursor is at the start of the first text "text" in the document. */
export function stateAt(doc: PMNode, text: string, to?: string): EditorState {
  const find = (t: string) => {
    let at = -1;
    doc.descendants((node, pos) => {
      if (at < 0 && node.isText && node.text === t) at = pos;
    });
    if (at < 0) throw new Error('no ' + t);
    return at;
  };
  const from = find(text);
  const state = EditorState.create({ doc });
  return state.apply(
    state.tr.setSelection(TextSelection.create(doc, from, to ? find(to) + 1 : from)),
  );
}

export const docOf = (...blocks: PMNode[]) => schema.nodes.doc!.create(null, blocks);
