// Formatting operations on the editor; each is one transaction, which the
// mapper then turns into the matching editing command.
import type { Mark, Node as PMNode } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import { liftListItem, sinkListItem } from '@tiptap/pm/schema-list';
import type { EditorState } from '@tiptap/pm/state';
import { isObj, type JsonObject, type RunProps } from '../model/types';
import { marksToRun, modelOffset } from '../convert/toModel';
import { TEXT_BLOCKS } from '../schema/extensions';

interface TextBlockAt {
  node: PMNode;
  pos: number;
  firstOfItem: boolean;
}

function selectedTextBlocks(state: EditorState): TextBlockAt[] {
  const { from, to } = state.selection;
  const out: TextBlockAt[] = [];
  state.doc.nodesBetween(from, to, (node, pos, parent, index) => {
    if (!TEXT_BLOCKS.has(node.type.name)) return true;
    out.push({ node, pos, firstOfItem: parent?.type.name === 'listItem' && index === 0 });
    return false;
  });
  return out;
}

const headingStyle = /^Heading([1-6])$/;

/** The paragraph style a text block shows. */
export function styleOf(node: PMNode): string {
  if (node.type.name === 'heading') return 'Heading' + node.attrs.level;
  if (node.type.name === 'title') return 'Title';
  return typeof node.attrs.style === 'string' ? node.attrs.style : 'Normal';
}

/** Gives every selected text block the paragraph style. */
export function applyParagraphStyle(view: EditorView, style: string): boolean {
  const { state } = view;
  const schema = state.schema;
  const tr = state.tr;
  for (const { node, pos, firstOfItem } of selectedTextBlocks(state)) {
    const kept = {
      id: node.attrs.id,
      listLabel: null,
      align: node.attrs.align,
      indent: node.attrs.indent,
      spacing: node.attrs.spacing,
      extra: node.attrs.extra,
    };
    const heading = headingStyle.exec(style);
    if (!firstOfItem && heading)
      tr.setNodeMarkup(pos, schema.nodes.heading, { ...kept, level: Number(heading[1]) });
    else if (!firstOfItem && style === 'Title') tr.setNodeMarkup(pos, schema.nodes.title, kept);
    else
      tr.setNodeMarkup(pos, schema.nodes.paragraph, {
        ...kept,
        style: style === 'Normal' ? null : style,
      });
  }
  if (!tr.docChanged) return false;
  view.dispatch(tr);
  return true;
}

export function toggleHeading(view: EditorView, level: number): boolean {
  const block = view.state.selection.$from.parent;
  if (!TEXT_BLOCKS.has(block.type.name)) return false;
  const style = 'Heading' + level;
  return applyParagraphStyle(view, styleOf(block) === style ? 'Normal' : style);
}

export function setAlignment(view: EditorView, align: string): boolean {
  const tr = view.state.tr;
  for (const { node, pos } of selectedTextBlocks(view.state))
    if (node.attrs.align !== align) tr.setNodeAttribute(pos, 'align', align);
  if (!tr.docChanged) return false;
  view.dispatch(tr);
  return true;
}

export function alignmentOf(state: EditorState): string | null {
  const first = selectedTextBlocks(state)[0];
  return (first?.node.attrs.align as string | null | undefined) ?? null;
}

/** One indent step: list items sink or lift, other text blocks move by 720 twips. */
export function indent(view: EditorView, direction: 1 | -1): boolean {
  const { state } = view;
  const item = state.schema.nodes.listItem!;
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    if ($from.node(d).type === item)
      return (direction > 0 ? sinkListItem(item) : liftListItem(item))(state, view.dispatch);
  }
  const tr = state.tr;
  for (const { node, pos } of selectedTextBlocks(state)) {
    const current = (node.attrs.indent as JsonObject | null) ?? {};
    const left = Math.max(
      0,
      (typeof current.left === 'number' ? current.left : 0) + 720 * direction,
    );
    if (left !== current.left) tr.setNodeAttribute(pos, 'indent', { ...current, left });
  }
  if (!tr.docChanged) return false;
  view.dispatch(tr);
  return true;
}

function cursorMarks(state: EditorState): readonly Mark[] {
  return state.storedMarks ?? state.selection.$from.marks();
}

export function runPropsAtCursor(state: EditorState): RunProps {
  return marksToRun(cursorMarks(state)).props ?? {};
}

export interface TextStyleMembers {
  font?: unknown;
  size?: unknown;
  color?: unknown;
  highlight?: unknown;
  extra?: unknown;
}

function styled(marks: readonly Mark[], members: TextStyleMembers, state: EditorState): Mark {
  const current = marks.find((m) => m.type.name === 'textStyle')?.attrs ?? {};
  const attrs = {
    font: null,
    size: null,
    color: null,
    highlight: null,
    extra: null,
    ...current,
    ...members,
  };
  // A size chosen is the size of all the text, complex-script text too.
  if ('size' in members && !('extra' in members) && isObj(attrs.extra)) {
    const { complexScriptSize, ...rest } = attrs.extra;
    if (complexScriptSize !== undefined) attrs.extra = Object.keys(rest).length ? rest : null;
  }
  return state.schema.marks.textStyle!.create(attrs);
}

/** Sets text-style members on the selection, or on the typing marks when it is empty. */
export function setTextStyle(view: EditorView, members: TextStyleMembers): boolean {
  const { state } = view;
  const { from, to, empty } = state.selection;
  const tr = state.tr;
  if (empty) {
    const marks = cursorMarks(state);
    const mark = styled(marks, members, state);
    tr.setStoredMarks(mark.addToSet(marks));
    view.dispatch(tr);
    return true;
  }
  state.doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isText) return true;
    const start = Math.max(from, pos);
    const end = Math.min(to, pos + node.nodeSize);
    tr.addMark(start, end, styled(node.marks, members, state));
    return false;
  });
  if (!tr.docChanged) return false;
  view.dispatch(tr);
  return true;
}

export interface CursorPoint {
  block: number;
  offset: number;
  cell: number | null;
}

/** Where commands that act at the cursor take their block and offset from. */
export function cursorPoint(state: EditorState): CursorPoint | null {
  const $from = state.selection.$from;
  const parent = $from.parent;
  if (!TEXT_BLOCKS.has(parent.type.name) || typeof parent.attrs.id !== 'number') return null;
  let cell: number | null = null;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type.name === 'tableCell') {
      cell = typeof node.attrs.id === 'number' ? node.attrs.id : null;
      break;
    }
  }
  return { block: parent.attrs.id, offset: modelOffset(parent, $from.parentOffset), cell };
}

/**
 * The list paragraph at the cursor: the first paragraph of the list item
 * around it, or the cursor's paragraph when it carries a list label; null
 * outside lists and for paragraphs the native side has not numbered yet.
 */
export function listParagraph(state: EditorState): number | null {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type.name !== 'listItem') continue;
    const first = node.firstChild;
    const id = first?.attrs.id;
    return typeof id === 'number' && id > 0 ? id : null;
  }
  const parent = $from.parent;
  const id = parent.attrs.id;
  return parent.attrs.listLabel != null && typeof id === 'number' && id > 0 ? id : null;
}
