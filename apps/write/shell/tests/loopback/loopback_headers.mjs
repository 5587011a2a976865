// Tables, pictures and tab stops in headers and footers, and the document's
// own table borders, drawn in Chromium from documents opened by the real
// core behind the loopback host. A document whose header and footer hold
// Table Grid tables shows their black borders on every page (a page break
// makes a second page), as its body tables do, and the header's empty last
// paragraph keeps its line. A footer of three parts separated by tabs puts
// them at the footer style's centre and right stops; in a header table's
// cell the stops count from the cell's text; a decimal stop lines up the
// decimal point and draws its leader; a header's right stop ends its text
// at the margin; a header picture is loaded.
// Run by CTest:
//   node loopback_headers.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
//     <tables.docx> <tabs.docx> <picture.docx>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import {
  dispatch,
  idle,
  openEditorPage,
  openFile,
  until,
  withLoopback,
} from './loopback_harness.mjs';

const [server, modules, artifacts, tablesDocument, tabsDocument, pictureDocument] =
  process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** The computed borders of the first cells of the body's tables and of each page's header and footer tables. */
const drawnBorders = (page) =>
  page.evaluate(() => {
    const sides = (td) => {
      const s = getComputedStyle(td);
      return ['Top', 'Right', 'Bottom', 'Left'].map(
        (side) =>
          `${s[`border${side}Width`]} ${s[`border${side}Style`]} ${s[`border${side}Color`]}`,
      );
    };
    const first = (root) =>
      [...root.querySelectorAll('table')].map((t) => sides(t.querySelector('td')));
    return {
      body: first(document.querySelector('.ProseMirror')),
      headers: [...document.querySelectorAll('.page-chrome .page-header')].map(first),
      footers: [...document.querySelectorAll('.page-chrome .page-footer')].map(first),
    };
  });

/** Where the text of each text node of a strip stands, relative to the strip's left edge. */
const textBoxes = (page, selector) =>
  page.evaluate((sel) => {
    return [...document.querySelectorAll(sel)].map((strip) => {
      const origin = strip.getBoundingClientRect();
      const out = [];
      const walker = document.createTreeWalker(strip, NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if (!n.data.trim()) continue;
        const range = document.createRange();
        range.selectNodeContents(n);
        const r = range.getBoundingClientRect();
        out.push({
          text: n.data,
          left: r.left - origin.left,
          right: r.right - origin.left,
        });
      }
      return { width: origin.width, texts: out };
    });
  }, selector);

const near = (actual, expected, what, tolerance = 3) =>
  assert.ok(
    Math.abs(actual - expected) <= tolerance,
    `${what}: ${actual.toFixed(1)} px, expected ${expected.toFixed(1)} px`,
  );

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url, {
    width: 1300,
    height: 1400,
  });

  // Table Grid tables in the body, the header and the footer, on two pages.
  await openFile(page, tablesDocument);
  await editor.getByText('Donec semper facilisis').click();
  await page.keyboard.press('End');
  await page.keyboard.press('Control+Enter');
  await idle(page);
  const borders = await until(
    () => drawnBorders(page),
    (b) => b.headers.length >= 2 && b.headers.every((h) => h.length === 1),
    'two pages, each with its header table',
  );
  const black = '1px solid rgb(0, 0, 0)';
  for (const [where, tables] of [
    ['body', [borders.body]],
    ['header', borders.headers],
    ['footer', borders.footers],
  ])
    for (const table of tables)
      for (const cell of table) assert.deepEqual(cell, [black, black, black, black], where);
  await page.locator('.write-scroll').screenshot({ path: join(artifacts, 'headers-tables.png') });
  // The header's empty paragraph after its table takes a line, as it does in the body.
  const lastLine = await page.evaluate(
    () =>
      document
        .querySelector('[data-testid="page-header"] .page-hf-story > p:last-child')
        ?.getBoundingClientRect().height ?? 0,
  );
  assert.ok(lastLine > 10, `the header's empty paragraph is ${lastLine} px high`);

  // Three parts of a footer in the footer style, whose stops are centre 4680 and right 9360.
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  await page.evaluate(
    (section) =>
      window.__fennoryWrite.run({
        type: 'setHeaderFooter',
        section,
        footer: true,
        slot: 'default',
        blocks: [
          {
            kind: 'paragraph',
            value: {
              id: -1,
              props: { style: 'Footer' },
              inlines: [{ kind: 'run', value: { text: 'Left\tMiddle\tRight' } }],
            },
          },
        ],
      }),
    doc.sections[0].id,
  );
  await idle(page);
  const [footer] = await until(
    () => textBoxes(page, '[data-testid="page-footer"]'),
    (f) => f[0]?.texts.length === 3,
    'the footer in three parts',
  );
  const [left, middle, right] = footer.texts;
  assert.deepEqual(
    footer.texts.map((t) => t.text),
    ['Left', 'Middle', 'Right'],
  );
  near(left.left, 0, 'the left part');
  near((middle.left + middle.right) / 2, 4680 / 15, "the middle part's centre");
  // The right stop lies beyond the text column: the part ends at the margin.
  near(right.right, Math.min(9360 / 15, footer.width), "the right part's end");

  // In a header table's cell, stops count from the cell's text column.
  await page.evaluate(
    (section) =>
      window.__fennoryWrite.run({
        type: 'setHeaderFooter',
        section,
        footer: false,
        slot: 'default',
        blocks: [
          {
            kind: 'table',
            value: {
              id: -2,
              props: { style: 'TableGrid', colWidths: [2880, 5760] },
              rows: [
                {
                  id: -3,
                  cells: [
                    {
                      id: -4,
                      blocks: [{ kind: 'paragraph', value: { id: -5, inlines: [] } }],
                    },
                    {
                      id: -6,
                      blocks: [
                        {
                          kind: 'paragraph',
                          value: {
                            id: -7,
                            props: { tabs: [{ pos: 2880, kind: 'right' }] },
                            inlines: [{ kind: 'run', value: { text: 'In\tcell' } }],
                          },
                        },
                      ],
                    },
                  ],
                },
              ],
            },
          },
          { kind: 'paragraph', value: { id: -8, inlines: [] } },
        ],
      }),
    doc.sections[0].id,
  );
  await idle(page);
  const inCell = await until(
    () =>
      page.evaluate(() => {
        const td = document.querySelectorAll('[data-testid="page-header"] td')[1];
        const text = [...(td?.querySelectorAll('p') ?? [])].flatMap((p) => [...p.childNodes]);
        const last = text.findLast((n) => n.nodeType === 3 && n.data === 'cell');
        if (!last) return null;
        const range = document.createRange();
        range.selectNodeContents(last);
        const padding = parseFloat(getComputedStyle(td).paddingLeft);
        return (
          range.getBoundingClientRect().right -
          (td.getBoundingClientRect().left + td.clientLeft + padding)
        );
      }),
    (x) => x !== null,
    'the header table with its tabbed cell',
  );
  near(inCell, 2880 / 15, 'the text after the right tab in the cell');

  // A decimal stop with a dot leader: the amount's decimal point stands at the stop.
  await page.evaluate(
    (section) =>
      window.__fennoryWrite.run({
        type: 'setHeaderFooter',
        section,
        footer: true,
        slot: 'default',
        blocks: [
          {
            kind: 'paragraph',
            value: {
              id: -9,
              props: { tabs: [{ pos: 4320, kind: 'decimal', leader: 'dot' }] },
              inlines: [{ kind: 'run', value: { text: 'Sum\t1234.50' } }],
            },
          },
        ],
      }),
    doc.sections[0].id,
  );
  await idle(page);
  const decimal = await until(
    () =>
      page.evaluate(() => {
        const strip = document.querySelector('[data-testid="page-footer"]');
        const tab = strip?.querySelector('.page-hf-tab');
        const amount = [...(tab?.parentElement?.childNodes ?? [])].find(
          (n) => n.nodeType === 3 && n.data === '1234.50',
        );
        if (!amount) return null;
        const range = document.createRange();
        range.setStart(amount, 4);
        range.setEnd(amount, 5);
        return {
          point: range.getBoundingClientRect().left - strip.getBoundingClientRect().left,
          leader: tab.classList.contains('tab-leader-dot'),
        };
      }),
    (d) => d !== null,
    'the footer with its decimal tab',
  );
  near(decimal.point, 4320 / 15, 'the decimal point');
  assert.ok(decimal.leader, 'the tab draws its dot leader');

  // A header with a right stop at 9346 twips: "Page" ends there.
  await openFile(page, tabsDocument);
  const tabbed = await until(
    () => textBoxes(page, '.page-chrome .page-header'),
    (strips) => strips.some((s) => s.texts.some((t) => t.text === 'Page')),
    'a header with its tabbed line',
  );
  const strip = tabbed.find((s) => s.texts.some((t) => t.text === 'Page'));
  const label = strip.texts.find(
    (t) => t.text !== 'Page' && /^(Section|Table|Figure)$/.test(t.text),
  );
  assert.ok(label, `the tabbed line's label among ${JSON.stringify(strip.texts)}`);
  near(label.left, 0, 'the label before the tab');
  near(strip.texts.find((t) => t.text === 'Page').right, 9346 / 15, 'the text after the right tab');

  // A picture in the header is loaded and drawn in the header strip.
  await openFile(page, pictureDocument);
  const picture = await until(
    () =>
      page.evaluate(() => {
        const img = document.querySelector('[data-testid="page-header"] img');
        return img ? { loaded: img.complete && img.naturalWidth > 0, width: img.width } : null;
      }),
    (p) => p?.loaded === true,
    'the header picture loaded',
  );
  assert.ok(picture.width > 0);
  await page.locator('.write-scroll').screenshot({ path: join(artifacts, 'headers-picture.png') });

  assert.deepEqual(errors, []);
  console.log('loopback headers: ok');
});
