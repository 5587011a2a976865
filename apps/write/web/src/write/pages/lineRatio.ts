// "Auto" line spacing is a multiple of the font's own line height (ascent,
// descent and line gap), while a unitless CSS line-height multiplies the
// font size. The generated paragraph rules multiply their factor by the
// custom property below; the page keeps it at the content font's normal line
// height divided by its size, so that lines take the height they take in
// print.
import { LINE_RATIO_PROPERTY } from '../schema/css';

const ratios = new Map<string, number>();
let probe: HTMLElement | null = null;

// The engine rounds a font's ascent and descent to whole pixels at the size
// it draws, which at text sizes loses up to a pixel a line (12 pt Caladea: 18
// for 18.4); print keeps the fractions. At this size the rounding is lost.
const PROBE_SIZE = 1000;

/** The normal line height of a font over its size, measured once per font. */
export function fontLineRatio(family: string): number | undefined {
  const hit = ratios.get(family);
  if (hit !== undefined) return hit;
  if (!probe) {
    probe = document.createElement('div');
    probe.setAttribute('aria-hidden', 'true');
    probe.textContent = 'Hg';
    probe.style.cssText =
      'position:absolute;visibility:hidden;left:-10000px;top:0;white-space:nowrap;' +
      `line-height:normal;padding:0;border:0;margin:0;font-size:${PROBE_SIZE}px`;
    document.body.appendChild(probe);
  }
  probe.style.fontFamily = family;
  const height = probe.getBoundingClientRect().height;
  // Without layout (no rendering engine) nothing is known.
  if (!(height > 0)) return undefined;
  const ratio = Math.round((height / PROBE_SIZE) * 10000) / 10000;
  ratios.set(family, ratio);
  return ratio;
}

/** Forgets the measured fonts: a web font may have finished loading. */
export function forgetLineRatios() {
  ratios.clear();
}

/**
 * Sets the document's line ratio from the font of the content's normal
 * paragraphs (else the content itself); returns the ratio in force, or 1
 * when it cannot be measured.
 */
export function applyLineRatio(content: HTMLElement): number {
  const para =
    content.querySelector<HTMLElement>('p[data-style="Normal"], p:not([data-style])') ?? content;
  const style = getComputedStyle(para);
  const ratio = fontLineRatio(style.fontFamily) ?? 1;
  // On the root, so that the print copy and every other editor of the page share it.
  const root = document.documentElement.style;
  if (root.getPropertyValue(LINE_RATIO_PROPERTY) !== String(ratio))
    root.setProperty(LINE_RATIO_PROPERTY, String(ratio));
  return ratio;
}
