// In touch mode: the floating selection bar over a text selection and the
// two handles that drag its ends. Both follow the editor, scrolling and
// the viewport once per animation frame.
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import { TextSelection } from '@tiptap/pm/state';
import { useTranslate } from '../../app/i18n/react';
import { Icon } from '../../app/controls/icons';
import type { WriteFeatures } from '../features/features';
import { applyRunPatch, toggleRun } from '../styles/directFormatting';
import { snapshotOf } from '../editor/snapshot';
import { contextMenuItems, menuState } from '../features/contextMenu';
import type { SyncController } from '../sync/controller';
import { touchMode, FORCE_MENU } from '../../app/controls/touchMode';
import { eachFrameAfterChanges } from '../editor/frameUpdates';

export { eachFrameAfterChanges } from '../editor/frameUpdates';
import { BAR_SIZE, autoScrollStep, barPosition, type Box } from '../../app/controls/touchRules';
import './touch.css';

const HANDLE_HALF = 22;
const HANDLE_TOP = 6;
const OUTSIDE = 4;

/** The visible area touch placements use: the scroll area cut to the viewport and the command bar. */
export function visibleArea(): Box {
  const area = document.querySelector('.write-scroll')?.getBoundingClientRect();
  const vv = window.visualViewport;
  const top = Math.max(area?.top ?? 0, vv?.offsetTop ?? 0);
  let bottom = Math.min(
    area?.bottom ?? window.innerHeight,
    (vv?.offsetTop ?? 0) + (vv?.height ?? window.innerHeight),
  );
  const bar = document.querySelector('.fny-cbar')?.getBoundingClientRect();
  if (bar && bar.height > 0) bottom = Math.min(bottom, bar.top);
  return { left: area?.left ?? 0, right: area?.right ?? window.innerWidth, top, bottom };
}

interface Placement {
  bar: { left: number; top: number } | null;
  size: { width: number; height: number };
  start: { x: number; y: number; visible: boolean };
  end: { x: number; y: number; visible: boolean };
}

function overlayOpen(): boolean {
  return !!document.querySelector('[data-testid="bottom-sheet"], [role="dialog"], [role="menu"]');
}

function place(editor: Editor, dragging: boolean, barSize: { width: number; height: number }) {
  const { view } = editor;
  const sel = view.state.selection;
  if (!(sel instanceof TextSelection) || sel.empty || !view.dom.isConnected) return null;
  let a, b;
  try {
    a = view.coordsAtPos(sel.from, 1);
    b = view.coordsAtPos(sel.to, -1);
  } catch {
    return null;
  }
  const area = visibleArea();
  const box = {
    left: Math.min(a.left, b.left),
    right: Math.max(a.right, b.right),
    top: a.top,
    bottom: b.bottom,
  };
  if (box.bottom < area.top || box.top > area.bottom) return null;
  const within = (x: number, y: number) =>
    x >= area.left - OUTSIDE &&
    x <= area.right + OUTSIDE &&
    y >= area.top - OUTSIDE &&
    y <= area.bottom + OUTSIDE;
  return {
    bar: dragging || overlayOpen() ? null : barPosition(box, area, barSize),
    size: barSize,
    start: { x: a.left, y: a.bottom, visible: within(a.left, a.bottom) },
    end: { x: b.right, y: b.bottom, visible: within(b.right, b.bottom) },
  };
}

export function TouchLayer({
  editor,
  ctl,
  features,
}: {
  editor: Editor | null;
  ctl: SyncController;
  features: WriteFeatures;
}) {
  const t = useTranslate();
  const touch = useSyncExternalStore(touchMode.subscribe, touchMode.get);
  const [placed, setPlaced] = useState<Placement | null>(null);
  const [dragging, setDragging] = useState<'start' | 'end' | null>(null);
  const barRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!touch || !editor) {
      setPlaced(null);
      return;
    }
    return eachFrameAfterChanges(editor, () => {
      const rect = barRef.current?.getBoundingClientRect();
      const size = rect && rect.width > 0 ? { width: rect.width, height: rect.height } : undefined;
      setPlaced(place(editor, dragging !== null, size ?? BAR_SIZE));
    });
  }, [touch, editor, dragging]);

  // The bar's real size is known only once drawn: place it again when it differs from the guess.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const rect = barRef.current?.getBoundingClientRect();
    if (!editor || !placed?.bar || !rect || rect.width === 0) return;
    if (
      Math.abs(rect.width - placed.size.width) > 0.5 ||
      Math.abs(rect.height - placed.size.height) > 0.5
    )
      setPlaced(place(editor, dragging !== null, { width: rect.width, height: rect.height }));
  });

  if (!touch || !editor || !placed) return null;
  const view = editor.view;

  const drag = (which: 'start' | 'end') => (event: React.PointerEvent) => {
    event.preventDefault();
    event.stopPropagation();
    const sel = view.state.selection;
    const fixed = which === 'start' ? sel.to : sel.from;
    const moving = which === 'start' ? sel.from : sel.to;
    let line;
    try {
      line = view.coordsAtPos(moving);
    } catch {
      return;
    }
    const offset = event.clientY - (line.top + line.bottom) / 2;
    let finger = { x: event.clientX, y: event.clientY };
    let frame = 0;
    setDragging(which);
    const select = () => {
      const hit = view.posAtCoords({ left: finger.x, top: finger.y - offset });
      if (!hit) return;
      const next = TextSelection.between(
        view.state.doc.resolve(fixed),
        view.state.doc.resolve(hit.pos),
      );
      if (!next.eq(view.state.selection))
        view.dispatch(view.state.tr.setSelection(next).setMeta('addToHistory', false));
    };
    const scroll = () => {
      frame = 0;
      const step = autoScrollStep(finger.y, visibleArea());
      const area = document.querySelector('.write-scroll');
      if (!step || !area) return;
      area.scrollTop += step;
      select();
      frame = requestAnimationFrame(scroll);
    };
    const move = (e: PointerEvent) => {
      if (e.pointerId !== event.pointerId) return;
      finger = { x: e.clientX, y: e.clientY };
      select();
      if (!frame) frame = requestAnimationFrame(scroll);
    };
    const up = (e: PointerEvent) => {
      if (e.pointerId !== event.pointerId) return;
      cancelAnimationFrame(frame);
      window.removeEventListener('pointermove', move, true);
      window.removeEventListener('pointerup', up, true);
      window.removeEventListener('pointercancel', up, true);
      setDragging(null);
    };
    window.addEventListener('pointermove', move, true);
    window.addEventListener('pointerup', up, true);
    window.addEventListener('pointercancel', up, true);
  };

  const handle = (which: 'start' | 'end') => {
    const at = placed[which];
    if (!at.visible) return null;
    return (
      <div
        className="write-touch-handle"
        data-handle={which}
        role="slider"
        aria-label={t(which === 'start' ? 'write.touch.handleStart' : 'write.touch.handleEnd')}
        aria-valuenow={which === 'start' ? view.state.selection.from : view.state.selection.to}
        style={{ left: at.x - HANDLE_HALF, top: at.y - HANDLE_TOP }}
        onPointerDown={drag(which)}
      />
    );
  };

  const look = snapshotOf(view.state, features.styleSheet);
  const bold = look?.resolved.bold ?? false;
  const italic = look?.resolved.italic ?? false;
  const underlined = !!look?.resolved.underline && look.resolved.underline !== 'none';
  const highlight = typeof look?.props.highlight === 'object' && look.props.highlight !== null;
  const items = contextMenuItems(menuState(view.state), { editor, ctl, features, t });
  const item = (id: string) => items.find((entry) => 'id' in entry && entry.id === id);
  const button = (
    key: string,
    label: string,
    icon: string,
    onClick: () => void,
    pressed?: boolean,
    disabled?: boolean,
  ) => (
    <button
      key={key}
      type="button"
      className="write-touch-button"
      aria-label={label}
      title={label}
      aria-pressed={pressed}
      disabled={disabled}
      onPointerDown={(e) => e.preventDefault()}
      onMouseDown={(e) => e.preventDefault()}
      onClick={onClick}
    >
      <Icon name={icon} size={20} />
    </button>
  );
  const fromMenu = (id: string, icon: string) => {
    const entry = item(id);
    if (!entry || !('onSelect' in entry)) return null;
    return button(id, entry.label, icon, () => entry.onSelect(), undefined, entry.disabled);
  };
  const more = () => {
    const { from, to } = view.state.selection;
    let a, b;
    try {
      a = view.coordsAtPos(from);
      b = view.coordsAtPos(to);
    } catch {
      return;
    }
    const event = new MouseEvent('contextmenu', {
      bubbles: true,
      cancelable: true,
      clientX: (a.left + b.right) / 2,
      clientY: (a.top + b.bottom) / 2,
      button: 2,
    });
    Object.defineProperty(event, FORCE_MENU, { value: true });
    view.dom.dispatchEvent(event);
  };
  return (
    <>
      {placed.bar && (
        <div
          ref={barRef}
          className="write-touch-bar"
          role="toolbar"
          aria-label={t('write.touch.selectionBar')}
          style={{ left: placed.bar.left, top: placed.bar.top }}
        >
          {button(
            'bold',
            t('fmt.bold'),
            'bold',
            () => toggleRun(view, features.styleSheet, 'bold', !bold),
            bold,
          )}
          {button(
            'italic',
            t('fmt.italic'),
            'italic',
            () => toggleRun(view, features.styleSheet, 'italic', !italic),
            italic,
          )}
          {button(
            'underline',
            t('fmt.underline'),
            'underline',
            () => applyRunPatch(editor, { underline: underlined ? 'none' : 'single' }),
            underlined,
          )}
          {button(
            'highlight',
            t('write.highlight'),
            'highlight',
            () =>
              applyRunPatch(editor, {
                highlight: highlight ? null : { kind: 'rgb', value: 'FFFF00' },
              }),
            highlight,
          )}
          {button('link', t('write.link.insertDots'), 'link', () => features.ui.openDialog('link'))}
          {fromMenu('copy', 'copy')}
          {fromMenu('cut', 'cut')}
          {fromMenu('paste', 'paste')}
          {fromMenu('new-comment', 'field')}
          {button('more', t('write.touch.more'), 'more', more)}
        </div>
      )}
      {handle('start')}
      {handle('end')}
    </>
  );
}
