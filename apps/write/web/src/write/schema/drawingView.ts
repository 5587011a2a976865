// The view of a drawing: its box at the drawing's size and the text of its
// text box. With a text-box editor factory the text is edited in an editor
// of its own; each change of that text is written back into the drawing's
// value in the main editor, and a new value from the document replaces the
// text unless it is the text the editor already holds. A selected drawing
// shows its frame with size and rotate handles and its adjust handles;
// every interaction shows its result live and writes the value once, when
// the pointer is released.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { NodeSelection, TextSelection } from '@tiptap/pm/state';
import type { EditorView, NodeView } from '@tiptap/pm/view';
import { documentBlocks } from '../convert/toModel';
import { blockKey, canonicalDrawing } from '../model/canonical';
import { isObj, type Block, type JsonObject } from '../model/types';
import { drawingTextContent, textBoxEditors, type InnerEditorFactory } from '../editor/drawingText';
import { colourCss, EMU_PER_PX } from './css';
import type { PageGeometry } from '../pages/numbers';
import { anchorLayout, applyPlacement, moveAnchor, wrapOf } from '../pictures/anchor';
import {
  adjustFocus,
  adjustValues,
  drawingKey,
  lastOutlines,
  movementInFrame,
} from '../pictures/adjustFocus';
import { withDrawingSide } from '../pictures/drawingFormat';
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
} from '../pictures/geometry';
import { followPointer, MIN_MOVE, offsetInParagraph, sizeHandles } from '../pictures/handles';
import { placedOnSheet, placementBox, viewZoom } from '../pictures/placement';
import { shapeCache } from '../pictures/shapes';
import { boxTransform, drawMembers, outlineQuery, paintOutline, px } from './drawingMembers';
import { ChainSlot } from '../pictures/linkedText';
import { selectMember, selectedMember } from '../pictures/memberSelection';
import { fittedCanvas } from '../pictures/drawingTransform';
import '../pictures/drawingHandles.css';

const SVG = 'http://www.w3.org/2000/svg';

/** The text-box blocks of a drawing value, or null when it has no text body. */
export function drawingBlocks(value: unknown): Block[] | null {
  if (!isObj(value) || !isObj(value.text) || !Array.isArray(value.text.blocks)) return null;
  return value.text.blocks as unknown as Block[];
}

/** Text key: equal blocks give equal keys. */
export function textKey(blocks: readonly Block[]): string {
  return blocks.map(blockKey).join('\n');
}

/** The plain text of blocks: each paragraph's run texts, paragraphs on lines of their own. */
export function plainText(blocks: readonly Block[]): string {
  return blocks
    .map((b) =>
      b.kind === 'paragraph'
        ? b.value.inlines.map((i) => (i.kind === 'run' ? i.value.text : '')).join('')
        : '',
    )
    .join('\n');
}

/** The events a selected anchored drawing, group or canvas keeps from the editor. */
const POINTER_EVENTS = /^(pointer|mouse|click|dblclick|dragstart)/;

const JUSTIFY: Record<string, string> = { center: 'center', bottom: 'flex-end' };

/** A press being followed: its start point (client px) and what it changes. */
type Drag =
  | { kind: 'resize'; handle: HandleDirection; x: number; y: number }
  | { kind: 'rotate'; x: number; y: number }
  | { kind: 'adjust'; index: number; x: number; y: number }
  | { kind: 'move'; x: number; y: number; at: Point | null }
  | { kind: 'member'; member: string; el: HTMLElement; x: number; y: number };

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
    this.drawBox();
    const text = isObj(v.text) ? v.text : null;
    const blocks = drawingBlocks(v);
    this.area.hidden = blocks === null;
    const insets = text && isObj(text.insets) ? text.insets : {};
    const inset = (side: string, fallback: number) =>
      (Number(insets[side] ?? fallback) / EMU_PER_PX).toFixed(2) + 'px';
    this.area.style.padding = [
      inset('top', 45720),
      inset('right', 91440),
      inset('bottom', 45720),
      inset('left', 91440),
    ].join(' ');
    this.area.style.color = colourCss(v.textColor) ?? '';
    this.area.dataset.autofit = typeof text?.autofit === 'string' ? text.autofit : 'none';
    this.area.style.justifyContent =
      JUSTIFY[typeof text?.verticalAlign === 'string' ? text.verticalAlign : ''] ?? 'flex-start';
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
      return;
    }
    drawMembers(this.members, children, {
      selected: selectedMember(this.view.state, drawingKey(this.value)),
      resolveMedia: this.resolveMedia,
    });
  }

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
    const inner = this.inner!;
    const { $from } = inner.state.selection;
    const id = $from.parent.attrs.id as unknown;
    const offset = $from.parentOffset;
    const content = inner.schema.nodeFromJSON(drawingTextContent(blocks, undefined).toJSON());
    const tr = inner.state.tr.replaceWith(0, inner.state.doc.content.size, content.content);
    let cursor: number | null = null;
    tr.doc.descendants((node, pos) => {
      if (cursor !== null) return false;
      if (node.isTextblock && node.attrs.id === id && id != null) {
        cursor = pos + 1 + Math.min(offset, node.content.size);
        return false;
      }
      return true;
    });
    if (cursor !== null) tr.setSelection(TextSelection.create(tr.doc, cursor));
    tr.setMeta('fennorySync', 'remote');
    this.key = key;
    this.syncing = true;
    try {
      inner.view.dispatch(tr);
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
    if (event.button !== 0 || !this.selected) return;
    const target = event.target as HTMLElement;
    const x = event.clientX;
    const y = event.clientY;
    const inText = this.area.contains(target);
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
   * A press in a selected group or canvas: on a member that is not the
   * selected one it selects it, on the selected one it starts dragging it;
   * elsewhere it clears the member selection. True when the press is taken.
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
    let el =
      event.target instanceof Element ? event.target.closest<HTMLElement>('.drawing-member') : null;
    // The member worked on is the group's own child holding the press.
    while (el && el.parentElement !== this.members)
      el = el.parentElement?.closest<HTMLElement>('.drawing-member') ?? null;
    const member = el?.dataset.memberId ?? null;
    if (member === null || member !== current) {
      if (member !== null || current !== null) {
        selectMember(this.view, group, member);
        this.drawMembers();
      }
      if (member === null) return false;
      event.preventDefault();
      return true;
    }
    this.drag = { kind: 'member', member, el: el!, x: event.clientX, y: event.clientY };
    return true;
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
      return Math.hypot(dx, dy) < MIN_MOVE ? null : this.memberMoved(d.member, dx, dy);
    if (Math.hypot(dx, dy) < MIN_MOVE || !d.at || !isObj(v.anchor)) return null;
    const s = this.snapMove(d.at, dx, dy, event.altKey);
    return { ...v, anchor: moveAnchor(v.anchor, d.at.x, d.at.y, s.dx, s.dy) };
  }

  /**
   * The drawing with a member moved by dx, dy px. A group then fits its
   * members again as a canvas is fitted: members shifted to start at 0, 0,
   * its size their box's and its anchor moved by the box's origin.
   */
  private memberMoved(member: string, dx: number, dy: number): JsonObject | null {
    const v = this.value;
    if (!Array.isArray(v.children)) return null;
    const local = movementInFrame(this.value, dx, dy);
    const offset = (m: JsonObject, key: 'x' | 'y', by: number) => {
      const at = Math.round(Number(m[key] ?? 0) + by * EMU_PER_PX);
      const next = { ...m };
      if (at) next[key] = at;
      else delete next[key];
      return next;
    };
    const children = v.children.map((c) =>
      isObj(c) && String(c.id ?? '') === member ? offset(offset(c, 'x', local.x), 'y', local.y) : c,
    );
    const next = { ...v, children };
    if (v.kind !== 'group') return next;
    const fit = fittedCanvas({ ...next, kind: 'canvas' });
    return fit ? { ...fit, kind: 'group' } : next;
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
      const local = movementInFrame(this.value, dx, dy);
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
  };

  private endDrag(): void {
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

  private readonly onDoubleClick = (event: MouseEvent) => {
    if (!this.inner || this.area.contains(event.target as Node)) return;
    this.inner.commands.focus('end');
  };

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    const changed = node.attrs.value !== this.node.attrs.value;
    this.node = node;
    if (changed && !this.syncing && !this.drag) this.draw();
    return true;
  }

  selectNode(): void {
    this.dom.classList.add('selected');
  }

  deselectNode(): void {
    this.dom.classList.remove('selected');
    for (const m of this.members.querySelectorAll('.member-selected'))
      m.classList.remove('member-selected');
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
    if (this.area.contains(target)) return true;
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
    this.chain.leave();
    this.dropEditor();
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
