// The value the style dialogs edit and the commands it becomes. A dialog
// sends only what the user changed, so a style keeps inheriting everything
// else from its base.
import type { WriteCommand } from '../commands';
import type { JsonObject, ParagraphProps, RunProps } from '../model/types';
import {
  characterStyleRun,
  isParagraphKind,
  paragraphStyleFormatting,
  paragraphStyleRun,
  styleById,
  type StyleSheet,
} from '../styles/resolve';
import { newStyleId } from '../styles/styleLists';

export type FormKind = 'paragraph' | 'character' | 'linked';

export interface StyleForm {
  name: string;
  kind: FormKind;
  basedOn: string;
  next: string;
  run: RunProps;
  paragraph: ParagraphProps;
  quickFormat: boolean;
  autoRedefine: boolean;
}

/** Which style dialog is open (the UI state's `styleDialog`). */
export type StyleDialogMode =
  | { mode: 'modify'; id: string }
  | { mode: 'new'; basedOn: string }
  | { mode: 'create' }
  | { mode: 'rename'; id: string }
  | { mode: 'delete'; id: string };

export function readStyleDialog(value: unknown): StyleDialogMode | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as JsonObject;
  const id = typeof v.id === 'string' ? v.id : null;
  switch (v.mode) {
    case 'create':
      return { mode: 'create' };
    case 'new':
      return { mode: 'new', basedOn: typeof v.basedOn === 'string' ? v.basedOn : 'Normal' };
    case 'modify':
    case 'rename':
    case 'delete':
      return id ? { mode: v.mode, id } : null;
    default:
      return null;
  }
}

const RUN_MEMBERS = [
  'font',
  'size',
  'bold',
  'italic',
  'underline',
  'strike',
  'color',
  'highlight',
  'verticalAlign',
] as const;

/** What a removed run member is sent as; font and size are simply not sent. */
const RUN_CLEARED: JsonObject = {
  bold: false,
  italic: false,
  strike: false,
  underline: 'none',
  verticalAlign: 'baseline',
  color: { kind: 'auto' },
  highlight: { kind: 'auto' },
};

const PARAGRAPH_MEMBERS = [
  'alignment',
  'indent',
  'spacing',
  'borders',
  'shading',
  'numbering',
  'keepNext',
  'pageBreakBefore',
] as const;

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

export function runDifference(before: RunProps, after: RunProps): RunProps {
  const out: JsonObject = {};
  for (const key of RUN_MEMBERS) {
    if (same(before[key], after[key])) continue;
    if (after[key] !== undefined) out[key] = after[key];
    else if (RUN_CLEARED[key] !== undefined) out[key] = RUN_CLEARED[key];
  }
  return out as RunProps;
}

export function paragraphDifference(before: ParagraphProps, after: ParagraphProps): ParagraphProps {
  const out: JsonObject = {};
  for (const key of PARAGRAPH_MEMBERS)
    if (after[key] !== undefined && !same(before[key], after[key])) out[key] = after[key];
  return out as ParagraphProps;
}

function formattingOf(sheet: StyleSheet | null, id: string, kind: FormKind) {
  if (kind === 'character') return { run: characterStyleRun(sheet, id), paragraph: {} };
  const paragraph: JsonObject = { ...paragraphStyleFormatting(sheet, id) };
  delete paragraph.style;
  return { run: paragraphStyleRun(sheet, id), paragraph: paragraph as ParagraphProps };
}

const formKind = (kind: unknown): FormKind =>
  kind === 'character' || kind === 'linked' ? kind : 'paragraph';

/** The form of an existing style; null when it is gone. */
export function formOfStyle(sheet: StyleSheet | null, id: string): StyleForm | null {
  const style = styleById(sheet, id);
  if (!style) return null;
  const kind = formKind(style.kind);
  const raw = style as unknown as JsonObject;
  const next = typeof raw.next === 'string' && raw.next ? raw.next : id;
  return {
    name: style.name ?? id,
    kind,
    basedOn: style.basedOn ?? '',
    next: kind === 'character' ? '' : next,
    ...formattingOf(sheet, id, kind),
    quickFormat: style.quickFormat === true,
    autoRedefine: raw.autoRedefine === true,
  };
}

/** The form of a new style based on another. */
export function formOfNew(
  sheet: StyleSheet | null,
  basedOn: string,
  name: string,
  kind: FormKind = 'paragraph',
): StyleForm {
  return {
    name,
    kind,
    basedOn,
    next: '',
    ...formattingOf(sheet, basedOn, kind),
    quickFormat: true,
    autoRedefine: false,
  };
}

/** A style type switch: a character style starts from the default font. */
export function withKind(form: StyleForm, kind: FormKind): StyleForm {
  if (kind === 'character')
    return { ...form, kind, run: {}, basedOn: 'DefaultParagraphFont', next: '' };
  return { ...form, kind, basedOn: 'Normal' };
}

/** OK of Modify Style: updateStyle with what changed, null when nothing did. */
export function modifyCommand(
  sheet: StyleSheet | null,
  id: string,
  form: StyleForm,
): WriteCommand | null {
  const initial = formOfStyle(sheet, id);
  if (!initial) return null;
  const patch: JsonObject = {};
  const name = form.name.trim();
  if (name && name !== styleById(sheet, id)?.name) patch.name = name;
  if (form.basedOn !== initial.basedOn) patch.basedOn = form.basedOn;
  if (form.kind !== 'character' && form.next !== initial.next)
    patch.next = form.next === id ? '' : form.next;
  const run = runDifference(initial.run, form.run);
  if (Object.keys(run).length > 0) patch.run = run;
  const paragraph = paragraphDifference(initial.paragraph, form.paragraph);
  if (Object.keys(paragraph).length > 0) patch.paragraph = paragraph;
  if (form.quickFormat !== initial.quickFormat) patch.quickFormat = form.quickFormat;
  if (form.autoRedefine !== initial.autoRedefine) patch.autoRedefine = form.autoRedefine;
  return Object.keys(patch).length > 0 ? { type: 'updateStyle', id, patch } : null;
}

/** OK of a new style: addStyle carrying only what differs from its base; null for a blank name. */
export function addStyleCommand(sheet: StyleSheet | null, form: StyleForm): WriteCommand | null {
  const name = form.name.trim();
  if (!name) return null;
  const id = newStyleId(sheet, name);
  const base = formOfNew(sheet, form.basedOn || 'Normal', name, form.kind);
  const paragraphKind = isParagraphKind(form.kind);
  return {
    type: 'addStyle',
    style: {
      id,
      name,
      kind: form.kind,
      basedOn: form.basedOn || null,
      next: paragraphKind && form.next && form.next !== id ? form.next : null,
      run: runDifference(base.run, form.run),
      paragraph: paragraphKind ? paragraphDifference(base.paragraph, form.paragraph) : {},
      quickFormat: form.quickFormat,
      autoRedefine: form.autoRedefine,
      custom: true,
      priority: 1,
    },
  };
}

export interface CursorParagraph {
  block: number;
  offset: number;
  /** The paragraph's length in characters. */
  length: number;
  style: string;
}

/** OK of Create New Style from Formatting: a linked style taking the cursor's formatting. */
export function createFromSelectionCommand(
  sheet: StyleSheet | null,
  name: string,
  at: CursorParagraph | null,
): WriteCommand | null {
  const trimmed = name.trim();
  if (!trimmed || !at) return null;
  const id = newStyleId(sheet, trimmed);
  const base = styleById(sheet, at.style);
  return {
    type: 'compound',
    commands: [
      {
        type: 'addStyle',
        style: {
          id,
          name: trimmed,
          kind: 'linked',
          basedOn: base && isParagraphKind(base.kind) ? base.id : 'Normal',
          next: id,
          link: id + 'Char',
          quickFormat: true,
          custom: true,
          priority: 1,
        },
      },
      { type: 'updateStyleFromSelection', id, block: at.block, offset: at.offset },
    ],
  };
}

/**
 * OK of the Modify Style dialog opened from Create: the new style, set on
 * the cursor's paragraph, whose own formatting the style now carries.
 */
export function createModifiedCommand(
  sheet: StyleSheet | null,
  form: StyleForm,
  at: CursorParagraph | null,
): WriteCommand | null {
  const add = addStyleCommand(sheet, form);
  if (!add || add.type !== 'addStyle') return null;
  if (!at || !isParagraphKind(form.kind)) return add;
  const id = add.style.id as string;
  return {
    type: 'compound',
    commands: [
      add,
      { type: 'setStyle', blocks: [at.block], style: id },
      {
        type: 'clearFormatting',
        block: at.block,
        from: 0,
        to: at.length,
        paragraph: true,
        keepStyle: true,
      },
    ],
  };
}

export function renameCommand(id: string, current: string, text: string): WriteCommand | null {
  const name = text.trim();
  return name && name !== current ? { type: 'renameStyle', id, name } : null;
}
