// The horizontal ruler: the text column of the paragraph at the cursor (one
// segment per column in a multi-column section) with its indent markers and
// tab stops. Clicking adds a stop, dragging moves one or, released below the
// ruler, removes it; dragging a marker previews the indents on the page and
// sets them on release.
import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  useSyncExternalStore,
  type PointerEvent as ReactPointerEvent,
} from 'react';
import type { Editor } from '@tiptap/core';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { useEditorSelector } from '../../app/controls/useEditorSelector';
import type { SyncController } from '../sync/controller';
import type { WriteFeatures } from '../features/features';
import type { TabStop } from '../model/props';
import { selectedParagraphs } from '../styles/directFormatting';
import { applyParagraphChange } from '../formatDialogs/FormatDialogs';
import {
  effectiveParagraph,
  effectiveTabs,
  moveStopPatch,
  STOP_KINDS,
  type StopKind,
} from '../formatDialogs/tabStops';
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
  ticks,
  TWIPS_PER_PX,
  type IndentMarker,
  type RulerIndent,
} from './rulerModel';
import { previewTransaction } from './rulerPreview';
import { caretColumnSegments } from '../layout/sectionSetup';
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
  | { kind: 'indent'; marker: IndentMarker; start: RulerIndent; indent: RulerIndent };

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
  const [kind, setKind] = useState<StopKind>('left');
  const [drag, setDrag] = useState<Drag | null>(null);
  // A window resize moves the page under the ruler.
  const [, setResized] = useState(0);
  useEffect(() => {
    const onResize = () => setResized((n) => n + 1);
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  useLayoutEffect(() => {
    const ruler = ref.current;
    if (!ruler || !paragraph) return setColumn(null);
    const next = measureColumn(editor, paragraph.pos, ruler, zoom);
    setColumn((c) => (JSON.stringify(c) === JSON.stringify(next) ? c : next));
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
  const onMove = (e: ReactPointerEvent) => {
    if (!drag || !ref.current) return;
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
  const marker = (m: IndentMarker) => (
    <div
      key={m}
      className={'ruler-marker ruler-' + m}
      data-testid={'ruler-' + m}
      title={`${t('write.w5.indent.' + (m === 'first' ? 'firstLine' : m))}: ${formatUnit(markers[m], unit, language)}`}
      style={{ left: x(markers[m]) }}
      onPointerDown={markerDown(m)}
    />
  );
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
      {paragraph.tabs.map((stop) => {
        const dragged = drag?.kind === 'tab' && drag.stop.pos === stop.pos ? drag : null;
        return (
          <div
            key={stop.pos}
            className={'ruler-tab ruler-kind-' + stop.kind + (dragged?.off ? ' ruler-tab-off' : '')}
            data-testid="ruler-tab"
            data-pos={stop.pos}
            title={t('write.tabStopAt', {
              kind: kindName(stop.kind),
              at: formatUnit(dragged ? dragged.at : stop.pos, unit, language),
            })}
            style={{ left: x(dragged ? dragged.at : stop.pos) }}
            onPointerDown={tabDown(stop)}
            onDoubleClick={() => ui.openDialog('tabs')}
          />
        );
      })}
      {(['first', 'hanging', 'left', 'right'] as const).map(marker)}
    </div>
  );
}
