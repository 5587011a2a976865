// Drawing commands (shapes, text boxes, groups, canvases). The properties and
// the text of a drawing travel apart: setDrawingProps carries empty text blocks.
import type { Block, JsonObject } from '../model/types';

interface At {
  block: number;
  offset: number;
}

export type DrawingCommand =
  | ({
      type: 'insertDrawing';
      kind: 'shape' | 'textBox' | 'canvas';
      preset: string;
      width: number;
      height: number;
      anchor?: JsonObject;
      text?: string;
    } & At)
  | ({ type: 'setDrawingProps'; drawing: JsonObject } & At)
  | ({ type: 'setDrawingText'; blocks: Block[] } & At);
