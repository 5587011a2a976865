// The flow of linked text boxes. Only the first box of a chain has an
// editor; every later box shows a copy of that editor's DOM, shifted to the
// lines that did not fit in the boxes before it. One registry per page lays
// out every chain once per animation frame after something changed.
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { chainOf, type Chain } from './textLinks';
import './shapeText.css';

export interface Line {
  top: number;
  bottom: number;
  /** Document order of the line's first box. */
  first: number;
}

interface Box {
  top: number;
  bottom: number;
  order: number;
}

/** Boxes into lines: a box joins a line it overlaps by at least half the smaller height. */
export function groupLines(boxes: readonly Box[]): Line[] {
  const sorted = [...boxes].sort((a, b) => a.top - b.top || a.order - b.order);
  const lines: Line[] = [];
  for (const box of sorted) {
    const line = lines[lines.length - 1];
    const overlap = line ? Math.min(line.bottom, box.bottom) - Math.max(line.top, box.top) : -1;
    if (line && overlap >= Math.min(line.bottom - line.top, box.bottom - box.top) / 2) {
      line.top = Math.min(line.top, box.top);
      line.bottom = Math.max(line.bottom, box.bottom);
      line.first = Math.min(line.first, box.order);
    } else lines.push({ top: box.top, bottom: box.bottom, first: box.order });
  }
  return lines;
}

/** The last line from `from` on that fits a room of `room` px; at least `from` itself. */
export function lastFitting(lines: readonly Line[], from: number, room: number): number {
  const limit = lines[from]!.top + room + 0.5;
  let last = from;
  while (last + 1 < lines.length && lines[last + 1]!.bottom <= limit) last++;
  return last;
}

/** Where the text goes on after a box: the first box of the next line, or null when none is left. */
const nextFirst = (lines: readonly Line[], last: number) => lines[last + 1]?.first ?? null;

const EMPTY_BLOCKS = 'p, h1, h2, h3, h4, h5, h6, li';

/** The lines of the text under `root`, in px relative to its top, unzoomed. */
function measureLines(root: HTMLElement, zoom: number): Line[] {
  const top = root.getBoundingClientRect().top;
  const boxes: Box[] = [];
  const add = (r: DOMRect, order: number) => {
    if (r.height > 0)
      boxes.push({ top: (r.top - top) / zoom, bottom: (r.bottom - top) / zoom, order });
  };
  const range = document.createRange();
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
  let order = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node instanceof Text) {
      for (let i = 0; i < node.length; i++) {
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        add(range.getBoundingClientRect(), order++);
      }
    } else if (node instanceof HTMLElement && node.matches(EMPTY_BLOCKS) && !node.textContent)
      add(node.getBoundingClientRect(), order++);
  }
  return groupLines(boxes);
}

function zoomOf(area: HTMLElement): number {
  const shown = area.getBoundingClientRect().width;
  return area.offsetWidth > 0 && shown > 0 ? shown / area.offsetWidth : 1;
}

/** The text area's inner height. */
function roomOf(area: HTMLElement): number {
  const style = getComputedStyle(area);
  return (
    area.clientHeight - parseFloat(style.paddingTop || '0') - parseFloat(style.paddingBottom || '0')
  );
}

/** Child indices from `root` down to `node`, or null when it is not inside. */
function pathTo(root: Node, node: Node): number[] | null {
  const path: number[] = [];
  for (let at: Node | null = node; at !== root; at = at.parentNode) {
    if (!at?.parentNode) return null;
    path.unshift(Array.prototype.indexOf.call(at.parentNode.childNodes, at) as number);
  }
  return path;
}

function follow(root: Node, path: readonly number[]): Node | null {
  let at: Node | null = root;
  for (const i of path) at = at?.childNodes[i] ?? null;
  return at;
}

/** Clips an element to the band from `top` to `bottom` px of its own box. */
const band = (top: number | null, bottom: number) =>
  `inset(${top === null ? '-50px' : `${top}px`} -50px calc(100% - ${bottom}px) -50px)`;

interface Member {
  chain: Chain;
  area: HTMLElement;
  editor: Editor | null;
  host: HTMLElement | null;
}

export class LinkedTextBoxes {
  private readonly members = new Set<Member>();
  private frame: number | null = null;

  join(member: Member): void {
    this.members.add(member);
    this.schedule();
  }

  leave(member: Member): void {
    if (this.members.delete(member)) this.schedule();
  }

  /** The editor of a chain's first box. */
  headEditor(id: number): Editor | null {
    for (const m of this.members)
      if (m.chain.id === id && m.chain.seq === 0 && m.editor && !m.editor.isDestroyed)
        return m.editor;
    return null;
  }

  /** Lays out every chain in the next animation frame, once however often asked. */
  schedule(): void {
    if (this.frame !== null) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      this.layout();
    });
  }

  layout(): void {
    const chains = new Map<number, Member[]>();
    for (const m of this.members) {
      const list = chains.get(m.chain.id) ?? [];
      list.push(m);
      chains.set(m.chain.id, list);
    }
    for (const list of chains.values()) layoutChain(list.sort((a, b) => a.chain.seq - b.chain.seq));
  }
}

export const linkedTextBoxes = new LinkedTextBoxes();

function layoutChain(members: readonly Member[]): void {
  const head = members.find((m) => m.chain.seq === 0 && m.editor && !m.editor.isDestroyed);
  const followers = members.filter((m) => m.chain.seq > 0);
  if (!head) {
    for (const f of followers) f.host?.replaceChildren();
    return;
  }
  const editor = head.editor!;
  const dom = editor.view.dom as HTMLElement;
  head.area.scrollTop = 0;
  dom.style.clipPath = '';
  const lines = measureLines(dom, zoomOf(head.area));
  let next: number | null = null;
  if (lines.length) {
    const last = lastFitting(lines, 0, roomOf(head.area));
    dom.style.clipPath = band(null, lines[last]!.bottom + 2);
    next = nextFirst(lines, last);
  }
  head.area.dataset.chainOverflow = next === null ? '' : '1';
  for (const f of followers) {
    f.area.scrollTop = 0;
    if (!f.host) continue;
    if (next === null) {
      f.host.replaceChildren();
      continue;
    }
    next = showFollower(f.host, f.area, editor, dom, next);
  }
}

/** Shows in a follower the lines from `from` on that fit; returns where the text goes on. */
function showFollower(
  host: HTMLElement,
  area: HTMLElement,
  editor: Editor,
  dom: HTMLElement,
  from: number,
): number | null {
  const copy = dom.cloneNode(true) as HTMLElement;
  copy.contentEditable = 'false';
  copy.removeAttribute('data-testid');
  copy.classList.remove('ProseMirror-focused');
  copy.classList.add('chain-copy');
  copy.setAttribute('aria-hidden', 'true');
  copy.style.clipPath = '';
  host.replaceChildren(copy);
  const zoom = zoomOf(area);
  const lines = measureLines(copy, zoom);
  if (!lines.length) return null;
  let start = 0;
  while (start + 1 < lines.length && lines[start + 1]!.first <= from) start++;
  const last = lastFitting(lines, start, roomOf(area));
  // The first line shown stands where the first line stands in the first box.
  const shift = lines[start]!.top - lines[0]!.top;
  copy.style.transform = `translateY(${-shift}px)`;
  copy.style.clipPath = band(lines[start]!.top - 2, lines[last]!.bottom + 2);
  copy.dataset.from = String(start);
  const caret = caretIn(editor, dom, copy, zoom);
  if (caret) {
    const line = lines.findIndex((l) => caret.top + caret.height / 2 <= l.bottom);
    if (line >= start && line <= last) {
      const mark = document.createElement('span');
      mark.className = 'chain-caret';
      mark.style.left = `${caret.left}px`;
      mark.style.top = `${caret.top - shift}px`;
      mark.style.height = `${Math.max(8, caret.height)}px`;
      host.append(mark);
    }
  }
  return nextFirst(lines, last);
}

/** The text node and offset a DOM point stands at, looking into the element it names. */
function textPoint(node: Node, offset: number): { text: Text; offset: number } | null {
  let at = node;
  let off = offset;
  // Bounded by the depth of the copied DOM: each step goes one level down.
  while (!(at instanceof Text)) {
    const before = off > 0 ? at.childNodes[off - 1] : undefined;
    const child = before ?? at.childNodes[off];
    if (!child) return null;
    at = child;
    off = before ? (child instanceof Text ? child.length : child.childNodes.length) : 0;
  }
  return { text: at, offset: off };
}

/** The head's caret at its place in the copy (px relative to the copy), when it has the focus and no range. */
function caretIn(editor: Editor, dom: HTMLElement, copy: HTMLElement, zoom: number) {
  const { selection } = editor.state;
  if (!editor.isFocused || !selection.empty) return null;
  const at = editor.view.domAtPos(selection.from);
  const path = pathTo(dom, at.node);
  const node = path && follow(copy, path);
  const point = node && textPoint(node, at.offset);
  if (!point || point.text.length === 0) return null;
  // The caret stands after the character before it, or before the first one.
  const after = point.offset > 0;
  const range = document.createRange();
  range.setStart(point.text, after ? point.offset - 1 : 0);
  range.setEnd(point.text, after ? point.offset : 1);
  const rect = range.getBoundingClientRect();
  const origin = copy.getBoundingClientRect();
  return {
    left: ((after ? rect.right : rect.left) - origin.left) / zoom,
    top: (rect.top - origin.top) / zoom,
    height: rect.height / zoom,
  };
}

/** The point of a follower's copy under the pointer as a DOM point. */
function pointIn(copy: HTMLElement, x: number, y: number): { node: Node; offset: number } | null {
  const doc = copy.ownerDocument as Document & {
    caretPositionFromPoint?: (x: number, y: number) => { offsetNode: Node; offset: number } | null;
  };
  const position = doc.caretPositionFromPoint?.(x, y);
  if (position) return { node: position.offsetNode, offset: position.offset };
  const range = doc.caretRangeFromPoint?.(x, y);
  return range ? { node: range.startContainer, offset: range.startOffset } : null;
}

/**
 * One drawing's place in the flow, kept by its view: a later box of a chain
 * shows the flow in a host of its own, the first box lends its editor.
 */
export class ChainSlot {
  private member: Member | null = null;
  private listened: Editor | null = null;
  /** Lays the chains out again (after a new page layout, or an edit of the first box). */
  readonly relayout = () => linkedTextBoxes.schedule();

  constructor(
    private readonly wrap: HTMLElement,
    private readonly area: HTMLElement,
  ) {}

  /** A later box of a chain: the view shows no text of its own. */
  static follows(value: unknown): boolean {
    return (chainOf(value)?.seq ?? 0) > 0;
  }

  /** Takes the drawing's new value and, for the first box, its editor. */
  update(value: unknown, editor: Editor | null): void {
    const chain = chainOf(value);
    if (!chain) {
      this.leave();
      return;
    }
    const follower = chain.seq > 0;
    this.wrap.dataset.chain = follower ? 'follower' : 'head';
    let host = this.member?.host ?? null;
    if (follower && !host) {
      host = document.createElement('div');
      host.className = 'chain-host';
      host.addEventListener('mousedown', this.onPress);
    } else if (!follower && host) {
      host.remove();
      host = null;
    }
    if (host && !host.isConnected) this.area.append(host);
    this.listen(follower ? null : editor);
    const member: Member = { chain, area: this.area, editor: follower ? null : editor, host };
    if (this.member) linkedTextBoxes.leave(this.member);
    this.member = member;
    linkedTextBoxes.join(member);
  }

  leave(): void {
    delete this.wrap.dataset.chain;
    delete this.area.dataset.chainOverflow;
    this.listen(null);
    if (!this.member) return;
    this.member.host?.remove();
    linkedTextBoxes.leave(this.member);
    this.member = null;
  }

  private listen(editor: Editor | null): void {
    if (editor === this.listened) return;
    for (const e of ['update', 'selectionUpdate', 'blur'] as const) {
      this.listened?.off(e, this.relayout);
      editor?.on(e, this.relayout);
    }
    if (this.listened && !editor) (this.listened.view.dom as HTMLElement).style.clipPath = '';
    this.listened = editor;
  }

  /** A press in a later box puts the cursor in the first box's editor at that point of the text. */
  private readonly onPress = (event: MouseEvent) => {
    const chain = this.member?.chain;
    const head = chain ? linkedTextBoxes.headEditor(chain.id) : null;
    if (!head || event.button !== 0) return;
    event.preventDefault();
    const copy = this.member?.host?.querySelector<HTMLElement>('.chain-copy');
    const point = copy && pointIn(copy, event.clientX, event.clientY);
    const path = point && copy.contains(point.node) ? pathTo(copy, point.node) : null;
    const node = path && follow(head.view.dom, path);
    if (!node || !point) {
      head.commands.focus('end');
      return;
    }
    const pos = head.view.posAtDOM(node, point.offset);
    head.view.dispatch(head.state.tr.setSelection(TextSelection.near(head.state.doc.resolve(pos))));
    head.view.focus();
  };
}
