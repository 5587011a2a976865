// CSS built from document values. Nothing from a document reaches CSS
// unchecked: colours must be hex, names go through cssString.
import { themeColors, themeTint } from '../../app/controls/units';
import { isObj, type JsonObject } from '../model/types';

export const TWIPS_PER_PX = 15;
export const EMU_PER_PX = 9525;

/** A CSS string literal; quotes, backslashes and control characters are escaped. */
export function cssString(text: string): string {
  let out = '"';
  for (const ch of text) {
    const code = ch.codePointAt(0) ?? 0;
    if (code === 0) out += '\\FFFD ';
    else if (code < 0x20 || code === 0x7f) out += '\\' + code.toString(16) + ' ';
    else if (ch === '"' || ch === '\\') out += '\\' + ch;
    else out += ch;
  }
  return out + '"';
}

// The metric-compatible free fonts, so that documents keep their line breaks
// where the usual fonts are not installed.
const FREE_TWINS: Record<string, string> = {
  calibri: 'Carlito',
  'calibri light': 'Carlito',
  cambria: 'Caladea',
  arial: '"Liberation Sans"',
  'times new roman': '"Liberation Serif"',
  'courier new': '"Liberation Mono"',
};

/** A named font and its free twin as a CSS font-family value. */
export function namedFamilyCss(font: string): string {
  const name = font.replace(/["\\]/g, '');
  const twin = FREE_TWINS[name.trim().toLowerCase()];
  return cssString(name) + (twin ? ', ' + twin : '');
}

export function px2(twips: number): string {
  return (twips / TWIPS_PER_PX).toFixed(2) + 'px';
}

/** The content font's line height over its size; the page display keeps it up to date. */
export const LINE_RATIO_PROPERTY = '--fny-line-ratio';

/**
 * The complex-script font, which right-to-left text is drawn in, and its
 * line ratio: the generated style sheet sets both on the root, the first
 * sheet on its text.
 */
export const COMPLEX_FONT_PROPERTY = '--fny-cs-font';
export const COMPLEX_LINE_RATIO_PROPERTY = '--fny-cs-line-ratio';

/**
 * The font of right-to-left text that names none of its own (a font chosen
 * for text names it for every script). The Latin font of the styles around
 * it is never that: the letters it lacks would fall back one by one, while
 * its spaces, digits and line height stayed the Latin font's.
 */
export const COMPLEX_FAMILY = `var(${COMPLEX_FONT_PROPERTY})`;

/**
 * The complex-script font of a document whose theme names `typeface` for
 * it; without one, a font that draws Arabic and Hebrew where the usual ones
 * are missing, which other applications fall back on too.
 */
export function complexScriptFamilyCss(typeface: unknown): string {
  return typeof typeface === 'string' && typeface.trim()
    ? namedFamilyCss(typeface)
    : '"DejaVu Sans", sans-serif';
}

/** A line-spacing multiple is one of the font's own line height, not of its size. */
export function lineMultipleCss(factor: number): string {
  return `calc(${factor} * var(${LINE_RATIO_PROPERTY}, 1))`;
}

/**
 * The CSS line height of a line spacing: a multiple of the font's own line
 * height, an exact height, or at least a height and else the font's own
 * single line (as print takes them).
 */
export function lineSpacingCss(line: { kind?: unknown; value?: unknown }): string | null {
  const value = typeof line.value === 'number' && Number.isFinite(line.value) ? line.value : null;
  if (value === null) return null;
  if (line.kind === 'multiple') return lineMultipleCss(+value.toFixed(3));
  const height = (value / TWIPS_PER_PX).toFixed(2) + 'px';
  return line.kind === 'atLeast' ? `max(${height}, ${lineMultipleCss(1)} * 1em)` : height;
}

export function px1(twips: number): string {
  return (twips / TWIPS_PER_PX).toFixed(1) + 'px';
}

/** A model colour as CSS, or null for auto, none and anything malformed. */
export function colourCss(colour: unknown): string | null {
  if (!isObj(colour)) return null;
  if (colour.kind === 'rgb' && typeof colour.value === 'string') {
    const hex = colour.value.replace(/^#/, '');
    return /^[0-9A-Fa-f]{6}$/.test(hex) ? '#' + hex : null;
  }
  if (colour.kind === 'theme' && isObj(colour.value)) {
    const slot = colour.value.slot;
    const theme = themeColors();
    const base =
      (typeof slot === 'string' && Object.hasOwn(theme, slot) ? theme[slot] : undefined) ??
      '000000';
    const tint = colour.value.tint;
    return '#' + (typeof tint === 'number' && Number.isFinite(tint) ? themeTint(base, tint) : base);
  }
  return null;
}

/** A border side as "1px solid #000", or null when none is drawn. */
export function borderCss(side: unknown): string | null {
  if (!isObj(side) || side.style === undefined || side.style === 'none') return null;
  let width = Math.max(
    1,
    Math.round((typeof side.width === 'number' ? side.width : 0) / TWIPS_PER_PX),
  );
  let style: string;
  switch (side.style) {
    case 'double':
      style = 'double';
      width = Math.max(3, width);
      break;
    case 'thick':
      style = 'solid';
      width = Math.max(2, width);
      break;
    case 'dashed':
      style = 'dashed';
      break;
    case 'dotted':
      style = 'dotted';
      break;
    default:
      style = 'solid';
  }
  return `${width}px ${style} ${colourCss(side.color) ?? '#000'}`;
}

function borderWidthPx(side: JsonObject): number {
  const base = Math.max(
    1,
    Math.round((typeof side.width === 'number' ? side.width : 0) / TWIPS_PER_PX),
  );
  if (side.style === 'double') return Math.max(3, base);
  if (side.style === 'thick') return Math.max(2, base);
  return base;
}

function num(v: unknown): number | undefined {
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

export interface TextBlockAttrs {
  align: unknown;
  indent: unknown;
  spacing: unknown;
  extra: unknown;
}

/** The inline style of a paragraph, heading or title. */
export function paragraphCss(attrs: TextBlockAttrs): string {
  const parts: string[] = [];
  const align = attrs.align;
  if (typeof align === 'string' && /^[a-z]+$/.test(align)) parts.push('text-align: ' + align);
  const indent = isObj(attrs.indent) ? attrs.indent : {};
  const left = num(indent.left);
  const right = num(indent.right);
  if (left !== undefined) parts.push('margin-left: ' + px2(left));
  if (right !== undefined) parts.push('margin-right: ' + px2(right));
  const firstLine = num(indent.firstLine);
  const hanging = num(indent.hanging);
  if (firstLine !== undefined) parts.push('text-indent: ' + px2(firstLine));
  else if (hanging !== undefined) parts.push('text-indent: ' + px2(-hanging));
  const spacing = isObj(attrs.spacing) ? attrs.spacing : {};
  const before = num(spacing.before);
  const after = num(spacing.after);
  if (before !== undefined) parts.push('margin-top: ' + px2(before));
  if (after !== undefined) parts.push('margin-bottom: ' + px2(after));
  const line = isObj(spacing.line) ? lineSpacingCss(spacing.line) : null;
  if (line) parts.push('line-height: ' + line);
  const extra = isObj(attrs.extra) ? attrs.extra : {};
  if (extra.borders !== undefined || extra.shading !== undefined) {
    const shading =
      isObj(extra.shading) && extra.shading.kind !== 'auto' ? colourCss(extra.shading) : null;
    if (shading) parts.push('background-color: ' + shading);
    parts.push(...paragraphBorderCss(extra.borders, indent));
  }
  return parts.join('; ');
}

/**
 * The declarations of a paragraph's drawn borders. A side border and its
 * space stand outside the indent, so that the text keeps its place.
 */
export function paragraphBorderCss(borders: unknown, indent: JsonObject): string[] {
  const parts: string[] = [];
  if (!isObj(borders)) return parts;
  for (const sideName of ['top', 'bottom', 'left', 'right'] as const) {
    const side = borders[sideName];
    const text = borderCss(side);
    if (!text || !isObj(side)) continue;
    const spacePx = ((num(side.space) ?? 0) * 96) / 72;
    parts.push(`border-${sideName}: ${text}`);
    parts.push(`padding-${sideName}: ${spacePx.toFixed(2)}px`);
    if (sideName === 'left' || sideName === 'right') {
      const base = (num(sideName === 'left' ? indent.left : indent.right) ?? 0) / TWIPS_PER_PX;
      parts.push(`margin-${sideName}: ${(base - (borderWidthPx(side) + spacePx)).toFixed(2)}px`);
    }
  }
  return parts;
}

/**
 * The size declarations of a run or a style: its own size, and the size of
 * its complex-script text, which a right-to-left run is drawn in. A size
 * set alone is both, as a size chosen for a run is; a right-to-left run
 * that sets neither takes the nearest one the styles around it set, which
 * a style passes on in `--fny-cs-size`.
 */
export function sizeDeclarations(
  size: unknown,
  complexSize: unknown,
  rtl: boolean,
  passedOn: boolean,
): string[] {
  const own = num(size);
  const complex = num(complexSize) ?? own;
  const out: string[] = [];
  if (passedOn && complex !== undefined) out.push(`--fny-cs-size: ${complex / 100}pt`);
  if (!rtl) {
    if (own !== undefined) out.push(`font-size: ${own / 100}pt`);
  } else if (passedOn || complex === undefined) out.push('font-size: var(--fny-cs-size)');
  else out.push(`font-size: ${complex / 100}pt`);
  return out;
}

/** The inline style and extra classes of a textStyle mark. */
export function textStyleCss(attrs: {
  font: unknown;
  size: unknown;
  color: unknown;
  highlight: unknown;
  extra: unknown;
}): { style: string; classes: string[] } {
  const parts: string[] = [];
  const classes: string[] = [];
  const extra = isObj(attrs.extra) ? attrs.extra : {};
  if (isObj(attrs.font) && attrs.font.kind === 'named' && typeof attrs.font.value === 'string')
    parts.push('font-family: ' + cssString(attrs.font.value));
  else if (extra.rtl === true) parts.push('font-family: ' + COMPLEX_FAMILY);
  parts.push(...sizeDeclarations(attrs.size, extra.complexScriptSize, extra.rtl === true, false));
  const color = colourCss(attrs.color);
  if (color) parts.push('color: ' + color);
  const highlight = colourCss(attrs.highlight);
  if (highlight) parts.push('background-color: ' + highlight);
  if (extra.smallCaps === true) parts.push('font-variant: small-caps');
  if (extra.allCaps === true) parts.push('text-transform: uppercase');
  const scale = num(extra.scale);
  const charSpacing = num(extra.charSpacing);
  if (scale !== undefined && scale !== 100) {
    const s = ((charSpacing ?? 0) / 20).toFixed(2);
    const e = (((scale - 100) / 100) * 0.45).toFixed(3);
    parts.push(`letter-spacing: calc(${s}pt + ${e}em)`);
  } else if (charSpacing !== undefined) {
    parts.push('letter-spacing: ' + charSpacing / 20 + 'pt');
  }
  if (extra.kerning !== undefined) parts.push('font-kerning: normal');
  const position = num(extra.position);
  if (position !== undefined) parts.push('vertical-align: ' + (position / 2).toFixed(1) + 'pt');
  if (extra.doubleStrike === true)
    parts.push('text-decoration-line: line-through', 'text-decoration-style: double');
  if (extra.outline === true)
    parts.push('-webkit-text-stroke: 0.04em currentColor', '-webkit-text-fill-color: transparent');
  const shadows: string[] = [];
  if (extra.shadow === true) shadows.push('0.06em 0.06em 0.04em rgba(0, 0, 0, 0.45)');
  if (extra.emboss === true) shadows.push('-0.04em -0.04em 0 rgba(0, 0, 0, 0.55)');
  if (extra.imprint === true) shadows.push('0.04em 0.04em 0 rgba(0, 0, 0, 0.55)');
  if (shadows.length) parts.push('text-shadow: ' + shadows.join(', '));
  if (extra.emboss === true || extra.imprint === true)
    parts.push('-webkit-text-fill-color: #f2f2f2');
  if (extra.rtl === true) classes.push('rtl-text');
  if (extra.hidden === true) classes.push('hidden-text');
  return { style: parts.join('; '), classes };
}

/** The filter of a picture's format, or the empty text. */
export function pictureFilter(format: unknown): string {
  if (!isObj(format)) return '';
  const parts: string[] = [];
  const b = (num(format.brightness) ?? 0) / 100000;
  const c = (num(format.contrast) ?? 0) / 100000;
  if (b !== 0) parts.push(`brightness(${+(1 + b).toFixed(3)})`);
  if (c > 0) parts.push(`contrast(${+(1 / Math.max(0.01, 1 - c)).toFixed(3)})`);
  else if (c < 0) parts.push(`contrast(${+(1 + c).toFixed(3)})`);
  switch (format.recolor) {
    case 'grayscale':
      parts.push('grayscale(1)');
      break;
    case 'sepia':
      parts.push('sepia(1)');
      break;
    case 'washout':
      parts.push('brightness(1.7) contrast(0.3)');
      break;
    case 'blackWhite':
      parts.push('grayscale(1) contrast(100)');
      break;
  }
  return parts.length ? 'filter: ' + parts.join(' ') : '';
}

/** Presets drawn by rounding corners; any other geometry needs a clip path. */
const ROUNDED_GEOMETRY: Record<string, (r: number) => string> = {
  rect: () => '',
  ellipse: () => 'border-radius: 50%',
  roundRect: (r) => `border-radius: ${r}px`,
  snip1Rect: (r) => `border-top-right-radius: ${r}px`,
  round1Rect: (r) => `border-top-right-radius: ${r}px`,
};
const SHARP_BEVELS = new Set(['angle', 'hardEdge', 'coolSlant']);

/**
 * The CSS of a picture's frame (border, shadow, soft edge, rounded geometry)
 * and of its bevel layer, for a frame of width × height px; `clip` names a
 * preset the frame must be clipped to, which CSS alone cannot draw.
 */
export function pictureFrameCss(
  format: unknown,
  width: number,
  height: number,
): { frame: string; bevel: string; clip: string | null } {
  const out = { frame: '', bevel: '', clip: null as string | null };
  if (!isObj(format)) return out;
  const parts: string[] = [];
  const border = isObj(format.border) ? format.border : null;
  if (border && isObj(border.fill) && border.fill.kind === 'solid') {
    const px = Math.max(1, (num(border.width) ?? 9525) / EMU_PER_PX);
    const line =
      border.dash === 'dot' || border.dash === 'squareDot'
        ? 'dotted'
        : typeof border.dash === 'string' && border.dash !== 'solid'
          ? 'dashed'
          : 'solid';
    const colour = colourCss(border.fill.value) ?? '#000000';
    parts.push(`outline: ${+px.toFixed(2)}px ${line} ${colour}`);
    parts.push(`outline-offset: ${-+(px / 2).toFixed(2)}px`);
  }
  if (format.shadow === true) parts.push('box-shadow: 2.8px 2.8px 5px rgba(0, 0, 0, 0.4)');
  const soft = num(format.softEdge);
  if (soft !== undefined && soft > 0) {
    const r = +Math.min(Math.max(0.5, soft / EMU_PER_PX), Math.min(width, height) / 2).toFixed(2);
    const fade = (to: string) =>
      `linear-gradient(to ${to}, transparent, #000 ${r}px, #000 calc(100% - ${r}px), transparent)`;
    const mask = `${fade('right')}, ${fade('bottom')}`;
    parts.push(`mask-image: ${mask}`, 'mask-composite: intersect');
    parts.push(`-webkit-mask-image: ${mask}`, '-webkit-mask-composite: source-in');
  }
  if (typeof format.geometry === 'string') {
    const round = ROUNDED_GEOMETRY[format.geometry];
    const r = +(Math.min(width, height) / 6).toFixed(2);
    if (!round) out.clip = format.geometry;
    else if (round(r)) parts.push(round(r));
  }
  out.frame = parts.join('; ');
  const bevel = isObj(format.bevel) ? format.bevel : null;
  if (bevel) {
    const t = Math.max(1, (num(bevel.width) ?? 0) / EMU_PER_PX);
    const n = +Math.max(1, (num(bevel.height) ?? 0) / EMU_PER_PX).toFixed(2);
    const blur = SHARP_BEVELS.has(String(bevel.preset)) ? 0 : +(t / 2).toFixed(2);
    const spread = +(t / 4).toFixed(2);
    out.bevel =
      `box-shadow: inset ${n}px ${n}px ${blur}px ${spread}px rgba(255, 255, 255, 0.5), ` +
      `inset ${-n}px ${-n}px ${blur}px ${spread}px rgba(0, 0, 0, 0.35)`;
  }
  return out;
}
