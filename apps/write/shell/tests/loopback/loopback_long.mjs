// A long document opened at launch in Chromium against the real core, read
// as a user reads it: every sheet scrolled to shows its text (no sheet of
// the body is blank). Screenshots of the first and last sheets stay in the artifacts folder.
// The document is made for the run (tests/desktop/long_document.py).
//   node loopback_long.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const document = join(artifacts, 'long.docx');
// Debian's own interpreter: python3-docx is installed for it.
execFileSync('/usr/bin/python3', [
  join(dirname(fileURLToPath(import.meta.url)), '..', 'desktop', 'long_document.py'),
  document,
  '2030',
  '12',
  '6',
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
      same = key === last && now.sheets.length > 0 ? same + 1 : 0;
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
      await page.screenshot({
        path: join(artifacts, `long-sheet-${i + 1}.png`),
      });
  }
  assert.deepEqual(blank, [], `sheets without text: ${blank.join(', ')}`);
  assert.deepEqual(errors, []);
  console.log('every sheet probed shows its text');
});
