// Every word of a document reaches the paper: the page's print of its
// layout, made into a PDF by Chromium, holds every word of the document
// (pdftotext), landscape pages and the last rows of tables too, and each
// sheet is printed on its own section's paper (pdfinfo).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData, JsonObject } from '../src/write/model/types';
import {
  boxBelowLastLine,
  boxedColumns,
  listAcrossColumns,
  numbering,
  para,
  textBox,
} from '../tests/fixtures/documents';
import { builtInStyles } from '../tests/fixtures/styles';
import { openPage, paginated, patience, useBrowser } from './harness';

const chromium = useBrowser();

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

/**
 * Each page's size in points, as pdfinfo reads it, the PDF's words and how
 * thick each word's box is (the height of its line, whichever way it runs).
 */
function pdfPages(pdf: Buffer): {
  sizes: [number, number][];
  words: Set<string>;
  thick: number[];
  text: string;
} {
  const dir = mkdtempSync(join(tmpdir(), 'fennory-pdf-'));
  try {
    const file = join(dir, 'print.pdf');
    writeFileSync(file, pdf);
    const info = execFileSync('pdfinfo', ['-f', '1', '-l', '9999', file], { encoding: 'utf8' });
    const sizes = [...info.matchAll(/^Page +\d+ size: +([\d.]+) x ([\d.]+) pts/gm)].map(
      (m) => [Math.round(Number(m[1])), Math.round(Number(m[2]))] as [number, number],
    );
    const text = execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' });
    const boxes = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
    // Words of four letters and more are longer than high, whichever way they run.
    const thick = [
      ...boxes.matchAll(
        /xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]{4,})</g,
      ),
    ].map((m) => Math.min(Number(m[3]) - Number(m[1]), Number(m[4]) - Number(m[2])));
    // A list label is drawn before its paragraph's first word with no space
    // between them in the PDF's text ("1.Word").
    const words = text.split(/\s+/).flatMap((t) => [t, t.replace(/^[\dA-Za-z]{1,3}[.)]/, '')]);
    return { sizes, words: new Set(words), thick, text };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/**
 * The print of `doc`'s layout as Chromium makes it into a PDF; with
 * `onePaper`, through a shell that prints every page on the first page's
 * paper, as the desktop program's web view does.
 */
async function printed(doc: DocumentData, onePaper = false) {
  const page: Page = await openPage(chromium.browser(), chromium.url(), {
    label: 'main',
    document: doc,
    replies: { launch_pending: false },
    onePaper,
  });
  await expect.poll(() => paginated(page), patience).toBe(true);
  await page.evaluate(() => window.dispatchEvent(new CustomEvent('fennory:print')));
  await expect
    .poll(() => page.locator('#fennory-print-root .fny-print-page').count(), patience)
    .toBeGreaterThan(0);
  const sheets = await page.evaluate(() =>
    (
      document.querySelector('[data-testid="editor"]') as unknown as {
        fennoryLayout: { sheets: { geo: { width: number; height: number } }[] };
      }
    ).fennoryLayout.sheets.map((s) => [s.geo.width, s.geo.height]),
  );
  // The text of each text box the print holds, as the print's HTML was read.
  const boxes = await page.evaluate(() =>
    [...document.querySelectorAll('#fennory-print-root .drawing-wrap')].map((b) => b.textContent),
  );
  const [w, h] = sheets[0]!;
  const pdf = pdfPages(
    await page.pdf(
      onePaper
        ? { preferCSSPageSize: false, width: `${w! / 96}in`, height: `${h! / 96}in` }
        : { preferCSSPageSize: true },
    ),
  );
  await page.close();
  return { ...pdf, sheets, boxes };
}

/** The words of `doc` that the print of its layout does not hold. */
async function unprinted(doc: DocumentData): Promise<string[]> {
  const { words } = await printed(doc);
  return wordsOf(doc.body).filter((w) => !words.has(w));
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

/** A numbered heading with space before it, first on its page: the space lies outside its list. */
const numberedHeading = (): DocumentData => ({
  body: [
    para(
      1,
      'Numbered heading first',
      { style: 'Heading1', numbering: { numId: 6, level: 0 }, spacing: { before: 480 } },
      { listLabel: '1.' },
    ),
    para(2, 'Body text after it.'),
  ],
  numbering,
  styles: builtInStyles,
});

describe('the print of the layout', () => {
  const cases: { name: string; doc: () => DocumentData }[] = [
    { name: 'a numbered heading with space before it, first on its page', doc: numberedHeading },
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
    {
      // Placed by the margin, it stands below the document's only line: the
      // text column's own box ends above it.
      name: "a text box in front of the text, below the document's last line",
      doc: () =>
        ({
          body: boxBelowLastLine,
          numbering: { defs: [] },
          styles: builtInStyles,
        }) as DocumentData,
    },
    {
      // Far below the view, where the page hides its display group.
      name: 'a text box in front of the text, late in a long document',
      doc: () => {
        const body: Block[] = Array.from({ length: 400 }, (_, i) =>
          para(i + 1, `Long${i} paragraph of the document.`),
        );
        const box = { ...textBox, anchor: { ...textBox.anchor, wrap: 'inFront' } };
        (body[380]!.value as { inlines: JsonObject[] }).inlines.push({
          kind: 'drawing',
          value: box as unknown as JsonObject,
        });
        return { body, numbering: { defs: [] }, styles: builtInStyles } as DocumentData;
      },
    },
    { name: 'a list whose third item heads the second of two columns', doc: listAcrossColumns },
  ];
  for (const c of cases)
    it(`holds every word: ${c.name}`, async () => {
      expect(await unprinted(c.doc())).toEqual([]);
    });
});

describe('the print of two columns whose paragraphs hold text boxes', () => {
  it('prints every word once, the text of each box inside it', async () => {
    const doc = boxedColumns();
    const { text, boxes } = await printed(doc);
    const counts = new Map<string, number>();
    for (const w of text.split(/\s+/).filter(Boolean)) counts.set(w, (counts.get(w) ?? 0) + 1);
    // A line cut by a page's edge and drawn again on the next shows twice.
    expect(wordsOf(doc.body).filter((w) => counts.get(w) !== 1)).toEqual([]);
    expect(boxes.length).toBeGreaterThan(0);
    expect(boxes.filter((b) => !/^Box(\d+) caption\1$/.test(b?.trim() ?? ''))).toEqual([]);
  });
});

describe('the print of a document whose sections mix portrait and landscape pages', () => {
  const portrait = { width: 11906, height: 16838, margins };
  /** Sections of `pages`' papers in turn, each of enough paragraphs for two sheets. */
  const mixed = (papers: (typeof portrait)[]): DocumentData => {
    const body: Block[] = [];
    papers.forEach((paper, s) => {
      const name = paper.width > paper.height ? 'Wide' : 'Tall';
      for (let i = 0; i < 45; i++)
        body.push(para(id++, `${name}${s}x${i} paragraph of the section's own sheets.`));
      if (s + 1 < papers.length)
        (body.at(-1)!.value as { props?: object }).props = { sectionEnd: s + 1 };
    });
    return {
      body,
      numbering: { defs: [] },
      styles: builtInStyles,
      page: papers[0],
      sections: papers.map((page, s) => ({ id: s + 1, kind: 'nextPage', page })),
    } as DocumentData;
  };
  const a3 = { width: 23811, height: 16838, orientation: 'landscape', margins };
  // A larger paper's sheets go onto the one paper smaller.
  const cases = [
    { name: 'portrait, landscape, portrait', papers: [portrait, landscape, portrait] },
    { name: 'landscape, portrait', papers: [landscape, portrait] },
    { name: 'A4 portrait, A3 landscape', papers: [portrait, a3], shrunk: true },
  ];
  /** The numbers of the pages not printed on `papers` (px), to a point. */
  const misfits = (sizes: [number, number][], papers: number[][]) =>
    papers.flatMap(([w, h], i) => {
      const [pw, ph] = sizes[i] ?? [0, 0];
      return Math.abs(pw - (w! * 72) / 96) > 1 || Math.abs(ph - (h! * 72) / 96) > 1 ? [i + 1] : [];
    });
  for (const c of cases) {
    it(`prints each sheet on its own section's paper with every word: ${c.name}`, async () => {
      const doc = mixed(c.papers);
      const { sizes, words, sheets } = await printed(doc);
      expect(sheets.length).toBeGreaterThan(c.papers.length);
      expect(sizes.length).toBe(sheets.length);
      expect(misfits(sizes, sheets)).toEqual([]);
      expect(wordsOf(doc.body).filter((w) => !words.has(w))).toEqual([]);
    });
    // Each sheet on the one paper, turned where its own is the other way
    // round: whole, and as large as on its own paper where that is as large.
    it(`prints each sheet whole on one paper: ${c.name}`, async () => {
      const doc = mixed(c.papers);
      const { sizes, words, thick, sheets } = await printed(doc, true);
      expect(sizes.length).toBe(sheets.length);
      expect(
        misfits(
          sizes,
          sheets.map(() => sheets[0]!),
        ),
      ).toEqual([]);
      expect(wordsOf(doc.body).filter((w) => !words.has(w))).toEqual([]);
      if (!c.shrunk) expect(Math.max(...thick) - Math.min(...thick)).toBeLessThan(1);
    });
  }
});

describe('the sheet on screen', () => {
  it("covers no line of a numbered heading with space before it with the fill below the page's text", async () => {
    const page: Page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: numberedHeading(),
      replies: { launch_pending: false },
    });
    await expect.poll(() => paginated(page), patience).toBe(true);
    const covered = await page.evaluate(() => {
      const lines = [...document.querySelectorAll('[data-testid="editor"] p')].map((p) =>
        p.getBoundingClientRect(),
      );
      const covers = [...document.querySelectorAll('.page-cover')].map((c) =>
        c.getBoundingClientRect(),
      );
      return lines.filter((l) => covers.some((c) => c.top < l.bottom - 1 && c.bottom > l.top + 1))
        .length;
    });
    await page.close();
    expect(covered).toBe(0);
  });
});
