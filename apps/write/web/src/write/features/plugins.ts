// The editor plugins of the word processor's features, in the one order in
// which they run. The order matters: decorations drawn later lie over earlier
// ones, and keys go to the first plugin that takes them. Each feature fills
// its own slot; the features extension's own key, paste and view handling
// comes last, after every slot.
import type { Plugin } from '@tiptap/pm/state';

export const PLUGIN_ORDER = [
  'findHighlight',
  'fieldCodes',
  'links',
  'objectSelection',
  'wrapBothSpacers',
  'wordsUnderline',
  'tableStyles',
  'autocorrect',
  'rulerPreview',
  'unequalColumns',
  'borderPainter',
  'borderGroups',
  'contextualSpacing',
  'listIndent',
  'sectionWidths',
  'tabStops',
  'columnResize',
  'pageDisplay',
  'structure',
  'comments',
] as const;

export type PluginSlot = (typeof PLUGIN_ORDER)[number];

/** The plugins each built feature brings, by slot. */
export type FeaturePlugins = Partial<Record<PluginSlot, Plugin[]>>;

/** The features' plugins in their order, each slot's own in the order it gave them. */
export function orderedPlugins(plugins: FeaturePlugins): Plugin[] {
  return PLUGIN_ORDER.flatMap((slot) => plugins[slot] ?? []);
}
