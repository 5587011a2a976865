// A continuous section break into two columns, in Chromium: the break's
// label is drawn on the ending paragraph's own line, never over the text of
// the columns below it; a text box set at the foot of the body stands at the
// foot of the column its paragraph starts in, the text around it whole; a
// list item heading a column keeps its label beside its text; a page that
// ends inside a paragraph holding a text box leaves the columns in place; a
// paragraph heading a column stands at the body's top without its space before.
import { describe, expect, it } from 'vitest';
import type { Block, DocumentData, JsonObject } from '../src/write/model/types';
import {
  boxedColumns,
  intoTwoColumns,
  listAcrossColumns,
  para,
  textBox,
} from '../tests/fixtures/documents';
import { openPage, paginated, patience, useBrowser } from './harness';

const chromium = useBrowser();

/** A page showing `document`, once it is paginated. */
async function paged(document: DocumentData) {
  const page = await openPage(chromium.browser(), chromium.url(), {
    label: 'main',
    document,
    replies: { launch_pending: false },
  });
  await expect.poll(() => paginated(page), patience).toBe(true);
  return page;
}

const tight = { spacing: { before: 0, after: 0 } };

function columned(): DocumentData {
  const body: Block[] = [];
  for (let i = 1; i <= 3; i++) body.push(para(i, `Opening paragraph ${i} across the page.`, tight));
  body.push(para(4, 'End of the opening.', { ...tight, sectionEnd: 1 }));
  for (let i = 5; i <= 30; i++)
    body.push(para(i, `Column paragraph ${i} with words enough to wrap in its column.`, tight));
  return intoTwoColumns(body, 720);
}

describe('the label of a continuous break into columns', () => {
  it('draws nothing over the first lines of the columns', async () => {
    const page = await paged(columned());
    const end = page.locator('p[data-section-label]');
    await expect.poll(() => end.count(), patience).toBe(1);
    // The first lines of both columns, below the break's dotted rule.
    const box = await page.evaluate(() => {
      const next = document.querySelector('p[data-section-label]')!.nextElementSibling!;
      const r = next.getBoundingClientRect();
      const scroll = document.querySelector('[data-testid="editor"]')!.closest('.write-page')!;
      const s = scroll.getBoundingClientRect();
      return { x: s.left, y: r.top, width: s.width, height: 40 };
    });
    const shot = () => page.screenshot({ clip: box });
    const labelled = await shot();
    // The label takes no room: without it nothing else moves.
    await page.addStyleTag({ content: '[data-section-label]::after { visibility: hidden; }' });
    const bare = await shot();
    expect(labelled.equals(bare)).toBe(true);
    await page.close();
  });
});

/** Two columns of long paragraphs, two pages of them; paragraph 8 holds a box set at the body's foot. */
function footBoxed(wrap: string): DocumentData {
  const doc = columned();
  const words = 'with words enough to wrap over several lines of its narrow column of text';
  for (let i = 5; i <= 60; i++) doc.body[i - 1] = para(i, `Column paragraph ${i} ${words}.`);
  const box = {
    ...textBox,
    width: 2_286_000,
    height: 762_000,
    anchor: {
      wrap,
      h: { relativeTo: 'column', place: { kind: 'offset', value: 0 } },
      v: { relativeTo: 'margin', place: { kind: 'align', value: 'bottom' } },
    },
  };
  const anchored = doc.body[7]!.value as { inlines: JsonObject[] };
  anchored.inlines.push({ kind: 'drawing', value: box as unknown as JsonObject });
  return doc;
}

describe('a text box at the foot of the body in columns', () => {
  it.each(['topAndBottom', 'square'])(
    'stands at the foot of its first column, the text whole around it (%s)',
    async (wrap) => {
      const page = await paged(footBoxed(wrap));
      const seen = () =>
        page.evaluate(() => {
          const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
            fennoryLayout: { sheets: { top: number; bodyTop: number; bodyBottom: number }[] };
          };
          const surface = editor.closest('.write-page')!.getBoundingClientRect();
          const { sheets } = editor.fennoryLayout;
          const b = document.querySelector('.drawing-wrap')!.getBoundingClientRect();
          const cols = editor.querySelector('.section-columns')!.getBoundingClientRect();
          const box = { top: b.top - surface.top, bottom: b.bottom - surface.top };
          // Lines of the box's sheet hidden behind its foot or the box, and
          // the lowest line in the box's column above it.
          const sheet = sheets[0]!;
          const hidden: string[] = [];
          let above = 0;
          const range = document.createRange();
          const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
          for (let t = walker.nextNode(); t; t = walker.nextNode()) {
            if (t.parentElement?.closest('.drawing-wrap') || !t.nodeValue?.trim()) continue;
            range.selectNodeContents(t);
            for (const r of range.getClientRects()) {
              const top = r.top - surface.top;
              const bottom = r.bottom - surface.top;
              if (top >= (sheets[1]?.top ?? Infinity)) continue;
              const inBody = top >= sheet.bodyTop - 1 && bottom <= sheet.bodyBottom + 1;
              const besideBox = r.left < b.right && r.right > b.left;
              if (!inBody || (besideBox && bottom > box.top + 1 && top < box.bottom - 1))
                hidden.push(t.nodeValue);
              if (besideBox && bottom <= box.top + 1) above = Math.max(above, bottom);
            }
          }
          return {
            hidden,
            foot: Math.round(sheet.bodyBottom - box.bottom),
            firstColumn: b.left < (cols.left + cols.right) / 2,
            gap: Math.round(box.top - above),
          };
        });
      await expect.poll(async () => (await seen()).foot, patience).toBe(0);
      const { hidden, firstColumn, gap } = await seen();
      expect(hidden).toEqual([]);
      expect(firstColumn).toBe(true);
      // The text after the box's paragraph fills its column down to the box.
      expect(gap).toBeLessThan(30);
      await page.close();
    },
  );
});

describe('a list item at the head of a column', () => {
  it('keeps its label beside its text', async () => {
    const page = await paged(listAcrossColumns());
    // Each item's boxes: one, unless the label stays in another column than the text.
    const items = () =>
      page.evaluate(() => {
        const cols = document.querySelector('.section-columns')!.getBoundingClientRect();
        return [...document.querySelectorAll<HTMLElement>('.section-columns p[data-label]')].map(
          (p) => ({
            text: p.textContent,
            boxes: p.getClientRects().length,
            second: p.getClientRects()[0]!.left > (cols.left + cols.right) / 2,
          }),
        );
      });
    await expect
      .poll(async () => (await items()).find((i) => i.text === 'Baz')?.second, patience)
      .toBe(true);
    expect((await items()).map((i) => i.boxes)).toEqual([1, 1, 1, 1]);
    await page.close();
  });
});

describe('columns whose paragraphs hold text boxes', () => {
  it('keep every line in the columns', async () => {
    const page = await paged(boxedColumns());
    // The lines set beside the columns (a column on, past their right edge).
    const astray = () =>
      page.evaluate(() => {
        const cols = document.querySelector('.section-columns')!;
        const box = cols.getBoundingClientRect();
        const out: string[] = [];
        const range = document.createRange();
        const walker = document.createTreeWalker(cols, NodeFilter.SHOW_TEXT);
        for (let t = walker.nextNode(); t; t = walker.nextNode()) {
          if (!t.nodeValue?.trim()) continue;
          range.selectNodeContents(t);
          for (const r of range.getClientRects())
            if (r.left < box.left - 1 || r.right > box.right + 1) out.push(t.nodeValue.slice(0, 8));
        }
        return out;
      });
    await expect.poll(async () => (await astray()).join(' '), patience).toBe('');
    await page.close();
  });
});

/** Two columns of paragraphs with space before and after them over three pages and more. */
function spaced(): DocumentData {
  const doc = columned();
  const words = 'with words enough to wrap over several lines of its narrow column of text';
  for (let i = 5; i <= 70; i++)
    doc.body[i - 1] = para(i, `Column paragraph ${i} ${words}.`, {
      spacing: { before: 240, after: 120 },
    });
  return doc;
}

describe('columns of paragraphs with space before them', () => {
  it('start where the layout sets them on every page', async () => {
    const page = await paged(spaced());
    // How far below the top the layout gives the columns (the first page's
    // below the opening, the others' the body's top) each column's first
    // line stands, sheet by sheet.
    const below = () =>
      page.evaluate(() => {
        const editor = document.querySelector('[data-testid="editor"]') as HTMLElement & {
          fennoryLayout: {
            sheets: { top: number; bodyTop: number; bodyBottom: number }[];
            result: { pages: { regionColumns: { top: number }[] }[] };
          };
        };
        const surface = editor.closest('.write-page')!.getBoundingClientRect();
        const cols = editor.querySelector('.section-columns')!;
        const box = cols.getBoundingClientRect();
        const { sheets, result } = editor.fennoryLayout;
        const first = sheets.map(() => [Infinity, Infinity]);
        const range = document.createRange();
        const walker = document.createTreeWalker(cols, NodeFilter.SHOW_TEXT);
        for (let t = walker.nextNode(); t; t = walker.nextNode()) {
          if (!t.nodeValue?.trim() || t.parentElement?.closest('.drawing-wrap')) continue;
          range.selectNodeContents(t);
          for (const r of range.getClientRects()) {
            const top = r.top - surface.top;
            const s = sheets.findIndex((q) => top >= q.top && top < q.bodyBottom);
            const c = r.left < (box.left + box.right) / 2 ? 0 : 1;
            const start = result.pages[s]?.regionColumns[0]?.top ?? 0;
            if (s >= 0) first[s]![c] = Math.min(first[s]![c]!, top - start);
          }
        }
        return first.map((f) => f.map(Math.round));
      });
    const seen = await below();
    expect(seen.length).toBeGreaterThan(1);
    // A line's letters stand a little below its top; a kept space before stands a line lower.
    expect(seen.flat().filter((d) => Math.abs(d) > 4)).toEqual([]);
    await page.close();
  });
});
