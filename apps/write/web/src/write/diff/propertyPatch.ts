// The page's copy of the native property-patch rules, used to check that a
// patch reproduces exactly what the editor shows.
import { isObj, type JsonObject } from '../model/types';

/** The toggles a character style flips rather than sets. */
export const TOGGLES = new Set([
  'bold',
  'italic',
  'strike',
  'smallCaps',
  'allCaps',
  'doubleStrike',
  'outline',
  'shadow',
  'emboss',
  'imprint',
  'hidden',
]);

export const RUN_KEYS = [
  'font',
  'size',
  'bold',
  'italic',
  'underline',
  'strike',
  'color',
  'highlight',
  'verticalAlign',
  'smallCaps',
  'allCaps',
  'doubleStrike',
  'charSpacing',
  'scale',
  'kerning',
  'position',
  'outline',
  'shadow',
  'emboss',
  'imprint',
  'hidden',
  'rtl',
];

export const PARAGRAPH_KEYS = [
  'style',
  'alignment',
  'indent',
  'spacing',
  'numbering',
  'keepNext',
  'keepLines',
  'widowControl',
  'suppressLineNumbers',
  'suppressAutoHyphens',
  'pageBreakBefore',
  'contextualSpacing',
  'outlineLevel',
  'runDefaults',
  'borders',
  'shading',
  'tabs',
];

/** Run merge: patch members replace; false toggles are removed unless kept. */
export function mergeRun(base: JsonObject, patch: JsonObject, keepFalse = false): JsonObject {
  const out: JsonObject = { ...base };
  for (const key of RUN_KEYS)
    if (patch[key] !== undefined && patch[key] !== null) out[key] = patch[key]!;
  if (!keepFalse) for (const key of TOGGLES) if (patch[key] === false) delete out[key];
  return out;
}

const replacedParagraphKeys = [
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
];

/** Paragraph merge of a paragraph patch over paragraph formatting. */
export function mergeParagraph(base: JsonObject, patch: JsonObject): JsonObject {
  const out: JsonObject = { ...base };
  for (const key of replacedParagraphKeys) if (patch[key] != null) out[key] = patch[key]!;
  if (isObj(patch.indent)) {
    const indent: JsonObject = { ...(isObj(base.indent) ? base.indent : {}) };
    for (const key of ['left', 'right'])
      if (patch.indent[key] != null) indent[key] = patch.indent[key]!;
    if (patch.indent.firstLine != null || patch.indent.hanging != null) {
      delete indent.firstLine;
      delete indent.hanging;
      if (patch.indent.firstLine != null) indent.firstLine = patch.indent.firstLine;
      if (patch.indent.hanging != null) indent.hanging = patch.indent.hanging;
    }
    out.indent = indent;
  }
  if (isObj(patch.spacing)) {
    const spacing: JsonObject = { ...(isObj(base.spacing) ? base.spacing : {}) };
    for (const key of ['before', 'after', 'line'])
      if (patch.spacing[key] != null) spacing[key] = patch.spacing[key]!;
    out.spacing = spacing;
  }
  if (isObj(patch.runDefaults))
    out.runDefaults = mergeRun(
      isObj(base.runDefaults) ? base.runDefaults : {},
      patch.runDefaults,
      true,
    );
  if (isObj(patch.borders)) {
    const borders: JsonObject = { ...(isObj(base.borders) ? base.borders : {}) };
    for (const side of ['top', 'bottom', 'left', 'right', 'between'])
      if (patch.borders[side] != null) borders[side] = patch.borders[side]!;
    out.borders = borders;
  }
  if (isObj(patch.shading)) {
    if (patch.shading.kind === 'auto') delete out.shading;
    else out.shading = patch.shading;
  }
  if (Array.isArray(patch.tabs) && patch.tabs.length) {
    let tabs = Array.isArray(base.tabs) ? [...base.tabs] : [];
    for (const stop of patch.tabs) {
      if (!isObj(stop)) continue;
      tabs = tabs.filter((t) => !isObj(t) || t.pos !== stop.pos);
      if (stop.kind !== 'clear') tabs.push(stop);
    }
    out.tabs = tabs.sort((x, y) => Number((x as JsonObject).pos) - Number((y as JsonObject).pos));
  }
  return out;
}
