// What Reveal Formatting lists at the cursor, and where each value comes
// from: the text itself, a style of the chain, or the document defaults.
import type { EditorState } from '@tiptap/pm/state';
import type { Translate } from '../../app/i18n/translator';
import { blockAt, marksToRun } from '../convert/toModel';
import { ON_OFF_EFFECTS } from '../formatDialogs/fontForm';
import { isObj, type JsonObject } from '../model/types';
import {
  cursorMarks,
  fontName,
  paragraphStyleFormatting,
  paragraphStyleOf,
  runAtCursor,
  styleById,
  styleChain,
  type StyleSheet,
} from '../styles/resolve';
import { styleDisplayName } from '../styles/styleLists';

export type Source = { kind: 'direct' } | { kind: 'defaults' } | { kind: 'style'; name: string };

export interface RevealItem {
  key: string;
  label: string;
  value: string;
  source: Source;
}

const cm = (twips: unknown) =>
  typeof twips === 'number' ? (twips / 567).toFixed(2) + ' cm' : '0 cm';
const pt = (twips: unknown) => (typeof twips === 'number' ? twips / 20 : 0) + ' pt';

function runSource(
  sheet: StyleSheet | null,
  member: string,
  own: JsonObject,
  characterStyle: string | undefined,
  paragraphStyle: string,
  t: Translate,
): Source {
  if (own[member] !== undefined) return { kind: 'direct' };
  const named = (id: string): Source => {
    const style = styleById(sheet, id);
    return { kind: 'style', name: style ? styleDisplayName(style, t) : id };
  };
  if (
    characterStyle &&
    styleChain(sheet, characterStyle).some((s) => s.run?.[member as never] !== undefined)
  )
    return named(characterStyle);
  const chain = styleChain(sheet, paragraphStyle).reverse();
  const from = chain.find((s) => s.run?.[member as never] !== undefined);
  return from ? named(from.id) : { kind: 'defaults' };
}

function paragraphSource(
  sheet: StyleSheet | null,
  member: string,
  own: boolean,
  paragraphStyle: string,
  t: Translate,
): Source {
  if (own) return { kind: 'direct' };
  const from = styleChain(sheet, paragraphStyle)
    .reverse()
    .find((s) => (s.paragraph as JsonObject | undefined)?.[member] !== undefined);
  return from ? { kind: 'style', name: styleDisplayName(from, t) } : { kind: 'defaults' };
}

export function fontItems(
  sheet: StyleSheet | null,
  state: EditorState,
  t: Translate,
): RevealItem[] {
  const run = runAtCursor(sheet, state) as JsonObject;
  const { props, style } = marksToRun(cursorMarks(state));
  const own = (props ?? {}) as JsonObject;
  const paragraphStyle = paragraphStyleOf(sheet, state.selection.$from.parent);
  const item = (key: string, label: string, value: string, member = key): RevealItem => ({
    key,
    label,
    value,
    source: runSource(sheet, member, own, style, paragraphStyle, t),
  });
  const yes = t('write.styles.yes');
  const items = [
    item('font', t('write.reveal.font'), fontName(run.font) ?? 'Calibri'),
    item(
      'size',
      t('write.reveal.size'),
      (typeof run.size === 'number' ? run.size / 100 : 10) + ' pt',
    ),
  ];
  if (run.bold === true) items.push(item('bold', t('fmt.bold'), yes));
  if (run.italic === true) items.push(item('italic', t('fmt.italic'), yes));
  if (typeof run.underline === 'string' && run.underline !== 'none')
    items.push(item('underline', t('fmt.underline'), t('write.underline.' + run.underline)));
  for (const member of ['color', 'highlight'] as const) {
    const c = run[member];
    if (isObj(c) && c.kind === 'rgb' && typeof c.value === 'string')
      items.push(
        item(member, t(member === 'color' ? 'write.fontColor' : 'write.highlight'), '#' + c.value),
      );
  }
  for (const effect of ON_OFF_EFFECTS)
    if (run[effect] === true) items.push(item(effect, t('write.font.fx.' + effect), yes));
  if (run.verticalAlign === 'superscript' || run.verticalAlign === 'subscript')
    items.push(item(run.verticalAlign, t('write.' + run.verticalAlign), yes, 'verticalAlign'));
  const amount = (value: number, per: number) => Math.round((Math.abs(value) / per) * 100) / 100;
  const spacing = run.charSpacing;
  if (typeof spacing === 'number' && spacing !== 0)
    items.push(
      item(
        'charSpacing',
        t('write.font.spacing'),
        t(spacing > 0 ? 'write.font.expanded' : 'write.font.condensed') +
          ' ' +
          amount(spacing, 20) +
          ' pt',
      ),
    );
  if (typeof run.scale === 'number' && run.scale !== 100)
    items.push(item('scale', t('write.font.scale'), run.scale + ' %'));
  const position = run.position;
  if (typeof position === 'number' && position !== 0)
    items.push(
      item(
        'position',
        t('write.font.position'),
        t(position > 0 ? 'write.font.raised' : 'write.font.lowered') +
          ' ' +
          amount(position, 2) +
          ' pt',
      ),
    );
  // Kerning is stored in half points, like the position.
  if (typeof run.kerning === 'number' && run.kerning > 0)
    items.push(item('kerning', t('write.font.kerning'), amount(run.kerning, 2) + ' pt'));
  return items;
}

/** The paragraph's own properties as the model holds them (numbering included). */
function ownParagraph(state: EditorState): JsonObject {
  const $from = state.selection.$from;
  if ($from.depth === 0) return {};
  const block = blockAt(state.doc, $from.before());
  return block?.kind === 'paragraph' ? ((block.value.props ?? {}) as JsonObject) : {};
}

export function paragraphItems(
  sheet: StyleSheet | null,
  state: EditorState,
  t: Translate,
): RevealItem[] {
  const parent = state.selection.$from.parent;
  const styleId = paragraphStyleOf(sheet, parent);
  const style = styleById(sheet, styleId);
  const formatting = paragraphStyleFormatting(sheet, styleId) as JsonObject;
  const indent: JsonObject = {
    ...(isObj(formatting.indent) ? formatting.indent : {}),
    ...(parent.attrs.indent ?? {}),
  };
  const spacing: JsonObject = {
    ...(isObj(formatting.spacing) ? formatting.spacing : {}),
    ...(parent.attrs.spacing ?? {}),
  };
  const alignment =
    (parent.attrs.align as string | null) ?? (formatting.alignment as string | undefined) ?? 'left';
  const indentText = [
    t('write.reveal.left') + ' ' + cm(indent.left),
    t('write.reveal.right') + ' ' + cm(indent.right),
    ...(typeof indent.firstLine === 'number'
      ? [t('write.reveal.firstLine') + ' ' + cm(indent.firstLine)]
      : []),
    ...(typeof indent.hanging === 'number'
      ? [t('write.reveal.hanging') + ' ' + cm(indent.hanging)]
      : []),
  ].join(', ');
  const line = spacing.line;
  const lineText =
    isObj(line) && typeof line.value === 'number'
      ? line.kind === 'multiple'
        ? Math.round(line.value * 100) / 100 + ' ' + t('write.reveal.lines')
        : t(line.kind === 'exact' ? 'write.reveal.exactly' : 'write.reveal.atLeast') +
          ' ' +
          pt(line.value)
      : '1 ' + t('write.reveal.lines');
  const spacingText = [
    t('write.styles.spaceBefore') + ' ' + pt(spacing.before),
    t('write.styles.spaceAfter') + ' ' + pt(spacing.after),
    lineText,
  ].join(', ');
  const own = ownParagraph(state);
  const source = (member: string) =>
    paragraphSource(sheet, member, own[member] != null, styleId, t);
  const items: RevealItem[] = [
    {
      key: 'style',
      label: t('write.reveal.style'),
      value: style ? styleDisplayName(style, t) : styleId,
      source:
        parent.type.name !== 'paragraph' || parent.attrs.style
          ? { kind: 'direct' }
          : { kind: 'defaults' },
    },
    {
      key: 'alignment',
      label: t('write.reveal.alignment'),
      value: t('write.styles.align.' + alignment),
      source: source('alignment'),
    },
    {
      key: 'indentation',
      label: t('write.reveal.indentation'),
      value: indentText,
      source: source('indent'),
    },
    {
      key: 'spacing',
      label: t('write.reveal.spacing'),
      value: spacingText,
      source: source('spacing'),
    },
  ];
  const outline = own.outlineLevel ?? formatting.outlineLevel;
  if (typeof outline === 'number' && outline < 9)
    items.push({
      key: 'outlineLevel',
      label: t('write.outlineLevel'),
      value: t('write.outlineLevelN', { n: outline + 1 }),
      source: source('outlineLevel'),
    });
  if ((own.keepNext ?? formatting.keepNext) === true)
    items.push({
      key: 'keepNext',
      label: t('write.reveal.keepNext'),
      value: t('write.styles.yes'),
      source: source('keepNext'),
    });
  const numbering = own.numbering ?? formatting.numbering;
  if (isObj(numbering) && typeof numbering.numId === 'number' && numbering.numId !== 0)
    items.push({
      key: 'numbering',
      label: t('write.styles.numbering'),
      value: t('write.styles.levelN', {
        n: (typeof numbering.level === 'number' ? numbering.level : 0) + 1,
      }),
      source: source('numbering'),
    });
  return items;
}

export function sectionItems(page: JsonObject | null, t: Translate): RevealItem[] {
  if (!page) return [];
  const margins = isObj(page.margins) ? page.margins : {};
  const direct: Source = { kind: 'direct' };
  const w = typeof page.width === 'number' ? page.width : 0;
  const h = typeof page.height === 'number' ? page.height : 0;
  return [
    {
      key: 'margins',
      label: t('write.reveal.margins'),
      value: (['left', 'right', 'top', 'bottom'] as const)
        .map((side) => t('write.reveal.' + side) + ' ' + cm(margins[side]))
        .join(', '),
      source: direct,
    },
    { key: 'paper', label: t('write.reveal.paper'), value: cm(w) + ' × ' + cm(h), source: direct },
    {
      key: 'orientation',
      label: t('print.orientation'),
      value: t(w > h ? 'print.landscape' : 'print.portrait'),
      source: direct,
    },
  ];
}
