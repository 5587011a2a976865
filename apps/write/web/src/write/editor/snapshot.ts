// What the ribbon shows about the selection, read from the editor state.
// The tabs re-render from this snapshot; it is compared as JSON so that a
// transaction that changes nothing visible does not re-render the ribbon.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import { isObj, type JsonObject, type RunProps } from '../model/types';
import { alignmentOf, runPropsAtCursor } from './operations';
import { selectedParagraphs } from '../styles/directFormatting';
import { bordersSet, type BorderSide } from '../styles/paragraphFormat';
import {
  cursorMarks,
  fontName,
  paragraphStyleOf,
  runAtCursor,
  type StyleSheet,
} from '../styles/resolve';
import { styleUsage } from '../styles/styleLists';

export interface SelectionSnapshot {
  props: RunProps;
  fontBox: { font: string | null; size: number | null };
  resolved: { bold: boolean; italic: boolean; strike: boolean; underline: string | null };
  style: string;
  /** The character style of the marks at the cursor, or null. */
  charStyle: string | null;
  align: string | null;
  bullet: boolean;
  ordered: boolean;
  superscript: boolean;
  subscript: boolean;
  before: number | null;
  after: number | null;
  /** The first selected paragraph's line spacing when it is a multiple. */
  line: number | null;
  /** Which paragraph borders every selected paragraph has set directly. */
  borders: Record<BorderSide, boolean>;
  empty: boolean;
  /** Ids of the styles the document uses, for the gallery's rules. */
  used: string[];
}

function characterStyleAt(state: EditorState): string | null {
  const id = cursorMarks(state).find((m) => m.type.name === 'charStyle')?.attrs.id;
  return typeof id === 'string' && id ? id : null;
}

function usedStyles(sheet: StyleSheet | null, doc: PMNode): string[] {
  return [...styleUsage(sheet, doc).keys()].sort();
}

export function snapshotOf(state: EditorState, sheet: StyleSheet | null): SelectionSnapshot {
  const props = runPropsAtCursor(state);
  // The boxes and toggles show what the text looks like: styles included.
  const effective = runAtCursor(sheet, state);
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
      font: fontName(effective.font) ?? 'Calibri',
      size: typeof effective.size === 'number' ? effective.size : 1000,
    },
    resolved: {
      bold: effective.bold === true,
      italic: effective.italic === true,
      strike: effective.strike === true,
      underline: typeof effective.underline === 'string' ? effective.underline : null,
    },
    style: first.isTextblock ? paragraphStyleOf(sheet, first) : 'Normal',
    charStyle: characterStyleAt(state),
    align: alignmentOf(state),
    bullet,
    ordered,
    superscript: props.verticalAlign === 'superscript',
    subscript: props.verticalAlign === 'subscript',
    before: num(spacing.before),
    after: num(spacing.after),
    line: isObj(spacing.line) && spacing.line.kind === 'multiple' ? num(spacing.line.value) : null,
    borders: bordersSet(state),
    empty: state.selection.empty,
    used: usedStyles(sheet, state.doc),
  };
}
