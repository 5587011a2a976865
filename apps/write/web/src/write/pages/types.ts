// The records of pagination. Every length is a CSS pixel of the unzoomed
// page (96 per inch); the flow is the document as one unbroken column, and
// the breaker only adds spacers to it, so a position in the flow plus the
// spacers above it is where the content shows. The records of flows and
// paginate results are read-only: a rebuild moves kept ones by moving their
// frames (frames.ts), which their values are read through.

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
  /** Room, px, that objects anchored in this line's paragraph take at the foot of its column. */
  foot?: number;
}

export interface MeasurePara {
  first: number;
  last: number;
  flow: FlowProps;
  sectionEnd?: number;
}

export interface NoteMeasure {
  id: number;
  /** Down to the space after its last paragraph, which keeps it apart from the next note. */
  height: number;
  /** That space after: the bottom of the notes area need not hold it. */
  after?: number;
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
  /** Present when endnotes are placed at section ends: measured like footnotes. */
  endnotes?: NoteMeasure[];
}

export interface FlowBlockInput {
  readonly measure: BlockMeasure;
  /**
   * Document position before the top-level node, as it stands now: an input
   * kept from one flow to the next reads its block's new place. A flow keeps
   * the positions it was built with (`Flow.positions`).
   */
  readonly pos: number;
  section: number;
  /** True for a section of several columns. */
  region: boolean;
}

export interface Unit {
  readonly kind: 'line' | 'atom' | 'row';
  readonly top: number;
  readonly bottom: number;
  readonly anchorTop: number;
  readonly ink?: number;
  readonly at: At;
  readonly block: number;
  readonly para: number;
  readonly section: number;
  readonly notes?: number[];
  readonly collapse: number;
  readonly breakBefore?: BreakKind;
  readonly columnBreakBefore?: boolean;
  readonly table?: number;
  readonly row?: number;
  readonly header?: boolean;
  readonly cantSplit?: boolean;
  readonly cells?: CellMeasure[];
  readonly region?: number;
  readonly foot?: number;
}

export interface FlowPara {
  readonly first: number;
  readonly last: number;
  readonly widow: boolean;
  readonly keepLines: boolean;
  readonly keepNext: boolean;
}

export interface FlowTable {
  readonly first: number;
  readonly last: number;
  readonly headerRows: number;
  readonly headerHeight: number;
  readonly block: number;
}

export interface FlowRegion {
  readonly first: number;
  readonly last: number;
  readonly columns: { x: number; width: number }[];
  readonly top: number;
  readonly bottom: number;
}

export interface FlowBlock {
  readonly top: number;
  readonly child: number;
  readonly y: number;
  readonly bottom: number;
  /** An endnote of a group at a section end, or 0 for the group's separator. */
  readonly note?: number;
}

/** A section's endnotes, in reference order, for placing them at its end. */
export interface EndnoteGroup {
  section: number;
  ids: number[];
}

/** An endnote group placed in the flow: its units and the first unit after it (-1 when none). */
export interface FlowEndGroup {
  section: number;
  first: number;
  last: number;
  height: number;
  next: number;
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
  /** True when a footnote came, went or changed height. */
  notes: boolean;
}

export interface Flow {
  key: string;
  units: Unit[];
  paras: FlowPara[];
  tables: FlowTable[];
  regions: FlowRegion[];
  blocks: FlowBlock[];
  footnotes: Map<number, NoteMeasure>;
  /** Endnote groups at section ends; their blocks follow those of the inputs. */
  endGroups: FlowEndGroup[];
  end: number;
  reuse?: FlowReuse;
  /** The walk's input and its state at each block, kept for the next rebuild. */
  inputs: FlowBlockInput[];
  /** The inputs' positions when the flow was built. */
  positions: readonly number[];
  marks: WalkMark[];
}

/** The walk's state where a block begins. */
export interface WalkMark {
  readonly unit: number;
  readonly para: number;
  readonly table: number;
  readonly region: number;
  readonly prevBottom: number;
  readonly prevMb: number;
  readonly pending?: BreakKind;
  readonly pendingColumn: boolean;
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
  readonly start: number;
  readonly end: number;
  readonly section: number;
  readonly first: boolean;
  readonly value: number;
  readonly index: number;
  readonly box: PageBox;
  readonly sheetTop: number;
  readonly contentEnd: number;
  readonly footnotes: NotePiece[];
  readonly notesHeight: number;
  readonly repeat?: { table: number; height: number };
  readonly rowWindows: { unit: number; top: number; bottom: number }[];
  readonly clips: { unit: number; bottom: number }[];
  readonly sets: { region: number; top: number; height: number }[];
  readonly regionColumns: {
    region: number;
    col: number;
    start: number;
    end: number;
    top: number;
  }[];
}

export interface Spacer {
  readonly at: At;
  readonly height: number;
  readonly kind: 'page' | 'span' | 'column';
  readonly unit: number;
}

export interface Checkpoint {
  readonly shift: number;
  readonly carry: NotePiece[];
  readonly spacers: number;
  readonly decided: number;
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
