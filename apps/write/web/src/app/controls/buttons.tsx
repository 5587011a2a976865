// Ribbon buttons, toggles, dropdowns and menus. Controls keep only their own
// transient state (open or closed, the focused item); the values they show
// and change belong to their callers. Popups close on a choice, on Escape,
// on a press outside and when their button becomes disabled. In the compact
// layout popups open as bottom sheets, and inside the compact command bar
// buttons are touch targets with the icon over the label.
import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type ReactNode,
} from 'react';
import { useLanguage, useTranslate } from '../i18n/react';
import { useCompact, useCompactRibbon } from './compact';
import { Icon } from './icons';
import { displayCombo } from './keys';
import { SheetDialog } from './sheets';

export function tooltipOf(label: string, shortcut?: string, tooltip?: string, language = 'en') {
  const base = tooltip ?? label;
  return shortcut ? `${base} (${displayCombo(shortcut, language, navigator.platform)})` : base;
}

export interface RibbonButtonProps {
  label: string;
  icon?: string;
  size?: 'small' | 'large';
  showLabel?: boolean;
  pressed?: boolean;
  disabled?: boolean;
  shortcut?: string;
  tooltip?: string;
  testId?: string;
  onClick?: () => void;
  onDoubleClick?: () => void;
}

/** The class, icon size and whether the label shows, for the layout the button is in. */
function useButtonLook(size: 'small' | 'large' | undefined, showLabel?: boolean, icon?: string) {
  const touch = useCompactRibbon();
  const large = size === 'large';
  return {
    className: 'fny-rbtn' + (touch ? ' fny-rbtn-touch' : large ? ' fny-rbtn-large' : ''),
    iconSize: touch || large ? 22 : 16,
    labelShown: touch || large || !!showLabel || !icon,
  };
}

export function RibbonButton(props: RibbonButtonProps) {
  const language = useLanguage();
  const { className, iconSize, labelShown } = useButtonLook(
    props.size,
    props.showLabel,
    props.icon,
  );
  return (
    <button
      type="button"
      className={className}
      title={tooltipOf(props.label, props.shortcut, props.tooltip, language)}
      aria-label={labelShown ? undefined : props.label}
      aria-pressed={props.pressed === undefined ? undefined : props.pressed}
      disabled={props.disabled}
      data-testid={props.testId}
      // Keeps the editor's selection while the ribbon is clicked.
      onMouseDown={(e) => e.preventDefault()}
      onClick={props.onClick}
      onDoubleClick={props.onDoubleClick}
    >
      {props.icon && <Icon name={props.icon} size={iconSize} />}
      {labelShown && <span className="fny-rbtn-label">{props.label}</span>}
    </button>
  );
}

export function ToggleIconButton(props: {
  label: string;
  icon: string;
  pressed: boolean;
  disabled?: boolean;
  shortcut?: string;
  onClick: () => void;
}) {
  return <RibbonButton {...props} />;
}

export function ButtonRow({ children }: { children: ReactNode }) {
  return <div className="fny-row">{children}</div>;
}

export function ButtonStack({ children }: { children: ReactNode }) {
  return <div className="fny-stack">{children}</div>;
}

export type MenuEntry =
  | {
      id: string;
      label: string;
      icon?: string;
      shortcut?: string;
      disabled?: boolean;
      checked?: boolean;
      onSelect: () => void;
    }
  | { separator: true; label?: string };

/** A menu whose entries are made when it opens, for one that reads the whole document. */
export type LazyMenu = { entries: () => MenuEntry[] };

function isItem(e: MenuEntry): e is Extract<MenuEntry, { id: string }> {
  return !('separator' in e);
}

/**
 * Arrow (along `axis`), Home and End movement over `count` entries, wrapping
 * at both ends; the new index or null for other keys.
 */
export function menuMove(
  key: string,
  index: number,
  count: number,
  axis: 'vertical' | 'horizontal' = 'vertical',
): number | null {
  if (count === 0) return null;
  const [forward, back] =
    axis === 'vertical' ? ['ArrowDown', 'ArrowUp'] : ['ArrowRight', 'ArrowLeft'];
  switch (key) {
    case forward:
      return (index + 1) % count;
    case back:
      return (index - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

export function MenuList({
  label,
  items,
  onDone,
}: {
  label: string;
  items: MenuEntry[];
  onDone: () => void;
}) {
  const language = useLanguage();
  const ref = useRef<HTMLDivElement>(null);
  const enabled = () => [
    ...(ref.current?.querySelectorAll<HTMLElement>('[role^="menuitem"]:not([disabled])') ?? []),
  ];
  useEffect(() => enabled()[0]?.focus(), []);
  const onKey = (e: ReactKeyboardEvent) => {
    const list = enabled();
    const next = menuMove(e.key, list.indexOf(document.activeElement as HTMLElement), list.length);
    if (next === null) return;
    e.preventDefault();
    e.stopPropagation();
    list[next]?.focus();
  };
  return (
    <div ref={ref} role="menu" aria-label={label} className="fny-menu" onKeyDown={onKey}>
      {items.map((entry, i) =>
        isItem(entry) ? (
          <button
            key={entry.id}
            type="button"
            role={entry.checked === undefined ? 'menuitem' : 'menuitemradio'}
            aria-checked={entry.checked}
            disabled={entry.disabled}
            className="fny-menu-item"
            onMouseDown={(e) => e.preventDefault()}
            onClick={() => {
              onDone();
              entry.onSelect();
            }}
          >
            <span className="fny-menu-icon">
              {entry.checked ? <Icon name="check" /> : entry.icon && <Icon name={entry.icon} />}
            </span>
            <span className="fny-menu-label">{entry.label}</span>
            {entry.shortcut && (
              <kbd className="fny-menu-key">
                {displayCombo(entry.shortcut, language, navigator.platform)}
              </kbd>
            )}
          </button>
        ) : (
          <div key={'sep' + i} role="separator" className="fny-menu-sep">
            {entry.label}
          </div>
        ),
      )}
    </div>
  );
}

/**
 * Closes a popup on a mouse press outside `root` and on its button becoming
 * disabled. A sheet lies outside `root` and closes by its own backdrop; so
 * does a context menu opened from inside the popup (any other context menu
 * closes the popup by the press that opened it).
 */
function usePopupClose(
  open: boolean,
  root: React.RefObject<HTMLElement | null>,
  close: () => void,
  disabled: boolean | undefined,
  sheet: boolean,
) {
  useEffect(() => {
    if (!open || sheet) return;
    const onDown = (e: MouseEvent) => {
      const target = e.target as Node;
      const inMenu = target instanceof Element && target.closest('.fny-context-menu') !== null;
      if (!inMenu && !root.current?.contains(target)) close();
    };
    window.addEventListener('mousedown', onDown, true);
    return () => window.removeEventListener('mousedown', onDown, true);
  }, [open, root, close, sheet]);
  useEffect(() => {
    if (disabled && open) close();
  }, [disabled, open, close]);
}

/** Keeps a popup inside the window: moved left by its overflow, never past its own left edge. */
export function popupShift(left: number, width: number, windowWidth: number): number {
  const overflow = left + width - (windowWidth - 4);
  return overflow > 0 ? -Math.min(overflow, left - 4) : 0;
}

function Popup({ children, role, label }: { children: ReactNode; role?: string; label?: string }) {
  const ref = useRef<HTMLDivElement>(null);
  const [shift, setShift] = useState(0);
  useLayoutEffect(() => {
    const box = ref.current?.getBoundingClientRect();
    if (box) setShift(popupShift(box.left, box.width, window.innerWidth));
  }, []);
  return (
    <div
      ref={ref}
      className="fny-popup"
      role={role}
      aria-label={label}
      style={shift ? { transform: `translateX(${shift}px)` } : undefined}
    >
      {children}
    </div>
  );
}

export function DropdownButton(props: {
  label: string;
  icon?: string;
  size?: 'small' | 'large';
  showLabel?: boolean;
  disabled?: boolean;
  tooltip?: string;
  testId?: string;
  /** Only the chevron shows (the arrow half of a split button). */
  arrowOnly?: boolean;
  /** A round icon button without a chevron (the help menu). */
  round?: boolean;
  menu: MenuEntry[] | LazyMenu | ((close: () => void) => ReactNode);
}) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const close = useRef(() => setOpen(false)).current;
  const compact = useCompact();
  usePopupClose(open, root, close, props.disabled, compact);
  const look = useButtonLook(props.size, props.showLabel, props.icon);
  const labelShown = !props.arrowOnly && look.labelShown;
  const { menu } = props;
  const isMenu = typeof menu !== 'function';
  const content = () =>
    typeof menu === 'function' ? (
      menu(close)
    ) : (
      <MenuList
        label={props.label}
        items={Array.isArray(menu) ? menu : menu.entries()}
        onDone={close}
      />
    );
  return (
    <div
      ref={root}
      className="fny-dropdown"
      onKeyDown={(e) => {
        if (e.key === 'Escape' && open) {
          e.stopPropagation();
          setOpen(false);
          button.current?.focus();
        }
      }}
    >
      <button
        ref={button}
        type="button"
        className={look.className + (props.round ? ' fny-rbtn-round' : '')}
        aria-haspopup={isMenu ? 'menu' : 'dialog'}
        aria-expanded={open}
        aria-label={labelShown ? undefined : props.label}
        // No tooltip over its own open menu.
        title={open ? undefined : (props.tooltip ?? props.label)}
        disabled={props.disabled}
        data-testid={props.testId}
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => setOpen(!open)}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown' && !open) {
            e.preventDefault();
            setOpen(true);
          }
        }}
      >
        {props.icon && <Icon name={props.icon} size={look.iconSize} />}
        {labelShown && <span className="fny-rbtn-label">{props.label}</span>}
        {!props.round && (
          <span className="fny-chevron">
            <Icon name="chevronDown" size={10} />
          </span>
        )}
      </button>
      {open &&
        (compact ? (
          <SheetDialog
            label={props.label}
            role={isMenu ? null : 'dialog'}
            testId="popup-sheet"
            onClose={close}
          >
            {content()}
          </SheetDialog>
        ) : (
          <Popup>{content()}</Popup>
        ))}
    </div>
  );
}

export function SplitButton(
  props: RibbonButtonProps & {
    menu: MenuEntry[] | ((close: () => void) => ReactNode);
    menuLabel?: string;
  },
) {
  const t = useTranslate();
  const compact = useCompact();
  if (compact)
    // One button: the sheet's head runs the main action, its body is the menu.
    return (
      <DropdownButton
        label={props.label}
        icon={props.icon}
        size={props.size}
        showLabel={props.showLabel}
        disabled={props.disabled}
        tooltip={props.tooltip}
        testId={props.testId}
        menu={(close) => (
          <>
            <button
              type="button"
              className="fny-sheet-head"
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => {
                close();
                props.onClick?.();
              }}
            >
              {props.icon && <Icon name={props.icon} size={22} />}
              <span>{props.label}</span>
            </button>
            {Array.isArray(props.menu) ? (
              <MenuList
                label={props.menuLabel ?? t('ribbon.options', { label: props.label })}
                items={props.menu}
                onDone={close}
              />
            ) : (
              props.menu(close)
            )}
          </>
        )}
      />
    );
  return (
    <div className="fny-split">
      <RibbonButton {...props} />
      <DropdownButton
        label={props.menuLabel ?? t('ribbon.options', { label: props.label })}
        arrowOnly
        disabled={props.disabled}
        menu={props.menu}
      />
    </div>
  );
}

export function PopoverButton({
  label,
  disabled,
  trigger,
  role = 'dialog',
  testId,
  children,
}: {
  label: string;
  disabled?: boolean;
  trigger: ReactNode;
  role?: string;
  testId?: string;
  children: (close: () => void) => ReactNode;
}) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const closeOutside = useRef(() => setOpen(false)).current;
  const compact = useCompact();
  const touch = useCompactRibbon();
  usePopupClose(open, root, closeOutside, disabled, compact);
  const close = () => {
    setOpen(false);
    button.current?.focus();
  };
  return (
    <div
      ref={root}
      className="fny-dropdown"
      onKeyDown={(e) => {
        if (e.key === 'Escape' && open) {
          e.stopPropagation();
          close();
        }
      }}
    >
      <button
        ref={button}
        type="button"
        className={'fny-rbtn' + (touch ? ' fny-rbtn-touch' : '')}
        aria-label={label}
        title={open ? undefined : label}
        aria-haspopup={role as 'dialog'}
        aria-expanded={open}
        disabled={disabled}
        data-testid={testId}
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => setOpen(!open)}
      >
        {trigger}
        {touch && <span className="fny-rbtn-label">{label}</span>}
      </button>
      {open &&
        (compact ? (
          <SheetDialog label={label} role={role} testId="popover-sheet" onClose={close}>
            {children(close)}
          </SheetDialog>
        ) : (
          <Popup role={role} label={label}>
            {children(close)}
          </Popup>
        ))}
    </div>
  );
}
