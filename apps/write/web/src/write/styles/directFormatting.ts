// Character and paragraph formatting the user applies directly. Marks and
// paragraph attributes change in the editor (the edit mapper sends them as
// run and paragraph property commands); what the document engine must
// compute (clearing formatting, changing case) goes as commands, one compound
// per action so that one undo step undoes it.
import type { Editor } from '@tiptap/core';
import type { Mark, Node as PMNode, Schema } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { combine, type WriteCommand } from '../commands';
import { modelOffset } from '../convert/toModel';
import type { JsonObject } from '../model/types';
import { TEXT_BLOCKS } from '../schema/extensions';
import {
  characterOverlay,
  characterStyleRun,
  cursorMarks,
  paragraphStyleOf,
  paragraphStyleRun,
  runAtCursor,
  type StyleSheet,
} from './resolve';

export const MIN_SIZE = 100;
export const MAX_SIZE = 163800;
export const sizeSteps = [8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72];

/** One point larger or smaller, in hundredths of a point. */
export function sizeByPoint(size: number, delta: 1 | -1): number {
  return Math.max(MIN_SIZE, Math.min(MAX_SIZE, Math.round(size / 100 + delta) * 100));
}

/** The next or previous size of the step list; beyond 72 pt in steps of 10 pt. */
export function sizeByStep(size: number, direction: 1 | -1): number {
  const points = size / 100;
  let next: number;
  if (direction > 0) {
    const listed = sizeSteps.find((s) => s > points + 1e-9);
    next = listed ?? (Math.floor(points / 10) + 1) * 10;
  } else if (points > 72) next = Math.max(72, Math.ceil(points / 10 - 1) * 10);
  else {
    const below = sizeSteps.filter((s) => s < points - 1e-9);
    next = below.length ? below[below.length - 1]! : Math.max(1, Math.ceil(points) - 1);
  }
  return Math.min(MAX_SIZE, Math.round(next * 100));
}

interface TextBlockAt {
  node: PMNode;
  pos: number;
}

/** The paragraphs (headings and title included) between the selection's ends. */
export function selectedParagraphs(state: EditorState): TextBlockAt[] {
  const { from, to } = state.selection;
  const out: TextBlockAt[] = [];
  state.doc.nodesBetween(from, to, (node, pos) => {
    if (!TEXT_BLOCKS.has(node.type.name)) return true;
    out.push({ node, pos });
    return false;
  });
  return out;
}

function realId(node: PMNode): number | null {
  const id: unknown = node.attrs.id;
  return typeof id === 'number' && id >= 0 ? id : null;
}

interface Piece {
  block: number;
  from: number;
  to: number;
  length: number;
}

/** The selection clipped to each paragraph with a real id, in model offsets. */
function pieces(state: EditorState): Piece[] {
  const { from, to } = state.selection;
  const out: Piece[] = [];
  for (const { node, pos } of selectedParagraphs(state)) {
    const block = realId(node);
    if (block === null) continue;
    const start = pos + 1;
    const size = node.content.size;
    const a = Math.max(0, Math.min(size, from - start));
    const b = Math.max(0, Math.min(size, to - start));
    out.push({
      block,
      from: modelOffset(node, a),
      to: modelOffset(node, b),
      length: modelOffset(node, size),
    });
  }
  return out;
}

/** The clear-formatting command for the selection, or null when nothing is left to clear. */
export function clearFormattingCommand(state: EditorState, all: boolean): WriteCommand | null {
  const empty = state.selection.empty;
  const commands: WriteCommand[] = [];
  for (const p of pieces(state)) {
    if (all && empty)
      commands.push({
        type: 'clearFormatting',
        block: p.block,
        from: 0,
        to: p.length,
        paragraph: true,
      });
    else if (all || p.from !== p.to)
      commands.push({
        type: 'clearFormatting',
        block: p.block,
        from: p.from,
        to: p.to,
        paragraph: all,
      });
  }
  return combine(commands);
}

export type CaseMode = 'sentence' | 'lower' | 'upper' | 'capitalize' | 'toggle';
const wordChar = /[\p{L}\p{N}']/u;

/** The word around the cursor, else the last word before it, as editor offsets in the block. */
function wordAt(block: PMNode, offset: number): [number, number] | null {
  const text = block.textBetween(0, block.content.size, undefined, '\ufffc');
  let start = offset;
  let end = offset;
  while (start > 0 && wordChar.test(text[start - 1]!)) start--;
  while (end < text.length && wordChar.test(text[end]!)) end++;
  if (start < end) return [start, end];
  let back = offset;
  while (back > 0 && !wordChar.test(text[back - 1]!) && !/\s/.test(text[back - 1]!)) back--;
  end = back;
  start = back;
  while (start > 0 && wordChar.test(text[start - 1]!)) start--;
  return start < end ? [start, end] : null;
}

/** The change-case command for the selection or the word at the cursor. */
export function changeCaseCommand(state: EditorState, mode: CaseMode): WriteCommand | null {
  if (state.selection.empty) {
    const $from = state.selection.$from;
    const block = $from.parent;
    const id = realId(block);
    if (id === null || !TEXT_BLOCKS.has(block.type.name)) return null;
    const word = wordAt(block, $from.parentOffset);
    if (!word) return null;
    return {
      type: 'changeCase',
      block: id,
      from: modelOffset(block, word[0]),
      to: modelOffset(block, word[1]),
      case: mode,
    };
  }
  return combine(
    pieces(state)
      .filter((p) => p.to > p.from)
      .map((p) => ({ type: 'changeCase', block: p.block, from: p.from, to: p.to, case: mode })),
  );
}

/** The case Shift+F3 moves a text to. */
export function nextCase(text: string): CaseMode | null {
  if (!text.trim()) return null;
  const cased = [...text].filter((c) => c.toLowerCase() !== c.toUpperCase());
  const upper = cased.length > 0 && cased.every((c) => c === c.toUpperCase());
  const lower = cased.length > 0 && cased.every((c) => c === c.toLowerCase());
  if (upper) return 'lower';
  if (lower) return /[.!?]["'”’)\]]*\s*$/u.test(text) ? 'sentence' : 'capitalize';
  return 'upper';
}

/** The effective size at the cursor from the direct formatting, 10 pt when there is none. */
function sizeOf(
  marks: readonly { type: { name: string }; attrs: Record<string, unknown> }[],
): number {
  const size = marks.find((m) => m.type.name === 'textStyle')?.attrs.size;
  return typeof size === 'number' ? size : 1000;
}

/** Grows or shrinks every text node of the selection (or the typing marks). */
export function changeFontSize(view: EditorView, next: (size: number) => number): boolean {
  const { state } = view;
  const { from, to, empty } = state.selection;
  const type = state.schema.marks.textStyle!;
  const tr = state.tr;
  const styled = (marks: readonly import('@tiptap/pm/model').Mark[]) => {
    const current = marks.find((m) => m.type === type)?.attrs ?? {};
    return type.create({
      font: null,
      color: null,
      highlight: null,
      extra: null,
      ...current,
      size: next(sizeOf(marks)),
    });
  };
  if (empty) {
    const marks = state.storedMarks ?? state.selection.$from.marks();
    tr.setStoredMarks(styled(marks).addToSet(marks));
    view.dispatch(tr);
    return true;
  }
  state.doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isText) return true;
    tr.addMark(Math.max(from, pos), Math.min(to, pos + node.nodeSize), styled(node.marks));
    return false;
  });
  if (!tr.docChanged) return false;
  view.dispatch(tr);
  return true;
}

/** Sets paragraph attribute members (spacing, indent) member by member on every selected paragraph. */
export function patchParagraphs(
  view: EditorView,
  attr: 'spacing' | 'indent',
  patch: JsonObject,
): boolean {
  const tr = view.state.tr;
  for (const { node, pos } of selectedParagraphs(view.state)) {
    const current = (node.attrs[attr] as JsonObject | null) ?? {};
    tr.setNodeAttribute(pos, attr, { ...current, ...patch });
  }
  if (!tr.docChanged) return false;
  view.dispatch(tr);
  return true;
}

/** Ctrl+0: 12 pt before when the first paragraph has none, else none. */
export function toggleSpaceBefore(view: EditorView): boolean {
  const first = selectedParagraphs(view.state)[0];
  const before = (first?.node.attrs.spacing as JsonObject | null)?.before;
  return patchParagraphs(view, 'spacing', {
    before: typeof before === 'number' && before > 0 ? 0 : 240,
  });
}

export type RunToggle = 'bold' | 'italic' | 'strike';

/**
 * The marks of text after a toggle, relative to its styles: when the styles
 * already give the new state the direct value goes, otherwise the state is
 * set directly (off as a false kept on the text-style mark).
 */
function toggledMarks(
  marks: readonly Mark[],
  key: RunToggle,
  on: boolean,
  styleOn: boolean,
  schema: Schema,
): readonly Mark[] {
  const type = schema.marks[key]!;
  const textStyle = schema.marks.textStyle!;
  const current = marks.find((m) => m.type === textStyle);
  const extra: JsonObject = { ...((current?.attrs.extra as JsonObject | null) ?? {}) };
  delete extra[key];
  let out = textStyle.removeFromSet(type.removeFromSet(marks));
  if (styleOn !== on) {
    if (on) out = type.create().addToSet(out);
    else extra[key] = false;
  }
  const attrs = {
    font: null,
    size: null,
    color: null,
    highlight: null,
    ...(current?.attrs ?? {}),
    extra: Object.keys(extra).length ? extra : null,
  };
  const kept = ['font', 'size', 'color', 'highlight', 'extra'].some(
    (k) => (attrs as Record<string, unknown>)[k] != null,
  );
  return kept ? textStyle.create(attrs).addToSet(out) : out;
}

/** What the styles alone give a text with these marks in this paragraph. */
function styleToggle(
  sheet: StyleSheet | null,
  paragraph: PMNode,
  marks: readonly Mark[],
  key: RunToggle,
): boolean {
  const character = marks.find((m) => m.type.name === 'charStyle')?.attrs.id;
  let run = paragraphStyleRun(sheet, paragraphStyleOf(sheet, paragraph));
  if (typeof character === 'string' && character)
    run = characterOverlay(run, characterStyleRun(sheet, character));
  return run[key] === true;
}

/** Toggles bold, italic or strike on the selection, relative to the styles. */
export function toggleRun(
  view: EditorView,
  sheet: StyleSheet | null,
  key: RunToggle,
  state?: boolean,
): boolean {
  const s = view.state;
  const on = state ?? runAtCursor(sheet, s)[key] !== true;
  const tr = s.tr;
  if (s.selection.empty) {
    const marks = cursorMarks(s);
    const paragraph = s.selection.$from.parent;
    tr.setStoredMarks(
      toggledMarks(marks, key, on, styleToggle(sheet, paragraph, marks, key), s.schema),
    );
  } else {
    const { from, to } = s.selection;
    s.doc.nodesBetween(from, to, (node, pos, parent) => {
      if (!node.isText || !parent) return true;
      const start = Math.max(pos, from);
      const end = Math.min(pos + node.nodeSize, to);
      const next = toggledMarks(
        node.marks,
        key,
        on,
        styleToggle(sheet, parent, node.marks, key),
        s.schema,
      );
      for (const mark of node.marks) tr.removeMark(start, end, mark.type);
      for (const mark of next) tr.addMark(start, end, mark);
      return false;
    });
  }
  view.dispatch(tr);
  return true;
}

/** Toggles superscript or subscript; switching one on switches the other off first. */
export function toggleVerticalAlign(editor: Editor, mark: 'superscript' | 'subscript'): boolean {
  const other = mark === 'superscript' ? 'subscript' : 'superscript';
  // The editor refuses a mark that the marks at the cursor exclude.
  if (editor.isActive(mark)) return editor.chain().focus().unsetMark(mark).run();
  return editor.chain().focus().unsetMark(other).setMark(mark).run();
}
