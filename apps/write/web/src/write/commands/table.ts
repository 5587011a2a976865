// Table commands. Rows and columns are grid indices; tables and cells are
// block ids (temporary ids of blocks still in the queue are mapped by the client).
import type { JsonObject } from '../model/types';

export type TableSeparator =
  { kind: 'paragraph' } | { kind: 'tab' } | { kind: 'comma' } | { kind: 'other'; value: string };

export interface RowHeight {
  value: number;
  rule: 'atLeast' | 'exact';
}

export type TableCommand =
  | {
      type: 'insertTable';
      after: number | null;
      parent: number | null;
      rows: number;
      cols: number;
    }
  | { type: 'insertTableRow'; table: number; at: number }
  | { type: 'deleteTableRow'; table: number; at: number }
  | { type: 'insertTableCol'; table: number; at: number }
  | { type: 'deleteTableCol'; table: number; at: number }
  | { type: 'setCellProps'; cells: number[]; patch: JsonObject }
  | { type: 'setTableProps'; table: number; patch: JsonObject }
  | {
      type: 'setRowProps';
      table: number;
      rows: number[];
      height?: RowHeight;
      cantSplit?: boolean;
      header?: boolean;
    }
  | { type: 'mergeCells'; table: number; top: number; left: number; bottom: number; right: number }
  | { type: 'splitCell'; table: number; row: number; col: number; rows: number; cols: number }
  | { type: 'splitTable'; table: number; at: number; newIds: number[] }
  | { type: 'mergeTables'; paragraph: number }
  | { type: 'convertTextToTable'; blocks: number[]; separator: TableSeparator; cols?: number }
  | { type: 'convertTableToText'; table: number; separator: TableSeparator }
  | {
      type: 'autoFitTable';
      table: number;
      mode: 'contents' | 'window' | 'fixed';
      colWidths?: number[];
    }
  | { type: 'setTableWrap'; table: number; floating: JsonObject | null };
