// The ribbon's rules that need no page: the tabs and groups the features
// contribute, which of them show, in what order, and how many groups stay
// expanded in a panel of a given width. Widths are estimates for collapsed
// groups so that the count can be found before anything is rendered
// collapsed; the real widths after rendering only ever lower the count, so
// the panel cannot oscillate between two.
import type { ReactNode } from 'react';
import type { Editor } from '@tiptap/core';
import type { EditorState } from '@tiptap/pm/state';
import type { Translate } from '../../app/i18n/translator';
import type { SelectionSnapshot } from '../editor/snapshot';
import type { StyleSheet } from '../styles/resolve';
import type { SyncController } from '../sync/controller';
import type { DialogId } from './dialogIds';
import type { WriteFeatures } from './features';
import type { FormatPainter } from './formatPainter';
import type { UiStore } from './uiState';

export interface RibbonGroup {
  label: string;
  items?: ReactNode[] | ReactNode | false | null;
  collapsePriority?: number;
}

export interface RibbonTab {
  id: string;
  label: string;
  toolbarLabel?: string;
  groups: RibbonGroup[];
  contextual?: { group: string; color: string };
}

function hasItems(group: RibbonGroup): boolean {
  const { items } = group;
  if (Array.isArray(items)) return items.some((i) => i !== null && i !== undefined && i !== false);
  return items !== undefined && items !== null && items !== false;
}

/** A group's items without the empty entries. */
export function groupItems(group: RibbonGroup): ReactNode {
  return Array.isArray(group.items)
    ? group.items.filter((i) => i !== null && i !== undefined && i !== false)
    : group.items;
}

/** Drops empty groups and empty tabs; ordinary tabs come before contextual ones. */
export function visibleTabs(tabs: RibbonTab[]): RibbonTab[] {
  const kept = tabs
    .map((tab) => ({ ...tab, groups: tab.groups.filter(hasItems) }))
    .filter((tab) => tab.groups.length > 0);
  return [...kept.filter((t) => !t.contextual), ...kept.filter((t) => t.contextual)];
}

/** The tab row's runs: each ordinary tab alone, consecutive tabs of one context together. */
export function tabRuns(
  tabs: RibbonTab[],
): { context?: RibbonTab['contextual']; tabs: RibbonTab[] }[] {
  const runs: { context?: RibbonTab['contextual']; tabs: RibbonTab[] }[] = [];
  for (const tab of tabs) {
    const last = runs[runs.length - 1];
    if (tab.contextual && last?.context?.group === tab.contextual.group) last.tabs.push(tab);
    else runs.push({ context: tab.contextual, tabs: [tab] });
  }
  return runs;
}

export function collapsedGroupWidth(label: string): number {
  return Math.max(52, Math.ceil(label.length * 6.2) + 22);
}

/** Group indices in the order they collapse: highest priority first, rightmost first among equals. */
export function collapseOrder(groups: RibbonGroup[]): number[] {
  return groups
    .map((g, index) => ({ index, priority: g.collapsePriority ?? 0 }))
    .sort((a, b) => b.priority - a.priority || b.index - a.index)
    .map((g) => g.index);
}

/** How many groups keep their natural width within `available` pixels. */
export function expandedCount(groups: RibbonGroup[], natural: number[], available: number): number {
  let total = natural.reduce((sum, w) => sum + w, 0);
  let expanded = groups.length;
  for (const index of collapseOrder(groups)) {
    if (total <= available) break;
    total += collapsedGroupWidth(groups[index]!.label) - (natural[index] ?? 0);
    expanded--;
  }
  return expanded;
}

/** Which groups are collapsed when `count` of them stay expanded. */
export function collapsedSet(groups: RibbonGroup[], count: number): Set<number> {
  return new Set(collapseOrder(groups).slice(0, Math.max(0, groups.length - count)));
}

/** What group collapsing keeps between renders of one panel. */
export interface CollapseState {
  expanded: number;
  /** The most groups that may be expanded while the panel keeps `width`. */
  ceiling: number;
  width: number;
}

/**
 * The state after a render of a panel `width` pixels wide with `available`
 * inner pixels, whose rendered groups were `real` pixels wide in all. When
 * the estimate keeps the count but the real widths still overflow, one more
 * group collapses and that count becomes the ceiling until the width changes.
 */
export function nextCollapse(
  groups: RibbonGroup[],
  natural: number[],
  measured: { width: number; available: number; real: number },
  state: CollapseState,
): CollapseState {
  const ceiling = measured.width === state.width ? state.ceiling : groups.length;
  const count = Math.min(expandedCount(groups, natural, measured.available), ceiling);
  const next =
    count === state.expanded && count > 0 && measured.real - measured.available > 1
      ? { expanded: count - 1, ceiling: count - 1, width: measured.width }
      : { expanded: count, ceiling, width: measured.width };
  return next.expanded === state.expanded &&
    next.ceiling === state.ceiling &&
    next.width === state.width
    ? state
    : next;
}

/** What a ribbon tab's contributor is given to build its groups. */
export interface TabContext {
  t: Translate;
  editor: Editor;
  controller: SyncController;
  sheet: StyleSheet | null;
  snapshot: SelectionSnapshot;
  canUndo: boolean;
  canRedo: boolean;
  lastHighlight: string | null;
  setLastHighlight: (hex: string | null) => void;
  openDialog: (id: DialogId, focus?: 'header' | 'footer') => void;
  openFind: (replace: boolean) => void;
  ui: UiStore;
  painter: FormatPainter;
  features: WriteFeatures;
  language: string;
  /** The page's zoom factor. */
  zoom: number;
  /** The text box whose editor is active, with its selection: the Home tab acts on it. */
  textBox: { editor: Editor; snapshot: SelectionSnapshot } | null;
}

/** Builds a tab for the context, or null while it does not show (a tool tab off its object). */
export type TabBuilder = (ctx: TabContext) => RibbonTab | null;

interface TabEntry {
  build: TabBuilder;
  follows?: (state: EditorState) => unknown;
}

const tabEntries: TabEntry[] = [];
const groupEntries: { tab: string; build: (ctx: TabContext) => RibbonGroup }[] = [];

/**
 * Adds a tab after those contributed before it. `follows` reads what the tab
 * shows of the selection beyond the snapshot, so that the ribbon is built
 * again when that changes.
 */
export function contributeTab(build: TabBuilder, follows?: (state: EditorState) => unknown): void {
  tabEntries.push({ build, follows });
}

/** Adds a group at the end of another's tab, the tab with the id `tab`. */
export function contributeGroup(tab: string, build: (ctx: TabContext) => RibbonGroup): void {
  groupEntries.push({ tab, build });
}

/** The contributed tabs built for the context, each with the groups given to it at its end. */
export function ribbonTabs(ctx: TabContext): RibbonTab[] {
  return tabEntries.flatMap(({ build }) => {
    const tab = build(ctx);
    if (!tab) return [];
    const more = groupEntries.filter((g) => g.tab === tab.id).map((g) => g.build(ctx));
    return [more.length ? { ...tab, groups: [...tab.groups, ...more] } : tab];
  });
}

/** What the tabs follow of a state, to compare between transactions. */
export function followedByTabs(state: EditorState): unknown[] {
  return tabEntries.map(({ follows }) => follows?.(state) ?? null);
}
