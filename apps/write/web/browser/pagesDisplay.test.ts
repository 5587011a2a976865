// The paged display in Chromium: the document shown as sheets of the page
// setup's size, every page's first line on its body top, headers and
// footers with their numbers, and the white space between pages hidden and
// shown again by a double click on a gap; and the print of that layout.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData } from '../src/write/model/types';
import { boxBelowLastLine, longDocument, para } from '../tests/fixtures/documents';
import { openPage, useBrowser } from './harness';

const chromium = useBrowser();

interface SheetInfo {
  top: number;
  height: number;
  bodyTop: number;
  bodyBottom: number;
  header: string;
  footer: string;
}

function layoutOf(page: Page) {
  return page.evaluate(() => {
    const el = document.querySelector<HTMLElement>('[data-testid="editor"]') as
      (HTMLElement & { fennoryLayout?: { sheets: SheetInfo[]; origin: number } | null }) | null;
    const layout = el?.fennoryLayout;
    return layout ? { sheets: layout.sheets, origin: layout.origin } : null;
  });
}

/** Waits until the display has made no run for a while: follow-up runs and font loading are over. */
async function settled(page: Page, min = 1) {
  const runs = () =>
    page.evaluate(
      () =>
        (
          document.querySelector('[data-testid="editor"]') as HTMLElement & {
            fennoryPaginationLog?: unknown[];
          }
        ).fennoryPaginationLog?.length ?? 0,
    );
  await expect.poll(runs, { timeout: 20000 }).toBeGreaterThanOrEqual(min);
  const done = () =>
    page.evaluate(
      () =>
        document.querySelector<HTMLElement>('[data-testid="editor"]')?.dataset.pagination ===
        'done',
    );
  let before = -1;
  for (let i = 0; i < 50; i++) {
    const now = await runs();
    const sheets = (await layoutOf(page))?.sheets.length ?? 0;
    if (now === before && sheets > 0 && (await done())) return;
    before = now;
    await page.waitForTimeout(400);
  }
}

/** Opens a page on the long document of `count` paragraphs, its layout settled. */
async function openSettled(count: number): Promise<Page> {
  const page = await openPage(chromium.browser(), chromium.url(), {
    label: 'main',
    document: longDocument(count),
    replies: { launch_pending: false },
  });
  await settled(page);
  return page;
}

/** `count` long paragraphs, the one at index `at` referring to a note of `lines` paragraphs. */
function openWithNote(
  count: number,
  at: number,
  note: { id: number; kind: 'foot' | 'end'; lines: number; text: string },
) {
  const body: Block[] = [];
  for (let i = 1; i <= count; i++)
    body.push(para(i, `Paragraph ${i} with some text in it that is long enough.`));
  (body[at]!.value as { inlines: unknown[] }).inlines.push({
    kind: 'noteRef',
    value: { id: note.id, kind: note.kind },
  });
  const blocks = Array.from({ length: note.lines }, (_, k) =>
    para(note.id + 100 + k, `${note.text} ${k + 1}.`),
  );
  return openPage(chromium.browser(), chromium.url(), {
    label: 'main',
    document: {
      body,
      numbering: { defs: [] },
      notes: [{ id: note.id, kind: note.kind, blocks }] as never,
    },
    replies: { launch_pending: false },
  });
}

/** Each sheet's first text line's top, relative to the sheet's body top. */
function firstLineOffsets(page: Page) {
  return page.evaluate(() => {
    const editor = document.querySelector<HTMLElement>('[data-testid="editor"]') as HTMLElement & {
      fennoryLayout: { sheets: SheetInfo[] };
    };
    const surface = editor.closest<HTMLElement>('.write-page')!;
    const base = surface.getBoundingClientRect().top;
    const sheets = editor.fennoryLayout.sheets;
    const tops: number[] = [];
    for (const p of editor.querySelectorAll('p')) {
      const range = document.createRange();
      range.selectNodeContents(p);
      for (const r of range.getClientRects()) tops.push(r.top - base);
    }
    return sheets.map((s) => {
      const first = tops
        // A glyph box may reach a little above its line box.
        .filter((t) => t >= s.bodyTop - 3 && t < s.bodyBottom)
        .sort((a, b) => a - b)[0];
      return first === undefined ? null : first - s.bodyTop;
    });
  });
}

const sectioned = (): DocumentData => {
  const body: Block[] = [];
  for (let i = 1; i <= 40; i++) body.push(para(i, `Portrait paragraph ${i} with some text in it.`));
  body.push(para(41, 'End of the first section.', { sectionEnd: 1 } as never));
  const extra = body.at(-1)!.value as { props?: Record<string, unknown> };
  extra.props = { sectionEnd: 1 };
  for (let i = 42; i <= 60; i++) body.push(para(i, `Landscape paragraph ${i}.`));
  const portrait = {
    width: 11906,
    height: 16838,
    margins: { top: 1440, bottom: 1440, left: 1440, right: 1440, header: 708, footer: 708 },
  };
  const landscape = { ...portrait, width: 16838, height: 11906, orientation: 'landscape' };
  const story = (text: string) => [
    {
      kind: 'paragraph',
      value: {
        id: 900,
        inlines: [
          { kind: 'run', value: { text } },
          { kind: 'field', value: { kind: { kind: 'page' }, cached: '1' } },
        ],
      },
    },
  ];
  return {
    body,
    numbering: { defs: [] },
    page: portrait,
    sections: [
      { id: 1, kind: 'nextPage', page: portrait, footers: { default: story('Page ') } },
      { id: 2, kind: 'nextPage', page: landscape },
    ],
  };
};

describe('the document shown as pages', () => {
  it('lays a long document out on A4 sheets with every page starting on its body top', async () => {
    const page = await openSettled(300);
    const layout = (await layoutOf(page))!;
    for (const s of layout.sheets) expect(s.height).toBeCloseTo(1123, 0);
    expect(layout.origin).toBeCloseTo(96, 0);
    const offsets = await firstLineOffsets(page);
    for (const [i, o] of offsets.entries()) {
      expect(o, `sheet ${i}`).not.toBeNull();
      expect(Math.abs(o!), `sheet ${i}`).toBeLessThan(4);
    }
    // No text line crosses a body bottom.
    const crossing = await page.evaluate(() => {
      const editor = document.querySelector<HTMLElement>(
        '[data-testid="editor"]',
      ) as HTMLElement & {
        fennoryLayout: { sheets: SheetInfo[] };
      };
      const base = editor.closest<HTMLElement>('.write-page')!.getBoundingClientRect().top;
      const out: number[] = [];
      for (const p of editor.querySelectorAll('p')) {
        const range = document.createRange();
        range.selectNodeContents(p);
        for (const r of range.getClientRects()) {
          const top = r.top - base;
          const bottom = r.bottom - base;
          if (
            editor.fennoryLayout.sheets.some(
              (s) => top < s.bodyBottom - 0.5 && bottom > s.bodyBottom + 0.5,
            )
          )
            out.push(top);
        }
      }
      return out;
    });
    expect(crossing).toEqual([]);
    const surface = page.locator('.write-page');
    expect(await surface.getAttribute('data-pages')).toBe(String(layout.sheets.length));
    await page.close();
  });

  it('gives a landscape section its own sheets, centred, with numbered footers', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: sectioned(),
      replies: { launch_pending: false },
    });
    await settled(page);
    const layout = (await layoutOf(page))!;
    const widths = layout.sheets.map((s) =>
      Math.round((s as unknown as { geo: { width: number } }).geo.width),
    );
    expect(widths[0]).toBe(794);
    expect(widths.at(-1)).toBe(1123);
    expect(layout.sheets.map((s) => s.footer).slice(0, 2)).toEqual(['Page 1', 'Page 2']);
    // The landscape section continues the footer of the first section.
    expect(layout.sheets.at(-1)!.footer).toBe(`Page ${layout.sheets.length}`);
    expect(await page.locator('.write-page').getAttribute('class')).toContain('write-mixed');
    // Paragraphs of the landscape section stand in its own text column.
    const lefts = await page.evaluate(() => {
      const surface = document.querySelector('.write-page')!.getBoundingClientRect().left;
      const left = (text: string) =>
        [...document.querySelectorAll('p')]
          .find((p) => p.textContent?.startsWith(text))!
          .getBoundingClientRect().left - surface;
      return [left('Portrait paragraph 1 '), left('Landscape paragraph 42.')];
    });
    expect(lefts[0]).toBeCloseTo((1122.53 - 793.73) / 2 + 96, 0);
    expect(lefts[1]).toBeCloseTo(96, 0);
    await page.close();
  });

  it('leaves room below a header for each of its paragraphs, an empty last one too', async () => {
    // Margins so small that the header's lines alone decide where the body begins.
    const page = {
      width: 11906,
      height: 16838,
      margins: { top: 300, bottom: 1440, left: 1440, right: 1440, header: 300, footer: 708 },
    };
    const headers: [string, Block[]][] = [
      ['one line', [para(901, 'Header')]],
      ['two lines', [para(902, 'Header'), para(903, 'Second')]],
      ['a line and an empty one', [para(904, 'Header'), para(905, '')]],
    ];
    const opened = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: {
        body: headers.map(([name], i) =>
          para(i + 1, `Section with ${name}`, i < headers.length - 1 ? { sectionEnd: i + 1 } : {}),
        ),
        numbering: { defs: [] },
        page,
        sections: headers.map(([, story], i) => ({
          id: i + 1,
          kind: 'nextPage',
          page,
          headers: { default: story },
        })),
      },
      replies: { launch_pending: false },
    });
    await settled(opened);
    const bodyTops = (await layoutOf(opened))!.sheets.map((s) => Math.round(s.bodyTop - s.top));
    expect(bodyTops).toHaveLength(3);
    expect(bodyTops[1]).toBeGreaterThan(bodyTops[0]!);
    expect(bodyTops[2]).toBe(bodyTops[1]);
    await opened.close();
  });

  it('hides the white space between pages on a double click on a gap, and shows it again', async () => {
    const page = await openSettled(150);
    const gap = page.locator('.page-gap').first();
    await gap.dblclick();
    await expect.poll(() => page.locator('.page-gap-hidden').count()).toBeGreaterThan(0);
    const hidden = (await layoutOf(page))!;
    expect(hidden.sheets[0]!.bodyTop - hidden.sheets[0]!.top).toBe(0);
    expect(await page.locator('.page-hf').count()).toBe(0);
    await page.locator('.page-gap').first().dblclick();
    await expect.poll(() => page.locator('.page-hf').count()).toBeGreaterThan(0);
    await page.close();
  });
});

/** The pages of a PDF and the size of each in points, read by pdfinfo. */
function pdfPages(pdf: Buffer): { count: number; sizes: string[] } {
  const dir = mkdtempSync(join(tmpdir(), 'fennory-pdf-'));
  try {
    const file = join(dir, 'print.pdf');
    writeFileSync(file, pdf);
    const info = execFileSync('pdfinfo', ['-f', '1', '-l', '1000', file], { encoding: 'utf8' });
    const count = Number(/^Pages:\s+(\d+)/m.exec(info)?.[1] ?? 0);
    const sizes = [...info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)/gm)].map(
      (m) => `${Math.round(Number(m[1]))}x${Math.round(Number(m[2]))}`,
    );
    return { count, sizes };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The grey levels (0 black to 255 white) of a box of a PDF's page, rendered at 50 dpi. */
function pdfGreys(pdf: Buffer, page: number, box: { x: number; y: number; w: number; h: number }) {
  const dir = mkdtempSync(join(tmpdir(), 'fennory-pdf-'));
  try {
    const file = join(dir, 'print.pdf');
    writeFileSync(file, pdf);
    const pgm = execFileSync('pdftoppm', [
      ...['-gray', '-r', '50', '-f', String(page), '-l', String(page)],
      ...['-x', String(box.x), '-y', String(box.y), '-W', String(box.w), '-H', String(box.h)],
      file,
    ]);
    // A binary PGM: three header lines, then one byte per pixel.
    return [...pgm.subarray(pgm.length - box.w * box.h)];
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

describe('a section of two columns', () => {
  const columned = (): DocumentData => {
    const doc = longDocument(160);
    const page = {
      width: 11906,
      height: 16838,
      margins: { top: 1440, bottom: 1440, left: 1440, right: 1440, header: 708, footer: 708 },
    };
    return {
      ...doc,
      page,
      sections: [
        { id: 1, kind: 'nextPage', page, columns: { count: 2, equal: true, spacing: 720 } },
      ] as never,
    };
  };

  it('fills both columns of every page and balances the last one', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: columned(),
      replies: { launch_pending: false },
    });
    await settled(page);
    const lines = await page.evaluate(() => {
      const editor = document.querySelector<HTMLElement>(
        '[data-testid="editor"]',
      ) as HTMLElement & { fennoryLayout: { sheets: SheetInfo[] } };
      const base = editor.closest<HTMLElement>('.write-page')!.getBoundingClientRect();
      const out: { sheet: number; left: number; top: number; bottom: number }[] = [];
      const sheets = editor.fennoryLayout.sheets;
      for (const p of editor.querySelectorAll('.section-columns p')) {
        const range = document.createRange();
        range.selectNodeContents(p);
        for (const r of range.getClientRects()) {
          const top = r.top - base.top;
          const sheet = sheets.findIndex((s) => top >= s.top && top < s.top + s.height);
          out.push({ sheet, left: r.left - base.left, top, bottom: r.bottom - base.top });
        }
      }
      return { out, sheets };
    });
    const { out, sheets } = lines;
    expect(sheets.length).toBeGreaterThan(1);
    for (const [i, s] of sheets.entries()) {
      const on = out.filter((l) => l.sheet === i);
      const lefts = [...new Set(on.map((l) => Math.round(l.left / 100)))];
      // Both columns hold text on every page.
      expect(lefts.length, `sheet ${i}`).toBe(2);
      for (const l of on) {
        expect(l.top, `sheet ${i}`).toBeGreaterThanOrEqual(s.bodyTop - 3);
        expect(l.bottom, `sheet ${i}`).toBeLessThanOrEqual(s.bodyBottom + 1);
      }
    }
    // The last page's columns are balanced: their bottoms lie within two lines.
    const last = out.filter((l) => l.sheet === sheets.length - 1);
    const bottomOf = (col: number) =>
      Math.max(...last.filter((l) => Math.round(l.left / 100) === col).map((l) => l.bottom));
    const cols = [...new Set(last.map((l) => Math.round(l.left / 100)))].sort((a, b) => a - b);
    expect(Math.abs(bottomOf(cols[0]!) - bottomOf(cols[1]!))).toBeLessThan(45);
    // The print places each column's pieces in that column, as narrow as it.
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('fennory:print')));
    await expect
      .poll(() => page.locator('#fennory-print-root .fny-print-page').count())
      .toBe(sheets.length);
    const printed = await page.evaluate(() =>
      [...document.querySelectorAll('#fennory-print-root .fny-print-page')].map((p) =>
        // The print root is not rendered on screen: its geometry is in its styles.
        // A piece's window spans the page; its content stands at its column.
        [...p.querySelectorAll<HTMLElement>('.fny-write-piece .fny-write-content')].map(
          (content) => ({
            left: parseFloat(content.style.marginLeft),
            width: parseFloat(content.style.width),
          }),
        ),
      ),
    );
    for (const pieces of printed) {
      expect(new Set(pieces.map((p) => p.left)).size).toBe(2);
      for (const p of pieces) expect(p.width).toBeLessThan(320);
    }
    await page.close();
  });
});

/** Prints the settled layout through the shell; the sheet count, once the print root holds as many pages. */
async function printLaidOut(page: Page): Promise<number> {
  await settled(page);
  const sheets = (await layoutOf(page))!.sheets.length;
  await page.evaluate(() => window.dispatchEvent(new CustomEvent('fennory:print')));
  await expect.poll(() => page.locator('#fennory-print-root .fny-print-page').count()).toBe(sheets);
  return sheets;
}

describe('printing the laid-out document', () => {
  it('prints through the shell one PDF page per sheet, landscape sections on landscape paper', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: sectioned(),
      replies: { launch_pending: false },
    });
    const sheets = await printLaidOut(page);
    const printCalls = await page.evaluate(
      () =>
        (
          window as unknown as { __fakeBridge: { calls: { command: string }[] } }
        ).__fakeBridge.calls.filter((c) => c.command === 'print_webview').length,
    );
    expect(printCalls).toBe(1);
    // The system dialog is set up for the first page's paper.
    const paper = await page.evaluate(
      () =>
        (
          window as unknown as {
            __fakeBridge: { calls: { command: string; args: Record<string, unknown> }[] };
          }
        ).__fakeBridge.calls.find((c) => c.command === 'print_webview')?.args.paper,
    );
    expect(paper).toEqual({ widthMm: 210.01, heightMm: 297, landscape: false });
    // The printed text is the document's, with its footers.
    const text = await page.locator('#fennory-print-root').textContent();
    expect(text).toContain('Portrait paragraph 1 with');
    expect(text).toContain('Landscape paragraph 60.');
    expect(text).toContain(`Page ${sheets}`);
    const pdf = pdfPages(await page.pdf({ preferCSSPageSize: true }));
    expect(pdf.count).toBe(sheets);
    // A4 portrait is 595 × 842 points; the landscape section prints turned.
    expect(pdf.sizes[0]).toBe('595x842');
    expect(pdf.sizes.at(-1)).toBe('842x595');
    // A print engine that keeps margins of its own and shrinks the pages to
    // fit them leaves room below each page box: that room stays paper white.
    const shrunk = await page.pdf({
      format: 'A4',
      printBackground: true,
      scale: 0.9,
      margin: { top: '0.25in', bottom: '0.5in', left: '0.25in', right: '0.25in' },
    });
    // Below the first page box (A4 at 50 dpi is 413 × 585 px, shrunk 488 px high).
    const below = pdfGreys(shrunk, 1, { x: 40, y: 525, w: 300, h: 25 });
    expect(Math.min(...below)).toBe(255);
    await page.close();
  });

  it('prints headers of tab stops and footers of tables as the sheets draw them', async () => {
    const body: Block[] = [];
    for (let i = 1; i <= 90; i++) body.push(para(i, `Paragraph ${i} of the document.`));
    const header = [
      {
        kind: 'paragraph',
        value: { id: 900, inlines: [{ kind: 'run', value: { text: 'Left\tRight' } }] },
      },
    ];
    const cell = (id: number, text: string) => ({ id, blocks: [para(id + 1, text)] });
    const footer = [
      {
        kind: 'table',
        value: {
          id: 910,
          props: { colWidths: [4500, 4500] },
          rows: [{ id: 911, cells: [cell(920, 'Footer cell'), cell(930, 'Second cell')] }],
        },
      },
      para(940, ''),
    ];
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: {
        body,
        numbering: { defs: [] },
        sections: [
          { id: 1, kind: 'nextPage', headers: { default: header }, footers: { default: footer } },
        ],
      } as DocumentData,
      replies: { launch_pending: false },
    });
    expect(await printLaidOut(page)).toBeGreaterThan(1);
    const printed = await page.evaluate(() =>
      [...document.querySelectorAll('#fennory-print-root .fny-print-page')].map((p) => ({
        cells: [...p.querySelectorAll('.fny-write-hf td')].map((td) => td.textContent),
        tab: parseFloat(
          (p.querySelector('.fny-write-hf .tab-char') as HTMLElement | null)?.style.width ?? '',
        ),
      })),
    );
    for (const p of printed) {
      expect(p.cells).toEqual(['Footer cell', 'Second cell']);
      // The tab reaches the next default stop past "Left", not a tab character's width.
      expect(p.tab).toBeGreaterThan(10);
    }
    await page.close();
  });

  it('prints every page after an Enter in a long document as a full layout prints them', async () => {
    const page = await openSettled(600);
    /** Each printed page's pieces: where they stand and the paragraph each begins with. */
    const printed = async () => {
      await page.evaluate(() => document.getElementById('fennory-print-root')?.remove());
      const sheets = await printLaidOut(page);
      const pages = await page.evaluate(() =>
        [...document.querySelectorAll('#fennory-print-root .fny-print-page')].map((p) =>
          [...p.querySelectorAll<HTMLElement>('.fny-write-piece')].map((piece) => ({
            top: piece.style.top,
            height: piece.style.height,
            off: piece.querySelector<HTMLElement>('.fny-write-content')!.style.marginTop,
            first: piece.querySelector('p')?.textContent?.slice(0, 16) ?? '',
          })),
        ),
      );
      return { sheets, pages };
    };
    // Past the middle: the sheets before it are taken over from the last layout, those after it broken again.
    const target = page.locator('p', { hasText: /^Paragraph 300 of/ });
    await target.evaluate((p) => p.closest('.fny-group')?.scrollIntoView({ block: 'center' }));
    await target.click();
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await settled(page);
    const afterEdit = await printed();
    // The new paragraph is printed, empty.
    expect(afterEdit.pages.flat().filter((p) => p.first === '')).toHaveLength(1);
    await page.evaluate(() =>
      document
        .querySelector('[data-testid="editor"]')!
        .dispatchEvent(new Event('fennory-remeasure')),
    );
    await settled(page);
    expect(afterEdit).toEqual(await printed());
    await page.close();
  });

  it('draws no table gridlines in the preview', async () => {
    const cell = (id: number) => ({ id, blocks: [para(id + 1, `Cell ${id}`)] });
    const rows = [0, 1].map((r) => ({ id: 10 + r, cells: [cell(20 + r * 4), cell(22 + r * 4)] }));
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: {
        body: [para(1, 'Before the table.'), { kind: 'table', value: { id: 2, rows } } as never],
        numbering: { defs: [] },
      },
      replies: { launch_pending: false },
    });
    await settled(page);
    // The editor shows the borderless table's grid.
    const gridline = (td: Element) => {
      const style = getComputedStyle(td);
      return `${style.borderTopStyle} ${style.borderTopColor}`;
    };
    expect(await page.locator('[data-testid="editor"] td').first().evaluate(gridline)).toMatch(
      /^dashed rgb\(/,
    );
    await page.locator('[data-testid="editor"] p').first().click();
    await page.keyboard.press('Control+p');
    await expect.poll(() => page.getByTestId('print-preview').isVisible()).toBe(true);
    const previewed = () =>
      page.getByTestId('print-preview').evaluate((f) => {
        const tds = (f as HTMLIFrameElement).contentDocument?.querySelectorAll('td') ?? [];
        return [...tds].map((td) => getComputedStyle(td).borderTopColor);
      });
    await expect.poll(async () => (await previewed()).length).toBe(4);
    expect(new Set(await previewed())).toEqual(new Set(['rgba(0, 0, 0, 0)']));
    await page.close();
  });

  it('lays the print out again on Letter, the landscape section on landscape Letter', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: sectioned(),
      replies: { launch_pending: false },
    });
    await settled(page);
    await page.locator('[data-testid="editor"] p').first().click();
    await page.keyboard.press('Control+p');
    await expect.poll(() => page.getByTestId('print-preview').isVisible()).toBe(true);
    await page.getByTestId('print-paper').selectOption('Letter');
    await expect
      .poll(() =>
        page.getByTestId('print-preview').evaluate((f) => (f as HTMLIFrameElement).srcdoc),
      )
      .toContain('size: 11.000in 8.500in');
    await page.getByTestId('print-button').click();
    await expect
      .poll(() => page.locator('#fennory-print-root .fny-print-page').count())
      .toBeGreaterThan(1);
    const printed = await page.locator('#fennory-print-root .fny-print-page').count();
    const text = await page.locator('#fennory-print-root').textContent();
    expect(text).toContain('Landscape paragraph 60.');
    const pdf = pdfPages(await page.pdf({ preferCSSPageSize: true }));
    expect(pdf.count).toBe(printed);
    // Letter is 612 × 792 points; the landscape section keeps its turn on it.
    expect(pdf.sizes[0]).toBe('612x792');
    expect(pdf.sizes.at(-1)).toBe('792x612');
    await page.close();
  });
});

describe('typing in a long paged document', () => {
  it('re-measures the typed paragraph only and resumes pagination near it', async () => {
    const page = await openSettled(400);
    const before = (await layoutOf(page))!.sheets.length;
    const log = () =>
      page.evaluate(
        () =>
          (
            document.querySelector('[data-testid="editor"]') as HTMLElement & {
              fennoryPaginationLog: {
                measured: number;
                changed: number;
                taken: number;
                resumedFrom: number;
                reason: string;
              }[];
            }
          ).fennoryPaginationLog,
      );
    await page.evaluate(() => {
      (
        document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryPaginationLog: unknown[];
        }
      ).fennoryPaginationLog = [];
    });
    await page.locator('p', { hasText: 'Paragraph 60 of' }).click();
    await page.keyboard.press('End');
    await page.keyboard.type(
      ' More words, enough of them to wrap the paragraph onto one more line.',
    );
    await settled(page);
    // The runs after the typing re-measured the typed paragraph alone and
    // resumed from a later page.
    const after = await log();
    expect(after.length).toBeGreaterThan(0);
    expect(after.some((r) => r.measured === 1)).toBe(true);
    for (const r of after) {
      expect(r.measured).toBeLessThanOrEqual(1);
      expect(r.resumedFrom).toBeGreaterThan(0);
    }
    // A letter that changes no line: one run, and no follow-up that would
    // find the same pages again.
    const clear = () =>
      page.evaluate(() => {
        (
          document.querySelector('[data-testid="editor"]') as HTMLElement & {
            fennoryPaginationLog: unknown[];
          }
        ).fennoryPaginationLog = [];
      });
    await clear();
    await page.keyboard.type('s');
    await settled(page);
    // Its paragraph measures as before: the run keeps the measure, and the
    // flow and the pages with it.
    expect((await log()).map((r) => [r.reason, r.measured, r.changed])).toEqual([['dom', 1, 0]]);
    const spacers = () =>
      page.evaluate(() =>
        [...document.querySelectorAll<HTMLElement>('.page-spacer')].map(
          (s) => `${s.dataset.page}:${s.style.height}:${s.style.marginTop}`,
        ),
      );
    // The published record as the rest of the page reads it.
    const record = () =>
      page.evaluate(() => {
        const el = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryLayout: {
            pages: unknown;
            pageStarts: unknown;
            nodePage: unknown;
            sheets: unknown;
          };
        };
        const { pages, pageStarts, nodePage, sheets } = el.fennoryLayout;
        return JSON.stringify({ pages, pageStarts, nodePage, sheets });
      });
    const remeasured = async () => {
      await page.evaluate(() =>
        document
          .querySelector('[data-testid="editor"]')!
          .dispatchEvent(new Event('fennory-remeasure')),
      );
      await settled(page);
      return { spacers: await spacers(), record: await record() };
    };
    // The resumed layout is the one a full run gives, also after a paragraph
    // was split in two, which moves every later node.
    const resumed = { spacers: await spacers(), record: await record() };
    expect(await remeasured()).toEqual(resumed);
    await clear();
    await page.keyboard.press('Enter');
    await page.keyboard.type('A new paragraph.');
    await settled(page);
    // Splitting the paragraph took the other blocks' measures over unseen.
    const splitRuns = await log();
    expect(splitRuns.length).toBeGreaterThan(0);
    for (const r of splitRuns) expect(r.taken).toBeGreaterThan(390);
    const split = { spacers: await spacers(), record: await record() };
    expect(await remeasured()).toEqual(split);
    // Every page still begins on its body top.
    const offsets = await firstLineOffsets(page);
    for (const [i, o] of offsets.entries()) expect(Math.abs(o ?? 99), `sheet ${i}`).toBeLessThan(4);
    expect((await layoutOf(page))!.sheets.length).toBeGreaterThanOrEqual(before);
    await page.close();
  });
});

describe('moving by page', () => {
  it('keeps the caret height on the next sheet, ends on the last, extends with Shift; a press between pages', async () => {
    const page = await openSettled(120);
    const caret = () =>
      page.evaluate(() => {
        const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryLayout: { sheets: SheetInfo[] };
        };
        const sel = window.getSelection()!;
        const r = sel.getRangeAt(0).getBoundingClientRect();
        const y = r.top - editor.closest('.write-page')!.getBoundingClientRect().top;
        const sheets = editor.fennoryLayout.sheets;
        let i = 0;
        while (i + 1 < sheets.length && sheets[i + 1]!.top <= y) i++;
        return { sheet: i, below: y - sheets[i]!.bodyTop, collapsed: sel.isCollapsed };
      });
    await page.locator('p', { hasText: 'Paragraph 5 of' }).click();
    const start = await caret();
    await page.keyboard.press('PageDown');
    const next = await caret();
    expect(next.sheet).toBe(start.sheet + 1);
    expect(Math.abs(next.below - start.below)).toBeLessThan(30);
    for (let i = 0; i < 10; i++) await page.keyboard.press('PageDown');
    expect(await page.evaluate(() => window.getSelection()!.focusNode?.textContent)).toContain(
      'Paragraph 120 of',
    );
    await page.keyboard.press('Shift+PageUp');
    expect((await caret()).collapsed).toBe(false);

    // A press on the space above the second body puts the caret on its top line.
    await page.keyboard.press('Control+Home');
    const spacer = page.locator('.page-spacer[data-page="1"]');
    await spacer.scrollIntoViewIfNeeded();
    const box = (await spacer.boundingBox())!;
    await page.mouse.click(box.x + 40, box.y + box.height - 30);
    const pressed = await caret();
    expect(pressed.sheet).toBe(1);
    expect(pressed.below).toBeLessThan(20);
    await page.close();
  });
});

describe('the view following the caret', () => {
  /** Whether the caret is in the view, and the sheet it stands on. */
  const caretShown = (page: Page) =>
    page.evaluate(() => {
      const area = document.querySelector<HTMLElement>('.write-scroll')!.getBoundingClientRect();
      const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
        fennoryLayout: { sheets: SheetInfo[] };
      };
      const r = window.getSelection()!.getRangeAt(0).getBoundingClientRect();
      const y = r.top - editor.closest('.write-page')!.getBoundingClientRect().top;
      const sheets = editor.fennoryLayout.sheets;
      let sheet = 0;
      while (sheet + 1 < sheets.length && sheets[sheet + 1]!.top <= y) sheet++;
      return { shown: r.top >= area.top && r.bottom <= area.bottom, sheet };
    });

  it('shows the page Go To goes to', async () => {
    const page = await openSettled(3000);
    await page.locator('p', { hasText: 'Paragraph 1 of' }).click();
    await page.keyboard.press('Control+g');
    await page.getByTestId('goto-dialog').waitFor();
    await page.keyboard.type('40');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.getByTestId('goto-dialog').count()).toBe(0);
    // Giving the focus back to the editor scrolled to the document's start.
    expect(await caretShown(page)).toEqual({ shown: true, sheet: 39 });
    await page.close();
  });

  it('follows a place the caret goes to as the pages are first laid out, until the user scrolls', async () => {
    // Paragraphs of several lines: the laid-out pages stand taller than the
    // flow before them, and push the document's end further down.
    const text = 'with some ordinary text in it that goes on for a while. '.repeat(3);
    const body = Array.from({ length: 2000 }, (_, i) => para(i + 1, `Paragraph ${i + 1}, ${text}`));
    const ctrlEnd = (page: Page) => page.keyboard.press('Control+End');
    const find = async (page: Page) => {
      await page.keyboard.press('Control+F');
      await page.keyboard.type('Paragraph 1990,');
      await page.keyboard.press('Enter');
    };
    // A move, whether the user scrolls after it, and the selection it makes.
    const end = { selected: '', atEnd: true };
    const cases: [string, (page: Page) => Promise<unknown>, boolean, typeof end][] = [
      ['Ctrl+End', ctrlEnd, false, end],
      ['Ctrl+End, then a scroll', ctrlEnd, true, end],
      ['a found word', find, false, { selected: 'Paragraph 1990,', atEnd: false }],
    ];
    for (const [name, move, scrolls, selection] of cases) {
      const page = await openPage(chromium.browser(), chromium.url(), {
        label: 'main',
        document: { body, numbering: { defs: [] } },
        replies: { launch_pending: false },
      });
      // As in a web view that keeps no scroll anchor of its own.
      await page.addStyleTag({ content: '* { overflow-anchor: none !important; }' });
      await page.locator('p', { hasText: 'Paragraph 2000,' }).waitFor({ state: 'attached' });
      await page.locator('p', { hasText: 'Paragraph 1,' }).click();
      await move(page);
      if (scrolls) await page.mouse.wheel(0, -2000);
      // The move came before the layout.
      expect((await layoutOf(page))?.sheets.length ?? 0, name).toBeLessThan(5);
      await settled(page, 2);
      expect((await layoutOf(page))!.sheets.length).toBeGreaterThan(50);
      // The editor's selection, which the find bar's focus leaves in place.
      const place = await page.evaluate(() => {
        const area = document.querySelector<HTMLElement>('.write-scroll')!.getBoundingClientRect();
        const { view } = (
          document.querySelector('.ProseMirror') as unknown as {
            editor: { view: import('@tiptap/pm/view').EditorView };
          }
        ).editor;
        const { from, to, head } = view.state.selection;
        const { top, bottom } = view.coordsAtPos(head);
        return {
          shown: top >= area.top && bottom <= area.bottom,
          selected: view.state.doc.textBetween(from, to),
          atEnd: view.state.doc.textBetween(head, view.state.doc.content.size) === '',
        };
      });
      expect(place, name).toEqual({ shown: !scrolls, ...selection });
      await page.close();
    }
  });
});

describe('a long table', () => {
  it('repeats its header row at the top of every later page, above the rows moved there', async () => {
    const rows = Array.from({ length: 90 }, (_, r) => ({
      id: 1000 + r,
      ...(r === 0 ? { props: { header: true } } : {}),
      cells: [0, 1].map((c) => ({
        id: 2000 + r * 2 + c,
        blocks: [para(3000 + r * 2 + c, r === 0 ? `Heading ${c}` : `Row ${r} cell ${c}`)],
      })),
    }));
    const doc: DocumentData = {
      body: [
        para(1, 'Before the table.'),
        { kind: 'table', value: { id: 2, rows } } as never,
        para(3, 'After the table.'),
      ],
      numbering: { defs: [] },
    };
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: doc,
      replies: { launch_pending: false },
    });
    await settled(page);
    const result = await page.evaluate(() => {
      const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
        fennoryLayout: { sheets: (SheetInfo & { repeat?: { top: number; height: number } })[] };
      };
      const base = editor.closest('.write-page')!.getBoundingClientRect().top;
      const sheets = editor.fennoryLayout.sheets;
      // A row moved to a page keeps its box above; its cells' text moves.
      const rowTops = [...editor.querySelectorAll('tr:not([data-header]) td p')].map((p) => {
        const range = document.createRange();
        range.selectNodeContents(p);
        return range.getBoundingClientRect().top - base;
      });
      return sheets.map((s) => ({
        repeat: s.repeat ? s.repeat.height : null,
        firstRow:
          Math.min(...rowTops.filter((t) => t >= s.bodyTop - 1 && t < s.bodyBottom)) - s.bodyTop,
      }));
    });
    expect(result.length).toBeGreaterThan(1);
    expect(result[0]!.repeat).toBeNull();
    for (const s of result.slice(1)) {
      expect(s.repeat).toBeGreaterThan(10);
      // The first row moved to the page sits right below the repeated header.
      expect(Math.abs(s.firstRow - s.repeat!)).toBeLessThan(4);
    }
    await expect
      .poll(() => page.locator('.page-repeat tr[data-header]').count())
      .toBeGreaterThan(0);
    expect(await page.locator('.page-repeat').first().textContent()).toContain('Heading 1');
    await page.close();
  });

  it('lays its rows out after typing in a cell as a full measure does', async () => {
    const rows = Array.from({ length: 90 }, (_, r) => ({
      id: 1000 + r,
      cells: [0, 1].map((c) => ({
        id: 2000 + r * 2 + c,
        blocks: [para(3000 + r * 2 + c, `Row ${r} cell ${c}`)],
      })),
    }));
    const doc: DocumentData = {
      body: [para(1, 'Before the table.'), { kind: 'table', value: { id: 2, rows } } as never],
      numbering: { defs: [] },
    };
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: doc,
      replies: { launch_pending: false },
    });
    await settled(page);
    const layout = () =>
      page.evaluate(() => {
        const el = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryLayout: { pages: unknown; pageStarts: unknown; nodePage: unknown };
        };
        const { pages, pageStarts, nodePage } = el.fennoryLayout;
        const spacers = [...el.querySelectorAll<HTMLElement>('.page-spacer')].map(
          (s) => `${s.dataset.page}:${s.style.height}:${s.style.marginTop}`,
        );
        return JSON.stringify({ pages, pageStarts, nodePage, spacers });
      });
    const remeasured = async () => {
      await page.evaluate(() =>
        document
          .querySelector('[data-testid="editor"]')!
          .dispatchEvent(new Event('fennory-remeasure')),
      );
      await settled(page);
      return layout();
    };
    // The row grows by lines and by a paragraph, which moves every later row.
    await page.locator('td p', { hasText: /^Row 5 cell 0$/ }).click();
    await page.keyboard.press('End');
    await page.keyboard.type(' and enough further words to wrap this cell onto more lines.');
    await settled(page);
    const typed = await layout();
    expect(await remeasured()).toEqual(typed);
    await page.keyboard.press('Enter');
    await page.keyboard.type('A second paragraph.');
    await settled(page);
    const split = await layout();
    expect(await remeasured()).toEqual(split);
    await page.close();
  });
});

describe('a table wider than the text column', () => {
  // 11,000 twips of columns beside an A4 column of 9,026: the last column
  // reaches over the right margin and past the page's edge. Among 120
  // paragraphs, so that it stands in a display group.
  const wide = (id: number): Block =>
    ({
      kind: 'table',
      value: {
        id,
        props: { colWidths: [2200, 2200, 2200, 2200, 2200] },
        rows: [0, 1].map((r) => ({
          id: id + 10 + r,
          cells: [0, 1, 2, 3, 4].map((c) => ({
            id: id + 100 + r * 10 + c,
            blocks: [para(id + 200 + r * 10 + c, `Row ${r + 1} cell ${c + 1}`)],
          })),
        })),
      },
    }) as never;

  it('is drawn into the right margin and cut at the page edge, in a short and a long document', async () => {
    for (const count of [3, 120]) {
      const body: Block[] = [];
      for (let i = 1; i <= count; i++) body.push(para(i, `Paragraph ${i} of the document.`));
      body.splice(Math.floor(count / 2), 0, wide(5000));
      const page = await openPage(chromium.browser(), chromium.url(), {
        label: 'main',
        document: { body, numbering: { defs: [] } } as DocumentData,
        replies: { launch_pending: false },
      });
      await settled(page);
      const seen = await page.evaluate(async () => {
        const editor = document.querySelector<HTMLElement>('[data-testid="editor"]')!;
        const cell = [...editor.querySelectorAll('td')].find((td) =>
          td.textContent?.includes('Row 1 cell 5'),
        )!;
        cell.scrollIntoView({ block: 'center' });
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const box = cell.getBoundingClientRect();
        const column = editor.getBoundingClientRect();
        const sheet = editor.closest('.write-page')!.getBoundingClientRect();
        const y = box.top + box.height / 2;
        const at = (x: number) => document.elementFromPoint(x, y)?.closest('td') === cell;
        return {
          grouped: cell.closest('.fny-group') !== null,
          beyond: box.right > sheet.right,
          margin: at((column.right + sheet.right) / 2),
          outside: at(sheet.right + 8),
        };
      });
      expect(seen).toEqual({ grouped: count > 50, beyond: true, margin: true, outside: false });
      await page.close();
    }
  });
});

describe('a text box in front of the text below the last line', () => {
  // Centred on the page's text area under a single short line, the box stands
  // beyond the text column's own box, which still reaches into the margins.
  it('is painted on the sheet', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: { body: boxBelowLastLine, numbering: { defs: [] } } as DocumentData,
      replies: { launch_pending: false },
    });
    await settled(page);
    const clip = await page.evaluate(() => {
      const wrap = document.querySelector('.drawing-wrap')!;
      wrap.scrollIntoView({ block: 'center' });
      const r = wrap.getBoundingClientRect();
      const editor = document.querySelector('[data-testid="editor"]')!.getBoundingClientRect();
      return {
        below: r.top > editor.bottom,
        x: r.left,
        y: r.top,
        width: r.width,
        height: r.height,
      };
    });
    expect(clip.below).toBe(true);
    const shown = await page.screenshot({ clip });
    await page.addStyleTag({ content: '.drawing-wrap { visibility: hidden; }' });
    const bare = await page.screenshot({ clip });
    expect(shown.equals(bare)).toBe(false);
    await page.close();
  });
});

describe('footnotes on pages', () => {
  /** `count` paragraphs with a footnote on every `every`-th, whose paragraph has `props`. */
  const footnoted = (count: number, every: number, props?: Record<string, unknown>) => {
    const body: Block[] = [];
    const notes: unknown[] = [];
    for (let i = 1; i <= count; i++) {
      const block = para(i, `Paragraph ${i} with some text in it that is long enough.`);
      if (i % every === 0) {
        (block.value as { inlines: unknown[] }).inlines.push({
          kind: 'noteRef',
          value: { id: 500 + i, kind: 'foot' },
        });
        notes.push({ id: 500 + i, kind: 'foot', blocks: [para(900 + i, `Footnote ${i}.`, props)] });
      }
      body.push(block);
    }
    return openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: { body, numbering: { defs: [] }, notes: notes as never },
      replies: { launch_pending: false },
    });
  };
  it('stand in the notes area at the bottom of the page of their reference', async () => {
    const page = await footnoted(60, 5);
    await settled(page);
    const placed = await page.evaluate(() => {
      const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
        fennoryLayout: { sheets: (SheetInfo & { notesTop: number })[] };
      };
      const base = editor.closest('.write-page')!.getBoundingClientRect().top;
      const sheets = editor.fennoryLayout.sheets;
      const sheetOf = (y: number) => sheets.findIndex((s) => y >= s.top && y < s.top + s.height);
      return [...editor.querySelectorAll<HTMLElement>('.note[data-note-kind="foot"]')].map(
        (note) => {
          const id = note.dataset.noteId!;
          const ref = editor.querySelector(`.note-ref[data-note-id="${id}"]`)!;
          const top = note.getBoundingClientRect().top - base;
          const bottom = note.getBoundingClientRect().bottom - base;
          const s = sheetOf(top);
          return {
            paged: note.classList.contains('note-paged'),
            sameSheet: s === sheetOf(ref.getBoundingClientRect().top - base),
            inArea: s >= 0 && top >= sheets[s]!.notesTop && bottom <= sheets[s]!.bodyBottom + 1,
          };
        },
      );
    });
    expect(placed).toHaveLength(12);
    for (const [i, p] of placed.entries())
      expect(p, `note ${i}`).toEqual({ paged: true, sameSheet: true, inArea: true });
    await page.close();
  });
  it('measure the same in the flow as on their sheets', async () => {
    // The first layout measures the notes where they stand in the flow, a
    // later one on their sheets, where a note would keep its last
    // paragraph's space after inside it.
    const page = await footnoted(40, 1, { spacing: { after: 200 } });
    await settled(page);
    const measured = () =>
      page.evaluate(() => {
        const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryLayout: {
            sheets: unknown[];
            flow: { footnotes: Map<number, { height: number }> };
          };
        };
        const { sheets, flow } = editor.fennoryLayout;
        return {
          sheets: sheets.length,
          heights: [...flow.footnotes.values()].map((n) => Math.round(n.height)),
        };
      });
    const first = await measured();
    expect(first.heights).toHaveLength(40);
    await page.evaluate(() =>
      document
        .querySelector('[data-testid="editor"]')!
        .dispatchEvent(new Event('fennory-remeasure')),
    );
    await settled(page);
    expect(await measured()).toEqual(first);
    await page.close();
  });
  it('keep to their sheet when the first paragraph has space before it', async () => {
    // The space before must stay inside the text, where the sheets count it.
    const first = para(1, 'A first paragraph with space before it.', {
      spacing: { before: 480 },
    });
    (first.value as { inlines: unknown[] }).inlines.push({
      kind: 'noteRef',
      value: { id: 501, kind: 'foot' },
    });
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: {
        body: [first, para(2, 'A second paragraph.')],
        numbering: { defs: [] },
        notes: [{ id: 501, kind: 'foot', blocks: [para(901, 'The note.')] }] as never,
      },
      replies: { launch_pending: false },
    });
    await settled(page);
    const found = await page.evaluate(() => {
      const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
        fennoryLayout: { origin: number; sheets: (SheetInfo & { notesTop: number })[] };
      };
      const base = editor.closest('.write-page')!.getBoundingClientRect().top;
      const note = editor.querySelector<HTMLElement>('.note[data-note-kind="foot"]')!;
      const sheet = editor.fennoryLayout.sheets[0]!;
      return {
        textTop: editor.getBoundingClientRect().top - base,
        origin: editor.fennoryLayout.origin,
        inArea:
          note.getBoundingClientRect().top - base >= sheet.notesTop &&
          note.getBoundingClientRect().bottom - base <= sheet.bodyBottom + 1,
      };
    });
    expect(found.textTop).toBeCloseTo(found.origin, 0);
    expect(found.inArea).toBe(true);
    await page.close();
  });
});

describe('a footnote too long for its page', () => {
  it('continues in the notes areas of the next pages, clipped to its pieces', async () => {
    // A reference low on the first page to a note of many paragraphs.
    const page = await openWithNote(50, 28, {
      id: 700,
      kind: 'foot',
      lines: 80,
      text: 'Note line',
    });
    await settled(page);
    // Shown in its pieces; again after typing before the note moved its positions.
    const check = async () => {
      const shown = await page.evaluate(() => {
        const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryLayout: {
            sheets: (SheetInfo & { notesTop: number; notes: { from: number }[] })[];
          };
        };
        const base = editor.closest('.write-page')!.getBoundingClientRect().top;
        const sheets = editor.fennoryLayout.sheets;
        const note = editor.querySelector<HTMLElement>('.note[data-note-id="700"]')!;
        const clip = getComputedStyle(note).clipPath;
        // Rows the clip path keeps, in the note's own coordinates.
        const rows: [number, number][] = [];
        const ys = (/polygon\((.*)\)/.exec(clip)?.[1] ?? '')
          .split(',')
          .map((point) => parseFloat(point.trim().split(/\s+/)[1] ?? ''));
        for (let i = 0; i + 3 < ys.length; i += 4) rows.push([ys[i]!, ys[i + 2]!]);
        const noteTop = note.getBoundingClientRect().top;
        const lines = [...note.querySelectorAll('p')].map((p) => {
          const range = document.createRange();
          range.selectNodeContents(p.lastChild!);
          const r = range.getBoundingClientRect();
          const top = r.top - base;
          const local = r.top - noteTop;
          return {
            sheet: sheets.findIndex(
              (s) => top >= s.notesTop - 0.5 && r.bottom - base <= s.bodyBottom + 1,
            ),
            kept: rows.some(([a, b]) => local >= a - 0.5 && r.bottom - noteTop <= b + 0.5),
          };
        });
        return {
          slices: note.dataset.slices,
          pieces: sheets.map((s) => s.notes.length),
          continued: sheets.map((s) => (s.notes[0]?.from ?? 0) > 0),
          lines,
        };
      });
      const holding = shown.pieces.filter((n) => n > 0).length;
      expect(holding).toBeGreaterThan(1);
      expect(shown.slices).toBe(String(holding));
      expect(shown.continued.slice(0, holding)).toEqual([false, ...Array(holding - 1).fill(true)]);
      // Every line is kept by the clip and stands in a notes area.
      for (const [i, l] of shown.lines.entries()) {
        expect(l.kept, `line ${i}`).toBe(true);
        expect(l.sheet, `line ${i}`).toBeGreaterThanOrEqual(0);
      }
      expect(new Set(shown.lines.map((l) => l.sheet)).size).toBe(holding);
    };
    await check();
    await page.locator('p', { hasText: 'Paragraph 1 with' }).click();
    await page.keyboard.press('End');
    await page.keyboard.type(' More.');
    await settled(page);
    await check();
    await page.close();
  });
});

describe('endnotes at the end of the document', () => {
  it('take their place in the flow and go on over as many pages as they need', async () => {
    const page = await openWithNote(30, 2, {
      id: 600,
      kind: 'end',
      lines: 90,
      text: 'Endnote line',
    });
    await settled(page);
    const lines = await page.evaluate(() => {
      const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
        fennoryLayout: { sheets: SheetInfo[] };
      };
      const base = editor.closest('.write-page')!.getBoundingClientRect().top;
      const sheets = editor.fennoryLayout.sheets;
      return [...editor.querySelectorAll('.note[data-note-kind="end"] p')].map((p) => {
        const range = document.createRange();
        range.selectNodeContents(p.lastChild!);
        const r = range.getBoundingClientRect();
        return sheets.findIndex(
          (s) => r.top - base >= s.bodyTop - 3 && r.bottom - base <= s.bodyBottom + 1,
        );
      });
    });
    expect(lines).toHaveLength(90);
    // Every endnote line stands in a page body; they reach the last sheet.
    expect(lines.filter((s) => s < 0)).toEqual([]);
    const sheets = (await layoutOf(page))!.sheets.length;
    expect(sheets).toBeGreaterThan(1);
    expect(lines.at(-1)).toBe(sheets - 1);
    await page.close();
  });
});

describe('groups of a long paged document out of view', () => {
  it('are hidden far from the view, drawn again once scrolled to, and still stand in their pages', async () => {
    // Spacing before and after every paragraph: the margins at each group's
    // edge collapse in the flow, which a hidden group must keep.
    const document: DocumentData = {
      body: Array.from({ length: 400 }, (_, k) =>
        para(k + 1, `Paragraph ${k + 1} of the long document, with some ordinary text in it.`, {
          spacing: { before: k % 9 === 0 ? 480 : 120, after: 200 },
        }),
      ),
      numbering: { defs: [] },
    };
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document,
      replies: { launch_pending: false },
    });
    await settled(page);
    const far = page.locator('p', { hasText: 'Paragraph 300 of' });
    const hidden = () =>
      far.evaluate((p) => getComputedStyle(p.closest('.fny-group')!).contentVisibility);
    await expect.poll(hidden).toBe('hidden');
    /**
     * The paragraphs in the window not drawn two frames after the view jumped
     * to the group of the one starting with `text`, as a fast drag of the
     * scroll bar does.
     */
    const blankAfterJump = (text: string) =>
      page.evaluate(async (start) => {
        const area = window.document.querySelector<HTMLElement>('.write-scroll')!;
        const paragraphs = [...window.document.querySelectorAll('[data-testid="editor"] p')];
        const target = paragraphs.find((p) => p.textContent?.startsWith(start))!;
        const box = area.getBoundingClientRect();
        area.scrollTop += target.closest('.fny-group')!.getBoundingClientRect().top - box.top;
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        return paragraphs
          .filter((p) => {
            const r = p.getBoundingClientRect();
            return r.bottom > box.top && r.top < box.bottom;
          })
          .filter((p) => !p.checkVisibility({ contentVisibilityAuto: true }))
          .map((p) => p.textContent?.slice(0, 14));
      }, text);

    await page.locator('p', { hasText: 'Paragraph 3 of' }).click();
    await page.keyboard.press('End');
    await page.keyboard.type(
      ' More words, enough of them to wrap the paragraph onto one more line.',
    );
    await settled(page);

    expect(await blankAfterJump('Paragraph 300 of')).toEqual([]);
    expect(await hidden()).toBe('visible');
    // Every line of the sheets now shown lies in its sheet's body, the first on its top.
    const misplaced = await page.evaluate(() => {
      const editor = window.document.querySelector('[data-testid="editor"]') as HTMLElement & {
        fennoryLayout: { sheets: SheetInfo[] };
      };
      const base = editor.closest<HTMLElement>('.write-page')!.getBoundingClientRect().top;
      const sheets = editor.fennoryLayout.sheets;
      const out: string[] = [];
      const firsts = new Map<number, number>();
      for (const p of editor.querySelectorAll('p')) {
        if (!p.checkVisibility({ contentVisibilityAuto: true })) continue;
        const range = window.document.createRange();
        range.selectNodeContents(p);
        for (const r of range.getClientRects()) {
          const top = r.top - base;
          const bottom = r.bottom - base;
          const i = sheets.findIndex((s) => top >= s.top && top < s.top + s.height);
          const s = sheets[i];
          if (!s || top < s.bodyTop - 3 || bottom > s.bodyBottom + 0.5)
            out.push(`${p.textContent?.slice(0, 14)} at ${top.toFixed(1)}`);
          else firsts.set(i, Math.min(firsts.get(i) ?? Infinity, top - s.bodyTop));
        }
      }
      // Where the sheet before is shown too, so is everything up to this sheet's first line.
      for (const [i, offset] of firsts)
        if (firsts.has(i - 1) && Math.abs(offset) >= 4)
          out.push(`sheet ${i} begins ${offset.toFixed(1)} low`);
      return { out, sheets: firsts.size };
    });
    expect(misplaced.out).toEqual([]);
    expect(misplaced.sheets).toBeGreaterThan(0);
    // Back where it was hidden meanwhile.
    expect(await blankAfterJump('Paragraph 3 of')).toEqual([]);
    await expect.poll(hidden).toBe('hidden');
    await page.close();
  });

  it('measure anew as they stand after an edit moved page breaks onto their first blocks', async () => {
    // Sheets of 50 lines, and a first paragraph of two: every later page
    // starts on the last block of a group of 50, until the edit takes a line
    // away and each starts on the next group's first block.
    const body = Array.from({ length: 600 }, (_, k) =>
      para(k + 1, `Paragraph ${k + 1} of the long document, with some ordinary text in it.`),
    );
    body[0] = para(
      1,
      'Paragraph 1 of the long document, with some ordinary text in it and more words, ' +
        'enough of them to wrap it onto a second line of its own, which the edit then takes away.',
    );
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: {
        body,
        numbering: { defs: [] },
        page: {
          width: 11906,
          height: 16380,
          margins: { top: 1440, bottom: 1440, left: 1440, right: 1440, header: 708, footer: 708 },
        },
      },
      replies: { launch_pending: false },
    });
    await settled(page);
    const shown = () =>
      page.evaluate(() => {
        const el = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryLayout: {
            pageStarts: number[];
            nodePage: number[];
            sheets: unknown[];
            flow: { units: { top: number; bottom: number; block: number }[] };
            result: { pages: { start: number }[]; spacers: { unit: number; height: number }[] };
          };
        };
        const { pageStarts, nodePage, sheets, flow, result } = el.fennoryLayout;
        return {
          // The block each page starts with.
          starts: result.pages.map((p) => flow.units[p.start]!.block),
          spacers: result.spacers.map((s) => `${s.unit}:${s.height.toFixed(2)}`),
          units: flow.units.map((u) => `${u.top.toFixed(2)}-${u.bottom.toFixed(2)}`),
          record: JSON.stringify({ pageStarts, nodePage, sheets }),
        };
      });
    expect((await shown()).starts.slice(0, 4)).toEqual([0, 49, 99, 149]);
    await page.locator('p', { hasText: 'Paragraph 1 of' }).click();
    await page.keyboard.press('End');
    await page.keyboard.press('Shift+Home');
    await page.keyboard.press('Backspace');
    await settled(page);
    const edited = await shown();
    expect(edited.starts.slice(0, 4)).toEqual([0, 50, 100, 150]);
    await page.evaluate(() =>
      document
        .querySelector('[data-testid="editor"]')!
        .dispatchEvent(new Event('fennory-remeasure')),
    );
    await settled(page);
    expect(await shown()).toEqual(edited);
    await page.close();
  });

  it('take the caret the browser moves into them: Ctrl+End, Ctrl+Home, a line down from a group far off', async () => {
    const page = await openSettled(400);
    const cases: { from: string; away?: true; keys: string[]; lands: string }[] = [
      { from: 'Paragraph 3 of', keys: ['Control+End'], lands: 'Paragraph 400 of' },
      { from: 'Paragraph 3 of', keys: ['Control+End', 'Control+Home'], lands: 'Paragraph 1 of' },
      // The view at the end, far from the caret and the next group.
      {
        from: 'Paragraph 50 of',
        away: true,
        keys: ['ArrowDown', 'Home'],
        lands: 'Paragraph 51 of',
      },
    ];
    for (const [i, c] of cases.entries()) {
      await page.locator('p', { hasText: c.from }).click();
      // The editor takes a caret at the very start within 200 ms of a focus
      // for the browser's own reset on focus, and puts its own back.
      await page.waitForTimeout(250);
      await page.keyboard.press('End');
      if (c.away)
        await page.evaluate(() => {
          const area = window.document.querySelector<HTMLElement>('.write-scroll')!;
          area.scrollTop = area.scrollHeight;
        });
      for (const key of c.keys) await page.keyboard.press(key);
      const mark = `[mark ${i}]`;
      await page.keyboard.type(mark);
      const holder = page.locator('p', { hasText: mark });
      await expect.poll(() => holder.count()).toBe(1);
      expect(await holder.textContent(), c.keys.join(' ')).toContain(c.lands);
      expect(await holder.evaluate((p) => p.checkVisibility({ contentVisibilityAuto: true }))).toBe(
        true,
      );
    }
    await page.close();
  });
});

/**
 * Inserts `text` at the caret as soon as the breaker waits for its next
 * slice; with `showing`, for a slice of showing the pages it broke.
 */
function typeWhileBreaking(page: Page, text: string, showing: boolean): Promise<void> {
  return page.evaluate(
    ([text, showing]) =>
      new Promise<void>((done) => {
        const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          editor: {
            view: {
              state: { tr: { insertText(text: string): unknown } };
              dispatch(tr: unknown): void;
            };
          };
        };
        new MutationObserver((_, observer) => {
          const state = editor.dataset.breaking;
          if (state === undefined || (showing && state !== 'showing')) return;
          observer.disconnect();
          const { view } = editor.editor;
          view.dispatch(view.state.tr.insertText(text));
          done();
        }).observe(editor, { attributes: true, attributeFilter: ['data-breaking'] });
      }),
    [text, showing] as const,
  );
}

describe('a document changed while its pages wait to be shown', () => {
  it('never shows the layout made before the change, and every sheet starts on its body top', async () => {
    const page = await openSettled(120);
    /**
     * Measures the document again whole with a clock that makes each slice
     * of breaking and showing a task of its own, so that the layout's
     * showing waits for a task after the last one; the number of such
     * waits, and with `changeAt` a paragraph put before the first one at
     * that wait and the document measured again (as a new document is),
     * also the most spacers between blocks seen inside a paragraph since.
     */
    const remeasure = (changeAt?: number) =>
      page.evaluate(
        (changeAt) =>
          new Promise<{ waits: number; misplaced: number }>((done) => {
            interface PMLike {
              firstChild: PMLike;
              isTextblock: boolean;
              type: { create(attrs: null, content: unknown): unknown };
            }
            const el = document.querySelector('[data-testid="editor"]') as HTMLElement & {
              editor: {
                view: {
                  state: {
                    doc: PMLike;
                    schema: { text(text: string): unknown };
                    tr: { insert(pos: number, node: unknown): unknown };
                  };
                  dispatch(tr: unknown): void;
                };
              };
            };
            const now = performance.now.bind(performance);
            let skew = 0;
            performance.now = () => now() + (skew += 5);
            let waits = 0;
            let misplaced = 0;
            const observer = new MutationObserver(() => {
              if (changeAt !== undefined && waits >= changeAt)
                misplaced = Math.max(misplaced, el.querySelectorAll('p div.page-spacer').length);
              if (el.dataset.breaking === 'showing') {
                waits++;
                if (waits === changeAt) {
                  const { view } = el.editor;
                  let first = view.state.doc.firstChild;
                  while (!first.isTextblock) first = first.firstChild;
                  // Short, so that places of the last layout fall inside paragraphs.
                  const line = first.type.create(null, view.state.schema.text('New'));
                  view.dispatch(view.state.tr.insert(0, line));
                  el.dispatchEvent(new Event('fennory-remeasure'));
                }
              } else if (el.dataset.breaking === undefined && el.dataset.pagination === 'done') {
                observer.disconnect();
                performance.now = now;
                done({ waits, misplaced });
              }
            });
            observer.observe(el, {
              attributes: true,
              attributeFilter: ['data-breaking', 'data-pagination'],
            });
            el.dispatchEvent(new Event('fennory-remeasure'));
          }),
        changeAt,
      );
    const { waits } = await remeasure();
    expect(waits).toBeGreaterThan(0);
    // Not shown there, where it would set lines apart and be measured with them.
    expect((await remeasure(waits)).misplaced).toBe(0);
    await settled(page);
    const shown = await page.evaluate(() => {
      const el = document.querySelector('[data-testid="editor"]') as HTMLElement & {
        fennoryPaginationLog: Record<string, unknown>[];
      };
      return {
        inserted: [...el.querySelectorAll('p')].filter((p) => p.textContent === 'New').length,
        skipped: el.fennoryPaginationLog.some((r) => r.shown === 0),
      };
    });
    expect(shown.inserted).toBe(1);
    expect(shown.skipped).toBe(true);
    const offsets = await firstLineOffsets(page);
    for (const [i, o] of offsets.entries()) {
      expect(o, `sheet ${i}`).not.toBeNull();
      expect(Math.abs(o!), `sheet ${i}`).toBeLessThan(4);
    }
    await page.close();
  });
});

describe('a long document', () => {
  it('is measured in slices, takes edits made meanwhile, and lays out to its last page', async () => {
    const count = 6000;
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: longDocument(count),
      replies: { launch_pending: false },
    });
    const editor = '[data-testid="editor"]';
    const target = page.locator('p', { hasText: /^Paragraph 5 of/ });
    await target.waitFor({ state: 'attached', timeout: 60000 });
    // Typed while the first pass measures: the page answers in the meantime.
    await target.click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Words typed while the document is measured, enough to wrap.');
    // Laid out or not yet, the text far from the view is not rendered:
    // the browser's editing walks only the groups near it.
    const far = page.locator('p', { hasText: /^Paragraph 4000 of/ });
    await far.waitFor({ state: 'attached', timeout: 60000 });
    expect(await far.evaluate((p) => p.checkVisibility({ contentVisibilityAuto: true }))).toBe(
      false,
    );
    await settled(page);
    // A group of blocks that came to hold groups as the document came in says so.
    const unmarked = await page.evaluate(
      (sel) =>
        [...document.querySelectorAll(`${sel} .fny-group`)].filter(
          (g) => g.querySelector(':scope > .fny-group') && !g.classList.contains('fny-groups'),
        ).length,
      editor,
    );
    expect(unmarked).toBe(0);
    const first = await page.evaluate(
      (sel) =>
        (
          document.querySelector(sel) as HTMLElement & {
            fennoryPaginationLog: { slices?: unknown }[];
          }
        ).fennoryPaginationLog,
      editor,
    );
    expect(first.some((r) => Number(r.slices) > 1)).toBe(true);
    const record = () =>
      page.evaluate((sel) => {
        const el = document.querySelector(sel) as HTMLElement & {
          fennoryLayout: { pageStarts: number[]; nodePage: number[]; pages: unknown[] };
        };
        const { pageStarts, nodePage, pages } = el.fennoryLayout;
        return JSON.stringify({ pageStarts, nodePage, pages });
      }, editor);
    const kept = await record();
    // Measured again whole, the far groups stay hidden while the pass runs.
    const shownWhileMeasured = await page.evaluate(async (sel) => {
      const el = document.querySelector<HTMLElement>(sel)!;
      el.dispatchEvent(new Event('fennory-remeasure'));
      await new Promise((r) => setTimeout(r, 60));
      const far = [...el.querySelectorAll('p')].find((p) =>
        p.textContent?.startsWith('Paragraph 4000 of'),
      )!;
      return far.checkVisibility({ contentVisibilityAuto: true });
    }, editor);
    expect(shownWhileMeasured).toBe(false);
    await settled(page);
    expect(await record()).toBe(kept);
    // The last sheet shows the last paragraph.
    const layout = (await layoutOf(page))!;
    const last = layout.sheets.at(-1)!;
    const box = await page
      .locator('p', { hasText: new RegExp(`^Paragraph ${count} of`) })
      .evaluate((p) => {
        const surface = p.closest('.write-page')!.getBoundingClientRect();
        const r = p.getBoundingClientRect();
        return { top: r.top - surface.top, bottom: r.bottom - surface.top };
      });
    expect(box.top).toBeGreaterThanOrEqual(last.bodyTop - 1);
    expect(box.bottom).toBeLessThanOrEqual(last.bodyBottom + 1);
    await page.close();
  });
  it('lays out, decorates and shows new pages in slices, ending as one run does, with an edit made meanwhile', async () => {
    /**
     * Opens the document, presses Enter after its fifth paragraph and types
     * a line into the new one: on a slow machine while the new pages are
     * being shown, else once they are. What is shown in the end.
     */
    const enterAndType = async (slow: boolean) => {
      const page = await openSettled(6000);
      await page.locator('p', { hasText: /^Paragraph 5 of/ }).click();
      await page.keyboard.press('End');
      const cdp = await page.context().newCDPSession(page);
      if (slow) await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
      const typed = slow ? typeWhileBreaking(page, 'Typed meanwhile', true) : null;
      await page.keyboard.press('Enter');
      if (typed) await typed;
      else {
        await settled(page);
        await page.keyboard.type('Typed meanwhile');
      }
      await settled(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      const shown = await page.evaluate(() => {
        const el = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryLayout: { pageStarts: number[]; nodePage: number[]; sheets: SheetInfo[] };
          fennoryPaginationLog: Record<string, unknown>[];
        };
        const { pageStarts, nodePage, sheets } = el.fennoryLayout;
        return {
          layout: JSON.stringify({
            pageStarts,
            nodePage,
            sheets: sheets.map((s) => [s.top, s.bodyTop, s.bodyBottom, s.header, s.footer]),
          }),
          spacers: [...el.querySelectorAll<HTMLElement>('.page-spacer')].map(
            (s) => `${s.dataset.page}:${s.style.height}`,
          ),
          skipped: el.fennoryPaginationLog.some((r) => r.shown === 0),
          typed: [...el.querySelectorAll('p')].filter((p) => p.textContent === 'Typed meanwhile')
            .length,
        };
      });
      await page.close();
      return shown;
    };
    const sliced = await enterAndType(true);
    const whole = await enterAndType(false);
    // The pages broken for the document before the line were not shown;
    // those shown in the end hold it, as those of the runs at full speed do.
    expect(sliced.skipped).toBe(true);
    expect(sliced.typed).toBe(1);
    expect(sliced.layout).toBe(whole.layout);
    expect(sliced.spacers).toEqual(whole.spacers);
    // Each sheet but the first is opened by its one spacer.
    expect(sliced.spacers.map((s) => Number(s.split(':')[0]))).toEqual(
      Array.from({ length: JSON.parse(sliced.layout).sheets.length - 1 }, (_, i) => i + 1),
    );
  });
  it('moves the page breaks after an edit in slices, and those below the view, every one in the end', async () => {
    const page = await openSettled(6000);
    const far = page.locator('p', { hasText: /^Paragraph 4000 of/ });
    const hidden = () =>
      far.evaluate((p) => getComputedStyle(p.closest('.fny-group')!).contentVisibility);
    // The groups sized by the later slices of the first layout are hidden too.
    await expect.poll(hidden).toBe('hidden');
    await page.evaluate(() => {
      const w = window as unknown as { __spacerBatches: number };
      w.__spacerBatches = 0;
      new MutationObserver((records) => {
        if (
          records.some((r) =>
            [...r.addedNodes].some((n) => (n as Element).matches?.('.page-spacer')),
          )
        )
          w.__spacerBatches++;
      }).observe(document.querySelector('[data-testid="editor"]')!, {
        subtree: true,
        childList: true,
      });
    });
    await page.locator('p', { hasText: /^Paragraph 5 of/ }).click();
    await page.keyboard.press('End');
    // A slow machine: breaking the pages after the edit takes longer than a slice.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
    await page.keyboard.press('Enter');
    await settled(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const breaks = await page.evaluate(() =>
      (
        document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryPaginationLog: { reason: string; breaks: number }[];
        }
      ).fennoryPaginationLog
        .filter((r) => r.reason === 'edit' || r.reason === 'dom')
        .map((r) => Number(r.breaks)),
    );
    // The breaker gave the browser its turn between its steps.
    expect(Math.max(...breaks)).toBeGreaterThan(1);
    // A letter typed between its steps: the pages broken for the document
    // before it are not shown, and those of the next run are.
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
    const typed = typeWhileBreaking(page, 'A', false);
    await page.keyboard.press('Enter');
    await typed;
    await settled(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const skipped = await page.evaluate(() =>
      (
        document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryPaginationLog: Record<string, unknown>[];
        }
      ).fennoryPaginationLog.filter((r) => r.shown === 0),
    );
    expect(skipped.length).toBeGreaterThan(0);
    const shown = await page.evaluate(() => {
      const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
        fennoryLayout: { sheets: unknown[] };
      };
      return {
        batches: (window as unknown as { __spacerBatches: number }).__spacerBatches,
        sheets: editor.fennoryLayout.sheets.length,
        spacers: [...editor.querySelectorAll<HTMLElement>('.page-spacer')].map((s) =>
          Number(s.dataset.page),
        ),
      };
    });
    // Every page break after the new paragraph moved up a paragraph: the
    // spacers came in several batches, and in the end each sheet but the
    // first is opened by its one spacer.
    expect(shown.batches).toBeGreaterThan(1);
    expect(shown.spacers).toEqual(Array.from({ length: shown.sheets - 1 }, (_, i) => i + 1));
    expect(await hidden()).toBe('hidden');
    await page.close();
  });
});

/** What the editor shows of its layout: spacers, skipped groups and far groups in document order, and the sheets' numbers. */
function shownLayout(page: Page) {
  return page.evaluate(() => {
    const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
      fennoryLayout: { pages: { number: string }[] };
    };
    const next = (el: Element) => {
      let n: Element | null = el;
      while (n && !n.textContent)
        n = n.nextElementSibling ?? n.parentElement?.nextElementSibling ?? null;
      return n?.textContent?.slice(0, 16) ?? '';
    };
    return {
      spacers: [...editor.querySelectorAll<HTMLElement>('.page-spacer, .page-colbreak')].map(
        (s) => `${s.dataset.page}|${s.style.height}|${s.style.marginTop}|${next(s)}`,
      ),
      groups: [...editor.querySelectorAll<HTMLElement>('.page-skip')].map(
        (g) =>
          `${g.style.marginTop}|${g.style.containIntrinsicHeight}|${g.textContent?.slice(0, 16)}`,
      ),
      far: editor.querySelectorAll('.page-far').length,
      numbers: editor.fennoryLayout.pages.map((p) => p.number),
    };
  });
}

/** Switches to the Draft view and back to Print Layout: every decoration made anew. */
async function draftAndBack(page: Page) {
  await page.locator('[role="tab"][data-tab="view"]').click();
  await page.getByRole('button', { name: 'Draft' }).click();
  await expect
    .poll(() => page.evaluate(() => document.querySelectorAll('.page-spacer').length))
    .toBe(0);
  await page.getByRole('button', { name: 'Print Layout' }).click();
  await settled(page);
}

describe('the decorations kept from one layout to the next', () => {
  it('show after Enter, Backspace and a change of spacing what a layout made from nothing shows', async () => {
    const page = await openSettled(3000);
    const press = async (paragraph: number, ...keys: string[]) => {
      await page
        .locator('p', { hasText: new RegExp(`^Paragraph ${paragraph} of`) })
        .evaluate((p) => p.closest('.fny-group')?.scrollIntoView({ block: 'center' }));
      await page.locator('p', { hasText: new RegExp(`^Paragraph ${paragraph} of`) }).click();
      await page.keyboard.press('End');
      for (const key of keys) {
        await page.keyboard.press(key);
        await settled(page);
      }
    };
    // Page breaks after the edit move and come back; those before it stay.
    await press(1500, 'Enter', 'Backspace', 'Enter', 'Enter');
    // Double spacing: the groups and spacers stay where they were in the
    // document, a group grows and the page breaks after it move.
    await press(1000, 'Control+2');
    await press(1010, 'Enter', 'Control+2', 'Backspace');
    const kept = await shownLayout(page);
    expect(kept.spacers.length).toBe(kept.numbers.length - 1);
    expect(kept.far).toBeGreaterThan(0);
    await draftAndBack(page);
    // Which groups are far follows the scroll position, not the layout.
    expect({ ...(await shownLayout(page)), far: 0 }).toEqual({ ...kept, far: 0 });
    await page.close();
  });
});

describe('pages of a document laid out with the view anywhere', () => {
  it('are those made at opening, after the view moved to the end and the layout was made anew', async () => {
    const page = await openSettled(3000);
    const opened = await shownLayout(page);
    const last = page.locator('p', { hasText: /^Paragraph 2990 of/ });
    await last.evaluate((p) => p.scrollIntoView({ block: 'center' }));
    await last.click();
    await draftAndBack(page);
    expect({ ...(await shownLayout(page)), far: 0 }).toEqual({ ...opened, far: 0 });
    await page.close();
  });

  it("are an edit's own, laid out again and measured anew with the view far from the edit", async () => {
    const page = await openSettled(3000);
    await page.locator('p', { hasText: /^Paragraph 20 of/ }).click();
    await page.keyboard.press('End');
    await page.keyboard.type(
      ' More words, enough of them to wrap the paragraph onto one more line.',
    );
    await settled(page);
    const edited = await shownLayout(page);
    const cases: { at: number; event: string }[] = [
      { at: 1000, event: 'fennory-relayout' },
      { at: 1000, event: 'fennory-remeasure' },
      { at: 2990, event: 'fennory-remeasure' },
    ];
    for (const { at, event } of cases) {
      await page
        .locator('p', { hasText: new RegExp(`^Paragraph ${at} of`) })
        .evaluate((p) => p.scrollIntoView({ block: 'center' }));
      await page.evaluate(
        (name) => document.querySelector('[data-testid="editor"]')!.dispatchEvent(new Event(name)),
        event,
      );
      await settled(page);
      expect({ ...(await shownLayout(page)), far: 0 }, `${event} at ${at}`).toEqual({
        ...edited,
        far: 0,
      });
    }
    await page.close();
  });
});

describe('keys typed one run apart deep in a long document', () => {
  it('lay it out as a full measure does, the page record too, letters, a wrapped line and Enter', async () => {
    // Groups of groups: an edit changes one group at each level.
    const page = await openSettled(3000);
    const record = () =>
      page.evaluate(() => {
        const el = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryLayout: { pageStarts: unknown; nodePage: unknown; sheets: unknown };
        };
        const { pageStarts, nodePage, sheets } = el.fennoryLayout;
        return JSON.stringify({ pageStarts, nodePage, sheets });
      });
    const shown = async () => ({ ...(await shownLayout(page)), far: 0, record: await record() });
    const at = async (paragraph: number) => {
      const target = page.locator('p', { hasText: new RegExp(`^Paragraph ${paragraph} of`) });
      await target.evaluate((p) => p.closest('.fny-group')?.scrollIntoView({ block: 'center' }));
      await target.click();
      await page.keyboard.press('End');
    };
    // Each run takes over the lists of the run before the last: a line
    // wrapped in one paragraph, then keys in another, must keep the wrap.
    const runs: { paragraph: number; keys: string[] }[][] = [
      [{ paragraph: 2000, keys: [' ', 'a', 'b', 'c'] }],
      [
        {
          paragraph: 2000,
          keys: [' More words, enough of them to wrap the paragraph onto one more line.'],
        },
        { paragraph: 1990, keys: ['x', 'y'] },
      ],
      [{ paragraph: 1990, keys: ['Enter', 'z'] }],
    ];
    for (const steps of runs) {
      for (const { paragraph, keys } of steps) {
        await at(paragraph);
        for (const key of keys) {
          if (key === 'Enter') await page.keyboard.press(key);
          else await page.keyboard.type(key);
          await settled(page);
        }
      }
      const typed = await shown();
      await page.evaluate(() =>
        document
          .querySelector('[data-testid="editor"]')!
          .dispatchEvent(new Event('fennory-remeasure')),
      );
      await settled(page);
      expect(await shown(), JSON.stringify(steps)).toEqual(typed);
    }
    await page.close();
  });
});

describe('the height of a line', () => {
  // Each paragraph is one line of the same text and font; whatever else it
  // holds must not make it taller than the plain one, or every page of a
  // long document of such lines holds fewer of them than print does.
  const run = (text: string, props?: Record<string, unknown>) => ({
    kind: 'run',
    value: { text, ...(props ? { props } : {}) },
  });
  const lines: [string, unknown[], Record<string, unknown>?][] = [
    ['plain', [run('Some text and more of it')]],
    ['a tab', [run('Some text\tand more of it')]],
    ['a tab at double spacing', [run('Some text\tand more of it')], { line: 2 }],
    [
      'a superscript and a subscript',
      [
        run('Some text'),
        run('2', { verticalAlign: 'superscript' }),
        run(' and more'),
        run('2', { verticalAlign: 'subscript' }),
        run(' of it'),
      ],
    ],
    ['a plain line at double spacing', [run('Some text and more of it')], { line: 2 }],
  ];

  it('is the same with a tab, a superscript or a subscript in it as without', async () => {
    const body = lines.map(([, inlines, spacing], i) => ({
      kind: 'paragraph',
      value: {
        id: i + 1,
        inlines,
        props: {
          spacing: {
            after: 0,
            ...(spacing ? { line: { kind: 'multiple', value: spacing.line } } : {}),
          },
        },
      },
    }));
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: { body, numbering: { defs: [] } },
      replies: { launch_pending: false },
    });
    await settled(page);
    const heights = await page
      .getByTestId('editor')
      .locator('p')
      .evaluateAll((ps) => ps.map((p) => Math.round(p.getBoundingClientRect().height * 10) / 10));
    const byName = Object.fromEntries(lines.map(([name], i) => [name, heights[i]]));
    expect(byName).toEqual({
      plain: byName.plain,
      'a tab': byName.plain,
      'a superscript and a subscript': byName.plain,
      'a tab at double spacing': byName['a plain line at double spacing'],
      'a plain line at double spacing': byName['a plain line at double spacing'],
    });
    await page.close();
  });

  it("is the font's own at single spacing, to the fraction of a pixel print keeps", async () => {
    // The fonts' ascent, descent and line gap over their units per em: the
    // engine rounds each to whole pixels at the size it draws, print does not.
    const fonts: [string, number, number][] = [
      ['Cambria', 1200, (900 + 250) / 1000],
      ['Calibri', 1100, (1536 + 512 + 452) / 2048],
    ];
    const single = { spacing: { after: 0, line: { kind: 'multiple', value: 1 } } };
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: {
        body: fonts.map(([font], i) => ({
          kind: 'paragraph',
          value: { id: i + 1, props: { style: font }, inlines: [run('Some text and more of it')] },
        })),
        numbering: { defs: [] },
        styles: {
          styles: fonts.map(([font, size]) => ({
            id: font,
            name: font,
            kind: 'paragraph',
            isDefault: font === 'Cambria',
            run: { font: { kind: 'named', value: font }, size },
            paragraph: single,
          })),
        },
      } as DocumentData,
      replies: { launch_pending: false },
    });
    await settled(page);
    const heights = await page
      .getByTestId('editor')
      .locator('p')
      .evaluateAll((ps) => ps.map((p) => p.getBoundingClientRect().height));
    fonts.forEach(([, size, ratio], i) =>
      expect(heights[i]).toBeCloseTo(((size / 100) * 96 * ratio) / 72, 1),
    );
    await page.close();
  });

  it('with a picture in it stands the picture on the baseline, the text below it as in print', async () => {
    const EMU = 9525;
    const picture = { kind: 'image', value: { media: 1, width: 100 * EMU, height: 60 * EMU } };
    const single = { spacing: { after: 0, line: { kind: 'multiple', value: 1 } } };
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: {
        body: [
          { kind: 'paragraph', value: { id: 1, props: single, inlines: [run('Plain text')] } },
          {
            kind: 'paragraph',
            value: { id: 2, props: single, inlines: [run('Beside '), picture, run(' a picture')] },
          },
        ],
        numbering: { defs: [] },
      } as unknown as DocumentData,
      replies: { launch_pending: false },
    });
    await settled(page);
    await expect.poll(() => page.locator('.inline-image-wrap').count()).toBe(1);
    // Where each paragraph's baseline lies: the bottom of an empty box standing on it.
    const lines = await page
      .getByTestId('editor')
      .locator('p')
      .evaluateAll((ps) =>
        ps.map((p) => {
          const box = document.createElement('span');
          box.style.cssText = 'display:inline-block;width:0;height:0';
          p.append(box);
          const top = p.getBoundingClientRect().top;
          const baseline = box.getBoundingClientRect().bottom - top;
          box.remove();
          const picture = p.querySelector('.inline-image-wrap')?.getBoundingClientRect();
          return {
            height: p.getBoundingClientRect().height,
            baseline,
            pictureBottom: picture ? picture.bottom - top : null,
          };
        }),
      );
    const [plain, pictured] = lines as [(typeof lines)[0], (typeof lines)[0]];
    expect(pictured.pictureBottom).toBeCloseTo(pictured.baseline, 1);
    // The line is the picture and the text's part below the baseline.
    expect(pictured.height).toBeCloseTo(60 + plain.height - plain.baseline, 1);
    await page.close();
  });
});
