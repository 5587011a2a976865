// Canonical forms: every comparison of model values in the page goes
// through these, so that an absent member, null and an empty record agree.
import {
  isObj,
  type Block,
  type Inline,
  type Json,
  type JsonObject,
  type Note,
  type Paragraph,
  type Table,
  type TableCell,
  type Toc,
} from './types';

const falseDropped = new Set(['header', 'isDefault']);

/** Normalised JSON; undefined when an object normalises to nothing. */
export function normalize(value: unknown): Json | undefined {
  if (Array.isArray(value)) return value.map((v) => normalize(v) ?? (isObj(v) ? {} : null));
  if (!isObj(value)) return value === undefined ? undefined : (value as Json);
  const out: JsonObject = {};
  let any = false;
  for (const key of Object.keys(value)) {
    const member = value[key];
    if (member === null || member === undefined) continue;
    if (member === false && falseDropped.has(key)) continue;
    if (key === 'colWidths' && Array.isArray(member) && member.length === 0) continue;
    const n = normalize(member);
    if (n === undefined) continue;
    out[key] = n;
    any = true;
  }
  return any ? out : undefined;
}

/** The normalised value, or null when absent or empty. */
export function optionalRecord(value: unknown): JsonObject | null {
  if (value === null || value === undefined) return null;
  const n = normalize(value);
  return n === undefined ? null : (n as JsonObject);
}

/** JSON text with sorted keys, absent members left out. */
export function stableKey(value: unknown): string {
  if (value === undefined || value === null) return 'null';
  if (Array.isArray(value)) return '[' + value.map(stableKey).join(',') + ']';
  if (isObj(value)) {
    const keys = Object.keys(value)
      .filter((k) => value[k] !== undefined)
      .sort();
    return '{' + keys.map((k) => JSON.stringify(k) + ':' + stableKey(value[k])).join(',') + '}';
  }
  return JSON.stringify(value);
}

/** Whether two optional records are equal once normalised. */
export function sameRecord(a: unknown, b: unknown): boolean {
  return a === b || stableKey(normalize(a ?? null)) === stableKey(normalize(b ?? null));
}

export function propsKey(props: unknown): string {
  return stableKey(normalize(props ?? {}) ?? {});
}

export function linkKey(link: unknown): string {
  const n = link === undefined || link === null ? undefined : normalize(link);
  return n === undefined ? '' : stableKey(n);
}

/** Drops empty runs and merges runs of equal formatting. */
export function mergeRuns(inlines: Inline[]): Inline[] {
  const out: Inline[] = [];
  let lastKey: string | null = null;
  for (const inline of inlines) {
    if (inline.kind !== 'run') {
      out.push(inline);
      lastKey = null;
      continue;
    }
    if (inline.value.text === '') continue;
    const key =
      propsKey(inline.value.props) +
      '\0' +
      (inline.value.style ?? '') +
      '\0' +
      linkKey(inline.value.link);
    const prev = out[out.length - 1];
    if (lastKey === key && prev && prev.kind === 'run') {
      out[out.length - 1] = {
        kind: 'run',
        value: { ...prev.value, text: prev.value.text + inline.value.text },
      };
    } else {
      out.push(inline);
      lastKey = key;
    }
  }
  return out;
}

const defaultInsets = { top: 45720, bottom: 45720, left: 91440, right: 91440 };

/** A drawing without its default members, normalised. */
export function canonicalDrawing(drawing: unknown): JsonObject {
  const d = { ...((normalize(drawing) as JsonObject | undefined) ?? {}) };
  if (d.kind === 'shape') delete d.kind;
  if (d.rotation === 0) delete d.rotation;
  if (d.flipH === false) delete d.flipH;
  if (d.flipV === false) delete d.flipV;
  if (isObj(d.adjust) && Object.keys(d.adjust).length === 0) delete d.adjust;
  if (isObj(d.fill) && d.fill.kind === 'none') delete d.fill;
  if (isObj(d.line)) {
    const line = d.line as JsonObject;
    const fillNone = isObj(line.fill) && line.fill.kind === 'none';
    if (fillNone && line.width === 9525 && (line.dash === 'solid' || line.dash === undefined))
      delete d.line;
    else if (line.dash === 'solid')
      d.line = {
        ...(line.fill !== undefined ? { fill: line.fill } : {}),
        ...(line.width !== undefined ? { width: line.width } : {}),
      };
  }
  if (d.x === 0) delete d.x;
  if (d.y === 0) delete d.y;
  if (Array.isArray(d.children)) {
    if (d.children.length === 0) delete d.children;
    else d.children = d.children.map(canonicalDrawing);
  }
  if (isObj(d.picture)) {
    const picture = d.picture as JsonObject;
    if (!isObj(picture.format) || Object.keys(picture.format).length === 0)
      d.picture = picture.media === undefined ? {} : { media: picture.media };
  }
  if (isObj(d.text)) {
    const text = { ...(d.text as JsonObject) };
    if (Array.isArray(text.blocks))
      text.blocks = (text.blocks as unknown as Block[]).map(canonicalBlock) as unknown as Json[];
    if (stableKey(text.insets) === stableKey(defaultInsets)) delete text.insets;
    if (text.verticalAlign === 'top') delete text.verticalAlign;
    if (text.autofit === 'none') delete text.autofit;
    if (text.wrap === true) delete text.wrap;
    d.text = text;
  }
  return (normalize(d) as JsonObject | undefined) ?? {};
}

function canonicalInline(inline: Inline): Inline {
  return inline.kind === 'drawing'
    ? { kind: 'drawing', value: canonicalDrawing(inline.value) }
    : inline;
}

function canonicalCell(cell: TableCell): TableCell {
  const out: TableCell = { id: cell.id, blocks: cell.blocks.map(canonicalBlock) };
  if (cell.props !== undefined) out.props = cell.props;
  if (cell.gridSpan !== undefined && cell.gridSpan > 1) out.gridSpan = cell.gridSpan;
  if (cell.vMerge !== undefined) out.vMerge = cell.vMerge;
  return out;
}

/** A block reduced to what the page compares; normalised. */
export function canonicalBlock(block: Block): Block {
  let value: Paragraph | Table | Toc;
  switch (block.kind) {
    case 'paragraph': {
      const p = block.value;
      value = {
        id: p.id,
        props: p.props,
        inlines: mergeRuns(p.inlines.map(canonicalInline)),
      } as Paragraph;
      break;
    }
    case 'toc': {
      const t = block.value;
      value = {
        id: t.id,
        fromLevel: t.fromLevel,
        toLevel: t.toLevel,
        title: t.title,
        entries: t.entries,
        caption: t.caption,
      } as Toc;
      break;
    }
    case 'table': {
      const t = block.value;
      value = {
        id: t.id,
        props: t.props,
        rows: t.rows.map((r) => ({ id: r.id, props: r.props, cells: r.cells.map(canonicalCell) })),
      } as Table;
      break;
    }
  }
  return normalize({ kind: block.kind, value }) as unknown as Block;
}

export function blockKey(block: Block): string {
  return stableKey(canonicalBlock(block));
}

/** Deeper than any model value; a deeper one is left to the keys. */
const SAME_DEPTH = 32;

function sameJson(a: unknown, b: unknown, depth: number): boolean {
  if (a === b) return true;
  if (a === null || a === undefined) return b === null || b === undefined;
  if (typeof a !== 'object' || typeof b !== 'object' || b === null || depth === 0) return false;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (!sameJson(a[i], b[i], depth - 1)) return false;
    return true;
  }
  if (Array.isArray(b)) return false;
  const x = a as JsonObject;
  const y = b as JsonObject;
  for (const key in x) if (!sameJson(x[key], y[key], depth - 1)) return false;
  for (const key in y) if (!(key in x) && y[key] !== null && y[key] !== undefined) return false;
  return true;
}

function sameCell(a: TableCell, b: TableCell, depth: number): boolean {
  return (
    a.id === b.id &&
    Math.max(1, a.gridSpan ?? 1) === Math.max(1, b.gridSpan ?? 1) &&
    (a.vMerge ?? null) === (b.vMerge ?? null) &&
    sameJson(a.props, b.props, SAME_DEPTH) &&
    a.blocks.length === b.blocks.length &&
    a.blocks.every((block, i) => sameShown(block, b.blocks[i]!, depth))
  );
}

function sameShown(a: Block, b: Block, depth: number): boolean {
  if (a.kind === 'paragraph' && b.kind === 'paragraph')
    return (
      a.value.id === b.value.id &&
      sameJson(a.value.props, b.value.props, SAME_DEPTH) &&
      sameJson(a.value.inlines, b.value.inlines, SAME_DEPTH)
    );
  if (a.kind !== 'table' || b.kind !== 'table' || depth === 0) return false;
  const [x, y] = [a.value, b.value];
  return (
    x.id === y.id &&
    sameJson(x.props, y.props, SAME_DEPTH) &&
    x.rows.length === y.rows.length &&
    x.rows.every((row, r) => {
      const other = y.rows[r]!;
      return (
        row.id === other.id &&
        sameJson(row.props, other.props, SAME_DEPTH) &&
        row.cells.length === other.cells.length &&
        row.cells.every((cell, c) => sameCell(cell, other.cells[c]!, depth - 1))
      );
    })
  );
}

/**
 * Whether two paragraphs or tables are equal member by member, absent and
 * null alike, leaving out what their keys leave out (list labels): their
 * keys are then equal too, without building them. False says nothing: a
 * difference the canonical form forgives (runs not merged, an empty record,
 * a table of contents) needs the keys.
 */
export function surelySame(a: Block, b: Block): boolean {
  return sameShown(a, b, SAME_DEPTH);
}

export function canonicalNote(note: Note): JsonObject {
  return {
    id: note.id,
    kind: note.kind,
    blocks: note.blocks.map(canonicalBlock) as unknown as Json[],
  };
}
