// The native model's JSON form, as far as the page reads and writes it.
// Members the page only carries through are typed loosely (JsonObject).

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
export type JsonObject = { [key: string]: Json };

export type Tagged<K extends string, V> = { kind: K; value: V };

/** A JSON object: not null, not an array. */
export function isObj(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

import type { Hyperlink, ParagraphProps, RunProps } from './props';

export type { Hyperlink, ParagraphProps, RunProps };

export interface Numbering extends JsonObject {
  numId: number;
  level: number;
}

export interface Run {
  text: string;
  props?: RunProps;
  style?: string;
  link?: Hyperlink;
}

export type Inline =
  | Tagged<'run', Run>
  | Tagged<'image', JsonObject>
  | Tagged<'drawing', JsonObject>
  | Tagged<'break', 'line' | 'page' | 'column'>
  | Tagged<'field', { kind: JsonObject; cached?: string; props?: RunProps; locked?: boolean }>
  | Tagged<
      'noteRef',
      { id: number; kind: string; props?: RunProps; customMark?: boolean; mark?: string }
    >
  | Tagged<'commentStart' | 'commentEnd' | 'bookmarkEnd', { id: number }>
  | Tagged<'bookmarkStart', { id: number; name: string }>;

export interface Paragraph {
  id: number;
  props?: ParagraphProps;
  inlines: Inline[];
  listLabel?: string;
}

export interface TableCell {
  id: number;
  props?: JsonObject;
  gridSpan?: number;
  vMerge?: 'restart' | 'continue';
  blocks: Block[];
}

export interface TableRow {
  id: number;
  props?: JsonObject;
  cells: TableCell[];
}

export interface Table {
  id: number;
  props?: JsonObject;
  rows: TableRow[];
}

export interface TocEntry extends JsonObject {
  level: number;
  text: string;
  target: number;
  page: number;
}

export interface Toc {
  id: number;
  fromLevel: number;
  toLevel: number;
  title?: string;
  entries: TocEntry[];
  caption?: string;
}

export type Block = Tagged<'paragraph', Paragraph> | Tagged<'table', Table> | Tagged<'toc', Toc>;

export interface Note {
  id: number;
  kind: 'foot' | 'end';
  blocks: Block[];
}

export interface Columns extends JsonObject {
  count: number;
  equal: boolean;
  spacing: number;
  widths: JsonObject[];
  separator: boolean;
}

export interface Section {
  id: number;
  columns?: Columns;
  [key: string]: unknown;
}

export interface NumberingLevel {
  kind?: string;
  [key: string]: unknown;
}

export interface NumberingTable {
  defs: { id: number; levels: NumberingLevel[] }[];
  [key: string]: unknown;
}

export interface DocumentData {
  body: Block[];
  styles?: JsonObject;
  numbering?: NumberingTable;
  page?: JsonObject;
  sections?: Section[];
  notes?: Note[];
  comments?: JsonObject[];
  people?: JsonObject[];
  separators?: JsonObject;
  properties?: JsonObject;
  settings?: JsonObject;
  [key: string]: unknown;
}
