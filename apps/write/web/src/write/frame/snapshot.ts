// What the ribbon shows about the selection, read from the editor state.
// The tabs re-render from this snapshot; it is compared as JSON so that a
// transaction that changes nothing visible does not re-render the ribbon.
import type { EditorState } from '@tiptap/pm/state';
import type { JsonObject, RunProps } from '../model/types';
import { alignmentOf, runPropsAtCursor, styleOf } from '../editor/operations';
import { selectedParagraphs } from '../styles/directFormatting';

export interface SelectionSnapshot {
  props: RunProps;
  fontBox: { font: string | null; size: number | null };
  resolved: { bold: boolean; italic: boolean; strike: boolean; underline: string | null };
  style: string;
  align: string | null;
  bullet: boolean;
  ordered: boolean;
  superscript: boolean;
  subscript: boolean;
  before: number | null;
  after: number | null;
  empty: boolean;
}

function named(font: unknown): string | null {
  if (font && typeof font === 'object') {
    const value = (font as JsonObject).value;
    if (typeof value === 'string') return value;
    const ascii = (font as JsonObject).ascii;
    if (typeof ascii === 'string') return ascii;
  }
  return null;
}

export function snapshotOf(state: EditorState): SelectionSnapshot {
  const props = runPropsAtCursor(state);
  const $from = state.selection.$from;
  let bullet = false;
  let ordered = false;
  for (let d = $from.depth; d > 0; d--) {
    const name = $from.node(d).type.name;
    if (name === 'bulletList') bullet = true;
    if (name === 'orderedList') ordered = true;
    if (bullet || ordered) break;
  }
  const first = selectedParagraphs(state)[0]?.node ?? $from.parent;
  const spacing = (first.attrs.spacing as JsonObject | null) ?? {};
  const num = (v: unknown) => (typeof v === 'number' ? v : null);
  return {
    props,
    fontBox: {
      font: named(props.font) ?? 'Calibri',
      size: typeof props.size === 'number' ? props.size : 1100,
    },
    resolved: {
      bold: props.bold === true,
      italic: props.italic === true,
      strike: props.strike === true,
      underline: typeof props.underline === 'string' ? props.underline : null,
    },
    style: first.isTextblock ? styleOf(first) : 'Normal',
    align: alignmentOf(state),
    bullet,
    ordered,
    superscript: props.verticalAlign === 'superscript',
    subscript: props.verticalAlign === 'subscript',
    before: num(spacing.before),
    after: num(spacing.after),
    empty: state.selection.empty,
  };
}
