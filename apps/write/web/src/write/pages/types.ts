// The records of pagination. Every length is a CSS pixel of the unzoomed
// page (96 per inch); the flow is the document as one unbroken column, and
// the breaker only adds spacers to it, so a position in the flow plus the
// spacers above it is where the content shows.

/** Where a spacer placed before a unit goes in the editor document. */
export type At =
  | { kind: 'block'; pos: number }
  | { kind: 'cells'; cells: number[] }
  | { kind: 'inline'; pos: number };

export type BreakKind = 'page' | 'even' | 'odd';

/** A paragraph's own pagination properties, resolved through its style. */
export interface FlowProps {
  widowControl?: boolean;
  keepLines?: boolean;
  keepNext?: boolean;
  pageBreakBefore?: boolean;
}

export interface CellLine {
  top: number;
  bottom: number;
  at?: At;
}

export interface CellMeasure {
  bottom: number;
  lines: CellLine[];
}

/** One line, atom or table row of a block, relative to the block top. */
export interface MeasureItem {
  kind: 'line' | 'atom' | 'row';
  top: number;
  bottom: number;
  anchorTop?: number;
  ink?: number;
  /** Relative to the block's position; the first item defaults to the block itself. */
  at?: At;
  notes?: number[];
  pageBreakBefore?: boolean;
  columnBreakBefore?: boolean;
  header?: boolean;
  cantSplit?: boolean;
  cells?: CellMeasure[];
}

export interface MeasurePara {
  first: number;
  last: number;
  flow: FlowProps;
  sectionEnd?: number;
}

export interface NoteMeasure {
  id: number;
  height: number;
  /** `at`: where the line begins, relative to the notes block's position, when known. */
  lines: { top: number; bottom: number; at?: number }[];
}

export interface BlockMeasure {
  kind: 'flow' | 'atom' | 'table' | 'columns' | 'notes';
  height: number;
  mt: number;
  mb: number;
  items: MeasureItem[];
  paras: MeasurePara[];
  breakAfter?: 'page' | 'column';
  pad: number;
  headerRows?: number;
  headerHeight?: number;
  columns?: { x: number; width: number }[];
  footnotes?: NoteMeasure[];
}

export interface FlowBlockInput {
  measure: BlockMeasure;
  /** Document position before the top-level node. */
  pos: number;
  section: number;
  /** True for a section of several columns. */
  region: boolean;
}

export interface Unit {
  kind: 'line' | 'atom' | 'row';
  top: number;
  bottom: number;
  anchorTop: number;
  ink?: number;
  at: At;
  block: number;
  para: number;
  section: number;
  notes?: number[];
  collapse: number;
  breakBefore?: BreakKind;
  columnBreakBefore?: boolean;
  table?: number;
  row?: number;
  header?: boolean;
  cantSplit?: boolean;
  cells?: CellMeasure[];
  region?: number;
}

export interface FlowPara {
  first: number;
  last: number;
  widow: boolean;
  keepLines: boolean;
  keepNext: boolean;
}

export interface FlowTable {
  first: number;
  last: number;
  headerRows: number;
  headerHeight: number;
  block: number;
}

export interface FlowRegion {
  first: number;
  last: number;
  columns: { x: number; width: number }[];
  top: number;
  bottom: number;
}

export interface FlowBlock {
  top: number;
  child: number;
  y: number;
  bottom: number;
}

/** Where a rebuilt flow differs from the previous one, and how its kept tail moved. */
export interface FlowReuse {
  /** First unit that was rebuilt. */
  from: number;
  /** First unit of the unchanged tail, or -1 when there is none. */
  tail: number;
  units: number;
  blocks: number;
  y: number;
  pos: number;
  /** False when tables or column regions were added or removed before the tail. */
  aligned: boolean;
}

export interface Flow {
  key: string;
  units: Unit[];
  paras: FlowPara[];
  tables: FlowTable[];
  regions: FlowRegion[];
  blocks: FlowBlock[];
  footnotes: Map<number, NoteMeasure>;
  end: number;
  reuse?: FlowReuse;
  /** The walk's input and its state at each block, kept for the next rebuild. */
  inputs: FlowBlockInput[];
  marks: WalkMark[];
}

/** The walk's state where a block begins. */
export interface WalkMark {
  unit: number;
  para: number;
  table: number;
  region: number;
  prevBottom: number;
  prevMb: number;
  pending?: BreakKind;
  pendingColumn: boolean;
}

export interface PageBox {
  height: number;
  bodyTop: number;
  bodyHeight: number;
}

export interface PageBoxQuery {
  start: number;
  section: number;
  first: boolean;
  value: number;
  index: number;
}

export interface NotePiece {
  id: number;
  from: number;
  to: number;
}

export interface Fragment {
  block: number;
  from: number;
  to: number;
  top: number;
  bottom: number;
  y: number;
}

export interface Page {
  start: number;
  end: number;
  section: number;
  first: boolean;
  value: number;
  index: number;
  box: PageBox;
  sheetTop: number;
  contentEnd: number;
  columns: { x: number; width: number; fragments: Fragment[] }[];
  footnotes: NotePiece[];
  notesHeight: number;
  repeat?: { table: number; height: number };
  rowWindows: { unit: number; top: number; bottom: number }[];
  clips: { unit: number; bottom: number }[];
  sets: { region: number; top: number; height: number }[];
  regionColumns: { region: number; col: number; start: number; end: number; top: number }[];
}

export interface Spacer {
  at: At;
  height: number;
  kind: 'page' | 'span' | 'column';
  unit: number;
}

export interface Checkpoint {
  shift: number;
  carry: NotePiece[];
  spacers: number;
  decided: number;
}

export interface PaginateResult {
  pages: Page[];
  spacers: Spacer[];
  origin: number;
  height: number;
  checkpoints: Checkpoint[];
  vtop: Float64Array;
}

export const PAGE_GAP = 16;
export const HIDDEN_GAP = 3;
export const NOTE_SEPARATOR = 14;
export const FIT_TOLERANCE = 0.5;
export const MIN_BODY_HEIGHT = 48;
export const WIDOW_LINES = 2;
export const NOTE_CARRY_SHARE = 0.5;
export const MIN_COLUMN_SPACE = 12;
export const KEEP_NEXT_STEPS = 1000;
export const REGION_PAGES = 10000;
export const TRAILING_NOTE_PAGES = 100;
