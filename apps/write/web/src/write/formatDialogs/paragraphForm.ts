// The paragraph dialog's values: fields in centimetres and points read from a
// paragraph's effective formatting, and the changes they make. A change is
// judged on what the field shows, so retyping a shown value changes nothing.
import { formatDecimal, parseDecimal, twipsToCm, TWIPS_PER_CM } from '../../app/controls/units';
import type { Editor } from '@tiptap/core';
import type { Indent, LineSpacing, ParagraphProps, Spacing } from '../model/props';
import { isObj, type JsonObject } from '../model/types';
import { selectedParagraphs } from '../styles/directFormatting';

export const FLOW_FLAGS = [
  'widowControl',
  'keepNext',
  'keepLines',
  'pageBreakBefore',
  'suppressLineNumbers',
  'suppressAutoHyphens',
] as const;
export type FlowFlag = (typeof FLOW_FLAGS)[number];

export type Alignment = 'left' | 'center' | 'right' | 'justify';
export type LineRule = 'single' | 'lines15' | 'double' | 'multiple' | 'atLeast' | 'exact';

export interface ParagraphForm {
  alignment: Alignment;
  outlineLevel: number;
  left: string;
  right: string;
  first: string;
  before: string;
  after: string;
  lineRule: LineRule;
  lineAt: string;
  flow: Record<FlowFlag, boolean>;
}

const FIXED_MULTIPLES: [LineRule, number][] = [
  ['single', 1],
  ['lines15', 1.5],
  ['double', 2],
];

const pt = (twips: number | undefined, language = 'en') =>
  formatDecimal((twips ?? 0) / 20, 1, language);
const cm = (twips: number | undefined, language = 'en') => twipsToCm(twips ?? 0, language);

export function firstLineOf(indent: Indent | undefined): number {
  if (indent?.firstLine) return indent.firstLine;
  return indent?.hanging ? -indent.hanging : 0;
}

function lineFields(
  line: LineSpacing | undefined,
  language: string,
): { lineRule: LineRule; lineAt: string } {
  if (!line) return { lineRule: 'single', lineAt: '' };
  if (line.kind === 'multiple') {
    const fixed = FIXED_MULTIPLES.find(([, v]) => v === line.value);
    if (fixed) return { lineRule: fixed[0], lineAt: '' };
    return { lineRule: 'multiple', lineAt: formatDecimal(line.value, 2, language) };
  }
  return { lineRule: line.kind, lineAt: pt(line.value, language) };
}

/** The form for a paragraph's effective formatting, numbers in the language's format. */
export function paragraphFormOf(props: ParagraphProps, language = 'en'): ParagraphForm {
  const flow = {} as Record<FlowFlag, boolean>;
  for (const flag of FLOW_FLAGS) flow[flag] = props[flag] ?? flag === 'widowControl';
  return {
    alignment: props.alignment ?? 'left',
    outlineLevel: props.outlineLevel ?? 9,
    left: cm(props.indent?.left, language),
    right: cm(props.indent?.right, language),
    first: cm(firstLineOf(props.indent), language),
    before: pt(props.spacing?.before, language),
    after: pt(props.spacing?.after, language),
    ...lineFields(props.spacing?.line, language),
    flow,
  };
}

function lineOf(form: ParagraphForm): LineSpacing | null {
  const fixed = FIXED_MULTIPLES.find(([rule]) => rule === form.lineRule);
  if (fixed) return { kind: 'multiple', value: fixed[1] };
  const at = parseDecimal(form.lineAt);
  if (at === null || at <= 0) return null;
  if (form.lineRule === 'multiple') return { kind: 'multiple', value: at };
  return { kind: form.lineRule as 'atLeast' | 'exact', value: Math.round(at * 20) };
}

export function paragraphFormValid(form: ParagraphForm): boolean {
  return (
    [form.left, form.right, form.first, form.before, form.after].every(
      (text) => parseDecimal(text) !== null,
    ) && lineOf(form) !== null
  );
}

const cmTwips = (text: string) => Math.round(parseDecimal(text)! * TWIPS_PER_CM);
const ptTwips = (text: string) => Math.max(0, Math.round(parseDecimal(text)! * 20));
/** Fields compared as the dialog shows them. */
const sameCm = (a: string, b: string) => cm(cmTwips(a)) === cm(cmTwips(b));
const samePt = (a: string, b: string) => pt(ptTwips(a)) === pt(ptTwips(b));

/** What applying the form sets on every selected paragraph: only the members whose shown value changed. */
export interface ParagraphChange {
  alignment?: Alignment;
  indent?: { left?: number; right?: number; firstLine?: number | null; hanging?: number | null };
  spacing?: { before?: number; after?: number; line?: LineSpacing };
  flow?: Partial<Record<FlowFlag, boolean>>;
  outlineLevel?: number;
}

export function paragraphChange(initial: ParagraphForm, form: ParagraphForm): ParagraphChange {
  const out: ParagraphChange = {};
  if (form.alignment !== initial.alignment) out.alignment = form.alignment;
  const indent: NonNullable<ParagraphChange['indent']> = {};
  if (!sameCm(form.left, initial.left)) indent.left = cmTwips(form.left);
  if (!sameCm(form.right, initial.right)) indent.right = cmTwips(form.right);
  if (!sameCm(form.first, initial.first)) {
    const first = cmTwips(form.first);
    indent.firstLine = first >= 0 ? first : null;
    indent.hanging = first >= 0 ? null : -first;
  }
  if (Object.keys(indent).length) out.indent = indent;
  const spacing: NonNullable<ParagraphChange['spacing']> = {};
  if (!samePt(form.before, initial.before)) spacing.before = ptTwips(form.before);
  if (!samePt(form.after, initial.after)) spacing.after = ptTwips(form.after);
  const line = lineOf(form);
  if (line && JSON.stringify(line) !== JSON.stringify(lineOf(initial))) spacing.line = line;
  if (Object.keys(spacing).length) out.spacing = spacing;
  const flow: Partial<Record<FlowFlag, boolean>> = {};
  for (const flag of FLOW_FLAGS)
    if (form.flow[flag] !== initial.flow[flag]) flow[flag] = form.flow[flag];
  if (Object.keys(flow).length) out.flow = flow;
  if (form.outlineLevel !== initial.outlineLevel)
    out.outlineLevel = Math.min(9, Math.max(0, form.outlineLevel));
  return out;
}

/** The form's values that differ from a plain paragraph, as a paragraph record (a find condition). */
export function paragraphConditions(form: ParagraphForm): ParagraphProps {
  const out: ParagraphProps = {};
  if (form.alignment !== 'left') out.alignment = form.alignment;
  const left = cmTwips(form.left);
  const right = cmTwips(form.right);
  if (left || right) out.indent = { ...(left ? { left } : {}), ...(right ? { right } : {}) };
  const spacing: Spacing = {};
  const before = ptTwips(form.before);
  const after = ptTwips(form.after);
  if (before) spacing.before = before;
  if (after) spacing.after = after;
  if (form.lineRule !== 'single') spacing.line = lineOf(form)!;
  if (Object.keys(spacing).length) out.spacing = spacing;
  return out;
}

/** Writes a paragraph change into the attributes of every selected paragraph, as one step. */
export function applyParagraphChange(editor: Editor, change: ParagraphChange): void {
  const { state } = editor.view;
  const tr = state.tr;
  const merged = (current: unknown, patch: JsonObject) => {
    const out: JsonObject = { ...(isObj(current) ? current : {}) };
    for (const [k, v] of Object.entries(patch)) {
      if (v === null) delete out[k];
      else out[k] = v;
    }
    return Object.keys(out).length ? out : null;
  };
  for (const { node, pos } of selectedParagraphs(state)) {
    const attrs = { ...node.attrs };
    if (change.alignment) attrs.align = change.alignment;
    if (change.indent) attrs.indent = merged(attrs.indent, change.indent as JsonObject);
    if (change.spacing) attrs.spacing = merged(attrs.spacing, change.spacing as JsonObject);
    const extra: JsonObject = { ...(change.flow ?? {}) };
    if (change.outlineLevel !== undefined) extra.outlineLevel = change.outlineLevel;
    if (Object.keys(extra).length) attrs.extra = merged(attrs.extra, extra);
    tr.setNodeMarkup(pos, undefined, attrs, node.marks);
  }
  if (tr.docChanged) editor.view.dispatch(tr);
}
