// What tables contribute: their drawing in headers and footers, the table
// tools' tabs and their dialogs.
import { contributeDialogs, showing } from '../features/dialogHosts';
import { contributeTab, type TabContext } from '../features/ribbonLayout';
import { registerStoryTables } from '../pages/stories';
import { tableContext } from '../schema/tableContext';
import { drawTableElement } from './tableRender';
import { tableDesignTab, tableLayoutTab } from './tableTabs';

const tableAt = (ctx: TabContext) => tableContext(ctx.editor.state);

export function contributeTables(): void {
  registerStoryTables(drawTableElement);
  contributeTab(
    (ctx) => {
      const table = tableAt(ctx);
      return table && tableDesignTab({ ...ctx, ctx: table });
    },
    // What the tabs show of the table at the selection.
    (state) => {
      const ctx = tableContext(state);
      return ctx && [ctx.table, ctx.cells.length, ctx.props, ctx.node.firstChild?.attrs.props];
    },
  );
  contributeTab((ctx) => {
    const table = tableAt(ctx);
    return table && tableLayoutTab({ ...ctx, ctx: table });
  });
  contributeDialogs({
    wanted: showing(
      'tableProps',
      'tableBorders',
      'textToTable',
      'tableToText',
      'splitCells',
      'cellMargins',
      'rowHeight',
    ),
    load: () => import('./TableDialogs').then((m) => m.TableDialogs),
  });
}
