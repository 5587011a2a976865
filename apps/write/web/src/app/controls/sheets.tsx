// Bottom sheets: what popups, menus and dialogs become in the compact layout.
// A sheet is drawn in a layer of its own at the end of the page, so the bars
// it is opened from neither clip it nor style its content.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { useTranslate } from '../i18n/react';
import { CompactRibbon } from './compact';

/** A press on the handle becomes a drag once the pointer has moved this far. */
export const DRAG_START = 4;
/** A drag at least this far down closes the sheet. */
export const DRAG_CLOSE = 80;

/** What releasing the handle after a drag of `dy` pixels (down positive) does. */
export function dragRelease(dy: number): 'close' | 'back' {
  return Math.max(0, dy) >= DRAG_CLOSE ? 'close' : 'back';
}

/** What can take the focus inside a sheet or dialog (the sheet handle is chrome, not content). */
export const FOCUSABLE =
  'a[href], button:not([disabled]):not(.fny-sheet-handle), input:not([disabled]), ' +
  'select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export function BottomSheet({
  onClose,
  closeOnBackdrop = true,
  testId = 'bottom-sheet',
  children,
}: {
  onClose: () => void;
  closeOnBackdrop?: boolean;
  testId?: string;
  children: ReactNode;
}) {
  const t = useTranslate();
  const [offset, setOffset] = useState(0);
  const drag = useRef<{ start: number; dragged: boolean } | null>(null);
  // The click that ends a drag is not a plain click on the handle.
  const afterDrag = useRef(false);
  return createPortal(
    <div className="fny-sheet-layer">
      <div
        className="fny-sheet-backdrop"
        data-testid="sheet-backdrop"
        onClick={closeOnBackdrop ? onClose : undefined}
      />
      <div
        className="fny-sheet"
        data-testid={testId}
        style={offset ? { transform: `translateY(${offset}px)`, transition: 'none' } : undefined}
      >
        <button
          type="button"
          className="fny-sheet-handle"
          aria-label={t('compact.closeSheet')}
          onPointerDown={(e) => {
            drag.current = { start: e.clientY, dragged: false };
            e.currentTarget.setPointerCapture?.(e.pointerId);
          }}
          onPointerMove={(e) => {
            const d = drag.current;
            if (!d) return;
            const dy = e.clientY - d.start;
            if (Math.abs(dy) > DRAG_START) d.dragged = true;
            if (d.dragged) setOffset(Math.max(0, dy));
          }}
          onPointerUp={(e) => {
            const d = drag.current;
            drag.current = null;
            if (!d?.dragged) return;
            afterDrag.current = true;
            if (dragRelease(e.clientY - d.start) === 'close') onClose();
            else setOffset(0);
          }}
          onPointerCancel={() => {
            drag.current = null;
            setOffset(0);
          }}
          onClick={() => {
            if (afterDrag.current) afterDrag.current = false;
            else onClose();
          }}
        />
        <CompactRibbon.Provider value={false}>{children}</CompactRibbon.Provider>
      </div>
    </div>,
    document.body,
  );
}

export function SheetDialog({
  label,
  role = 'dialog',
  testId,
  onClose,
  children,
}: {
  label: string;
  /** null: a plain list, whose own role (a menu) says what it is. */
  role?: string | null;
  testId?: string;
  onClose: () => void;
  children: ReactNode;
}) {
  const body = useRef<HTMLDivElement>(null);
  // Taken while rendering: a menu inside focuses its first item before this effect runs.
  const [before] = useState(() => document.activeElement as HTMLElement | null);
  useEffect(() => {
    const node = body.current;
    if (!node?.contains(document.activeElement))
      (node?.querySelector<HTMLElement>(FOCUSABLE) ?? node)?.focus();
    return () => {
      const active = document.activeElement;
      const lost = active === null || active === document.body || node?.contains(active);
      if (lost && before?.isConnected && before !== document.body) before.focus();
    };
  }, [before]);
  return (
    <BottomSheet onClose={onClose} testId={testId}>
      <div
        ref={body}
        className="fny-sheet-body"
        role={role ?? undefined}
        aria-modal={role === 'dialog' ? true : undefined}
        aria-label={label}
        tabIndex={-1}
        onKeyDown={(e) => {
          if (e.key !== 'Escape' || e.defaultPrevented) return;
          e.preventDefault();
          e.stopPropagation();
          onClose();
        }}
      >
        {children}
      </div>
    </BottomSheet>
  );
}
