// The model's formatting records as the page reads and writes them. Each
// record is typed once here; the lists of its keys are derived from these
// types, so a member added to a record cannot be missed by the code that
// walks the keys. Every member is optional: an absent (or null) member says
// nothing and leaves the layer below in force.
import type { Color } from '../../app/controls/units';

export type { Color };

export type ThemeFontSlot =
  | 'majorLatin'
  | 'minorLatin'
  | 'majorEastAsian'
  | 'minorEastAsian'
  | 'majorComplexScript'
  | 'minorComplexScript';

export type FontFace = { kind: 'named'; value: string } | { kind: 'theme'; value: ThemeFontSlot };

export type UnderlineStyle = 'none' | 'single' | 'double' | 'dotted' | 'dashed' | 'wavy' | 'words';

export type RunProps = {
  font?: FontFace;
  size?: number;
  bold?: boolean;
  italic?: boolean;
  underline?: UnderlineStyle;
  strike?: boolean;
  color?: Color;
  highlight?: Color;
  verticalAlign?: 'baseline' | 'superscript' | 'subscript';
  smallCaps?: boolean;
  allCaps?: boolean;
  doubleStrike?: boolean;
  charSpacing?: number;
  scale?: number;
  kerning?: number;
  position?: number;
  outline?: boolean;
  shadow?: boolean;
  emboss?: boolean;
  imprint?: boolean;
  hidden?: boolean;
  rtl?: boolean;
  /** The size of complex-script text and of a right-to-left run. */
  complexScriptSize?: number;
};

export type Indent = { left?: number; right?: number; firstLine?: number; hanging?: number };

export type LineSpacing =
  | { kind: 'multiple'; value: number }
  | { kind: 'exact'; value: number }
  | { kind: 'atLeast'; value: number };

export type Spacing = { before?: number; after?: number; line?: LineSpacing };

export type NumberingRef = { numId: number; level: number };

export type TabKind = 'left' | 'center' | 'right' | 'decimal' | 'bar' | 'clear';

export type TabStop = {
  pos: number;
  kind: TabKind;
  leader?: 'none' | 'dot' | 'hyphen' | 'underscore';
};

export type BorderSide = {
  style: 'single' | 'double' | 'dashed' | 'dotted' | 'thick' | 'none';
  width: number;
  color: Color;
  space?: number;
};

export type ParagraphBorders = {
  top?: BorderSide;
  bottom?: BorderSide;
  left?: BorderSide;
  right?: BorderSide;
  between?: BorderSide;
};

export type ParagraphProps = {
  style?: string;
  alignment?: 'left' | 'center' | 'right' | 'justify';
  indent?: Indent;
  spacing?: Spacing;
  numbering?: NumberingRef;
  keepNext?: boolean;
  keepLines?: boolean;
  widowControl?: boolean;
  suppressLineNumbers?: boolean;
  suppressAutoHyphens?: boolean;
  pageBreakBefore?: boolean;
  contextualSpacing?: boolean;
  outlineLevel?: number;
  borders?: ParagraphBorders;
  shading?: Color;
  tabs?: TabStop[];
  runDefaults?: RunProps;
  sectionEnd?: number;
};

export type HyperlinkTarget =
  | { kind: 'url'; value: string }
  | { kind: 'bookmark'; value: string }
  | { kind: 'email'; value: { address: string; subject?: string } };

export type Hyperlink = { target: HyperlinkTarget; tooltip?: string };

/** Every key of a record type, in the order of the table given; the compiler checks the table is complete. */
function keysOf<T>(table: { [K in keyof Required<T>]: true }): (keyof T & string)[] {
  return Object.keys(table) as (keyof T & string)[];
}

export const RUN_KEYS = keysOf<RunProps>({
  font: true,
  size: true,
  bold: true,
  italic: true,
  underline: true,
  strike: true,
  color: true,
  highlight: true,
  verticalAlign: true,
  smallCaps: true,
  allCaps: true,
  doubleStrike: true,
  charSpacing: true,
  scale: true,
  kerning: true,
  position: true,
  outline: true,
  shadow: true,
  emboss: true,
  imprint: true,
  hidden: true,
  rtl: true,
  complexScriptSize: true,
});

/** The run flags a character style switches over rather than sets. */
export type RunToggle =
  | 'bold'
  | 'italic'
  | 'strike'
  | 'smallCaps'
  | 'allCaps'
  | 'doubleStrike'
  | 'outline'
  | 'shadow'
  | 'emboss'
  | 'imprint'
  | 'hidden';

export const TOGGLES = new Set<RunToggle>([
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

export function isToggle(key: string): key is RunToggle {
  return TOGGLES.has(key as RunToggle);
}

export const PARAGRAPH_KEYS = keysOf<ParagraphProps>({
  style: true,
  alignment: true,
  indent: true,
  spacing: true,
  numbering: true,
  keepNext: true,
  keepLines: true,
  widowControl: true,
  suppressLineNumbers: true,
  suppressAutoHyphens: true,
  pageBreakBefore: true,
  contextualSpacing: true,
  outlineLevel: true,
  borders: true,
  shading: true,
  tabs: true,
  runDefaults: true,
  sectionEnd: true,
});

export const INDENT_KEYS = keysOf<Indent>({
  left: true,
  right: true,
  firstLine: true,
  hanging: true,
});
export const SPACING_KEYS = keysOf<Spacing>({ before: true, after: true, line: true });
export const BORDER_SIDES = keysOf<ParagraphBorders>({
  top: true,
  bottom: true,
  left: true,
  right: true,
  between: true,
});
