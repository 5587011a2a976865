// The Layout Options button beside a selected picture: a quick choice of its
// text wrapping. It follows the picture through edits, scrolling and
// resizing, and never takes the editor's selection away.
import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { Editor } from '@tiptap/core';
import { MenuList, type MenuEntry } from '../../app/controls/buttons';
import { useCompact } from '../../app/controls/compact';
import { SheetDialog } from '../../app/controls/sheets';
import { useTranslate } from '../../app/i18n/react';
import { eachFrameAfterChanges } from '../editor/frameUpdates';
import { touchMode } from '../../app/controls/touchMode';
import { WRAP_KINDS, wrapOf, type WrapKind } from './anchor';
import { selectedPicture, setPictureWrap } from './operations';
import './layoutDialog.css';

const GAP = 6;
const SIZE = 28;
const TOUCH_SIZE = 44;
/** On touch screens the button keeps this far inside the window. */
const TOUCH_INSET = 4;
/** Closer than this to the window's right edge, the touch menu opens to the left. */
const MENU_ROOM = 236;

export interface ButtonPlace {
  left: number;
  top: number;
  size: number;
  menuLeft: boolean;
}

/** Where the button sits for a picture's box on screen; null when the picture has no size. */
export function buttonPlace(
  box: { left: number; top: number; right: number; width: number; height: number },
  touch: boolean,
  windowWidth: number,
  windowHeight: number,
): ButtonPlace | null {
  if (box.width <= 0 || box.height <= 0) return null;
  const size = touch ? TOUCH_SIZE : SIZE;
  let left = box.right + GAP;
  let top = box.top;
  if (touch) {
    left = Math.max(TOUCH_INSET, Math.min(left, windowWidth - size - TOUCH_INSET));
    top = Math.max(TOUCH_INSET, Math.min(top, windowHeight - size - TOUCH_INSET));
  }
  return { left, top, size, menuLeft: touch && windowWidth - left < MENU_ROOM };
}

/** Small drawings of each wrap: the picture as a block among lines of text. */
const WRAP_ICONS: Record<WrapKind, string> = {
  inline: 'M3 13h4M13 13h4M3 17h14M7 8h6v5H7z',
  square: 'M3 4h14M3 8h3M3 12h3M14 8h3M14 12h3M3 16h14M7 7h6v6H7z',
  tight: 'M3 4h14M3 8h4M3 12h4M13 8h4M13 12h4M3 16h14M10 7l3 3-3 3-3-3z',
  through: 'M3 4h14M3 10h14M3 16h14M10 6l3 4-3 4-3-4z',
  topAndBottom: 'M3 3h14M3 17h14M6 6h8v8H6z',
  behind: 'M3 5h14M3 10h14M3 15h14M6 3h8v14H6z',
  inFront: 'M3 5h3M14 5h3M3 10h3M14 10h3M3 15h3M14 15h3M6 3h8v14H6z',
};

function WrapIcon({ wrap }: { wrap: WrapKind }) {
  return (
    <svg width={20} height={20} viewBox="0 0 20 20" aria-hidden="true">
      <path d={WRAP_ICONS[wrap]} fill="none" stroke="currentColor" strokeWidth={1.5} />
    </svg>
  );
}

interface Shown {
  place: ButtonPlace;
  wrap: WrapKind;
}

function measure(editor: Editor, touch: boolean): Shown | null {
  const picture = selectedPicture(editor.state);
  if (!picture) return null;
  const dom = editor.view.nodeDOM(picture.pos);
  if (!(dom instanceof HTMLElement) || !dom.isConnected) return null;
  const img = dom.querySelector('.picture-frame') ?? dom;
  const place = buttonPlace(
    img.getBoundingClientRect(),
    touch,
    window.innerWidth,
    window.innerHeight,
  );
  return place && { place, wrap: wrapOf(picture.node.attrs.anchor) };
}

export function LayoutOptionsButton({ editor }: { editor: Editor | null }) {
  const t = useTranslate();
  const touch = useSyncExternalStore(touchMode.subscribe, touchMode.get);
  const [shown, setShown] = useState<Shown | null>(null);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const compact = useCompact();
  useEffect(() => {
    if (!editor) return;
    return eachFrameAfterChanges(editor, () => setShown(measure(editor, touch)));
  }, [editor, touch]);
  const visible = !!editor && shown !== null;
  useEffect(() => {
    if (!visible) setOpen(false);
  }, [visible]);
  // A bottom sheet lies outside the button's root and closes by its own backdrop.
  useEffect(() => {
    if (!open || compact) return;
    const onDown = (e: MouseEvent) => {
      if (!root.current?.contains(e.target as Node)) setOpen(false);
    };
    window.addEventListener('mousedown', onDown, true);
    return () => window.removeEventListener('mousedown', onDown, true);
  }, [open, compact]);
  if (!editor || !shown) return null;
  const { place, wrap } = shown;
  const entry = (kind: WrapKind): MenuEntry => ({
    id: `wrap-${kind}`,
    label: t(`write.wrap.${kind}`),
    checked: kind === wrap,
    onSelect: () => setPictureWrap(editor.view, kind),
  });
  const menu: MenuEntry[] = [
    { separator: true, label: t('write.inLineWithText') },
    entry('inline'),
    { separator: true, label: t('write.withTextWrapping') },
    ...WRAP_KINDS.filter((k) => k !== 'inline').map(entry),
  ];
  const close = () => {
    setOpen(false);
    editor.view.focus();
  };
  const list = <MenuList label={t('write.layoutOptions')} items={menu} onDone={close} />;
  return (
    <div
      ref={root}
      className="fny-layout-options"
      data-testid="layout-options"
      style={{ left: place.left, top: place.top }}
      onKeyDown={(e) => {
        if (e.key === 'Escape' && open) {
          e.stopPropagation();
          close();
        }
      }}
    >
      <button
        type="button"
        className="fny-button fny-layout-options-button"
        aria-label={t('write.layoutOptions')}
        title={t('write.layoutOptions')}
        aria-haspopup="menu"
        aria-expanded={open}
        data-testid="layout-options-button"
        style={{ width: place.size, height: place.size }}
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => setOpen(!open)}
      >
        <WrapIcon wrap={wrap} />
      </button>
      {open &&
        (compact ? (
          <SheetDialog label={t('write.layoutOptions')} role={null} onClose={close}>
            {list}
          </SheetDialog>
        ) : (
          <div
            className={place.menuLeft ? 'fny-popup fny-menu-left' : 'fny-popup'}
            data-testid="layout-options-menu"
          >
            {list}
          </div>
        ))}
    </div>
  );
}
