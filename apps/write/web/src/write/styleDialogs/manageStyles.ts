// Manage Styles: the orders and filters of its lists, and the commands its
// Recommend and Set Defaults tabs send.
import type { WriteCommand } from '../commands';
import { isObj, type JsonObject } from '../model/types';
import {
  defaultStyle,
  fontName,
  isParagraphKind,
  characterOverlay,
  characterStyleRun,
  paragraphStyleRun,
  type Style,
  type StyleSheet,
} from '../styles/resolve';
import { paneStyles } from '../styles/styleLists';

export type SortOrder = 'alphabetical' | 'recommended' | 'font' | 'basedOn' | 'type';
export const SORT_ORDERS: SortOrder[] = ['alphabetical', 'recommended', 'font', 'basedOn', 'type'];

const TYPE_ORDER = ['paragraph', 'linked', 'character', 'table', 'numbering'];

/** The font a style's text shows in: its effective font, Calibri when none. */
export function styleFont(sheet: StyleSheet, style: Style): string {
  const run = isParagraphKind(style.kind)
    ? paragraphStyleRun(sheet, style.id)
    : characterOverlay(
        paragraphStyleRun(sheet, defaultStyle(sheet, 'paragraph')?.id ?? 'Normal'),
        characterStyleRun(sheet, style.id),
      );
  return fontName(run.font) ?? 'Calibri';
}

export function sortStyles(
  sheet: StyleSheet,
  styles: Style[],
  order: SortOrder,
  name: (style: Style) => string,
  locale?: string,
): Style[] {
  const position = new Map(sheet.styles.map((s, i) => [s.id, i]));
  const byName = (a: Style, b: Style) => name(a).localeCompare(name(b), locale);
  const priority = (s: Style) => (typeof s.priority === 'number' ? s.priority : 99);
  const typeRank = (s: Style) => {
    const i = TYPE_ORDER.indexOf(s.kind);
    return i < 0 ? TYPE_ORDER.length : i;
  };
  const compare: Record<SortOrder, (a: Style, b: Style) => number> = {
    alphabetical: byName,
    recommended: (a, b) =>
      priority(a) - priority(b) || (position.get(a.id) ?? 0) - (position.get(b.id) ?? 0),
    font: (a, b) => styleFont(sheet, a).localeCompare(styleFont(sheet, b), locale) || byName(a, b),
    basedOn: (a, b) => (a.basedOn ?? '').localeCompare(b.basedOn ?? '', locale) || byName(a, b),
    type: (a, b) => typeRank(a) - typeRank(b) || byName(a, b),
  };
  return [...styles].sort(compare[order]);
}

/** The styles the Edit tab lists for a Show filter. */
export function manageList(
  sheet: StyleSheet | null,
  usage: ReadonlyMap<string, number>,
  filter: string,
  order: SortOrder,
  name: (style: Style) => string,
): Style[] {
  if (!sheet) return [];
  return sortStyles(sheet, paneStyles(sheet, usage, filter, name), order, name);
}

export type Visibility = 'show' | 'hideUntilUsed' | 'hide';

export function visibilityOf(style: Style): Visibility {
  return style.hidden === true ? 'hide' : style.semiHidden === true ? 'hideUntilUsed' : 'show';
}

const VISIBILITY_PATCH: Record<Visibility, JsonObject> = {
  show: { hidden: false, semiHidden: false },
  hide: { hidden: true },
  hideUntilUsed: { hidden: false, semiHidden: true },
};

export const visibilityCommand = (id: string, visibility: Visibility): WriteCommand => ({
  type: 'updateStyle',
  id,
  patch: VISIBILITY_PATCH[visibility],
});

/** A number from its text, a decimal comma allowed; null for anything else. */
export function numberOf(text: string): number | null {
  const trimmed = text.trim().replace(',', '.');
  if (!/^-?\d+(\.\d+)?$/.test(trimmed)) return null;
  return Number(trimmed);
}

/** Assign Value: a priority from 0 to 99, rounded; null otherwise. */
export function priorityCommand(id: string, text: string): WriteCommand | null {
  const value = numberOf(text);
  if (value === null || value < 0 || value > 99) return null;
  return { type: 'updateStyle', id, patch: { priority: Math.round(value) } };
}

export interface DefaultsForm {
  font: string;
  size: string;
  before: string;
  after: string;
  line: string;
}

/** The Set Defaults form from the style sheet's document defaults. */
export function defaultsForm(sheet: StyleSheet | null): DefaultsForm {
  const run = sheet?.defaults.run ?? {};
  const spacing = isObj(sheet?.defaults.paragraph.spacing) ? sheet.defaults.paragraph.spacing : {};
  const face = run.font as unknown;
  const font =
    isObj(face) && face.kind === 'named' && typeof face.value === 'string'
      ? face.value
      : isObj(face) && face.kind === 'theme' && face.value === 'majorLatin'
        ? '+major'
        : '+minor';
  const points = (v: unknown) => (typeof v === 'number' ? String(v / 20) : '0');
  const line = spacing.line;
  const multiple =
    isObj(line) && line.kind === 'multiple' && typeof line.value === 'number'
      ? Math.round(line.value * 100) / 100
      : 1;
  return {
    font,
    size: String(typeof run.size === 'number' ? run.size / 100 : 10),
    before: points(spacing.before),
    after: points(spacing.after),
    line: String(multiple),
  };
}

/** Set Defaults OK: setStyleDefaults with what changed and is valid; null when nothing is left. */
export function defaultsCommand(initial: DefaultsForm, form: DefaultsForm): WriteCommand | null {
  const run: JsonObject = {};
  if (form.font !== initial.font)
    run.font =
      form.font === '+major'
        ? { kind: 'theme', value: 'majorLatin' }
        : form.font === '+minor'
          ? { kind: 'theme', value: 'minorLatin' }
          : { kind: 'named', value: form.font };
  const size = numberOf(form.size);
  if (form.size !== initial.size && size !== null && size >= 1 && size <= 1638)
    run.size = Math.round(size * 100);
  const spacing: JsonObject = {};
  for (const member of ['before', 'after'] as const) {
    const points = numberOf(form[member]);
    if (form[member] !== initial[member] && points !== null && points >= 0)
      spacing[member] = Math.round(points * 20);
  }
  const line = numberOf(form.line);
  if (form.line !== initial.line && line !== null && line > 0)
    spacing.line = { kind: 'multiple', value: line };
  const command: { type: 'setStyleDefaults'; run?: JsonObject; paragraph?: JsonObject } = {
    type: 'setStyleDefaults',
  };
  if (Object.keys(run).length > 0) command.run = run;
  if (Object.keys(spacing).length > 0) command.paragraph = { spacing };
  return command.run || command.paragraph ? command : null;
}
