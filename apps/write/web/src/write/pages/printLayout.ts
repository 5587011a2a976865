// Laying the document out again for a print on another paper, orientation,
// margins or scale. The editor's blocks are copied into a hidden container
// as wide as the print's text column (divided by the scale), measured there
// through a view over the copies (each copy answers for the element it was
// made from, so positions stay the document's), paginated on the print's
// page and turned into pages like the screen layout; a scale other than
// 100 % zooms each page's content back onto the paper.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import type { Section } from '../model/types';
import { bodyBlocks } from './blocks';
import { buildFlow } from './flow';
import { buildLayout } from './layout';
import { measureBlock, type MeasureContext } from './measure';
import { pageGeometry, sectionBreakKind, type PageGeometry } from './numbers';
import { paginate } from './paginate';
import {
  buildPrintDocument,
  cleanElement,
  effectivePage,
  type PrintDocument,
  type PrintOptions,
} from './print';
import { columnBoxes, sectionPage, type ColumnSpec } from './sections';
import type { FlowBlockInput } from './types';

const TWIPS_PER_PX = 15;
const PX_PER_IN = 96;
const MIN_BODY = 48;
const MIN_ZOOM = 0.1;

/** True when the options print the document as it is laid out on screen. */
export function printsAsLaidOut(options: PrintOptions): boolean {
  return (
    options.paper === 'document' &&
    options.orientation === 'document' &&
    options.margins === 'document' &&
    options.scale === 100 &&
    !options.markup
  );
}

/** Copies `el` and pairs every node of the copy with the node it came from. */
function pairedCopy(el: Element, toCopy: Map<Node, Node>, toOriginal: Map<Node, Node>) {
  const copy = el.cloneNode(true) as HTMLElement;
  // Walked with a stack: the depth of the editor's DOM is the document's.
  const stack: [Node, Node][] = [[el, copy]];
  while (stack.length > 0) {
    const [a, b] = stack.pop()!;
    toCopy.set(a, b);
    toOriginal.set(b, a);
    const kids = b.childNodes;
    a.childNodes.forEach((child, i) => {
      const other = kids[i];
      if (other) stack.push([child, other]);
    });
  }
  return copy;
}

/**
 * The print document of the content laid out for the options' page.
 * `flowProps` gives a paragraph's pagination properties.
 */
export function relayoutForPrint(
  view: EditorView,
  sections: readonly Section[],
  page: unknown,
  options: PrintOptions,
  flowProps: MeasureContext['flow'],
): PrintDocument {
  const paper = effectivePage(pageGeometry(sectionPage(sections[0], page)), options);
  const scale = Math.max(MIN_ZOOM, options.scale / 100);
  const geo: PageGeometry = Object.fromEntries(
    Object.entries(paper).map(([k, v]) => [k, v / scale]),
  ) as unknown as PageGeometry;
  const contentWidth = Math.max(1, geo.width - geo.left - geo.right);
  const host = document.createElement('div');
  host.className = 'write-paged';
  host.style.cssText = 'position:absolute;left:-100000px;top:0;visibility:hidden';
  const inner = document.createElement('div');
  inner.className =
    [...view.dom.classList].filter((c) => c !== 'ProseMirror-focused').join(' ') +
    ' fny-write-content';
  inner.style.cssText = `position:relative;display:flow-root;width:${contentWidth}px`;
  host.appendChild(inner);
  document.body.appendChild(host);
  try {
    const toCopy = new Map<Node, Node>();
    const toOriginal = new Map<Node, Node>();
    const copyAt = (pos: number): HTMLElement | null => {
      const el = view.nodeDOM(pos);
      const copy = el ? toCopy.get(el) : undefined;
      return copy instanceof HTMLElement ? copy : null;
    };
    const blocks = bodyBlocks(view.state.doc, sections.length);
    for (const { pos } of blocks) {
      const el = view.nodeDOM(pos);
      if (el instanceof HTMLElement) inner.appendChild(pairedCopy(el, toCopy, toOriginal));
    }
    for (const copy of inner.children) {
      // Cleaning sets a piece's margins to 0; measuring needs the block's own.
      const { marginTop, marginBottom } = (toOriginal.get(copy) as HTMLElement).style;
      cleanElement(copy as HTMLElement);
      Object.assign((copy as HTMLElement).style, { marginTop, marginBottom });
    }
    const copies = {
      nodeDOM: copyAt,
      posAtDOM: (node: Node, offset: number) => {
        const original = toOriginal.get(node);
        if (!original) throw new RangeError('not a copy of the document');
        return view.posAtDOM(original, offset);
      },
    } as unknown as EditorView;
    const ctx: MeasureContext = { view: copies, zoom: 1, flow: flowProps };
    const stacked = { ...ctx, stacked: true };
    const inputs: FlowBlockInput[] = [];
    const positions: number[] = [];
    const add = (node: PMNode, pos: number, section: number, region: boolean, c = ctx) => {
      const el = copyAt(pos);
      if (!el) return null;
      const measure = measureBlock(node, pos, el, c);
      inputs.push({ measure, pos, section, region });
      positions.push(pos);
      return measure;
    };
    for (const { node, pos, section } of blocks) {
      const spec = node.type.name === 'columns' ? (node.attrs.columns as ColumnSpec | null) : null;
      if (!spec || (spec.count ?? 1) <= 1) {
        add(node, pos, section, false);
        continue;
      }
      // A section of several columns lays its blocks out in the print's columns.
      const columns = columnBoxes(spec, contentWidth * TWIPS_PER_PX);
      node.forEach((child, offset) => {
        const measure = add(child, pos + 1 + offset, section, true, stacked);
        if (measure) measure.columns = columns;
      });
    }
    const sectionBreak = (s: number) =>
      s + 1 < sections.length
        ? sectionBreakKind(sections[s + 1]!.kind as string | undefined, geo, geo)
        : undefined;
    const flow = buildFlow(inputs, sectionBreak, 'print');
    const box = {
      height: geo.height,
      bodyTop: geo.top,
      bodyHeight: Math.max(MIN_BODY, geo.height - geo.top - geo.bottom),
    };
    const result = paginate(flow, {
      pageBox: () => box,
      numberStart: (s) => {
        const v = sections[s]?.pageNumberStart;
        return typeof v === 'number' ? v : undefined;
      },
      gap: 0,
    });
    // The sections' own headers and footers, as the screen shows them: the
    // page setup's texts alone would drop them from a sectioned document.
    const layout = buildLayout({
      flow,
      result,
      positions,
      sections,
      page,
      geometry: [geo],
      hide: false,
      gap: 0,
    });
    const doc = buildPrintDocument(inner, layout, copyAt);
    const zoomed =
      scale === 1
        ? doc.pages
        : doc.pages.map(
            (html) =>
              `<div class="fny-write-scaled" style="position:absolute;left:0;top:0;` +
              `width:${geo.width.toFixed(2)}px;height:${geo.height.toFixed(2)}px;` +
              `zoom:${scale}">${html}</div>`,
          );
    return {
      ...doc,
      widthIn: paper.width / PX_PER_IN,
      heightIn: paper.height / PX_PER_IN,
      pages: zoomed,
    };
  } finally {
    host.remove();
  }
}
