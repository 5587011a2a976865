// Clipping a picture's frame to a preset shape that CSS cannot round: an SVG
// clip path made of the preset's filled paths, scaled to the frame.
import { EMU_PER_PX } from '../schema/css';
import { shapeCache, shapeQuery, type ShapeOutline } from './shapes';

const SVG = 'http://www.w3.org/2000/svg';
let counter = 0;

function clipElement(outline: ShapeOutline, w: number, h: number, id: string): SVGSVGElement {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('class', 'picture-clip');
  svg.setAttribute('width', '0');
  svg.setAttribute('height', '0');
  svg.setAttribute('aria-hidden', 'true');
  const clip = document.createElementNS(SVG, 'clipPath');
  clip.id = id;
  // The outline is in the query's EMU space; the bounding box maps it to the frame.
  clip.setAttribute('clipPathUnits', 'objectBoundingBox');
  for (const p of outline.paths.filter((p) => p.fill)) {
    const path = document.createElementNS(SVG, 'path');
    path.setAttribute('d', p.d);
    path.setAttribute('transform', `scale(${1 / w} ${1 / h})`);
    clip.append(path);
  }
  svg.append(clip);
  return svg;
}

/** Clips the frame (width × height px) to the preset, or removes its clip when null. */
export function clipToPreset(
  frame: HTMLElement,
  preset: string | null,
  width: number,
  height: number,
): void {
  const key = preset ? `${preset}|${Math.round(width)}x${Math.round(height)}` : '';
  // The caller rewrites the frame's style on every paint; a clip in place is put back.
  const ready = frame.dataset.clipId;
  if (frame.dataset.clip === key) {
    if (ready) frame.style.clipPath = `url(#${ready})`;
    return;
  }
  frame.dataset.clip = key;
  delete frame.dataset.clipId;
  frame.querySelector(':scope > svg.picture-clip')?.remove();
  frame.style.clipPath = '';
  if (!preset) return;
  const q = shapeQuery(preset, width * EMU_PER_PX, height * EMU_PER_PX);
  void shapeCache.load(q).then((outline) => {
    if (frame.dataset.clip !== key) return;
    const id = `fny-picture-clip-${++counter}`;
    frame.append(clipElement(outline, q.w, q.h, id));
    frame.dataset.clipId = id;
    frame.style.clipPath = `url(#${id})`;
  });
}
