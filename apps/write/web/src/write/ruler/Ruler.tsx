// The horizontal ruler: the text column of the paragraph at the cursor (one
// segment per column in a multi-column section) with its indent markers and
// tab stops, and the column borders of the table at the cursor. Clicking adds
// a stop, dragging moves one or, released below the ruler, removes it;
// dragging a marker previews the indents (or the table's columns) and sets
// them on release. Markers and stops take the focus too: the arrow keys move
// them by the unit's grid (with Alt by a pixel), Delete removes a stop.
import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  useSyncExternalStore,
  type KeyboardEvent as ReactKeyboardEvent,
  type PointerEvent as ReactPointerEvent,
} from 'react';
import type { Editor } from '@tiptap/core';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import type { TabStop } from '../model/props';
import { selectedParagraphs } from '../styles/directFormatting';
import { applyParagraphChange } from '../formatDialogs/paragraphForm';
import {
  effectiveParagraph,
  effectiveTabs,
  moveStopPatch,
  STOP_KINDS,
  type StopKind,
} from '../styles/tabStops';
import {
  DROP_BELOW_PX,
  dragIndent,
  formatUnit,
  indentOfRuler,
  markerPositions,
  MIN_MOVE,
  pointerTwips,
  rulerIndentOf,
  rulerUnitFor,
  snapIndent,
  snapTab,
  TAB_SNAP,
  ticks,
  TWIPS_PER_PX,
  indentGrid,
  type IndentMarker,
  type RulerIndent,
} from './rulerModel';
import { borderPositions, movedBorder, rulerTable } from './tableMarkers';
import { tableContext } from '../schema/tableContext';
import { previewTransaction } from './rulerPreview';
import { caretColumnSegments } from '../pages/sectionSetup';
import './ruler.css';

interface Column {
  /** Screen pixels from the ruler's left edge. */
  left: number;
  /** Twips. */
  width: number;
  /** Screen pixels from the ruler's left edge to the left of the section's columns. */
  origin: number;
}

/** What the ruler shows for the paragraph at the cursor. */
function cursorParagraph(editor: Editor, features: WriteFeatures, controller: SyncController) {
  const first = selectedParagraphs(editor.state)[0];
  const $from = editor.state.selection.$from;
  const at =
    first ??
    ($from.parent.isTextblock ? { node: $from.parent, pos: $from.before($from.depth) } : null);
  if (!at) return null;
  const props = effectiveParagraph(features.styleSheet, at.node);
  return {
    pos: at.pos,
    indent: rulerIndentOf(props.indent),
    tabs: effectiveTabs(features.styleSheet, at.node),
    segments: caretColumnSegments(editor.state, controller.sections, controller.page),
    table: rulerTable(editor.state, controller.page),
  };
}

/** The text column of the paragraph at `pos`, measured on the page; null when it is not rendered. */
function measureColumn(
  editor: Editor,
  pos: number,
  ruler: HTMLElement,
  zoom: number,
): Column | null {
  const el = editor.view.nodeDOM(pos);
  if (!(el instanceof HTMLElement)) return null;
  const rect = el.getBoundingClientRect();
  if (rect.width === 0) return null;
  const style = getComputedStyle(el);
  const ml = parseFloat(style.marginLeft) || 0;
  const mr = parseFloat(style.marginRight) || 0;
  const rulerLeft = ruler.getBoundingClientRect().left;
  const left = rect.left - ml * zoom - rulerLeft;
  // Columns are laid out from the left of the section's column container.
  const columns = el.closest('.section-columns')?.getBoundingClientRect();
  return {
    left,
    width: Math.round((rect.width / zoom + ml + mr) * TWIPS_PER_PX),
    origin: columns ? columns.left - rulerLeft : left,
  };
}

type Drag =
  | { kind: 'tab'; stop: TabStop; at: number; off: boolean }
  | { kind: 'indent'; marker: IndentMarker; start: RulerIndent; indent: RulerIndent }
  | {
      kind: 'column';
      table: number;
      column: number;
      from: number;
      start: number[];
      widths: number[];
    };

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

/** How far an arrow key moves a marker: a step of its grid, or one pixel with Alt. */
function keyStep(e: ReactKeyboardEvent, grid: number): number {
  const sign = e.key === 'ArrowLeft' ? -1 : e.key === 'ArrowRight' ? 1 : 0;
  return sign * (e.altKey ? TWIPS_PER_PX : grid);
}

/** The left edge of the table at `pos`, in screen pixels from the ruler's left; null when not rendered. */
function tableLeft(editor: Editor, pos: number, ruler: HTMLElement): number | null {
  const dom = editor.view.nodeDOM(pos);
  const table =
    dom instanceof HTMLTableElement
      ? dom
      : dom instanceof HTMLElement
        ? dom.querySelector('table')
        : null;
  if (!table) return null;
  return table.getBoundingClientRect().left - ruler.getBoundingClientRect().left;
}

export function Ruler({
  editor,
  controller,
  features,
  zoom,
}: {
  editor: Editor;
  controller: SyncController;
  features: WriteFeatures;
  zoom: number;
}) {
  const t = useTranslate();
  const language = useLanguage();
  const { ui } = features;
  const stored = useSyncExternalStore(ui.subscribe, () => ui.getState().options.rulerUnit);
  const unit = rulerUnitFor(stored, language);
  const paragraph = useEditorSelector(editor, (e) => cursorParagraph(e, features, controller));
  const ref = useRef<HTMLDivElement>(null);
  const [column, setColumn] = useState<Column | null>(null);
  const [tableAt, setTableAt] = useState<number | null>(null);
  const [kind, setKind] = useState<StopKind>('left');
  const [drag, setDrag] = useState<Drag | null>(null);
  const sentWidths = useRef<{ table: number; from: number[]; to: number[] } | null>(null);
  // A window resize moves the page under the ruler.
  const [, setResized] = useState(0);
  useEffect(() => {
    const onResize = () => setResized((n) => n + 1);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  // Measured after every render (a resize renders again); equal columns keep their state.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const ruler = ref.current;
    if (!ruler || !paragraph) return setColumn(null);
    const next = measureColumn(editor, paragraph.pos, ruler, zoom);
    setColumn((c) => (JSON.stringify(c) === JSON.stringify(next) ? c : next));
    setTableAt(paragraph.table ? tableLeft(editor, paragraph.table.pos, ruler) : null);
  });
  const twipsAt = (clientX: number) =>
    column && ref.current
      ? pointerTwips(clientX - ref.current.getBoundingClientRect().left - column.left, zoom)
      : 0;
  const blocks = () =>
    selectedParagraphs(editor.state)
      .map(({ node }) => node.attrs.id as unknown)
      .filter((id): id is number => typeof id === 'number');
  const sendTabs = (tabs: TabStop[]) => {
    const ids = blocks();
    if (ids.length)
      void controller.run({ type: 'setParagraphProps', blocks: ids, patch: { tabs } });
  };
  if (!column || !paragraph) return <div ref={ref} className="write-ruler" data-testid="ruler" />;
  const width = column.width;
  const indent = drag?.kind === 'indent' ? drag.indent : paragraph.indent;
  const markers = markerPositions(indent, width);
  const x = (twips: number) => column.left + (twips / TWIPS_PER_PX) * zoom;
  const capture = (e: ReactPointerEvent) => {
    e.preventDefault();
    e.stopPropagation();
    (e.currentTarget as Element).setPointerCapture?.(e.pointerId);
  };
  const onRulerDown = (e: ReactPointerEvent) => {
    if (e.button !== 0) return;
    const pos = snapTab(twipsAt(e.clientX));
    if (pos > 0 && pos <= width + TWIPS_PER_PX) sendTabs([{ pos, kind }]);
  };
  const tabDown = (stop: TabStop) => (e: ReactPointerEvent) => {
    if (e.button !== 0) return;
    capture(e);
    setDrag({ kind: 'tab', stop, at: stop.pos, off: false });
  };
  const markerDown = (marker: IndentMarker) => (e: ReactPointerEvent) => {
    if (e.button !== 0) return;
    capture(e);
    setDrag({ kind: 'indent', marker, start: paragraph.indent, indent: paragraph.indent });
  };
  const columnDown = (column: number) => (e: ReactPointerEvent) => {
    const table = paragraph.table;
    if (e.button !== 0 || !table) return;
    capture(e);
    setDrag({
      kind: 'column',
      table: table.id,
      column,
      from: e.clientX,
      start: table.widths,
      widths: table.widths,
    });
  };
  const sendWidths = (table: number, widths: number[]) => {
    // The cursor may have left the table while the widths were chosen.
    if (tableContext(editor.state)?.table !== table) return;
    void controller.run({
      type: 'setTableProps',
      table,
      patch: { colWidths: widths.map((w) => Math.max(1, Math.round(w))) },
    });
  };
  const onMove = (e: ReactPointerEvent) => {
    if (!drag || !ref.current) return;
    if (drag.kind === 'column') {
      const delta = pointerTwips(e.clientX - drag.from, zoom);
      setDrag({ ...drag, widths: movedBorder(drag.start, drag.column, delta, unit, e.altKey) });
      return;
    }
    if (drag.kind === 'tab') {
      const off = e.clientY > ref.current.getBoundingClientRect().bottom + DROP_BELOW_PX;
      setDrag({ ...drag, at: snapTab(twipsAt(e.clientX)), off });
      return;
    }
    const pointer = snapIndent(twipsAt(e.clientX), unit, e.altKey);
    const next = dragIndent(drag.marker, drag.start, pointer, width);
    setDrag({ ...drag, indent: next });
    editor.view.dispatch(previewTransaction(editor.state, { ids: blocks(), indent: next }));
  };
  const onUp = () => {
    if (!drag) return;
    setDrag(null);
    if (drag.kind === 'column') {
      if (JSON.stringify(drag.widths) !== JSON.stringify(drag.start)) {
        sendWidths(drag.table, drag.widths);
        editor.view.focus();
      }
      return;
    }
    if (drag.kind === 'tab') {
      if (drag.off) sendTabs([{ pos: drag.stop.pos, kind: 'clear' }]);
      else if (Math.abs(drag.at - drag.stop.pos) >= MIN_MOVE) {
        const patch = moveStopPatch(drag.stop, drag.at);
        if (patch) sendTabs(patch);
      }
      return;
    }
    editor.view.dispatch(previewTransaction(editor.state, null));
    if (JSON.stringify(drag.indent) !== JSON.stringify(drag.start)) {
      applyParagraphChange(editor, { indent: indentOfRuler(drag.indent) });
      editor.view.focus();
    }
  };
  const markerKey = (m: IndentMarker) => (e: ReactKeyboardEvent) => {
    const step = keyStep(e, indentGrid(unit));
    if (!step || drag) return;
    e.preventDefault();
    // From the editor's state: a key repeated faster than the ruler redraws builds on the last.
    const current = cursorParagraph(editor, features, controller)?.indent ?? paragraph.indent;
    const next = dragIndent(m, current, markerPositions(current, width)[m] + step, width);
    if (JSON.stringify(next) !== JSON.stringify(current))
      applyParagraphChange(editor, { indent: indentOfRuler(next) });
  };
  const tabKey = (index: number) => (e: ReactKeyboardEvent) => {
    // From the editor's state: the stop may have moved since the ruler was drawn.
    const stop = (cursorParagraph(editor, features, controller)?.tabs ?? paragraph.tabs)[index];
    if (drag || !stop) return;
    if (e.key === 'Delete' || e.key === 'Backspace') {
      e.preventDefault();
      sendTabs([{ pos: stop.pos, kind: 'clear' }]);
      return;
    }
    // Tab stops keep to their own grid, as when dragged.
    const step = keyStep(e, TAB_SNAP);
    if (!step) return;
    e.preventDefault();
    const to = e.altKey ? stop.pos + step : snapTab(stop.pos + step);
    const patch = moveStopPatch(stop, Math.round(Math.max(0, Math.min(width, to))));
    if (patch) sendTabs(patch);
  };
  const columnKey = (column: number) => (e: ReactKeyboardEvent) => {
    const table = rulerTable(editor.state, controller.page);
    const step = keyStep(e, indentGrid(unit));
    if (!step || !table || drag) return;
    e.preventDefault();
    // Until the core's answer reaches the table, the widths last sent are the ones to build on.
    const sent = sentWidths.current;
    const base =
      sent && sent.table === table.id && same(sent.from, table.widths) ? sent.to : table.widths;
    const widths = movedBorder(base, column, step, unit, true);
    if (same(widths, base)) return;
    sentWidths.current = { table: table.id, from: table.widths, to: widths };
    sendWidths(table.id, widths);
  };
  const marker = (m: IndentMarker) => {
    const label = t('write.w5.indent.' + (m === 'first' ? 'firstLine' : m));
    const at = formatUnit(markers[m], unit, language);
    return (
      <div
        key={m}
        className={'ruler-marker ruler-' + m}
        data-testid={'ruler-' + m}
        role="slider"
        tabIndex={0}
        aria-label={label}
        aria-valuenow={markers[m]}
        aria-valuetext={at}
        aria-orientation="horizontal"
        title={`${label}: ${at}`}
        style={{ left: x(markers[m]) }}
        onPointerDown={markerDown(m)}
        onKeyDown={markerKey(m)}
      />
    );
  };
  const table = paragraph.table;
  const tableWidths = drag?.kind === 'column' ? drag.widths : table?.widths;
  const kindName = (k: string) => t('write.tabKind.' + k);
  return (
    <div
      ref={ref}
      className="write-ruler"
      data-testid="ruler"
      data-unit={unit}
      role="group"
      aria-label={t('write.ruler')}
      onPointerMove={onMove}
      onPointerUp={onUp}
      onPointerCancel={onUp}
    >
      <button
        type="button"
        className={'ruler-kind ruler-kind-' + kind}
        data-testid="ruler-kind"
        title={t('write.tabKindSelector', { kind: kindName(kind) })}
        aria-label={t('write.tabKindSelector', { kind: kindName(kind) })}
        onClick={() => setKind(STOP_KINDS[(STOP_KINDS.indexOf(kind) + 1) % STOP_KINDS.length]!)}
      />
      {(paragraph.segments.length > 1
        ? paragraph.segments.map(([a, b]) => [column.origin + a * zoom, b - a] as const)
        : [[column.left, width / TWIPS_PER_PX] as const]
      ).map(([left, px]) => (
        <div
          key={left}
          className="ruler-segment"
          data-testid="ruler-segment"
          style={{ left, width: px * zoom }}
          onPointerDown={onRulerDown}
        >
          {ticks(px, unit).map((tick) => (
            <span
              key={tick.x}
              className={'ruler-tick ruler-tick-' + tick.kind}
              style={{ left: tick.x * zoom }}
            >
              {tick.label}
            </span>
          ))}
        </div>
      ))}
      {paragraph.tabs.map((stop, index) => {
        const dragged = drag?.kind === 'tab' && drag.stop.pos === stop.pos ? drag : null;
        return (
          <div
            // By place, so a stop moved from the keyboard keeps the focus.
            key={index}
            className={'ruler-tab ruler-kind-' + stop.kind + (dragged?.off ? ' ruler-tab-off' : '')}
            data-testid="ruler-tab"
            data-pos={stop.pos}
            title={t('write.tabStopAt', {
              kind: kindName(stop.kind),
              at: formatUnit(dragged ? dragged.at : stop.pos, unit, language),
            })}
            role="slider"
            tabIndex={0}
            aria-label={kindName(stop.kind)}
            aria-valuenow={stop.pos}
            aria-valuetext={formatUnit(stop.pos, unit, language)}
            style={{ left: x(dragged ? dragged.at : stop.pos) }}
            onPointerDown={tabDown(stop)}
            onKeyDown={tabKey(index)}
            onDoubleClick={() => ui.openDialog('tabs')}
          />
        );
      })}
      {table &&
        tableWidths &&
        tableAt !== null &&
        borderPositions(tableWidths).map((at, i) => (
          <div
            key={'column' + i}
            className="ruler-column"
            data-testid="ruler-column"
            data-column={i}
            role="slider"
            tabIndex={0}
            aria-label={t('write.w5.moveTableColumn')}
            aria-valuenow={at}
            aria-valuetext={formatUnit(at, unit, language)}
            title={`${t('write.w5.moveTableColumn')}: ${formatUnit(at, unit, language)}`}
            style={{ left: tableAt + (at / TWIPS_PER_PX) * zoom }}
            onPointerDown={columnDown(i)}
            onKeyDown={columnKey(i)}
          />
        ))}
      {(['first', 'hanging', 'left', 'right'] as const).map(marker)}
    </div>
  );
}
