// Comments printed beside the pages: each printed page shrinks to 72 % of
// its width and a pane in the remaining strip holds one balloon per thread,
// stacked from the anchors of their roots without overlapping. Balloon
// heights are estimated from the text, not measured: the printed pages are
// never laid out in the page itself, and the estimate keeps the stacking a
// pure function. Every text is escaped; only bold, italic, underline,
// strike and line breaks of a comment's own formatting survive.
import { isObj, type JsonObject } from '../model/types';
import { layoutBalloons, plainText, type Comment, type Thread } from '../model/comments';

export const MARKUP_ZOOM = 0.72;
const LINE_HEIGHT = 13;
const CHARS_PER_LINE = 34;
const PADDING = 8;
const GAP = 4;
const LEADER = 10;

/** Where a thread's root is anchored on the printed page, in paper pixels. */
export interface PageAnchor {
  id: number;
  page: number;
  y: number;
}

/** Lines of the author line and the text of the root and each reply, 13 px each, plus padding. */
export function balloonHeight(thread: Thread): number {
  let lines = 0;
  for (const c of [thread.root, ...thread.replies])
    lines += 1 + Math.max(1, Math.ceil(plainText(c.content).length / CHARS_PER_LINE));
  return lines * LINE_HEIGHT + PADDING;
}

/** Tops of the balloons of one page in pane pixels, 4 px apart, none above the page. */
export function stackBalloons(
  items: readonly { thread: Thread; y: number }[],
): { thread: Thread; anchor: number; top: number; height: number }[] {
  const laid = items.map(({ thread, y }) => ({
    thread,
    anchor: y * MARKUP_ZOOM,
    height: balloonHeight(thread),
  }));
  const tops = layoutBalloons(
    laid.map((b) => ({ id: String(b.thread.root.id), anchor: b.anchor, height: b.height })),
    { gap: GAP },
  );
  return laid
    .map((b) => ({ ...b, top: tops.get(String(b.thread.root.id))! }))
    .sort((a, b) => a.top - b.top);
}

const escapeHtml = (s: string) => s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

/** A comment's paragraphs with their runs' emphasis and line breaks. */
export function commentHtml(content: readonly JsonObject[]): string {
  return content
    .filter((b) => b.kind === 'paragraph' && isObj(b.value))
    .map((b) => {
      const inlines = (b.value as JsonObject).inlines;
      const html = (Array.isArray(inlines) ? inlines : [])
        .map((i) => {
          if (!isObj(i)) return '';
          if (i.kind === 'break') return '<br>';
          if (i.kind !== 'run' || !isObj(i.value)) return '';
          const run = i.value;
          let out = escapeHtml(typeof run.text === 'string' ? run.text : '');
          const props = isObj(run.props) ? run.props : {};
          if (props.bold === true) out = `<b>${out}</b>`;
          if (props.italic === true) out = `<i>${out}</i>`;
          if (typeof props.underline === 'string' && props.underline !== 'none')
            out = `<u>${out}</u>`;
          if (props.strike === true) out = `<s>${out}</s>`;
          return out;
        })
        .join('');
      return `<div class="fny-markup-text">${html}</div>`;
    })
    .join('');
}

function entryHtml(
  c: Comment,
  formatDate: (date: string) => string,
  cls = 'fny-markup-entry',
): string {
  const date = c.date ? formatDate(c.date) : '';
  return (
    `<div class="${cls}"><div class="fny-markup-author"><b>${escapeHtml(c.author)}</b>` +
    `${date ? ` · ${escapeHtml(date)}` : ''}</div>${commentHtml(c.content)}</div>`
  );
}

const px = (v: number) => `${(Math.round(v * 100) / 100).toFixed(2)}px`;

/**
 * The pages with their balloons. `sizes` gives each page's paper size in
 * pixels; a thread whose anchor is on no page gets no balloon.
 */
export function markupPages(
  pages: readonly string[],
  sizes: readonly { width: number; height: number }[],
  threads: readonly Thread[],
  anchors: readonly PageAnchor[],
  formatDate: (date: string) => string,
): string[] {
  const byId = new Map(threads.map((t) => [t.root.id, t]));
  return pages.map((html, i) => {
    const size = sizes[i] ?? sizes[0] ?? { width: 0, height: 0 };
    const items = anchors.flatMap((a) => {
      const thread = a.page === i ? byId.get(a.id) : undefined;
      return thread ? [{ thread, y: a.y }] : [];
    });
    const balloons = stackBalloons(items)
      .map(
        (b) =>
          `<div class="fny-markup-line" style="top:${px(b.anchor)}"></div>` +
          `<div class="fny-markup-balloon" style="top:${px(b.top)};height:${px(b.height)}">` +
          entryHtml(b.thread.root, formatDate) +
          b.thread.replies.map((r) => entryHtml(r, formatDate, 'fny-markup-reply')).join('') +
          `</div>`,
      )
      .join('');
    return (
      `<div class="fny-markup-page" style="width:${px(size.width)};height:${px(size.height)}">` +
      `${html}</div><div class="fny-markup-pane">${balloons}</div>`
    );
  });
}

export const MARKUP_CSS = `
.fny-markup-page { position: absolute; left: 0; top: 0; zoom: ${MARKUP_ZOOM}; overflow: hidden; }
.fny-markup-pane { position: absolute; top: 0; right: 0; bottom: 0;
  width: ${Math.round((1 - MARKUP_ZOOM) * 100)}%; border-left: 1px solid #d0d0d0;
  font: 10px/${LINE_HEIGHT}px Calibri, Carlito, 'Segoe UI', sans-serif; color: #000; }
.fny-markup-line { position: absolute; left: 0; width: ${LEADER}px; height: 0;
  border-top: 1px dashed #b08900; }
.fny-markup-balloon { position: absolute; left: ${LEADER}px; right: 4px; box-sizing: border-box;
  padding: ${PADDING / 2}px 6px; overflow: hidden; background: #fffbe6;
  border: 1px solid #e0c050; border-radius: 3px; overflow-wrap: anywhere; }
.fny-markup-reply { margin-left: 8px; }
.fny-write-content .comment-range { background: #fff3b0; }
`;
