// Formatting resolved from the document's style sheet. Paragraphs name their
// style and runs their character style; neither carries the style's
// formatting, so everything the page shows of a style is derived here on
// demand. Missing styles and broken or cyclic basedOn chains never fail: a
// missing style ends a chain and a repeated one stops it, so no document can
// make resolution loop.
import type { Mark, Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import { marksToRun } from '../convert/toModel';
import { TOGGLES } from '../diff/propertyPatch';
import { isObj, type JsonObject, type ParagraphProps, type RunProps } from '../model/types';

export type StyleKind = 'paragraph' | 'character' | 'linked' | 'table' | 'numbering';

export interface Style {
  id: string;
  name?: string;
  kind: StyleKind;
  basedOn?: string;
  link?: string;
  isDefault?: boolean;
  hidden?: boolean;
  semiHidden?: boolean;
  quickFormat?: boolean;
  priority?: number;
  custom?: boolean;
  run?: RunProps;
  paragraph?: ParagraphProps;
}

export interface StyleSheet {
  defaults: { run: RunProps; paragraph: ParagraphProps };
  styles: Style[];
}

const obj = (v: unknown): JsonObject => (isObj(v) ? v : {});

/** The style sheet of the document JSON; null without one. Entries without a text id are skipped. */
export function readStyleSheet(json: unknown): StyleSheet | null {
  if (!isObj(json)) return null;
  const defaults = obj(json.defaults);
  const styles = (Array.isArray(json.styles) ? json.styles : []).filter(
    (s): s is JsonObject => isObj(s) && typeof s.id === 'string' && s.id !== '',
  ) as unknown as Style[];
  return { defaults: { run: obj(defaults.run), paragraph: obj(defaults.paragraph) }, styles };
}

/** "linked" counts as "paragraph" wherever a paragraph style is meant. */
export function isParagraphKind(kind: unknown): boolean {
  return kind === 'paragraph' || kind === 'linked';
}

export function isCharacterKind(kind: unknown): boolean {
  return kind === 'character' || kind === 'linked';
}

export function styleById(sheet: StyleSheet | null, id: string | null | undefined): Style | null {
  if (!sheet || !id) return null;
  return sheet.styles.find((s) => s.id === id) ?? null;
}

export function defaultStyle(sheet: StyleSheet | null, kind: StyleKind): Style | null {
  if (!sheet) return null;
  const paragraph = isParagraphKind(kind);
  return (
    sheet.styles.find(
      (s) => s.isDefault === true && (paragraph ? isParagraphKind(s.kind) : s.kind === kind),
    ) ?? null
  );
}

/** The basedOn chain from its root down to the style itself. */
export function styleChain(sheet: StyleSheet | null, id: string | null | undefined): Style[] {
  const chain: Style[] = [];
  const seen = new Set<string>();
  let style = styleById(sheet, id);
  while (style && !seen.has(style.id)) {
    seen.add(style.id);
    chain.push(style);
    style = styleById(sheet, style.basedOn);
  }
  return chain.reverse();
}

/** A copy of the base with every present, non-null member of the overlay laid on. */
export function overlay(base: JsonObject, over: JsonObject | undefined): JsonObject {
  const out = { ...base };
  for (const [key, value] of Object.entries(over ?? {})) if (value != null) out[key] = value;
  return out;
}

/** A character style's formatting on other run formatting: a true toggle flips the base's. */
export function characterOverlay(base: RunProps, character: RunProps): RunProps {
  const rest: JsonObject = { ...character };
  const out: JsonObject = { ...base };
  for (const toggle of TOGGLES) {
    if (!(toggle in rest)) continue;
    if (rest[toggle] === true) out[toggle] = base[toggle] !== true;
    delete rest[toggle];
  }
  return overlay(out, rest);
}

/** Run keys of the patch replace the base's; false toggles are then dropped unless kept. */
export function runMerge(base: RunProps, patch: RunProps, keepFalse = false): RunProps {
  const out: JsonObject = { ...base };
  for (const [key, value] of Object.entries(patch)) if (value !== undefined) out[key] = value;
  if (!keepFalse) for (const toggle of TOGGLES) if (patch[toggle] === false) delete out[toggle];
  return out;
}

/** Each tab stop of the patch replaces the stop at its position; sorted by position. */
export function tabMerge(base: unknown, patch: unknown): JsonObject[] {
  const pos = (t: JsonObject) => (typeof t.pos === 'number' ? t.pos : 0);
  const out = (Array.isArray(base) ? base : []).filter(isObj);
  for (const tab of (Array.isArray(patch) ? patch : []).filter(isObj)) {
    const at = out.findIndex((t) => pos(t) === pos(tab));
    if (at >= 0) out.splice(at, 1);
    out.push(tab);
  }
  return out.sort((a, b) => pos(a) - pos(b));
}

const REPLACED = [
  'style',
  'alignment',
  'numbering',
  'keepNext',
  'keepLines',
  'widowControl',
  'suppressLineNumbers',
  'suppressAutoHyphens',
  'pageBreakBefore',
  'contextualSpacing',
  'outlineLevel',
] as const;

/** A paragraph patch on paragraph formatting, member by member where the members compose. */
export function paragraphMerge(base: ParagraphProps, patch: ParagraphProps): ParagraphProps {
  const out: JsonObject = { ...base };
  for (const key of REPLACED) if (patch[key] !== undefined) out[key] = patch[key];
  if (isObj(patch.indent)) {
    const indent: JsonObject = { ...obj(base.indent) };
    for (const key of ['left', 'right'])
      if (patch.indent[key] !== undefined) indent[key] = patch.indent[key];
    // firstLine and hanging exclude each other: they travel as a pair.
    if (patch.indent.firstLine !== undefined || patch.indent.hanging !== undefined) {
      delete indent.firstLine;
      delete indent.hanging;
      if (patch.indent.firstLine !== undefined) indent.firstLine = patch.indent.firstLine;
      if (patch.indent.hanging !== undefined) indent.hanging = patch.indent.hanging;
    }
    out.indent = indent;
  }
  if (isObj(patch.spacing)) {
    const spacing: JsonObject = { ...obj(base.spacing) };
    for (const key of ['before', 'after', 'line'])
      if (patch.spacing[key] !== undefined) spacing[key] = patch.spacing[key];
    out.spacing = spacing;
  }
  if (isObj(patch.runDefaults))
    out.runDefaults = runMerge(obj(base.runDefaults), patch.runDefaults, true);
  if (isObj(patch.borders)) {
    const borders: JsonObject = { ...obj(base.borders) };
    for (const side of ['top', 'bottom', 'left', 'right', 'between'])
      if (patch.borders[side] !== undefined) borders[side] = patch.borders[side];
    out.borders = borders;
  }
  if (isObj(patch.shading)) {
    if (patch.shading.kind === 'auto') delete out.shading;
    else out.shading = patch.shading;
  }
  if (Array.isArray(patch.tabs) && patch.tabs.length) out.tabs = tabMerge(base.tabs, patch.tabs);
  return out;
}

/** The paragraph style of a paragraph-like node, falling back to the default one. */
export function paragraphStyleOf(sheet: StyleSheet | null, node: PMNode): string {
  const name = node.type.name;
  const id =
    name === 'heading'
      ? 'Heading' + String(node.attrs.level)
      : name === 'title'
        ? 'Title'
        : typeof node.attrs.style === 'string' && node.attrs.style
          ? node.attrs.style
          : 'Normal';
  if (styleById(sheet, id)) return id;
  return defaultStyle(sheet, 'paragraph')?.id ?? 'Normal';
}

/** The run formatting a paragraph style gives its text. */
export function paragraphStyleRun(sheet: StyleSheet | null, id: string): RunProps {
  let run: RunProps = { ...(sheet?.defaults.run ?? {}) };
  for (const style of styleChain(sheet, id)) run = overlay(run, style.run);
  return run;
}

/** The run formatting of a character style alone; a linked style speaks through its twin. */
export function characterStyleRun(sheet: StyleSheet | null, id: string): RunProps {
  const style = styleById(sheet, id);
  const start = style?.kind === 'linked' && style.link ? style.link : id;
  let run: RunProps = {};
  for (const s of styleChain(sheet, start)) run = overlay(run, s.run);
  return run;
}

/** The paragraph formatting of a paragraph style; its `style` is the style's id. */
export function paragraphStyleFormatting(sheet: StyleSheet | null, id: string): ParagraphProps {
  let props: ParagraphProps = { ...(sheet?.defaults.paragraph ?? {}) };
  for (const style of styleChain(sheet, id)) {
    const own: JsonObject = { ...(style.paragraph ?? {}) };
    delete own.style;
    props = paragraphMerge(props, own);
  }
  return { ...props, style: id };
}

/** Effective run formatting: paragraph style, then character style, then direct formatting. */
export function effectiveRun(
  sheet: StyleSheet | null,
  paragraphStyle: string | null,
  marks: readonly Mark[],
): RunProps {
  const { props, style } = marksToRun(marks);
  let run =
    paragraphStyle === null
      ? { ...(sheet?.defaults.run ?? {}) }
      : paragraphStyleRun(sheet, paragraphStyle);
  if (style) run = characterOverlay(run, characterStyleRun(sheet, style));
  return overlay(run, props);
}

const PARAGRAPH_LIKE = new Set(['paragraph', 'heading', 'title']);

/** The marks at the cursor: stored ones, else those before it, else at a paragraph start those after. */
export function cursorMarks(state: EditorState): readonly Mark[] {
  if (state.storedMarks) return state.storedMarks;
  const $from = state.selection.$from;
  if ($from.parentOffset > 0) return $from.nodeBefore?.marks ?? [];
  return ($from.nodeAfter ?? $from.nodeBefore)?.marks ?? [];
}

/** The effective run formatting at the cursor. */
export function runAtCursor(sheet: StyleSheet | null, state: EditorState): RunProps {
  const $from = state.selection.$from;
  let paragraph: PMNode | null = null;
  for (let d = $from.depth; d >= 0; d--) {
    const node = $from.node(d);
    if (PARAGRAPH_LIKE.has(node.type.name)) {
      paragraph = node;
      break;
    }
  }
  return effectiveRun(
    sheet,
    paragraph ? paragraphStyleOf(sheet, paragraph) : null,
    cursorMarks(state),
  );
}

const THEME_FONT_NAMES: Record<string, string> = {
  majorLatin: 'Calibri Light',
  minorLatin: 'Calibri',
  majorEastAsian: 'Calibri Light',
  minorEastAsian: 'Calibri',
  majorComplexScript: 'Times New Roman',
  minorComplexScript: 'Arial',
};

/** The name the font controls show for a font face. */
export function fontName(face: unknown): string | null {
  const f = obj(face);
  if (f.kind === 'named' && typeof f.value === 'string') return f.value;
  if (f.kind === 'theme')
    return (typeof f.value === 'string' && THEME_FONT_NAMES[f.value]) || 'Calibri';
  return null;
}

/** Font and size for the font boxes: the effective ones, else Calibri at 10 pt. */
export function fontAtCursor(
  sheet: StyleSheet | null,
  state: EditorState,
): { font: string; size: number } {
  const run = runAtCursor(sheet, state);
  return {
    font: fontName(run.font) ?? 'Calibri',
    size: typeof run.size === 'number' ? run.size : 1000,
  };
}
