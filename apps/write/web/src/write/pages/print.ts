// Printing the document as it is laid out on screen. The editor's DOM is
// never printed as it stands: each page becomes a fragment of HTML holding
// windows onto cleaned copies of the blocks the page shows, placed where the
// pagination put them, with the page's header, footer and notes. The pages
// go into a hidden print root that only print media shows, and the shell
// prints the web view. Copies are cleaned of every widget and editing
// attribute, and texts are escaped, so nothing of the editor's state leaks
// into the printout.
import { writePendingLabels } from '../editor/listLabels';
import type { Platform } from '../../app/platform';
import type { PageLayout, Sheet } from './layout';
import { collapsingEdge } from './measure';
import type { PageGeometry } from './numbers';
import { columnsOf } from './paginate';
import type { SheetStories } from './stories';

export const PRINT_ROOT_ID = 'fennory-print-root';
/** How long to wait for "afterprint" once the print call returned. */
const PRINT_WAIT_MS = 1500;
/** The desktop shell prints asynchronously: the root stays this long. */
const ROOT_KEEP_MS = 60000;
const PX_PER_IN = 96;
const SEPARATOR_OFFSET = 5;
const SEPARATOR_LENGTH = 2 * PX_PER_IN;

export interface PrintOptions {
  range: string;
  paper: 'document' | 'A4' | 'Letter' | 'Legal' | 'A3';
  orientation: 'document' | 'portrait' | 'landscape';
  margins: 'document' | 'normal' | 'narrow' | 'wide';
  scale: number;
  markup: boolean;
}

export const DEFAULT_PRINT_OPTIONS: PrintOptions = {
  range: '',
  paper: 'document',
  orientation: 'document',
  margins: 'document',
  scale: 100,
  markup: false,
};

const PAPER: Record<Exclude<PrintOptions['paper'], 'document'>, [number, number]> = {
  A4: [210 / 25.4, 297 / 25.4],
  Letter: [8.5, 11],
  Legal: [8.5, 14],
  A3: [297 / 25.4, 420 / 25.4],
};

/** Inches: top, right, bottom, left, header, footer. */
const MARGINS: Record<Exclude<PrintOptions['margins'], 'document'>, number[]> = {
  normal: [1, 1, 1, 1, 0.5, 0.5],
  narrow: [0.5, 0.5, 0.5, 0.5, 0.3, 0.3],
  wide: [1, 2, 1, 2, 0.5, 0.5],
};

/** The page a print lays out on: the document's, with the options' paper, orientation and margins. */
export function effectivePage(geo: PageGeometry, options: PrintOptions): PageGeometry {
  const out = { ...geo };
  const landscape = geo.width > geo.height;
  if (options.paper !== 'document') {
    const [w, h] = PAPER[options.paper];
    out.width = (landscape ? h : w) * PX_PER_IN;
    out.height = (landscape ? w : h) * PX_PER_IN;
  }
  const wantLandscape = options.orientation === 'landscape';
  if (options.orientation !== 'document' && wantLandscape !== out.width > out.height)
    [out.width, out.height] = [out.height, out.width];
  if (options.margins !== 'document') {
    const [top, right, bottom, left, header, footer] = MARGINS[options.margins].map(
      (v) => v * PX_PER_IN,
    );
    Object.assign(out, { top, right, bottom, left, header, footer });
  }
  return out;
}

/** The paper sent to the shell. */
export function paperOf(widthIn: number, heightIn: number) {
  const mm = (v: number) => Math.round(v * 25.4 * 100) / 100;
  return { widthMm: mm(widthIn), heightMm: mm(heightIn), landscape: widthIn > heightIn };
}

export type RangeResult =
  | { pages: number[] }
  | { error: 'print.range.notPage' | 'print.range.invalid'; part: string }
  | { error: 'print.nothing' }
  | { error: 'print.range.pages'; count: number };

const PART = /^(\d*)\s*(-)?\s*(\d*)$/;

/** The pages a range text names, sorted and without repeats; empty text names them all. */
export function parsePageRange(text: string, count: number): RangeResult {
  const all = Array.from({ length: count }, (_, i) => i + 1);
  if (text.trim() === '') return count > 0 ? { pages: all } : { error: 'print.nothing' };
  const pages = new Set<number>();
  for (const raw of text.split(/[,;]/)) {
    const part = raw.trim();
    if (!part) continue;
    const m = PART.exec(part);
    // A part needs a number, and a second number only after a dash.
    if (!m || (!m[1] && !m[3]) || (m[3] && !m[2])) return { error: 'print.range.notPage', part };
    const start = m[1] ? Number(m[1]) : 1;
    const end = m[2] ? (m[3] ? Number(m[3]) : count) : start;
    if (start < 1 || end < start) return { error: 'print.range.invalid', part };
    for (let p = start; p <= Math.min(end, count); p++) pages.add(p);
  }
  if (pages.size === 0)
    return count === 0 ? { error: 'print.nothing' } : { error: 'print.range.pages', count };
  return { pages: [...pages].sort((a, b) => a - b) };
}

export interface PrintDocument {
  widthIn: number;
  heightIn: number;
  css: string;
  /** One HTML fragment per page. */
  pages: string[];
  /** Each page's paper, width and height in inches. */
  sizes: [number, number][];
  head: string;
}

const escapeHtml = (s: string) => s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
const n2 = (v: number) => (Math.round(v * 100) / 100).toFixed(2);

const OBJECT = '.drawing-wrap, .inline-image-wrap';
const PLACED = ':is(.drawing-wrap, .inline-image-wrap).floating:is(.front, .behind, .both)';

// A row's empty grid columns are a widget that the printed row needs as well.
const REMOVED =
  '.page-spacer, .page-colbreak, .page-hf-probe, .ProseMirror-widget:not(.fny-grid-before)';

const KEPT_SPACERS =
  '.page-colbreak, .page-hf-probe, .ProseMirror-widget:not(.fny-grid-before):not(.page-spacer)';

const TEXTBLOCK = ':is(p, h1, h2, h3, h4, h5, h6)';
const NESTED_BLOCK = `${TEXTBLOCK} :is(div, p, h1, h2, h3, h4, h5, h6, ul, ol, table, blockquote, pre, hr)`;

/** A copy of a block's element without widgets, editing attributes or paged-note styling. */
export function cleanCopy(el: Element, keepSpacers = false): HTMLElement {
  return cleanElement(el.cloneNode(true) as HTMLElement, keepSpacers);
}

/** Cleans a copied element in place, as `cleanCopy` does. */
export function cleanElement(copy: HTMLElement, keepSpacers = false): HTMLElement {
  for (const w of copy.querySelectorAll(keepSpacers ? KEPT_SPACERS : REMOVED)) w.remove();
  for (const e of [copy, ...copy.querySelectorAll<HTMLElement>('*')]) {
    e.removeAttribute('contenteditable');
    e.removeAttribute('data-clipped');
    if (e.classList.contains('note-paged')) {
      e.classList.remove('note-paged', 'note-paged-end');
      e.style.removeProperty('top');
      e.style.removeProperty('clip-path');
    }
  }
  // The HTML parser ends a paragraph at a block's start tag, so that a text
  // box's text would print below its paragraph: a button, which bounds that
  // and has no box of its own here, keeps it in.
  for (const b of copy.querySelectorAll(NESTED_BLOCK)) {
    if (b.parentElement?.closest('.fny-print-nest')) continue;
    const nest = document.createElement('button');
    nest.className = 'fny-print-nest';
    b.replaceWith(nest);
    nest.append(b);
  }
  // A shifted section prints in its own page's text column without the shift.
  if (copy.hasAttribute('data-section-shift')) {
    copy.removeAttribute('data-section-shift');
    for (const p of ['margin-left', 'margin-right', 'position', 'left'])
      copy.style.removeProperty(p);
  }
  // The window a piece shows starts at the block's first line: margins that
  // collapse into its edges, a list's first paragraph's too, are laid out
  // outside it.
  for (const e of collapsingEdge(copy, 'top')) e.style.marginTop = '0';
  for (const e of collapsingEdge(copy, 'bottom')) e.style.marginBottom = '0';
  return copy;
}

/**
 * Puts back the number labels of the notes in a copy, which lost them with
 * the editor's widgets: `label` for a single note, else each note's own.
 */
export function labelNotes(copy: HTMLElement, label?: string): HTMLElement {
  const notes = copy.matches('.note') ? [copy] : [...copy.querySelectorAll<HTMLElement>('.note')];
  for (const note of notes) {
    const n = label || note.dataset.n;
    if (!n) continue;
    const span = document.createElement('span');
    span.className = 'note-label';
    span.textContent = n;
    (note.firstElementChild ?? note).prepend(span);
  }
  return copy;
}

/**
 * Objects placed apart from their paragraphs' lines (in front of or behind
 * the text, or set at the body's foot in columns), where the sheets show
 * them (px from the surface's top left): they reach out of every window of
 * those lines, so they print as pieces of their own, below or above the text.
 * Those inside another object print with it.
 */
function placedObjects(editor: HTMLElement) {
  const surface = editor.closest('.write-page');
  const objects = [...editor.querySelectorAll<HTMLElement>(PLACED)].filter(
    (el) => !el.parentElement?.closest(OBJECT),
  );
  if (!surface || objects.length === 0) return [];
  const z = editor.getBoundingClientRect().width / editor.offsetWidth || 1;
  const s = surface.getBoundingClientRect();
  return objects.map((el) => {
    const r = el.getBoundingClientRect();
    const copy = cleanCopy(el);
    for (const p of ['position', 'left', 'top']) copy.style.removeProperty(p);
    return {
      html: copy.outerHTML,
      x: (r.left - s.left) / z,
      top: (r.top - s.top) / z,
      width: r.width / z,
      height: r.height / z,
      behind: el.classList.contains('behind'),
    };
  });
}

interface Piece {
  html: string;
  x: number;
  y: number;
  width: number;
  height: number;
  off: number;
}

/**
 * A piece lays its content out as wide as its column, so that a column's
 * blocks wrap in the column, in a window across the whole page: what runs
 * into the margins (a table wider than the text, or moved left of it) is
 * drawn there as on the sheet, not cut at the text's edges.
 */
function pieceHtml(p: Piece, pageWidth: number, contentClass: string): string {
  return (
    `<div class="fny-write-piece" style="left:0px;top:${n2(p.y)}px;` +
    `width:${n2(pageWidth)}px;height:${n2(Math.max(0, p.height))}px">` +
    `<div class="${contentClass} fny-write-content" style="width:${n2(p.width)}px;` +
    `margin-left:${n2(p.x)}px;margin-top:${n2(-p.off)}px">${p.html}</div></div>`
  );
}

/** The header and footer of a printed page: drawn as on the sheet where `rich` has them, else their text. */
function hfHtml(sheet: Sheet, rich: SheetStories | null): string {
  const g = sheet.geo;
  const side = `left:${n2(g.left)}px;right:${n2(g.right)}px`;
  const part = (html: string | null | undefined, text: string, place: string) =>
    html
      ? `<div class="fny-write-hf fny-write-hf-rich" style="${place};${side}">${html}</div>`
      : `<div class="fny-write-hf" style="${place};${side}">${escapeHtml(text)}</div>`;
  return (
    part(rich?.header, sheet.header, `top:${n2(g.header)}px`) +
    part(rich?.footer, sheet.footer, `bottom:${n2(g.footer)}px`)
  );
}

// The layer is an application frame, as the editor's is: the rules that lay
// the document out on screen (cell paragraphs without space, tables, lists,
// line heights) apply to the pieces alike, or printed rows are taller than
// the windows made for them on screen and a table's last rows are cut off.
export const PRINT_CSS = `
.fny-write-layer { position: absolute; inset: 0; display: block; }
.fny-write-piece { position: absolute; overflow: hidden; }
/* Table gridlines are the editor's guides, never ink: the preview frame is a screen. */
.fny-write-content { position: relative; display: flow-root; --write-gridline: transparent; }
.fny-write-note-sep { position: absolute; height: 0; border-top: 1px solid #000; }
.fny-write-content > .notes-area { border-top: 0; margin: 0; padding: 0; }
.fny-write-hf { position: absolute; font: 9pt/1.3 Calibri, Carlito, 'Segoe UI', sans-serif;
  white-space: pre-wrap; tab-size: 8; }
.fny-write-hf-rich { font: 11pt/1.08 Calibri, Carlito, sans-serif; }
.fny-write-content .page-spacer, .fny-write-content .page-colbreak { display: none; }
.fny-write-content .fny-print-nest { all: unset; display: contents; }
.fny-write-content .fny-print-spaced .page-spacer { display: block; }
.fny-write-content .fny-group { content-visibility: visible; contain: none; }
.fny-write-content [data-section-label]::after { display: none; }
.fny-write-content .comment-range { background: none; }
.fny-write-content .field, .fny-write-hf .field { background: none; }
`;

function copiedStyles(): string {
  let text = '';
  for (const sheet of document.styleSheets) {
    try {
      for (const rule of sheet.cssRules) text += rule.cssText + '\n';
    } catch {
      // A cross-origin sheet cannot be read; it is left out.
    }
  }
  return `<style>${text.replace(/<\/style/gi, '<\\/style')}</style>`;
}

/**
 * The print document of the layout as it is on screen. `elementAt` gives
 * the element of the top-level block at a document position; the notes are
 * read from `notesIn` (the editor unless told), a layout made for a scale
 * has its paper sizes multiplied back by `scale`, and `stories` draws the
 * headers and footers that are more than text.
 */
export function buildPrintDocument(
  editor: HTMLElement,
  layout: PageLayout,
  elementAt: (pos: number) => Element | null,
  {
    scale = 1,
    notesIn = editor,
    stories,
  }: {
    scale?: number;
    notesIn?: ParentNode;
    stories?: (index: number) => SheetStories | null;
  } = {},
): PrintDocument {
  writePendingLabels(editor);
  const { flow, result, positions } = layout;
  const contentClass = [...editor.classList].filter((c) => c !== 'ProseMirror-focused').join(' ');
  const copies = new Map<number, string>();
  const placed = placedObjects(editor);
  // A block holding a row split over pages prints with its spacers, laid
  // out as on screen: its rows' windows are places on the screen's sheets.
  const spaced = new Set<number>();
  for (const p of result.pages)
    for (const w of p.rowWindows) spaced.add(flow.units[w.unit]?.block ?? -1);
  const endnotes = new Map<number, Element>();
  for (const n of notesIn.querySelectorAll('.note[data-note-kind="end"]'))
    endnotes.set(Number((n as HTMLElement).dataset.noteId), n);
  const copyOf = (block: number): string | null => {
    const cached = copies.get(block);
    if (cached !== undefined) return cached;
    const note = flow.blocks[block]?.note;
    // An endnote of a group at a section end; its group's separator prints as a line.
    if (note !== undefined) {
      const el = endnotes.get(note);
      const html = el
        ? `<div class="notes-area fny-write-note">${labelNotes(cleanCopy(el)).outerHTML}</div>`
        : null;
      if (html !== null) copies.set(block, html);
      return html;
    }
    const pos = positions[flow.blocks[block]?.top ?? -1];
    const el = pos === undefined ? null : elementAt(pos);
    const copy = el ? cleanCopy(el, spaced.has(block)) : null;
    if (copy && placed.length > 0)
      for (const o of copy.querySelectorAll(PLACED))
        if (!o.parentElement?.closest(OBJECT)) o.remove();
    if (copy && spaced.has(block)) copy.classList.add('fny-print-spaced');
    // The notes block prints its endnotes; footnotes print in their pages' notes areas.
    if (copy?.matches('.notes-area')) {
      for (const n of copy.querySelectorAll('.note[data-note-kind="foot"]')) n.remove();
      labelNotes(copy);
    }
    const html = copy ? copy.outerHTML : null;
    if (html !== null) copies.set(block, html);
    return html;
  };
  const notes = new Map<number, Element>();
  for (const n of notesIn.querySelectorAll('.note[data-note-kind="foot"]'))
    notes.set(Number((n as HTMLElement).dataset.noteId), n);
  const sizes = new Map<string, number>();
  const first = layout.sheets[0]?.geo;
  const inches = (v: number) => (v * scale) / PX_PER_IN;
  const pages = result.pages.map((page, i) => {
    const sheet = layout.sheets[i]!;
    const contentWidth = sheet.geo.width - sheet.geo.left - sheet.geo.right;
    const pieces: Piece[] = [];
    const onSheet = (behind: boolean) => {
      for (const o of placed)
        if (o.behind === behind && o.top >= sheet.top && o.top < sheet.top + sheet.height)
          pieces.push({ ...o, y: o.top - sheet.top, off: 0 });
    };
    onSheet(true);
    for (const column of columnsOf(flow, result, page))
      for (const f of column.fragments) {
        const html = copyOf(f.block);
        const block = flow.blocks[f.block];
        if (html === null || !block) continue;
        let bottom = f.bottom;
        for (let u = f.from; u < f.to; u++) bottom = Math.max(bottom, flow.units[u]?.ink ?? 0);
        let y = f.y;
        let height = bottom - f.top;
        let off = f.top - block.y;
        if (spaced.has(f.block)) {
          const window = page.rowWindows.find((w) => w.unit >= f.from && w.unit < f.to);
          const last = f.to - 1;
          const unit = flow.units[last]!;
          const top = window?.unit === f.from ? window.top : f.y + sheet.top;
          const end =
            window?.unit === last
              ? window.bottom
              : result.vtop[last]! + (unit.ink ?? unit.bottom) - unit.top;
          const first = flow.tables.find((t) => t.block === f.block)?.first ?? f.from;
          const blockTop = result.vtop[first]! - (flow.units[first]!.top - block.y);
          y = top - sheet.top;
          height = end - top;
          off = top - blockTop;
        }
        pieces.push({
          html,
          x: sheet.geo.left + column.x,
          y,
          width: column.width || contentWidth,
          height: page.clips.length > 0 ? Math.min(height, sheet.notesTop - sheet.top - y) : height,
          off,
        });
      }
    onSheet(false);
    if (sheet.repeat) {
      const table = elementAt(sheet.repeat.pos);
      if (table) {
        const copy = cleanCopy(table);
        for (const row of copy.querySelectorAll('tr:not([data-header])')) row.remove();
        pieces.push({
          html: copy.outerHTML,
          x: sheet.geo.left,
          y: sheet.repeat.top - sheet.top,
          width: contentWidth,
          height: sheet.repeat.height,
          off: 0,
        });
      }
    }
    let seps = '';
    if (sheet.notes.length > 0) {
      const continued = sheet.notes[0]!.from > 0;
      const width = continued
        ? sheet.geo.width - sheet.geo.left - sheet.geo.right
        : SEPARATOR_LENGTH;
      seps += `<div class="fny-write-note-sep" style="left:${n2(sheet.geo.left)}px;top:${n2(
        sheet.notesTop - sheet.top + SEPARATOR_OFFSET,
      )}px;width:${n2(width)}px"></div>`;
    }
    for (const top of sheet.endSeps)
      seps += `<div class="fny-write-note-sep" style="left:${n2(sheet.geo.left)}px;top:${n2(
        top - sheet.top + SEPARATOR_OFFSET,
      )}px;width:${n2(SEPARATOR_LENGTH)}px"></div>`;
    for (const note of sheet.notes) {
      const el = notes.get(note.id);
      if (!el) continue;
      pieces.push({
        html: `<div class="notes-area">${labelNotes(cleanCopy(el), note.n).outerHTML}</div>`,
        x: sheet.geo.left,
        y: note.top - sheet.top,
        width: contentWidth,
        height: note.to - note.from,
        off: note.from,
      });
    }
    let marker = '';
    if (first && (sheet.geo.width !== first.width || sheet.geo.height !== first.height)) {
      const key = `${inches(sheet.geo.width).toFixed(3)}in ${inches(sheet.geo.height).toFixed(3)}in`;
      if (!sizes.has(key)) sizes.set(key, sizes.size + 1);
      marker = `<span class="fny-wsize fny-wsize-${sizes.get(key)}" hidden></span>`;
    }
    return (
      marker +
      hfHtml(sheet, stories?.(i) ?? null) +
      `<div class="write-paged fny-write-layer fny-app">${pieces
        .map((p) => pieceHtml(p, sheet.geo.width, contentClass))
        .join('')}${seps}</div>`
    );
  });
  let css = PRINT_CSS;
  for (const [size, n] of sizes)
    css +=
      `@page fny-wsize-${n} { size: ${size}; margin: 0; }\n` +
      `.fny-print-page:has(.fny-wsize-${n}) { page: fny-wsize-${n}; ` +
      `width: ${boxWidth(parseFloat(size.split(' ')[0]!))}; ` +
      `height: ${boxHeight(parseFloat(size.split(' ')[1]!))}; }\n`;
  const widthIn = inches(first?.width ?? 794);
  const heightIn = inches(first?.height ?? 1123);
  return {
    widthIn,
    heightIn,
    css,
    pages: pages.length > 0 ? pages : [''],
    sizes: layout.sheets
      .slice(0, pages.length)
      .map((s): [number, number] => [inches(s.geo.width), inches(s.geo.height)]),
    head: copiedStyles(),
  };
}

/**
 * A printed page's box: as wide as its paper, which a print engine scales
 * the widest page to, and never higher (in whole pixels: A4 is 1,122.5 px
 * high), or it prints each page on two sheets.
 */
const boxWidth = (inches: number) => `${(Math.floor(inches * 10000 + 1e-6) / 10000).toFixed(4)}in`;
const boxHeight = (inches: number) => `${Math.floor(inches * PX_PER_IN + 1e-6)}px`;

/**
 * A page on the paper of the printout's first page, where the print engine
 * prints every page on that one paper: turned where its own paper is the
 * other way round, and made smaller only where it is larger still, so that
 * the whole page is on the sheet.
 */
function onOnePaper(html: string, [w, h]: [number, number], [pw, ph]: [number, number]): string {
  if (Math.abs(w - pw) < 0.01 && Math.abs(h - ph) < 0.01) return html;
  const turned = w !== h && pw !== ph && w > h !== pw > ph;
  const [tw, th] = turned ? [h, w] : [w, h];
  const fit = Math.min(1, pw / tw, ph / th);
  const k = fit > 0.999 ? 1 : fit;
  const transform = turned
    ? `translateY(${(th * k).toFixed(4)}in) rotate(-90deg) scale(${k.toFixed(4)})`
    : `scale(${k.toFixed(4)})`;
  return (
    `<div class="fny-print-fit" style="width:${w.toFixed(4)}in;height:${h.toFixed(4)}in;` +
    `transform:${transform}">${html}</div>`
  );
}

/** The size of the printed pages and the print document's own rules. */
function pageCss(doc: PrintDocument): string {
  const size = `${doc.widthIn.toFixed(3)}in ${doc.heightIn.toFixed(3)}in`;
  return `@page { size: ${size}; margin: 0; }
.fny-print-page { position: relative; width: ${boxWidth(doc.widthIn)};
  height: ${boxHeight(doc.heightIn)}; overflow: hidden; background: #fff; color: #000;
  break-after: page; break-inside: avoid; }
.fny-print-page:last-child { break-after: auto; }
${doc.css}`;
}

function pagesHtml(chosen: string[], numbers?: number[]): string {
  return chosen
    .map(
      (html, i) =>
        `<div class="fny-print-page" data-page="${numbers ? numbers[i] : i + 1}">${html}</div>`,
    )
    .join('');
}

/** The print document as a page of its own, for the preview frame; only `current` shows. */
export function previewHtml(doc: PrintDocument, pages: number[], current: number): string {
  const chosen = pages.map((p) => doc.pages[p - 1] ?? '');
  const body = pagesHtml(chosen, pages).replace(
    /<div class="fny-print-page" data-page="(\d+)">/g,
    (tag, n: string) =>
      Number(n) === current ? tag : tag.replace('fny-print-page', 'fny-print-page fny-preview-off'),
  );
  return `<!doctype html><html><head><meta charset="utf-8">${doc.head}<style>
html, body { margin: 0; background: #d4d4d4; }
body { padding: 16px; display: flex; flex-direction: column; align-items: center; }
${pageCss(doc)}
.fny-print-page { box-shadow: 0 1px 6px rgba(0, 0, 0, 0.35); }
.fny-preview-off { display: none; }
</style></head><body>${body}</body></html>`;
}

/** The paper of a print of `pages` (all without them), in inches: its first page's. */
function printPaper(doc: PrintDocument, pages?: number[]): [number, number] {
  return doc.sizes[(pages?.[0] ?? 1) - 1] ?? [doc.widthIn, doc.heightIn];
}

/**
 * Places the pages into the hidden print root, replacing any earlier one.
 * With `onePaper` (a print engine that prints every page on the paper it is
 * given, whatever its page's own) each page is laid onto the first printed
 * page's paper instead of being given its own.
 */
export function mountPrintRoot(
  doc: PrintDocument,
  pages?: number[],
  onePaper = false,
): HTMLElement {
  document.getElementById(PRINT_ROOT_ID)?.remove();
  const root = document.createElement('div');
  root.id = PRINT_ROOT_ID;
  const numbers = pages ?? doc.pages.map((_, i) => i + 1);
  const paper = printPaper(doc, pages);
  const [pw, ph] = paper;
  const chosen = numbers.map((p) => {
    const html = doc.pages[p - 1] ?? '';
    return onePaper ? onOnePaper(html, doc.sizes[p - 1] ?? paper, paper) : html;
  });
  // Every page's box is the paper's, in place of its own named page, and
  // whole (contained): a page taller than the paper before it is turned
  // would be split over two sheets, as laid out, and turned in halves.
  const one = onePaper
    ? `@page { size: ${pw.toFixed(3)}in ${ph.toFixed(3)}in; margin: 0; }
#${PRINT_ROOT_ID} .fny-print-page { page: auto; contain: strict;
  width: ${boxWidth(pw)}; height: ${boxHeight(ph)}; }
.fny-print-fit { position: absolute; left: 0; top: 0; overflow: hidden; transform-origin: 0 0; }`
    : '';
  root.innerHTML =
    `<style>
@media screen { #${PRINT_ROOT_ID} { display: none; } }
@media print {
  body > *:not(#${PRINT_ROOT_ID}) { display: none !important; }
  /* A print engine whose printable area is taller than a page box would show
     the window's background in the space left below each page. */
  html, body { margin: 0 !important; padding: 0 !important; height: auto !important;
    overflow: visible !important; background: none !important; }
}
${pageCss(doc)}
${one}</style>` + pagesHtml(chosen, pages);
  document.body.appendChild(root);
  return root;
}

/** Prints the document through the shell; the page's own print when the shell cannot. */
export async function printPages(doc: PrintDocument, platform: Platform, pages?: number[]) {
  if (doc.pages.length === 0) throw new Error('print.nothing');
  const root = mountPrintRoot(doc, pages, platform.capabilities.onePaper);
  const printed = new Promise<void>((ok) =>
    window.addEventListener('afterprint', () => ok(), { once: true }),
  );
  await platform.print(paperOf(...printPaper(doc, pages)));
  await Promise.race([printed, new Promise((ok) => setTimeout(ok, PRINT_WAIT_MS))]);
  setTimeout(() => root.remove(), ROOT_KEEP_MS);
}
