// Formatting chosen at the caret, in Chromium against the real core behind
// the loopback host: bold text typed into a new document, Enter at its end,
// and the text typed after the core's reply to the split is bold as well,
// in the editor and in the core's document. Run once in English and once in
// German, with a screenshot of each. Run by CTest:
//   node loopback_marks.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** The body's paragraphs as their runs: text and whether bold. */
function runs(doc) {
  return doc.body
    .filter((b) => b.kind === 'paragraph')
    .map(({ value }) =>
      value.inlines
        .filter((i) => i.kind === 'run')
        .map((i) => ({
          text: i.value.text,
          bold: i.value.props?.bold === true,
        })),
    );
}

/** Until the page has sent every edit and taken in every reply. */
const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  for (const locale of ['en', 'de']) {
    await openReady(page, url, locale);
    const editor = page.getByTestId('editor');
    await editor.locator('p').first().click();

    await page.keyboard.press('Control+b');
    await page.keyboard.type('Bold');
    await idle(page);
    await page.keyboard.press('Enter');
    // The split's reply is in before the next letter is typed.
    await idle(page);
    await page.keyboard.type('next');
    await idle(page);
    await page.keyboard.press('Enter');
    await idle(page);
    await page.keyboard.type('third');
    await idle(page);

    const expected = [
      [{ text: 'Bold', bold: true }],
      [{ text: 'next', bold: true }],
      [{ text: 'third', bold: true }],
    ];
    const body = await until(
      async () => runs((await dispatch(page, { type: 'getDocument' })).ok.doc),
      (shown) => JSON.stringify(shown) === JSON.stringify(expected),
      `bold text after Enter in the core (${locale})`,
    );
    assert.deepEqual(body, expected);
    assert.equal(await editor.locator('p strong').count(), 3, 'the editor shows all three bold');
    await page.screenshot({
      path: join(artifacts, `loopback-marks-${locale}.png`),
    });
  }
  assert.deepEqual(errors, []);
  console.log(
    'loopback marks: text typed after Enter at the end of bold text stays bold, in English and German',
  );
});
