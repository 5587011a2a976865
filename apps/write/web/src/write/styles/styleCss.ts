// The style sheet of the document as CSS, so that every style-bound
// paragraph and run looks like its style, and the preview of a style for
// galleries and panes. Document text reaches CSS only as escaped strings
// (fonts, ids in selectors) or as checked values (hex colours, numbers):
// no style name, font or colour from a document can add a rule.
import type { CSSProperties } from 'react';
import {
  colourCss,
  COMPLEX_FAMILY,
  complexScriptFamilyCss,
  COMPLEX_FONT_PROPERTY,
  COMPLEX_LINE_RATIO_PROPERTY,
  LINE_RATIO_PROPERTY,
  lineSpacingCss,
  namedFamilyCss,
  paragraphBorderCss,
  px2,
  sizeDeclarations,
  textStyleCss,
} from '../schema/css';
import { fontLineRatio } from '../pages/lineRatio';
import { isObj, type JsonObject, type ParagraphProps, type RunProps } from '../model/types';
import {
  characterOverlay,
  characterStyleRun,
  defaultStyle,
  isCharacterKind,
  isParagraphKind,
  paragraphStyleFormatting,
  paragraphStyleRun,
  styleById,
  themeTypeface,
  type StyleSheet,
} from './resolve';

export const STYLE_ELEMENT_ID = 'fennory-write-styles';
const PREFIX = '.tiptap-content';

const num = (v: unknown): number | undefined =>
  typeof v === 'number' && Number.isFinite(v) ? v : undefined;

/**
 * A font face as a CSS font-family value. A theme font takes the typeface
 * the document's theme gives its slot; without one, the usual fonts and
 * their free twins.
 */
export function fontFamilyCss(face: unknown): string | null {
  if (!isObj(face)) return null;
  if (face.kind === 'named' && typeof face.value === 'string') return namedFamilyCss(face.value);
  if (face.kind !== 'theme') return null;
  const typeface = themeTypeface(face.value);
  if (typeface) return namedFamilyCss(typeface);
  return face.value === 'majorLatin'
    ? '"Calibri Light", Calibri, Carlito, "Segoe UI", sans-serif'
    : 'Calibri, Carlito, "Segoe UI", sans-serif';
}

/**
 * A style id inside a double-quoted attribute selector. A line break is
 * written as its escape: raw, it would end the string and drop the rule with
 * every selector beside it.
 */
function quotedId(id: string): string {
  const escaped = id
    .replace(/["\\]/g, (c) => '\\' + c)
    .replace(/[\n\r\f]/g, (c) => `\\${c.charCodeAt(0).toString(16)} `);
  return '"' + escaped + '"';
}

const EFFECTS = [
  'smallCaps',
  'allCaps',
  'charSpacing',
  'scale',
  'kerning',
  'position',
  'doubleStrike',
  'outline',
  'shadow',
  'emboss',
  'imprint',
] as const;

/** The font family a style's text is drawn in: right-to-left text takes the complex-script one. */
function runFamilyCss(run: RunProps): string | null {
  return run.rtl === true && run.font?.kind !== 'named' ? COMPLEX_FAMILY : fontFamilyCss(run.font);
}

/** The run declarations; a paragraph style always states weight and slant. */
export function runDeclarations(run: RunProps, always: boolean): string[] {
  const out: string[] = [];
  const family = runFamilyCss(run);
  if (family) out.push('font-family: ' + family);
  out.push(...sizeDeclarations(run.size, run.complexScriptSize, run.rtl === true, true));
  const color = colourCss(run.color);
  if (color) out.push('color: ' + color);
  if (run.bold !== undefined || always)
    out.push('font-weight: ' + (run.bold === true ? '700' : '400'));
  if (run.italic !== undefined || always)
    out.push('font-style: ' + (run.italic === true ? 'italic' : 'normal'));
  const underline = typeof run.underline === 'string' && run.underline !== 'none';
  const lines = [underline ? 'underline' : '', run.strike === true ? 'line-through' : '']
    .filter(Boolean)
    .join(' ');
  if (lines) out.push('text-decoration: ' + lines);
  else if (run.underline === 'none' || run.strike === false) out.push('text-decoration: none');
  if (run.verticalAlign === 'superscript' || run.verticalAlign === 'subscript')
    out.push(
      'vertical-align: ' + (run.verticalAlign === 'superscript' ? 'super' : 'sub'),
      'font-size: 0.7em',
    );
  const highlight = colourCss(run.highlight);
  if (highlight) out.push('background-color: ' + highlight);
  const effects: JsonObject = {};
  for (const key of EFFECTS) if (run[key] !== undefined) effects[key] = run[key]!;
  const { style } = textStyleCss({
    font: null,
    size: null,
    color: null,
    highlight: null,
    extra: effects,
  });
  if (style) out.push(...style.split('; '));
  return out;
}

/** The paragraph declarations of paragraph formatting. */
export function paragraphDeclarations(props: ParagraphProps): string[] {
  const out: string[] = [];
  if (typeof props.alignment === 'string' && /^[a-z]+$/.test(props.alignment))
    out.push('text-align: ' + props.alignment);
  if (isObj(props.spacing)) {
    const { before, after, line } = props.spacing;
    out.push(
      `margin-top: ${(num(before) ?? 0) / 20}pt`,
      `margin-bottom: ${(num(after) ?? 0) / 20}pt`,
    );
    const height = isObj(line) ? lineSpacingCss(line) : null;
    if (height) out.push('line-height: ' + height);
  }
  const indent = isObj(props.indent) ? props.indent : {};
  const left = num(indent.left);
  const right = num(indent.right);
  if (left !== undefined) out.push('margin-left: ' + px2(left));
  if (right !== undefined) out.push('margin-right: ' + px2(right));
  const firstLine = num(indent.firstLine);
  const hanging = num(indent.hanging);
  if (firstLine !== undefined) out.push('text-indent: ' + px2(firstLine));
  else if (hanging !== undefined) out.push('text-indent: ' + px2(-hanging));
  out.push(...paragraphBorderCss(props.borders, indent));
  const shading = isObj(props.shading) ? colourCss(props.shading) : null;
  if (shading) out.push('background-color: ' + shading);
  if (props.suppressAutoHyphens === true) out.push('hyphens: manual', '-webkit-hyphens: manual');
  return out;
}

function paragraphSelectors(sheet: StyleSheet, id: string): string[] {
  const out = [`p[data-style=${quotedId(id)}]`];
  const heading = /^Heading([1-6])$/.exec(id);
  if (heading) out.push('h' + heading[1]);
  if (id === 'Title') out.push('.doc-title');
  if (defaultStyle(sheet, 'paragraph')?.id === id) {
    out.push('p:not([data-style]):not(.doc-title)');
    // A paragraph naming a style the sheet lacks looks as the default style does.
    const known = sheet.styles.map((s) => `[data-style=${quotedId(s.id)}]`);
    out.push(`p[data-style]:not(${known.join(', ')})`);
  }
  return out.map((s) => PREFIX + ' ' + s);
}

const characterSelector = (id: string) => `${PREFIX} span[data-cstyle=${quotedId(id)}]`;

const rule = (selectors: string[], declarations: string[]) =>
  declarations.length ? `${selectors.join(', ')} { ${declarations.join('; ')} }` : null;

const NEUTRAL: [keyof RunProps, string][] = [
  ['bold', 'font-weight: 400'],
  ['italic', 'font-style: normal'],
  ['allCaps', 'text-transform: none'],
  ['smallCaps', 'font-variant: normal'],
  ['strike', 'text-decoration: none'],
];

/** The normal line height over the size of a font family, when known. */
export type LineRatio = (family: string) => number | undefined;

/**
 * The line ratio a paragraph style's text takes: its own font's, so that a
 * style in another font than the body's has that font's single line.
 */
function lineRatioDeclaration(run: RunProps, ratio: LineRatio, complex: string): string[] {
  const family = runFamilyCss(run);
  if (!family) return [];
  const r = ratio(family === COMPLEX_FAMILY ? complex : family);
  return r !== undefined ? [`${LINE_RATIO_PROPERTY}: ${r}`] : [];
}

/**
 * The generated CSS of a style sheet, one rule per line; empty without a
 * sheet. `ratio` measures fonts' line heights, where a layout engine can.
 */
export function styleSheetCss(
  sheet: StyleSheet | null,
  ratio: LineRatio = () => undefined,
): string {
  if (!sheet) return '';
  const complex = complexScriptFamilyCss(themeTypeface('minorComplexScript'));
  const rules: (string | null)[] = [];
  const fallback = defaultStyle(sheet, 'paragraph');
  if (fallback) {
    const base = runDeclarations(paragraphStyleRun(sheet, fallback.id), false).filter((d) =>
      /^(font-family|font-size|color):/.test(d),
    );
    rules.push(rule([PREFIX], base));
  }
  const paragraphs: { id: string; run: RunProps }[] = [];
  const characters: { id: string; run: RunProps }[] = [];
  for (const style of sheet.styles) {
    if (isParagraphKind(style.kind)) {
      const run = paragraphStyleRun(sheet, style.id);
      paragraphs.push({ id: style.id, run });
      rules.push(
        rule(paragraphSelectors(sheet, style.id), [
          ...paragraphDeclarations(paragraphStyleFormatting(sheet, style.id)),
          ...runDeclarations(run, true),
          ...lineRatioDeclaration(run, ratio, complex),
        ]),
      );
    }
    if (isCharacterKind(style.kind)) {
      const run = characterStyleRun(sheet, style.id);
      characters.push({ id: style.id, run });
      rules.push(rule([characterSelector(style.id)], runDeclarations(run, false)));
    }
  }
  // A toggle on in both the paragraph and the character style flips back off.
  for (const p of paragraphs)
    for (const c of characters) {
      const declarations = NEUTRAL.filter(
        ([key]) => p.run[key] === true && c.run[key] === true,
      ).map(([, d]) => d);
      rules.push(
        rule(
          paragraphSelectors(sheet, p.id).map((s) => `${s} span[data-cstyle=${quotedId(c.id)}]`),
          declarations,
        ),
      );
    }
  // On the root: right-to-left text outside the content (headers, notes, print) takes it too.
  const complexRatio = ratio(complex);
  rules.push(
    rule(
      [':root'],
      [
        `${COMPLEX_FONT_PROPERTY}: ${complex}`,
        ...(complexRatio !== undefined ? [`${COMPLEX_LINE_RATIO_PROPERTY}: ${complexRatio}`] : []),
      ],
    ),
  );
  return rules.filter((r): r is string => r !== null).join('\n');
}

/** Writes the generated CSS into the page's one style element, only when it changed. */
export function publishStyleSheet(
  sheet: StyleSheet | null,
  doc: Document = document,
  ratio: LineRatio = fontLineRatio,
): void {
  let element = doc.getElementById(STYLE_ELEMENT_ID);
  if (!element) {
    element = doc.createElement('style');
    element.id = STYLE_ELEMENT_ID;
    doc.head.appendChild(element);
  }
  const text = styleSheetCss(sheet, ratio);
  if (element.textContent !== text) element.textContent = text;
}

/** How a style looks in a gallery, a pane or a dialog. */
export function previewStyle(sheet: StyleSheet | null, id: string, limit = 16): CSSProperties {
  const style = styleById(sheet, id);
  let run: RunProps;
  if (style && isParagraphKind(style.kind)) run = paragraphStyleRun(sheet, id);
  else {
    const base = defaultStyle(sheet, 'paragraph')?.id ?? 'Normal';
    run = characterOverlay(paragraphStyleRun(sheet, base), characterStyleRun(sheet, id));
  }
  const size = num(run.size);
  const underline = typeof run.underline === 'string' && run.underline !== 'none';
  const decoration = [underline ? 'underline' : '', run.strike === true ? 'line-through' : '']
    .filter(Boolean)
    .join(' ');
  const out: CSSProperties = {
    fontFamily: fontFamilyCss(run.font) ?? undefined,
    fontSize: size === undefined ? '11pt' : `${Math.max(8, Math.min(limit, size / 100))}pt`,
    fontWeight: run.bold === true ? 700 : 400,
    fontStyle: run.italic === true ? 'italic' : 'normal',
    lineHeight: 1.1,
  };
  const color = colourCss(run.color);
  if (color) out.color = color;
  if (decoration) out.textDecoration = decoration;
  const highlight = colourCss(run.highlight);
  if (highlight) out.background = highlight;
  if (
    style &&
    isParagraphKind(style.kind) &&
    paragraphStyleFormatting(sheet, id).alignment === 'center'
  )
    out.textAlign = 'center';
  if (run.smallCaps === true) out.fontVariant = 'small-caps';
  if (run.allCaps === true) out.textTransform = 'uppercase';
  const spacing = num(run.charSpacing);
  if (spacing !== undefined) out.letterSpacing = `${spacing / 20}pt`;
  return out;
}
