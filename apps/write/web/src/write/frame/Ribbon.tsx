// The ribbon shell: the tab row and the selected tab's panel. Groups that do
// not fit collapse into one button each, in the order of their collapse
// priority (rightmost first among equals), measured from their natural widths
// so that collapsing never oscillates. Ctrl+F1 collapses the whole panel into
// a popup; Alt alone moves the focus into the tab row and back. On a narrow
// screen the compact bars take the ribbon's place with the same tabs.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type ReactNode,
} from 'react';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { Icon } from '../../app/controls/icons';
import { menuMove, popupShift, tooltipOf } from '../../app/controls/buttons';
import { useCompact } from '../../app/controls/compact';
import { APP_NAME } from '../../app/platform';
import { CommandBar, CompactTopBar, type UndoControls } from './CompactBars';
import {
  collapsedSet,
  groupItems,
  nextCollapse,
  tabRuns,
  visibleTabs,
  type CollapseState,
  type RibbonGroup,
  type RibbonTab,
} from '../features/ribbonLayout';
import './contextTabs.css';

export { APP_NAME };
export const ACCENT = '#2b579a';

function CollapsedGroup({ group }: { group: RibbonGroup }) {
  const [open, setOpen] = useState(false);
  const [shift, setShift] = useState(0);
  const root = useRef<HTMLDivElement>(null);
  const popup = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      if (!root.current?.contains(e.target as Node)) setOpen(false);
    };
    // The group's button keeps the editor's focus, so Escape is heard window-wide.
    const onKey = (e: KeyboardEvent) => {
      // A menu open inside the group closes first, by its own Escape.
      if (e.key !== 'Escape' || popup.current?.querySelector('.fny-popup')) return;
      e.preventDefault();
      setOpen(false);
      root.current?.querySelector('button')?.focus();
    };
    window.addEventListener('mousedown', onDown, true);
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('mousedown', onDown, true);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [open]);
  useLayoutEffect(() => {
    const box = open ? popup.current?.getBoundingClientRect() : undefined;
    // Measured once per opening, before the shift moves the box.
    setShift(box ? popupShift(box.left, box.width, window.innerWidth) : 0);
  }, [open]);
  return (
    <div className="fny-rgroup fny-rgroup-collapsed" ref={root} data-group={group.label}>
      <button
        type="button"
        className="fny-rbtn fny-rbtn-large"
        aria-expanded={open}
        aria-haspopup="true"
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => setOpen(!open)}
      >
        <span className="fny-rbtn-label">{group.label}</span>
        <Icon name="chevronDown" size={10} />
      </button>
      {open && (
        <div
          ref={popup}
          role="group"
          aria-label={group.label}
          className="fny-popup fny-rgroup-popup"
          style={shift ? { transform: `translateX(${shift}px)` } : undefined}
          onClick={(e) => {
            const button = (e.target as Element).closest('button');
            if (button && !button.hasAttribute('aria-haspopup')) setOpen(false);
          }}
        >
          <div className="fny-rgroup-items">{groupItems(group)}</div>
        </div>
      )}
    </div>
  );
}

function Panel({ tab }: { tab: RibbonTab }) {
  const ref = useRef<HTMLDivElement>(null);
  const captions = tab.groups.map((g) => g.label).join('\n');
  const all = tab.groups.length;
  const [state, setState] = useState<CollapseState>({ expanded: all, ceiling: all, width: -1 });
  const natural = useRef<number[] | null>(null);
  const groups = useRef(tab.groups);
  groups.current = tab.groups;
  // New captions are a new set of groups: everything expands and is measured again.
  useLayoutEffect(() => {
    natural.current = null;
    setState({ expanded: all, ceiling: all, width: -1 });
  }, [captions, all]);
  const measure = useCallback(() => {
    const panel = ref.current;
    if (!panel) return;
    const rendered = [...panel.querySelectorAll<HTMLElement>(':scope > .fny-rgroup')];
    const widths = rendered.map((g) => g.getBoundingClientRect().width);
    if (natural.current === null) {
      // Natural widths only come from a render with every group expanded.
      if (
        rendered.length !== groups.current.length ||
        rendered.some((g) => g.classList.contains('fny-rgroup-collapsed'))
      )
        return;
      natural.current = widths;
    }
    const style = getComputedStyle(panel);
    const available =
      panel.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const measured = {
      width: panel.clientWidth,
      available,
      real: widths.reduce((sum, w) => sum + w, 0),
    };
    const kept = natural.current;
    setState((s) => nextCollapse(groups.current, kept, measured, s));
  }, []);
  useLayoutEffect(measure);
  useEffect(() => {
    const panel = ref.current;
    if (!panel || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => measure());
    observer.observe(panel);
    return () => observer.disconnect();
  }, [measure]);
  const collapsed = collapsedSet(tab.groups, state.expanded);
  return (
    <div
      ref={ref}
      role="toolbar"
      aria-label={tab.toolbarLabel ?? tab.label}
      className="fny-panel"
      data-testid="ribbon-panel"
      style={tab.contextual ? { borderTopColor: tab.contextual.color } : undefined}
    >
      {tab.groups.map((group, i) =>
        collapsed.has(i) ? (
          <CollapsedGroup key={group.label} group={group} />
        ) : (
          <div
            key={group.label}
            className="fny-rgroup"
            role="group"
            aria-label={group.label}
            data-group={group.label}
          >
            <div className="fny-rgroup-items">{groupItems(group)}</div>
            <div className="fny-rgroup-caption">{group.label}</div>
          </div>
        ),
      )}
    </div>
  );
}

export interface RibbonProps {
  tabs: RibbonTab[];
  defaultTab?: string;
  documentTitle: string;
  rightSlot?: ReactNode;
  onFile?: () => void;
  /** The application's options, offered in the compact layout's More sheet. */
  onOptions?: () => void;
  accent?: string;
  /** Undo and redo of the compact top bar. */
  undo?: UndoControls;
}

function modalOpen(): boolean {
  return document.querySelector('[role="dialog"][aria-modal="true"]') !== null;
}

export function Ribbon({
  tabs: given,
  defaultTab,
  documentTitle,
  rightSlot,
  onFile,
  onOptions,
  accent = ACCENT,
  undo,
}: RibbonProps) {
  const t = useTranslate();
  const language = useLanguage();
  const compact = useCompact();
  const tabs = visibleTabs(given);
  const [selected, setSelected] = useState(defaultTab ?? tabs[0]?.id ?? '');
  const [collapsed, setCollapsed] = useState(false);
  const [popup, setPopup] = useState(false);
  const tabList = useRef<HTMLDivElement>(null);
  const ribbon = useRef<HTMLDivElement>(null);
  const remembered = useRef<HTMLElement | null>(null);
  const tab = tabs.find((x) => x.id === selected) ?? tabs[0];

  // Ctrl+F1 and the Alt key, seen by the whole window.
  useEffect(() => {
    let altAlone = false;
    const down = (e: KeyboardEvent) => {
      if (e.key === 'F1' && (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey) {
        e.preventDefault();
        setCollapsed((c) => !c);
        setPopup(false);
        return;
      }
      altAlone = e.key === 'Alt' && !e.ctrlKey && !e.shiftKey && !e.metaKey;
    };
    const up = (e: KeyboardEvent) => {
      if (e.key !== 'Alt' || !altAlone) return;
      altAlone = false;
      if (modalOpen()) return;
      e.preventDefault();
      const active = document.activeElement as HTMLElement | null;
      if (active && tabList.current?.contains(active)) {
        if (remembered.current?.isConnected) remembered.current.focus();
        else active.blur();
        return;
      }
      if (active && active !== document.body && !ribbon.current?.contains(active))
        remembered.current = active;
      tabList.current?.querySelector<HTMLElement>('[role="tab"][aria-selected="true"]')?.focus();
    };
    const cancel = () => {
      altAlone = false;
    };
    window.addEventListener('keydown', down);
    window.addEventListener('keyup', up);
    window.addEventListener('mousedown', cancel, true);
    window.addEventListener('blur', cancel);
    return () => {
      window.removeEventListener('keydown', down);
      window.removeEventListener('keyup', up);
      window.removeEventListener('mousedown', cancel, true);
      window.removeEventListener('blur', cancel);
    };
  }, []);

  useEffect(() => {
    if (!popup) return;
    const onDown = (e: MouseEvent) => {
      if (!ribbon.current?.contains(e.target as Node)) setPopup(false);
    };
    window.addEventListener('mousedown', onDown, true);
    return () => window.removeEventListener('mousedown', onDown, true);
  }, [popup]);

  const choose = (id: string) => {
    if (collapsed) setPopup(id === selected ? !popup : true);
    setSelected(id);
  };
  const onTabKeys = (e: React.KeyboardEvent) => {
    const list = [...(tabList.current?.querySelectorAll<HTMLElement>('[role="tab"]') ?? [])];
    const index = list.indexOf(document.activeElement as HTMLElement);
    if (index < 0) return;
    const next = menuMove(e.key, index, list.length, 'horizontal');
    if (e.key === 'ArrowDown') {
      e.preventDefault();
      const id = list[index]!.dataset.tab!;
      setSelected(id);
      if (collapsed) setPopup(true);
      requestAnimationFrame(() =>
        ribbon.current
          ?.querySelector<HTMLElement>(
            '.fny-panel button:not([disabled]), .fny-panel input, .fny-panel select',
          )
          ?.focus(),
      );
      return;
    } else if (e.key === 'Escape') {
      setPopup(false);
      remembered.current?.focus();
      return;
    }
    if (next === null) return;
    e.preventDefault();
    list[next]!.focus();
  };
  if (compact)
    return (
      <div ref={ribbon} style={{ ['--fny-accent' as string]: accent }}>
        <CompactTopBar
          documentTitle={documentTitle}
          onFile={onFile}
          onOptions={onOptions}
          undo={undo}
          rightSlot={rightSlot}
        />
        <CommandBar tabs={tabs} selected={tab} onSelect={setSelected} accent={accent} />
      </div>
    );
  const showPanel = !collapsed || popup;
  return (
    <div
      ref={ribbon}
      className={'fny-ribbon' + (collapsed ? ' fny-ribbon-collapsed' : '')}
      style={{ ['--fny-accent' as string]: accent }}
      data-testid="ribbon"
    >
      <div className="fny-tabrow">
        <span className="fny-appname">{APP_NAME}</span>
        <span className="fny-doctitle" title={documentTitle}>
          {documentTitle}
        </span>
        <div
          ref={tabList}
          role="tablist"
          className="fny-tabs"
          onKeyDown={onTabKeys}
          onMouseDown={() => {
            const active = document.activeElement as HTMLElement | null;
            if (active && !ribbon.current?.contains(active)) remembered.current = active;
          }}
        >
          {onFile && (
            <button
              type="button"
              className="fny-file"
              tabIndex={-1}
              // The File view gives the focus back to where it was, as the document's.
              onMouseDown={(e) => e.preventDefault()}
              onClick={onFile}
            >
              {t('ribbon.file')}
            </button>
          )}
          {tabRuns(tabs).map((run) => {
            const buttons = run.tabs.map((x) => {
              const isSelected = x.id === tab?.id;
              return (
                <button
                  key={x.id}
                  type="button"
                  role="tab"
                  data-tab={x.id}
                  data-testid={'tab-' + x.id}
                  aria-selected={isSelected}
                  tabIndex={isSelected ? 0 : -1}
                  className={'fny-tab' + (isSelected && showPanel ? ' fny-tab-on' : '')}
                  title={x.contextual ? `${x.contextual.group}: ${x.label}` : undefined}
                  style={
                    x.contextual
                      ? {
                          color: x.contextual.color,
                          ...(isSelected && showPanel
                            ? { borderBottomColor: x.contextual.color }
                            : {}),
                        }
                      : undefined
                  }
                  onClick={() => choose(x.id)}
                  onDoubleClick={() => {
                    setCollapsed((c) => !c);
                    setPopup(false);
                  }}
                >
                  {x.label}
                </button>
              );
            });
            return run.context ? (
              <span
                key={run.tabs[0]!.id}
                role="presentation"
                className="fny-ctx"
                style={{ '--fny-ctx': run.context.color } as CSSProperties}
              >
                <span className="fny-ctx-head" aria-hidden="true">
                  {run.context.group}
                </span>
                <span role="presentation" className="fny-ctx-tabs">
                  {buttons}
                </span>
              </span>
            ) : (
              // An ordinary tab is a run of its own.
              buttons[0]
            );
          })}
        </div>
        <div className="fny-tabrow-end">
          {rightSlot}
          <button
            type="button"
            className="fny-rbtn"
            data-testid="ribbon-collapse"
            aria-label={t(collapsed ? 'ribbon.expand' : 'ribbon.collapse')}
            title={tooltipOf(
              t(collapsed ? 'ribbon.expand' : 'ribbon.collapse'),
              'Mod+F1',
              undefined,
              language,
            )}
            onClick={() => {
              setCollapsed(!collapsed);
              setPopup(false);
            }}
          >
            <Icon name={collapsed ? 'chevronDown' : 'chevronUp'} />
          </button>
        </div>
      </div>
      {tab && showPanel && (
        <div
          className={collapsed ? 'fny-panel-popup' : undefined}
          onClick={(e) => {
            if (!collapsed) return;
            const button = (e.target as Element).closest('button');
            if (button && !button.hasAttribute('aria-haspopup') && !button.closest('.fny-popup'))
              setPopup(false);
          }}
          onKeyDown={(e) => {
            if (collapsed && e.key === 'Escape') {
              setPopup(false);
              tabList.current?.querySelector<HTMLElement>('[aria-selected="true"]')?.focus();
            }
          }}
        >
          <Panel tab={tab} />
        </div>
      )}
    </div>
  );
}
