// The launch document's first sheet drawn as plain markup, before the
// editor exists: the frame's bars are reserved at their heights, and the
// sheet has the document's page size, margins and its first blocks in their
// styles' fonts, sizes and spacing, so that the live sheet replaces it in
// place. Only text goes in; what the first sheet cannot show this simply
// (pictures, headers, notes) comes with the live sheet.
import { setThemeColors } from '../controls/units';
import { firstScreenBlocks } from '../../write/sync/firstScreen';
import type {
  Block,
  DocumentData,
  Inline,
  JsonObject,
  Paragraph,
  Table,
} from '../../write/model/types';
import { pageGeometry, type PageSetup } from '../../write/pages/numbers';
import { readsRightToLeft } from '../../write/convert/direction';
import { fontLineRatio } from '../../write/pages/lineRatio';
import {
  colourCss,
  COMPLEX_FAMILY,
  COMPLEX_FONT_PROPERTY,
  COMPLEX_LINE_RATIO_PROPERTY,
  complexScriptFamilyCss,
  LINE_RATIO_PROPERTY,
  lineSpacingCss,
  namedFamilyCss,
  paragraphBorderCss,
  px2,
} from '../../write/schema/css';

/** The heights of the frame around the sheet as the live frame draws them, in CSS pixels. */
export const FRAME = { ribbon: 100, ruler: 23, status: 25 } as const;

type Obj = Record<string, unknown>;
const obj = (v: unknown): Obj =>
  typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Obj) : {};
const num = (v: unknown): number | undefined =>
  typeof v === 'number' && Number.isFinite(v) ? v : undefined;

interface Styles {
  run: Obj;
  paragraph: Obj;
  byId: Map<string, Obj>;
  fallback: string | null;
}

function readStyles(json: unknown): Styles {
  const sheet = obj(json);
  const defaults = obj(sheet.defaults);
  const byId = new Map<string, Obj>();
  let fallback: string | null = null;
  for (const style of Array.isArray(sheet.styles) ? sheet.styles : []) {
    const s = obj(style);
    if (typeof s.id !== 'string') continue;
    byId.set(s.id, s);
    if (s.isDefault === true && (s.kind === 'paragraph' || s.kind === 'linked')) fallback ??= s.id;
  }
  return { run: obj(defaults.run), paragraph: obj(defaults.paragraph), byId, fallback };
}

/** The basedOn chain from the root down; a loop ends it. */
function chain(styles: Styles, id: string | undefined): Obj[] {
  const out: Obj[] = [];
  const seen = new Set<string>();
  let style = id === undefined ? undefined : styles.byId.get(id);
  while (style && typeof style.id === 'string' && !seen.has(style.id)) {
    seen.add(style.id);
    out.push(style);
    style = typeof style.basedOn === 'string' ? styles.byId.get(style.basedOn) : undefined;
  }
  return out.reverse();
}

/** Paragraph formatting over other: spacing and indents member by member. */
function overParagraph(base: Obj, top: Obj): Obj {
  return {
    ...base,
    ...top,
    spacing: { ...obj(base.spacing), ...obj(top.spacing) },
    indent: { ...obj(base.indent), ...obj(top.indent) },
  };
}

function fontFamily(face: unknown, themeFonts: Obj): string | null {
  const f = obj(face);
  const named =
    f.kind === 'named' ? f.value : f.kind === 'theme' ? themeFonts[String(f.value)] : null;
  if (typeof named === 'string' && named.trim()) return namedFamilyCss(named);
  if (f.kind !== 'theme') return null;
  return f.value === 'majorLatin'
    ? '"Calibri Light", Calibri, Carlito, "Segoe UI", sans-serif'
    : 'Calibri, Carlito, "Segoe UI", sans-serif';
}

/**
 * Sets the run formatting; right-to-left text takes the complex-script font
 * unless `own`, the font its run or style names itself, is a named one.
 */
function runStyle(el: HTMLElement, run: Obj, themeFonts: Obj, own: unknown): void {
  const family =
    run.rtl === true && obj(own).kind !== 'named'
      ? COMPLEX_FAMILY
      : fontFamily(run.font, themeFonts);
  if (family) el.style.fontFamily = family;
  const size = num(run.size);
  if (size !== undefined) el.style.fontSize = size / 100 + 'pt';
  el.style.fontWeight = run.bold === true ? '700' : '400';
  el.style.fontStyle = run.italic === true ? 'italic' : 'normal';
  const lines = [];
  if (typeof run.underline === 'string' && run.underline !== 'none') lines.push('underline');
  if (run.strike === true) lines.push('line-through');
  if (lines.length) el.style.textDecorationLine = lines.join(' ');
  const color = colourCss(run.color);
  if (color) el.style.color = color;
  if (run.allCaps === true) el.style.textTransform = 'uppercase';
  if (run.smallCaps === true) el.style.fontVariant = 'small-caps';
  if (run.verticalAlign === 'superscript' || run.verticalAlign === 'subscript') {
    el.style.verticalAlign = run.verticalAlign === 'superscript' ? 'super' : 'sub';
    el.style.fontSize = 'smaller';
    // As in the editor: the shift does not make the line taller.
    el.style.lineHeight = '0';
  }
}

function paragraphStyle(el: HTMLElement, props: Obj): void {
  const align = props.alignment;
  if (align === 'left' || align === 'center' || align === 'right' || align === 'justify')
    el.style.textAlign = align;
  const spacing = obj(props.spacing);
  el.style.marginTop = px2(num(spacing.before) ?? 0);
  el.style.marginBottom = px2(num(spacing.after) ?? 0);
  const line = lineSpacingCss(obj(spacing.line));
  if (line) el.style.lineHeight = line;
  const indent = obj(props.indent);
  const left = num(indent.left);
  const right = num(indent.right);
  if (left !== undefined) el.style.marginLeft = px2(left);
  if (right !== undefined) el.style.marginRight = px2(right);
  const first = num(indent.firstLine) ?? (num(indent.hanging) ?? 0) * -1;
  if (first) el.style.textIndent = px2(first);
}

/** The text an inline shows on the first sheet; a page break ends the sheet. */
function inlineText(
  inline: Inline,
): { text: string; props?: unknown; style?: string } | 'line' | 'page' | null {
  switch (inline.kind) {
    case 'run':
      return inline.value.props?.hidden === true ? null : inline.value;
    case 'field':
      return { text: inline.value.cached ?? '', props: inline.value.props };
    case 'break':
      return inline.value === 'page' ? 'page' : 'line';
    default:
      return null;
  }
}

interface Drawing {
  doc: Document;
  styles: Styles;
  themeFonts: Obj;
}

/** Draws a paragraph; true when a page break in it ends the sheet. */
function drawParagraph(d: Drawing, p: Paragraph, into: HTMLElement): boolean {
  const props = obj(p.props);
  const styleId =
    typeof props.style === 'string' && d.styles.byId.has(props.style)
      ? props.style
      : (d.styles.fallback ?? undefined);
  let paragraph = d.styles.paragraph;
  let run = d.styles.run;
  for (const style of chain(d.styles, styleId)) {
    paragraph = overParagraph(paragraph, obj(style.paragraph));
    run = { ...run, ...obj(style.run) };
  }
  paragraph = overParagraph(paragraph, props);
  const el = d.doc.createElement('p');
  if (styleId) el.dataset.style = styleId;
  el.style.margin = '0';
  // Direction and borders as the live sheet draws them, or its lines move.
  if (readsRightToLeft(p)) el.dir = 'rtl';
  paragraphStyle(el, paragraph);
  for (const declaration of paragraphBorderCss(
    paragraph.borders,
    obj(paragraph.indent) as JsonObject,
  )) {
    const [name, value] = declaration.split(': ');
    el.style.setProperty(name!, value!);
  }
  const mark = { ...run, ...obj(paragraph.runDefaults) };
  runStyle(el, mark, d.themeFonts, mark.font);
  if (el.dir === 'rtl') {
    el.style.fontFamily = COMPLEX_FAMILY;
    el.style.setProperty(LINE_RATIO_PROPERTY, `var(${COMPLEX_LINE_RATIO_PROPERTY}, 1)`);
  }
  if (p.listLabel) el.append(p.listLabel);
  let ended = false;
  for (const inline of p.inlines) {
    const shown = inlineText(inline);
    if (shown === 'page') {
      ended = true;
      break;
    }
    if (shown === 'line') el.append(d.doc.createElement('br'));
    else if (shown && shown.text) {
      const span = d.doc.createElement('span');
      let own: Obj = {};
      for (const s of chain(d.styles, shown.style)) own = { ...own, ...obj(s.run) };
      const props = obj(shown.props);
      runStyle(span, { ...run, ...own, ...props }, d.themeFonts, props.font ?? own.font);
      span.textContent = shown.text;
      el.append(span);
    }
  }
  // An empty paragraph still takes its line.
  if (!el.textContent) el.append(d.doc.createElement('br'));
  into.append(el);
  return ended;
}

/** A table as a grid of its cells' paragraphs; a table inside a cell shows as its text. */
function drawTable(d: Drawing, table: Table, into: HTMLElement): void {
  const el = d.doc.createElement('table');
  el.style.borderCollapse = 'collapse';
  el.style.width = '100%';
  for (const row of table.rows) {
    const tr = d.doc.createElement('tr');
    for (const cell of row.cells) {
      if (cell.vMerge === 'continue') continue;
      const td = d.doc.createElement('td');
      td.style.verticalAlign = 'top';
      td.style.padding = '0 7px';
      if (cell.gridSpan && cell.gridSpan > 1) td.colSpan = cell.gridSpan;
      for (const block of cell.blocks)
        if (block.kind === 'paragraph') drawParagraph(d, block.value, td);
      tr.append(td);
    }
    el.append(tr);
  }
  into.append(el);
}

function drawBlocks(d: Drawing, blocks: readonly Block[], into: HTMLElement): void {
  for (const block of blocks) {
    if (block.kind === 'paragraph') {
      if (drawParagraph(d, block.value, into)) return;
    } else if (block.kind === 'table') drawTable(d, block.value, into);
    else
      for (const entry of block.value.entries) {
        const p = d.doc.createElement('p');
        p.style.margin = '0';
        p.textContent = entry.text;
        into.append(p);
      }
  }
}

/**
 * The static first sheet of an opened document's reply, in a layer over the
 * whole window; null when the reply holds no document.
 */
export function drawFirstSheet(reply: unknown, doc: Document = document): HTMLElement | null {
  const r = obj(obj(reply).ok);
  if (r.type !== 'opened') return null;
  const data = obj(r.doc) as Partial<DocumentData>;
  if (!Array.isArray(data.body)) return null;
  const page = pageGeometry(data.page as PageSetup | undefined);
  const layer = doc.createElement('div');
  layer.className = 'fny-first-sheet';
  layer.dataset.testid = 'first-sheet';
  layer.tabIndex = -1;
  const frame = doc.createElement('div');
  frame.className = 'fny-app';
  const bar = (className: string, height: number) => {
    const el = doc.createElement('div');
    el.className = className;
    el.style.height = height + 'px';
    el.style.boxSizing = 'border-box';
    el.style.flex = 'none';
    return el;
  };
  const body = doc.createElement('div');
  body.className = 'fny-body';
  const scroll = doc.createElement('div');
  scroll.className = 'write-scroll';
  const sheet = doc.createElement('div');
  sheet.className = 'fny-write fny-first-page';
  sheet.style.width = page.width + 'px';
  sheet.style.height = page.height + 'px';
  sheet.style.padding = `${page.top}px ${page.right}px ${page.bottom}px ${page.left}px`;
  const text = doc.createElement('div');
  text.className = 'tiptap-content fny-first-text';
  const complex = complexScriptFamilyCss(obj(r.themeFonts).minorComplexScript);
  text.style.setProperty(COMPLEX_FONT_PROPERTY, complex);
  const complexRatio = fontLineRatio(complex);
  if (complexRatio !== undefined)
    text.style.setProperty(COMPLEX_LINE_RATIO_PROPERTY, String(complexRatio));
  // The editor that takes over draws the same theme colours.
  setThemeColors(r.themeColors);
  const drawing: Drawing = { doc, styles: readStyles(data.styles), themeFonts: obj(r.themeFonts) };
  drawBlocks(drawing, data.body.slice(0, firstScreenBlocks(data.body)), text);
  sheet.append(text);
  scroll.append(bar('fny-first-ruler', FRAME.ruler), sheet);
  body.append(scroll);
  frame.append(bar('fny-ribbon', FRAME.ribbon), body, bar('fny-status', FRAME.status));
  layer.append(frame);
  return layer;
}
