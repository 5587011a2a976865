// A gallery of choices with previews (the quick styles). In the ribbon it is
// one row of items; in the compact command bar it is a button whose sheet
// holds the items in as many columns as fit.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { DropdownButton, type MenuEntry } from './buttons';
import { useCompactRibbon } from './compact';
import { ContextMenu, type Point } from './contextMenu';

export interface GalleryItem {
  id: string;
  label: string;
  preview: ReactNode;
}

/**
 * The item a key moves the focus to among `count` items in rows of
 * `columns`; a move past either end stays put. null for keys it leaves alone.
 */
export function galleryMove(
  key: string,
  index: number,
  count: number,
  columns: number,
): number | null {
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  const step = { ArrowRight: 1, ArrowLeft: -1, ArrowDown: columns, ArrowUp: -columns }[key];
  if (step === undefined) return null;
  const next = index + step;
  return next >= 0 && next < count ? next : index;
}

/** The items in the first rendered row: the grid's column count, whatever laid it out. */
function columnsOf(buttons: HTMLElement[]): number {
  const top = buttons[0]?.offsetTop;
  return Math.max(1, buttons.filter((b) => b.offsetTop === top).length);
}

export function GalleryGrid({
  label,
  items,
  selected,
  className,
  autoFocus,
  onChoose,
  itemMenu,
}: {
  label: string;
  items: GalleryItem[];
  selected?: string | null;
  className: string;
  autoFocus?: boolean;
  onChoose: (id: string) => void;
  /** The context menu of an item, when items have one. */
  itemMenu?: (id: string) => MenuEntry[];
}) {
  const ref = useRef<HTMLDivElement>(null);
  const [menu, setMenu] = useState<{ at: Point; item: GalleryItem } | null>(null);
  const buttons = () => [...(ref.current?.querySelectorAll<HTMLElement>('button') ?? [])];
  useEffect(() => {
    if (!autoFocus) return;
    const all = buttons();
    (all.find((b) => b.getAttribute('aria-pressed') === 'true') ?? all[0])?.focus();
  }, [autoFocus]);
  return (
    <div
      ref={ref}
      className={className}
      role="group"
      aria-label={label}
      onKeyDown={(e) => {
        const all = buttons();
        const index = all.indexOf(document.activeElement as HTMLElement);
        if (index < 0) return;
        const next = galleryMove(e.key, index, all.length, columnsOf(all));
        if (next === null) return;
        e.preventDefault();
        e.stopPropagation();
        all[next]!.focus();
      }}
    >
      {items.map((item) => (
        <button
          key={item.id}
          type="button"
          className="fny-gallery-item"
          aria-pressed={selected === undefined ? undefined : selected === item.id}
          aria-label={item.label}
          title={item.label}
          data-item={item.id}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => onChoose(item.id)}
          onContextMenu={
            itemMenu &&
            ((e) => {
              e.preventDefault();
              setMenu({ at: { x: e.clientX, y: e.clientY }, item });
            })
          }
        >
          {item.preview}
          <span className="fny-gallery-label">{item.label}</span>
        </button>
      ))}
      {itemMenu && (
        <ContextMenu
          at={menu?.at ?? null}
          label={menu?.item.label ?? ''}
          items={menu ? itemMenu(menu.item.id) : []}
          onClose={() => setMenu(null)}
        />
      )}
    </div>
  );
}

/** An item menu whose entries also close the popup the gallery sits in. */
export function closingMenu(
  itemMenu: (id: string) => MenuEntry[],
  close: () => void,
): (id: string) => MenuEntry[] {
  return (id) =>
    itemMenu(id).map((entry) =>
      'onSelect' in entry
        ? {
            ...entry,
            onSelect: () => {
              close();
              entry.onSelect();
            },
          }
        : entry,
    );
}

export function RibbonGallery({
  label,
  icon,
  items,
  selected,
  onSelect,
  itemMenu,
}: {
  label: string;
  icon: string;
  items: GalleryItem[];
  selected?: string | null;
  onSelect: (id: string) => void;
  itemMenu?: (id: string) => MenuEntry[];
}) {
  const inBar = useCompactRibbon();
  if (!inBar)
    return (
      <GalleryGrid
        label={label}
        items={items}
        selected={selected}
        className="fny-gallery"
        onChoose={onSelect}
        itemMenu={itemMenu}
      />
    );
  return (
    <DropdownButton
      label={label}
      icon={icon}
      size="large"
      menu={(close) => (
        <GalleryGrid
          label={label}
          items={items}
          selected={selected}
          className="fny-gallery-sheet"
          autoFocus
          onChoose={(id) => {
            close();
            onSelect(id);
          }}
          itemMenu={itemMenu && closingMenu(itemMenu, close)}
        />
      )}
    />
  );
}
