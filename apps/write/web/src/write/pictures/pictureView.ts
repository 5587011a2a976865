// The view of a picture: a frame clipped to the picture's size holding the
// full image, positioned by the picture's crop, eight size handles and, in a
// crop session, eight crop handles. Every interaction shows its result live
// and writes the picture's attributes once, on release.
import { DEFAULT_NAMES } from './objectList';
import type { Node as PMNode } from '@tiptap/pm/model';
import { NodeSelection } from '@tiptap/pm/state';
import type { EditorView, NodeView } from '@tiptap/pm/view';
import { isObj, type JsonObject } from '../model/types';
import { EMU_PER_PX, pictureFilter, pictureFrameCss } from '../schema/css';
import type { PageGeometry } from '../pages/numbers';
import { anchorLayout, applyPlacement, moveAnchor, wrapOf } from './anchor';
import {
  cropOf,
  croppedSize,
  dragCrop,
  imageBox,
  withCrop,
  type Crop,
  type CropEdge,
} from './crop';
import { MIN_SIDE } from './geometry';
import { followPointer, HANDLES, MIN_MOVE, offsetInParagraph, sizeHandles } from './handles';
import { clipToPreset } from './pictureClip';
import { placedOnSheet, placementBox, viewZoom } from './placement';
import './pictures.css';

export interface PictureViewOptions {
  resolveMedia?: (id: number) => Promise<string>;
  page?: () => PageGeometry;
}

/** The size after dragging a size handle by dx, dy: corners keep the aspect ratio. */
export function resizedSize(
  from: { width: number; height: number },
  handle: CropEdge,
  dx: number,
  dy: number,
): { width: number; height: number } {
  const sx = handle.includes('e') ? dx : handle.includes('w') ? -dx : 0;
  const sy = handle.includes('s') ? dy : handle.includes('n') ? -dy : 0;
  let w = from.width + sx;
  let h = from.height + sy;
  if (handle.length === 2) {
    const scale =
      Math.abs(sx / from.width) >= Math.abs(sy / from.height) ? w / from.width : h / from.height;
    w = from.width * scale;
    h = from.height * scale;
  }
  return {
    width: Math.max(MIN_SIDE, Math.round(w)),
    height: Math.max(MIN_SIDE, Math.round(h)),
  };
}

const pxOf = (emu: unknown) => Math.max(1, Number(emu ?? 0) / EMU_PER_PX);

type Drag =
  | {
      kind: 'resize';
      handle: CropEdge;
      x: number;
      y: number;
      size: { width: number; height: number };
    }
  | { kind: 'crop'; handle: CropEdge; x: number; y: number; crop: Crop }
  | { kind: 'move'; x: number; y: number; dx: number; dy: number };

export class PictureView implements NodeView {
  readonly dom: HTMLElement;
  private readonly frame: HTMLElement;
  private readonly img: HTMLImageElement;
  private readonly bevel: HTMLElement;
  private node: PMNode;
  private drag: Drag | null = null;
  private stopFollowing: (() => void) | null = null;
  /** The crop being edited in a crop session, null outside one. */
  private cropping: Crop | null = null;
  private mediaId: unknown = undefined;

  constructor(
    node: PMNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
    private readonly options: PictureViewOptions,
  ) {
    this.node = node;
    this.dom = document.createElement('span');
    this.dom.className = 'inline-image-wrap';
    this.dom.contentEditable = 'false';
    this.frame = document.createElement('span');
    this.frame.className = 'picture-frame';
    this.img = document.createElement('img');
    this.img.className = 'inline-image';
    this.img.draggable = false;
    // A format the web view cannot show keeps the picture's frame.
    this.img.addEventListener('error', () => this.img.classList.add('missing'));
    this.bevel = document.createElement('span');
    this.bevel.className = 'picture-bevel';
    this.frame.append(this.img, this.bevel);
    this.dom.append(this.frame, ...sizeHandles());
    for (const dir of HANDLES) {
      const h = document.createElement('span');
      h.className = `crop-handle crop-handle-${dir}`;
      h.dataset.crop = dir;
      this.dom.append(h);
    }
    this.dom.addEventListener('pointerdown', this.onDown);
    this.dom.addEventListener('fennory-crop', this.onCropEvent);
    this.view.dom.addEventListener('fennory-layout', this.onLayout);
    this.paint();
  }

  private get attrs(): JsonObject {
    return this.node.attrs as JsonObject;
  }

  /** Draws the picture at a size in px (the stored one unless given) with a crop. */
  private paint(size?: { width: number; height: number }, crop?: Crop): void {
    const a = this.attrs;
    const w = size?.width ?? pxOf(a.width);
    const h = size?.height ?? pxOf(a.height);
    const c = crop ?? cropOf(a.format);
    this.dom.style.width = `${w}px`;
    this.dom.style.height = `${h}px`;
    const look = pictureFrameCss(a.format, w, h);
    this.frame.setAttribute(
      'style',
      `width: ${w}px; height: ${h}px` + (look.frame ? `; ${look.frame}` : ''),
    );
    this.bevel.setAttribute('style', look.bevel);
    clipToPreset(this.frame, look.clip, w, h);
    const full = imageBox(w, h, c);
    const filter = pictureFilter(a.format);
    this.img.setAttribute(
      'style',
      `width: ${full.width}px; height: ${full.height}px; left: ${full.left}px; top: ${full.top}px` +
        (filter ? `; ${filter}` : ''),
    );
    const alt = a.decorative === true ? '' : typeof a.alt === 'string' ? a.alt : '';
    this.img.alt = alt;
    this.img.dataset.mediaId = String(a.mediaId ?? '');
    // Shown in the frame when the web view cannot show the picture's format.
    this.frame.dataset.name =
      typeof a.name === 'string' && a.name.trim() ? a.name : DEFAULT_NAMES.picture;
    this.img.title = typeof a.alt === 'string' ? a.alt : '';
    this.dom.classList.toggle('linked', isObj(a.link));
    this.dom.style.visibility = a.hidden === true ? 'hidden' : '';
    this.place(w, h);
    if (a.mediaId !== this.mediaId) this.resolve();
  }

  private place(width: number, height: number): void {
    const anchor = isObj(this.attrs.anchor) ? this.attrs.anchor : null;
    const pos = this.getPos();
    if (!anchor || pos === undefined) {
      applyPlacement(this.dom, null, 'inline');
      return;
    }
    const box = placementBox(
      this.view,
      pos,
      width,
      height,
      this.options.page?.(),
      placedOnSheet(anchor),
    );
    applyPlacement(this.dom, anchorLayout(anchor, box), wrapOf(anchor));
    if (this.attrs.hidden === true) this.dom.style.visibility = 'hidden';
  }

  private resolve(): void {
    const id = this.attrs.mediaId;
    this.mediaId = id;
    const resolve = this.options.resolveMedia;
    if (!resolve || typeof id !== 'number') return;
    resolve(id).then(
      (url) => {
        if (this.mediaId !== id) return;
        this.img.src = url;
        this.img.classList.remove('missing');
      },
      () => this.img.classList.add('missing'),
    );
  }

  /** Pictures placed on the sheet follow each new page layout. */
  private readonly onLayout = () => {
    if (!this.drag && placedOnSheet(this.attrs.anchor))
      this.paint(undefined, this.cropping ?? undefined);
  };

  private readonly onCropEvent = (event: Event) => {
    const on = (event as CustomEvent<{ on?: boolean } | null>).detail?.on;
    if (on ?? this.cropping === null) this.startCrop();
    else this.commitCrop();
  };

  private startCrop(): void {
    if (this.cropping) return;
    this.cropping = cropOf(this.attrs.format);
    this.dom.classList.add('cropping');
    document.addEventListener('keydown', this.onCropKey, true);
  }

  private readonly onCropKey = (event: KeyboardEvent) => {
    if (event.key !== 'Enter' && event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    this.commitCrop();
  };

  /** Ends a crop session, storing the crop and a size that keeps the picture's scale. */
  private commitCrop(select = true): void {
    const crop = this.cropping;
    if (!crop) return;
    this.cropping = null;
    this.dom.classList.remove('cropping');
    document.removeEventListener('keydown', this.onCropKey, true);
    const from = cropOf(this.attrs.format);
    if (JSON.stringify(from) === JSON.stringify(crop)) return this.paint();
    const size = croppedSize(
      { width: Number(this.attrs.width), height: Number(this.attrs.height) },
      from,
      crop,
    );
    this.write({ ...size, format: withCrop(this.attrs.format, crop) }, select);
  }

  /** The size the frame shows in px for a crop, keeping the picture's scale. */
  private cropFrame(crop: Crop) {
    const s = croppedSize(
      { width: Number(this.attrs.width), height: Number(this.attrs.height) },
      cropOf(this.attrs.format),
      crop,
    );
    return { width: pxOf(s.width), height: pxOf(s.height) };
  }

  private readonly onDown = (event: PointerEvent) => {
    if (event.button !== 0 || !this.dom.classList.contains('selected')) return;
    const target = event.target as HTMLElement;
    const x = event.clientX;
    const y = event.clientY;
    if (target.dataset.crop && this.cropping) {
      this.drag = {
        kind: 'crop',
        handle: target.dataset.crop as CropEdge,
        x,
        y,
        crop: this.cropping,
      };
    } else if (target.dataset.handle) {
      const size = {
        width: Math.round(pxOf(this.attrs.width)),
        height: Math.round(pxOf(this.attrs.height)),
      };
      this.drag = { kind: 'resize', handle: target.dataset.handle as CropEdge, x, y, size };
      this.dom.classList.add('resizing');
    } else if (isObj(this.attrs.anchor) && !this.cropping) {
      this.drag = { kind: 'move', x, y, dx: 0, dy: 0 };
      this.dom.classList.add('moving');
    } else return;
    event.preventDefault();
    this.stopFollowing = followPointer(this.onMove, this.onUp);
  };

  private readonly onMove = (event: PointerEvent) => {
    const d = this.drag;
    if (!d) return;
    const zoom = viewZoom(this.view);
    const dx = (event.clientX - d.x) / zoom;
    const dy = (event.clientY - d.y) / zoom;
    if (d.kind === 'resize') this.paint(resizedSize(d.size, d.handle, dx, dy));
    else if (d.kind === 'crop') {
      const full = imageBox(
        pxOf(this.attrs.width),
        pxOf(this.attrs.height),
        cropOf(this.attrs.format),
      );
      this.cropping = dragCrop(d.crop, d.handle, dx, dy, full);
      this.paint(this.cropFrame(this.cropping), this.cropping);
    } else {
      d.dx = dx;
      d.dy = dy;
      this.dom.style.translate = `${dx}px ${dy}px`;
    }
  };

  private readonly onUp = (event: PointerEvent) => {
    const d = this.drag;
    this.endDrag();
    if (!d) return;
    const zoom = viewZoom(this.view);
    const dx = (event.clientX - d.x) / zoom;
    const dy = (event.clientY - d.y) / zoom;
    if (d.kind === 'resize') {
      const size = resizedSize(d.size, d.handle, dx, dy);
      if (size.width === d.size.width && size.height === d.size.height) return this.paint();
      this.write({ width: size.width * EMU_PER_PX, height: size.height * EMU_PER_PX });
    } else if (d.kind === 'move') {
      this.dom.style.translate = '';
      const anchor = this.attrs.anchor;
      if (Math.hypot(dx, dy) < MIN_MOVE || !isObj(anchor)) return;
      const pos = this.getPos();
      const at =
        pos === undefined
          ? null
          : offsetInParagraph(this.view, pos, this.dom, this.options.page?.());
      if (at) this.write({ anchor: moveAnchor(anchor, at.x, at.y, dx, dy) });
    }
  };

  private endDrag(): void {
    this.drag = null;
    this.dom.classList.remove('resizing', 'moving');
    this.stopFollowing?.();
    this.stopFollowing = null;
  }

  /** Replaces some of the picture's attributes in one transaction and keeps it selected. */
  private write(attrs: JsonObject, select = true): void {
    const pos = this.getPos();
    if (pos === undefined) return;
    const tr = this.view.state.tr.setNodeMarkup(pos, undefined, { ...this.node.attrs, ...attrs });
    if (select) tr.setSelection(NodeSelection.create(tr.doc, pos));
    this.view.dispatch(tr);
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    const changed = node.attrs !== this.node.attrs;
    this.node = node;
    if (changed && !this.drag) this.paint(undefined, this.cropping ?? undefined);
    return true;
  }

  selectNode(): void {
    this.dom.classList.add('selected');
  }

  deselectNode(): void {
    this.dom.classList.remove('selected');
    // The editor is inside its own update here; the crop is written right after it.
    if (this.cropping) setTimeout(() => this.commitCrop(false), 0);
  }

  stopEvent(event: Event): boolean {
    if (this.drag || this.cropping) return true;
    const target = event.target as HTMLElement | null;
    if (target?.dataset?.handle || target?.dataset?.crop) return true;
    return (
      event.type.startsWith('pointer') &&
      this.dom.classList.contains('selected') &&
      isObj(this.attrs.anchor)
    );
  }

  ignoreMutation(): boolean {
    return true;
  }

  destroy(): void {
    this.endDrag();
    document.removeEventListener('keydown', this.onCropKey, true);
    this.dom.removeEventListener('pointerdown', this.onDown);
    this.dom.removeEventListener('fennory-crop', this.onCropEvent);
    this.view.dom.removeEventListener('fennory-layout', this.onLayout);
  }
}
