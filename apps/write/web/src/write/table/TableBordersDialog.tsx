// Borders and Shading for tables: a preset, a pen and a clickable preview
// edit the six sides of the whole table or of the selected cells; the
// Shading tab sets their fill. OK sends one command (a compound when the
// fill changed too), so one undo step undoes the dialog.
import { useState } from 'react';
import { ColorButton } from '../../app/controls/colors';
import { FieldRow, TabStrip } from '../../app/controls/dialog';
import { ChoiceRow, DialogButton, DialogForm, RadioGroup } from '../../app/controls/form';
import { formatDecimal, type Color } from '../../app/controls/units';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { JsonObject } from '../model/types';
import { borderCss } from '../schema/css';
import type { StyleSheet } from '../styles/resolve';
import type { SyncController } from '../sync/controller';
import { PEN_STYLES, PEN_WIDTHS } from '../formatDialogs/bordersForm';
import {
  bordersDialogCommand,
  hasLine,
  presetBorders,
  presetOf,
  PRESETS,
  startingBorders,
  startingPen,
  startingShading,
  TABLE_SIDES,
  type TableBorders,
  type TableSide,
} from './borders';
import type { TableContext } from '../schema/tableContext';
import { NO_BORDER, type BorderSide } from './operations';

/** The preview: the table's frame with its inside lines, each side a strip that toggles it. */
function BordersPreview({
  borders,
  inside,
  onToggle,
}: {
  borders: TableBorders;
  inside: boolean;
  onToggle: (side: TableSide) => void;
}) {
  const t = useTranslate();
  const line = (side: TableSide) => borderCss(borders[side]) ?? '1px dashed #c8c8c8';
  const sides = TABLE_SIDES.filter((s) => inside || (s !== 'insideH' && s !== 'insideV'));
  return (
    <div className="table-borders-preview" role="group" aria-label={t('write.preview')}>
      <div
        className="table-borders-frame"
        style={{
          borderTop: line('top'),
          borderBottom: line('bottom'),
          borderLeft: line('left'),
          borderRight: line('right'),
        }}
      >
        {inside && (
          <>
            <span className="table-borders-inside-h" style={{ borderTop: line('insideH') }} />
            <span className="table-borders-inside-v" style={{ borderLeft: line('insideV') }} />
          </>
        )}
      </div>
      {sides.map((side) => (
        <button
          key={side}
          type="button"
          className={'table-borders-strip strip-' + side}
          aria-label={t('write.w5.line.' + side)}
          title={t('write.w5.line.' + side)}
          aria-pressed={hasLine(borders[side])}
          onClick={() => onToggle(side)}
        />
      ))}
    </div>
  );
}

export function TableBordersForm({
  ctx,
  sheet,
  controller,
  onClose,
}: {
  ctx: TableContext;
  sheet: StyleSheet | null;
  controller: SyncController;
  onClose: () => void;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const [start] = useState(() => startingBorders(ctx, sheet));
  const [startFill] = useState(() => startingShading(ctx));
  const [borders, setBorders] = useState<TableBorders>(start.borders);
  const [pen, setPen] = useState<BorderSide>(() => startingPen(start.borders));
  const [wholeTable, setWholeTable] = useState(start.wholeTable);
  const [fill, setFill] = useState<JsonObject | null>(startFill);
  const [tab, setTab] = useState<'borders' | 'shading'>('borders');
  const preset = presetOf(borders, pen);
  const changePen = (patch: Partial<BorderSide>) => setPen((p) => ({ ...p, ...patch }));
  return (
    <DialogForm
      onClose={onClose}
      onSubmit={() => {
        onClose();
        const command = bordersDialogCommand(ctx, {
          borders,
          wholeTable,
          bordersChanged: JSON.stringify(borders) !== JSON.stringify(start.borders),
          shading: fill,
          shadingChanged: JSON.stringify(fill) !== JSON.stringify(startFill),
        });
        if (command) void controller.run(command);
      }}
    >
      <TabStrip
        label={t('write.bordersShading')}
        tabs={[
          ['borders', t('write.borders')],
          ['shading', t('write.shading')],
        ]}
        value={tab}
        onChange={setTab}
      />
      {tab === 'borders' ? (
        <div className="table-borders-tab">
          <RadioGroup
            legend={t('write.setting')}
            name="border-setting"
            value={preset}
            options={[...PRESETS, 'custom' as const].map(
              (p) => [p, t('write.w5.setting.' + p)] as const,
            )}
            onChange={(p) => {
              if (p !== 'custom') setBorders(presetBorders(p, pen));
            }}
          />
          <div className="table-borders-pen">
            <ChoiceRow
              label={t('write.borderStyle')}
              value={pen.style}
              options={PEN_STYLES.map((style) => [style, t('write.borderStyle.' + style)] as const)}
              onChange={(style: string) => changePen({ style })}
            />
            <FieldRow label={t('write.borderColor')}>
              <ColorButton
                label={t('write.borderColor')}
                kind="text"
                value={pen.color as Color}
                onSelect={(color) =>
                  changePen({ color: (color ?? { kind: 'auto' }) as JsonObject })
                }
              />
            </FieldRow>
            <ChoiceRow
              label={t('write.borderWidth')}
              value={pen.width}
              options={PEN_WIDTHS.map(
                (w) => [w, t('write.ptValue', { n: formatDecimal(w / 20, 2, language) })] as const,
              )}
              onChange={(width: number) => changePen({ width })}
            />
          </div>
          <div className="table-borders-side">
            <h3 className="fny-dialog-heading">{t('write.preview')}</h3>
            <p className="fny-dialog-note">{t('write.w5.previewHint')}</p>
            <BordersPreview
              borders={borders}
              inside={wholeTable || ctx.cells.length > 1}
              onToggle={(side) =>
                setBorders((b) => ({ ...b, [side]: hasLine(b[side]) ? NO_BORDER : pen }))
              }
            />
            <ChoiceRow
              label={t('write.w5.applyTo')}
              value={wholeTable ? 'table' : 'cell'}
              options={[
                ['cell', t('write.w5.applyCell')],
                ['table', t('write.w5.applyTable')],
              ]}
              onChange={(to) => setWholeTable(to === 'table')}
            />
          </div>
        </div>
      ) : (
        <FieldRow label={t('write.w5.fill')}>
          <ColorButton
            label={t('write.w5.fill')}
            kind="fill"
            testId="table-borders-fill"
            value={fill as Color | null}
            onSelect={(color) => setFill(color as JsonObject | null)}
          />
          <DialogButton onClick={() => setFill(null)}>{t('write.w5.noColor')}</DialogButton>
        </FieldRow>
      )}
    </DialogForm>
  );
}
