// What tables contribute: their drawing in headers and footers and the table
// tools' tabs.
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
}
