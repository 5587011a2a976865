// The Insert tab's Field and Page number menus against the real core behind
// the loopback host: quick fields typed into a paragraph reach the core's
// document with their kind, picture and the result the page computed, and
// a page number put at the top and bottom of the page lands in the
// document's header and footer text, kept once it is there. In German the
// date field takes the German picture.
// Run by CTest:
//   node loopback_insertMenus.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const core = async (page) => (await dispatch(page, { type: 'getDocument' })).ok.doc;

/** The fields of the core's first paragraph: kind record and cached text. */
const coreFields = async (page) =>
  (await core(page)).body[0].value.inlines
    .filter((i) => i.kind === 'field')
    .map((i) => ({ kind: i.value.kind, cached: i.value.cached ?? '' }));

const LABELS = {
  en: {
    insert: 'Insert',
    date: 'Date',
    company: 'Company',
    picture: 'M/d/yyyy',
    top: 'Top of Page',
    bottom: 'Bottom of Page',
    here: 'Current Position',
  },
  de: {
    insert: 'Einfügen',
    date: 'Datum',
    company: 'Firma',
    picture: 'dd.MM.yyyy',
    top: 'Seitenanfang',
    bottom: 'Seitenende',
    here: 'Aktuelle Position',
  },
};

await withLoopback({ server, modules }, async (context, url) => {
  const errors = [];
  for (const lang of ['en', 'de']) {
    const l = LABELS[lang];
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.setViewportSize({ width: 1400, height: 900 });
    await openReady(page, url, lang);
    await page.getByTestId('editor').click();
    await page.keyboard.type('Fields: ');
    await page.evaluate(() => window.__fennoryWrite.idle());
    const insert = async (menu, name) => {
      await page.getByRole('tab', { name: l.insert, exact: true }).click();
      await page.getByTestId(menu).click();
      if (menu === 'field-menu' && name === l.date)
        await page.screenshot({
          path: join(artifacts, `field-menu-${lang}.png`),
        });
      await page.getByRole('menuitem', { name, exact: true }).click();
      await page.evaluate(() => window.__fennoryWrite.idle());
    };
    await insert('field-menu', l.date);
    await insert('field-menu', l.company);
    await insert('page-number-menu', l.here);
    const today = await page.evaluate((de) => {
      const now = new Date();
      const [d, m, y] = [now.getDate(), now.getMonth() + 1, now.getFullYear()];
      const two = (n) => String(n).padStart(2, '0');
      return de ? `${two(d)}.${two(m)}.${y}` : `${m}/${d}/${y}`;
    }, lang === 'de');
    const fields = await until(
      () => coreFields(page),
      (f) => f.length === 3,
      'three fields in the core',
    );
    // In the order inserted: the caret moves past each new field.
    assert.deepEqual(
      fields.map((f) => f.kind),
      [
        { kind: 'date', value: { format: l.picture } },
        { kind: 'docProperty', value: { name: 'Company' } },
        { kind: 'page' },
      ],
    );
    assert.equal(fields[0].cached, today, 'the date as the page shows it');
    assert.equal(fields[2].cached, '1', 'the page number of the first page');
    // A page number at the top, asked for twice, is put there once.
    await insert('page-number-menu', l.top);
    await insert('page-number-menu', l.top);
    await insert('page-number-menu', l.bottom);
    const doc = await until(
      () => core(page),
      (c) => c.page.footerText === '{PAGE}',
      'the footer text with a page number',
    );
    assert.equal(doc.page.headerText, '{PAGE}');
    const story = doc.sections[0].headers.default[0].value.inlines;
    assert.deepEqual(
      story.map((i) => i.kind === 'field' && i.value.kind.kind),
      ['page'],
      'the header holds one page-number field',
    );
    await page.screenshot({ path: join(artifacts, `fields-${lang}.png`) });
    await page.close();
  }
  assert.deepEqual(errors, []);
});
