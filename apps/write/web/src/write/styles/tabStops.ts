// Tab stops as the tabs dialog and the ruler edit them, and the change a new
// list makes to a paragraph: clear entries for the stops that went away, then
// the stops that are new or altered, by position.
import type { Node as PMNode } from '@tiptap/pm/model';
import type { TabStop } from '../model/props';
import { isObj } from '../model/types';
import { mergeParagraph } from '../model/merge';
import type { ParagraphProps } from '../model/props';
import { paragraphStyleFormatting, paragraphStyleOf, type StyleSheet } from './resolve';

export type StopKind = Exclude<TabStop['kind'], 'clear'>;
export type Leader = NonNullable<TabStop['leader']>;

export const STOP_KINDS: readonly StopKind[] = ['left', 'center', 'right', 'decimal', 'bar'];
export const LEADERS: readonly Leader[] = ['none', 'dot', 'hyphen', 'underscore'];

/** The default interval between automatic stops. */
export const DEFAULT_TAB_TWIPS = 720;

/** A paragraph node's own formatting in the model's terms. */
export function ownParagraphProps(node: PMNode): ParagraphProps {
  const a = node.attrs;
  const out: ParagraphProps = { ...(isObj(a.extra) ? (a.extra as ParagraphProps) : {}) };
  if (typeof a.align === 'string') out.alignment = a.align as ParagraphProps['alignment'];
  if (isObj(a.indent)) out.indent = a.indent;
  if (isObj(a.spacing)) out.spacing = a.spacing;
  return out;
}

/** The style's formatting with the paragraph's own laid over it. */
export function effectiveParagraph(sheet: StyleSheet | null, node: PMNode): ParagraphProps {
  return mergeParagraph(
    paragraphStyleFormatting(sheet, paragraphStyleOf(sheet, node)),
    ownParagraphProps(node),
  );
}

/** The stops in force in a paragraph: clear entries have done their work and are gone. */
export function effectiveTabs(sheet: StyleSheet | null, node: PMNode): TabStop[] {
  return (effectiveParagraph(sheet, node).tabs ?? []).filter((t) => isObj(t) && t.kind !== 'clear');
}

/** A stop as stored: a "none" leader is never written. */
export function stop(pos: number, kind: StopKind, leader: Leader = 'none'): TabStop {
  return leader === 'none' ? { pos, kind } : { pos, kind, leader };
}

/** Puts a stop into a list, replacing one at the same position, kept sorted. */
export function setStop(list: readonly TabStop[], next: TabStop): TabStop[] {
  return [...list.filter((t) => t.pos !== next.pos), next].sort((a, b) => a.pos - b.pos);
}

const leaderOf = (t: TabStop): Leader => t.leader ?? 'none';

/** The patch that turns the current stops into the desired ones; empty when they agree. */
export function tabsDifference(
  current: readonly TabStop[],
  desired: readonly TabStop[],
): TabStop[] {
  const clears = current
    .filter((c) => !desired.some((d) => d.pos === c.pos))
    .map((c): TabStop => ({ pos: c.pos, kind: 'clear' }));
  const changed = desired
    .filter((d) => {
      const was = current.find((c) => c.pos === d.pos);
      return !was || was.kind !== d.kind || leaderOf(was) !== leaderOf(d);
    })
    .map((d) => stop(d.pos, d.kind as StopKind, leaderOf(d)))
    .sort((a, b) => a.pos - b.pos);
  return [...clears, ...changed];
}

/** The patch that moves a stop; null when it stays. */
export function moveStopPatch(from: TabStop, to: number): TabStop[] | null {
  if (to === from.pos) return null;
  return [
    { pos: from.pos, kind: 'clear' },
    { ...from, pos: to },
  ];
}
