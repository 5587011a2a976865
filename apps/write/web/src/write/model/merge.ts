// The model's rule for laying one formatting record over another, written
// once for every layer of the page that needs it: style resolution and the
// check that a property patch reproduces what the editor shows. A merge
// never clears anything: a member the patch leaves unset (absent or null)
// leaves the base's alone.
import { isObj, type JsonObject } from './types';
import {
  BORDER_SIDES,
  RUN_KEYS,
  SPACING_KEYS,
  TOGGLES,
  type Indent,
  type ParagraphProps,
  type RunProps,
  type TabStop,
} from './props';

const set = (value: unknown) => value !== undefined && value !== null;
const record = (value: unknown): JsonObject | null => (isObj(value) ? value : null);

/** Every member the patch sets replaces the base's. */
function overlayMembers<T extends object>(base: T, patch: T, keys: readonly (keyof T)[]): T {
  const out = { ...base };
  for (const key of keys) if (set(patch[key])) out[key] = patch[key];
  return out;
}

/** Run formatting overlaid member by member. */
export function overlayRun(base: RunProps, patch: RunProps): RunProps {
  return overlayMembers(base, patch, RUN_KEYS);
}

/**
 * A run patch as the run-formatting command applies it: its members replace
 * the base's, and a toggle switched off is removed rather than stored as
 * false unless `keepFalse`.
 */
export function applyRunPatch(base: RunProps, patch: RunProps, keepFalse = false): RunProps {
  const out = overlayRun(base, patch);
  if (!keepFalse) for (const key of TOGGLES) if (patch[key] === false) delete out[key];
  return out;
}

/**
 * Each stop of the patch, in order, replaces every stop at its position
 * (a "clear" stop included: it is kept as a stop); the list is then sorted
 * by position, stably, on every merge.
 */
export function mergeTabs(base: readonly TabStop[], patch: readonly TabStop[]): TabStop[] {
  const pos = (t: TabStop) => (typeof t.pos === 'number' ? t.pos : 0);
  let out = base.filter(isObj);
  for (const stop of patch.filter(isObj)) {
    out = out.filter((t) => pos(t) !== pos(stop));
    out.push(stop);
  }
  return out.sort((a, b) => pos(a) - pos(b));
}

function mergeIndent(base: Indent | undefined, patch: Indent): Indent {
  if (!base || !record(base)) return { ...patch };
  const out: Indent = overlayMembers(base, patch, ['left', 'right']);
  // firstLine and hanging exclude each other: they move as a pair.
  if (set(patch.firstLine) || set(patch.hanging)) {
    delete out.firstLine;
    delete out.hanging;
    if (set(patch.firstLine)) out.firstLine = patch.firstLine;
    if (set(patch.hanging)) out.hanging = patch.hanging;
  }
  return out;
}

/** Merged member by member into the base's record, or taken whole when the base has none. */
function mergeRecord<T extends object>(
  base: T | undefined,
  patch: T,
  keys: readonly (keyof T)[],
): T {
  return base && record(base) ? overlayMembers(base, patch, keys) : { ...patch };
}

/** A paragraph formatting record laid over another. */
export function mergeParagraph(base: ParagraphProps, patch: ParagraphProps): ParagraphProps {
  const out: ParagraphProps = { ...base };
  for (const key of [
    'style',
    'alignment',
    'numbering',
    'keepNext',
    'keepLines',
    'widowControl',
    'suppressLineNumbers',
    'suppressAutoHyphens',
    'pageBreakBefore',
    'contextualSpacing',
    'outlineLevel',
    'shading',
    'sectionEnd',
  ] as const)
    if (set(patch[key])) (out as JsonObject)[key] = patch[key] as JsonObject[string];
  if (record(patch.indent)) out.indent = mergeIndent(base.indent, patch.indent!);
  if (record(patch.spacing)) out.spacing = mergeRecord(base.spacing, patch.spacing!, SPACING_KEYS);
  if (record(patch.borders)) out.borders = mergeRecord(base.borders, patch.borders!, BORDER_SIDES);
  if (record(patch.runDefaults))
    out.runDefaults = record(base.runDefaults)
      ? overlayRun(base.runDefaults!, patch.runDefaults!)
      : { ...patch.runDefaults };
  const tabs = mergeTabs(
    Array.isArray(base.tabs) ? base.tabs : [],
    Array.isArray(patch.tabs) ? patch.tabs : [],
  );
  if (tabs.length || Array.isArray(base.tabs)) out.tabs = tabs;
  return out;
}

/**
 * A paragraph patch as the paragraph-formatting command applies it: the
 * merge, except that an automatic shading removes the shading.
 */
export function applyParagraphPatch(base: ParagraphProps, patch: ParagraphProps): ParagraphProps {
  const out = mergeParagraph(base, patch);
  if (patch.shading?.kind === 'auto') delete out.shading;
  return out;
}
