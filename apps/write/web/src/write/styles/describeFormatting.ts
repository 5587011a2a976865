// The one wording of run and paragraph formatting that the style dialogs, the
// style inspector and the find bar show, so the three never disagree.
import { colorToCss, twipsToCm } from '../../app/controls/units';
import type { Translate } from '../../app/i18n/translator';
import type { ParagraphProps, RunProps } from '../model/types';

const ALIGNMENTS = new Set(['left', 'center', 'right', 'justify']);

function fontText(font: RunProps['font'], t: Translate): string | null {
  if (!font) return null;
  if (font.kind === 'named') return font.value;
  return t(font.value.startsWith('major') ? 'write.styles.headingsFont' : 'write.styles.bodyFont');
}

const points = (twips: number) => String(Math.round(twips / 2) / 10);

/** "Font: Calibri, 11 pt, Bold, …"; members that are not set give no part. */
export function describeFormatting(
  run: RunProps | undefined,
  paragraph: ParagraphProps | undefined,
  t: Translate,
): string[] {
  const parts: string[] = [];
  const r = run ?? {};
  const font = fontText(r.font, t);
  if (font) parts.push(t('write.styles.font') + ': ' + font);
  if (typeof r.size === 'number') parts.push(t('write.ptValue', { n: r.size / 100 }));
  if (r.bold === true) parts.push(t('fmt.bold'));
  if (r.italic === true) parts.push(t('fmt.italic'));
  if (r.underline !== undefined && r.underline !== 'none') parts.push(t('fmt.underline'));
  if (r.strike === true) parts.push(t('fmt.strike'));
  const color = colorToCss(r.color);
  if (color) parts.push(t('write.fontColor') + ': ' + color.toUpperCase());
  if (r.highlight && r.highlight.kind !== 'auto') parts.push(t('write.highlight'));
  const p = paragraph ?? {};
  if (p.alignment && ALIGNMENTS.has(p.alignment))
    parts.push(t('write.styles.align.' + p.alignment));
  const { before, after } = p.spacing ?? {};
  if (typeof before === 'number')
    parts.push(t('write.styles.spaceBefore') + ': ' + points(before) + ' pt');
  if (typeof after === 'number')
    parts.push(t('write.styles.spaceAfter') + ': ' + points(after) + ' pt');
  const left = p.indent?.left;
  if (typeof left === 'number' && left !== 0)
    parts.push(t('write.styles.indentLeft') + ': ' + twipsToCm(left) + ' cm');
  return parts;
}
