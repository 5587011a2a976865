// The table dialogs: properties (with the floating position), converting
// text and tables, splitting a cell, row height and cell margins; borders
// and shading have a module of their own. Each works on the table context
// of the selection (text to table on the selected paragraphs) and stays
// closed without one; its OK sends the commands of the table operations.
import { useEffect, useState } from 'react';
import { Dialog, lengthOf, TabStrip } from '../../app/controls/dialog';
import {
  CheckRow,
  Choice,
  ChoiceRow,
  DialogForm,
  FieldRow,
  LengthRow,
  NumberRow,
  RadioGroup,
  RadioRow,
  wholeIn,
} from '../../app/controls/form';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { cmToTwips, twipsToCm } from '../../app/controls/units';
import type { TableSeparator } from '../commands/table';
import type { DialogHostProps } from '../features/dialogHosts';
import type { JsonObject } from '../model/types';
import type { SyncController } from '../sync/controller';
import { tableContext, type TableContext } from '../schema/tableContext';
import { TableBordersForm } from './TableBordersDialog';
import { formCommands, initialForm, type TablePropertiesForm } from './properties';
import {
  cellMargins,
  columnCount,
  convertTableToText,
  convertTextToTable,
  proposedSeparator,
  rowCount,
  selectedParagraphs,
  setRowHeight,
  splitCell,
  splitRowsFit,
  type TextParagraph,
} from './operations';

type Kind = TableSeparator['kind'];

function SeparatorGroup({
  kind,
  other,
  withParagraph,
  onKind,
  onOther,
}: {
  kind: Kind;
  other: string;
  withParagraph: boolean;
  onKind: (kind: Kind) => void;
  onOther: (text: string) => void;
}) {
  const t = useTranslate();
  const kinds: Kind[] = withParagraph
    ? ['paragraph', 'comma', 'tab', 'other']
    : ['comma', 'tab', 'other'];
  return (
    <RadioGroup
      legend={t('write.w5.separateAt')}
      name="separator"
      value={kind}
      options={kinds.map((k) => [k, t('write.w5.sep.' + k)] as const)}
      onChange={onKind}
    >
      <input
        type="text"
        maxLength={1}
        aria-label={t('write.w5.sep.otherChar')}
        disabled={kind !== 'other'}
        value={other}
        onChange={(e) => onOther(e.target.value)}
      />
    </RadioGroup>
  );
}

const separatorOf = (kind: Kind, other: string): TableSeparator =>
  kind === 'other' ? { kind, value: other.slice(0, 1) || '-' } : { kind };

/** The typed column count as it is used: 1..63, 1 for anything not a number. */
export function typedColumns(text: string): number {
  const n = Number(text.trim());
  return text.trim() === '' || !Number.isFinite(n) ? 1 : Math.max(1, Math.min(63, Math.round(n)));
}

function TextToTableForm({
  paragraphs,
  controller,
  onClose,
}: {
  paragraphs: TextParagraph[];
  controller: SyncController;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [kind, setKind] = useState<Kind>(() => proposedSeparator(paragraphs).kind);
  const [other, setOther] = useState('-');
  const separator = separatorOf(kind, other);
  const [cols, setCols] = useState(() => String(columnCount(paragraphs, separator)));
  useEffect(
    () => setCols(String(columnCount(paragraphs, separatorOf(kind, other)))),
    [kind, other, paragraphs],
  );
  const columns = typedColumns(cols);
  return (
    <DialogForm
      onClose={onClose}
      onSubmit={() => {
        onClose();
        const command = convertTextToTable(paragraphs, separator, columns);
        if (command) void controller.run(command);
      }}
    >
      <h3 className="fny-dialog-heading">{t('write.w5.tableSize')}</h3>
      <NumberRow label={t('write.numColumns')} min={1} max={63} value={cols} onChange={setCols} />
      <NumberRow
        label={t('write.numRows')}
        testId="text-to-table-rows"
        value={rowCount(paragraphs, separator, columns)}
      />
      <SeparatorGroup kind={kind} other={other} withParagraph onKind={setKind} onOther={setOther} />
    </DialogForm>
  );
}

// The other character is kept across openings of the table-to-text dialog.
let lastOther = '-';

function TableToTextForm({
  ctx,
  controller,
  onClose,
}: {
  ctx: TableContext;
  controller: SyncController;
  onClose: () => void;
}) {
  const [kind, setKind] = useState<Kind>('tab');
  const [other, setOther] = useState(lastOther);
  return (
    <DialogForm
      onClose={onClose}
      onSubmit={() => {
        lastOther = other;
        onClose();
        void controller.run(convertTableToText(ctx, separatorOf(kind, other)));
      }}
    >
      <SeparatorGroup
        kind={kind}
        other={other}
        withParagraph={false}
        onKind={setKind}
        onOther={setOther}
      />
    </DialogForm>
  );
}

function SplitCellsForm({
  ctx,
  controller,
  onClose,
}: {
  ctx: TableContext;
  controller: SyncController;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [cols, setCols] = useState('2');
  const [rows, setRows] = useState('1');
  const c = wholeIn(cols, 1, 63);
  const r = wholeIn(rows, 1, 99);
  const valid = c !== null && r !== null && !(c === 1 && r === 1) && splitRowsFit(ctx, r);
  return (
    <DialogForm
      valid={valid}
      onClose={onClose}
      onSubmit={() => {
        onClose();
        const command = splitCell(ctx, r!, c!);
        if (command) void controller.run(command);
      }}
    >
      <NumberRow label={t('write.numColumns')} min={1} value={cols} onChange={setCols} />
      <NumberRow label={t('write.numRows')} min={1} value={rows} onChange={setRows} />
    </DialogForm>
  );
}

type Rule = 'auto' | 'atLeast' | 'exact';

function RowHeightForm({
  ctx,
  controller,
  onClose,
}: {
  ctx: TableContext;
  controller: SyncController;
  onClose: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const own = ctx.rowProps.height as { value?: number; rule?: string } | undefined;
  const has = typeof own?.value === 'number' && own.value > 0;
  const [text, setText] = useState(() => twipsToCm(has ? own!.value! : 567, language));
  const [rule, setRule] = useState<Rule>(
    has ? (own!.rule === 'exact' ? 'exact' : 'atLeast') : 'auto',
  );
  const twips = cmToTwips(text);
  const valid = rule === 'auto' || (twips !== null && twips > 0);
  return (
    <DialogForm
      valid={valid}
      onClose={onClose}
      onSubmit={() => {
        onClose();
        void controller.run(
          setRowHeight(ctx, rule === 'auto' ? undefined : { value: Math.round(twips!), rule }),
        );
      }}
    >
      <FieldRow label={t('write.heightCm')}>
        <input
          type="text"
          inputMode="decimal"
          className="fny-length"
          disabled={rule === 'auto'}
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
      </FieldRow>
      <ChoiceRow
        label={t('write.rowHeightIs')}
        value={rule}
        options={[
          ['auto', t('write.auto')],
          ['atLeast', t('write.atLeast')],
          ['exact', t('write.exactly')],
        ]}
        onChange={setRule}
      />
    </DialogForm>
  );
}

/**
 * A size a check box switches on: its value as a length (or a percent), and
 * optionally a selection beside it, both disabled while it is off.
 */
function SizeBlock<V extends string>({
  label,
  on,
  onToggle,
  valueLabel,
  value,
  percent = false,
  onValue,
  choice,
}: {
  label: string;
  on: boolean;
  onToggle: (on: boolean) => void;
  valueLabel: string;
  value: number;
  percent?: boolean;
  onValue: (value: number) => void;
  choice?: { label: string; value: V; options: [V, string][]; onChange: (value: V) => void };
}) {
  const t = useTranslate();
  return (
    <>
      <CheckRow label={t(label)} checked={on} onChange={onToggle} />
      {percent ? (
        <NumberRow
          label={t(valueLabel)}
          min={0}
          max={600}
          disabled={!on}
          value={value}
          // An empty or unreadable percent counts as none.
          onChange={(text) => onValue(Number(text) || 0)}
        />
      ) : (
        <LengthRow label={t(valueLabel)} value={value} disabled={!on} onChange={onValue} />
      )}
      {choice && (
        <ChoiceRow
          label={t(choice.label)}
          disabled={!on}
          value={choice.value}
          options={choice.options.map(([v, key]) => [v, t(key)] as const)}
          onChange={choice.onChange}
        />
      )}
    </>
  );
}

const POSITION_SPECS = ['start', 'center', 'end', 'inside', 'outside'] as const;
const DISTANCES = [
  ['topFromText', 'write.topCm'],
  ['leftFromText', 'write.leftCm'],
  ['bottomFromText', 'write.bottomCm'],
  ['rightFromText', 'write.rightCm'],
] as const;

/** The floating table's position: where it goes in each direction and how far text keeps off. */
function PositioningBox({
  position,
  onChange,
}: {
  position: JsonObject;
  onChange: (position: JsonObject) => void;
}) {
  const t = useTranslate();
  const set = (key: string, value: unknown) => {
    const next = { ...position };
    if (value === undefined) delete next[key];
    else next[key] = value as JsonObject[string];
    onChange(next);
  };
  const num = (key: string) => (typeof position[key] === 'number' ? (position[key] as number) : 0);
  const axis = (dir: 'h' | 'v') => {
    const spec = dir === 'h' ? 'xSpec' : 'ySpec';
    const anchor = dir === 'h' ? 'horzAnchor' : 'vertAnchor';
    const offset = dir === 'h' ? 'x' : 'y';
    const current = typeof position[spec] === 'string' ? (position[spec] as string) : '';
    const anchors: [string, string][] = [
      ['margin', 'write.w5.anchor.margin'],
      ['page', 'write.w5.anchor.page'],
      ['text', dir === 'h' ? 'write.w5.anchor.text' : 'write.w5.anchor.paragraph'],
    ];
    const anchorValue =
      typeof position[anchor] === 'string' ? position[anchor] : dir === 'h' ? 'text' : 'margin';
    return (
      <fieldset className="fny-fieldset">
        <legend>{t(dir === 'h' ? 'write.w5.horizontal' : 'write.w5.vertical')}</legend>
        <Choice
          label={t(dir === 'h' ? 'write.w5.horizontal' : 'write.w5.vertical')}
          value={current}
          options={[
            ['', t('write.w5.pos.offset')],
            ...POSITION_SPECS.map((v) => [v, t(`write.w5.pos.${dir}.${v}`)] as const),
          ]}
          onChange={(v) => set(spec, v || undefined)}
        />
        <FieldRow label={t('write.w5.relativeTo')}>
          <Choice
            label={t(dir === 'h' ? 'write.w5.hRelativeTo' : 'write.w5.vRelativeTo')}
            value={String(anchorValue)}
            options={anchors.map(([v, key]) => [v, t(key)] as const)}
            onChange={(v) => set(anchor, v)}
          />
        </FieldRow>
        {current === '' && (
          <LengthRow
            label={t(dir === 'h' ? 'write.w5.hPosition' : 'write.w5.vPosition')}
            value={num(offset)}
            signed
            onChange={(v) => set(offset, Math.round(v))}
          />
        )}
      </fieldset>
    );
  };
  return (
    <fieldset className="fny-fieldset table-positioning" data-testid="table-positioning">
      <legend>{t('write.w5.tablePositioning')}</legend>
      {axis('h')}
      {axis('v')}
      <fieldset className="fny-fieldset">
        <legend>{t('write.w5.distanceFromText')}</legend>
        {DISTANCES.map(([key, label]) => (
          <LengthRow
            key={key}
            label={t(label)}
            value={num(key)}
            onChange={(v) => set(key, Math.round(v))}
          />
        ))}
      </fieldset>
      <CheckRow
        label={t('write.w5.allowOverlap')}
        checked={position.overlap !== false}
        // Overlapping is the default, which the document leaves unwritten.
        onChange={(on) => set('overlap', on ? undefined : false)}
      />
    </fieldset>
  );
}

type PropsTab = 'table' | 'row' | 'column' | 'cell';
// The tab last shown stays selected when the dialog opens again.
let lastPropsTab: PropsTab = 'table';

function TablePropsForm({
  ctx,
  controller,
  onClose,
}: {
  ctx: TableContext;
  controller: SyncController;
  onClose: () => void;
}) {
  const t = useTranslate();
  const [initial] = useState(() => initialForm(ctx));
  const [form, setForm] = useState(initial);
  const [tab, setTab] = useState<PropsTab>(lastPropsTab);
  // The positioning box starts hidden on every opening.
  const [positioning, setPositioning] = useState(false);
  const set = (patch: Partial<TablePropertiesForm>) => setForm((f) => ({ ...f, ...patch }));
  const radio = <K extends keyof TablePropertiesForm>(
    key: K,
    value: TablePropertiesForm[K],
    label: string,
  ) => (
    <RadioRow
      key={String(value)}
      name={String(key)}
      label={t(label)}
      checked={form[key] === value}
      onSelect={() => set({ [key]: value } as Partial<TablePropertiesForm>)}
    />
  );
  const check = (key: 'autoResize' | 'header', label: string) => (
    <CheckRow label={t(label)} checked={form[key]} onChange={(on) => set({ [key]: on })} />
  );
  return (
    <DialogForm
      onClose={onClose}
      onSubmit={() => {
        onClose();
        const command = formCommands(ctx, initial, form);
        if (command) void controller.run(command);
      }}
    >
      <TabStrip
        label={t('write.tableProperties')}
        tabs={(['table', 'row', 'column', 'cell'] as const).map(
          (id) => [id, t('write.w5.tab.' + id)] as const,
        )}
        value={tab}
        onChange={(id) => {
          lastPropsTab = id;
          setTab(id);
        }}
      />
      {tab === 'table' && (
        <>
          <h3 className="fny-dialog-heading">{t('write.w5.size')}</h3>
          <SizeBlock
            label="write.w5.preferredWidth"
            on={form.widthOn}
            onToggle={(on) =>
              set({
                widthOn: on,
                ...(on && form.width === 0 ? { width: 9026, widthUnit: 'twips' } : {}),
              })
            }
            valueLabel="write.w5.widthValue"
            value={form.width}
            percent={form.widthUnit === 'pct'}
            onValue={(width) => set({ width })}
            choice={{
              label: 'write.w5.measureIn',
              value: form.widthUnit,
              options: [
                ['twips', 'write.w5.unit.cm'],
                ['pct', 'write.w5.unit.percent'],
              ],
              onChange: (unit) => set({ widthUnit: unit, width: unit === 'pct' ? 100 : 9026 }),
            }}
          />
          <fieldset className="fny-fieldset">
            <legend>{t('fmt.alignment')}</legend>
            {radio('alignment', 'left', 'write.left')}
            {radio('alignment', 'center', 'write.centered')}
            {radio('alignment', 'right', 'write.right')}
          </fieldset>
          <LengthRow
            label={t('write.indentFromLeft')}
            value={form.indent}
            disabled={form.alignment !== 'left'}
            onChange={(indent) => set({ indent })}
          />
          <fieldset className="fny-fieldset">
            <legend>{t('write.w5.textWrapping')}</legend>
            {radio('wrap', 'none', 'write.w5.wrap.none')}
            {radio('wrap', 'around', 'write.w5.wrap.around')}
            <button
              type="button"
              className="fny-button"
              disabled={form.wrap !== 'around'}
              aria-expanded={positioning && form.wrap === 'around'}
              onClick={() => setPositioning((on) => !on)}
            >
              {t('write.w5.positioning')}
            </button>
          </fieldset>
          {positioning && form.wrap === 'around' && (
            <PositioningBox position={form.position} onChange={(position) => set({ position })} />
          )}
          {check('autoResize', 'write.autoResize')}
        </>
      )}
      {tab === 'row' && (
        <>
          <SizeBlock
            label="write.w5.specifyHeight"
            on={form.heightOn}
            onToggle={(on) =>
              set({ heightOn: on, ...(on && form.height === 0 ? { height: 567 } : {}) })
            }
            valueLabel="write.w5.heightValue"
            value={form.height}
            onValue={(height) => set({ height })}
            choice={{
              label: 'write.w5.rowHeightIs',
              value: form.heightRule,
              options: [
                ['atLeast', 'write.w5.atLeast'],
                ['exact', 'write.w5.exactly'],
              ],
              onChange: (heightRule) => set({ heightRule }),
            }}
          />
          <h3 className="fny-dialog-heading">{t('write.w5.options')}</h3>
          <CheckRow
            label={t('write.allowRowBreak')}
            checked={!form.cantSplit}
            onChange={(on) => set({ cantSplit: !on })}
          />
          {check('header', 'write.repeatHeaderRow')}
        </>
      )}
      {tab === 'column' && (
        <>
          <SizeBlock
            label="write.w5.preferredWidth"
            on={form.colWidthOn}
            onToggle={(colWidthOn) => set({ colWidthOn })}
            valueLabel="write.w5.columnWidth"
            value={form.colWidth}
            onValue={(colWidth) => set({ colWidth })}
          />
        </>
      )}
      {tab === 'cell' && (
        <fieldset className="fny-fieldset">
          <legend>{t('write.w5.verticalAlignment')}</legend>
          {radio('vAlign', 'top', 'write.w5.valign.top')}
          {radio('vAlign', 'center', 'write.w5.valign.center')}
          {radio('vAlign', 'bottom', 'write.w5.valign.bottom')}
        </fieldset>
      )}
    </DialogForm>
  );
}

const SIDES = ['top', 'bottom', 'left', 'right'] as const;
const DEFAULT_MARGINS = { top: 0, left: 108, bottom: 0, right: 108 };

function CellMarginsForm({
  ctx,
  controller,
  onClose,
}: {
  ctx: TableContext;
  controller: SyncController;
  onClose: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const own = (ctx.props.cellMargins ?? {}) as Partial<Record<(typeof SIDES)[number], number>>;
  const [texts, setTexts] = useState(() =>
    Object.fromEntries(
      SIDES.map((side) => [side, twipsToCm(own[side] ?? DEFAULT_MARGINS[side], language)]),
    ),
  );
  const values = Object.fromEntries(SIDES.map((side) => [side, lengthOf(texts[side] ?? '')]));
  const valid = SIDES.every((side) => values[side] !== null);
  return (
    <DialogForm
      valid={valid}
      onClose={onClose}
      onSubmit={() => {
        onClose();
        const margins = Object.fromEntries(SIDES.map((side) => [side, Math.round(values[side]!)]));
        void controller.run(cellMargins(ctx, margins as typeof DEFAULT_MARGINS));
      }}
    >
      <p className="fny-dialog-note">{t('write.defaultCellMargins')}</p>
      {SIDES.map((side) => (
        <FieldRow key={side} label={t(`write.${side}Cm`)}>
          <input
            type="text"
            inputMode="decimal"
            className="fny-length"
            aria-invalid={values[side] === null || undefined}
            value={texts[side]}
            onChange={(e) => setTexts((all) => ({ ...all, [side]: e.target.value }))}
          />
        </FieldRow>
      ))}
    </DialogForm>
  );
}

const TABLE_DIALOGS = {
  tableProps: { title: 'write.tableProperties', width: '26rem', testId: 'table-props-dialog' },
  tableBorders: { title: 'write.bordersShading', width: '30rem', testId: 'table-borders-dialog' },
  tableToText: { title: 'write.w5.tableToText', width: '20rem', testId: 'table-to-text-dialog' },
  splitCells: { title: 'write.splitCells', width: '16rem', testId: 'split-cells-dialog' },
  rowHeight: { title: 'write.rowHeight', width: '18rem', testId: 'row-height-dialog' },
  cellMargins: { title: 'write.cellMargins', width: '18rem', testId: 'cell-margins-dialog' },
} as const;

/** The table dialog the UI state names, when the selection allows it. */
export function TableDialogs({ dialog, editor, controller, features, onClose }: DialogHostProps) {
  const t = useTranslate();
  const sheet = features.styleSheet;
  const tableDialog =
    dialog !== null && dialog in TABLE_DIALOGS ? (dialog as keyof typeof TABLE_DIALOGS) : null;
  const ctx = tableDialog && editor ? tableContext(editor.state) : null;
  const paragraphs = dialog === 'textToTable' && editor ? selectedParagraphs(editor.state) : [];
  const textToTable = dialog === 'textToTable' && paragraphs.length > 0;
  const stays = (tableDialog !== null && ctx !== null) || textToTable;
  useEffect(() => {
    if ((tableDialog !== null || dialog === 'textToTable') && !stays) onClose();
  }, [tableDialog, dialog, stays, onClose]);
  if (textToTable)
    return (
      <Dialog
        open
        title={t('write.w5.textToTable')}
        onClose={onClose}
        width="20rem"
        testId="text-to-table-dialog"
      >
        <TextToTableForm paragraphs={paragraphs} controller={controller} onClose={onClose} />
      </Dialog>
    );
  if (!tableDialog || !ctx) return null;
  const { title, width, testId } = TABLE_DIALOGS[tableDialog];
  if (tableDialog === 'tableBorders')
    return (
      <Dialog open title={t(title)} onClose={onClose} width={width} testId={testId}>
        <TableBordersForm ctx={ctx} sheet={sheet} controller={controller} onClose={onClose} />
      </Dialog>
    );
  const Form = {
    tableProps: TablePropsForm,
    tableToText: TableToTextForm,
    splitCells: SplitCellsForm,
    rowHeight: RowHeightForm,
    cellMargins: CellMarginsForm,
  }[tableDialog];
  return (
    <Dialog open title={t(title)} onClose={onClose} width={width} testId={testId}>
      <Form ctx={ctx} controller={controller} onClose={onClose} />
    </Dialog>
  );
}
