// The eighteen shape styles: three families, one style per theme accent.
// A style sets the drawing's fill, outline and text colour; a group passes
// them on to its members.
import { isObj, type Json, type JsonObject } from '../model/types';

export type ShapeStyleFamily = 'fill' | 'light' | 'outline';
export const SHAPE_STYLE_FAMILIES: readonly ShapeStyleFamily[] = ['fill', 'light', 'outline'];
const ACCENTS = [1, 2, 3, 4, 5, 6] as const;

export interface ShapeStyle {
  id: string;
  family: ShapeStyleFamily;
  /** The accent's number, 1 to 6. */
  accent: number;
}

/** In gallery order: each family's six accents, family by family. */
export const SHAPE_STYLES: readonly ShapeStyle[] = SHAPE_STYLE_FAMILIES.flatMap((family) =>
  ACCENTS.map((accent) => ({ id: `${family}-accent${accent}`, family, accent })),
);

const OUTLINE_EMU = 12_700;
const theme = (slot: string, tint = 0): JsonObject => ({ kind: 'theme', value: { slot, tint } });
const solid = (value: JsonObject): JsonObject => ({ kind: 'solid', value });

export interface ShapeStylePatch {
  fill: JsonObject;
  line: JsonObject;
  textColor: JsonObject | null;
}

/** What a style sets, or null for an unknown id. */
export function shapeStylePatch(id: string): ShapeStylePatch | null {
  const style = SHAPE_STYLES.find((s) => s.id === id);
  if (!style) return null;
  const accent = `accent${style.accent}`;
  switch (style.family) {
    case 'fill':
      return {
        fill: solid(theme(accent)),
        line: { fill: solid(theme(accent, -0.5)), width: OUTLINE_EMU },
        textColor: theme('light1'),
      };
    case 'light':
      return {
        fill: solid(theme(accent, 0.8)),
        line: { fill: solid(theme(accent)), width: OUTLINE_EMU },
        textColor: theme('dark1'),
      };
    case 'outline':
      return {
        fill: solid({ kind: 'rgb', value: 'FFFFFF' }),
        line: { fill: solid(theme(accent)), width: OUTLINE_EMU },
        textColor: theme('dark1'),
      };
  }
}

/** Bounds the walk over nested groups: deeper members keep their colours. */
const MAX_DEPTH = 64;

export type ColourMember = 'fill' | 'line' | 'textColor';

function copied(from: JsonObject, to: JsonObject, members: readonly ColourMember[]): JsonObject {
  const next = { ...to };
  for (const m of members) {
    if (from[m] === undefined) delete next[m];
    else next[m] = from[m];
  }
  return next;
}

function membersWith(
  from: JsonObject,
  children: Json[],
  members: readonly ColourMember[],
  depth: number,
): Json[] {
  return children.map((child) => {
    if (!isObj(child) || child.kind === 'picture') return child;
    const next = copied(from, child, members);
    if (Array.isArray(child.children) && depth < MAX_DEPTH)
      next.children = membersWith(from, child.children, members, depth + 1);
    return next;
  });
}

/** A group passes these colours on to every member that is not a picture, at every depth. */
export function passedOn(value: JsonObject, members: readonly ColourMember[]): JsonObject {
  if (value.kind !== 'group' || !Array.isArray(value.children)) return value;
  return { ...value, children: membersWith(value, value.children, members, 0) };
}

/** The drawing in a style; a group's members other than pictures take it too. Null for an unknown id. */
export function withShapeStyle(value: JsonObject, id: string): JsonObject | null {
  const patch = shapeStylePatch(id);
  if (!patch) return null;
  const next: JsonObject = { ...value, fill: patch.fill, line: patch.line };
  if (patch.textColor) next.textColor = patch.textColor;
  else delete next.textColor;
  return passedOn(next, ['fill', 'line', 'textColor']);
}
