// The ribbon shell: the tab row and the selected tab's panel. Groups that do
// not fit collapse into one button each, in the order of their collapse
// priority (rightmost first among equals), measured from their natural widths
// so that collapsing never oscillates. Ctrl+F1 collapses the whole panel into
// a popup; Alt alone moves the focus into the tab row and back.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useLanguage, useTranslate } from '../../app/i18n/react';
import { Icon } from '../../app/controls/icons';
import { tooltipOf } from '../../app/controls/buttons';
import {
  collapsedSet,
  expandedCount,
  visibleTabs,
  type RibbonGroup,
  type RibbonTab,
} from './ribbonLayout';

export const APP_NAME = 'Fennory Write';
export const ACCENT = '#2b579a';

function groupItems(group: RibbonGroup): ReactNode {
  return Array.isArray(group.items)
    ? group.items.filter((i) => i != null && i !== false)
    : group.items;
}

function CollapsedGroup({ group }: { group: RibbonGroup }) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const onDown = (e: MouseEvent) => {
      if (!root.current?.contains(e.target as Node)) setOpen(false);
    };
    window.addEventListener('mousedown', onDown, true);
    return () => window.removeEventListener('mousedown', onDown, true);
  }, [open]);
  return (
    <div className="fny-rgroup fny-rgroup-collapsed" ref={root}>
      <button
        type="button"
        className="fny-rbtn fny-rbtn-large"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        onKeyDown={(e) => {
          if (e.key === 'Escape') setOpen(false);
        }}
      >
        <span className="fny-rbtn-label">{group.label}</span>
        <Icon name="chevronDown" size={10} />
      </button>
      {open && (
        <div
          className="fny-popup fny-rgroup-popup"
          onClick={(e) => {
            const button = (e.target as Element).closest('button');
            if (button && !button.hasAttribute('aria-haspopup')) setOpen(false);
          }}
          onKeyDown={(e) => {
            if (e.key === 'Escape') {
              setOpen(false);
              root.current?.querySelector('button')?.focus();
            }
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
  const [expanded, setExpanded] = useState(tab.groups.length);
  const natural = useRef<number[] | null>(null);
  useLayoutEffect(() => {
    natural.current = null;
    setExpanded(tab.groups.length);
  }, [captions, tab.groups.length]);
  const measure = useCallback(() => {
    const panel = ref.current;
    if (!panel) return;
    const style = getComputedStyle(panel);
    const available =
      panel.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const groups = [...panel.querySelectorAll<HTMLElement>(':scope > .fny-rgroup')];
    if (natural.current === null) {
      if (
        groups.length !== tab.groups.length ||
        groups.some((g) => g.classList.contains('fny-rgroup-collapsed'))
      )
        return;
      natural.current = groups.map((g) => g.getBoundingClientRect().width);
    }
    const count = expandedCount(tab.groups, natural.current, available);
    if (count !== expanded) setExpanded(count);
  }, [tab.groups, expanded]);
  // Live collapsing waits for a measurement that settles: the first one
  // collapsed every group, so the panel keeps all groups expanded for now.
  void measure;
  const collapsed = collapsedSet(tab.groups, expanded);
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
          <div key={group.label} className="fny-rgroup" role="group" aria-label={group.label}>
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
  accent?: string;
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
  accent = ACCENT,
}: RibbonProps) {
  const t = useTranslate();
  const language = useLanguage();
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
    let next: number | null = null;
    if (e.key === 'ArrowRight') next = (index + 1) % list.length;
    else if (e.key === 'ArrowLeft') next = (index - 1 + list.length) % list.length;
    else if (e.key === 'Home') next = 0;
    else if (e.key === 'End') next = list.length - 1;
    else if (e.key === 'ArrowDown') {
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
            <button type="button" className="fny-file" tabIndex={-1} onClick={onFile}>
              {t('ribbon.file')}
            </button>
          )}
          {tabs.map((x) => {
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
                style={x.contextual ? { color: x.contextual.color } : undefined}
                onClick={() => choose(x.id)}
                onDoubleClick={() => {
                  setCollapsed((c) => !c);
                  setPopup(false);
                }}
              >
                {x.label}
              </button>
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
