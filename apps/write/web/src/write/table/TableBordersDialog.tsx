// Borders and Shading for tables: a preset, a pen and a clickable preview
// edit the six sides of the whole table or of the selected cells; the
// Shading tab sets their fill. OK sends one command (a compound when the
// fill changed too), so one undo step undoes the dialog.
import { useState } from 'react';
import { ColorButton } from '../../app/controls/colors';
import { DialogButtons, FieldRow, TabStrip } from '../../app/controls/dialog';
import { formatDecimal, type Color } from '../../app/controls/units';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import type { JsonObject } from '../model/types';
import { borderCss } from '../schema/css';
import type { StyleSheet } from '../styles/resolve';
import type { SyncController } from '../sync/controller';
import {
  bordersDialogCommand,
  hasLine,
  PEN_STYLES,
  PEN_WIDTHS,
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
    <form
      className="fny-dialog-form"
      onSubmit={(e) => {
        e.preventDefault();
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
          <fieldset className="fny-fieldset">
            <legend>{t('write.setting')}</legend>
            {[...PRESETS, 'custom' as const].map((p) => (
              <label key={p} className="fny-check-row">
                <input
                  type="radio"
                  name="border-setting"
                  checked={preset === p}
                  onChange={() => {
                    if (p !== 'custom') setBorders(presetBorders(p, pen));
                  }}
                />
                <span>{t('write.w5.setting.' + p)}</span>
              </label>
            ))}
          </fieldset>
          <div className="table-borders-pen">
            <FieldRow label={t('write.borderStyle')}>
              <select value={pen.style} onChange={(e) => changePen({ style: e.target.value })}>
                {PEN_STYLES.map((style) => (
                  <option key={style} value={style}>
                    {t('write.borderStyle.' + style)}
                  </option>
                ))}
              </select>
            </FieldRow>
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
            <FieldRow label={t('write.borderWidth')}>
              <select
                value={pen.width}
                onChange={(e) => changePen({ width: Number(e.target.value) })}
              >
                {PEN_WIDTHS.map((w) => (
                  <option key={w} value={w}>
                    {t('write.ptValue', { n: formatDecimal(w / 20, 2, language) })}
                  </option>
                ))}
              </select>
            </FieldRow>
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
            <FieldRow label={t('write.w5.applyTo')}>
              <select
                value={wholeTable ? 'table' : 'cell'}
                onChange={(e) => setWholeTable(e.target.value === 'table')}
              >
                <option value="cell">{t('write.w5.applyCell')}</option>
                <option value="table">{t('write.w5.applyTable')}</option>
              </select>
            </FieldRow>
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
          <button type="button" className="fny-button" onClick={() => setFill(null)}>
            {t('write.w5.noColor')}
          </button>
        </FieldRow>
      )}
      <DialogButtons onClose={onClose} />
    </form>
  );
}
