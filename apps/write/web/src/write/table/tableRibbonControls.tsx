// The table tabs' controls that keep state of their own or follow the pen:
// the Borders menu, the pen and the border painter and AutoFit. Each builds
// its command from the selection at click time.
import { useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import type { Node as PMNode } from '@tiptap/pm/model';
import { DropdownButton, RibbonButton } from '../../app/controls/buttons';
import { ColorButton } from '../../app/controls/colors';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { formatDecimal, type Color } from '../../app/controls/units';
import type { Translate } from '../../app/i18n/translator';
import type { WriteCommand } from '../commands';
import type { UiStore } from '../features/uiState';
import type { JsonObject } from '../model/types';
import { colourCss } from '../schema/css';
import type { TableContext } from '../schema/tableContext';
import { PEN_STYLES, PEN_WIDTHS } from '../formatDialogs/bordersForm';
import { contentWidths, PEN_PRESETS, penCss } from './borders';
import { autoFit, borderMenu, type BorderChoice, type BorderSide } from './operations';

type Run = (build: (c: TableContext) => WriteCommand | null) => void;

const BORDER_ENTRIES: [BorderChoice, string][] = [
  ['bottom', 'fmt.border.bottom'],
  ['top', 'fmt.border.top'],
  ['left', 'fmt.border.left'],
  ['right', 'fmt.border.right'],
  ['none', 'fmt.border.none'],
  ['all', 'fmt.border.all'],
  ['outside', 'fmt.border.outline'],
  ['inside', 'write.border.inside'],
  ['insideH', 'write.border.insideH'],
  ['insideV', 'write.border.insideV'],
];

const usePen = (ui: UiStore) => useSyncExternalStore(ui.subscribe, () => ui.getState().pen);

export function BordersMenu({ ui, run }: { ui: UiStore; run: Run }) {
  const t = useTranslate();
  const gridlines = useSyncExternalStore(ui.subscribe, () => ui.getState().gridlines);
  return (
    <DropdownButton
      label={t('fmt.borders')}
      icon="borders"
      showLabel
      testId="table-borders-menu"
      menu={[
        ...BORDER_ENTRIES.map(([choice, key]) => ({
          id: 'border-' + choice,
          label: t(key),
          onSelect: () => run((c) => borderMenu(c, choice, ui.getState().pen)),
        })),
        { separator: true as const },
        {
          id: 'border-gridlines',
          label: t('write.w5.viewGridlines'),
          checked: gridlines,
          onSelect: () => ui.set({ gridlines: !ui.getState().gridlines }),
        },
        {
          id: 'border-dialog',
          label: t('write.w5.bordersShadingDots'),
          onSelect: () => ui.openDialog('tableBorders'),
        },
      ]}
    />
  );
}

/** A pen's caption: "{style}, {n} pt". */
export function penLabel(t: Translate, pen: BorderSide, language: string) {
  return t('write.w5.penLabel', {
    style: t('write.borderStyle.' + pen.style),
    n: formatDecimal(pen.width / 20, 2, language),
  });
}

export function PenSample({ pen }: { pen: BorderSide }) {
  return <span className="table-pen-sample" style={{ borderTop: penCss(pen) }} />;
}

/** The pen presets, the pen's style, weight and colour, and the painter toggle. */
export function PenControls({ ui }: { ui: UiStore }) {
  const t = useTranslate();
  const language = useLanguage();
  const pen = usePen(ui);
  const painting = useSyncExternalStore(ui.subscribe, () => ui.getState().borderPainter);
  const setPen = (patch: Partial<BorderSide>) =>
    ui.set({ pen: { ...ui.getState().pen, ...patch } });
  return (
    <>
      <DropdownButton
        size="large"
        label={t('write.w5.borderStyles')}
        icon="borders"
        testId="table-border-styles"
        menu={(close) => (
          <div className="table-pen-presets" role="listbox" aria-label={t('write.w5.borderStyles')}>
            {PEN_PRESETS.map((preset, i) => (
              <button
                key={i}
                type="button"
                role="option"
                aria-selected={JSON.stringify(preset) === JSON.stringify(pen)}
                style={{ color: colourCss(preset.color) ?? undefined }}
                onClick={() => {
                  close();
                  ui.set({ pen: { ...preset }, borderPainter: true });
                }}
              >
                <PenSample pen={preset} />
                <span className="fny-gallery-label">{penLabel(t, preset, language)}</span>
              </button>
            ))}
          </div>
        )}
      />
      <div className="fny-stack table-pen-fields">
        <select
          aria-label={t('write.w5.lineStyle')}
          title={t('write.w5.lineStyle')}
          value={pen.style}
          onChange={(e) => setPen({ style: e.target.value })}
        >
          {PEN_STYLES.map((style) => (
            <option key={style} value={style}>
              {t('write.borderStyle.' + style)}
            </option>
          ))}
        </select>
        <select
          aria-label={t('write.w5.lineWeight')}
          title={t('write.w5.lineWeight')}
          value={pen.width}
          onChange={(e) => setPen({ width: Number(e.target.value) })}
        >
          {PEN_WIDTHS.map((w) => (
            <option key={w} value={w}>
              {t('write.ptValue', { n: formatDecimal(w / 20, 2, language) })}
            </option>
          ))}
        </select>
      </div>
      <ColorButton
        label={t('write.w5.penColor')}
        kind="text"
        testId="table-pen-color"
        value={pen.color as Color}
        onSelect={(color) => setPen({ color: (color ?? { kind: 'auto' }) as JsonObject })}
      />
      <RibbonButton
        size="large"
        label={t('write.w5.borderPainter')}
        tooltip={t('write.w5.borderPainterTip')}
        icon="painter"
        testId="table-border-painter"
        pressed={painting}
        onClick={() => ui.set({ borderPainter: !ui.getState().borderPainter })}
      />
    </>
  );
}

/** The on-screen element of a table, and its zoom (shown width over layout width). */
function tableElement(
  editor: Editor,
  ctx: TableContext,
): { table: HTMLElement; zoom: number } | null {
  const dom = editor.view.nodeDOM(ctx.pos);
  const table =
    dom instanceof HTMLElement ? (dom.matches('table') ? dom : dom.querySelector('table')) : null;
  if (!table) return null;
  const shown = table.getBoundingClientRect().width;
  return { table, zoom: table.offsetWidth > 0 && shown > 0 ? shown / table.offsetWidth : 1 };
}

/** Each grid column's rendered width in twips, from a cell spanning only it; 0 when none does. */
export function renderedColumnWidths(editor: Editor, ctx: TableContext): number[] {
  const found = tableElement(editor, ctx);
  const widths = Array.from({ length: ctx.cols }, () => 0);
  if (!found) return widths;
  ctx.node.forEach((_row, _o, r) => {
    for (let c = 0; c < ctx.cols; c++) {
      if (widths[c]) continue;
      const offset = ctx.map.map[r * ctx.cols + c]!;
      const rect = ctx.map.findCell(offset);
      if (rect.right - rect.left !== 1 || rect.top !== r) continue;
      const cell = editor.view.nodeDOM(ctx.pos + 1 + offset);
      if (cell instanceof HTMLElement)
        widths[c] = Math.round((cell.getBoundingClientRect().width / found.zoom) * 15);
    }
  });
  return widths;
}

let canvas: HTMLCanvasElement | null = null;

/** A text block's text width in twips, in its element's font; 7 px a character without a canvas. */
function measureText(editor: Editor, node: PMNode, pos: number): number {
  const text = node.textContent;
  const element = editor.view.nodeDOM(pos);
  let px = text.length * 7;
  try {
    canvas ??= document.createElement('canvas');
    const context = canvas.getContext('2d');
    if (context && element instanceof HTMLElement) {
      context.font = getComputedStyle(element).font;
      px = context.measureText(text).width;
    }
  } catch {
    // Measuring falls back to the character estimate.
  }
  return px * 15;
}

export function AutoFitMenu({
  editor,
  textWidth,
  run,
}: {
  editor: Editor;
  textWidth: number;
  run: Run;
}) {
  const t = useTranslate();
  const fit = (mode: 'contents' | 'window' | 'fixed') => () =>
    run((c) => {
      const widths =
        mode === 'contents'
          ? contentWidths(c, (node, pos) => measureText(editor, node, pos), textWidth)
          : renderedColumnWidths(editor, c);
      return autoFit(c, mode, widths);
    });
  return (
    <DropdownButton
      size="large"
      label={t('write.w5.autoFit')}
      icon="table"
      testId="table-autofit"
      menu={[
        { id: 'autofit-contents', label: t('write.w5.autoFitContents'), onSelect: fit('contents') },
        { id: 'autofit-window', label: t('write.w5.autoFitWindow'), onSelect: fit('window') },
        { id: 'autofit-fixed', label: t('write.w5.fixedWidth'), onSelect: fit('fixed') },
      ]}
    />
  );
}
