// The ribbon on a narrow screen: a top bar with the file menu, the title,
// undo and redo, and a command bar at the bottom edge (above an on-screen
// keyboard) with the tabs as pills over one scrolling strip of the selected
// tab's groups. Groups never collapse here; the strip scrolls instead.
import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { LanguageSelect, useTranslate } from '../../app/i18n/react';
import { menuMove, MenuList, RibbonButton } from '../../app/controls/buttons';
import { CompactRibbon } from '../../app/controls/compact';
import { Icon } from '../../app/controls/icons';
import { triggerShortcut } from '../../app/controls/keys';
import { SheetDialog } from '../../app/controls/sheets';
import { reportController } from '../../app/report/controller';
import { groupItems, type RibbonTab } from '../features/ribbonLayout';

export interface UndoControls {
  canUndo: boolean;
  canRedo: boolean;
  onUndo: () => void;
  onRedo: () => void;
}

export function CompactTopBar({
  documentTitle,
  onFile,
  onOptions,
  undo,
  rightSlot,
}: {
  documentTitle: string;
  onFile?: () => void;
  /** The application's options, offered first in the More sheet. */
  onOptions?: () => void;
  undo?: UndoControls;
  rightSlot?: ReactNode;
}) {
  const t = useTranslate();
  const [more, setMore] = useState(false);
  return (
    <div className="fny-ctop" data-testid="compact-topbar">
      {onFile && (
        <button
          type="button"
          className="fny-ctop-file"
          aria-label={t('ribbon.file')}
          title={t('ribbon.file')}
          onMouseDown={(e) => e.preventDefault()}
          onClick={onFile}
        >
          <Icon name="menu" size={22} />
        </button>
      )}
      <span className="fny-ctop-title" title={documentTitle}>
        {documentTitle}
      </span>
      {undo && (
        <>
          <RibbonButton
            label={t('group.undo')}
            icon="undo"
            shortcut="Mod+Z"
            disabled={!undo.canUndo}
            onClick={undo.onUndo}
          />
          <RibbonButton
            label={t('cmd.redo')}
            icon="redo"
            shortcut="Mod+Y"
            disabled={!undo.canRedo}
            onClick={undo.onRedo}
          />
        </>
      )}
      {rightSlot}
      <RibbonButton
        label={t('compact.more')}
        icon="more"
        testId="compact-more"
        onClick={() => setMore(true)}
      />
      {more && (
        <SheetDialog label={t('compact.moreSheet')} onClose={() => setMore(false)}>
          <MenuList
            label={t('compact.moreSheet')}
            onDone={() => setMore(false)}
            items={[
              ...(onOptions
                ? [{ id: 'options', label: t('backstage.options'), onSelect: onOptions }]
                : []),
              {
                id: 'shortcuts',
                label: t('shortcuts.title'),
                shortcut: 'Mod+/',
                onSelect: () => void triggerShortcut('Mod+/'),
              },
              { id: 'report', label: t('report.menu'), onSelect: () => reportController.open() },
            ]}
          />
          <label className="fny-sheet-language">
            <span>{t('language.label')}</span>
            <LanguageSelect testId="compact-language" />
          </label>
        </SheetDialog>
      )}
    </div>
  );
}

export function CommandBar({
  tabs,
  selected,
  onSelect,
  accent,
}: {
  tabs: RibbonTab[];
  selected: RibbonTab | undefined;
  onSelect: (id: string) => void;
  accent: string;
}) {
  const t = useTranslate();
  const bar = useRef<HTMLElement>(null);
  const pills = useRef<HTMLDivElement>(null);
  const strip = useRef<HTMLDivElement>(null);
  const scrolled = useRef(new Map<string, number>());
  const id = selected?.id;

  // The page keeps its content clear of the bar by the bar's height.
  useLayoutEffect(() => {
    const node = bar.current;
    const root = document.documentElement;
    if (!node) return;
    const write = () => root.style.setProperty('--fny-command-bar-h', `${node.offsetHeight}px`);
    write();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(write);
    observer?.observe(node);
    return () => {
      observer?.disconnect();
      root.style.removeProperty('--fny-command-bar-h');
    };
  }, []);

  useLayoutEffect(() => {
    if (strip.current) strip.current.scrollLeft = (id && scrolled.current.get(id)) || 0;
    pills.current
      ?.querySelector('[aria-selected="true"]')
      ?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [id]);

  const onPillKeys = (e: React.KeyboardEvent) => {
    const list = [...(pills.current?.querySelectorAll<HTMLElement>('[role="tab"]') ?? [])];
    const index = list.indexOf(document.activeElement as HTMLElement);
    const next = menuMove(e.key, index, list.length, 'horizontal');
    if (next === null) return;
    e.preventDefault();
    list[next]!.focus();
    onSelect(list[next]!.dataset.tab!);
  };

  return (
    <section
      ref={bar}
      className="fny-cbar"
      aria-label={t('compact.commandBar')}
      data-testid="command-bar"
    >
      <div ref={pills} role="tablist" className="fny-cbar-pills" onKeyDown={onPillKeys}>
        {tabs.map((tab) => {
          const on = tab.id === id;
          return (
            <button
              key={tab.id}
              type="button"
              role="tab"
              data-tab={tab.id}
              data-testid={'pill-' + tab.id}
              aria-selected={on}
              tabIndex={on ? 0 : -1}
              className={'fny-pill' + (tab.contextual ? ' fny-pill-contextual' : '')}
              style={{ ['--fny-pill' as string]: tab.contextual?.color ?? accent }}
              title={tab.contextual ? `${tab.contextual.group}: ${tab.label}` : undefined}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => onSelect(tab.id)}
            >
              {tab.label}
            </button>
          );
        })}
      </div>
      {selected && (
        <div
          ref={strip}
          role="toolbar"
          aria-label={selected.toolbarLabel ?? selected.label}
          className="fny-cbar-strip"
          data-testid="command-strip"
          onScroll={(e) => scrolled.current.set(selected.id, e.currentTarget.scrollLeft)}
        >
          <CompactRibbon.Provider value={true}>
            {selected.groups.map((group) => (
              <div
                key={group.label}
                className="fny-cgroup"
                role="group"
                aria-label={group.label}
                data-group={group.label}
              >
                <div className="fny-cgroup-caption">{group.label}</div>
                <div className="fny-cgroup-items">{groupItems(group)}</div>
              </div>
            ))}
          </CompactRibbon.Provider>
        </div>
      )}
    </section>
  );
}
