// The File view in Chromium against the real core behind the loopback host:
// it opens from the File button and from Alt+F; its Info page shows the
// launch document's properties and word count and sends an edited title to
// the core; every template the page serves opens through "newFromTemplate"
// and the New gallery makes a memo; Options stores an editing option; the
// language select turns the page German; Privacy removes the local copies.
// Run by CTest:
//   node loopback_backstage.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <document.docx>
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, corpusDocument] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const folder = mkdtempSync(join(tmpdir(), 'fennory-backstage-'));
const name = basename(corpusDocument);
const file = join(folder, name);
copyFileSync(corpusDocument, file);

// The first paragraph of each template, in the edition of its file.
const templates = {
  'letter.dotx': '[Your Name]',
  'letter.de.dotx': '[Dein Name]',
  'memo.dotx': 'Memo',
  'memo.de.dotx': 'Aktennotiz',
  'minutes.dotx': 'Meeting Minutes',
  'minutes.de.dotx': 'Besprechungsprotokoll',
  'report.dotx': '[Report Title]',
  'report.de.dotx': '[Titel des Berichts]',
};

const firstText = (doc) =>
  doc.body
    .find((b) => b.kind === 'paragraph')
    .value.inlines.filter((i) => i.kind === 'run')
    .map((i) => i.value.text)
    .join('');

try {
  await withLoopback({ server, modules, args: [file] }, async (context, url) => {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(url);
    const title = () => page.evaluate(() => fetch('./__title').then((r) => r.json()));
    await until(title, (t) => t === `${name} – Fennory Write`, 'the launch document');
    const backstage = page.getByTestId('backstage');

    // Opening and closing.
    await page.locator('.fny-file').click();
    await backstage.waitFor();
    assert.equal(
      await page
        .getByTestId('recent')
        .getByTestId('recent-entry')
        .first()
        .textContent()
        .then((t) => t.includes(name)),
      true,
    );
    await page.keyboard.press('Escape');
    await backstage.waitFor({ state: 'detached' });
    await page.getByTestId('editor').click();
    await page.keyboard.press('Alt+f');
    await backstage.waitFor();

    // Info: the properties and statistics of the open document.
    await page.getByTestId('backstage-info').click();
    const info = page.getByTestId('info-panel');
    await info.waitFor();
    const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
    const stats = (await dispatch(page, { type: 'statistics' })).ok.stats;
    assert.equal(await info.getByTestId('info-field-author').inputValue(), doc.properties.author);
    await until(
      () => info.getByTestId('info-words').textContent(),
      (t) => t === String(stats.words),
      'the word count',
    );
    await until(
      () => info.getByTestId('info-paragraphs').textContent(),
      (t) => t === String(stats.paragraphs),
      'the paragraph count',
    );
    assert.equal(await info.getByTestId('info-type').textContent(), 'Word Document (.docx)');
    await page.screenshot({ path: join(artifacts, 'backstage-info.png') });
    await info.getByTestId('info-field-title').fill('  Quoted blocks  ');
    await info.getByTestId('info-field-title').press('Enter');
    await until(
      async () => (await dispatch(page, { type: 'getDocument' })).ok.doc.properties.title,
      (t) => t === 'Quoted blocks',
      'the trimmed title in the core',
    );

    // Options: the Settings dialog, whose General page leads to the word
    // processor's options; an editing option is stored.
    await page.getByTestId('backstage-options').click();
    const settings = page.getByTestId('settings-dialog');
    await settings.locator('[data-page="general"]').click();
    await settings.getByRole('button', { name: 'Word processor options…' }).click();
    const options = page.getByTestId('write-options');
    await options.waitFor();
    await options.getByTestId('options-proofing').click();
    await options.getByLabel('Ordinals (1st) with superscript').check();
    await options.getByRole('button', { name: 'OK' }).click();
    await options.waitFor({ state: 'detached' });
    const stored = await page.evaluate(() => localStorage.getItem('fennory.write.options'));
    assert.equal(JSON.parse(stored).autoCorrect.ordinals, true);

    // New › Memo makes an unnamed document from the English memo, after
    // asking about the changed title.
    // The gallery takes the focus from the closing File view: Escape closes it.
    const gallery = page.getByTestId('new-gallery');
    for (const escape of [true, false]) {
      await page.locator('.fny-file').click();
      await page.getByTestId('backstage-new').click();
      await gallery.waitFor();
      if (escape) {
        await page.keyboard.press('Escape');
        await gallery.waitFor({ state: 'detached' });
      }
    }
    await page.getByTestId('new-memo').click();
    await page.getByTestId('confirm-discard').getByRole('button', { name: "Don't save" }).click();
    const editor = page.getByTestId('editor');
    await until(
      () => editor.textContent(),
      (t) => t?.includes('[Recipient names]'),
      'the memo in the editor',
    );
    await until(title, (t) => t === 'Untitled – Fennory Write', 'the unnamed memo');
    await page.screenshot({ path: join(artifacts, 'new-memo.png') });

    // Every template the page serves opens through the controller's newFromTemplate.
    for (const [template, first] of Object.entries(templates)) {
      const made = await page.evaluate(async (file) => {
        const bytes = new Uint8Array(await (await fetch('./templates/' + file)).arrayBuffer());
        let binary = '';
        for (const b of bytes) binary += String.fromCharCode(b);
        return window.__fennoryWrite.newFromTemplate(btoa(binary), file);
      }, template);
      assert.equal(made, true, template);
      const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
      assert.equal(firstText(doc), first, template);
      await until(
        () => editor.textContent(),
        (t) => t?.startsWith(first),
        `${template} in the editor`,
      );
    }

    // The interface language, on the Language page of Options: German at once.
    await page.locator('.fny-file').click();
    await page.getByTestId('backstage-options').click();
    await settings.locator('[data-page="language"]').click();
    await settings.getByRole('option', { name: /Deutsch/ }).click();
    await until(
      () => settings.locator('[data-page="language"]').textContent(),
      (t) => t === 'Sprache',
      'the German Settings dialog',
    );
    await page.keyboard.press('Escape');
    await settings.waitFor({ state: 'detached' });
    await page.locator('.fny-file').click();
    assert.equal(await page.getByTestId('backstage-language').inputValue(), 'de');
    await until(
      () => page.getByTestId('backstage-home').textContent(),
      (t) => t === 'Start',
      'German texts',
    );
    assert.equal(await backstage.getAttribute('aria-label'), 'Datei');
    await page.getByTestId('backstage-info').click();
    await until(
      () => info.getByTestId('info-type').textContent(),
      (t) => t === 'Word-Dokument (.docx)',
      'the German Info page',
    );
    await page.screenshot({ path: join(artifacts, 'backstage-de.png') });

    // Privacy: the local copies go, and the lists with them.
    await page.getByTestId('backstage-home').click();
    await page.getByTestId('privacy-remove').click();
    await page.getByTestId('privacy-removed').waitFor();
    await until(
      () => page.getByTestId('recent').textContent(),
      (t) => t.includes('Keine zuletzt verwendeten Dateien'),
      'the emptied recent list',
    );
    const left = await page.evaluate(() => window.__FENNORY_BRIDGE__.invoke('recovery_list', {}));
    assert.deepEqual(left, []);
    assert.deepEqual(errors, []);
  });
  console.log('backstage: opens, Info, Options, templates, New memo, German, Privacy');
} finally {
  rmSync(folder, { recursive: true, force: true });
}
