// Hyperlinks and bookmarks in the page: the link under the caret, the
// commands that set and remove links and add bookmarks, the addresses a user
// types, following a link and jumping to bookmarks and pages. Following never
// navigates the web view: bookmarks move the caret, and only web and mail
// addresses leave the application, through the shell's external opener.
import type { Mark, Node as PMNode, ResolvedPos } from '@tiptap/pm/model';
import { NodeSelection, Plugin, TextSelection, type EditorState } from '@tiptap/pm/state';
import type { EditorView } from '@tiptap/pm/view';
import type { WriteCommand } from '../commands';
import { blockPosById, editorOffset, modelOffset } from '../convert/toModel';
import { prepareDrawing } from '../diff/prepare';
import { canonicalDrawing } from '../model/canonical';
import { isObj, type JsonObject } from '../model/types';
import type { PageLayout } from '../pages/layout';

export type LinkTarget =
  | { kind: 'url'; value: string }
  | { kind: 'email'; value: { address: string; subject?: string } }
  | { kind: 'bookmark'; value: string };

export interface Hyperlink {
  target: LinkTarget;
  tooltip?: string;
  field?: boolean;
}

const EMAIL = /^[^\s@/]+@[^\s@/]+\.[^\s@/]+$/;

/** Percent-decoding that keeps malformed escapes as typed. */
function decode(text: string): string {
  try {
    return decodeURIComponent(text.replace(/\+/g, ' '));
  } catch {
    return text;
  }
}

/** The target an address typed by the user stands for; none for empty text. */
export function parseAddress(input: string): LinkTarget | null {
  const text = input.trim();
  if (!text) return null;
  if (/^mailto:/i.test(text)) {
    const rest = text.slice(7);
    const q = rest.indexOf('?');
    const address = (q < 0 ? rest : rest.slice(0, q)).trim();
    if (!address) return null;
    const query = q < 0 ? '' : rest.slice(q + 1);
    const param = query.split('&').find((p) => p.toLowerCase().startsWith('subject='));
    const subject = param ? decode(param.slice(8)) : '';
    return { kind: 'email', value: subject ? { address, subject } : { address } };
  }
  if (EMAIL.test(text)) return { kind: 'email', value: { address: text } };
  if (text.startsWith('#'))
    return text.length > 1 ? { kind: 'bookmark', value: text.slice(1) } : null;
  if (/^www\./i.test(text)) return { kind: 'url', value: 'https://' + text };
  return { kind: 'url', value: text };
}

function targetOf(link: unknown): LinkTarget | null {
  if (!isObj(link) || !isObj(link.target)) return null;
  return link.target as unknown as LinkTarget;
}

/** The address form of a target: the url, "#" and the bookmark, or a mailto address. */
export function addressOf(target: LinkTarget): string {
  if (target.kind === 'url') return target.value;
  if (target.kind === 'bookmark') return '#' + target.value;
  const { address, subject } = target.value;
  return 'mailto:' + address + (subject ? '?subject=' + encodeURIComponent(subject) : '');
}

/** What a link shows when no text is given. */
export function displayText(target: LinkTarget): string {
  return target.kind === 'email' ? target.value.address : target.value;
}

/** Only these schemes leave the application; anything else (script, files) is never followed. */
export function isExternalSafe(address: string): boolean {
  return /^(https?:\/\/|mailto:)/i.test(address.trim());
}

export interface LinkRun {
  block: number;
  from: number;
  to: number;
  fromOffset: number;
  toOffset: number;
  link: JsonObject;
  text: string;
}

function linkOfNode(node: PMNode): JsonObject | null {
  const mark = node.marks.find((m) => m.type.name === 'link');
  return mark && isObj(mark.attrs.link) ? mark.attrs.link : null;
}

/** The link run at a position of an identified text block, grown over equal neighbours. */
export function linkAt(state: EditorState, pos: number): LinkRun | null {
  const $pos = state.doc.resolve(Math.max(0, Math.min(pos, state.doc.content.size)));
  const block = $pos.parent;
  if (!block.isTextblock || typeof block.attrs.id !== 'number') return null;
  const start = $pos.start();
  const offset = $pos.parentOffset;
  const children: { node: PMNode; from: number; to: number; key: string | null }[] = [];
  let at = 0;
  block.forEach((node) => {
    const link = linkOfNode(node);
    children.push({
      node,
      from: at,
      to: at + node.nodeSize,
      key: link ? JSON.stringify(link) : null,
    });
    at += node.nodeSize;
  });
  let index = children.findIndex((c) => c.key && c.from <= offset && offset < c.to);
  if (index < 0) index = children.findIndex((c) => c.key && c.to === offset);
  if (index < 0) return null;
  const key = children[index]!.key;
  // One atom without the link may stand between two pieces of the same link.
  const same = (i: number, step: number) => {
    const next = children[i + step];
    if (next?.key === key) return i + step;
    const after = children[i + 2 * step];
    if (next && !next.node.isText && after?.key === key) return i + 2 * step;
    return null;
  };
  let first = index;
  for (let i = same(first, -1); i !== null; i = same(first, -1)) first = i;
  let last = index;
  for (let i = same(last, 1); i !== null; i = same(last, 1)) last = i;
  const from = children[first]!.from;
  const to = children[last]!.to;
  return {
    block: block.attrs.id,
    from: start + from,
    to: start + to,
    fromOffset: modelOffset(block, from),
    toOffset: modelOffset(block, to),
    link: JSON.parse(key!) as JsonObject,
    text: block.textBetween(from, to, '', ''),
  };
}

/** What the hyperlink dialog edits. */
export interface LinkContext {
  block: number;
  from: number;
  to: number;
  text: string;
  link: JsonObject | null;
  textFixed: boolean;
  picture?: { offset: number };
  drawing?: { offset: number; value: JsonObject };
}

/** The selected picture or drawing with where it stands, if any. */
function selectedObject(
  state: EditorState,
): { node: PMNode; block: number; offset: number } | null {
  const sel = state.selection;
  if (!(sel instanceof NodeSelection)) return null;
  const name = sel.node.type.name;
  if (name !== 'image' && name !== 'drawing') return null;
  const $pos = sel.$from;
  if (typeof $pos.parent.attrs.id !== 'number') return null;
  return {
    node: sel.node,
    block: $pos.parent.attrs.id,
    offset: modelOffset($pos.parent, $pos.parentOffset),
  };
}

function drawingValue(node: PMNode): JsonObject {
  return isObj(node.attrs.value) ? node.attrs.value : {};
}

export function linkContext(state: EditorState): LinkContext | null {
  const object = selectedObject(state);
  if (object) {
    const isPicture = object.node.type.name === 'image';
    const link = isPicture
      ? isObj(object.node.attrs.link)
        ? object.node.attrs.link
        : null
      : isObj(drawingValue(object.node).link)
        ? (drawingValue(object.node).link as JsonObject)
        : null;
    return {
      block: object.block,
      from: object.offset,
      to: object.offset + 1,
      text: '',
      link,
      textFixed: true,
      ...(isPicture
        ? { picture: { offset: object.offset } }
        : { drawing: { offset: object.offset, value: drawingValue(object.node) } }),
    };
  }
  const { $from, $to, empty } = state.selection;
  const block = $from.parent;
  if (!block.isTextblock || typeof block.attrs.id !== 'number') return null;
  const run = linkAt(state, $from.pos);
  if (run && (empty || $to.pos <= run.to)) {
    return {
      block: run.block,
      from: run.fromOffset,
      to: run.toOffset,
      text: run.text,
      link: run.link,
      textFixed: false,
    };
  }
  const sameBlock = $to.parent === block;
  const endOffset = sameBlock ? $to.parentOffset : block.content.size;
  let atoms = false;
  block.nodesBetween($from.parentOffset, endOffset, (node) => {
    if (node.isInline && !node.isText) atoms = true;
  });
  return {
    block: block.attrs.id,
    from: modelOffset(block, $from.parentOffset),
    to: modelOffset(block, endOffset),
    text: block.textBetween($from.parentOffset, endOffset, '', ''),
    link: null,
    textFixed: !sameBlock || atoms,
  };
}

function withoutTextBlocks(drawing: JsonObject): JsonObject {
  const copy = canonicalDrawing(drawing);
  if (isObj(copy.text)) copy.text = { ...copy.text, blocks: [] };
  return Array.isArray(copy.children) ? prepareDrawing(copy) : copy;
}

/** The command that gives the context's range (or object) this link. */
export function setLinkCommand(
  context: LinkContext,
  link: Hyperlink | null,
  text: string,
): WriteCommand | null {
  const value: JsonObject | null = link
    ? ({
        ...link,
        ...(context.link?.field === true ? { field: true } : {}),
      } as unknown as JsonObject)
    : null;
  if (context.picture)
    return {
      type: 'setImageLink',
      block: context.block,
      offset: context.picture.offset,
      link: value,
    };
  if (context.drawing) {
    const drawing = withoutTextBlocks(context.drawing.value);
    if (value) drawing.link = value;
    else delete drawing.link;
    return {
      type: 'setDrawingProps',
      block: context.block,
      offset: context.drawing.offset,
      drawing,
    };
  }
  if (!link || !value) return null;
  const shown = text || displayText(link.target);
  const sendText = !context.textFixed && (context.from === context.to || shown !== context.text);
  return {
    type: 'setHyperlink',
    block: context.block,
    from: context.from,
    to: context.to,
    link: value,
    ...(sendText ? { text: shown } : {}),
  };
}

/**
 * Once a link set on text is in, the caret goes to its end, where typing
 * goes on in plain text, unless the selection has been moved meanwhile.
 */
export function caretAfterLink(view: EditorView, command: WriteCommand): void {
  if (command.type !== 'setHyperlink') return;
  const pos = blockPosById(view.state.doc, command.block);
  const block = pos === null ? null : view.state.doc.nodeAt(pos);
  if (pos === null || !block) return;
  const length = command.text !== undefined ? [...command.text].length : command.to - command.from;
  const start = pos + 1 + editorOffset(block, command.from);
  const end = pos + 1 + editorOffset(block, command.from + length);
  const { from, to } = view.state.selection;
  if (from < start || to > end) return;
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, end)));
}

/** The command that removes the link of the selection's object or link run. */
export function removeLinkCommand(state: EditorState): WriteCommand | null {
  const context = linkContext(state);
  if (!context) return null;
  if (context.picture || context.drawing)
    return context.link ? setLinkCommand(context, null, '') : null;
  if (context.from === context.to) return null;
  return { type: 'removeHyperlink', block: context.block, from: context.from, to: context.to };
}

export interface BookmarkEntry {
  id: number;
  name: string;
  pos: number;
  end: number;
  hidden: boolean;
}

/** The document's bookmarks in document order. */
export function bookmarks(doc: PMNode): BookmarkEntry[] {
  const out: BookmarkEntry[] = [];
  const ends = new Map<unknown, number>();
  doc.descendants((node, pos) => {
    if (node.type.name === 'bookmarkStart') {
      const name = String(node.attrs.name ?? '');
      out.push({ id: node.attrs.id as number, name, pos, end: -1, hidden: name.startsWith('_') });
    } else if (node.type.name === 'bookmarkEnd' && !ends.has(node.attrs.id)) {
      ends.set(node.attrs.id, pos);
    }
    return true;
  });
  for (const entry of out) entry.end = ends.get(entry.id) ?? -1;
  return out;
}

/** Bookmarks as a list shows them: visible ones unless asked, by name or by location. */
export function bookmarkList(
  all: readonly BookmarkEntry[],
  options: { hidden: boolean; order: 'name' | 'location'; locale: string },
): BookmarkEntry[] {
  const shown = all.filter((b) => options.hidden || !b.hidden);
  if (options.order === 'location') return shown;
  const collator = new Intl.Collator(options.locale, { sensitivity: 'base' });
  return [...shown].sort((a, b) => collator.compare(a.name, b.name));
}

const BOOKMARK_NAME = /^[\p{L}_][\p{L}\p{N}_]{0,39}$/u;

export function validBookmarkName(name: string): boolean {
  return BOOKMARK_NAME.test(name);
}

/** A hidden bookmark name no bookmark has yet, for links to headings. */
export function freshRefName(doc: PMNode): string {
  const all = bookmarks(doc);
  const taken = new Set(all.map((b) => b.name.toLowerCase()));
  let n = 100_000_000 + all.length + 1;
  while (taken.has('_ref' + n)) n++;
  return '_Ref' + n;
}

function pointOf(state: EditorState, pos: number): { block: number; offset: number } | null {
  const $pos = state.doc.resolve(pos);
  const id = $pos.parent.attrs.id;
  if (!$pos.parent.isTextblock || typeof id !== 'number' || id < 0) return null;
  return { block: id, offset: modelOffset($pos.parent, $pos.parentOffset) };
}

export function addBookmarkCommand(state: EditorState, name: string): WriteCommand | null {
  if (!validBookmarkName(name)) return null;
  const start = pointOf(state, state.selection.from);
  const end = pointOf(state, state.selection.to);
  if (!start || !end) return null;
  return { type: 'addBookmark', name, start, end };
}

function findBookmark(doc: PMNode, name: string): BookmarkEntry | null {
  const wanted = name.toLowerCase();
  return bookmarks(doc).find((b) => b.name.toLowerCase() === wanted) ?? null;
}

/** Puts the caret (or a range) at a place, scrolled into view and focused. */
export function showAt(view: EditorView, from: number, to = from): void {
  const doc = view.state.doc;
  const clamp = (p: number) => Math.max(0, Math.min(p, doc.content.size));
  const selection =
    to > from
      ? TextSelection.between(doc.resolve(clamp(from)), doc.resolve(clamp(to)))
      : TextSelection.near(doc.resolve(clamp(from)));
  view.dispatch(view.state.tr.setSelection(selection));
  try {
    const dom = view.domAtPos(selection.from).node;
    const element = dom instanceof Element ? dom : dom.parentElement;
    element?.scrollIntoView({ block: 'center' });
  } catch {
    // Scrolling is a courtesy; the caret is placed all the same.
  }
  view.focus();
}

/** Selects a bookmark's range; false when no bookmark has the name. */
export function goToBookmark(view: EditorView, name: string): boolean {
  const mark = findBookmark(view.state.doc, name);
  if (!mark) return false;
  const from = mark.pos + 1;
  showAt(view, from, mark.end > from ? mark.end : from);
  return true;
}

/** The position where a page starts; none without a layout or such a page. */
export function pagePosition(
  state: EditorState,
  layout: PageLayout | null,
  n: number,
): number | null {
  if (!layout || !Number.isInteger(n) || n < 1 || n > layout.pages.length) return null;
  const size = state.doc.content.size;
  const start = layout.pageStarts[n - 1];
  if (start !== undefined) return Math.min(size, n === 1 ? start + 1 : start);
  const index = layout.nodePage.indexOf(n - 1);
  if (index < 0) return null;
  let pos = 0;
  for (let i = 0; i < index; i++) pos += state.doc.child(i).nodeSize;
  return Math.min(size, pos + 1);
}

export type FollowResult = 'internal' | 'external' | 'missing';

/** The default way out: a click on a hidden anchor that the shell opens outside. */
export function openExternal(address: string): void {
  const anchor = document.createElement('a');
  anchor.href = address;
  anchor.target = '_blank';
  anchor.rel = 'noopener noreferrer';
  anchor.style.display = 'none';
  document.body.append(anchor);
  anchor.click();
  anchor.remove();
}

/** Follows a link: bookmarks move the caret; web and mail addresses go to the opener. */
export function followLink(
  view: EditorView,
  link: unknown,
  opener: (address: string) => void = openExternal,
): FollowResult {
  const target = targetOf(link);
  if (!target) return 'missing';
  if (target.kind === 'bookmark') {
    if (target.value.toLowerCase() === '_top') {
      showAt(view, 0);
      return 'internal';
    }
    const mark = findBookmark(view.state.doc, target.value);
    if (!mark) return 'missing';
    showAt(view, mark.pos);
    return 'internal';
  }
  const address = addressOf(target);
  if (!isExternalSafe(address)) return 'missing';
  opener(address);
  return 'external';
}

/**
 * Clicking a link never navigates; Ctrl (or Cmd) and the main button follow
 * it, also on a linked picture or drawing, where the press lands on the frame.
 */
/**
 * The marks of text typed at a caret that ends a link: the link itself does
 * not go on, nor does the character style that comes with it (Hyperlink),
 * unless the text after the caret has that style too. Null where text typed
 * takes the marks before the caret as usual.
 */
export function marksAtLinkEnd($cursor: ResolvedPos): readonly Mark[] | null {
  const before = $cursor.nodeBefore;
  const link = before?.marks.find((m) => m.type.name === 'link');
  if (!before || !link) return null;
  const after = $cursor.nodeAfter;
  if (after && link.isInSet(after.marks)) return null;
  const style = before.marks.find((m) => m.type.name === 'charStyle');
  if (!style || (after && style.isInSet(after.marks))) return null;
  return before.marks.filter((m) => m !== link && m !== style);
}

export function linksPlugin(onMissing: () => void): Plugin {
  const follow = (view: EditorView, link: unknown) => {
    if (followLink(view, link) === 'missing') onMissing();
  };
  return new Plugin({
    // A caret that comes to rest at a link's end types plain text, as in
    // every word processor.
    appendTransaction(transactions, _old, state) {
      if (!transactions.some((tr) => tr.selectionSet || tr.docChanged)) return null;
      const $cursor = state.selection instanceof TextSelection ? state.selection.$cursor : null;
      if (!$cursor || state.storedMarks) return null;
      const marks = marksAtLinkEnd($cursor);
      return marks ? state.tr.setStoredMarks(marks).setMeta('addToHistory', false) : null;
    },
    props: {
      handleClick(view, pos, event) {
        if (!(event.ctrlKey || event.metaKey) || event.button !== 0) return false;
        const run = linkAt(view.state, pos);
        if (!run) return false;
        follow(view, run.link);
        return true;
      },
      handleDOMEvents: {
        click(_view, event) {
          const target = event.target instanceof Element ? event.target : null;
          if (target?.closest('a.doc-link')) event.preventDefault();
          return false;
        },
      },
    },
    view(view) {
      const onPress = (event: MouseEvent) => {
        if (!(event.ctrlKey || event.metaKey) || event.button !== 0) return;
        const target = event.target instanceof Element ? event.target : null;
        const wrap = target?.closest('.inline-image-wrap, .drawing-wrap, img[data-media-id]');
        if (!wrap || target?.closest('.drawing-text')) return;
        const pos = view.posAtDOM(wrap, 0);
        const node = view.state.doc.nodeAt(pos);
        const link =
          node?.type.name === 'image'
            ? node.attrs.link
            : isObj(node?.attrs.value)
              ? node.attrs.value.link
              : null;
        if (!isObj(link)) return;
        event.preventDefault();
        event.stopPropagation();
        follow(view, link);
      };
      view.dom.addEventListener('mousedown', onPress, true);
      return { destroy: () => view.dom.removeEventListener('mousedown', onPress, true) };
    },
  });
}
