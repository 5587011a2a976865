// Character and paragraph formatting the user applies directly. Marks and
// paragraph attributes change in the editor (the edit mapper sends them as
// run and paragraph property commands); what the document engine must
// compute (clearing formatting, changing case) goes as commands, one compound
// per action so that one undo step undoes it.
import type { Editor } from '@tiptap/core';
import { Mark, type Node as PMNode, type Schema } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import { combine, type WriteCommand } from '../commands';
import { runMarks } from '../convert/toEditor';
import { marksToRun, modelOffset } from '../convert/toModel';
import { isToggle } from '../model/props';
import type { JsonObject, Json, RunProps } from '../model/types';
import { TEXT_BLOCKS } from '../schema/extensions';
import { setTextStyle } from '../editor/operations';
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
export function pieces(state: EditorState): Piece[] {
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

export type RunToggle =
  | 'bold'
  | 'italic'
  | 'strike'
  | 'smallCaps'
  | 'allCaps'
  | 'underline'
  | 'doubleUnderline'
  | 'wordsUnderline'
  | TextEffect;

export type TextEffect = 'outline' | 'shadow' | 'emboss' | 'imprint';
export const TEXT_EFFECTS: readonly TextEffect[] = ['outline', 'shadow', 'emboss', 'imprint'];

interface ToggleSpec {
  property: string;
  on: Json;
  off: Json;
  isOn: (value: unknown) => boolean;
}

const flag = (property: string): ToggleSpec => ({
  property,
  on: true,
  off: false,
  isOn: (v) => v === true,
});
const underlined = (kind: string): ToggleSpec => ({
  property: 'underline',
  on: kind,
  off: 'none',
  isOn: (v) => v === kind,
});

export const TOGGLE_SPECS: Record<RunToggle, ToggleSpec> = {
  bold: flag('bold'),
  italic: flag('italic'),
  strike: flag('strike'),
  smallCaps: flag('smallCaps'),
  allCaps: flag('allCaps'),
  underline: { ...underlined('single'), isOn: (v) => typeof v === 'string' && v !== 'none' },
  doubleUnderline: underlined('double'),
  wordsUnderline: underlined('words'),
  outline: flag('outline'),
  shadow: flag('shadow'),
  emboss: flag('emboss'),
  imprint: flag('imprint'),
};

/** Toggles that cannot both be on: switching one on switches the other off. */
const EXCLUDES: Partial<Record<RunToggle, RunToggle>> = {
  smallCaps: 'allCaps',
  allCaps: 'smallCaps',
  emboss: 'imprint',
  imprint: 'emboss',
};

const RUN_MARKS = new Set([
  'bold',
  'italic',
  'strike',
  'underline',
  'superscript',
  'subscript',
  'textStyle',
  'charStyle',
  'link',
]);

/** The marks of text whose direct run properties a change rewrites; style, link and other marks kept. */
function rebuilt(
  schema: Schema,
  marks: readonly Mark[],
  change: (props: JsonObject) => void,
): readonly Mark[] {
  const { props, style, link } = marksToRun(marks);
  const next: JsonObject = { ...(props ?? {}) };
  change(next);
  let out = Mark.setFrom(runMarks(schema, next as RunProps, style, link));
  for (const mark of marks) if (!RUN_MARKS.has(mark.type.name)) out = mark.addToSet(out);
  return out;
}

/**
 * Rewrites the direct run properties of every text node in the selection (or
 * of the typing marks when it is empty); dispatches only a real change.
 */
function restyle(
  view: EditorView,
  change: (props: JsonObject, paragraph: PMNode, marks: readonly Mark[]) => void,
): boolean {
  const s = view.state;
  const tr = s.tr;
  if (s.selection.empty) {
    const marks = cursorMarks(s);
    const paragraph = s.selection.$from.parent;
    const next = rebuilt(s.schema, marks, (props) => change(props, paragraph, marks));
    if (s.storedMarks && Mark.sameSet(next, s.storedMarks)) return true;
    view.dispatch(tr.setStoredMarks(next));
    return true;
  }
  const { from, to } = s.selection;
  s.doc.nodesBetween(from, to, (node, pos, parent) => {
    if (!node.isText || !parent) return true;
    const start = Math.max(pos, from);
    const end = Math.min(pos + node.nodeSize, to);
    const next = rebuilt(s.schema, node.marks, (props) => change(props, parent, node.marks));
    if (Mark.sameSet(next, node.marks)) return false;
    for (const mark of node.marks) tr.removeMark(start, end, mark);
    for (const mark of next) tr.addMark(start, end, mark);
    return false;
  });
  if (tr.docChanged) view.dispatch(tr);
  return true;
}

/** Applies a run-property patch: null, or false for a toggle, removes the direct value. */
export function applyRunProps(view: EditorView, patch: JsonObject): boolean {
  return restyle(view, (props) => {
    for (const [key, value] of Object.entries(patch)) {
      if (value === null || (value === false && isToggle(key))) delete props[key];
      else props[key] = value;
    }
  });
}

/** What the styles alone give a text with these marks in this paragraph. */
function styleRun(sheet: StyleSheet | null, paragraph: PMNode, marks: readonly Mark[]): JsonObject {
  const character = marks.find((m) => m.type.name === 'charStyle')?.attrs.id;
  const run = paragraphStyleRun(sheet, paragraphStyleOf(sheet, paragraph));
  return (
    typeof character === 'string' && character
      ? characterOverlay(run, characterStyleRun(sheet, character))
      : run
  ) as JsonObject;
}

/**
 * Toggles a run property on the selection, relative to the styles: when the
 * styles already give the new state the direct value goes, otherwise the
 * state is set directly (off kept as an explicit off value). Without a given
 * state the new one is the opposite of the effective state at the cursor.
 */
export function toggleRun(
  view: EditorView,
  sheet: StyleSheet | null,
  key: RunToggle,
  state?: boolean,
): boolean {
  const spec = TOGGLE_SPECS[key];
  const on = state ?? !spec.isOn((runAtCursor(sheet, view.state) as JsonObject)[spec.property]);
  const excluded = EXCLUDES[key];
  const changes: [ToggleSpec, boolean][] = [[spec, on]];
  if (on && excluded) changes.push([TOGGLE_SPECS[excluded], false]);
  return restyle(view, (props, paragraph, marks) => {
    const styles = styleRun(sheet, paragraph, marks);
    for (const [toggle, value] of changes) {
      if (toggle.isOn(styles[toggle.property]) === value) delete props[toggle.property];
      else props[toggle.property] = value ? toggle.on : toggle.off;
    }
  });
}

/** "No Effects": the four text effects lose their direct values. */
export function clearEffects(view: EditorView): boolean {
  return applyRunProps(view, Object.fromEntries(TEXT_EFFECTS.map((e) => [e, false])));
}

/** Toggles superscript or subscript; switching one on switches the other off first. */
export function toggleVerticalAlign(editor: Editor, mark: 'superscript' | 'subscript'): boolean {
  const other = mark === 'superscript' ? 'subscript' : 'superscript';
  // The editor refuses a mark that the marks at the cursor exclude.
  if (editor.isActive(mark)) return editor.chain().focus().unsetMark(mark).run();
  return editor.chain().focus().unsetMark(other).setMark(mark).run();
}

/** Sets a run-property patch from the font controls on the selection. */
export function applyRunPatch(
  editor: Editor,
  patch: Record<string, unknown>,
  sheet: StyleSheet | null = null,
): void {
  editor.commands.focus();
  for (const key of ['bold', 'italic', 'strike'] as const)
    if (key in patch) toggleRun(editor.view, sheet, key, patch[key] === true);
  if ('underline' in patch) {
    const chain = editor.chain();
    if (patch.underline === 'none') chain.unsetMark('underline');
    else chain.setMark('underline', { kind: patch.underline });
    chain.run();
  }
  const style: Record<string, unknown> = {};
  for (const key of ['font', 'size', 'color', 'highlight'])
    if (key in patch) style[key] = patch[key] ?? null;
  if (Object.keys(style).length) setTextStyle(editor.view, style);
}
