// The markup views and the Selection pane's several selected objects in
// Chromium against the real core behind the loopback host. A document's
// comments show as balloons under All Markup, as one indicator per thread
// under Simple Markup (a click opens that thread beside it, a second closes
// it), and not at all under No Markup and Original. Two pictures of another
// document are selected together from the pane; hiding both from the pane
// reaches the core, and the objects stay selected across the core's reply.
// Screenshots in English and German. Run by CTest:
//   node loopback_markup.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <comments.docx> <pictures.docx>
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

const [server, modules, artifacts, commentsDocument, picturesDocument] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

const count = (page, selector) => page.locator(selector).count();

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1400, height: 800 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  for (const locale of ['en', 'de']) {
    const review = locale === 'en' ? 'Review' : 'Überprüfen';
    await openReady(page, url, locale);
    await openFile(page, commentsDocument);
    const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
    const roots = (doc.comments ?? []).filter((c) => c.parent === undefined).length;
    assert.ok(roots > 0, 'the document has comment threads');
    await until(
      () => count(page, '[data-testid="comment-balloons"] [data-balloon]'),
      (n) => n === roots,
      'a balloon per thread',
    );

    await page.getByRole('tab', { name: review, exact: true }).click();
    const markup = page.getByTestId('markup-select');
    await markup.selectOption('simple');
    const indicators = page.locator('[data-indicator]');
    await until(
      () => indicators.count(),
      (n) => n === roots,
      'an indicator per thread',
    );
    assert.equal(await count(page, '[data-testid="comment-balloons"]'), 0);
    assert.equal(await count(page, '.ProseMirror .comment-range'), 0);
    await indicators.first().click();
    await until(
      () => count(page, '.comment-indicator-balloon'),
      (n) => n === 1,
      'the opened thread',
    );
    assert.equal(await count(page, '.ProseMirror .comment-range-active'), 1);
    await page.screenshot({
      path: join(artifacts, `loopback-markup-simple-${locale}.png`),
    });
    await indicators.first().click();
    await until(
      () => count(page, '.comment-indicator-balloon'),
      (n) => n === 0,
      'the thread closed',
    );

    for (const mode of ['none', 'original']) {
      await markup.selectOption(mode);
      await until(
        () => indicators.count(),
        (n) => n === 0,
        `no indicators under ${mode}`,
      );
      assert.equal(await count(page, '[data-testid="comment-balloons"]'), 0);
      assert.equal(await count(page, '.ProseMirror .comment-range'), 0);
    }
    await markup.selectOption('all');
    await until(
      () => count(page, '[data-balloon]'),
      (n) => n === roots,
      'the balloons again',
    );

    await openFile(page, picturesDocument);
    await page.getByTestId('editor').locator('p').first().click();
    await page.keyboard.press('Alt+F10');
    const pane = page.getByTestId('selection-pane');
    const names = pane.locator('.fny-object-name');
    await until(
      () => names.count(),
      (n) => n === 2,
      'both pictures listed',
    );
    await names.nth(0).click();
    await names.nth(1).click({ modifiers: ['Control'] });
    const pressed = () => pane.locator('.fny-object-name[aria-pressed="true"]').count();
    await until(pressed, (n) => n === 2, 'both pictures selected');
    assert.equal(await count(page, '.ProseMirror .fny-object-extra'), 1);
    await pane
      .getByRole('button', {
        name: locale === 'en' ? 'Hide All' : 'Alle ausblenden',
      })
      .click();
    await idle(page);
    await until(
      () => hiddenPictures(page),
      (h) => h.length === 2 && h.every(Boolean),
      'both pictures hidden in the core',
    );
    await until(pressed, (n) => n === 2, 'both pictures still selected after the reply');
    await page.screenshot({
      path: join(artifacts, `loopback-selection-several-${locale}.png`),
    });
    await page.keyboard.press('Alt+F10');
  }
  assert.deepEqual(errors, []);
  console.log(
    'loopback markup: balloons, indicators and nothing by markup view; two pictures selected from the pane and hidden together; in English and German',
  );
});
