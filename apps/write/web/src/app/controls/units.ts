// Value rules every control shares. Lengths travel in twips and font sizes in
// hundredths of a point; fields show centimetres and points in the interface
// language's number format and read either decimal separator back, so a
// German "2,5" and an English "2.5" are the same length.
export const TWIPS_PER_CM = 1440 / 2.54;

// Making a number format costs far more than using one, and the ribbon
// formats hundreds of numbers on every render: one format per language and kind.
const formats = new Map<string, Intl.NumberFormat>();

function numberFormat(language: string, kind: string, options: Intl.NumberFormatOptions) {
  const key = `${language}\u0000${kind}`;
  let format = formats.get(key);
  if (!format) {
    format = new Intl.NumberFormat(language, options);
    formats.set(key, format);
  }
  return format;
}

/** Shows a number with at most `digits` decimals, no trailing zeros, in the language's format. */
export function formatDecimal(value: number, digits: number, language = 'en'): string {
  const rounded = Math.round(value * 10 ** digits) / 10 ** digits;
  const format = numberFormat(language, `d${digits}`, {
    maximumFractionDigits: digits,
    useGrouping: false,
  });
  return format.format(rounded === 0 ? 0 : rounded);
}

/** The number in a field's text (first "," read as "."), or null. */
export function parseDecimal(text: string): number | null {
  const trimmed = text.trim().replace(',', '.');
  if (!/^[-+]?(\d+\.?\d*|\.\d+)$/.test(trimmed)) return null;
  return Number(trimmed);
}

export function twipsToCm(twips: number | null | undefined, language = 'en'): string {
  return twips == null ? '' : formatDecimal(twips / TWIPS_PER_CM, 2, language);
}

export function cmToTwips(text: string): number | null {
  const value = parseDecimal(text);
  return value === null ? null : Math.round(value * TWIPS_PER_CM);
}

export function twipsToPt(twips: number | null | undefined, language = 'en'): string {
  return twips == null ? '' : formatDecimal(twips / 20, 1, language);
}

export function ptToTwips(text: string): number | null {
  const value = parseDecimal(text);
  return value === null ? null : Math.round(value * 20);
}

/** A percentage as the language writes it ("115 %" in German, "115%" in English). */
export function formatPercent(factor: number, language = 'en'): string {
  return numberFormat(language, '%', { style: 'percent', maximumFractionDigits: 0 }).format(factor);
}

export const fontChoices = [
  'Arial',
  'Calibri',
  'Cambria',
  'Courier New',
  'Georgia',
  'Helvetica',
  'Times New Roman',
  'Verdana',
];
export const fontSizes = [8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72];

/**
 * What the size box commits: the new size in hundredths of a point, or null
 * when the text reverts (not a number, outside 1 to 409 pt, or unchanged).
 */
export function commitFontSize(text: string, current: number | null): number | null {
  if (!text.trim()) return null;
  const value = parseDecimal(text);
  if (value === null || value < 1 || value > 409) return null;
  const size = Math.round(value * 100);
  return size === current ? null : size;
}

export type Color =
  | { kind: 'auto' }
  | { kind: 'rgb'; value: string }
  | { kind: 'theme'; value: { slot: string; tint: number } };

export const builtInTheme: Record<string, string> = {
  light1: 'FFFFFF',
  dark1: '000000',
  light2: 'E7E6E6',
  dark2: '44546A',
  accent1: '4472C4',
  accent2: 'ED7D31',
  accent3: 'A5A5A5',
  accent4: 'FFC000',
  accent5: '5B9BD5',
  accent6: '70AD47',
  hyperlink: '0563C1',
  followedHyperlink: '954F72',
};
/**
 * The open document's theme colours by slot (the built-in ones where its
 * file gave none). A page shows one document, and every drawing of a theme
 * colour (the document, its style sheet, the colour pickers) reads them here.
 */
let documentTheme: Record<string, string> = builtInTheme;

/** Takes the theme colours of a newly shown document (none: the built-in theme). */
export function setThemeColors(colors: unknown): void {
  const out: Record<string, string> = { ...builtInTheme };
  if (colors && typeof colors === 'object')
    for (const [slot, hex] of Object.entries(colors))
      if (
        Object.hasOwn(builtInTheme, slot) &&
        typeof hex === 'string' &&
        /^[0-9A-Fa-f]{6}$/.test(hex)
      )
        out[slot] = hex.toUpperCase();
  documentTheme = out;
}

/** The open document's theme colours by slot. */
export function themeColors(): Record<string, string> {
  return documentTheme;
}

export const themeSlots = [
  'light1',
  'dark1',
  'light2',
  'dark2',
  'accent1',
  'accent2',
  'accent3',
  'accent4',
  'accent5',
  'accent6',
];
export const themeTints = [0, 0.8, 0.6, 0.4, -0.25, -0.5];
export const standardColors = [
  'C00000',
  'FF0000',
  'FFC000',
  'FFFF00',
  '92D050',
  '00B050',
  '00B0F0',
  '0070C0',
  '002060',
  '7030A0',
];

function hslOf(hex: string): [number, number, number] {
  const [r, g, b] = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255) as [
    number,
    number,
    number,
  ];
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  if (max === min) return [0, 0, l];
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  const h =
    max === r ? (g - b) / d + (g < b ? 6 : 0) : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
  return [h / 6, s, l];
}

function hexOf(h: number, s: number, l: number): string {
  const channel = (t: number) => {
    const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const p = 2 * l - q;
    const u = t < 0 ? t + 1 : t > 1 ? t - 1 : t;
    if (u < 1 / 6) return p + (q - p) * 6 * u;
    if (u < 1 / 2) return q;
    if (u < 2 / 3) return p + (q - p) * (2 / 3 - u) * 6;
    return p;
  };
  const values = s === 0 ? [l, l, l] : [channel(h + 1 / 3), channel(h), channel(h - 1 / 3)];
  return values
    .map((v) =>
      Math.round(v * 255)
        .toString(16)
        .padStart(2, '0'),
    )
    .join('')
    .toUpperCase();
}

/** A theme colour lightened (positive tint) or darkened (negative) in HSL. */
export function themeTint(hex: string, tint: number): string {
  if (tint === 0) return hex.toUpperCase();
  const [h, s, l] = hslOf(hex);
  const lightness = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
  return hexOf(h, s, Math.min(1, Math.max(0, lightness)));
}

/** The six hex digits a hex field holds (one leading "#" allowed), upper-cased, or null. */
export function parseHexColor(text: string): string | null {
  const digits = text.trim().replace(/^#/, '');
  return /^[0-9a-fA-F]{6}$/.test(digits) ? digits.toUpperCase() : null;
}

export function colorToCss(
  color: Color | null | undefined,
  theme: Record<string, string> = documentTheme,
): string | null {
  if (!color || color.kind === 'auto') return null;
  if (color.kind === 'rgb') return /^[0-9A-Fa-f]{6}$/.test(color.value) ? '#' + color.value : null;
  const slot = color.value.slot;
  // Slots come from documents: only the maps' own entries count.
  const base = Object.hasOwn(theme, slot)
    ? theme[slot]
    : Object.hasOwn(builtInTheme, slot)
      ? builtInTheme[slot]
      : undefined;
  return base ? '#' + themeTint(base, color.value.tint) : null;
}
