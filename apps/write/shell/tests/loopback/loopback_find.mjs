// Find and replace in Chromium against the real core behind the loopback
// host: the bar opened with Ctrl+H counts the page's matches, a wildcard
// search is answered by the core, Replace All "colour" → "color" changes
// every occurrence in the core's document in one step, one undo brings
// every occurrence back, and find and replace formats (highlight) go through
// the core. Run once in English and once in German, with a
// screenshot of each. Run by CTest:
//   node loopback_find.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** The body's paragraph texts in the core's document. */
async function coreTexts(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  return doc.body
    .filter((b) => b.kind === 'paragraph')
    .map(({ value }) =>
      value.inlines
        .filter((i) => i.kind === 'run')
        .map((i) => i.value.text)
        .join(''),
    );
}

/** The texts of the core's highlighted runs. */
async function highlightedRuns(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  return doc.body
    .filter((b) => b.kind === 'paragraph')
    .flatMap(({ value }) => value.inlines)
    .filter((i) => i.kind === 'run' && i.value.props?.highlight?.value === 'FFFF00')
    .map((i) => i.value.text);
}

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());
const typed = ['Colour and colour', 'A colourful colour'];
const replaced = ['color and color', 'A colorful color'];

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  for (const locale of ['en', 'de']) {
    await openReady(page, url, locale);
    const editor = page.getByTestId('editor');
    await editor.locator('p').first().click();
    await page.keyboard.type(typed[0]);
    await page.keyboard.press('Enter');
    await page.keyboard.type(typed[1]);
    await idle(page);
    await until(
      () => coreTexts(page),
      (t) => t.join('|') === typed.join('|'),
      'the typed text',
    );

    await page.keyboard.press('Control+h');
    const bar = page.getByTestId('find-bar');
    await bar.waitFor();
    const search = bar.locator('input[type=text]').first();
    await search.fill('colour');
    const count = bar.getByTestId('match-count');
    // Case folds in the page: all four, the first current.
    const four = locale === 'en' ? '1 of 4' : '1 von 4';
    await until(
      () => count.textContent(),
      (t) => t === four,
      'the page count',
    );
    assert.equal(await editor.locator('.find-match').count(), 4);
    // The caret is past every match: Enter selects the first, then the next.
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    const two = locale === 'en' ? '2 of 4' : '2 von 4';
    await until(
      () => count.textContent(),
      (t) => t === two,
      'the next match',
    );

    // Wildcards go to the core, which matches case: "Colour" is left out.
    await bar.getByRole('button', { expanded: false }).click();
    await bar.locator('input[type=checkbox]').nth(2).check();
    await search.fill('c?lour');
    await until(
      () => editor.locator('.find-match').count(),
      (n) => n === 3,
      'the core wildcard matches',
    );
    await bar.locator('input[type=checkbox]').nth(2).uncheck();
    await search.fill('colour');

    await bar.locator('input[type=text]').nth(1).fill('color');
    await page.screenshot({
      path: join(artifacts, `loopback-find-${locale}.png`),
    });
    const replaceAll = locale === 'en' ? 'Replace all' : 'Alle ersetzen';
    await bar.getByRole('button', { name: replaceAll, exact: true }).click();
    await idle(page);
    const texts = await until(
      () => coreTexts(page),
      (t) => t.join('|') === replaced.join('|'),
      'every colour replaced in the core',
    );
    assert.deepEqual(texts, replaced);
    await until(
      () => bar.getByRole('status').textContent(),
      (t) => t === '4 replacements',
      'the replacement count',
    );
    assert.equal(await editor.locator('.find-match').count(), 0);

    // One undo restores every occurrence (typed text keeps its own steps).
    await page.evaluate(() => window.__fennoryWrite.undo());
    const restored = await until(
      () => coreTexts(page),
      (t) => t.join('|') === typed.join('|'),
      'every colour back after one undo',
    );
    assert.deepEqual(restored, typed);
    await until(
      () => editor.innerText(),
      (t) => t.includes(typed[0]) && t.includes(typed[1]),
      'the editor shows the restored text',
    );
    await until(
      () => count.textContent(),
      (t) => t?.endsWith(' 4'),
      'four matches again',
    );

    // A replace format goes to the core with the replacement; a find format
    // is searched by the core.
    const de = locale === 'de';
    const highlight = de ? 'Hervorhebung' : 'Highlight';
    await search.press('Enter');
    await bar
      .getByRole('button', { name: de ? 'Ersetzungsformat' : 'Replace format', exact: true })
      .click();
    await bar.getByRole('menuitem', { name: highlight }).click();
    await until(
      () => bar.getByTestId('replace-format').textContent(),
      (t) => t === `Format: ${highlight}`,
      'the summary',
    );
    await bar.getByRole('button', { name: de ? 'Ersetzen' : 'Replace', exact: true }).click();
    await idle(page);
    const marked = await until(
      () => highlightedRuns(page),
      (runs) => runs.length === 1,
      'one highlighted replacement in the core',
    );
    assert.deepEqual(marked, ['color']);
    await bar.getByRole('button', { name: de ? 'Suchformat' : 'Find format', exact: true }).click();
    await bar.getByRole('menuitem', { name: highlight }).click();
    await search.fill('');
    await until(
      () => editor.locator('.find-match').count(),
      (n) => n === 1,
      'the core finds the highlighted text',
    );
    await page.screenshot({
      path: join(artifacts, `loopback-find-format-${locale}.png`),
    });
    await page.keyboard.press('Escape');
    await bar.waitFor({ state: 'detached' });
    assert.equal(await editor.locator('.find-match').count(), 0, 'closing clears the highlights');
  }
  assert.deepEqual(errors, []);
  console.log(
    'loopback find: page and core searches, Replace All and its one-step undo, in English and German',
  );
});
