// In touch mode with the cursor in a table: a button above each column and
// left of each row that selects the whole column or row as cells, since
// dragging across cells with a finger scrolls instead.
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import { CellSelection } from '@tiptap/pm/tables';
import { useTranslate } from '../../app/i18n/react';
import { tableContext } from '../schema/tableContext';
import { touchMode } from '../../app/controls/touchMode';
import { eachFrameAfterChanges, visibleArea } from './TouchLayer';

const SIZE = 44;

interface Selector {
  kind: 'row' | 'col';
  index: number;
  left: number;
  top: number;
  width: number;
  height: number;
  selected: boolean;
  anchor: number;
  head: number;
}

function measure(editor: Editor): Selector[] {
  const { view } = editor;
  const ctx = tableContext(view.state);
  if (!ctx) return [];
  const dom = view.nodeDOM(ctx.pos);
  const table = dom instanceof HTMLElement ? (dom.querySelector('table') ?? dom) : null;
  if (!table?.isConnected) return [];
  const box = table.getBoundingClientRect();
  const start = ctx.pos + 1;
  const { map } = ctx;
  const sel = view.state.selection;
  const chosen = sel instanceof CellSelection ? new Set<number>() : null;
  if (sel instanceof CellSelection && chosen) sel.forEachCell((_, pos) => chosen.add(pos - start));
  const whole = (cells: number[]) => !!chosen && cells.every((c) => chosen.has(c));
  const cellBox = (pos: number) => {
    const el = view.nodeDOM(start + pos);
    return el instanceof HTMLElement ? el.getBoundingClientRect() : null;
  };
  const out: Selector[] = [];
  const rows = table.querySelectorAll(':scope > tbody > tr, :scope > tr');
  for (let r = 0; r < map.height; r++) {
    const cells = map.cellsInRect({ left: 0, right: map.width, top: r, bottom: r + 1 });
    const rect = rows[r]?.getBoundingClientRect();
    if (!rect || cells.length === 0) continue;
    out.push({
      kind: 'row',
      index: r,
      left: box.left - SIZE,
      top: rect.top,
      width: SIZE,
      height: rect.height,
      selected: whole(cells),
      anchor: start + cells[0]!,
      head: start + cells[cells.length - 1]!,
    });
  }
  for (let c = 0; c < map.width; c++) {
    const cells = map.cellsInRect({ left: c, right: c + 1, top: 0, bottom: map.height });
    let span: { left: number; width: number } | null = null;
    for (let r = 0; r < map.height && !span; r++) {
      const pos = map.map[r * map.width + c]!;
      const rect = map.findCell(pos);
      const el = rect.left === c && rect.right === c + 1 ? cellBox(pos) : null;
      if (el) span = { left: el.left, width: el.width };
    }
    span ??= { left: box.left + (box.width / map.width) * c, width: box.width / map.width };
    out.push({
      kind: 'col',
      index: c,
      left: span.left,
      top: box.top - SIZE,
      width: span.width,
      height: SIZE,
      selected: whole(cells),
      anchor: start + cells[0]!,
      head: start + cells[cells.length - 1]!,
    });
  }
  return out;
}

export function TableSelectors({ editor }: { editor: Editor | null }) {
  const t = useTranslate();
  const touch = useSyncExternalStore(touchMode.subscribe, touchMode.get);
  const [selectors, setSelectors] = useState<Selector[]>([]);
  const [area, setArea] = useState(visibleArea);
  useEffect(() => {
    if (!touch || !editor) {
      setSelectors([]);
      return;
    }
    return eachFrameAfterChanges(editor, () => {
      setSelectors(measure(editor));
      setArea(visibleArea());
    });
  }, [touch, editor]);
  if (!touch || !editor || selectors.length === 0) return null;
  const select = (s: Selector) => {
    const { state } = editor.view;
    editor.view.dispatch(state.tr.setSelection(CellSelection.create(state.doc, s.anchor, s.head)));
    editor.view.focus();
  };
  return (
    <div
      className="write-touch-selectors"
      style={{
        clipPath: `inset(${area.top}px ${window.innerWidth - area.right}px ${window.innerHeight - area.bottom}px ${area.left}px)`,
      }}
    >
      {selectors.map((s) => (
        <button
          key={`${s.kind}${s.index}`}
          type="button"
          className="write-touch-selector"
          data-kind={s.kind}
          aria-label={`${t(s.kind === 'row' ? 'write.select.row' : 'write.select.column')} ${s.index + 1}`}
          aria-pressed={s.selected}
          style={{ left: s.left, top: s.top, width: s.width, height: s.height }}
          onPointerDown={(e) => e.preventDefault()}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => select(s)}
        />
      ))}
    </div>
  );
}
