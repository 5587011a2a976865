// Direct formatting in Chromium against the real core behind the loopback
// host: small capitals and a double underline by their keys, a hanging
// indent (Ctrl+T), double line spacing (Ctrl+2), a top border from the Home
// tab's Borders menu and an autocorrection typed in. After each step the
// core's document shows the change, and Ctrl+Z gives back the document as it
// was before the step. Then the Apply Styles box, the ruler's markers
// moved by the keys and its table column markers dragged. Run by CTest:
//   node loopback_format.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

/** The core's first paragraph: its own properties and its runs. */
async function firstParagraph(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  const value = doc.body.find((b) => b.kind === 'paragraph').value;
  return {
    props: value.props ?? {},
    runs: value.inlines
      .filter((i) => i.kind === 'run')
      .map((i) => ({ text: i.value.text, props: i.value.props ?? {} })),
  };
}

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await openReady(page, url, 'en');
  const editor = page.getByTestId('editor');
  await editor.locator('p').first().click();
  await page.keyboard.type('Format me');
  await idle(page);
  // An undo's reply may still move the caret after the core has answered:
  // the selection is made again until it holds.
  const selectLine = () =>
    until(
      async () => {
        await idle(page);
        await editor.focus();
        await page.keyboard.press('Home');
        await page.keyboard.press('Shift+End');
        return page.evaluate(() => window.getSelection()?.toString());
      },
      (text) => text === 'Format me',
      'the line selected',
    );

  /** Runs a step, waits for the core to show it, then undoes it and waits for the state before. */
  const step = async (what, act, shows) => {
    await idle(page);
    const before = await firstParagraph(page);
    await act();
    const after = await until(() => firstParagraph(page), shows, what);
    await editor.focus();
    await page.keyboard.press('Control+z');
    await until(
      () => firstParagraph(page),
      (p) => same(p, before),
      `undo of ${what}`,
    );
    return after;
  };

  for (const [what, key, shows] of [
    ['small capitals', 'Control+Shift+K', (r) => r?.props.smallCaps === true],
    ['a double underline', 'Control+Shift+D', (r) => r?.props.underline === 'double'],
    ['bold', 'Control+b', (r) => r?.props.bold === true],
  ]) {
    await selectLine();
    await step(
      what,
      () => page.keyboard.press(key),
      (p) => shows(p.runs[0]),
    );
  }

  await step(
    'a hanging indent',
    () => page.keyboard.press('Control+t'),
    (p) => p.props.indent?.left === 720 && p.props.indent?.hanging === 720,
  );
  await step(
    'double line spacing',
    () => page.keyboard.press('Control+2'),
    (p) => p.props.spacing?.line?.kind === 'multiple' && p.props.spacing.line.value === 2,
  );
  await step(
    'a top border',
    async () => {
      await page.getByTestId('paragraph-borders').click();
      await page.getByRole('menuitemradio', { name: 'Top border', exact: true }).click();
    },
    (p) => p.props.borders?.top?.style === 'single',
  );
  await page.getByTestId('paragraph-borders').click();
  await page.getByRole('menuitemradio', { name: 'Top border', exact: true }).click();
  await until(
    () => firstParagraph(page),
    (p) => p.props.borders?.top?.style === 'single',
    'border',
  );
  await page.screenshot({
    path: join(artifacts, 'loopback-format-border.png'),
  });
  await editor.focus();
  await page.keyboard.press('Control+z');
  await until(
    () => firstParagraph(page),
    (p) => !p.props.borders,
    'border undone',
  );

  await editor.focus();
  await page.keyboard.press('End');
  await page.keyboard.type(' (c)');
  const text = (p) => p.runs.map((r) => r.text).join('');
  await until(
    () => firstParagraph(page),
    (p) => text(p) === 'Format me \u00a9',
    'the © symbol',
  );
  assert.equal(await editor.locator('p').first().textContent(), 'Format me \u00a9');
  await page.keyboard.press('Control+z');
  await until(
    () => firstParagraph(page),
    (p) => text(p) === 'Format me (c)',
    'the typed (c)',
  );
  await until(
    () => editor.locator('p').first().textContent(),
    (shown) => shown === 'Format me (c)',
    'the editor showing the typed (c)',
  );

  // Apply Styles stays open while the caret moves and the user types, its
  // field following the caret's style, and applies the name typed into it.
  const paragraphs = async () =>
    (await dispatch(page, { type: 'getDocument' })).ok.doc.body
      .filter((b) => b.kind === 'paragraph')
      .map((b) => ({
        style: b.value.props?.style ?? 'Normal',
        indent: b.value.props?.indent ?? null,
        text: b.value.inlines.map((i) => i.value?.text ?? '').join(''),
      }));
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Second');
  await page.keyboard.press('Control+Alt+1');
  await until(paragraphs, (ps) => ps[1]?.style === 'Heading1', 'the second paragraph a heading');
  await page.keyboard.press('Control+Shift+S');
  const box = page.getByTestId('apply-styles');
  const field = box.getByRole('combobox');
  await until(
    () => field.evaluate((el) => document.activeElement === el && el.value),
    (v) => v === 'Heading 1',
    'the box focused on the caret style',
  );
  await editor.locator('p').first().click();
  await until(
    () => field.inputValue(),
    (v) => v === 'Normal',
    'the field following the caret',
  );
  await page.keyboard.press('End');
  await page.keyboard.type('!');
  await until(paragraphs, (ps) => ps[0]?.text.endsWith('!'), 'typing with the box open');
  assert.ok(await box.isVisible(), 'the box stays open while the user types');
  await page.screenshot({ path: join(artifacts, 'loopback-format-apply-styles.png') });
  await page.keyboard.press('ArrowDown');
  await until(
    () => field.inputValue(),
    (v) => v === 'Heading 1',
    'the field following the caret down',
  );
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Control+Shift+S');
  await until(
    () => field.evaluate((el) => document.activeElement === el),
    (v) => v,
    'the box focused again',
  );
  await page.keyboard.type('Heading 2');
  await page.keyboard.press('Enter');
  await until(paragraphs, (ps) => ps[0]?.style === 'Heading2', 'the typed style applied');
  assert.equal(await box.count(), 0, 'the box closes after applying');

  // The ruler's indent markers from the keyboard: the arrow keys move the
  // left indent by the grid (an eighth of an inch in English).
  await editor.locator('h2').first().click();
  await page.getByTestId('ruler-left').focus();
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await until(
    paragraphs,
    (ps) => ps[0]?.indent?.left === 360,
    'the left indent moved by two steps',
  );

  // A tab stop added by a click, moved by an arrow key along the tab grid
  // and removed by Delete.
  const tabs = async () =>
    ((await dispatch(page, { type: 'getDocument' })).ok.doc.body[0].value.props?.tabs ?? []).filter(
      (stop) => stop.kind !== 'clear',
    );
  const segment = await page.getByTestId('ruler-segment').first().boundingBox();
  await page.mouse.click(segment.x + segment.width / 3, segment.y + segment.height / 2);
  const [added] = await until(tabs, (ts) => ts.length === 1, 'a tab stop from a click');
  // The caret back in that paragraph, whose stops the ruler shows.
  await editor.locator('h2').first().click();
  await page.getByTestId('ruler-tab').first().focus();
  await page.keyboard.press('ArrowRight');
  await until(
    tabs,
    (ts) => ts.length === 1 && Math.abs(ts[0].pos - added.pos - 1440 / 2.54 / 8) <= 1,
    'the tab stop an eighth of a centimetre further',
  );
  await until(
    () => page.getByTestId('ruler-tab').first().getAttribute('aria-valuenow'),
    (at) => Number(at) > added.pos,
    'the ruler showing the moved stop',
  );
  await page.keyboard.press('Delete');
  await until(tabs, (ts) => ts.length === 0, 'the stop removed');

  // A table's column borders on the ruler: dragged and moved by the keys,
  // each sent as the table's column widths.
  await editor.locator('h1').last().click();
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.getByRole('tab', { name: 'Insert' }).click();
  await page.getByTestId('insert-table').click();
  await page.getByTestId('table-size-2x3').click();
  const widths = async () =>
    (await dispatch(page, { type: 'getDocument' })).ok.doc.body.find((b) => b.kind === 'table')
      ?.value.props?.colWidths ?? null;
  await idle(page);
  const columns = page.getByTestId('ruler-column');
  await until(
    () => columns.count(),
    (n) => n === 3,
    'a marker per column',
  );
  // The widths the ruler starts from, read off its markers (the core's own may be unset).
  const shown = await columns.evaluateAll((els) => els.map((el) => Number(el.ariaValueNow)));
  const start = shown.map((at, i) => at - (shown[i - 1] ?? 0));
  const zoom =
    Number(
      await page
        .locator('.write-zoom')
        .getAttribute('data-zoom')
        .catch(() => '1'),
    ) || 1;
  const marker = await columns.first().boundingBox();
  await page.mouse.move(marker.x + marker.width / 2, marker.y + marker.height / 2);
  await page.mouse.down();
  await page.mouse.move(marker.x + marker.width / 2 + 60, marker.y + marker.height / 2, {
    steps: 5,
  });
  await page.mouse.up();
  const moved = Math.round(((60 / zoom) * 15) / 180) * 180;
  const dragged = await until(
    widths,
    (w) => Array.isArray(w) && w[0] === start[0] + moved && w[1] === start[1] - moved,
    'the dragged column widths',
  );
  assert.ok(moved > 0);
  await columns.first().focus();
  await page.keyboard.press('ArrowLeft');
  await until(
    widths,
    (w) => w?.[0] === dragged[0] - 180 && w?.[1] === dragged[1] + 180 && w?.[2] === dragged[2],
    'the column border moved by the key',
  );
  // The markers stand on the table's column borders as drawn.
  await until(
    async () => {
      const m = await columns.first().boundingBox();
      const cell = await editor.locator('table td').first().boundingBox();
      return Math.abs(m.x + m.width / 2 - (cell.x + cell.width));
    },
    (off) => off <= 2,
    'the first marker on the first column border',
  );
  await page.screenshot({
    path: join(artifacts, 'loopback-format-ruler-table.png'),
  });

  assert.deepEqual(errors, []);
  console.log(
    'loopback format: toggles, hanging indent, line spacing, a border and an autocorrection reach the core, undo restores each; Apply Styles, the ruler keys and its table markers work',
  );
});
