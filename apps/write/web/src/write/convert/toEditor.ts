// Model blocks to editor nodes.
import type { Mark, Node as PMNode, Schema } from '@tiptap/pm/model';
import { normalize, optionalRecord } from '../model/canonical';
import {
  isObj,
  type Block,
  type DocumentData,
  type Inline,
  type JsonObject,
  type Note,
  type NumberingTable,
  type Paragraph,
  type RunProps,
  type Section,
  type Table,
  type TableCell,
} from '../model/types';
import { TWIPS_PER_PX } from '../schema/css';
import { gridBefore } from '../schema/tableContext';
import { readsRightToLeft } from './direction';

const copiedToExtra = [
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
  'complexScriptSize',
];

/** The marks of a run's properties, style and link. */
export function runMarks(
  schema: Schema,
  props: RunProps | undefined,
  style?: string,
  link?: unknown,
): Mark[] {
  const p = (normalize(props ?? {}) as JsonObject | undefined) ?? {};
  const marks: Mark[] = [];
  const extra: JsonObject = {};
  for (const name of ['bold', 'italic', 'strike'] as const) {
    if (p[name] === true) marks.push(schema.marks[name]!.create());
    else if (p[name] === false) extra[name] = false;
  }
  if (typeof p.underline === 'string') {
    if (p.underline === 'none') extra.underline = 'none';
    else marks.push(schema.marks.underline!.create({ kind: p.underline }));
  }
  if (p.verticalAlign === 'superscript') marks.push(schema.marks.superscript!.create());
  else if (p.verticalAlign === 'subscript') marks.push(schema.marks.subscript!.create());
  else if (p.verticalAlign === 'baseline') extra.verticalAlign = 'baseline';
  for (const key of copiedToExtra)
    if (p[key] !== undefined) extra[key] = p[key] as JsonObject[string];
  const ts = {
    font: p.font ?? null,
    size: p.size ?? null,
    color: p.color ?? null,
    highlight: p.highlight ?? null,
    extra: Object.keys(extra).length ? extra : null,
  };
  if (
    ts.font !== null ||
    ts.size !== null ||
    ts.color !== null ||
    ts.highlight !== null ||
    ts.extra !== null
  ) {
    marks.push(schema.marks.textStyle!.create(ts));
  }
  if (style) marks.push(schema.marks.charStyle!.create({ id: style }));
  const l = link === undefined ? null : optionalRecord(link);
  if (l) marks.push(schema.marks.link!.create({ link: l }));
  return marks;
}

function inlineNodes(schema: Schema, inlines: Inline[]): PMNode[] {
  const out: PMNode[] = [];
  for (const inline of inlines) {
    switch (inline.kind) {
      case 'run':
        if (inline.value.text)
          out.push(
            schema.text(
              inline.value.text,
              runMarks(schema, inline.value.props, inline.value.style, inline.value.link),
            ),
          );
        break;
      case 'image': {
        const v = inline.value;
        out.push(
          schema.nodes.image!.create({
            mediaId: v.media ?? null,
            width: v.width ?? 952500,
            height: v.height ?? 952500,
            alt: v.alt ?? null,
            name: v.name ?? null,
            decorative: v.decorative === true,
            hidden: v.hidden === true,
            anchor: v.anchor == null ? null : (normalize(v.anchor) ?? null),
            format: optionalRecord(v.format),
            link: v.link == null ? null : (normalize(v.link) ?? null),
          }),
        );
        break;
      }
      case 'drawing':
        out.push(schema.nodes.drawing!.create({ value: normalize(inline.value) ?? null }));
        break;
      case 'break':
        out.push(
          (inline.value === 'page'
            ? schema.nodes.pageBreak
            : inline.value === 'column'
              ? schema.nodes.columnBreak
              : schema.nodes.hardBreak)!.create(),
        );
        break;
      case 'field':
        out.push(
          schema.nodes.field!.create(
            {
              kind: normalize(inline.value.kind) ?? { kind: 'page' },
              cached: inline.value.cached ?? '',
              locked: inline.value.locked === true ? true : null,
            },
            null,
            runMarks(schema, inline.value.props),
          ),
        );
        break;
      case 'noteRef':
        out.push(
          schema.nodes.noteRef!.create(
            {
              id: inline.value.id,
              kind: inline.value.kind,
              customMark: inline.value.customMark === true,
              mark: inline.value.mark ?? '',
            },
            null,
            runMarks(schema, inline.value.props),
          ),
        );
        break;
      case 'commentStart':
      case 'commentEnd':
      case 'bookmarkEnd':
        out.push(schema.nodes[inline.kind]!.create({ id: inline.value.id }));
        break;
      case 'bookmarkStart':
        out.push(
          schema.nodes.bookmarkStart!.create({ id: inline.value.id, name: inline.value.name }),
        );
        break;
      default:
        break;
    }
  }
  return out;
}

const headingStyle = /^Heading([1-6])$/;
/** A paragraph as a text block; inside a list it is always a plain paragraph. */
export function paragraphNode(schema: Schema, paragraph: Paragraph, inList: boolean): PMNode {
  const { style, alignment, indent, spacing, numbering, ...rest } = (paragraph.props ??
    {}) as JsonObject;
  const extraSource: JsonObject = inList || numbering === undefined ? rest : { ...rest, numbering };
  const attrs = {
    id: paragraph.id,
    listLabel: paragraph.listLabel ?? null,
    align: alignment ?? null,
    indent: optionalRecord(indent),
    spacing: optionalRecord(spacing),
    extra: optionalRecord(extraSource),
    rtl: readsRightToLeft(paragraph),
  };
  const content = inlineNodes(schema, paragraph.inlines);
  const heading = !inList && typeof style === 'string' ? headingStyle.exec(style) : null;
  if (heading)
    return schema.nodes.heading!.create({ ...attrs, level: Number(heading[1]) }, content);
  if (!inList && style === 'Title') return schema.nodes.title!.create(attrs, content);
  return schema.nodes.paragraph!.create(
    { ...attrs, style: typeof style === 'string' ? style : null },
    content,
  );
}

function listKind(
  numbering: NumberingTable | undefined,
  numId: number,
  level: number,
): string | null {
  if (numId === -1) return 'bullet';
  if (numId === -2) return 'decimal';
  const def = numbering?.defs.find((d) => d.id === numId);
  if (!def) return null;
  const kind = (def.levels[level] ?? def.levels[0])?.kind;
  return typeof kind === 'string' ? kind : null;
}

interface OpenList {
  numId: number;
  level: number;
  kind: string | null;
  items: { paragraph: PMNode; sublists: OpenList[] }[];
}

function listNode(schema: Schema, list: OpenList): PMNode {
  const type =
    list.kind === 'bullet' || list.kind === null
      ? schema.nodes.bulletList!
      : schema.nodes.orderedList!;
  const items = list.items.map((item) =>
    schema.nodes.listItem!.create(null, [
      item.paragraph,
      ...item.sublists.map((s) => listNode(schema, s)),
    ]),
  );
  return type.create({ numId: list.numId, level: list.level, kind: list.kind }, items);
}

function listNodes(
  schema: Schema,
  paragraphs: Paragraph[],
  numbering: NumberingTable | undefined,
): PMNode[] {
  const roots: OpenList[] = [];
  const stack: OpenList[] = [];
  for (const p of paragraphs) {
    const n = (p.props as JsonObject).numbering as JsonObject;
    const numId = Number(n.numId);
    const level = Number(n.level ?? 0);
    const item = { paragraph: paragraphNode(schema, p, true), sublists: [] };
    while (stack.length && stack[stack.length - 1]!.level > level) stack.pop();
    let top = stack[stack.length - 1];
    if (top && top.level === level && top.numId === numId) {
      top.items.push(item);
      continue;
    }
    if (top && top.level === level) {
      stack.pop();
      top = stack[stack.length - 1];
    }
    const list: OpenList = { numId, level, kind: listKind(numbering, numId, level), items: [item] };
    if (top) top.items[top.items.length - 1]!.sublists.push(list);
    else roots.push(list);
    stack.push(list);
  }
  return roots.map((l) => listNode(schema, l));
}

function cellNode(
  schema: Schema,
  cell: TableCell,
  rowspan: number,
  covered: TableCell[],
  colWidths: number[],
  gridCol: number,
  numbering: NumberingTable | undefined,
): PMNode {
  const { shading, width, ...rest } = (cell.props ?? {}) as JsonObject;
  const span = Math.max(1, cell.gridSpan ?? 1);
  const widths = colWidths.slice(gridCol, gridCol + span);
  const colwidth =
    widths.length === span && widths.every((w) => w > 0)
      ? widths.map((w) => Math.round(w / TWIPS_PER_PX))
      : null;
  const content = blockNodes(schema, cell.blocks, numbering);
  return schema.nodes.tableCell!.create(
    {
      id: cell.id,
      shading: shading ?? null,
      width: width ?? null,
      extra: optionalRecord(rest),
      colspan: span,
      rowspan,
      colwidth,
      vMerge: cell.vMerge ?? null,
      continues: covered.length ? normalize(covered) : null,
    },
    content.length ? content : [schema.nodes.paragraph!.create()],
  );
}

export function tableNode(
  schema: Schema,
  table: Table,
  numbering: NumberingTable | undefined,
): PMNode {
  const props = (table.props ?? {}) as JsonObject;
  const colWidths = Array.isArray(props.colWidths)
    ? props.colWidths.map((w) => (typeof w === 'number' ? w : 0))
    : [];
  interface Chain {
    covered: TableCell[];
  }
  let open = new Map<string, Chain>();
  const placed: { cell: TableCell; chain: Chain | null; gridCol: number }[][] = [];
  for (const row of table.rows) {
    const next = new Map<string, Chain>();
    const cells: { cell: TableCell; chain: Chain | null; gridCol: number }[] = [];
    let gridCol = gridBefore(row.props);
    for (const cell of row.cells) {
      const span = Math.max(1, cell.gridSpan ?? 1);
      const key = gridCol + ':' + span;
      const chain = open.get(key);
      if (cell.vMerge === 'continue' && chain) {
        chain.covered.push(cell);
        next.set(key, chain);
      } else if (cell.vMerge === 'restart') {
        const started: Chain = { covered: [] };
        next.set(key, started);
        cells.push({ cell, chain: started, gridCol });
      } else {
        cells.push({ cell, chain: null, gridCol });
      }
      gridCol += span;
    }
    open = next;
    placed.push(cells);
  }
  const rows = table.rows.map((row, r) =>
    schema.nodes.tableRow!.create(
      { id: row.id, props: optionalRecord(row.props) },
      placed[r]!.map(({ cell, chain, gridCol }) =>
        cellNode(
          schema,
          cell,
          1 + (chain?.covered.length ?? 0),
          chain?.covered ?? [],
          colWidths,
          gridCol,
          numbering,
        ),
      ),
    ),
  );
  return schema.nodes.table!.create({ id: table.id, props: optionalRecord(table.props) }, rows);
}

/** The list id of a block: a paragraph's non-zero numbering numId, else null. */
export function listId(block: Block): number | null {
  if (block.kind !== 'paragraph') return null;
  const n = (block.value.props as JsonObject | undefined)?.numbering;
  if (!isObj(n) || typeof n.numId !== 'number' || n.numId === 0) return null;
  return n.numId;
}

function plainNodes(
  schema: Schema,
  blocks: Block[],
  numbering: NumberingTable | undefined,
): PMNode[] {
  const out: PMNode[] = [];
  for (let i = 0; i < blocks.length;) {
    const block = blocks[i]!;
    if (listId(block) !== null) {
      const run: Paragraph[] = [];
      while (i < blocks.length && listId(blocks[i]!) !== null)
        run.push((blocks[i++] as { value: Paragraph }).value);
      out.push(...listNodes(schema, run, numbering));
      continue;
    }
    i++;
    if (block.kind === 'paragraph') out.push(paragraphNode(schema, block.value, false));
    else if (block.kind === 'table') out.push(tableNode(schema, block.value, numbering));
    else {
      const t = block.value;
      out.push(
        schema.nodes.toc!.create({
          id: t.id,
          fromLevel: t.fromLevel,
          toLevel: t.toLevel,
          title: t.title ?? null,
          entries: normalize(t.entries ?? []) ?? [],
          caption: t.caption ?? null,
        }),
      );
    }
  }
  return out;
}

export function multiColumn(section: Section): boolean {
  return typeof section.columns?.count === 'number' && section.columns.count > 1;
}

/** The section index of each block, moved on by the section-end marks. */
export function sectionIndexes(blocks: Block[], sections: Section[], start: number): number[] {
  const indexOf = new Map(sections.map((s, i) => [s.id, i]));
  let index = start;
  return blocks.map((block) => {
    const current = index;
    if (block.kind === 'paragraph') {
      const end = (block.value.props as JsonObject | undefined)?.sectionEnd;
      const at = typeof end === 'number' ? indexOf.get(end) : undefined;
      if (at !== undefined) index = Math.min(sections.length - 1, Math.max(index, at + 1));
    }
    return current;
  });
}

/** Blocks as editor nodes, wrapped into column containers where sections have columns. */
export function blockNodes(
  schema: Schema,
  blocks: Block[],
  numbering: NumberingTable | undefined,
  sections?: Section[],
  start = 0,
): PMNode[] {
  if (!sections || !sections.some(multiColumn)) return plainNodes(schema, blocks, numbering);
  const indexes = sectionIndexes(blocks, sections, start);
  const out: PMNode[] = [];
  for (let i = 0; i < blocks.length;) {
    const index = indexes[i]!;
    let j = i;
    while (j < blocks.length && indexes[j] === index) j++;
    const nodes = plainNodes(schema, blocks.slice(i, j), numbering);
    const section = sections[index];
    if (section && multiColumn(section) && nodes.length) {
      out.push(
        schema.nodes.columns!.create(
          { section: section.id, columns: normalize(section.columns) ?? null },
          nodes,
        ),
      );
    } else out.push(...nodes);
    i = j;
  }
  return out;
}

function collectRefs(blocks: Block[], order: Map<number, number>): void {
  for (const block of blocks) {
    if (block.kind === 'paragraph') {
      for (const inline of block.value.inlines) {
        if (inline.kind === 'noteRef' && !order.has(inline.value.id))
          order.set(inline.value.id, order.size);
      }
    } else if (block.kind === 'table') {
      for (const row of block.value.rows)
        for (const cell of row.cells) collectRefs(cell.blocks, order);
    }
  }
}

/** Notes in display order: footnotes first, then by first reference in the body, unreferenced last, then by id. */
export function sortNotes(notes: Note[], body: Block[]): Note[] {
  const order = new Map<number, number>();
  collectRefs(body, order);
  const rank = (n: Note) => order.get(n.id) ?? Number.MAX_SAFE_INTEGER;
  return [...notes].sort(
    (a, b) =>
      (a.kind === b.kind ? 0 : a.kind === 'foot' ? -1 : 1) || rank(a) - rank(b) || a.id - b.id,
  );
}

export function notesNode(
  schema: Schema,
  notes: Note[],
  body: Block[],
  numbering: NumberingTable | undefined,
): PMNode | null {
  if (!notes.length) return null;
  return schema.nodes.notes!.create(
    null,
    sortNotes(notes, body).map((note) => {
      const content = blockNodes(schema, note.blocks, numbering);
      return schema.nodes.note!.create(
        { id: note.id, kind: note.kind },
        content.length ? content : [schema.nodes.paragraph!.create()],
      );
    }),
  );
}

/** The whole editor document of a model document. */
/** Blocks per group, and groups per group of the next level. */
export const GROUP_SIZE = 50;

/** A long body's nodes nested in groups of GROUP_SIZE, level by level; a short body as it is. */
export function groupBody(schema: Schema, nodes: PMNode[]): PMNode[] {
  let level = nodes;
  while (level.length > GROUP_SIZE) {
    const next: PMNode[] = [];
    for (let i = 0; i < level.length; i += GROUP_SIZE)
      next.push(schema.nodes.blockGroup!.create(null, level.slice(i, i + GROUP_SIZE)));
    level = next;
  }
  return level;
}

export function documentNode(schema: Schema, doc: DocumentData): PMNode {
  const body = groupBody(
    schema,
    blockNodes(schema, doc.body ?? [], doc.numbering, doc.sections, 0),
  );
  const notes = notesNode(schema, doc.notes ?? [], doc.body ?? [], doc.numbering);
  return schema.nodes.doc!.create(null, [
    ...(body.length ? body : [schema.nodes.paragraph!.create()]),
    ...(notes ? [notes] : []),
  ]);
}
