// The view of a drawing: its box at the drawing's size and the text of its
// text box. With a text-box editor factory the text is edited in an editor
// of its own; each change of that text is written back into the drawing's
// value in the main editor, and a new value from the document replaces the
// text unless it is the text the editor already holds; so with the text of
// each shape inside a group or canvas, whose member record is written back
// into the group. A group's members are picked one level of nesting per
// click. A selected drawing shows its frame with size and rotate handles
// and its adjust handles; every interaction shows its result live and
// writes the value once, when the pointer is released.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { NodeSelection } from '@tiptap/pm/state';
import type { EditorView, NodeView } from '@tiptap/pm/view';
import { documentBlocks } from '../convert/toModel';
import { canonicalDrawing } from '../model/canonical';
import { isObj, type Block, type JsonObject } from '../model/types';
import { textBoxEditors, type InnerEditorFactory } from '../editor/drawingText';
import { EMU_PER_PX } from '../schema/css';
import type { PageGeometry } from '../pages/numbers';
import { anchorLayout, applyPlacement, moveAnchor, wrapOf } from './anchor';
import { adjustFocus, adjustValues, drawingKey, lastOutlines } from './adjustFocus';
import { withDrawingSide } from './drawingFormat';
import { showFrameName } from './drawingHtml';
import {
  adjustForPoint,
  adjustHandles,
  fromPage,
  handlePoint,
  resizeCursor,
  resizeFrame,
  rotationFromPointer,
  snapBox,
  type HandleDirection,
  type Point,
} from './geometry';
import { followPointer, MIN_MOVE, offsetInParagraph, sizeHandles } from './handles';
import { placedOnSheet, placementBox, viewZoom } from './placement';
import { shapeCache } from './shapes';
import {
  boxTransform,
  drawingBlocks,
  drawMembers,
  outlineQuery,
  paintOutline,
  plainText,
  px,
  styleTextArea,
} from './drawingMembers';
import { ChainSlot } from './linkedText';
import { selectMember, selectedMember } from './memberSelection';
import { replaceBoxText, textKey } from './boxText';
import { MemberEditors } from './memberText';
import { movedMember, movementOfMember, withMember } from './memberTree';
import './drawingHandles.css';

const SVG = 'http://www.w3.org/2000/svg';

export { drawingBlocks, plainText } from './drawingMembers';

/** The events a selected anchored drawing, group or canvas keeps from the editor. */
const POINTER_EVENTS = /^(pointer|mouse|click|dblclick|dragstart)/;

/** A press being followed: its start point (client px) and what it changes. */
type Drag =
  | { kind: 'resize'; handle: HandleDirection; x: number; y: number }
  | { kind: 'rotate'; x: number; y: number }
  | { kind: 'adjust'; index: number; x: number; y: number }
  | { kind: 'move'; x: number; y: number; at: Point | null }
  | {
      kind: 'member';
      member: string;
      el: HTMLElement;
      x: number;
      y: number;
      /** What a click without a drag does: the member inside to select, or the text to enter. */
      click: { inner: string } | { text: Editor } | null;
    };

export class DrawingView implements NodeView {
  readonly dom: HTMLElement;
  private readonly box: HTMLElement;
  private readonly shape: SVGSVGElement;
  private readonly area: HTMLElement;
  private readonly members: HTMLElement;
  private readonly frame: HTMLElement;
  private readonly unsubscribe: (() => void)[];
  private node: PMNode;
  private inner: Editor | null = null;
  /** The element the text-box editor lives in. */
  private holder: HTMLElement | null = null;
  private key = '';
  /** Set while this view moves text between the two editors, so neither echoes the other. */
  private syncing = false;
  private drag: Drag | null = null;
  /** This drawing's place in a chain of linked text boxes. */
  private readonly chain: ChainSlot;
  private stopFollowing: (() => void) | null = null;
  /** The value shown while an interaction is under way; null shows the node's. */
  private preview: JsonObject | null = null;
  /** The text editors of the members of a group or canvas. */
  private readonly memberEditors: MemberEditors | null;
  /** The press under way is the view's: its mouse events do nothing of the browser's own. */
  private pressTaken = false;

  constructor(
    node: PMNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
    private readonly innerEditor: InnerEditorFactory | undefined,
    private readonly page?: () => PageGeometry,
    private readonly resolveMedia?: (id: number) => Promise<string>,
  ) {
    this.node = node;
    this.dom = document.createElement('span');
    this.dom.className = 'drawing-wrap';
    this.dom.contentEditable = 'false';
    this.box = document.createElement('span');
    this.box.className = 'drawing-box';
    this.shape = document.createElementNS(SVG, 'svg');
    this.shape.classList.add('drawing-shape');
    this.shape.setAttribute('aria-hidden', 'true');
    this.shape.setAttribute('preserveAspectRatio', 'none');
    this.area = document.createElement('div');
    this.area.className = 'drawing-text';
    this.members = document.createElement('span');
    this.members.className = 'drawing-members';
    this.box.append(this.shape, this.area, this.members);
    this.frame = document.createElement('span');
    this.frame.className = 'drawing-frame';
    const rotate = document.createElement('span');
    rotate.className = 'drawing-rotate';
    rotate.dataset.rotate = '1';
    this.frame.append(...sizeHandles('drawing-handle'), rotate);
    this.dom.append(this.box, this.frame);
    this.chain = new ChainSlot(this.dom, this.area);
    this.memberEditors = innerEditor
      ? new MemberEditors(innerEditor, getPos, this.dom, this.memberTextChanged)
      : null;
    this.unsubscribe = [
      shapeCache.subscribe(() => {
        this.drawShape();
        this.drawMembers();
      }),
      adjustFocus.subscribe(() => this.drawShape()),
    ];
    this.view.dom.addEventListener('fennory-layout', this.onLayout);
    this.dom.addEventListener('pointerdown', this.onDown);
    this.dom.addEventListener('dblclick', this.onDoubleClick);
    this.dom.addEventListener('mousedown', this.onMouseDown);
    this.draw();
  }

  private get value(): JsonObject {
    return isObj(this.node.attrs.value) ? this.node.attrs.value : {};
  }

  /** The value drawn: an interaction's preview, else the node's. */
  private get shown(): JsonObject {
    return this.preview ?? this.value;
  }

  private draw(): void {
    const v = this.value;
    this.dom.dataset.drawingId = String(v.id ?? '');
    this.dom.dataset.kind = typeof v.kind === 'string' ? v.kind : 'shape';
    if (typeof v.preset === 'string') this.dom.dataset.preset = v.preset;
    else delete this.dom.dataset.preset;
    this.dom.title = typeof v.alt === 'string' ? v.alt : '';
    this.dom.classList.toggle('linked', isObj(v.link));
    styleTextArea(this.area, v);
    showFrameName(this.dom, this.box, v);
    this.drawBox();
    const blocks = drawingBlocks(v);
    if (blocks && !ChainSlot.follows(v)) this.showText(blocks);
    else this.dropEditor();
    this.chain.update(v, this.inner);
  }

  /** Size, place, rotation, flips, outline and handles of the shown value. */
  private drawBox(): void {
    const v = this.shown;
    this.dom.style.width = px(v.width) + 'px';
    // A box that resizes to fit its text is at least its stored height and
    // taller where its text needs it, as the file's own program draws it.
    const grows = isObj(v.text) && v.text.autofit === 'resize' && !v.chain;
    this.dom.style.height = grows ? '' : px(v.height) + 'px';
    this.dom.style.minHeight = grows ? px(v.height) + 'px' : '';
    this.dom.toggleAttribute('data-grows', grows);
    this.place(v);
    const rotation = Number(v.rotation ?? 0) || 0;
    this.box.style.transform = boxTransform(v);
    this.area.style.transform = boxTransform(v, true);
    this.frame.style.transform = rotation ? `rotate(${rotation}deg)` : '';
    for (const h of this.frame.querySelectorAll<HTMLElement>('[data-handle]'))
      h.style.cursor = resizeCursor(h.dataset.handle as HandleDirection, rotation);
    this.drawShape();
    this.drawMembers();
  }

  /** Objects placed on the sheet follow each new page layout; linked text flows again. */
  private readonly onLayout = () => {
    if (!this.drag && placedOnSheet(this.value.anchor)) this.place(this.value);
    this.chain.relayout();
  };

  /** The outline query of the shown value, or null for a group or a drawing without a preset. */
  private query() {
    return outlineQuery(this.shown);
  }

  /**
   * The preset's outline at the drawing's size, filled and stroked as the
   * drawing says, and its adjust handles. While a new outline is fetched the
   * last one stays, so that a drag does not flicker.
   */
  private drawShape(): void {
    const q = this.query();
    if (!q) {
      this.shape.replaceChildren();
      this.drawAdjustHandles(null);
      return;
    }
    const outline = shapeCache.get(q);
    if (!outline) return;
    lastOutlines.set(drawingKey(this.value), outline);
    paintOutline(this.shape, this.shown, outline);
    this.drawAdjustHandles(outline);
  }

  /** The members of a group or canvas, the one being worked on marked. */
  private drawMembers(): void {
    const v = this.shown;
    const children = v.kind === 'group' || v.kind === 'canvas' ? v.children : null;
    this.members.hidden = !Array.isArray(children);
    if (!Array.isArray(children)) {
      this.members.replaceChildren();
      this.memberEditors?.destroy();
      return;
    }
    drawMembers(this.members, children, {
      selected: selectedMember(this.view.state, drawingKey(this.value)),
      resolveMedia: this.resolveMedia,
      editors: this.memberEditors ?? undefined,
    });
  }

  /** A member's new text becomes its record's inside the drawing, by one transaction of the main editor. */
  private readonly memberTextChanged = (member: string, blocks: Block[]) => {
    const pos = this.getPos();
    const value = withMember(this.value, member, (m) => ({
      ...m,
      text: { ...(isObj(m.text) ? m.text : {}), blocks: blocks as unknown as JsonObject[] },
    }));
    if (pos === undefined || !value) return;
    this.syncing = true;
    try {
      this.view.dispatch(
        this.view.state.tr.setNodeAttribute(pos, 'value', canonicalDrawing(value)),
      );
    } finally {
      this.syncing = false;
    }
  };

  /** One handle per adjust handle of the outline, at its point for the shown values. */
  private drawAdjustHandles(
    outline: { defaults: Record<string, number>; handles: JsonObject[] } | null,
  ): void {
    for (const old of this.box.querySelectorAll('.drawing-adjust')) old.remove();
    const v = this.shown;
    const q = this.query();
    if (!outline || !q || v.kind === 'canvas') return;
    const focused = adjustFocus.indexFor(drawingKey(this.value));
    const sx = px(v.width) / q.w;
    const sy = px(v.height) / q.h;
    adjustHandles(outline.handles).forEach((handle, i) => {
      const p = handlePoint(handle, adjustValues(v), outline.defaults, q.w, q.h);
      const el = document.createElement('span');
      el.className = 'drawing-adjust';
      el.dataset.adjust = String(i);
      if (focused === i) el.dataset.focused = 'true';
      el.style.left = `${p.x * sx - 5}px`;
      el.style.top = `${p.y * sy - 5}px`;
      this.box.append(el);
    });
  }

  private place(v: JsonObject): void {
    const pos = this.getPos();
    const anchor = isObj(v.anchor) ? v.anchor : null;
    const placement =
      anchor && pos !== undefined
        ? anchorLayout(
            anchor,
            placementBox(
              this.view,
              pos,
              px(v.width),
              px(v.height),
              this.page?.(),
              placedOnSheet(anchor),
            ),
          )
        : null;
    applyPlacement(this.dom, placement, wrapOf(anchor));
    this.dom.style.visibility = v.hidden === true ? 'hidden' : '';
  }

  private showText(blocks: Block[]): void {
    const key = textKey(blocks);
    if (!this.innerEditor) {
      this.area.textContent = plainText(blocks);
      return;
    }
    if (!this.inner) {
      const holder = document.createElement('div');
      this.area.append(holder);
      this.holder = holder;
      const inner = this.innerEditor(holder, blocks);
      this.inner = inner;
      this.key = key;
      textBoxEditors.register(inner, this.getPos);
      inner.on('focus', () => this.dom.classList.add('editing'));
      inner.on('blur', () => this.dom.classList.remove('editing'));
      inner.on('transaction', ({ transaction }) => {
        if (transaction.docChanged && !this.syncing) this.writeBack();
      });
      return;
    }
    if (key !== this.key) this.replaceText(blocks, key);
  }

  /** The inner editor's text becomes the drawing's, by one transaction of the main editor. */
  private writeBack(): void {
    const inner = this.inner;
    const pos = this.getPos();
    if (!inner || pos === undefined) return;
    const blocks = documentBlocks(inner.state.doc);
    const key = textKey(blocks);
    if (key === this.key) return;
    this.key = key;
    const v = this.value;
    const text = isObj(v.text) ? v.text : {};
    const value = canonicalDrawing({
      ...v,
      text: { ...text, blocks: blocks as unknown as JsonObject[] },
    });
    this.syncing = true;
    try {
      this.view.dispatch(this.view.state.tr.setNodeAttribute(pos, 'value', value));
    } finally {
      this.syncing = false;
    }
  }

  /** The document's text replaces the inner editor's; the cursor stays in its paragraph. */
  private replaceText(blocks: Block[], key: string): void {
    this.key = key;
    this.syncing = true;
    try {
      replaceBoxText(this.inner!, blocks);
    } finally {
      this.syncing = false;
    }
  }

  private get anchored(): boolean {
    return isObj(this.value.anchor);
  }

  private get selected(): boolean {
    return this.dom.classList.contains('selected');
  }

  private readonly onDown = (event: PointerEvent) => {
    this.pressTaken = false;
    if (event.button !== 0 || !this.selected) return;
    const target = event.target as HTMLElement;
    const x = event.clientX;
    const y = event.clientY;
    const inText = this.area.contains(target);
    // A press in the text of a member being typed in is that editor's.
    if (this.memberEditors?.editorAt(target)?.isFocused) return;
    if (target.dataset.handle) {
      this.drag = { kind: 'resize', handle: target.dataset.handle as HandleDirection, x, y };
      this.dom.classList.add('resizing');
    } else if (target.dataset.rotate) {
      this.drag = { kind: 'rotate', x, y };
    } else if (target.dataset.adjust !== undefined) {
      const index = Number(target.dataset.adjust);
      this.drag = { kind: 'adjust', index, x, y };
      adjustFocus.set({ drawing: drawingKey(this.value), index });
    } else if (this.pressMember(event)) {
      if (!this.drag) return;
    } else if (
      this.anchored &&
      !(inText && this.dom.classList.contains('editing')) &&
      // With a modifier the press is the multiple selection's.
      !(event.shiftKey || event.ctrlKey || event.metaKey)
    ) {
      const pos = this.getPos();
      const at =
        pos === undefined ? null : offsetInParagraph(this.view, pos, this.dom, this.page?.());
      this.drag = { kind: 'move', x, y, at };
      this.dom.classList.add('moving');
    } else return;
    // A press in the text still reaches its editor, so that a click there starts typing.
    if (!inText) event.preventDefault();
    this.stopFollowing = followPointer(this.onMove, this.onUp);
  };

  /**
   * A press in a selected group or canvas. Outside the member being worked
   * on it selects the outermost member under the pointer; on that member it
   * starts dragging it, and a click without a drag goes one level further:
   * to the member of a nested group under the pointer, or into the member's
   * text. Elsewhere it clears the member selection. True when the press is
   * taken.
   */
  private pressMember(event: PointerEvent): boolean {
    const v = this.value;
    if (
      (v.kind !== 'group' && v.kind !== 'canvas') ||
      event.shiftKey ||
      event.ctrlKey ||
      event.metaKey
    )
      return false;
    const group = drawingKey(v);
    const current = selectedMember(this.view.state, group);
    const path = this.membersAt(event.target);
    this.pressTaken = path.length > 0;
    const at = current === null ? -1 : path.findIndex((el) => el.dataset.memberId === current);
    if (current === null || at < 0) {
      const member = path[0]?.dataset.memberId ?? null;
      if (member !== null || current !== null) {
        selectMember(this.view, group, member);
        this.drawMembers();
      }
      if (member === null) return false;
      event.preventDefault();
      return true;
    }
    const el = path[at]!;
    const inner = path[at + 1]?.dataset.memberId;
    const editor = this.memberEditors?.editorOf(current) ?? null;
    const inText =
      event.target instanceof Node &&
      el.querySelector(':scope > .drawing-text')?.contains(event.target) === true;
    const click = inner !== undefined ? { inner } : editor && inText ? { text: editor } : null;
    this.drag = { kind: 'member', member: current, el, x: event.clientX, y: event.clientY, click };
    return true;
  }

  /** The members holding an element, from the drawing's own child inwards. */
  private membersAt(target: EventTarget | null): HTMLElement[] {
    const path: HTMLElement[] = [];
    let el = target instanceof Element ? target.closest<HTMLElement>('.drawing-member') : null;
    while (el && this.members.contains(el)) {
      path.unshift(el);
      el = el.parentElement?.closest<HTMLElement>('.drawing-member') ?? null;
    }
    return path;
  }

  /** A click on the member worked on without dragging it: into its nested member, or its text at the point. */
  private clickMember(click: { inner: string } | { text: Editor }, event: PointerEvent): void {
    if ('inner' in click) {
      selectMember(this.view, drawingKey(this.value), click.inner);
      this.drawMembers();
      return;
    }
    const hit = click.text.view.posAtCoords({ left: event.clientX, top: event.clientY });
    click.text.commands.focus(hit ? hit.pos : 'end');
  }

  /** The pointer's movement since the press in unzoomed px. */
  private moved(event: PointerEvent, d: Drag) {
    const zoom = viewZoom(this.view);
    return { dx: (event.clientX - d.x) / zoom, dy: (event.clientY - d.y) / zoom };
  }

  /** The value an interaction gives at this pointer event; null when it changes nothing. */
  private result(event: PointerEvent, d: Drag): JsonObject | null {
    const v = this.value;
    const { dx, dy } = this.moved(event, d);
    const rotation = Number(v.rotation ?? 0) || 0;
    if (d.kind === 'resize') {
      const from = { x: 0, y: 0, w: px(v.width), h: px(v.height), rotation };
      const to = resizeFrame(from, d.handle, dx, dy, event.shiftKey && d.handle.length === 2);
      const w = Math.round(to.w);
      const h = Math.round(to.h);
      if (w === from.w && h === from.h) return null;
      const wide = withDrawingSide(v, 'width', w * EMU_PER_PX) ?? v;
      const sized = withDrawingSide(wide, 'height', h * EMU_PER_PX) ?? wide;
      return { ...sized, width: w * EMU_PER_PX, height: h * EMU_PER_PX, ...this.shift(to.x, to.y) };
    }
    if (d.kind === 'rotate') {
      const r = this.dom.getBoundingClientRect();
      const centre = { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      const angle = rotationFromPointer(
        centre,
        { x: event.clientX, y: event.clientY },
        event.shiftKey,
      );
      return angle === rotation ? null : { ...v, rotation: angle };
    }
    if (d.kind === 'adjust') {
      const q = this.query();
      const outline = lastOutlines.get(drawingKey(v));
      const handle = outline && adjustHandles(outline.handles)[d.index];
      if (!q || !outline || !handle) return null;
      const r = this.dom.getBoundingClientRect();
      const frame = {
        x: r.left,
        y: r.top,
        w: r.width,
        h: r.height,
        rotation,
        flipH: v.flipH === true,
        flipV: v.flipV === true,
      };
      const local = fromPage(frame, { x: event.clientX, y: event.clientY });
      const values = adjustForPoint(
        handle,
        { x: (local.x * q.w) / r.width, y: (local.y * q.h) / r.height },
        q.w,
        q.h,
      );
      const adjust = { ...adjustValues(v), ...values };
      return JSON.stringify(adjust) === JSON.stringify(adjustValues(v)) ? null : { ...v, adjust };
    }
    if (d.kind === 'member')
      return Math.hypot(dx, dy) < MIN_MOVE ? null : movedMember(v, d.member, dx, dy);
    if (Math.hypot(dx, dy) < MIN_MOVE || !d.at || !isObj(v.anchor)) return null;
    const s = this.snapMove(d.at, dx, dy, event.altKey);
    return { ...v, anchor: moveAnchor(v.anchor, d.at.x, d.at.y, s.dx, s.dy) };
  }

  /** An anchored drawing's anchor moved by dx, dy px; nothing for an inline one or no movement. */
  private shift(dx: number, dy: number): { anchor?: JsonObject } {
    const anchor = this.value.anchor;
    const pos = this.getPos();
    if (!isObj(anchor) || pos === undefined || (dx === 0 && dy === 0)) return {};
    const at = offsetInParagraph(this.view, pos, this.dom, this.page?.());
    return at ? { anchor: moveAnchor(anchor, at.x, at.y, dx, dy) } : {};
  }

  /** A move from a place (px from the paragraph) pulled onto the column's edges and centre and the paragraph's top. */
  private snapMove(at: Point, dx: number, dy: number, off: boolean) {
    const page = this.page?.();
    if (!page) return { dx, dy, snapped: false };
    const column = page.width - page.left - page.right;
    const box = {
      left: at.x + dx,
      top: at.y + dy,
      width: px(this.value.width),
      height: px(this.value.height),
    };
    const s = snapBox(box, { x: [0, column / 2, column], y: [0] }, off);
    return { dx: s.left - at.x, dy: s.top - at.y, snapped: s.snapped };
  }

  private readonly onMove = (event: PointerEvent) => {
    const d = this.drag;
    if (!d) return;
    if (d.kind === 'member') {
      const { dx, dy } = this.moved(event, d);
      const local = movementOfMember(this.value, d.member, dx, dy);
      d.el.style.translate = `${local.x}px ${local.y}px`;
      return;
    }
    if (d.kind === 'move') {
      const { dx, dy } = this.moved(event, d);
      const s =
        Math.hypot(dx, dy) < MIN_MOVE || !d.at
          ? { dx, dy, snapped: false }
          : this.snapMove(d.at, dx, dy, event.altKey);
      this.dom.dataset.snapped = s.snapped ? '1' : '';
      this.dom.style.translate = `${s.dx}px ${s.dy}px`;
      return;
    }
    this.preview = this.result(event, d) ?? this.value;
    if (d.kind === 'resize' && this.anchored) {
      const { dx, dy } = this.moved(event, d);
      const v = this.value;
      const to = resizeFrame(
        { x: 0, y: 0, w: px(v.width), h: px(v.height), rotation: Number(v.rotation ?? 0) || 0 },
        d.handle,
        dx,
        dy,
        event.shiftKey && d.handle.length === 2,
      );
      this.dom.style.translate = `${to.x}px ${to.y}px`;
    }
    this.drawBox();
  };

  private readonly onUp = (event: PointerEvent) => {
    const d = this.drag;
    if (!d) return;
    // Back at the stored value first: a resized anchored drawing's new place is measured from it.
    this.endDrag();
    this.drawBox();
    const value = this.result(event, d);
    if (value) this.write(value);
    else if (d.kind === 'member' && d.click) this.clickMember(d.click, event);
  };

  private endDrag(): void {
    if (this.drag?.kind === 'member') this.drag.el.style.translate = '';
    this.drag = null;
    this.preview = null;
    this.stopFollowing?.();
    this.stopFollowing = null;
    this.dom.classList.remove('resizing', 'moving');
    this.dom.style.translate = '';
    delete this.dom.dataset.snapped;
  }

  /** One transaction puts the value's canonical form into the node and selects it. */
  private write(value: JsonObject): void {
    const pos = this.getPos();
    if (pos === undefined) return;
    const tr = this.view.state.tr.setNodeAttribute(pos, 'value', canonicalDrawing(value));
    tr.setSelection(NodeSelection.create(tr.doc, pos));
    this.view.dispatch(tr);
  }

  /** A double click outside a text editor enters the text of the member under it, else the drawing's own. */
  private readonly onDoubleClick = (event: MouseEvent) => {
    const target = event.target as Node;
    if (this.area.contains(target) || this.memberEditors?.editorAt(target)?.isFocused) return;
    const member = this.membersAt(event.target)
      .map((el) => el.dataset.memberId ?? '')
      .reverse()
      .find((id) => this.memberEditors?.editorOf(id));
    if (member !== undefined) {
      selectMember(this.view, drawingKey(this.value), member);
      this.drawMembers();
      this.memberEditors!.editorOf(member)!.commands.focus('end');
      return;
    }
    this.inner?.commands.focus('end');
  };

  /**
   * Presses the view takes do not start the browser's own focus or text
   * selection. The text of a member not worked on is pressed as its shape
   * would be: the first press selects the drawing.
   */
  private readonly onMouseDown = (event: MouseEvent) => {
    const taken = this.pressTaken;
    this.pressTaken = false;
    const text = this.memberEditors?.editorAt(event.target as Node) ?? null;
    const closed = text !== null && !text.isEditable;
    if (taken || closed) event.preventDefault();
    const pos = this.getPos();
    if (!closed || this.selected || event.shiftKey || event.ctrlKey || event.metaKey) return;
    if (event.button !== 0 || pos === undefined) return;
    this.view.dispatch(
      this.view.state.tr.setSelection(NodeSelection.create(this.view.state.doc, pos)),
    );
    this.view.focus();
  };

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    const changed = node.attrs.value !== this.node.attrs.value;
    this.node = node;
    if (changed && !this.syncing && !this.drag) this.draw();
    else if (!changed && !this.drag) this.drawMembers();
    return true;
  }

  selectNode(): void {
    this.dom.classList.add('selected');
  }

  deselectNode(): void {
    this.dom.classList.remove('selected');
    // Drawn again without a selected member, so that no member's text can be typed in.
    this.drawMembers();
    if (adjustFocus.indexFor(drawingKey(this.value)) !== null) adjustFocus.set(null);
  }

  /**
   * The main editor leaves to this view the events in the text, on its
   * handles and during an interaction, and presses on a selected drawing
   * that moves by dragging.
   */
  stopEvent(event: Event): boolean {
    if (this.drag) return true;
    const target = event.target;
    if (!(target instanceof Element)) return false;
    if (this.area.contains(target) || this.memberEditors?.editorAt(target)?.isEditable) return true;
    if (target.closest('[data-handle], [data-rotate], [data-adjust]')) return true;
    if (!POINTER_EVENTS.test(event.type)) return false;
    const v = this.value;
    if (this.selected) return this.anchored || v.kind === 'group' || v.kind === 'canvas';
    // A modified press on another drawing while an object is selected belongs to the object selection.
    const m = event as MouseEvent;
    const sel = this.view.state.selection;
    return (
      (m.shiftKey || m.ctrlKey || m.metaKey) &&
      sel instanceof NodeSelection &&
      (sel.node.type.name === 'image' || sel.node.type.name === 'drawing')
    );
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.endDrag();
    for (const off of this.unsubscribe) off();
    lastOutlines.delete(drawingKey(this.value));
    this.view.dom.removeEventListener('fennory-layout', this.onLayout);
    this.dom.removeEventListener('pointerdown', this.onDown);
    this.dom.removeEventListener('dblclick', this.onDoubleClick);
    this.dom.removeEventListener('mousedown', this.onMouseDown);
    this.chain.leave();
    this.dropEditor();
    this.memberEditors?.destroy();
  }

  /** Destroys the text-box editor, if any; a later box of a chain shows the first box's text. */
  private dropEditor(): void {
    if (!this.inner) return;
    textBoxEditors.unregister(this.inner);
    this.inner.destroy();
    this.inner = null;
    this.holder?.remove();
    this.holder = null;
  }
}
