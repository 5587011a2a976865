// An editing round in Chromium against the real core behind the loopback
// host: a corpus document handed over at launch, typed into, split, made a
// bulleted list, undone and saved; the saved file is checked by outside
// judges (unzip, xmllint) and read back by our own reader through the
// core's "openDocx". The document is a copy, so the corpus is never written.
// Run by CTest:
//   node loopback_edit.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <document.docx>
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, corpusDocument] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const folder = mkdtempSync(join(tmpdir(), 'fennory-edit-'));
const name = basename(corpusDocument);
const file = join(folder, name);
copyFileSync(corpusDocument, file);
// The corpus is read-only, and a read-only file is never saved over: the
// copy is the user's own, writable file.
chmodSync(file, 0o644);
const original = readFileSync(file);

/** Each paragraph of the body as its text and list membership. */
function paragraphs(doc) {
  return doc.body
    .filter((b) => b.kind === 'paragraph')
    .map(({ value }) => ({
      text: value.inlines
        .filter((i) => i.kind === 'run')
        .map((i) => i.value.text)
        .join(''),
      listed: value.props?.numbering != null,
    }));
}

try {
  await withLoopback({ server, modules, args: [file] }, async (context, url) => {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(url);
    const title = () => page.evaluate(() => fetch('./__title').then((r) => r.json()));
    const editor = page.getByTestId('editor');

    // The page takes the launch document and the window is named after it.
    await until(title, (t) => t === `${name} – Fennory Write`, 'the title of the opened document');
    const opened = paragraphs((await dispatch(page, { type: 'getDocument' })).ok.doc);
    const last = opened.at(-1).text;
    assert.ok(last.length > 0, 'the document ends with a paragraph of text');
    await until(() => editor.textContent(), (t) => t?.includes(last.trim()), 'the launch document in the editor');

    const paragraph = editor.locator('p', { hasText: last.trim() });
    await paragraph.click();
    await page.keyboard.press('End');
    await page.keyboard.type('a');
    await until(title, (t) => t === `• ${name} – Fennory Write`, 'the title of the changed document');
    await page.keyboard.press('Enter');
    await page.keyboard.type('b');
    await page.keyboard.press('Control+Shift+Digit8');
    await until(() => editor.locator('ul > li').count(), (n) => n === 1, 'the bulleted paragraph');
    // The editor shows the list before the core has applied the page's queued
    // commands: ask the core until it has them.
    const expected = [
      { text: last + 'a', listed: false },
      { text: 'b', listed: true },
    ];
    const listed = await until(
      async () => paragraphs((await dispatch(page, { type: 'getDocument' })).ok.doc).slice(-2),
      (tail) => JSON.stringify(tail) === JSON.stringify(expected),
      'the core to hold the typed list item',
    );
    assert.deepEqual(listed, expected);
    await page.keyboard.press('Control+z');
    await until(() => editor.locator('ul > li').count(), (n) => n === 0, 'the list undone');
    await page.keyboard.press('Control+s');
    await until(title, (t) => t === `${name} – Fennory Write`, 'the title of the saved document');
    await page.screenshot({ path: join(artifacts, 'loopback-edit.png') });

    // The saved file, as outside judges and our reader see it.
    const saved = readFileSync(file);
    assert.ok(!saved.equals(original), 'the save wrote the file');
    execFileSync('unzip', ['-tq', file]);
    execFileSync('sh', ['-c', `unzip -p "$1" word/document.xml | xmllint --noout -`, 'sh', file]);
    const reread = await dispatch(page, {
      type: 'openDocx',
      bytesBase64: saved.toString('base64'),
      name,
    });
    assert.equal(reread.ok?.type, 'opened', JSON.stringify(reread).slice(0, 500));
    assert.deepEqual(paragraphs(reread.ok.doc), [
      ...opened.slice(0, -1),
      { text: last + 'a', listed: false },
      { text: 'b', listed: false },
    ]);
    assert.deepEqual(errors, []);
    console.log(`loopback edit: ${name} opened at launch, edited, saved and read back`);
  });
} finally {
  rmSync(folder, { recursive: true, force: true });
}
