// The comment model as the page uses it: comments read from the controller's
// list, their threads and filters, author colours and initials, dates as
// shown, the user identity kept on this device, the balloon layout and the
// display mode. Plain functions over plain values; nothing here edits.
import { isObj, type JsonObject } from './types';
import type { Translate } from '../../app/i18n/translator';
import type { CommentView } from '../features/uiState';
import { pageStorage } from '../styles/styleSets';

export interface Comment {
  id: number;
  author: string;
  initials: string;
  date: string;
  content: JsonObject[];
  resolved: boolean;
  parent?: number;
}

export interface Thread {
  root: Comment;
  replies: Comment[];
}

export interface User {
  name: string;
  initials: string;
}

export const USER_KEY = 'fennory.write.user';

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** The comments of the controller's list; entries without a numeric id are skipped. */
export function readComments(list: readonly JsonObject[]): Comment[] {
  return list.flatMap((c) =>
    typeof c.id === 'number'
      ? [
          {
            id: c.id,
            author: text(c.author),
            initials: text(c.initials),
            date: text(c.date),
            content: Array.isArray(c.content) ? c.content.filter(isObj) : [],
            resolved: c.resolved === true,
            ...(typeof c.parent === 'number' ? { parent: c.parent } : {}),
          },
        ]
      : [],
  );
}

/** Threads sorted by the position of their root in `order` (others last), then by root id. */
export function threadsOf(comments: readonly Comment[], order: readonly number[] = []): Thread[] {
  const rank = new Map(order.map((id, i) => [id, i]));
  const roots = comments.filter((c) => c.parent === undefined);
  return roots
    .map((root) => ({ root, replies: comments.filter((c) => c.parent === root.id) }))
    .sort(
      (a, b) =>
        (rank.get(a.root.id) ?? Infinity) - (rank.get(b.root.id) ?? Infinity) ||
        a.root.id - b.root.id,
    );
}

export function filterThreads(threads: readonly Thread[], filter: string): Thread[] {
  if (filter === 'all') return [...threads];
  const resolved = filter === 'resolved';
  return threads.filter((t) => t.root.resolved === resolved);
}

export function initialsOf(name: string): string {
  return name
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 3)
    .map((word) => (Array.from(word)[0] ?? '').toUpperCase())
    .join('');
}

export const AUTHOR_COLORS: readonly { light: string; dark: string }[] = [
  { light: '#fde68a', dark: '#d97706' },
  { light: '#bfdbfe', dark: '#2563eb' },
  { light: '#bbf7d0', dark: '#16a34a' },
  { light: '#fbcfe8', dark: '#db2777' },
  { light: '#ddd6fe', dark: '#7c3aed' },
  { light: '#fed7aa', dark: '#ea580c' },
  { light: '#a5f3fc', dark: '#0891b2' },
  { light: '#e5e7eb', dark: '#4b5563' },
];

export function authorColor(name: string): { light: string; dark: string } {
  let hash = 0;
  for (const ch of name.trim().toLowerCase()) hash = (hash * 31 + ch.codePointAt(0)!) % 2 ** 32;
  return AUTHOR_COLORS[hash % AUTHOR_COLORS.length]!;
}

/** The current time as the comment commands carry it: ISO 8601 in UTC, whole seconds. */
export function commentDate(now: Date = new Date()): string {
  return now.toISOString().replace(/\.\d{3}Z$/, 'Z');
}

export function relativeTime(date: string, now: Date, t: Translate, language: string): string {
  if (!date) return '';
  const then = new Date(date);
  if (Number.isNaN(then.getTime())) return date;
  const seconds = Math.max(0, (now.getTime() - then.getTime()) / 1000);
  if (seconds < 60) return t('write.comments.justNow');
  if (seconds < 3600) return t('write.comments.minutesAgo', { count: Math.floor(seconds / 60) });
  if (seconds < 86400) return t('write.comments.hoursAgo', { count: Math.floor(seconds / 3600) });
  const sameYear = then.getFullYear() === now.getFullYear();
  return then.toLocaleDateString(language, {
    day: 'numeric',
    month: 'short',
    ...(sameYear ? {} : { year: 'numeric' }),
  });
}

export function fullDate(date: string, language: string): string {
  const then = new Date(date);
  if (!date || Number.isNaN(then.getTime())) return date;
  return then.toLocaleString(language, { dateStyle: 'medium', timeStyle: 'short' });
}

/** The texts of a comment's paragraphs' runs, paragraphs joined by a line feed. */
export function plainText(content: readonly JsonObject[]): string {
  return content
    .filter((b) => b.kind === 'paragraph' && isObj(b.value))
    .map((b) => {
      const inlines = (b.value as JsonObject).inlines;
      return (Array.isArray(inlines) ? inlines : [])
        .map((i) => (isObj(i) && i.kind === 'run' && isObj(i.value) ? text(i.value.text) : ''))
        .join('');
    })
    .join('\n');
}

export function readUser(storage: Storage | null = pageStorage()): User | null {
  try {
    const value: unknown = JSON.parse(storage?.getItem(USER_KEY) ?? 'null');
    if (!isObj(value) || typeof value.name !== 'string' || !value.name.trim()) return null;
    return { name: value.name.trim(), initials: text(value.initials) };
  } catch {
    return null;
  }
}

export function saveUser(user: User | null, storage: Storage | null = pageStorage()): void {
  try {
    if (user) storage?.setItem(USER_KEY, JSON.stringify(user));
    else storage?.removeItem(USER_KEY);
  } catch {
    // A page without storage keeps the name for this session only.
  }
}

export interface LayoutItem {
  id: string;
  anchor: number;
  height: number;
}

export interface Span {
  top: number;
  bottom: number;
}

/** Tops for cards beside their anchors, none overlapping; see the pane's margin column. */
export function layoutBalloons(
  items: readonly LayoutItem[],
  {
    gap = 8,
    fixed = null,
    minTop = 0,
    obstacles = [],
  }: { gap?: number; fixed?: string | null; minTop?: number; obstacles?: readonly Span[] } = {},
): Map<string, number> {
  const sorted = [...items].sort((a, b) => a.anchor - b.anchor || (a.id < b.id ? -1 : 1));
  const tops = sorted.map((i) => Math.max(minTop, i.anchor));
  const pushDown = (from: number) => {
    for (let i = Math.max(1, from); i < sorted.length; i++)
      tops[i] = Math.max(tops[i]!, tops[i - 1]! + sorted[i - 1]!.height + gap);
  };
  const f = fixed === null ? -1 : sorted.findIndex((i) => i.id === fixed);
  if (f < 0) pushDown(1);
  else {
    pushDown(f + 1);
    for (let i = f - 1; i >= 0; i--)
      tops[i] = Math.min(tops[i]!, tops[i + 1]! - gap - sorted[i]!.height);
    if (tops.length && tops[0]! < minTop) {
      tops[0] = minTop;
      pushDown(1);
    }
  }
  if (obstacles.length) {
    const zones = [...obstacles].sort((a, b) => a.top - b.top);
    const across = (top: number, height: number, zone: Span) =>
      top < zone.bottom && top + height > zone.top;
    const order = sorted
      .map((item, i) => ({ item, top: tops[i]!, i }))
      .sort((a, b) => a.top - b.top || (a.item.id < b.item.id ? -1 : 1));
    // Downwards from `from`, each card past the gaps it would lie across.
    const down = (from: number) => {
      let bottom = -Infinity;
      for (const entry of order.slice(from)) {
        let top = Math.max(entry.top, bottom + gap);
        for (const zone of zones) if (across(top, entry.item.height, zone)) top = zone.bottom + gap;
        tops[entry.i] = top;
        bottom = top + entry.item.height;
      }
    };
    // The cards before the fixed one go up above a gap rather than below
    // it, where they would push the fixed one off its text; where they do
    // not fit above, all stack down from the top.
    const held = order.findIndex((e) => e.item.id === fixed);
    down(Math.max(0, held));
    for (let k = held - 1; k >= 0; k--) {
      const entry = order[k]!;
      const next = tops[order[k + 1]!.i]!;
      let top = Math.min(entry.top, next - gap - entry.item.height);
      for (const zone of zones.toReversed())
        if (across(top, entry.item.height, zone)) top = zone.top - gap - entry.item.height;
      tops[entry.i] = top;
    }
    if (held > 0 && tops[order[0]!.i]! < minTop) {
      for (const entry of order) tops[entry.i] = entry.top;
      down(0);
    }
  }
  return new Map(sorted.map((item, i) => [item.id, tops[i]!]));
}

export type DisplayMode = 'pane' | 'balloons' | 'indicators' | 'none';

export const BALLOON_WIDTH_MIN = 1200;

export function displayMode(view: CommentView, count: number, windowWidth: number): DisplayMode {
  const paneShown = view.pane && view.show;
  if (count === 0 && !view.draft) return paneShown ? 'pane' : 'none';
  if (paneShown) return 'pane';
  const wide = windowWidth >= BALLOON_WIDTH_MIN;
  if (view.draft) return wide ? 'balloons' : 'pane';
  if (view.markup === 'none' || view.markup === 'original') return 'none';
  if (view.markup === 'simple' || !view.show) return 'indicators';
  return wide ? 'balloons' : 'pane';
}
