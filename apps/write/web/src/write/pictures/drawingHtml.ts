// A drawing outside the editor (a header's logo, a footer's page-number
// disc): its outline, its text with live fields, and the members of a group,
// drawn once from the value. A drawing that shows nothing of its own (a
// group whose members were all left out, a kind this page does not know)
// keeps its frame with its name, so that no content is silently absent.
import { DOMSerializer, type Node as PMNode } from '@tiptap/pm/model';
import { blockNodes } from '../convert/toEditor';
import { isObj, type Block, type Json, type JsonObject } from '../model/types';
import {
  boxTransform,
  drawingBlocks,
  drawMembers,
  outlineQuery,
  paintOutline,
  px,
  styleTextArea,
} from './drawingMembers';
import { DEFAULT_NAMES } from './objectList';
import { MAX_MEMBER_DEPTH } from './memberTree';
import { shapeCache, type ShapeQuery } from './shapes';

const SVG = 'http://www.w3.org/2000/svg';
const SHOWN_KINDS = new Set(['shape', 'textBox', 'group', 'canvas']);

// A text box's text may hold drawings of its own; beyond this many levels
// they keep only their frame, so a crafted document cannot exhaust the stack.
const MAX_TEXT_DEPTH = 4;
let textDepth = 0;

/**
 * The name a drawing's frame shows when the value holds nothing the page can
 * draw (a group whose members were all left out, a kind it does not know);
 * null when the drawing shows itself.
 */
export function frameName(v: JsonObject): string | null {
  const kind = typeof v.kind === 'string' ? v.kind : 'shape';
  const empty = kind === 'group' && !(Array.isArray(v.children) && v.children.length > 0);
  if (SHOWN_KINDS.has(kind) && !empty) return null;
  if (typeof v.name === 'string' && v.name.trim()) return v.name;
  return DEFAULT_NAMES[kind as keyof typeof DEFAULT_NAMES] ?? DEFAULT_NAMES.shape;
}

/** Marks a drawing's element as a frame with its name, or clears that mark. */
export function showFrameName(dom: HTMLElement, box: HTMLElement, v: JsonObject): boolean {
  const name = frameName(v);
  dom.classList.toggle('named-frame', name !== null);
  let label = box.querySelector<HTMLElement>(':scope > .drawing-name');
  if (name === null) {
    label?.remove();
    return false;
  }
  if (!label) {
    label = document.createElement('span');
    label.className = 'drawing-name';
    box.append(label);
  }
  label.textContent = name;
  return true;
}

/** The outline queries of the shapes among a group's members, at any depth. */
function memberQueries(children: readonly Json[]): ShapeQuery[] {
  const queries: ShapeQuery[] = [];
  const pending = [{ children, depth: 0 }];
  for (let next = pending.pop(); next; next = pending.pop())
    for (const child of next.children) {
      if (!isObj(child)) continue;
      if (child.kind === 'group') {
        if (Array.isArray(child.children) && next.depth + 1 < MAX_MEMBER_DEPTH)
          pending.push({ children: child.children, depth: next.depth + 1 });
      } else if (child.kind !== 'picture') {
        const q = outlineQuery(child);
        if (q) queries.push(q);
      }
    }
  return queries;
}

export function drawingHtml(node: PMNode): HTMLElement {
  const v = isObj(node.attrs.value) ? node.attrs.value : {};
  const kind = typeof v.kind === 'string' ? v.kind : 'shape';
  const dom = document.createElement('span');
  dom.className = 'drawing-wrap';
  dom.contentEditable = 'false';
  dom.dataset.kind = kind;
  if (typeof v.preset === 'string') dom.dataset.preset = v.preset;
  dom.style.width = px(v.width) + 'px';
  dom.style.height = px(v.height) + 'px';
  if (typeof v.alt === 'string') dom.title = v.alt;
  const box = document.createElement('span');
  box.className = 'drawing-box';
  box.style.transform = boxTransform(v);
  dom.append(box);
  if (showFrameName(dom, box, v)) return dom;
  const children = Array.isArray(v.children) ? v.children : [];
  if (kind !== 'group') {
    const svg = document.createElementNS(SVG, 'svg');
    svg.classList.add('drawing-shape');
    svg.setAttribute('aria-hidden', 'true');
    svg.setAttribute('preserveAspectRatio', 'none');
    box.append(svg);
    const q = outlineQuery(v);
    if (q) void shapeCache.load(q).then((outline) => paintOutline(svg, v, outline));
  }
  const blocks = drawingBlocks(v);
  const drawText = (area: HTMLElement, text: Block[]) => {
    area.replaceChildren();
    if (textDepth >= MAX_TEXT_DEPTH) return;
    const serializer = DOMSerializer.fromSchema(node.type.schema);
    textDepth++;
    try {
      for (const block of blockNodes(node.type.schema, text, undefined))
        area.append(serializer.serializeNode(block));
    } finally {
      textDepth--;
    }
  };
  if (blocks) {
    const area = document.createElement('div');
    area.className = 'drawing-text';
    styleTextArea(area, v);
    drawText(area, blocks);
    box.append(area);
  }
  if (kind === 'group' || kind === 'canvas') {
    const members = document.createElement('span');
    members.className = 'drawing-members';
    box.append(members);
    const ctx = { selected: null, storyLoads: true, drawText };
    drawMembers(members, children, ctx);
    // Drawn once, so the members' outlines are drawn again when they arrive.
    const queries = memberQueries(children);
    if (queries.length)
      void Promise.all(queries.map((q) => shapeCache.load(q))).then(() =>
        drawMembers(members, children, ctx),
      );
  }
  return dom;
}
