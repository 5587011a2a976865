// The border painter (editor plugin `fennoryBorderPainter`): while it is on,
// a press near a cell's edge gives that side, and the cells across it, the
// pen of the UI state. Presses farther inside a cell stay the editor's.
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { TableMap } from '@tiptap/pm/tables';
import type { EditorView } from '@tiptap/pm/view';
import type { UiStore } from '../features/uiState';
import type { SyncController } from '../sync/controller';
import { nearestSide, paintCommand } from './borders';

export const borderPainterKey = new PluginKey('fennoryBorderPainter');

function paint(view: EditorView, event: MouseEvent, ui: UiStore, controller: SyncController) {
  const cellElement = event.target instanceof Element ? event.target.closest('td, th') : null;
  if (!(cellElement instanceof HTMLElement) || !view.dom.contains(cellElement)) return false;
  const side = nearestSide(cellElement.getBoundingClientRect(), event.clientX, event.clientY);
  if (!side) return false;
  let cellPos: number;
  try {
    cellPos = view.posAtDOM(cellElement, 0) - 1;
  } catch {
    return false;
  }
  const $cell = view.state.doc.resolve(cellPos);
  if ($cell.depth < 1) return false;
  const table = $cell.node($cell.depth - 1);
  if (table.type.name !== 'table') return false;
  const tableStart = $cell.start($cell.depth - 1);
  const command = paintCommand(
    table,
    TableMap.get(table),
    cellPos - tableStart,
    side,
    ui.getState().pen,
  );
  if (!command) return false;
  event.preventDefault();
  view.focus();
  void controller.run(command);
  return true;
}

export function borderPainter(controller: SyncController, ui: UiStore): Plugin {
  return new Plugin({
    key: borderPainterKey,
    props: {
      // Redrawn when the painter is switched (the features extension refreshes the view).
      attributes: (): Record<string, string> =>
        ui.getState().borderPainter ? { 'data-border-painter': '' } : {},
      handleDOMEvents: {
        mousedown(view, event) {
          if (!ui.getState().borderPainter || event.button !== 0) return false;
          return paint(view, event, ui, controller);
        },
      },
    },
  });
}
