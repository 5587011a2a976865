// The view of a drawing: its box at the drawing's size and the text of its
// text box. With a text-box editor factory the text is edited in an editor
// of its own; each change of that text is written back into the drawing's
// value in the main editor, and a new value from the document replaces the
// text unless it is the text the editor already holds.
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { TextSelection } from '@tiptap/pm/state';
import type { EditorView, NodeView } from '@tiptap/pm/view';
import { documentBlocks } from '../convert/toModel';
import { blockKey, canonicalDrawing } from '../model/canonical';
import { isObj, type Block, type JsonObject } from '../model/types';
import { drawingTextContent, textBoxEditors, type InnerEditorFactory } from '../editor/drawingText';
import { EMU_PER_PX } from './css';
import type { PageGeometry } from '../pages/numbers';
import { anchorLayout, applyPlacement, wrapOf } from '../pictures/anchor';
import { placedOnSheet, placementBox } from '../pictures/placement';
import { fillColour, lineStroke, shapeCache, shapeQuery } from '../pictures/shapes';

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

function px(emu: unknown): number {
  return Math.max(1, Math.round(Number(emu ?? 0) / EMU_PER_PX));
}

const JUSTIFY: Record<string, string> = { center: 'center', bottom: 'flex-end' };

export class DrawingView implements NodeView {
  readonly dom: HTMLElement;
  private readonly shape: SVGSVGElement;
  private readonly area: HTMLElement;
  private readonly unsubscribe: () => void;
  private node: PMNode;
  private inner: Editor | null = null;
  private key = '';
  /** Set while this view moves text between the two editors, so neither echoes the other. */
  private syncing = false;

  constructor(
    node: PMNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
    private readonly innerEditor: InnerEditorFactory | undefined,
    private readonly page?: () => PageGeometry,
  ) {
    this.node = node;
    this.dom = document.createElement('span');
    this.dom.className = 'drawing-wrap';
    this.dom.contentEditable = 'false';
    const box = document.createElement('span');
    box.className = 'drawing-box';
    this.shape = document.createElementNS(SVG, 'svg');
    this.shape.classList.add('drawing-shape');
    this.shape.setAttribute('aria-hidden', 'true');
    this.shape.setAttribute('preserveAspectRatio', 'none');
    this.area = document.createElement('div');
    this.area.className = 'drawing-text';
    box.append(this.shape, this.area);
    this.unsubscribe = shapeCache.subscribe(() => this.drawShape());
    this.view.dom.addEventListener('fennory-layout', this.onLayout);
    this.dom.append(box);
    this.draw();
  }

  private get value(): JsonObject {
    return isObj(this.node.attrs.value) ? this.node.attrs.value : {};
  }

  private draw(): void {
    const v = this.value;
    this.dom.style.width = px(v.width) + 'px';
    this.dom.style.height = px(v.height) + 'px';
    this.dom.dataset.drawingId = String(v.id ?? '');
    this.dom.dataset.kind = typeof v.kind === 'string' ? v.kind : 'shape';
    if (typeof v.preset === 'string') this.dom.dataset.preset = v.preset;
    else delete this.dom.dataset.preset;
    this.dom.title = typeof v.alt === 'string' ? v.alt : '';
    this.place(v);
    this.drawShape();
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
    this.area.style.justifyContent =
      JUSTIFY[typeof text?.verticalAlign === 'string' ? text.verticalAlign : ''] ?? 'flex-start';
    if (blocks) this.showText(blocks);
  }

  /** Objects placed on the sheet follow each new page layout. */
  private readonly onLayout = () => {
    if (placedOnSheet(this.value.anchor)) this.place(this.value);
  };

  /** The preset's outline at the drawing's size, filled and stroked as the drawing says. */
  private drawShape(): void {
    const v = this.value;
    const preset = typeof v.preset === 'string' ? v.preset : '';
    this.shape.replaceChildren();
    if (v.kind === 'group' || !preset) return;
    const q = shapeQuery(preset, Number(v.width ?? 0), Number(v.height ?? 0), v.adjust);
    const outline = shapeCache.get(q);
    if (!outline) return;
    this.shape.setAttribute('viewBox', `0 0 ${q.w} ${q.h}`);
    this.shape.setAttribute('width', String(px(v.width)));
    this.shape.setAttribute('height', String(px(v.height)));
    const fill = fillColour(v.fill);
    const line = lineStroke(v.line);
    for (const p of outline.paths) {
      const path = document.createElementNS(SVG, 'path');
      path.setAttribute('d', p.d);
      path.setAttribute('fill', p.fill && fill ? fill : 'none');
      if (p.darken) path.setAttribute('fill-opacity', String(1 - Math.abs(p.darken) / 2));
      if (p.stroke && line) {
        path.setAttribute('stroke', line.colour);
        path.setAttribute('stroke-width', String(line.width));
        path.setAttribute('vector-effect', 'non-scaling-stroke');
        if (line.dash.length) path.setAttribute('stroke-dasharray', line.dash.join(' '));
      }
      this.shape.append(path);
    }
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

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    const changed = node.attrs.value !== this.node.attrs.value;
    this.node = node;
    if (changed && !this.syncing) this.draw();
    return true;
  }

  selectNode(): void {
    this.dom.classList.add('selected');
  }

  deselectNode(): void {
    this.dom.classList.remove('selected');
  }

  /** The main editor leaves events in the text to the text's own editor. */
  stopEvent(event: Event): boolean {
    return event.target instanceof Node && this.area.contains(event.target);
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.unsubscribe();
    this.view.dom.removeEventListener('fennory-layout', this.onLayout);
    if (!this.inner) return;
    textBoxEditors.unregister(this.inner);
    this.inner.destroy();
    this.inner = null;
  }
}
