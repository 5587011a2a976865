// Changes to the selected picture. Each replaces attributes of the image
// node; the edit mapping sends the matching picture commands.
import type { EditorState } from '@tiptap/pm/state';
import { NodeSelection } from '@tiptap/pm/state';
import type { Node as PMNode } from '@tiptap/pm/model';
import type { EditorView } from '@tiptap/pm/view';
import { isObj, type JsonObject } from '../model/types';
import type { PageSetup } from '../pages/numbers';
import type { SyncController } from '../sync/controller';
import { fittedSize, naturalSize, textWidth } from '../features/pictureFiles';
import { withWrap, type WrapKind } from './anchor';
import { cropOf, fillCrop, fitCrop, naturalOfCropped, withCrop } from './crop';
import { aspectCropped } from './pictureFormat';

export interface SelectedPicture {
  pos: number;
  node: PMNode;
}

export function selectedPicture(state: EditorState): SelectedPicture | null {
  const sel = state.selection;
  return sel instanceof NodeSelection && sel.node.type.name === 'image'
    ? { pos: sel.from, node: sel.node }
    : null;
}

/** Replaces members of the picture at a position and keeps it selected. */
export function setPictureAttrs(view: EditorView, pos: number, members: JsonObject): boolean {
  const node = view.state.doc.nodeAt(pos);
  if (node?.type.name !== 'image') return false;
  const tr = view.state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, ...members });
  tr.setSelection(NodeSelection.create(tr.doc, pos));
  view.dispatch(tr);
  return true;
}

function onSelected(view: EditorView, change: (p: SelectedPicture) => JsonObject | null): boolean {
  const picture = selectedPicture(view.state);
  const members = picture && change(picture);
  return !!picture && !!members && setPictureAttrs(view, picture.pos, members);
}

export function setPictureWrap(view: EditorView, wrap: WrapKind): boolean {
  return onSelected(view, ({ node }) => ({
    anchor: withWrap(isObj(node.attrs.anchor) ? node.attrs.anchor : null, wrap),
  }));
}

export function resetPicture(view: EditorView): boolean {
  return onSelected(view, ({ node }) => (node.attrs.format == null ? null : { format: null }));
}

/** Replaces the selected picture's format by what `change` makes of it (null: no format). */
export function setPictureFormat(
  view: EditorView,
  change: (format: unknown) => JsonObject | null,
): boolean {
  return onSelected(view, ({ node }) => ({ format: change(node.attrs.format) }));
}

/** Crops the picture, centred, to a width ÷ height ratio and opens a crop session on it. */
export function cropToAspect(view: EditorView, ratio: number): boolean {
  const done = onSelected(view, ({ node }) => {
    const size = { width: Number(node.attrs.width), height: Number(node.attrs.height) };
    return aspectCropped(size, node.attrs.format, ratio);
  });
  return done && cropSelected(view, true);
}

export function deletePicture(view: EditorView): boolean {
  if (!selectedPicture(view.state)) return false;
  view.dispatch(view.state.tr.deleteSelection().scrollIntoView());
  return true;
}

/** Crops the picture so that its box is filled (or the whole image fits in it), keeping the box. */
export function fillOrFit(view: EditorView, how: 'fill' | 'fit'): boolean {
  return onSelected(view, ({ node }) => {
    const size = { width: Number(node.attrs.width), height: Number(node.attrs.height) };
    const natural = naturalOfCropped(size, cropOf(node.attrs.format));
    const p = natural.width / natural.height;
    const frame = size.width / size.height;
    const crop = how === 'fill' ? fillCrop(p, frame) : fitCrop(p, frame);
    return { format: withCrop(node.attrs.format, crop) };
  });
}

/** Resizes the picture to a side of that many EMU, the other side in proportion. */
export function setPictureSide(view: EditorView, side: 'width' | 'height', emu: number): boolean {
  if (!(emu > 0)) return false;
  return onSelected(view, ({ node }) => {
    const w = Number(node.attrs.width);
    const h = Number(node.attrs.height);
    const ratio = side === 'width' ? emu / w : emu / h;
    return {
      width: Math.max(1, Math.round(w * ratio)),
      height: Math.max(1, Math.round(h * ratio)),
    };
  });
}

/** Sets the picture's natural size, fitted to the page's text width. */
export async function resetPictureSize(
  view: EditorView,
  controller: SyncController,
): Promise<boolean> {
  const picture = selectedPicture(view.state);
  const id = picture?.node.attrs.mediaId;
  if (!picture || typeof id !== 'number') return false;
  const natural = await naturalSize(await controller.media.resolve(id));
  if (!natural) return false;
  const size = fittedSize(natural, textWidth(controller.page as PageSetup | null));
  return setPictureAttrs(view, picture.pos, size);
}

/** Opens a crop session on the selected picture (or ends it when `on` is false). */
export function cropSelected(view: EditorView, on?: boolean): boolean {
  const picture = selectedPicture(view.state);
  const dom = picture && view.nodeDOM(picture.pos);
  if (!(dom instanceof HTMLElement)) return false;
  dom.dispatchEvent(new CustomEvent('fennory-crop', { detail: on === undefined ? {} : { on } }));
  return true;
}
