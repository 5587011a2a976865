// Style sets and paragraph-spacing presets. Built-in sets come from the
// document engine; the user's saved sets and default set live in this
// device's storage, where anything unreadable reads as nothing and a write
// that fails is ignored (a full or disabled storage must not stop editing).
import type { StyleCommand } from '../commands/style';
import type { SyncController } from '../sync/controller';
import { propsKey } from '../model/canonical';
import { isObj, type JsonObject } from '../model/types';
import type { StyleSheet } from './resolve';

export const STYLE_SETS_KEY = 'fennory.write.styleSets';
export const DEFAULT_STYLE_SET_KEY = 'fennory.write.defaultStyleSet';

export interface StyleSetEntry {
  id: string;
  name?: string;
  paragraph?: JsonObject;
  run?: JsonObject;
}

export interface StyleSet {
  id: string;
  defaults?: { run?: JsonObject; paragraph?: JsonObject };
  styles: StyleSetEntry[];
}

export function isStyleSet(value: unknown): value is StyleSet {
  return isObj(value) && typeof value.id === 'string' && Array.isArray(value.styles);
}

function read(storage: Storage | null, key: string): unknown {
  try {
    const text = storage?.getItem(key);
    return text ? (JSON.parse(text) as unknown) : null;
  } catch {
    return null;
  }
}

function write(storage: Storage | null, key: string, value: unknown | null): void {
  try {
    if (value === null) storage?.removeItem(key);
    else storage?.setItem(key, JSON.stringify(value));
  } catch {
    // Storage full or switched off: the sets stay as they were.
  }
}

export function pageStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function savedStyleSets(storage = pageStorage()): StyleSet[] {
  const value = read(storage, STYLE_SETS_KEY);
  return Array.isArray(value) ? value.filter(isStyleSet) : [];
}

/** Saves a set; one of the same id is replaced and the new one goes to the end. */
export function saveStyleSet(set: StyleSet, storage = pageStorage()): void {
  write(storage, STYLE_SETS_KEY, [...savedStyleSets(storage).filter((s) => s.id !== set.id), set]);
}

export function defaultStyleSet(storage = pageStorage()): StyleSet | null {
  const value = read(storage, DEFAULT_STYLE_SET_KEY);
  return isStyleSet(value) ? value : null;
}

/** Stores the set new documents start with, or removes it. */
export function setDefaultStyleSet(set: StyleSet | null, storage = pageStorage()): void {
  write(storage, DEFAULT_STYLE_SET_KEY, set && { ...set, id: 'default' });
}

function matches(set: StyleSet, sheet: StyleSheet): boolean {
  if (propsKey(set.defaults) !== propsKey(sheet.defaults)) return false;
  return set.styles.every((entry) => {
    const style = sheet.styles.find((s) => s.id === entry.id);
    return (
      !style ||
      (propsKey(entry.paragraph) === propsKey(style.paragraph) &&
        propsKey(entry.run) === propsKey(style.run))
    );
  });
}

/** The id of the set the sheet now has: a built-in id, "custom:" + a saved id, or null. */
export function currentStyleSet(
  sheet: StyleSheet | null,
  builtIn: StyleSet[],
  saved: StyleSet[],
): string | null {
  if (!sheet) return null;
  const own = builtIn.find((s) => matches(s, sheet));
  if (own) return own.id;
  const mine = saved.find((s) => matches(s, sheet));
  return mine ? 'custom:' + mine.id : null;
}

/** The sheet as it would look with the set applied; styles the sheet lacks are not added. */
export function previewStyleSet(sheet: StyleSheet, set: StyleSet): StyleSheet {
  return {
    defaults: { run: set.defaults?.run ?? {}, paragraph: set.defaults?.paragraph ?? {} },
    styles: sheet.styles.map((style) => {
      const entry = set.styles.find((e) => e.id === style.id);
      return entry ? { ...style, paragraph: entry.paragraph ?? {}, run: entry.run ?? {} } : style;
    }),
  };
}

export function applyStyleSetCommand(set: StyleSet): StyleCommand {
  return { type: 'applyStyleSet', set: set as unknown as JsonObject };
}

type Controller = Pick<SyncController, 'api' | 'pushError' | 'showInfo' | 'run'>;

/** The engine's built-in sets and the document's current set. */
async function engineSets(
  controller: Controller,
): Promise<{ sets: StyleSet[]; current: StyleSet }> {
  const reply = await controller.api.styleSets();
  const current = reply.current;
  if (!isStyleSet(current)) throw new Error('the current style set does not read');
  return { sets: (reply.sets as unknown[]).filter(isStyleSet), current };
}

/** The built-in sets; none when the engine cannot tell. */
export async function builtInStyleSets(controller: Controller): Promise<StyleSet[]> {
  try {
    return (await engineSets(controller)).sets;
  } catch {
    return [];
  }
}

/** Saves the document's current formatting as a set under the typed name. */
export async function saveCurrentStyleSet(
  controller: Controller,
  name: string,
  storage = pageStorage(),
): Promise<boolean> {
  try {
    const { current } = await engineSets(controller);
    saveStyleSet({ ...current, id: name.trim() }, storage);
    return true;
  } catch (error) {
    controller.pushError(error);
    return false;
  }
}

/** Makes the document's current formatting the one new documents start with. */
export async function setCurrentAsDefault(
  controller: Controller,
  saved: string,
  storage = pageStorage(),
): Promise<boolean> {
  try {
    setDefaultStyleSet((await engineSets(controller)).current, storage);
    controller.showInfo(saved);
    return true;
  } catch (error) {
    controller.pushError(error);
    return false;
  }
}

/** Applies the stored default set, else the built-in "word" set. */
export async function resetStyleSet(
  controller: Controller,
  builtIn: StyleSet[],
  storage = pageStorage(),
): Promise<void> {
  const set = defaultStyleSet(storage) ?? builtIn.find((s) => s.id === 'word');
  if (set) await controller.run(applyStyleSetCommand(set));
}

export const SPACING_PRESETS = [
  { id: 'none', before: 0, after: 0, line: 1 },
  { id: 'compact', before: 0, after: 80, line: 1 },
  { id: 'tight', before: 0, after: 120, line: 1.15 },
  { id: 'open', before: 0, after: 200, line: 1.15 },
  { id: 'relaxed', before: 0, after: 120, line: 1.5 },
  { id: 'double', before: 0, after: 160, line: 2 },
] as const;

export type SpacingPreset = (typeof SPACING_PRESETS)[number]['id'];

export function spacingPresetCommand(id: SpacingPreset): StyleCommand {
  const preset = SPACING_PRESETS.find((p) => p.id === id)!;
  return {
    type: 'setStyleDefaults',
    paragraph: {
      spacing: {
        before: preset.before,
        after: preset.after,
        line: { kind: 'multiple', value: preset.line },
      },
    },
  };
}

/** The preset the document's default paragraph spacing equals, or null. */
export function currentSpacingPreset(sheet: StyleSheet | null): SpacingPreset | null {
  const spacing = isObj(sheet?.defaults.paragraph.spacing) ? sheet.defaults.paragraph.spacing : {};
  const line = isObj(spacing.line) ? spacing.line : null;
  const number = (v: unknown) => (typeof v === 'number' ? v : 0);
  return (
    SPACING_PRESETS.find(
      (p) =>
        number(spacing.before) === p.before &&
        number(spacing.after) === p.after &&
        line?.kind === 'multiple' &&
        typeof line.value === 'number' &&
        Math.abs(line.value - p.line) <= 0.01,
    )?.id ?? null
  );
}
