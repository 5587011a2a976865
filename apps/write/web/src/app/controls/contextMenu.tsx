// A menu at the pointer. It stays inside the window, takes the focus on its
// first enabled item and gives it back on closing; a press anywhere outside
// closes it before the page sees that press. In the compact layout its items
// fill a bottom sheet.
import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type ReactNode,
  type RefObject,
} from 'react';
import { createPortal } from 'react-dom';
import { MenuList, type MenuEntry } from './buttons';
import { useCompact } from './compact';
import { BottomSheet } from './sheets';

export interface Point {
  x: number;
  y: number;
}

/** Where a menu of the given size opened at `at` is placed so that it ends 4 pixels inside the window. */
export function placeMenu(
  at: Point,
  width: number,
  height: number,
  windowWidth: number,
  windowHeight: number,
): Point {
  return {
    x: Math.max(0, Math.min(at.x, windowWidth - width - 4)),
    y: Math.max(0, Math.min(at.y, windowHeight - height - 4)),
  };
}

function useFocusReturn(root: RefObject<HTMLElement | null>) {
  // Taken while rendering, before the menu focuses its first item.
  const [before] = useState(() => document.activeElement as HTMLElement | null);
  useLayoutEffect(() => {
    const node = root.current;
    return () => {
      const active = document.activeElement;
      const inside = active === null || active === document.body || !!node?.contains(active);
      if (inside && before?.isConnected && before !== document.body) before.focus();
    };
  }, [before, root]);
}

function FloatingMenu({
  at,
  children,
  onClose,
}: {
  at: Point;
  children: ReactNode;
  onClose: () => void;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState(at);
  useFocusReturn(ref);
  useLayoutEffect(() => {
    const box = ref.current?.getBoundingClientRect();
    if (box) setPlace(placeMenu(at, box.width, box.height, window.innerWidth, window.innerHeight));
  }, [at]);
  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      if (!ref.current?.contains(e.target as Node)) onClose();
    };
    window.addEventListener('mousedown', onDown, true);
    return () => window.removeEventListener('mousedown', onDown, true);
  }, [onClose]);
  return createPortal(
    <div
      ref={ref}
      className="fny-context-menu"
      style={{ left: place.x, top: place.y }}
      onContextMenu={(e) => e.preventDefault()}
      onKeyDown={(e) => {
        if (e.key !== 'Escape' && e.key !== 'Tab') return;
        e.preventDefault();
        e.stopPropagation();
        onClose();
      }}
    >
      {children}
    </div>,
    document.body,
  );
}

function SheetMenu({ children, onClose }: { children: ReactNode; onClose: () => void }) {
  const ref = useRef<HTMLDivElement>(null);
  useFocusReturn(ref);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      onClose();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [onClose]);
  return (
    <BottomSheet onClose={onClose} testId="context-sheet">
      <div ref={ref} onContextMenu={(e) => e.preventDefault()}>
        {children}
      </div>
    </BottomSheet>
  );
}

export function ContextMenu({
  at,
  label,
  items,
  onClose,
}: {
  at: Point | null;
  label: string;
  items: MenuEntry[];
  onClose: () => void;
}) {
  const compact = useCompact();
  if (!at) return null;
  const menu = <MenuList label={label} items={items} onDone={onClose} />;
  // A new point is a new menu: placed and focused afresh.
  const key = `${at.x},${at.y}`;
  return compact ? (
    <SheetMenu key={key} onClose={onClose}>
      {menu}
    </SheetMenu>
  ) : (
    <FloatingMenu key={key} at={at} onClose={onClose}>
      {menu}
    </FloatingMenu>
  );
}
