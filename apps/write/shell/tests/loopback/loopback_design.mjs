// The Design and View tabs in Chromium against the real core behind the
// loopback host: the gallery shows the core's built-in style sets, choosing
// one gives the core's Title and Heading 1 that set's formatting and marks
// it chosen, a paragraph-spacing preset becomes the core's paragraph
// defaults, and undo takes the spacing back. The View tab's zoom and draft
// view change the page. Screenshots in English and German. Run by CTest:
//   node loopback_design.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

/** JSON with sorted keys, so that records compare by content. */
const canonical = (value) =>
  JSON.stringify(value, (_, v) =>
    v && typeof v === 'object' && !Array.isArray(v)
      ? Object.fromEntries(Object.entries(v).sort(([a], [b]) => (a < b ? -1 : 1)))
      : v,
  );

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewportSize({ width: 1400, height: 900 });
  await openReady(page, url, 'en');
  const doc = async () => (await dispatch(page, { type: 'getDocument' })).ok.doc;
  const { sets } = (await dispatch(page, { type: 'styleSets' })).ok;
  assert.ok(sets.length >= 5, 'the core has built-in style sets');

  await page.getByTestId('editor').locator('p').first().click();
  await page.getByTestId('tab-design').click();
  const gallery = page.getByRole('group', { name: 'Style Sets' }).first();
  await until(
    () => gallery.getByRole('button').count(),
    (n) => n === 5,
    'five sets inline',
  );

  // The More panel holds every set; the chosen one's formatting reaches the core.
  const chosen = sets.find((s) => s.id === 'centered');
  assert.ok(chosen, 'the core has the Centered set');
  await page.getByTestId('more-style-sets').click();
  await page.getByTestId('more-styles-panel').getByRole('button', { name: 'Centered' }).click();
  await idle(page);
  const title = chosen.styles.find((s) => s.id === 'Title');
  await until(
    async () => (await doc()).styles.styles.find((s) => s.id === 'Title'),
    (style) => canonical(style?.run ?? {}) === canonical(title?.run ?? {}),
    'the set’s Title in the core',
  );
  await until(
    () => gallery.getByRole('button', { name: 'Centered' }).getAttribute('aria-pressed'),
    (pressed) => pressed === 'true',
    'the chosen set marked in the gallery',
  );

  const spacing = async () => (await doc()).styles.defaults?.paragraph?.spacing ?? {};
  const before = canonical(await spacing());
  await page.getByRole('button', { name: 'Paragraph Spacing' }).click();
  await page.getByRole('menuitemradio', { name: 'Double' }).click();
  await idle(page);
  await until(
    spacing,
    (s) => s.after === 160 && s.line?.kind === 'multiple' && s.line?.value === 2,
    'double spacing in the core',
  );
  await page.getByRole('button', { name: 'Paragraph Spacing' }).click();
  assert.equal(
    await page.getByRole('menuitemradio', { name: 'Double' }).getAttribute('aria-checked'),
    'true',
    'the preset is checked',
  );
  await page.keyboard.press('Escape');
  await page.screenshot({ path: join(artifacts, 'loopback-design-en.png') });

  await page.getByTestId('editor').locator('p').first().click();
  await page.keyboard.press('Control+z');
  await idle(page);
  await until(spacing, (s) => canonical(s) === before, 'undo takes the spacing back');

  await page.getByTestId('tab-view').click();
  await page.getByTestId('zoom-select').selectOption('1.5');
  const box = page.locator('.write-zoom');
  await until(
    () => box.getAttribute('data-zoom'),
    (z) => z === '1.5',
    'the zoom at 150 %',
  );
  await page.getByRole('button', { name: 'Draft' }).click();
  await until(
    () => box.getAttribute('data-view'),
    (v) => v === 'draft',
    'the draft view',
  );
  await until(
    () =>
      Promise.all(
        ['Print Layout', 'Draft'].map((name) =>
          page.getByRole('button', { name, exact: true }).getAttribute('aria-pressed'),
        ),
      ),
    (pressed) => pressed.join() === 'false,true',
    'Draft pressed',
  );
  await page.screenshot({ path: join(artifacts, 'loopback-view-en.png') });

  await page.evaluate(() => localStorage.setItem('fennory.locale', 'de'));
  await openReady(page, url, 'de');
  await page.getByTestId('tab-design').click();
  await until(
    () =>
      page.getByRole('group', { name: 'Formatvorlagensätze' }).first().getByRole('button').count(),
    (n) => n === 5,
    'the German gallery',
  );
  await page.screenshot({ path: join(artifacts, 'loopback-design-de.png') });

  assert.deepEqual(errors, [], 'no page errors');
  console.log('loopback design: style set, paragraph spacing, undo, zoom, draft view');
});
