// How a drawing's outline and the members of a group or canvas are drawn:
// shapes from the outline cache, pictures from the media resolver, nested
// groups inside their own members' box. Members are drawn again whenever
// their drawing is, so that what is shown is always the value.
import { isObj, type Json, type JsonObject } from '../model/types';
import { cropOf, imageBox } from '../pictures/crop';
import { clipToPreset } from '../pictures/pictureClip';
import {
  fillColour,
  lineStroke,
  shapeCache,
  shapeQuery,
  type ShapeOutline,
} from '../pictures/shapes';
import { EMU_PER_PX, pictureFilter, pictureFrameCss } from './css';

const SVG = 'http://www.w3.org/2000/svg';
/** Members nested deeper than this are not drawn, so a crafted document cannot exhaust the stack. */
const MAX_DEPTH = 32;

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

/** The plain text of a member's text body, paragraphs on lines of their own. */
function memberText(v: JsonObject): string | null {
  if (!isObj(v.text) || !Array.isArray(v.text.blocks)) return null;
  return v.text.blocks
    .map((b) =>
      isObj(b) && b.kind === 'paragraph' && isObj(b.value) && Array.isArray(b.value.inlines)
        ? b.value.inlines
            .map((i) =>
              isObj(i) && i.kind === 'run' && isObj(i.value) ? String(i.value.text ?? '') : '',
            )
            .join('')
        : '',
    )
    .join('\n');
}

export interface MembersContext {
  /** The id of the member being worked on, if any. */
  selected: string | null;
  resolveMedia?: (id: number) => Promise<string>;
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

function shapeMember(el: HTMLElement, v: JsonObject): void {
  const svg = document.createElementNS(SVG, 'svg');
  svg.classList.add('drawing-shape');
  svg.setAttribute('aria-hidden', 'true');
  svg.setAttribute('preserveAspectRatio', 'none');
  const q = outlineQuery(v);
  const outline = q && shapeCache.get(q);
  if (outline) paintOutline(svg, v, outline);
  const area = document.createElement('div');
  area.className = 'drawing-text';
  const text = memberText(v);
  area.hidden = text === null;
  area.textContent = text ?? '';
  area.style.transform = boxTransform(v, true);
  el.append(svg, area);
}

/** Draws the members of a group or canvas into its members' element. */
export function drawMembers(
  host: HTMLElement,
  children: readonly Json[],
  ctx: MembersContext,
): void {
  host.replaceChildren();
  // Walked with a stack of pending lists rather than by recursion.
  const pending: { host: HTMLElement; children: readonly Json[]; depth: number }[] = [
    { host, children, depth: 0 },
  ];
  for (let next = pending.pop(); next; next = pending.pop()) {
    for (const child of next.children) {
      if (!isObj(child)) continue;
      const el = document.createElement('span');
      el.className = 'drawing-member';
      el.dataset.memberId = String(child.id ?? '');
      el.dataset.kind = typeof child.kind === 'string' ? child.kind : 'shape';
      if (typeof child.preset === 'string') el.dataset.preset = child.preset;
      el.title = typeof child.alt === 'string' ? child.alt : '';
      el.classList.toggle(
        'member-selected',
        ctx.selected !== null && el.dataset.memberId === ctx.selected,
      );
      Object.assign(el.style, {
        left: `${Number(child.x ?? 0) / EMU_PER_PX}px`,
        top: `${Number(child.y ?? 0) / EMU_PER_PX}px`,
        width: `${px(child.width)}px`,
        height: `${px(child.height)}px`,
        transform: boxTransform(child),
      });
      next.host.append(el);
      if (child.kind === 'group') {
        const members = document.createElement('span');
        members.className = 'drawing-members';
        el.append(members);
        if (Array.isArray(child.children) && next.depth + 1 < MAX_DEPTH)
          pending.push({ host: members, children: child.children, depth: next.depth + 1 });
      } else if (child.kind === 'picture') pictureMember(el, child, ctx);
      else shapeMember(el, child);
    }
  }
}
