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
import { longDocument, para } from '../tests/fixtures/documents';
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
  let before = -1;
  for (let i = 0; i < 50; i++) {
    const now = await runs();
    const sheets = (await layoutOf(page))?.sheets.length ?? 0;
    if (now === before && sheets > 0) return;
    before = now;
    await page.waitForTimeout(400);
  }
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
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: longDocument(300),
      replies: { launch_pending: false },
    });
    await settled(page);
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

  it('hides the white space between pages on a double click on a gap, and shows it again', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: longDocument(150),
      replies: { launch_pending: false },
    });
    await settled(page);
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

describe('printing the laid-out document', () => {
  it('prints through the shell one PDF page per sheet, landscape sections on landscape paper', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: sectioned(),
      replies: { launch_pending: false },
    });
    await settled(page);
    const sheets = (await layoutOf(page))!.sheets.length;
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('fennory:print')));
    await expect
      .poll(() => page.locator('#fennory-print-root .fny-print-page').count())
      .toBe(sheets);
    const printCalls = await page.evaluate(
      () =>
        (
          window as unknown as { __fakeBridge: { calls: { command: string }[] } }
        ).__fakeBridge.calls.filter((c) => c.command === 'print_webview').length,
    );
    expect(printCalls).toBe(1);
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
    await page.close();
  });
});

describe('typing in a long paged document', () => {
  it('re-measures the typed paragraph only and resumes pagination near it', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: longDocument(400),
      replies: { launch_pending: false },
    });
    await settled(page);
    const before = (await layoutOf(page))!.sheets.length;
    const log = () =>
      page.evaluate(
        () =>
          (
            document.querySelector('[data-testid="editor"]') as HTMLElement & {
              fennoryPaginationLog: { measured: number; resumedFrom: number }[];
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
    const spacers = () =>
      page.evaluate(() =>
        [...document.querySelectorAll<HTMLElement>('.page-spacer')].map(
          (s) => `${s.dataset.page}:${s.style.height}:${s.style.marginTop}`,
        ),
      );
    const resumed = await spacers();
    await page.evaluate(() =>
      document
        .querySelector('[data-testid="editor"]')!
        .dispatchEvent(new Event('fennory-remeasure')),
    );
    await settled(page);
    // The resumed layout is the one a full run gives.
    expect(await spacers()).toEqual(resumed);
    // Every page still begins on its body top.
    const offsets = await firstLineOffsets(page);
    for (const [i, o] of offsets.entries()) expect(Math.abs(o ?? 99), `sheet ${i}`).toBeLessThan(4);
    expect((await layoutOf(page))!.sheets.length).toBeGreaterThanOrEqual(before);
    await page.close();
  });
});

describe('moving by page', () => {
  it('keeps the caret height on the next sheet, ends on the last, extends with Shift; a press between pages', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: longDocument(120),
      replies: { launch_pending: false },
    });
    await settled(page);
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
});

describe('footnotes on pages', () => {
  it('stand in the notes area at the bottom of the page of their reference', async () => {
    const body: Block[] = [];
    const notes: unknown[] = [];
    for (let i = 1; i <= 60; i++) {
      const block = para(i, `Paragraph ${i} with some text in it that is long enough.`);
      if (i % 5 === 0) {
        (block.value as { inlines: unknown[] }).inlines.push({
          kind: 'noteRef',
          value: { id: 500 + i, kind: 'foot' },
        });
        notes.push({ id: 500 + i, kind: 'foot', blocks: [para(900 + i, `Footnote ${i}.`)] });
      }
      body.push(block);
    }
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: { body, numbering: { defs: [] }, notes: notes as never },
      replies: { launch_pending: false },
    });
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
});
