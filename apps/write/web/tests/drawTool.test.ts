// The draw tool in a canvas: the band drawn in a drawing canvas becomes a new
// member of it, and Escape ends the tool without drawing.
import { describe, expect, it } from 'vitest';
import type { DocumentData, JsonObject } from '../src/write/model/types';
import { startDrawTool } from '../src/write/pictures/drawTool';
import type { SyncController } from '../src/write/sync/controller';
import { editorWith, at } from './editorHarness';

const EMU = 9525;
const canvas: JsonObject = {
  id: 30,
  kind: 'canvas',
  preset: 'rect',
  width: 300 * EMU,
  height: 200 * EMU,
};

function withCanvas() {
  const doc = {
    body: [{ kind: 'paragraph', value: { id: 1, inlines: [{ kind: 'drawing', value: canvas }] } }],
    styles: { styles: [{ id: 'Normal', name: 'Normal', kind: 'paragraph', isDefault: true }] },
    sections: [],
  } as unknown as DocumentData;
  const editor = editorWith(doc);
  const sent: unknown[] = [];
  const controller = {
    idle: () => Promise.resolve(),
    run: (c: unknown) => (sent.push(c), Promise.resolve(null)),
    pushError: (e: unknown) => {
      throw e;
    },
  } as unknown as SyncController;
  const dom = editor.view.nodeDOM(at(editor, 1)) as HTMLElement;
  return { editor, controller, sent, dom };
}

function band(target: Element, from: [number, number], to: [number, number]) {
  const at = (type: string, [x, y]: [number, number], on: EventTarget) =>
    on.dispatchEvent(new MouseEvent(type, { button: 0, clientX: x, clientY: y, bubbles: true }));
  at('pointerdown', from, target);
  expect(document.querySelectorAll('.draw-band')).toHaveLength(1);
  at('pointermove', to, window);
  at('pointerup', to, window);
}

describe('the draw tool', () => {
  it.each<[string, string, JsonObject]>([
    [
      'a shape in the first accent',
      'ellipse',
      {
        preset: 'ellipse',
        width: 40 * EMU,
        height: 30 * EMU,
        x: 10 * EMU,
        y: 20 * EMU,
        fill: { kind: 'solid', value: { kind: 'theme', value: { slot: 'accent1', tint: 0 } } },
        line: {
          fill: { kind: 'solid', value: { kind: 'theme', value: { slot: 'accent1', tint: -0.5 } } },
          width: 12_700,
        },
        textColor: { kind: 'theme', value: { slot: 'light1', tint: 0 } },
      },
    ],
    [
      'a white text box with one empty paragraph',
      'textBox',
      {
        kind: 'textBox',
        preset: 'rect',
        width: 40 * EMU,
        height: 30 * EMU,
        x: 10 * EMU,
        y: 20 * EMU,
        fill: { kind: 'solid', value: { kind: 'rgb', value: 'FFFFFF' } },
        line: { fill: { kind: 'solid', value: { kind: 'rgb', value: '000000' } }, width: EMU },
        text: { blocks: [{ kind: 'paragraph', value: { id: expect.any(Number), inlines: [] } }] },
      },
    ],
  ])('adds %s to the canvas pressed in and selects the canvas', (_name, preset, member) => {
    const { editor, controller, sent, dom } = withCanvas();
    startDrawTool(editor, controller, preset);
    expect(editor.view.dom.classList.contains('drawing-tool')).toBe(true);
    band(dom, [10, 20], [50, 50]);
    expect(sent).toEqual([]);
    const value = editor.state.doc.nodeAt(at(editor, 1))!.attrs.value as JsonObject;
    // Ids are fresh temporary ones, from a counter the whole file shares.
    const [child] = value.children as JsonObject[];
    expect(child!.id).toBeLessThan(0);
    expect(value.children).toEqual([{ id: child!.id, ...member }]);
    expect(editor.state.selection.from).toBe(at(editor, 1));
    expect(editor.view.dom.classList.contains('drawing-tool')).toBe(false);
    expect(document.querySelectorAll('.draw-band')).toHaveLength(0);
  });

  it('ends on Escape without drawing, and a new tool ends the one running', () => {
    const { editor, controller, sent, dom } = withCanvas();
    startDrawTool(editor, controller, 'rect');
    startDrawTool(editor, controller, 'ellipse');
    expect((editor.view.dom as HTMLElement).dataset.drawTool).toBe('ellipse');
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(editor.view.dom.classList.contains('drawing-tool')).toBe(false);
    dom.dispatchEvent(new MouseEvent('pointerdown', { button: 0, bubbles: true }));
    expect(document.querySelectorAll('.draw-band')).toHaveLength(0);
    expect(sent).toEqual([]);
    expect(
      (editor.state.doc.nodeAt(at(editor, 1))!.attrs.value as JsonObject).children,
    ).toBeUndefined();
  });
});
