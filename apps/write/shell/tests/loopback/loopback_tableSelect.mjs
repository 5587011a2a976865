// Table Layout's Select Cell, Row, Column and Table followed by Shading in
// Chromium against the real core, in tables whose rows skip grid columns
// before or after their cells and hold merged cells: the core's document
// gets the shading in exactly the cells drawn in the selected grid columns
// and rows. First a small grid made here, then a corpus table of 135 cells
// whose first, last and most rows skip the first grid column.
// Run by CTest:
//   node loopback_tableSelect.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <gridbefore.docx>
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, idle, openEditorPage, openFile, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, gridBeforeDocument] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"';
const cellXml = (text, props = '') =>
  `<w:tc><w:tcPr><w:tcW w:w="1500" w:type="dxa"/>${props}</w:tcPr>` +
  `<w:p><w:r><w:t>${text}</w:t></w:r></w:p></w:tc>`;
const rowXml = (props, cells) => `<w:tr>${props ? `<w:trPr>${props}</w:trPr>` : ''}${cells.join('')}</w:tr>`;

// Three grid columns: b and c skip the first, d spans two rows, and j's row
// leaves the last column empty after its cells.
const gridXml =
  `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document ${W}><w:body>` +
  `<w:p><w:r><w:t>Grid</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr>` +
  `<w:tblGrid><w:gridCol w:w="1500"/><w:gridCol w:w="1500"/><w:gridCol w:w="1500"/></w:tblGrid>` +
  rowXml('<w:gridBefore w:val="1"/>', [cellXml('b'), cellXml('c')]) +
  rowXml('', [cellXml('d', '<w:vMerge w:val="restart"/>'), cellXml('e'), cellXml('f')]) +
  rowXml('', ['<w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc>', cellXml('g'), cellXml('h')]) +
  rowXml('<w:gridAfter w:val="1"/>', [cellXml('i'), cellXml('j')]) +
  `</w:tbl><w:p><w:r><w:t>After</w:t></w:r></w:p></w:body></w:document>`;

/** The grid document: the corpus document's package with this body. */
function gridDocument() {
  const folder = mkdtempSync(join(tmpdir(), 'fennory-grid-'));
  try {
    const file = join(artifacts, 'grid.docx');
    copyFileSync(gridBeforeDocument, file);
    mkdirSync(join(folder, 'word'));
    writeFileSync(join(folder, 'word', 'document.xml'), gridXml);
    execFileSync('zip', ['-q', file, 'word/document.xml'], { cwd: folder });
    return file;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const cellText = (cell) =>
  cell.blocks
    .flatMap((b) => (b.kind === 'paragraph' ? b.value.inlines : []))
    .map((i) => (i.kind === 'run' ? i.value.text : ''))
    .join('');

/** The core's first table: every cell but a merge's continuation, with its text and fill. */
async function coreCells(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  const table = doc.body.find((b) => b.kind === 'table').value;
  return table.rows.flatMap((row) =>
    row.cells
      .filter((cell) => cell.vMerge !== 'continue')
      .map((cell) => ({ text: cellText(cell), fill: cell.props?.shading?.value ?? null })),
  );
}

/** Select `what` from the cell holding `from`, then shade the selection `fill`. */
async function selectAndShade(page, from, what, fill) {
  await page.locator('td p', { hasText: from }).first().click();
  await page.getByRole('tab', { name: 'Table Layout' }).click();
  await page.getByRole('button', { name: 'Select', exact: true }).click();
  await page.getByRole('menuitem', { name: `Select ${what}`, exact: true }).click();
  await page.getByRole('tab', { name: 'Table Design' }).click();
  await page.getByRole('button', { name: 'Shading', exact: true }).click();
  await page.getByRole('textbox', { name: 'Hex color' }).fill(fill);
  await page.getByRole('button', { name: 'Apply', exact: true }).click();
  await idle(page);
}

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors } = await openEditorPage(context, url);

  await openFile(page, gridDocument());
  // From a cell, what is selected, and the cells that then get the fill.
  const cases = [
    ['d', 'Column', ['d', 'i']],
    ['b', 'Column', ['b', 'e', 'g', 'j']],
    ['c', 'Column', ['c', 'f', 'h']],
    ['j', 'Column', ['b', 'e', 'g', 'j']],
    ['b', 'Row', ['b', 'c']],
    ['g', 'Row', ['d', 'e', 'f', 'g', 'h']],
    ['e', 'Cell', ['e']],
    ['c', 'Table', ['b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j']],
  ];
  for (const [i, [from, what, expected]] of cases.entries()) {
    const fill = `00${String(i + 10).padStart(2, '0')}00`;
    await selectAndShade(page, new RegExp(`^${from}$`), what, fill);
    const filled = (await coreCells(page)).filter((c) => c.fill === fill).map((c) => c.text);
    assert.deepEqual(filled, expected, `Select ${what} from ${from}, then Shading`);
  }

  await openFile(page, gridBeforeDocument);
  await selectAndShade(page, /\S/, 'Table', 'FFFF00');
  const cells = await coreCells(page);
  assert.equal(cells.length, 135);
  assert.deepEqual(
    cells.filter((c) => c.fill !== 'FFFF00'),
    [],
    'Select Table, then Shading, fills every cell',
  );
  assert.deepEqual(errors, []);
});
console.log('table selections in rows that skip grid columns reach the core');
