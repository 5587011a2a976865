// The More styles panel: every quick style in four columns, then the style
// commands.
import { MenuList, type MenuEntry } from '../../app/controls/buttons';
import { closingMenu, GalleryGrid, type GalleryItem } from '../../app/controls/RibbonGallery';
import './styleDialogs.css';

export function MoreStyles({
  label,
  className = 'fny-more-styles',
  items,
  selected,
  entries,
  onSelect,
  onClose,
  itemMenu,
}: {
  label: string;
  className?: string;
  items: GalleryItem[];
  selected: string | null;
  entries: MenuEntry[];
  onSelect: (id: string) => void;
  onClose: () => void;
  itemMenu?: (id: string) => MenuEntry[];
}) {
  return (
    <div className="fny-list-gallery" data-testid="more-styles-panel">
      <GalleryGrid
        label={label}
        items={items}
        selected={selected}
        className={className}
        autoFocus
        onChoose={(id) => {
          onClose();
          onSelect(id);
        }}
        itemMenu={itemMenu && closingMenu(itemMenu, onClose)}
      />
      <MenuList label={label} items={entries} onDone={onClose} />
    </div>
  );
}
