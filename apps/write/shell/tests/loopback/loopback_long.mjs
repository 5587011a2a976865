// A long document opened at launch in Chromium against the real core, read
// as a user reads it: every sheet scrolled to shows its text (no sheet of
// the body is blank). Screenshots of the first and last sheets stay in the artifacts folder.
// No body line reaches into the footnotes below it or past its body's edges,
// also hundreds of sheets down. The document is made for
// the run (tests/desktop/long_document.py), by default 2,030 paragraphs with a
// table every 12 and a footnote every 6.
//   node loopback_long.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
//     [<paragraphs> <table every> <footnote every>]
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, ...shape] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const document = join(artifacts, 'long.docx');
// Debian's own interpreter: python3-docx is installed for it.
execFileSync('/usr/bin/python3', [
  join(dirname(fileURLToPath(import.meta.url)), '..', 'desktop', 'long_document.py'),
  document,
  ...(shape.length === 3 ? shape : ['2030', '12', '6']),
]);

/** The published layout's sheets, once the display stopped running. */
async function settledSheets(page) {
  let last = '';
  let same = 0;
  return until(
    async () => {
      const now = await page.evaluate(() => {
        const el = document.querySelector('[data-testid="editor"]');
        const sheets = el?.fennoryLayout?.sheets ?? [];
        return {
          // The launch file is in once it has a name and is no longer loading:
          // a long document's first screen is laid out before the rest is in.
          done:
            el?.dataset.pagination === 'done' &&
            Boolean(window.__fennoryWrite?.state.name) &&
            !window.__fennoryWrite.state.loading,
          runs: el?.fennoryPaginationLog?.length ?? 0,
          sheets: sheets.map((s) => ({
            top: s.top,
            bodyTop: s.bodyTop,
            bodyBottom: s.bodyBottom,
            notesTop: s.notesTop,
          })),
        };
      });
      const key = `${now.runs}:${now.sheets.length}`;
      same = key === last && now.done && now.sheets.length > 0 ? same + 1 : 0;
      last = key;
      return { ...now, same };
    },
    (v) => v.same >= 5,
    'the page display to settle',
    240000,
  ).then((v) => v.sheets);
}

/** The text lines a sheet's body shows: what a probe of its body hits. */
function sheetText(page, index) {
  return page.evaluate((i) => {
    const editor = document.querySelector('[data-testid="editor"]');
    const sheet = editor.fennoryLayout.sheets[i];
    const surface = editor.closest('.write-page');
    const scroll = editor.closest('.write-scroll');
    const zoom = surface.getBoundingClientRect().width / surface.offsetWidth || 1;
    scroll.scrollTop +=
      surface.getBoundingClientRect().top +
      sheet.bodyTop * zoom -
      scroll.getBoundingClientRect().top -
      20;
    return new Promise((resolve) =>
      requestAnimationFrame(() =>
        requestAnimationFrame(() => {
          const base = surface.getBoundingClientRect();
          const box = editor.getBoundingClientRect();
          const lines = [];
          // Probe the body every few pixels: what is hit is what is seen.
          for (let y = sheet.bodyTop + 4; y < sheet.notesTop - 4; y += 6) {
            const hit = document.elementFromPoint(box.left + 30, base.top + y * zoom);
            const block =
              hit && editor.contains(hit) ? hit.closest('p, h1, h2, h3, h4, h5, h6, td') : null;
            if (block?.textContent.trim()) lines.push(block.textContent.trim().slice(0, 40));
          }
          resolve([...new Set(lines)]);
        }),
      ),
    );
  }, index);
}

/**
 * Body lines that a sheet does not show whole: reaching into its footnotes,
 * or lying outside every sheet's body (under a cover or in a gap).
 */
function misplacedLines(page) {
  return page.evaluate(() => {
    const editor = document.querySelector('[data-testid="editor"]');
    const sheets = editor.fennoryLayout.sheets;
    const surface = editor.closest('.write-page');
    const zoom = surface.getBoundingClientRect().width / surface.offsetWidth || 1;
    const base = surface.getBoundingClientRect().top;
    const range = document.createRange();
    const out = [];
    const walker = document.createTreeWalker(editor, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      const block = text.parentElement?.closest('p, h1, h2, h3, h4, h5, h6');
      if (!block || block.closest('.notes, .note') || !text.nodeValue.trim()) continue;
      range.selectNodeContents(text);
      for (const r of range.getClientRects()) {
        if (r.height === 0) continue;
        const top = (r.top - base) / zoom;
        const bottom = (r.bottom - base) / zoom;
        let lo = 0;
        let hi = sheets.length - 1;
        while (lo < hi) {
          const mid = (lo + hi + 1) >> 1;
          if (sheets[mid].top <= top) lo = mid;
          else hi = mid - 1;
        }
        const s = sheets[lo];
        const notes = s.notes.length > 0 ? s.notesTop : s.bodyBottom;
        if (top < s.bodyTop - 1 || bottom > notes + 1)
          out.push(
            `sheet ${lo + 1}: ${Math.round(top)}-${Math.round(bottom)} outside ` +
              `${Math.round(s.bodyTop)}-${Math.round(notes)}: ${block.textContent.slice(0, 30)}`,
          );
      }
    }
    return out;
  });
}

await withLoopback({ server, modules, args: [document] }, async (context, url) => {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1300, height: 1000 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  const sheets = await settledSheets(page);
  console.log(`${sheets.length} sheets`);
  const blank = [];
  // Every sheet would take long on a thousand pages: the first ones, the
  // last ones, and a stride through the middle.
  const step = Math.max(1, Math.floor(sheets.length / 25));
  const picked = new Set([0, 1, 2, sheets.length - 2, sheets.length - 1]);
  for (let i = 0; i < sheets.length; i += step) picked.add(i);
  for (const i of [...picked].filter((i) => i >= 0 && i < sheets.length).sort((a, b) => a - b)) {
    const lines = await sheetText(page, i);
    if (lines.length === 0) blank.push(i + 1);
    if (i === 0 || i === sheets.length - 1)
      // The caret is left as it is: hiding it sets a style on every
      // editable element, which the display takes for a change to measure
      // again, and the sheets probed after would be those of a new layout.
      await page.screenshot({
        path: join(artifacts, `long-sheet-${i + 1}.png`),
        caret: 'initial',
      });
  }
  assert.deepEqual(blank, [], `sheets without text: ${blank.join(', ')}`);
  const misplaced = await misplacedLines(page);
  assert.deepEqual(misplaced.slice(0, 10), [], `${misplaced.length} lines not shown whole`);
  assert.deepEqual(errors, []);
  console.log('every sheet probed shows its text');
});
