// Direct formatting in Chromium against the real core behind the loopback
// host: small capitals and a double underline by their keys, a hanging
// indent (Ctrl+T), double line spacing (Ctrl+2), a top border from the Home
// tab's Borders menu and an autocorrection typed in. After each step the
// core's document shows the change, and Ctrl+Z gives back the document as it
// was before the step. Run by CTest:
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

  assert.deepEqual(errors, []);
  console.log(
    'loopback format: toggles, hanging indent, line spacing, a border and an autocorrection reach the core, and undo restores each',
  );
});
