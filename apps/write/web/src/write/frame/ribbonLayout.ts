// The ribbon's rules that need no page: which tabs and groups show, in what
// order, and how many groups stay expanded in a panel of a given width.
// Widths are estimates for collapsed groups so that the count can be found
// before anything is rendered collapsed.
import type { ReactNode } from 'react';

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

/** Drops empty groups and empty tabs; ordinary tabs come before contextual ones. */
export function visibleTabs(tabs: RibbonTab[]): RibbonTab[] {
  const kept = tabs
    .map((tab) => ({ ...tab, groups: tab.groups.filter(hasItems) }))
    .filter((tab) => tab.groups.length > 0);
  return [...kept.filter((t) => !t.contextual), ...kept.filter((t) => t.contextual)];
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
