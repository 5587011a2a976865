// The Layout dialog: a floating object's anchor to the form and back in
// both number formats, the dialog writing the anchor into the picture, and
// the Layout Options button's place beside it.
import { act, createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Editor } from '@tiptap/core';
import { NodeSelection } from '@tiptap/pm/state';
import type { Node as PMNode } from '@tiptap/pm/model';
import { formAnchor, layoutForm, type LayoutForm } from '../src/write/pictures/layoutForm';
import { LayoutDialog } from '../src/write/pictures/LayoutDialog';
import { buttonPlace } from '../src/write/pictures/LayoutOptionsButton';
import type { Inline, JsonObject } from '../src/write/model/types';
import { editorWithInlines } from './editorHarness';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const pos = (relativeTo: string, kind: string, value: number | string) => ({
  relativeTo,
  place: { kind, value },
});
const square = (h: JsonObject, v: JsonObject, extra: JsonObject = {}): JsonObject => ({
  h,
  v,
  wrap: 'square',
  distance: { top: 0, bottom: 0, left: 114300, right: 114300 },
  allowOverlap: true,
  z: 251659264,
  ...extra,
});

describe('layout form from an anchor', () => {
  it.each<[string, JsonObject, string, Partial<LayoutForm>]>([
    [
      'aligned to the margin, offset below the paragraph',
      square(pos('margin', 'align', 'center'), pos('paragraph', 'offset', 720000)),
      'en',
      {
        hMode: 'align',
        hAlign: 'center',
        hAlignTo: 'margin',
        hAbsTo: 'column',
        hPctTo: 'page',
        hAbs: '0',
        vMode: 'absolute',
        vAbs: '2',
        vAbsTo: 'paragraph',
        vAlign: 'top',
        vAlignTo: 'page',
        moveWithText: true,
        allowOverlap: true,
        lockAnchor: false,
        layoutInCell: true,
      },
    ],
    [
      'offsets in centimetres, rounded to two decimals, German',
      square(pos('page', 'offset', 900000), pos('margin', 'offset', -123456)),
      'de',
      { hMode: 'absolute', hAbs: '2,5', hAbsTo: 'page', vAbs: '-0,34', moveWithText: false },
    ],
    [
      'percentages are thousandths, English and German',
      square(pos('leftMargin', 'percent', 12500), pos('topMargin', 'percent', 50000)),
      'en',
      { hMode: 'relative', hPct: '12.5', hPctTo: 'leftMargin', vMode: 'relative', vPct: '50' },
    ],
    [
      'percent in German',
      square(pos('page', 'percent', 12500), pos('line', 'align', 'bottom')),
      'de',
      { hPct: '12,5', vMode: 'align', vAlign: 'bottom', vAlignTo: 'line', moveWithText: true },
    ],
    [
      'lock, overlap and table cell as stored',
      square(pos('column', 'offset', 0), pos('page', 'offset', 0), {
        locked: true,
        layoutInCell: false,
        allowOverlap: false,
      }),
      'en',
      { lockAnchor: true, layoutInCell: false, allowOverlap: false },
    ],
  ])('%s', (_name, anchor, language, expected) => {
    expect(layoutForm(anchor, language)).toMatchObject(expected);
  });
});

describe('layout form to an anchor', () => {
  const start = square(pos('column', 'offset', 0), pos('paragraph', 'offset', 0));
  const form = (patch: Partial<LayoutForm>) => ({ ...layoutForm(start), ...patch });

  it.each<[string, Partial<LayoutForm>, JsonObject | null]>([
    [
      '2.5 cm to the right of the margin',
      { hAbs: '2.5', hAbsTo: 'margin' },
      { h: pos('margin', 'offset', 900000) },
    ],
    [
      '12,5 % of the page (decimal comma)',
      { hMode: 'relative', hPct: '12,5', hPctTo: 'page' },
      { h: pos('page', 'percent', 12500) },
    ],
    [
      'aligned right and to the bottom of the page',
      { hMode: 'align', hAlign: 'right', hAlignTo: 'page', vMode: 'align', vAlign: 'bottom' },
      { h: pos('page', 'align', 'right'), v: pos('page', 'align', 'bottom') },
    ],
    [
      'move with text off turns a paragraph position into a page position',
      { moveWithText: false, vAbs: '1' },
      { v: pos('page', 'offset', 360000) },
    ],
    [
      'move with text off turns a line alignment into a page one',
      { moveWithText: false, vMode: 'align', vAlign: 'center', vAlignTo: 'line' },
      { v: pos('page', 'align', 'center') },
    ],
    [
      'move with text off keeps a margin position',
      { moveWithText: false, vAbsTo: 'margin' },
      { v: pos('margin', 'offset', 0) },
    ],
    [
      'lock on, table cell off, overlap off',
      { lockAnchor: true, layoutInCell: false, allowOverlap: false },
      { locked: true, layoutInCell: false, allowOverlap: false },
    ],
    ['a chosen field that is no number forms no anchor', { vAbs: '2 cm' }, null],
    ['an empty chosen field forms no anchor', { hMode: 'relative', hPct: ' ' }, null],
    ['a bad text in a row not chosen does not matter', { hPct: 'x' }, {}],
  ])('%s', (_name, patch, expected) => {
    const result = formAnchor(form(patch), start);
    expect(result).toEqual(expected && { ...start, ...expected });
  });

  it('removes the lock and the table cell flag when they are turned back on', () => {
    const stored = { ...start, locked: true, layoutInCell: false };
    const result = formAnchor(
      { ...layoutForm(stored), lockAnchor: false, layoutInCell: true },
      stored,
    );
    expect(result).toEqual(start);
  });

  it.each(['en', 'de'])('gives back the anchor it was opened with (%s)', (language) => {
    const anchor = square(
      pos('outsideMargin', 'percent', 33333),
      pos('margin', 'offset', 1234567),
      {
        locked: true,
      },
    );
    // Two decimals of a centimetre are 3600 EMU; the offset comes back rounded to them.
    expect(formAnchor(layoutForm(anchor, language), anchor)).toEqual({
      ...anchor,
      v: pos('margin', 'offset', 1234800),
    });
  });
});

describe('layout dialog', () => {
  let root: Root | null = null;
  afterEach(() => {
    act(() => root?.unmount());
    root = null;
    document.body.innerHTML = '';
  });

  const anchored = square(pos('column', 'offset', 0), pos('paragraph', 'offset', 0));
  const shape = (anchor: JsonObject | null) => ({
    kind: 'drawing',
    value: {
      id: 7,
      kind: 'shape',
      preset: 'rect',
      width: 900000,
      height: 900000,
      ...(anchor ? { anchor } : {}),
    },
  });
  function pictureEditor(
    anchor: JsonObject | null,
    object: 'image' | 'drawing' = 'image',
  ): { editor: Editor; at: number } {
    const editor = editorWithInlines([
      { kind: 'run', value: { text: 'A ' } },
      object === 'image'
        ? {
            kind: 'image',
            value: {
              media: 1,
              width: 952500,
              height: 952500,
              ...(anchor ? { anchor } : {}),
            },
          }
        : shape(anchor),
    ] as Inline[]);
    let at = -1;
    editor.state.doc.descendants((node: PMNode, p: number) => {
      if (node.type.name === object) at = p;
    });
    editor.view.dispatch(editor.state.tr.setSelection(NodeSelection.create(editor.state.doc, at)));
    return { editor, at };
  }

  function show(editor: Editor, onClose = vi.fn()) {
    const host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    act(() => root!.render(createElement(LayoutDialog, { open: true, editor, onClose })));
    return onClose;
  }
  const q = <T extends Element>(testId: string) =>
    document.querySelector<T>(`[data-testid="${testId}"]`)!;
  const ok = () => document.querySelector<HTMLButtonElement>('button[type="submit"]')!;
  const type = (el: HTMLInputElement | HTMLSelectElement, value: string) =>
    act(() => {
      const proto = el instanceof HTMLSelectElement ? HTMLSelectElement : HTMLInputElement;
      Object.getOwnPropertyDescriptor(proto.prototype, 'value')!.set!.call(el, value);
      el.dispatchEvent(
        new Event(el instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }),
      );
    });

  it('writes the chosen position into the picture and closes', () => {
    const { editor, at } = pictureEditor(anchored);
    const onClose = show(editor);
    expect(q<HTMLInputElement>('layout-hPct').disabled).toBe(true);
    act(() => q<HTMLInputElement>('layout-h-align').click());
    type(q<HTMLSelectElement>('layout-hAlign'), 'right');
    type(q<HTMLSelectElement>('layout-hAlignTo'), 'margin');
    type(q<HTMLInputElement>('layout-vAbs'), 'abc');
    expect(ok().disabled).toBe(true);
    type(q<HTMLInputElement>('layout-vAbs'), '1,5');
    type(q<HTMLSelectElement>('layout-vAbsTo'), 'margin');
    act(() => ok().click());
    expect(editor.state.doc.nodeAt(at)!.attrs.anchor).toEqual({
      ...anchored,
      h: pos('margin', 'align', 'right'),
      v: pos('margin', 'offset', 540000),
    });
    expect(editor.state.selection).toBeInstanceOf(NodeSelection);
    expect(onClose).toHaveBeenCalled();
  });

  it('writes the anchor of a drawing into its value', () => {
    const { editor, at } = pictureEditor(anchored, 'drawing');
    show(editor);
    act(() => q<HTMLInputElement>('layout-v-relative').click());
    type(q<HTMLInputElement>('layout-vPct'), '25');
    type(q<HTMLSelectElement>('layout-vPctTo'), 'bottomMargin');
    act(() => ok().click());
    const value = editor.state.doc.nodeAt(at)!.attrs.value as JsonObject;
    expect(value.anchor).toEqual({ ...anchored, v: pos('bottomMargin', 'percent', 25000) });
    expect(value.preset).toBe('rect');
  });

  it('offers only a note and a disabled OK for an inline picture', () => {
    const { editor } = pictureEditor(null);
    show(editor);
    expect(q('layout-dialog').textContent).toContain('In Line with Text');
    expect(document.querySelector('[data-testid="layout-h"]')).toBeNull();
    expect(ok().disabled).toBe(true);
  });

  it('stays closed without a selected object', () => {
    const { editor } = pictureEditor(anchored);
    editor.commands.setTextSelection(2);
    const onClose = show(editor);
    expect(document.querySelector('[data-testid="layout-dialog"]')).toBeNull();
    expect(onClose).toHaveBeenCalled();
  });
});

describe('layout options button place', () => {
  const box = { left: 100, top: 200, right: 300, width: 200, height: 100 };
  it.each<[string, typeof box, boolean, ReturnType<typeof buttonPlace>]>([
    [
      '6 px right of the picture, level with its top',
      box,
      false,
      {
        left: 306,
        top: 200,
        size: 28,
        menuLeft: false,
      },
    ],
    ['a picture without size has none', { ...box, width: 0 }, false, null],
    [
      'on touch kept inside the window, the menu opening to the left',
      { ...box, right: 990, top: -30 },
      true,
      { left: 1024 - 44 - 4, top: 4, size: 44, menuLeft: true },
    ],
    [
      'on touch with room on the right',
      box,
      true,
      { left: 306, top: 200, size: 44, menuLeft: false },
    ],
  ])('%s', (_name, b, touch, expected) => {
    expect(buttonPlace(b, touch, 1024, 768)).toEqual(expected);
  });
});
