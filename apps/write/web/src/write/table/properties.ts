// The table properties form: built from the table context and the column
// widths in use, and turned back into the commands that change what the
// user changed, in one compound.
import { combine, type WriteCommand } from '../commands';
import type { JsonObject } from '../model/types';
import { widthsInUse, type TableContext } from '../schema/tableContext';
import { DEFAULT_POSITION } from './operations';

export interface TablePropertiesForm {
  alignment: 'left' | 'center' | 'right';
  indent: number;
  widthOn: boolean;
  widthUnit: 'twips' | 'pct';
  width: number;
  wrap: 'none' | 'around';
  position: JsonObject;
  autoResize: boolean;
  heightOn: boolean;
  height: number;
  heightRule: 'atLeast' | 'exact';
  cantSplit: boolean;
  header: boolean;
  colWidthOn: boolean;
  colWidth: number;
  vAlign: 'top' | 'center' | 'bottom';
}

const obj = (v: unknown): JsonObject => (v && typeof v === 'object' ? (v as JsonObject) : {});
const num = (v: unknown, fallback: number) => (typeof v === 'number' ? v : fallback);

export function initialForm(ctx: TableContext, textWidth?: number): TablePropertiesForm {
  const { props, rowProps } = ctx;
  const width = obj(props.width);
  const height = obj(rowProps.height);
  const heightValue = num(height.value, 0);
  const colWidth = widthsInUse(ctx, textWidth)[ctx.col] ?? 0;
  const cell = ctx.node.nodeAt(ctx.map.map[ctx.row * ctx.cols + ctx.col]!);
  const vAlign = obj(cell?.attrs.extra).verticalAlign;
  const alignment = props.alignment;
  return {
    alignment: alignment === 'center' || alignment === 'right' ? alignment : 'left',
    indent: num(props.indent, 0),
    widthOn: width.kind === 'pct' || width.kind === 'twips',
    widthUnit: width.kind === 'pct' ? 'pct' : 'twips',
    width:
      width.kind === 'pct'
        ? num(width.value, 0) / 50
        : width.kind === 'twips'
          ? num(width.value, 0)
          : 0,
    wrap: props.floating != null ? 'around' : 'none',
    position: props.floating != null ? obj(props.floating) : { ...DEFAULT_POSITION },
    autoResize: props.layout == null || props.layout === 'autofit',
    heightOn: heightValue > 0,
    height: heightValue,
    heightRule: height.rule === 'exact' ? 'exact' : 'atLeast',
    cantSplit: rowProps.cantSplit === true,
    header: rowProps.header === true,
    colWidthOn: colWidth > 0,
    colWidth,
    vAlign: vAlign === 'center' || vAlign === 'bottom' ? vAlign : 'top',
  };
}

const samePosition = (a: JsonObject, b: JsonObject) =>
  [...new Set([...Object.keys(a), ...Object.keys(b)])].every(
    (k) => JSON.stringify(a[k] ?? null) === JSON.stringify(b[k] ?? null),
  );

/** The commands for what changed between the opened and the submitted form; null for nothing. */
export function formCommands(
  ctx: TableContext,
  before: TablePropertiesForm,
  after: TablePropertiesForm,
  textWidth?: number,
): WriteCommand | null {
  const commands: WriteCommand[] = [];
  const patch: JsonObject = {};
  if (after.alignment !== before.alignment) patch.alignment = after.alignment;
  if (after.indent !== before.indent) patch.indent = Math.round(after.indent);
  if (after.autoResize !== before.autoResize) patch.layout = after.autoResize ? 'autofit' : 'fixed';
  if (
    after.widthOn !== before.widthOn ||
    after.width !== before.width ||
    after.widthUnit !== before.widthUnit
  )
    patch.width = !after.widthOn
      ? { kind: 'auto' }
      : after.widthUnit === 'pct'
        ? { kind: 'pct', value: Math.round(Math.min(600, Math.max(0, after.width)) * 50) }
        : { kind: 'twips', value: Math.max(0, Math.round(after.width)) };
  const widths = widthsInUse(ctx, textWidth);
  if (
    after.colWidthOn &&
    after.colWidth > 0 &&
    (after.colWidth !== before.colWidth || after.colWidthOn !== before.colWidthOn) &&
    widths.length === ctx.cols
  ) {
    for (const c of ctx.colIndices) widths[c] = Math.round(after.colWidth);
    patch.colWidths = widths;
  }
  if (Object.keys(patch).length) commands.push({ type: 'setTableProps', table: ctx.table, patch });
  if (
    after.wrap !== before.wrap ||
    (after.wrap === 'around' && !samePosition(after.position, before.position))
  )
    commands.push({
      type: 'setTableWrap',
      table: ctx.table,
      floating: after.wrap === 'around' ? after.position : null,
    });
  const heightChanged =
    after.heightOn !== before.heightOn ||
    after.height !== before.height ||
    after.heightRule !== before.heightRule;
  if (heightChanged || after.cantSplit !== before.cantSplit || after.header !== before.header) {
    const row: WriteCommand = { type: 'setRowProps', table: ctx.table, rows: ctx.rowIndices };
    if (heightChanged)
      row.height =
        after.heightOn && after.height > 0
          ? { value: Math.round(after.height), rule: after.heightRule }
          : { value: 0, rule: 'atLeast' };
    if (after.cantSplit !== before.cantSplit) row.cantSplit = after.cantSplit;
    if (after.header !== before.header) row.header = after.header;
    commands.push(row);
  }
  if (after.vAlign !== before.vAlign)
    commands.push({
      type: 'setCellProps',
      cells: ctx.cells,
      patch: { verticalAlign: after.vAlign },
    });
  return combine(commands);
}
