import { describe, expect, it } from 'vitest';
import { NodeSelection } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/core';
import type { Block } from '../src/write/model/types';
import { alignmentOf, setAlignment } from '../src/write/editor/operations';
import {
  cropToAspect,
  deletePicture,
  selectedPicture,
  setPictureFormat,
} from '../src/write/pictures/operations';
import { withPictureStyle, PICTURE_STYLES, withShadow } from '../src/write/pictures/pictureFormat';
import { editorWith } from './editorHarness';

const EMU = 9525;

/** Text, then a 400 × 200 px picture, selected. */
function withPicture(format?: object): Editor {
  const body: Block[] = [
    {
      kind: 'paragraph',
      value: {
        id: 1,
        inlines: [
          { kind: 'run', value: { text: 'Before ' } },
          {
            kind: 'image',
            value: { media: 1, width: 400 * EMU, height: 200 * EMU, ...(format && { format }) },
          },
        ],
      },
    },
  ] as never;
  const editor = editorWith({ body } as never);
  let at = -1;
  editor.state.doc.descendants((node, pos) => {
    if (node.type.name === 'image') at = pos;
  });
  editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, at)));
  return editor;
}

const attrs = (editor: Editor) => selectedPicture(editor.state)?.node.attrs;

describe('picture operations', () => {
  it('set the format and keep the picture selected; an emptied format is none', () => {
    const editor = withPicture();
    const style = PICTURE_STYLES.find((s) => s.id === 'dropShadow')!;
    expect(setPictureFormat(editor.view, (f) => withPictureStyle(f, style))).toBe(true);
    expect(attrs(editor)?.format).toEqual({ shadow: true });
    setPictureFormat(editor.view, (f) => withShadow(f, false));
    expect(attrs(editor)).toBeDefined();
    expect(attrs(editor)?.format).toBeNull();
  });

  it('crop to an aspect ratio, centred, at the same scale', () => {
    const editor = withPicture({ shadow: true });
    cropToAspect(editor.view, 1);
    expect(attrs(editor)).toMatchObject({
      width: 200 * EMU,
      height: 200 * EMU,
      format: { shadow: true, crop: { left: 25000, top: 0, right: 25000, bottom: 0 } },
    });
  });

  it('align the paragraph holding the picture, which stays selected', () => {
    const editor = withPicture();
    expect(setAlignment(editor.view, 'right')).toBe(true);
    expect(alignmentOf(editor.state)).toBe('right');
    expect(attrs(editor)).toBeDefined();
  });

  it('delete the selected picture only', () => {
    const editor = withPicture();
    expect(deletePicture(editor.view)).toBe(true);
    expect(editor.state.doc.textContent).toBe('Before ');
    expect(deletePicture(editor.view)).toBe(false);
    expect(editor.state.doc.textContent).toBe('Before ');
  });
});
