// The side panes in Chromium against the real core behind the loopback
// host: the Navigation pane (View tab) lists a document's headings to level
// 3 and a click puts the caret in that heading; the Selection pane (Alt+F10)
// lists the pictures of another document, and hiding one from the pane
// reaches the core's document. Screenshots in English and German. Run by CTest:
//   node loopback_panes.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <headings.docx> <pictures.docx>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import {
  dispatch,
  hiddenPictures,
  openFile,
  openReady,
  until,
  withLoopback,
} from './loopback_harness.mjs';

const [server, modules, artifacts, headingsDocument, picturesDocument] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  for (const locale of ['en', 'de']) {
    await openReady(page, url, locale);
    await openFile(page, headingsDocument);
    const editor = page.getByTestId('editor');

    await page
      .getByRole('tab', {
        name: locale === 'en' ? 'View' : 'Ansicht',
        exact: true,
      })
      .click();
    await page.getByLabel(locale === 'en' ? 'Navigation Pane' : 'Navigationsbereich').check();
    const navigation = page.getByTestId('navigation-pane');
    const entries = navigation.locator('li button');
    await until(
      () => entries.allTextContents(),
      (t) => t.length === 3,
      'the headings to level 3',
    );
    assert.deepEqual(await entries.allTextContents(), [
      'A Test of Headers',
      'Second Level',
      'Third level',
    ]);
    await entries.nth(2).click();
    // The caret is in the heading: typed text lands at its start in the core.
    await page.keyboard.type('X');
    await idle(page);
    await until(
      async () => {
        const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
        return doc.body
          .filter((b) => b.kind === 'paragraph')
          .map(({ value }) => value.inlines.map((i) => i.value.text ?? '').join(''));
      },
      (texts) => texts.includes('XThird level'),
      'text typed at the start of the chosen heading',
    );
    await until(
      () => entries.nth(2).textContent(),
      (t) => t === 'XThird level',
      'the relisted heading',
    );
    await page.screenshot({
      path: join(artifacts, `loopback-navigation-${locale}.png`),
    });
    await navigation.getByRole('button', { name: locale === 'en' ? 'Close' : 'Schließen' }).click();
    await navigation.waitFor({ state: 'detached' });

    await openFile(page, picturesDocument);
    await editor.locator('p').first().click();
    await page.keyboard.press('Alt+F10');
    const selection = page.getByTestId('selection-pane');
    const rows = selection.locator('li');
    await until(
      () => rows.count(),
      (n) => n === 2,
      'both pictures listed',
    );
    assert.deepEqual(await hiddenPictures(page), [false, false]);
    const hide = locale === 'en' ? /^Hide / : / ausblenden$/;
    await rows.nth(0).getByRole('button', { name: hide }).click();
    await idle(page);
    await until(
      () => hiddenPictures(page),
      (h) => h.filter(Boolean).length === 1,
      'one picture hidden in the core',
    );
    await page.screenshot({
      path: join(artifacts, `loopback-selection-${locale}.png`),
    });
  }
  assert.deepEqual(errors, []);
  console.log(
    'loopback panes: headings listed and followed, pictures listed and hidden, in English and German',
  );
});
