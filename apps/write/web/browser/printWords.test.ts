// Every word of a document reaches the paper: the page's print of its
// layout, made into a PDF by Chromium, holds every word of the document
// (pdftotext), landscape pages and the last rows of tables too.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData, JsonObject } from '../src/write/model/types';
import { para, textBox } from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { openPage, paginated, patience, useBrowser } from './harness';

const chromium = useBrowser();

function pdfWords(pdf: Buffer): Set<string> {
  const dir = mkdtempSync(join(tmpdir(), 'fennory-pdf-'));
  try {
    const file = join(dir, 'print.pdf');
    writeFileSync(file, pdf);
    return new Set(execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' }).split(/\s+/));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The words of a document's paragraphs, those in table cells and text boxes too. */
function wordsOf(blocks: readonly Block[]): string[] {
  const out: string[] = [];
  const stack = [...blocks];
  while (stack.length > 0) {
    const b = stack.pop()!;
    if (b.kind === 'table')
      for (const row of b.value.rows) for (const cell of row.cells) stack.push(...cell.blocks);
    else if (b.kind === 'paragraph')
      for (const i of b.value.inlines)
        if (i.kind === 'run') out.push(...i.value.text.split(/\s+/).filter(Boolean));
        else if (i.kind === 'drawing')
          stack.push(...((i.value as { text?: { blocks: Block[] } }).text?.blocks ?? []));
  }
  return out;
}

/** The words of `doc` that the print of its layout does not hold. */
async function unprinted(doc: DocumentData): Promise<string[]> {
  const page: Page = await openPage(chromium.browser(), chromium.url(), {
    label: 'main',
    document: doc,
    replies: { launch_pending: false },
  });
  await expect.poll(() => paginated(page), patience).toBe(true);
  await page.evaluate(() => window.dispatchEvent(new CustomEvent('fennory:print')));
  await expect
    .poll(() => page.locator('#fennory-print-root .fny-print-page').count(), patience)
    .toBeGreaterThan(0);
  const printed = pdfWords(await page.pdf({ preferCSSPageSize: true }));
  await page.close();
  return wordsOf(doc.body).filter((w) => !printed.has(w));
}

const margins = { top: 1440, bottom: 1440, left: 1440, right: 1440, header: 708, footer: 708 };
const landscape = { width: 16838, height: 11906, orientation: 'landscape', margins };

let id = 100;
const cell = (text: string) => ({ id: id++, blocks: [para(id++, text)] });
const table = (rows: string[][]): Block =>
  ({
    kind: 'table',
    value: {
      id: id++,
      props: { style: 'TableGrid', colWidths: rows[0]!.map(() => 3000) },
      rows: rows.map((r) => ({ id: id++, cells: r.map(cell) })),
    },
  }) as never;

describe('the print of the layout', () => {
  const cases: { name: string; doc: () => DocumentData }[] = [
    {
      name: 'a landscape document of several pages',
      doc: () => {
        const body = Array.from({ length: 90 }, (_, i) =>
          para(i + 1, `Landscape${i} paragraph of words${i} across a wide page.`),
        );
        return {
          body,
          numbering: { defs: [] },
          styles: builtInStyles,
          page: landscape,
          sections: [{ id: 1, kind: 'nextPage', page: landscape }],
        } as DocumentData;
      },
    },
    {
      name: 'a table of three columns whose style takes the space after its paragraphs away',
      doc: () => ({
        body: [
          para(1, 'Before the table.'),
          table(Array.from({ length: 6 }, (_, r) => [0, 1, 2].map((c) => `Cell${r}x${c}`))),
          para(2, 'After the table.'),
        ],
        numbering: { defs: [] },
        styles: builtInStyles,
      }),
    },
    {
      name: 'a table moved left of the text and wider than it',
      doc: () => {
        const wide = table([
          ['Leftmost', 'Second', 'Third', 'Rightmost'],
          ['One', 'Two', 'Three', 'Four'],
        ]);
        Object.assign(wide.value as { props: object }, {
          props: { indent: -400, colWidths: [2500, 2500, 2500, 2500] },
        });
        return {
          body: [para(1, 'Before the table.'), wide, para(2, 'After the table.')],
          numbering: { defs: [] },
          styles: builtInStyles,
        };
      },
    },
    {
      name: 'a table whose second row is split over two pages',
      doc: () => {
        const lines = (tag: string, n: number) =>
          Array.from({ length: n }, (_, k) => para(id++, `${tag}${k}`));
        const body: Block[] = Array.from({ length: 30 }, (_, i) => para(i + 1, `Lead${i} text.`));
        const split = table([['HeadA', 'HeadB']]);
        (split.value as { rows: unknown[] }).rows.push({
          id: id++,
          cells: [
            { id: id++, blocks: lines('Left', 40) },
            { id: id++, blocks: lines('Right', 25) },
          ],
        });
        body.push(split, para(id++, 'After the table.'));
        return { body, numbering: { defs: [] }, styles: builtInStyles };
      },
    },
    {
      name: 'a text box at the foot of the first of two columns',
      doc: () => {
        const body: Block[] = Array.from({ length: 60 }, (_, i) =>
          para(i + 1, `Column${i} paragraph with words enough to wrap in its column.`),
        );
        const box = {
          ...textBox,
          anchor: {
            wrap: 'topAndBottom',
            h: { relativeTo: 'column', place: { kind: 'offset', value: 0 } },
            v: { relativeTo: 'margin', place: { kind: 'align', value: 'bottom' } },
          },
        };
        (body[3]!.value as { inlines: JsonObject[] }).inlines.push({
          kind: 'drawing',
          value: box as unknown as JsonObject,
        });
        const columns = { count: 2, equal: true, spacing: 720 } as never;
        return {
          body,
          numbering: { defs: [] },
          styles: builtInStyles,
          sections: [{ id: 1, kind: 'nextPage', columns }],
        } as DocumentData;
      },
    },
  ];
  for (const c of cases)
    it(`holds every word: ${c.name}`, async () => {
      expect(await unprinted(c.doc())).toEqual([]);
    });
});
