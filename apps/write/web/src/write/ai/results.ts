// What the assistant's answers become before they reach the document: plain
// lines without Markdown, checked tables and drafts, and alt text.
import { AiError } from '../../app/ai/errors';
import type { Tool } from '../../app/ai/providers';

export const MAX_TABLE_CELLS = 2000;
export const MAX_DRAFT_BLOCKS = 200;

export interface TableResult {
  header: boolean;
  rows: string[][];
}

export interface DraftBlock {
  kind: 'heading' | 'paragraph';
  level: number;
  text: string;
}

export const TABLE_TOOL: Tool = {
  name: 'insert_table',
  description: 'A table built from the text.',
  schema: {
    type: 'object',
    properties: {
      header: { type: 'boolean', description: 'Whether the first row holds column headings.' },
      rows: {
        type: 'array',
        description: 'Rows of cell texts (plain text), all with the same number of cells.',
        items: { type: 'array', items: { type: 'string' } },
      },
    },
    required: ['header', 'rows'],
    additionalProperties: false,
  },
};

export const DRAFT_TOOL: Tool = {
  name: 'insert_draft',
  description: 'The drafted section as headings and paragraphs.',
  schema: {
    type: 'object',
    properties: {
      blocks: {
        type: 'array',
        description:
          'The draft in order: headings (level 1 to 3) and paragraphs, plain text without Markdown.',
        items: {
          type: 'object',
          properties: {
            kind: { type: 'string', enum: ['heading', 'paragraph'] },
            level: {
              type: 'integer',
              description: 'Heading level 1-3 (ignored for paragraphs; use 0).',
            },
            text: { type: 'string' },
          },
          required: ['kind', 'level', 'text'],
          additionalProperties: false,
        },
      },
    },
    required: ['blocks'],
    additionalProperties: false,
  },
};

const invalid = (what: string) =>
  new AiError('badResponse', "The model's answer is not a valid " + what);

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

export function parseTable(raw: unknown): TableResult {
  if (!isObject(raw) || !Array.isArray(raw.rows) || raw.rows.length === 0) throw invalid('table');
  const rows = raw.rows.map((row) => {
    if (!Array.isArray(row) || !row.every((c) => typeof c === 'string')) throw invalid('table row');
    return (row as string[]).map((c) => c.trim());
  });
  const cols = Math.max(...rows.map((r) => r.length));
  if (cols === 0) throw invalid('table');
  const cells = rows.length * cols;
  if (cells > MAX_TABLE_CELLS)
    throw new AiError(
      'badResponse',
      `The table has ${cells} cells; at most ${MAX_TABLE_CELLS} are inserted`,
    );
  return {
    header: raw.header === true,
    rows: rows.map((r) => [...r, ...Array<string>(cols - r.length).fill('')]),
  };
}

export function parseDraft(raw: unknown): DraftBlock[] {
  if (!isObject(raw) || !Array.isArray(raw.blocks)) throw invalid('draft');
  const blocks: DraftBlock[] = [];
  for (const b of raw.blocks) {
    if (!isObject(b) || typeof b.text !== 'string') throw invalid('draft');
    const text = b.text.trim();
    if (text === '') continue;
    if (b.kind === 'heading') {
      const level =
        typeof b.level === 'number' && Number.isFinite(b.level)
          ? Math.min(3, Math.max(1, Math.round(b.level)))
          : 1;
      blocks.push({ kind: 'heading', level, text });
    } else blocks.push({ kind: 'paragraph', level: 0, text });
  }
  if (blocks.length === 0) throw invalid('draft');
  if (blocks.length > MAX_DRAFT_BLOCKS)
    throw new AiError(
      'badResponse',
      `The draft has ${blocks.length} blocks; at most ${MAX_DRAFT_BLOCKS} are inserted`,
    );
  return blocks;
}

/** An answer as lines for the document: no code fence, heading marks, emphasis or code marks. */
export function cleanAnswer(answer: string): string[] {
  const text = answer
    .replace(/^\s*```[A-Za-z0-9_+-]*[ \t]*(\r\n|\r|\n)/, '')
    .replace(/(\r\n|\r|\n)[ \t]*```\s*$/, '')
    .replace(/^[ \t]*#{1,6} /gm, '')
    .replace(/\*\*(.+?)\*\*/gs, '$1')
    .replace(/__(.+?)__/gs, '$1')
    .replace(/`([^`\n]+)`/g, '$1')
    .trim();
  return text
    .split(/\r\n|\r|\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

const QUOTES = '"“„«”»';

/** An answer as alt text: one line, without a leading label or surrounding quotation marks. */
export function cleanAltText(answer: string): string {
  let text = cleanAnswer(answer).join(' ');
  text = text.replace(/^(alt text|alternative text|alt-text|alttext|alternativtext)\s*:\s*/i, '');
  while (text && QUOTES.includes(text[0]!)) text = text.slice(1);
  while (text && QUOTES.includes(text[text.length - 1]!)) text = text.slice(0, -1);
  return text.trim();
}
