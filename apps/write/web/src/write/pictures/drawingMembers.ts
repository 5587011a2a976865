// How a drawing's outline and the members of a group or canvas are drawn:
// shapes from the outline cache, pictures from the media resolver, nested
// groups inside their own members' box, the text of shapes in editors of
// their own. Members are drawn again whenever their drawing is, so that what
// is shown is always the value.
import { isObj, type Block, type Json, type JsonObject } from '../model/types';
import { cropOf, imageBox } from './crop';
import type { MemberEditors } from './memberText';
import { MAX_MEMBER_DEPTH } from './memberTree';
import { clipToPreset } from './pictureClip';
import { fillColour, lineStroke, shapeCache, shapeQuery, type ShapeOutline } from './shapes';
import { colourCss, EMU_PER_PX, pictureFilter, pictureFrameCss } from '../schema/css';

const SVG = 'http://www.w3.org/2000/svg';

export function px(emu: unknown): number {
  return Math.max(1, Math.round(Number(emu ?? 0) / EMU_PER_PX));
}

/** The CSS transform of a box with a rotation and flips. */
export function boxTransform(v: JsonObject, flipsOnly = false): string {
  const rotation = Number(v.rotation ?? 0) || 0;
  return [
    !flipsOnly && rotation ? `rotate(${rotation}deg)` : '',
    v.flipH === true ? 'scaleX(-1)' : '',
    v.flipV === true ? 'scaleY(-1)' : '',
  ]
    .filter(Boolean)
    .join(' ');
}

/** The outline query of a shape value, or null for a group or a value without a preset. */
export function outlineQuery(v: JsonObject) {
  const preset = typeof v.preset === 'string' ? v.preset : '';
  if (v.kind === 'group' || !preset) return null;
  return shapeQuery(preset, Number(v.width ?? 0), Number(v.height ?? 0), v.adjust);
}

/** Draws an outline into an svg at the value's size, filled and stroked as the value says. */
export function paintOutline(svg: SVGSVGElement, v: JsonObject, outline: ShapeOutline): void {
  const q = outlineQuery(v);
  svg.replaceChildren();
  if (!q) return;
  svg.setAttribute('viewBox', `0 0 ${q.w} ${q.h}`);
  svg.setAttribute('width', String(px(v.width)));
  svg.setAttribute('height', String(px(v.height)));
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
    svg.append(path);
  }
}

export interface MembersContext {
  /** The id of the member being worked on, if any. */
  selected: string | null;
  resolveMedia?: (id: number) => Promise<string>;
  /** Outside an editor the story that holds the drawing loads its pictures by their media id. */
  storyLoads?: boolean;
  /** Draws a member's text where it has no editor; without it the text is shown plainly. */
  drawText?: (area: HTMLElement, blocks: Block[]) => void;
  /** The members' text editors; without them a member shows its text plainly. */
  editors?: MemberEditors;
}

const JUSTIFY: Record<string, string> = { center: 'center', bottom: 'flex-end' };

/** The text blocks of a drawing value, or null when it has no text body. */
export function drawingBlocks(value: unknown): Block[] | null {
  if (!isObj(value) || !isObj(value.text) || !Array.isArray(value.text.blocks)) return null;
  return value.text.blocks as unknown as Block[];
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

/**
 * A drawing's text area as its value says: hidden without a text body,
 * padded by the insets, aligned, coloured and flipped back so that the
 * text reads normally.
 */
export function styleTextArea(area: HTMLElement, v: JsonObject): void {
  const text = isObj(v.text) ? v.text : null;
  area.hidden = drawingBlocks(v) === null;
  const insets = text && isObj(text.insets) ? text.insets : {};
  const inset = (side: string, fallback: number) =>
    (Number(insets[side] ?? fallback) / EMU_PER_PX).toFixed(2) + 'px';
  area.style.padding = [
    inset('top', 45720),
    inset('right', 91440),
    inset('bottom', 45720),
    inset('left', 91440),
  ].join(' ');
  area.style.color = colourCss(v.textColor) ?? '';
  area.dataset.autofit = typeof text?.autofit === 'string' ? text.autofit : 'none';
  area.style.justifyContent =
    JUSTIFY[typeof text?.verticalAlign === 'string' ? text.verticalAlign : ''] ?? 'flex-start';
  area.style.transform = boxTransform(v, true);
}

/** Media already resolved, so that redrawing members does not load their pictures again. */
const resolved = new Map<number, string>();

function pictureMember(el: HTMLElement, v: JsonObject, ctx: MembersContext): void {
  const w = px(v.width);
  const h = px(v.height);
  const frame = document.createElement('span');
  frame.className = 'picture-frame';
  const format = isObj(v.picture) ? v.picture.format : undefined;
  const css = pictureFrameCss(format, w, h);
  frame.setAttribute('style', `width: ${w}px; height: ${h}px; ${css.frame}`);
  const img = document.createElement('img');
  img.className = 'inline-image';
  img.draggable = false;
  img.alt = typeof v.alt === 'string' ? v.alt : '';
  const full = imageBox(w, h, cropOf(format));
  const filter = pictureFilter(format);
  img.setAttribute(
    'style',
    `width: ${full.width}px; height: ${full.height}px; left: ${full.left}px; top: ${full.top}px` +
      (filter ? `; ${filter}` : ''),
  );
  img.addEventListener('error', () => img.classList.add('missing'));
  frame.append(img);
  if (css.bevel) {
    const bevel = document.createElement('span');
    bevel.className = 'picture-bevel';
    bevel.setAttribute('style', css.bevel);
    frame.append(bevel);
  }
  el.append(frame);
  clipToPreset(frame, css.clip, w, h);
  const media = isObj(v.picture) ? v.picture.media : undefined;
  if (typeof media !== 'number') return;
  const known = resolved.get(media);
  if (known) img.src = known;
  else if (ctx.storyLoads) img.dataset.mediaId = String(media);
  else if (!ctx.resolveMedia) img.classList.add('missing');
  else
    ctx.resolveMedia(media).then(
      (url) => {
        resolved.set(media, url);
        img.src = url;
      },
      () => img.classList.add('missing'),
    );
}

function shapeMember(el: HTMLElement, v: JsonObject, ctx: MembersContext, seen: Set<string>): void {
  let svg = el.querySelector<SVGSVGElement>(':scope > svg.drawing-shape');
  let area = el.querySelector<HTMLElement>(':scope > .drawing-text');
  if (!svg || !area) {
    svg = document.createElementNS(SVG, 'svg');
    svg.classList.add('drawing-shape');
    svg.setAttribute('aria-hidden', 'true');
    svg.setAttribute('preserveAspectRatio', 'none');
    area = document.createElement('div');
    area.className = 'drawing-text';
    el.replaceChildren(svg, area);
  }
  const q = outlineQuery(v);
  const outline = q && shapeCache.get(q);
  // While a new outline is fetched the last one stays, so that a drag does not flicker.
  if (!q) svg.replaceChildren();
  else if (outline) paintOutline(svg, v, outline);
  styleTextArea(area, v);
  const blocks = drawingBlocks(v);
  const id = String(v.id ?? '');
  if (blocks && ctx.editors && !seen.has(id)) {
    seen.add(id);
    ctx.editors.show(id, area, blocks, ctx.selected === id);
  } else if (blocks && ctx.drawText) ctx.drawText(area, blocks);
  else area.textContent = blocks ? plainText(blocks) : '';
}

/**
 * Draws the members of a group or canvas into its members' element. A
 * member's element is kept by its id, in place, so that the editor of its
 * text keeps the focus while the members are drawn again.
 */
export function drawMembers(
  host: HTMLElement,
  children: readonly Json[],
  ctx: MembersContext,
): void {
  const seen = new Set<string>();
  // Walked with a stack of pending lists rather than by recursion.
  const pending: { host: HTMLElement; children: readonly Json[]; depth: number }[] = [
    { host, children, depth: 0 },
  ];
  for (let next = pending.pop(); next; next = pending.pop()) {
    const old = new Map<string, HTMLElement>();
    for (const el of next.host.querySelectorAll<HTMLElement>(':scope > .drawing-member'))
      old.set(el.dataset.memberId ?? '', el);
    let index = 0;
    for (const child of next.children) {
      if (!isObj(child)) continue;
      const id = String(child.id ?? '');
      const kind = typeof child.kind === 'string' ? child.kind : 'shape';
      let el = old.get(id);
      old.delete(id);
      if (el && el.dataset.kind !== kind) {
        el.remove();
        el = undefined;
      }
      if (!el) {
        el = document.createElement('span');
        el.className = 'drawing-member';
      }
      const at = next.host.children[index] ?? null;
      if (at !== el) next.host.insertBefore(el, at);
      index++;
      el.dataset.memberId = id;
      el.dataset.kind = kind;
      if (typeof child.preset === 'string') el.dataset.preset = child.preset;
      else delete el.dataset.preset;
      el.title = typeof child.alt === 'string' ? child.alt : '';
      el.classList.toggle('member-selected', ctx.selected !== null && id === ctx.selected);
      Object.assign(el.style, {
        left: `${Number(child.x ?? 0) / EMU_PER_PX}px`,
        top: `${Number(child.y ?? 0) / EMU_PER_PX}px`,
        width: `${px(child.width)}px`,
        height: `${px(child.height)}px`,
        transform: boxTransform(child),
      });
      if (child.kind === 'group') {
        let members = el.querySelector<HTMLElement>(':scope > .drawing-members');
        if (!members) {
          members = document.createElement('span');
          members.className = 'drawing-members';
          el.replaceChildren(members);
        }
        if (Array.isArray(child.children) && next.depth + 1 < MAX_MEMBER_DEPTH)
          pending.push({ host: members, children: child.children, depth: next.depth + 1 });
        else members.replaceChildren();
      } else if (child.kind === 'picture') {
        el.replaceChildren();
        pictureMember(el, child, ctx);
      } else shapeMember(el, child, ctx, seen);
    }
    for (const el of old.values()) el.remove();
  }
  ctx.editors?.keepOnly(seen);
}
