// Sections as the page setup controls see them: which section the caret is
// in, the commands that change it or the document's page, section breaks,
// column presets and the column segments the ruler draws. Everything here is
// a pure reading of the editor state and the controller's sections; the
// commands go through the controller like every other edit.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection, type EditorState } from '@tiptap/pm/state';
import type { Translate } from '../../app/i18n/translator';
import { combine, type WriteCommand } from '../commands/index';
import type { SectionKind } from '../commands/section';
import { blockPosById } from '../convert/toModel';
import { cursorPoint } from '../editor/operations';
import { nextTempId } from '../editor/syncExtension';
import { isObj, type JsonObject, type Section } from '../model/types';
import { columnWidths, sectionPage, type ColumnSpec } from './sections';
import type { SyncController } from '../sync/controller';

const TWIPS_PER_PX = 15;
const DEFAULT_SPACE = 720;
const DEFAULT_CONTENT = 9026;
const MAX_COLUMNS = 45;
/** How close two-column widths must be to a preset's to name it. */
const PRESET_SLACK = 60;
/** How close page values must be to a margin or paper preset's to check it. */
export const PAGE_TOLERANCE = 20;

export const SECTION_KINDS: readonly SectionKind[] = [
  'nextPage',
  'continuous',
  'evenPage',
  'oddPage',
];

function endOf(node: PMNode): number | null {
  const extra = node.attrs.extra as { sectionEnd?: unknown } | null | undefined;
  return typeof extra?.sectionEnd === 'number' ? extra.sectionEnd : null;
}

/**
 * The section of the caret: the one whose end paragraph comes first from the
 * caret's top-level block on; the last one when no end follows.
 */
export function sectionAtCaret(
  state: EditorState,
  sections: readonly Section[],
): Section | undefined {
  // One section needs no walk, which would cover the rest of the document.
  if (sections.length <= 1) return sections[0];
  const from = state.selection.$from;
  const start = from.depth > 0 ? from.before(1) : 0;
  const ids = new Map(sections.map((s) => [s.id, s]));
  let found: Section | undefined;
  state.doc.descendants((node, pos) => {
    if (found) return false;
    if (node.type.name === 'notes') return false;
    if (pos + node.nodeSize <= start) return false;
    if (node.isTextblock) {
      const end = endOf(node);
      if (pos >= start && end !== null && ids.has(end)) found = ids.get(end);
      return false;
    }
    return true;
  });
  return found ?? sections[sections.length - 1];
}

/** The content width of a section's page in twips; 9,026 without a page. */
export function contentWidth(section: Section | undefined, page: unknown): number {
  const setup = sectionPage(section, page) as JsonObject | undefined;
  const width = setup?.width;
  if (typeof width !== 'number') return DEFAULT_CONTENT;
  const margins = isObj(setup?.margins) ? setup.margins : {};
  const side = (v: unknown) => (typeof v === 'number' ? v : 1440);
  return width - side(margins.left) - side(margins.right);
}

/** "setSection" for the caret's section; "setPage" with the page part without sections. */
export function pageSetupCommand(
  state: EditorState,
  sections: readonly Section[],
  patch: JsonObject,
): WriteCommand | null {
  const section = sectionAtCaret(state, sections);
  if (section) return { type: 'setSection', section: section.id, patch };
  return isObj(patch.page) ? { type: 'setPage', patch: patch.page } : null;
}

/** Where a section break may go: a paragraph with an id, outside notes and table cells. */
function breakPoint(state: EditorState): { block: number; offset: number } | null {
  const point = cursorPoint(state);
  if (!point || point.cell !== null || point.block <= 0) return null;
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type.name === 'notes') return null;
  return { block: point.block, offset: point.offset };
}

/** Splits the caret's paragraph and ends a section at its first half. */
function splitAndBreak(
  point: { block: number; offset: number },
  kind: SectionKind,
): WriteCommand[] {
  return [
    { type: 'splitParagraph', block: point.block, offset: point.offset, newId: nextTempId() },
    { type: 'insertSectionBreak', block: point.block, kind },
  ];
}

/** Inserts a section break at the caret and puts the caret at the new section's start. */
export async function insertSectionBreak(
  editor: Editor,
  controller: SyncController,
  kind: SectionKind,
): Promise<void> {
  await controller.idle();
  const point = breakPoint(editor.state);
  if (!point) return;
  await controller.run(combine(splitAndBreak(point, kind))!);
  const pos = blockPosById(editor.state.doc, point.block);
  if (pos === null) return;
  const after = pos + (editor.state.doc.nodeAt(pos)?.nodeSize ?? 0);
  const view = editor.view;
  const at = Math.min(after, view.state.doc.content.size);
  view.dispatch(
    view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(at))).scrollIntoView(),
  );
  view.focus();
}

export type ColumnPreset = 'one' | 'two' | 'three' | 'left' | 'right';
export const COLUMN_PRESETS: readonly ColumnPreset[] = ['one', 'two', 'three', 'left', 'right'];

export interface ColumnForm {
  count: number;
  equal: boolean;
  widths: { width: number; space: number }[];
  separator: boolean;
}

function narrowWide(content: number): [number, number] {
  const narrow = Math.round((content - DEFAULT_SPACE) * 0.35);
  return [narrow, content - DEFAULT_SPACE - narrow];
}

/** The columns of a preset on a content width. */
export function columnPreset(name: ColumnPreset, content: number): ColumnSpec {
  if (name === 'left' || name === 'right') {
    const [narrow, wide] = narrowWide(content);
    const [a, b] = name === 'left' ? [narrow, wide] : [wide, narrow];
    return {
      count: 2,
      equal: false,
      widths: [
        { width: a, space: DEFAULT_SPACE },
        { width: b, space: 0 },
      ],
    };
  }
  const count = name === 'one' ? 1 : name === 'two' ? 2 : 3;
  return count === 1 ? { count, equal: true } : { count, equal: true, spacing: DEFAULT_SPACE };
}

/** The preset some columns match, or null. */
export function presetOf(columns: ColumnSpec | undefined, content: number): ColumnPreset | null {
  const count = columns?.count ?? 1;
  if (count <= 1) return 'one';
  const widths = columns?.widths;
  const equal = columns?.equal !== false || !widths || widths.length === 0;
  if (equal) return count === 2 ? 'two' : count === 3 ? 'three' : null;
  if (count !== 2 || widths.length !== 2) return null;
  for (const name of ['left', 'right'] as const) {
    const want = columnPreset(name, content).widths!;
    if (widths.every((w, i) => Math.abs(w.width - want[i]!.width) <= PRESET_SLACK)) return name;
  }
  return null;
}

/** The dialog's form of some columns laid out on a content width. */
export function columnForm(columns: ColumnSpec | undefined, content: number): ColumnForm {
  const count = Math.min(MAX_COLUMNS, Math.max(1, Math.round(columns?.count ?? 1)));
  const widths = columnWidths(columns, content);
  const unequal = columns?.equal === false && columns.widths?.length === count;
  return { count, equal: !unequal, widths, separator: columns?.separator === true };
}

function equalForm(form: ColumnForm, count: number, space: number, content: number): ColumnForm {
  return {
    ...form,
    count,
    equal: true,
    widths: columnWidths({ count, equal: true, spacing: space }, content),
  };
}

function firstSpace(form: ColumnForm): number {
  const space = form.widths[0]?.space ?? 0;
  return space > 0 ? space : DEFAULT_SPACE;
}

/** A typed count: that many equal columns with the first column's space; null when out of range. */
export function withCount(form: ColumnForm, count: number, content: number): ColumnForm | null {
  if (!Number.isInteger(count) || count < 1 || count > MAX_COLUMNS) return null;
  return equalForm(form, count, firstSpace(form), content);
}

/** Equal widths on: equal columns for the current count; off keeps the widths. */
export function withEqual(form: ColumnForm, equal: boolean, content: number): ColumnForm {
  return equal ? equalForm(form, form.count, firstSpace(form), content) : { ...form, equal };
}

/** One column's width or space committed. */
export function withColumn(
  form: ColumnForm,
  index: number,
  change: { width?: number; space?: number },
  content: number,
): ColumnForm {
  const n = form.count;
  if (form.equal) {
    if (change.width !== undefined && n > 1) {
      const width = Math.max(0, change.width);
      const space = Math.max(0, Math.floor((content - width * n) / (n - 1)));
      return {
        ...form,
        widths: form.widths.map((_, i) => ({ width, space: i === n - 1 ? 0 : space })),
      };
    }
    return equalForm(form, n, change.space ?? firstSpace(form), content);
  }
  const widths = form.widths.map((w, i) =>
    i === index
      ? { width: Math.max(0, change.width ?? w.width), space: Math.max(0, change.space ?? w.space) }
      : { ...w },
  );
  const others = widths.slice(0, -1).reduce((s, w) => s + w.width + w.space, 0);
  widths[n - 1] = { width: Math.max(0, content - others), space: 0 };
  return { ...form, widths };
}

/** The columns value a form stands for. */
export function formColumns(form: ColumnForm): JsonObject {
  const separator: JsonObject = form.separator ? { separator: true } : {};
  if (form.count <= 1) return { count: 1, equal: true, ...separator };
  if (form.equal)
    return { count: form.count, equal: true, spacing: firstSpace(form), ...separator };
  return {
    count: form.count,
    equal: false,
    widths: form.widths.map((w, i) => ({
      width: w.width,
      space: i === form.count - 1 ? 0 : w.space,
    })),
    ...separator,
  };
}

export type ApplyTo = 'whole' | 'section' | 'forward';

/** The commands that give sections some columns. */
export function applyColumns(
  state: EditorState,
  sections: readonly Section[],
  columns: JsonObject,
  applyTo: ApplyTo,
): WriteCommand | null {
  const set = (s: Section): WriteCommand => ({
    type: 'setSection',
    section: s.id,
    patch: { columns },
  });
  if (applyTo === 'whole') return combine(sections.map(set));
  const section = sectionAtCaret(state, sections);
  if (!section) return null;
  const point = applyTo === 'forward' ? breakPoint(state) : null;
  if (!point) return set(section);
  return combine([...splitAndBreak(point, 'continuous'), set(section)]);
}

/** The pixel extent of each column on the ruler, from the text column's left edge. */
export function columnSegments(
  columns: ColumnSpec | undefined,
  content: number,
): [number, number][] {
  if ((columns?.count ?? 1) <= 1) return [[0, content / TWIPS_PER_PX]];
  let x = 0;
  return columnWidths(columns, content).map((c) => {
    const segment: [number, number] = [x / TWIPS_PER_PX, (x + c.width) / TWIPS_PER_PX];
    x += c.width + c.space;
    return segment;
  });
}

/** The label at a section's end, naming the kind of the section that follows. */
export function sectionBreakLabel(t: Translate, kind: unknown): string {
  const known = SECTION_KINDS.includes(kind as SectionKind) ? (kind as SectionKind) : 'nextPage';
  return t('write.sectionBreak', { kind: t('write.sectionKind.' + known) });
}

export type MarginPreset = 'normal' | 'narrow' | 'moderate' | 'wide';
/** Twips: top, right, bottom, left. */
export const MARGIN_PRESETS: Record<MarginPreset, [number, number, number, number]> = {
  normal: [1440, 1440, 1440, 1440],
  narrow: [720, 720, 720, 720],
  moderate: [1440, 1080, 1440, 1080],
  wide: [1440, 2880, 1440, 2880],
};

export type PaperSize = 'A4' | 'Letter';
/** Twips, portrait width × height. */
export const PAPER_SIZES: Record<PaperSize, [number, number]> = {
  A4: [11906, 16838],
  Letter: [12240, 15840],
};

const near = (a: unknown, b: number) => typeof a === 'number' && Math.abs(a - b) <= PAGE_TOLERANCE;

/** The margin preset all four margins of a page match, or null. */
export function marginPresetOf(page: JsonObject | undefined): MarginPreset | null {
  const m = isObj(page?.margins) ? page.margins : {};
  for (const [name, [top, right, bottom, left]] of Object.entries(MARGIN_PRESETS))
    if (near(m.top, top) && near(m.right, right) && near(m.bottom, bottom) && near(m.left, left))
      return name as MarginPreset;
  return null;
}

/** The paper size a page's smaller and larger dimensions match, or null. */
export function paperSizeOf(page: JsonObject | undefined): PaperSize | null {
  const w = page?.width;
  const h = page?.height;
  if (typeof w !== 'number' || typeof h !== 'number') return null;
  for (const [name, [short, long]] of Object.entries(PAPER_SIZES))
    if (near(Math.min(w, h), short) && near(Math.max(w, h), long)) return name as PaperSize;
  return null;
}

/** The page part of a paper size change: exchanged on a landscape page. */
export function paperPatch(size: PaperSize, page: JsonObject | undefined): JsonObject {
  const [w, h] = PAPER_SIZES[size];
  return page?.orientation === 'landscape' ? { width: h, height: w } : { width: w, height: h };
}

export function marginsPatch(preset: MarginPreset): JsonObject {
  const [top, right, bottom, left] = MARGIN_PRESETS[preset];
  return { margins: { top, right, bottom, left } };
}

/** The page the caret's section uses: its own, else the document's. */
export function caretPage(
  state: EditorState,
  sections: readonly Section[],
  page: unknown,
): JsonObject | undefined {
  return sectionPage(sectionAtCaret(state, sections), page) as JsonObject | undefined;
}

/**
 * The ruler's column segments for the caret's section, in unzoomed pixels;
 * a table cell has one, whatever the section's columns.
 */
export function caretColumnSegments(
  state: EditorState,
  sections: readonly Section[],
  page: unknown,
): [number, number][] {
  const section = sectionAtCaret(state, sections);
  const columns = cursorPoint(state)?.cell == null ? section?.columns : undefined;
  return columnSegments(columns as ColumnSpec | undefined, contentWidth(section, page));
}
