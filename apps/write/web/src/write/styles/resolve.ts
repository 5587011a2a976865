// Formatting resolved from the document's style sheet. Paragraphs name their
// style and runs their character style; neither carries the style's
// formatting, so everything the page shows of a style is derived here on
// demand. Missing styles and broken or cyclic basedOn chains never fail: a
// missing style ends a chain and a repeated one stops it, so no document can
// make resolution loop.
import type { Mark, Node as PMNode } from '@tiptap/pm/model';
import type { EditorState } from '@tiptap/pm/state';
import { marksToRun } from '../convert/toModel';
import { mergeParagraph, overlayRun } from '../model/merge';
import { TOGGLES } from '../model/props';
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

const styleIndex = new WeakMap<StyleSheet, Map<string, Style>>();

/** A style by its id; walks over every paragraph ask, so a sheet is indexed once. */
export function styleById(sheet: StyleSheet | null, id: string | null | undefined): Style | null {
  if (!sheet || !id) return null;
  let index = styleIndex.get(sheet);
  if (!index) {
    index = new Map();
    // The first of two styles with one id is the one found, as a search finds it.
    for (const style of sheet.styles) if (!index.has(style.id)) index.set(style.id, style);
    styleIndex.set(sheet, index);
  }
  return index.get(id) ?? null;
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

/** A character style's formatting on other run formatting: a true toggle flips the base's. */
export function characterOverlay(base: RunProps, character: RunProps): RunProps {
  const rest: RunProps = { ...character };
  const out: RunProps = { ...base };
  for (const toggle of TOGGLES) {
    if (!(toggle in rest)) continue;
    if (rest[toggle] === true) out[toggle] = base[toggle] !== true;
    delete rest[toggle];
  }
  return overlayRun(out, rest);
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
  for (const style of styleChain(sheet, id)) run = overlayRun(run, style.run ?? {});
  return run;
}

/** The run formatting of a character style alone; a linked style speaks through its twin. */
export function characterStyleRun(sheet: StyleSheet | null, id: string): RunProps {
  const style = styleById(sheet, id);
  const start = style?.kind === 'linked' && style.link ? style.link : id;
  let run: RunProps = {};
  for (const s of styleChain(sheet, start)) run = overlayRun(run, s.run ?? {});
  return run;
}

/** The paragraph formatting of a paragraph style; its `style` is the style's id. */
export function paragraphStyleFormatting(sheet: StyleSheet | null, id: string): ParagraphProps {
  let props: ParagraphProps = { ...(sheet?.defaults.paragraph ?? {}) };
  for (const style of styleChain(sheet, id)) {
    const own: JsonObject = { ...(style.paragraph ?? {}) };
    delete own.style;
    props = mergeParagraph(props, own);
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
  return overlayRun(run, props ?? {});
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

/**
 * The typefaces of the open document's theme, by slot. A page shows one
 * document, and every rendering of a theme font (the generated style sheet,
 * run marks, headers, the print copy) reads them here; the controller sets
 * them before the document reaches the editor.
 */
let themeFonts: Readonly<Record<string, string>> = {};

/** Takes the theme typefaces of a newly shown document (none: the built-in names). */
export function setThemeFonts(fonts: unknown): void {
  const out: Record<string, string> = {};
  for (const [slot, face] of Object.entries(obj(fonts)))
    if (slot in THEME_FONT_NAMES && typeof face === 'string' && face.trim()) out[slot] = face;
  themeFonts = out;
}

/** The typeface the document's theme gives a slot, when it gives one. */
export function themeTypeface(slot: unknown): string | undefined {
  return typeof slot === 'string' ? themeFonts[slot] : undefined;
}

/** The name the font controls show for a font face. */
export function fontName(face: unknown): string | null {
  const f = obj(face);
  if (f.kind === 'named' && typeof f.value === 'string') return f.value;
  if (f.kind === 'theme')
    return (
      themeTypeface(f.value) ??
      ((typeof f.value === 'string' && THEME_FONT_NAMES[f.value]) || 'Calibri')
    );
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
