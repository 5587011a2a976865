// A document's front matter drawn in Chromium against the real core behind
// the loopback host, as Word lays it out: its table of contents shows a dot
// leader between each entry's text and its page number, the entries of the
// front matter carry their roman page numbers (iv, v) from the layout, and a
// "Section<tab>Page" line with a right tab stop near the right margin keeps
// "Page" on the same line, ending at the stop. The contents page is
// photographed.
// Run by CTest:
//   node loopback_toc.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <pandoc-0_level_headers.docx>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, frontMatter] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

await withLoopback({ server, modules, args: [frontMatter] }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewportSize({ width: 1100, height: 1400 });
  await page.goto(url);
  await page.waitForFunction(() => window.__fennoryWrite?.state.ready, null, {
    timeout: 30000,
  });
  const doc = await until(
    async () => (await dispatch(page, { type: 'getDocument' })).ok.doc,
    (d) => d.body.some((b) => b.kind === 'toc'),
    'the launch document',
  );
  const toc = doc.body.find((b) => b.kind === 'toc').value;
  const editor = page.getByTestId('editor');
  const entries = editor.locator(`.toc[data-toc="${toc.id}"] .toc-entry`);

  // The core keeps page numbers as plain numbers; the front matter's are roman,
  // and they come from the layout once it has settled.
  const expected = ['iv', 'v', '2'];
  const pages = await until(
    () => entries.locator('.toc-page').allTextContents(),
    (list) => JSON.stringify(list) === JSON.stringify(expected),
    'the pages of FIGURES, TABLES and SECTION 1',
  );
  assert.equal(pages.length, toc.entries.length);

  // Each entry: its text, a dotted leader up to the page number, the number at the right.
  const rows = await entries.evaluateAll((list) =>
    list.map((entry) => {
      const box = entry.getBoundingClientRect();
      const text = entry.querySelector('.toc-text').getBoundingClientRect();
      const number = entry.querySelector('.toc-page').getBoundingClientRect();
      const leader = getComputedStyle(entry, '::after');
      return {
        gap: number.left - text.right,
        right: box.right - number.right,
        oneLine: Math.abs(text.top - number.top) < 2,
        dots: leader.backgroundImage.startsWith('radial-gradient'),
      };
    }),
  );
  for (const [i, row] of rows.entries()) {
    assert.ok(row.dots, `entry ${i} has a dotted leader`);
    assert.ok(row.gap > 100, `entry ${i}'s leader spans the line (${row.gap} px)`);
    assert.ok(Math.abs(row.right) < 1, `entry ${i}'s number ends at the right (${row.right} px)`);
    assert.ok(row.oneLine, `entry ${i} is one line`);
  }

  // "Section<tab>Page": the right tab stop at 9346 twips, 14 twips inside the margin.
  const heading = editor.locator('p', { hasText: /^Section\tPage$/ });
  const line = await until(
    () =>
      heading.evaluate((p) => {
        const tab = p.querySelector('.tab-char');
        const range = p.ownerDocument.createRange();
        const box = (node) => {
          range.selectNodeContents(node);
          return range.getBoundingClientRect();
        };
        const section = box(tab.previousSibling);
        const page = box(tab.nextSibling);
        const zoom = Number(p.closest('[data-zoom]')?.dataset.zoom) || 1;
        const table = p.ownerDocument.querySelector('.toc').getBoundingClientRect();
        return {
          oneLine: Math.abs(section.top - page.top) < 2,
          marginGap: (table.right - page.right) / zoom,
        };
      }),
    (l) => l.oneLine,
    '"Section" and "Page" on one line',
  );
  assert.ok(
    Math.abs(line.marginGap - 14 / 15) < 1.5,
    `"Page" ends at its stop (${line.marginGap} px from the margin)`,
  );

  // The contents page (page 2 without the blank page the odd-page section
  // break adds): between the page gaps above and below the heading line.
  await heading.evaluate((p) => p.scrollIntoView({ block: 'center' }));
  const sheet = await heading.evaluate((p) => {
    const at = p.getBoundingClientRect();
    const gaps = [...p.ownerDocument.querySelectorAll('.page-gap')].map((g) =>
      g.getBoundingClientRect(),
    );
    const above = gaps.filter((g) => g.bottom <= at.top).at(-1);
    const below = gaps.find((g) => g.top >= at.bottom);
    return above && below
      ? { x: above.left, y: above.bottom, width: above.width, height: below.top - above.bottom }
      : null;
  });
  assert.ok(sheet, 'the heading line lies on a laid-out page');
  await page.screenshot({ path: join(artifacts, 'loopback-toc-page2.png'), clip: sheet });
  assert.deepEqual(errors, [], 'no page errors');
  console.log('loopback toc: dot leaders, roman entry pages and a right tab on one line');
});
