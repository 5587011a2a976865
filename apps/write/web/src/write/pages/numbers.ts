// Page geometry, page numbers and the page map. A page setup holds twips;
// the page works in CSS pixels (15 twips each), with A4 and 1-inch margins
// standing in for anything missing.
import { MIN_BODY_HEIGHT, type BreakKind, type PageBox } from './types';

export interface PageGeometry {
  width: number;
  height: number;
  top: number;
  bottom: number;
  left: number;
  right: number;
  header: number;
  footer: number;
}

/** The page setup as the document holds it, in twips. */
export interface PageSetup {
  width?: number;
  height?: number;
  margins?: {
    top?: number;
    bottom?: number;
    left?: number;
    right?: number;
    header?: number;
    footer?: number;
  };
}

const TWIPS_PER_PX = 15;

export function pageGeometry(setup: PageSetup | undefined): PageGeometry {
  const px = (twips: number | undefined, fallback: number) =>
    typeof twips === 'number' && Number.isFinite(twips) && twips > 0
      ? twips / TWIPS_PER_PX
      : fallback;
  const m = setup?.margins ?? {};
  return {
    width: px(setup?.width, 794),
    height: px(setup?.height, 1123),
    top: px(m.top, 96),
    bottom: px(m.bottom, 96),
    left: px(m.left, 96),
    right: px(m.right, 96),
    header: px(m.header, 47),
    footer: px(m.footer, 47),
  };
}

/** The body of a page between its header and footer; with white space hidden a page is only its body. */
export function pageBox(
  geo: PageGeometry,
  headerHeight: number,
  footerHeight: number,
  hide: boolean,
): PageBox {
  const top = Math.max(geo.top, geo.header + headerHeight);
  const bottom = Math.min(geo.height - geo.bottom, geo.height - geo.footer - footerHeight);
  const bodyHeight = Math.max(MIN_BODY_HEIGHT, bottom - top);
  return hide
    ? { height: bodyHeight, bodyTop: 0, bodyHeight }
    : { height: geo.height, bodyTop: top, bodyHeight };
}

export type SectionStart = 'continuous' | 'nextPage' | 'evenPage' | 'oddPage' | 'nextColumn';

/** The break a section end asks for, given how the next section starts and both page sizes. */
export function sectionBreakKind(
  start: SectionStart | string | undefined,
  current: PageGeometry,
  next: PageGeometry,
): BreakKind | undefined {
  if (start === 'evenPage') return 'even';
  if (start === 'oddPage') return 'odd';
  const sameSize =
    Math.abs(current.width - next.width) <= 0.5 && Math.abs(current.height - next.height) <= 0.5;
  if (start === 'continuous' && sameSize) return undefined;
  return 'page';
}

const ROMAN: [number, string][] = [
  [1000, 'm'],
  [900, 'cm'],
  [500, 'd'],
  [400, 'cd'],
  [100, 'c'],
  [90, 'xc'],
  [50, 'l'],
  [40, 'xl'],
  [10, 'x'],
  [9, 'ix'],
  [5, 'v'],
  [4, 'iv'],
  [1, 'i'],
];

function roman(value: number): string {
  let out = '';
  let rest = value;
  for (const [n, s] of ROMAN) {
    while (rest >= n) {
      out += s;
      rest -= n;
    }
  }
  return out;
}

/** A page value in a section's number format; values of 0 or less are always decimal. */
export function formatPageNumber(value: number, format: string | undefined): string {
  if (value <= 0) return String(value);
  switch (format) {
    case 'lowerRoman':
      return roman(value);
    case 'upperRoman':
      return roman(value).toUpperCase();
    case 'lowerLetter':
    case 'upperLetter': {
      const letter = String.fromCharCode(97 + ((value - 1) % 26)).repeat(
        Math.floor((value - 1) / 26) + 1,
      );
      return format === 'upperLetter' ? letter.toUpperCase() : letter;
    }
    case 'decimalZero':
      return value < 10 ? `0${value}` : String(value);
    default:
      return String(value);
  }
}

/** The index of the page holding a document position: the last page starting at or before it. */
export function pageIndexAt(pageStarts: readonly number[], pos: number): number {
  if (pageStarts.length === 0) return -1;
  let lo = 0;
  let hi = pageStarts.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (pageStarts[mid]! <= pos) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}
