// The Table Layout tab shown while the selection is in a table. Every
// command is built from the selection at click time; after the reply the
// editor has the focus again.
import type { Editor } from '@tiptap/core';
import { ButtonStack, DropdownButton, RibbonButton } from '../../app/controls/buttons';
import { ColorButton } from '../../app/controls/colors';
import type { Color } from '../../app/controls/units';
import type { JsonObject } from '../model/types';
import { colourCss } from '../schema/css';
import type { StyleSheet } from '../styles/resolve';
import { RibbonGallery } from '../../app/controls/RibbonGallery';
import type { Translate } from '../../app/i18n/translator';
import type { WriteCommand } from '../commands';
import type { DialogId } from '../features/dialogIds';
import type { WriteFeatures } from '../features/features';
import type { RibbonTab } from '../features/ribbonLayout';
import type { SyncController } from '../sync/controller';
import type { UiStore } from '../features/uiState';
import { runTableOperation, selectInTable, splitTable, type SelectWhat } from './actions';
import { textWidthOf, widthsInUse, type TableContext } from '../schema/tableContext';
import {
  applyTableStyle,
  canMerge,
  cellAlignment,
  cellShading,
  deleteCols,
  deleteRows,
  deleteTable,
  distributeColumns,
  distributeRows,
  insertCol,
  insertRow,
  mergeCells,
  setRowHeight,
  setSelectedColumnsWidth,
  shownLook,
  STYLED_LOOK,
  toggleLook,
  type LookKey,
  type TableLook,
} from './operations';
import { SizeBox } from '../../app/controls/sizeBox';
import { AutoFitMenu, BordersMenu, PenControls } from './tableRibbonControls';
import { formatCell, galleryEntries, resolveTableStyle, withBuiltIns } from './styles';

export const TABLE_TOOLS_COLOR = '#0f766e';

/** Runs a table operation built at click time; the editor has the focus again after the reply. */
function runAndFocus(
  editor: Editor,
  controller: SyncController,
  build: (c: TableContext) => WriteCommand | null,
): void {
  runTableOperation(editor, controller, build);
  void controller.idle().then(() => editor.view.focus());
}

/** The rendered heights of the table's rows in twips, measured on the page. */
function renderedRowHeights(editor: Editor, ctx: TableContext): number[] {
  const dom = editor.view.nodeDOM(ctx.pos);
  const table = dom instanceof HTMLElement ? dom.querySelector('tbody') : null;
  if (!table) return [];
  const rect = table.getBoundingClientRect();
  const zoom = table.offsetWidth > 0 ? rect.width / table.offsetWidth : 1;
  return [...table.children].map((row) =>
    Math.round((row.getBoundingClientRect().height / (zoom || 1)) * 15),
  );
}

/** A large button of the table tabs, described by its label key. */
interface LargeButton {
  key: string;
  onClick: () => void;
  disabled?: boolean;
  tooltip?: string;
  testId?: string;
}

function largeButtons(t: Translate, buttons: LargeButton[]) {
  return buttons.map(({ key, tooltip, ...rest }) => (
    <RibbonButton
      key={key}
      size="large"
      label={t(key)}
      icon="table"
      tooltip={tooltip && t(tooltip)}
      {...rest}
    />
  ));
}

export function tableLayoutTab({
  t,
  editor,
  controller,
  features,
  ctx,
}: {
  t: Translate;
  editor: Editor;
  controller: SyncController;
  features: WriteFeatures;
  ctx: TableContext;
}): RibbonTab {
  const run = (build: (c: TableContext) => WriteCommand | null) => () =>
    runAndFocus(editor, controller, build);
  const dialog = (id: DialogId) => () => features.ui.openDialog(id);
  const select = (what: SelectWhat) => () => {
    selectInTable(editor.view, what);
    editor.view.focus();
  };
  const header = ctx.node.firstChild?.attrs.props?.header === true;
  const textWidth = textWidthOf(controller.page);
  const firstRow = ctx.node.maybeChild(ctx.rect.top)?.attrs.props as JsonObject | null | undefined;
  const rowHeight = (firstRow?.height as { value?: unknown } | undefined)?.value;
  return {
    id: 'tableLayout',
    label: t('write.tableLayout'),
    contextual: { group: t('ribbon.ctx.tableTools'), color: TABLE_TOOLS_COLOR },
    groups: [
      {
        label: t('write.table'),
        items: [
          <DropdownButton
            key="select"
            size="large"
            label={t('write.select')}
            icon="table"
            menu={(['cell', 'column', 'row', 'table'] as const).map((what) => ({
              id: 'select-' + what,
              label: t('write.select.' + what),
              onSelect: select(what),
            }))}
          />,
          <RibbonButton
            key="gridlines"
            size="large"
            label={t('write.w5.viewGridlines')}
            icon="table"
            pressed={features.ui.getState().gridlines}
            onClick={() => features.ui.set({ gridlines: !features.ui.getState().gridlines })}
          />,
          ...largeButtons(t, [
            {
              key: 'write.properties',
              onClick: dialog('tableProps'),
              tooltip: 'write.tablePropertiesDots',
            },
          ]),
        ],
      },
      {
        label: t('write.rowsCols'),
        items: [
          <DropdownButton
            key="delete"
            size="large"
            label={t('cmd.delete')}
            icon="table"
            testId="table-delete"
            menu={[
              { id: 'delete-rows', label: t('write.deleteRows'), onSelect: run(deleteRows) },
              { id: 'delete-cols', label: t('write.deleteCols'), onSelect: run(deleteCols) },
              { id: 'delete-table', label: t('write.deleteTable'), onSelect: run(deleteTable) },
            ]}
          />,
          ...largeButtons(t, [
            { key: 'write.insertAbove', onClick: run((c) => insertRow(c, 'above')) },
            { key: 'write.insertBelow', onClick: run((c) => insertRow(c, 'below')) },
            { key: 'write.insertLeft', onClick: run((c) => insertCol(c, 'left')) },
            { key: 'write.insertRight', onClick: run((c) => insertCol(c, 'right')) },
          ]),
        ],
      },
      {
        label: t('write.merge'),
        items: largeButtons(t, [
          { key: 'write.mergeCells', onClick: run(mergeCells), disabled: !canMerge(ctx) },
          {
            key: 'write.splitCells',
            onClick: dialog('splitCells'),
            tooltip: 'write.splitCellsDots',
          },
          {
            key: 'write.w5.splitTable',
            onClick: () => splitTable(editor, controller),
            tooltip: 'write.w5.splitTableTip',
          },
        ]),
      },
      {
        label: t('write.cellSize'),
        items: [
          <ButtonStack key="size">
            <SizeBox
              label={t('write.heightCm')}
              testId="table-row-height"
              twips={typeof rowHeight === 'number' ? rowHeight : null}
              onCommit={(twips) =>
                run((c) =>
                  setRowHeight(
                    c,
                    twips !== null && twips > 0
                      ? { value: Math.round(twips), rule: 'atLeast' }
                      : undefined,
                  ),
                )()
              }
            />
            <SizeBox
              label={t('write.widthCm')}
              testId="table-col-width"
              twips={widthsInUse(ctx, textWidth)[ctx.col] ?? null}
              onCommit={(twips) => {
                if (twips !== null && twips > 0)
                  run((c) => setSelectedColumnsWidth(c, twips, textWidth))();
              }}
            />
          </ButtonStack>,
          <ButtonStack key="distribute">
            <RibbonButton
              label={t('write.distributeRows')}
              icon="table"
              showLabel
              onClick={run((c) => distributeRows(c, renderedRowHeights(editor, c)))}
            />
            <RibbonButton
              label={t('write.distributeCols')}
              icon="table"
              showLabel
              onClick={run((c) => distributeColumns(c, textWidth))}
            />
          </ButtonStack>,
          ...largeButtons(t, [
            {
              key: 'write.rowHeight',
              onClick: dialog('rowHeight'),
              tooltip: 'write.rowHeightDots',
            },
          ]),
          <AutoFitMenu
            key="autofit"
            editor={editor}
            textWidth={textWidth}
            run={(build) => runAndFocus(editor, controller, build)}
          />,
        ],
      },
      {
        label: t('write.alignment'),
        items: [
          <DropdownButton
            key="cell-align"
            size="large"
            label={t('write.cellAlignment')}
            icon="alignCenter"
            menu={(close) => (
              <div className="table-cell-align" role="group" aria-label={t('write.cellAlignment')}>
                {(['top', 'center', 'bottom'] as const).flatMap((v) =>
                  (['left', 'center', 'right'] as const).map((h) => (
                    <button
                      key={v + h}
                      type="button"
                      className="fny-button"
                      title={t(`write.cellAlign.${v}.${h}`)}
                      aria-label={t(`write.cellAlign.${v}.${h}`)}
                      onClick={() => {
                        close();
                        run((c) => cellAlignment(c, v, h))();
                      }}
                    >
                      <span className={`table-align-mark v-${v} h-${h}`} />
                    </button>
                  )),
                )}
              </div>
            )}
          />,
          ...largeButtons(t, [
            {
              key: 'write.cellMargins',
              onClick: dialog('cellMargins'),
              tooltip: 'write.cellMarginsDots',
            },
          ]),
        ],
      },
      {
        label: t('write.data'),
        items: largeButtons(t, [
          {
            key: 'write.headerRow',
            onClick: run((c) => ({
              type: 'setRowProps',
              table: c.table,
              rows: [0],
              header: !header,
            })),
            tooltip: 'write.headerRowTip',
          },
          { key: 'write.w5.convertToText', onClick: dialog('tableToText') },
        ]),
      },
    ],
  };
}

const LOOK_LABELS: Record<LookKey, string> = {
  firstRow: 'write.look.headerRow',
  lastRow: 'write.look.totalRow',
  bandedRows: 'write.look.bandedRows',
  firstCol: 'write.look.firstColumn',
  lastCol: 'write.look.lastColumn',
  bandedCols: 'write.look.bandedColumns',
};
// The three columns of the options, in their order.
const LOOK_ORDER: LookKey[] = [
  'firstRow',
  'firstCol',
  'lastRow',
  'lastCol',
  'bandedRows',
  'bandedCols',
];

/** A style drawn as a 5 x 5 table in the look given. */
export function TableStylePreview({
  sheet,
  id,
  look,
}: {
  sheet: StyleSheet;
  id: string;
  look: TableLook;
}) {
  const style = resolveTableStyle(sheet, id);
  const cells = [];
  for (let r = 0; r < 5; r++)
    for (let c = 0; c < 5; c++) {
      const { cell, run } = formatCell(
        style,
        {},
        {},
        { row0: r, row1: r, col0: c, col1: c },
        5,
        5,
        look,
      );
      const borders = (cell.borders ?? {}) as JsonObject;
      const side = (name: string) => {
        const b = borders[name] as JsonObject | undefined;
        if (!b || b.style === 'none') return 'none';
        const width = Math.max(1, Math.round(Math.min(15, Number(b.width) || 0) / 15));
        return `${width}px solid ${colourCss(b.color) ?? '#000'}`;
      };
      cells.push(
        <span
          key={r * 5 + c}
          className="table-style-cell"
          style={{
            background: colourCss(cell.shading) ?? '#fff',
            borderTop: side('top'),
            borderLeft: side('left'),
            borderBottom: side('bottom'),
            borderRight: side('right'),
          }}
        >
          <span
            style={{
              background: colourCss(run.color) ?? '#9ca3af',
              height: run.bold === true ? 2 : 1,
            }}
          />
        </span>,
      );
    }
  return <span className="table-style-preview">{cells}</span>;
}

export function tableDesignTab({
  t,
  editor,
  controller,
  sheet,
  ui,
  ctx,
}: {
  t: Translate;
  editor: Editor;
  controller: SyncController;
  sheet: StyleSheet | null;
  ui: UiStore;
  ctx: TableContext;
}): RibbonTab {
  const run = (build: (c: TableContext) => WriteCommand | null) =>
    runAndFocus(editor, controller, build);
  const look = shownLook(ctx);
  const full = withBuiltIns(sheet);
  const previewLook = ctx.props.look == null ? STYLED_LOOK : look;
  const items = galleryEntries(sheet).map(({ id, name }) => ({
    id,
    label: name,
    preview: <TableStylePreview sheet={full} id={id} look={previewLook} />,
  }));
  const current = typeof ctx.props.style === 'string' ? ctx.props.style : null;
  const apply = (id: string) => run((c) => applyTableStyle(c, id));
  return {
    id: 'tableDesign',
    label: t('write.tableDesign'),
    contextual: { group: t('ribbon.ctx.tableTools'), color: TABLE_TOOLS_COLOR },
    groups: [
      {
        label: t('write.styleOptions'),
        items: [
          <div key="look" className="table-look-options">
            {LOOK_ORDER.map((key) => (
              <label key={key} className="fny-check-row">
                <input
                  type="checkbox"
                  checked={look[key]}
                  onChange={() => run((c) => toggleLook(c, key))}
                />
                <span>{t(LOOK_LABELS[key])}</span>
              </label>
            ))}
          </div>,
        ],
      },
      {
        label: t('write.tableStyles'),
        items: [
          <RibbonGallery
            key="styles"
            label={t('write.tableStyles')}
            icon="table"
            items={items.slice(0, 4)}
            selected={current}
            onSelect={apply}
          />,
          <DropdownButton
            key="more"
            label={t('write.moreTableStyles')}
            icon="more"
            menu={(close) => (
              <div
                className="table-style-menu"
                role="listbox"
                aria-label={t('write.moreTableStyles')}
              >
                {[
                  ...items,
                  {
                    id: '',
                    label: t('write.clearTableStyle'),
                    preview: <span className="table-style-preview" />,
                  },
                ].map((item) => (
                  <button
                    key={item.id || 'clear'}
                    type="button"
                    role="option"
                    aria-selected={(current ?? '') === item.id}
                    title={item.label}
                    onClick={() => {
                      close();
                      apply(item.id);
                    }}
                  >
                    {item.preview}
                    <span className="fny-gallery-label">{item.label}</span>
                  </button>
                ))}
              </div>
            )}
          />,
        ],
      },
      {
        label: t('write.borders'),
        items: [
          <ColorButton
            key="shading"
            label={t('write.shading')}
            kind="fill"
            onSelect={(color: Color | null) =>
              run((c) => cellShading(c, color as unknown as JsonObject | null))
            }
          />,
          <BordersMenu key="borders" ui={ui} run={run} />,
        ],
      },
      {
        label: t('write.w5.borderGroup'),
        items: [<PenControls key="pen" ui={ui} />],
      },
    ],
  };
}
