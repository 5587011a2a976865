// A table edited in Chromium against the real core behind the loopback host:
// a 3 x 4 table inserted from the Insert tab's size picker, typed into, a
// row added, two cells merged, a cell split, a column deleted and the table
// converted to text, each from the context menu or the table tools. After
// every step the page's document and the core's agree on every table's
// rows, cells, ids, spans and texts; then each step is undone and redone,
// the two agreeing again each time. Then a document with a styled table
// (header rows, banded rows, merged cells) is drawn with its table style.
// Last, borders from the Table Design tab, the border painter, AutoFit and
// a cell size box each reach the core's document, and undo restores it.
// Run by CTest:
//   node loopback_table.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <styled.docx>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openEditorPage, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, styledDocument] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const runText = (paragraph) =>
  paragraph.inlines
    .map((i) => (i.kind === 'run' ? i.value.text : i.kind === 'tab' ? '\t' : ''))
    .join('');

/** The core's body: paragraph texts and tables as rows of cells (merged rows counted). */
function coreShape(doc) {
  const blocks = (list) =>
    list.map((block) => {
      if (block.kind === 'paragraph') return { text: runText(block.value) };
      if (block.kind !== 'table') return { other: block.kind };
      const rows = block.value.rows;
      const at = (r, col) => {
        let c = 0;
        for (const cell of rows[r]?.cells ?? []) {
          if (c === col) return cell;
          c += cell.gridSpan ?? 1;
        }
        return null;
      };
      return {
        table: block.value.id,
        rows: rows.map((row, r) => {
          let col = 0;
          const out = [];
          for (const cell of row.cells) {
            const span = cell.gridSpan ?? 1;
            if (cell.vMerge !== 'continue') {
              let down = 1;
              if (cell.vMerge === 'restart')
                while (at(r + down, col)?.vMerge === 'continue') down += 1;
              out.push({
                id: cell.id,
                span,
                down,
                text: blocks(cell.blocks)
                  .map((b) => b.text ?? '')
                  .join('\n'),
              });
            }
            col += span;
          }
          return out;
        }),
      };
    });
  return blocks(doc.body);
}

/** The same read from the page's editor document. */
const pageShape = (page) =>
  page.evaluate(() => {
    const doc = window.__fennoryWrite.view.state.doc.toJSON();
    const text = (node) =>
      (node.content ?? []).map((n) => (n.type === 'text' ? n.text : text(n))).join('');
    const blocks = (list) =>
      list.flatMap((node) => {
        if (node.type === 'notes') return [];
        if (node.type === 'table')
          return [
            {
              table: node.attrs.id,
              rows: (node.content ?? []).map((row) =>
                (row.content ?? []).map((cell) => ({
                  id: cell.attrs.id,
                  span: cell.attrs.colspan,
                  down: cell.attrs.rowspan,
                  text: blocks(cell.content ?? [])
                    .map((b) => b.text ?? '')
                    .join('\n'),
                })),
              ),
            },
          ];
        if (['paragraph', 'heading', 'title'].includes(node.type)) return [{ text: text(node) }];
        return [{ other: node.type }];
      });
    return blocks(doc.content ?? []);
  });

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  // Wide enough that no ribbon group of the table tabs folds away.
  await page.setViewportSize({ width: 1500, height: 900 });
  await openReady(page, url, 'en');
  const editor = page.getByTestId('editor');
  const core = async () => coreShape((await dispatch(page, { type: 'getDocument' })).ok.doc);

  /** Waits for page and core to agree and for `accept` to hold; returns the shape. */
  const agreed = async (what, accept) => {
    await idle(page);
    const both = await until(
      async () => ({ page: await pageShape(page), core: await core() }),
      (s) => JSON.stringify(s.page) === JSON.stringify(s.core) && accept(s.core),
      what,
    );
    return both.core;
  };
  const tableOf = (shape) => shape.find((b) => b.table !== undefined);
  const cellBox = (row, col) => editor.locator('table tr').nth(row).locator('td').nth(col);
  const menu = async (row, col, label) => {
    await cellBox(row, col).click({ button: 'right' });
    await page.getByRole('menuitem', { name: label, exact: true }).click();
  };

  const steps = [await agreed('the new document', () => true)];
  await editor.locator('p').first().click();

  await page.getByRole('tab', { name: 'Insert' }).click();
  await page.getByTestId('insert-table').click();
  await page.getByTestId('table-size-3x4').hover();
  await until(
    () => page.getByText('3 × 4 table').first().isVisible(),
    (v) => v,
    'the picker to show the size',
  );
  await page.getByTestId('table-size-3x4').click();
  steps.push(
    await agreed('a 3 x 4 table', (s) => {
      const t = tableOf(s);
      return t && t.rows.length === 3 && t.rows.every((r) => r.length === 4);
    }),
  );

  // The cursor is in the first cell after inserting.
  await page.keyboard.type('A1');
  steps.push(await agreed('the typed text', (s) => tableOf(s)?.rows[0][0].text === 'A1'));

  await menu(0, 0, 'Insert row below');
  steps.push(await agreed('a fourth row', (s) => tableOf(s)?.rows.length === 4));

  // Dragging from one cell to the next selects both.
  const from = await cellBox(1, 0).boundingBox();
  const to = await cellBox(1, 1).boundingBox();
  await page.mouse.move(from.x + 5, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, {
    steps: 5,
  });
  await page.mouse.up();
  await menu(1, 1, 'Merge Cells');
  steps.push(
    await agreed('two cells merged', (s) => {
      const row = tableOf(s)?.rows[1];
      return row?.length === 3 && row[0].span === 2;
    }),
  );

  await menu(1, 0, 'Split Cells…');
  const split = page.getByTestId('split-cells-dialog');
  await split.getByRole('button', { name: 'OK' }).click();
  steps.push(await agreed('the cell split again', (s) => tableOf(s)?.rows[1].length === 4));

  await menu(0, 3, 'Delete column');
  steps.push(
    await agreed('a column deleted', (s) => tableOf(s)?.rows.every((r) => r.length === 3)),
  );

  await cellBox(0, 0).click();
  await page.getByRole('tab', { name: 'Table Layout' }).click();
  await page.screenshot({ path: join(artifacts, 'loopback-table.png') });
  await page.getByRole('button', { name: 'Convert to Text' }).click();
  await page.getByTestId('table-to-text-dialog').getByRole('button', { name: 'OK' }).click();
  steps.push(
    await agreed('the table as text', (s) => !tableOf(s) && s.some((b) => b.text === 'A1\t\t')),
  );

  // Undo walks back through every step, redo forward again.
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  for (let i = steps.length - 2; i >= 0; i--) {
    await editor.focus();
    await page.keyboard.press('Control+z');
    await idle(page);
    // Typing may have gone as more than one step.
    if (!same(await core(), steps[i]) && i === 1) {
      await page.keyboard.press('Control+z');
      await idle(page);
    }
    const shape = await agreed(`undo back to step ${i}`, (s) => same(s, steps[i]));
    assert.deepEqual(shape, steps[i]);
  }
  for (let i = 1; i < steps.length; i++) {
    await editor.focus();
    await page.keyboard.press('Control+y');
    await idle(page);
    if (!same(await core(), steps[i]) && i === 2) {
      await page.keyboard.press('Control+y');
      await idle(page);
    }
    const shape = await agreed(`redo to step ${i}`, (s) => same(s, steps[i]));
    assert.deepEqual(shape, steps[i]);
  }
  assert.deepEqual(errors, [], 'no page errors');
  console.log(
    'loopback table: insert, type, row, merge, split, delete column, to text, undo, redo',
  );
});

// The styled table as the page draws it: the style's header shading on the
// first row, the band shading on every other body row, none between.
await withLoopback({ server, modules, args: [styledDocument] }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewportSize({ width: 1100, height: 1000 });
  await page.goto(url);
  await page.waitForFunction(() => window.__fennoryWrite?.state.ready, null, {
    timeout: 30000,
  });
  const doc = await until(
    async () => (await dispatch(page, { type: 'getDocument' })).ok.doc,
    (d) => d.body.some((b) => b.kind === 'table'),
    'the launch document',
  );
  const table = doc.body.find((b) => b.kind === 'table').value;
  assert.ok(table.props.style, 'the table names a style');
  assert.ok(
    doc.styles.styles.some((s) => s.id === table.props.style && s.kind === 'table'),
    'the document defines it',
  );
  const rows = page.getByTestId('editor').locator('table tr');
  const background = (row) =>
    rows
      .nth(row)
      .locator('td')
      .first()
      .evaluate((td) => getComputedStyle(td).backgroundColor);
  await until(
    () => page.getByTestId('editor').locator('td[data-styled]').count(),
    (n) =>
      n ===
      table.rows.reduce((s, r) => s + r.cells.filter((c) => c.vMerge !== 'continue').length, 0),
    'every cell drawn with the table style',
  );
  const header = await background(0);
  const first = await background(2);
  const second = await background(3);
  const third = await background(4);
  assert.notEqual(header, 'rgba(0, 0, 0, 0)', 'the header row is shaded');
  assert.notEqual(first, second, 'neighbouring body rows are banded apart');
  assert.equal(first, third, 'every other body row shares its band');
  await page.screenshot({
    path: join(artifacts, 'loopback-table-styled.png'),
  });
  assert.deepEqual(errors, [], 'no page errors');
  console.log('loopback table: the styled table is drawn with its header and banded rows');
});

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url);
  const cellBox = (row, col) => editor.locator('table tr').nth(row).locator('td').nth(col);
  const coreTable = async () =>
    (await dispatch(page, { type: 'getDocument' })).ok.doc.body.find((b) => b.kind === 'table')
      ?.value;
  const settled = async (what, accept) => {
    await idle(page);
    return until(coreTable, (t) => t && accept(t), what);
  };
  const cellProps = (t, row, col) => t.rows[row].cells[col].props ?? {};

  await editor.locator('p').first().click();
  await page.getByRole('tab', { name: 'Insert' }).click();
  await page.getByTestId('insert-table').click();
  await page.getByTestId('table-size-2x3').click();
  const before = [await settled('a 2 x 3 table', (t) => t.rows.length === 2)];

  // A heavier pen, then every side of the current cell from the Borders menu.
  await cellBox(0, 0).click();
  await page.getByRole('tab', { name: 'Table Design' }).click();
  await page.getByRole('combobox', { name: 'Line Weight' }).selectOption('30');
  await page.getByTestId('table-borders-menu').click();
  await page.getByRole('menuitem', { name: 'All borders', exact: true }).click();
  const pen = { style: 'single', width: 30, color: { kind: 'auto' } };
  before.push(
    await settled('the Borders menu', (t) => {
      const b = cellProps(t, 0, 0).borders ?? {};
      return ['top', 'left', 'bottom', 'right'].every(
        (s) => JSON.stringify(b[s]) === JSON.stringify(pen),
      );
    }),
  );

  // A preset turns the painter on; a click at a cell's top edge paints it
  // and the bottom of the cell above.
  await page.getByTestId('table-border-styles').click();
  // The first of the two double pens is the automatic colour's.
  await page.getByRole('option', { name: 'Double, 0.5 pt' }).first().click();
  await until(
    () => editor.getAttribute('data-border-painter'),
    (v) => v !== null,
    'the painter to be on',
  );
  const box = await cellBox(1, 1).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + 2);
  before.push(
    await settled(
      'the border painter',
      (t) =>
        cellProps(t, 1, 1).borders?.top?.style === 'double' &&
        cellProps(t, 0, 1).borders?.bottom?.style === 'double',
    ),
  );
  await page.keyboard.press('Escape');
  await until(
    () => editor.getAttribute('data-border-painter'),
    (v) => v === null,
    'Escape to end the painter',
  );

  await cellBox(0, 0).click();
  await page.getByRole('tab', { name: 'Table Layout' }).click();
  await page.getByTestId('table-autofit').click();
  await page.getByRole('menuitem', { name: 'AutoFit Window', exact: true }).click();
  before.push(
    await settled(
      'AutoFit Window',
      (t) => t.props.width?.kind === 'pct' && t.props.layout === 'autofit',
    ),
  );

  await cellBox(0, 0).click();
  const width = page.getByTestId('table-col-width');
  await width.fill('3');
  await width.press('Enter');
  await settled('the column width box', (t) => t.props.colWidths?.[0] === 1701);
  await page.screenshot({
    path: join(artifacts, 'loopback-table-borders.png'),
  });

  // Each undo gives back the table as it was before that step.
  for (let i = before.length - 1; i >= 0; i--) {
    await editor.focus();
    await page.keyboard.press('Control+z');
    const shape = await settled(
      `undo to before step ${i + 1}`,
      (t) => JSON.stringify(t) === JSON.stringify(before[i]),
    );
    assert.deepEqual(shape, before[i]);
  }
  assert.deepEqual(errors, [], 'no page errors');
  console.log(
    'loopback table: borders menu, border painter, AutoFit and column width reach the core, undo restores',
  );
});
