// The AI assistant against the real core behind the loopback host, with the
// local double of the AI services on 127.0.0.1: a rewritten paragraph
// replaces the original and one undo brings it back; a drafted table goes in
// after the selected paragraph as one table of the document; a picture of
// another document is described and gets the description as alt text. The page is
// served from a folder (FENNORY_LOOPBACK_DIST), so the double's origin is
// not held back by the embedded page's policy. Run by CTest:
//   node loopback_ai.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <document with a picture>
import { mkdirSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, until, withLoopback } from './loopback_harness.mjs';
import { startAiDouble } from '../../../web/browser/aiDouble.mjs';

const [server, modules, artifacts, pictureDocument] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** The body as the core holds it: each block's kind and text. */
async function body(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  const text = (p) =>
    p.inlines
      .filter((i) => i.kind === 'run')
      .map((i) => i.value.text)
      .join('');
  return doc.body.map((b) =>
    b.kind === 'paragraph'
      ? text(b.value)
      : b.kind === 'table'
        ? b.value.rows.map((r) => r.cells.map((c) => c.blocks.map((x) => text(x.value)).join('/')))
        : b.kind,
  );
}

const double = await startAiDouble();
try {
  await withLoopback({ server, modules }, async (context, url) => {
    const page = await context.newPage();
    await page.setViewportSize({ width: 1300, height: 800 });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.addInitScript((base) => {
      localStorage.setItem(
        'fennory.ai.settings',
        JSON.stringify({
          enabled: true,
          provider: 'openai',
          baseUrls: { openai: base },
          models: { openai: 'double-model' },
          visionModels: ['double-model'],
        }),
      );
    }, double.url + '/openai/v1');
    await page.goto(url);
    const editor = page.getByTestId('editor');
    await until(
      () => editor.count(),
      (n) => n === 1,
      'the editor',
    );
    await editor.click();
    await page.keyboard.type('Sales grew in every region.');
    await page.keyboard.press('Enter');
    await page.keyboard.type('North 5, South 3');
    await until(
      () => body(page),
      (b) => b.at(-1) === 'North 5, South 3',
      'the typed text in the core',
    );

    // Rewrite the first paragraph (the cursor's, nothing selected) and replace it.
    await page.locator('p', { hasText: 'Sales grew' }).click();
    await page.keyboard.press('Control+Shift+A');
    const pane = page.getByTestId('ai-pane');
    await until(
      () => pane.count(),
      (n) => n === 1,
      'the AI pane',
    );
    double.enqueue({ kind: 'text', text: 'Sales rose in all regions.' });
    await pane.getByRole('button', { name: 'Rewrite', exact: true }).click();
    const first = pane.getByTestId('ai-turn').first();
    await until(
      () => first.getAttribute('data-status'),
      (s) => s === 'done',
      'the rewrite',
    );
    await first.getByRole('button', { name: 'Replace selection' }).click();
    await until(
      () => body(page),
      (b) => b[0] === 'Sales rose in all regions.',
      'the rewrite in the core',
    );
    assert.deepEqual((await body(page)).slice(-2), [
      'Sales rose in all regions.',
      'North 5, South 3',
    ]);
    await editor.click();
    await page.keyboard.press('Control+z');
    await until(
      () => body(page),
      (b) => b[0] === 'Sales grew in every region.',
      'one undo restoring the original',
    );
    assert.deepEqual((await body(page)).slice(-2), [
      'Sales grew in every region.',
      'North 5, South 3',
    ]);

    // A table drafted from the second paragraph goes in after it.
    await page.locator('p', { hasText: 'North 5' }).click();
    double.enqueue({
      kind: 'tool',
      name: 'insert_table',
      input: {
        header: true,
        rows: [
          ['Region', 'Sales'],
          ['North', '5'],
          ['South', '3'],
        ],
      },
    });
    await pane.getByRole('button', { name: 'Make a table' }).click();
    const second = pane.getByTestId('ai-turn').nth(1);
    await until(
      () => second.getAttribute('data-status'),
      (s) => s === 'done',
      'the table',
    );
    await second.getByRole('button', { name: 'Insert table' }).click();
    const table = [
      ['Region', 'Sales'],
      ['North', '5'],
      ['South', '3'],
    ];
    const withTable = await until(
      () => body(page),
      (b) => JSON.stringify(b).includes(JSON.stringify(table)),
      'the table in the core',
    );
    assert.deepEqual(withTable[withTable.indexOf('North 5, South 3') + 1], table);
    await page.screenshot({ path: join(artifacts, 'loopback-ai.png') });

    // Another document ends the conversation; its picture is described and
    // the description becomes the picture's alt text.
    const bytes = readFileSync(pictureDocument).toString('base64');
    await page.evaluate(
      ([b, n]) => window.__fennoryWrite.openDocx(b, n),
      [bytes, basename(pictureDocument)],
    );
    await until(
      () => pane.getByTestId('ai-turn').count(),
      (n) => n === 0,
      'the conversation cleared',
    );
    const picture = editor.locator('img[data-media-id]').first();
    await until(
      () => picture.count(),
      (n) => n === 1,
      'the picture',
    );
    await picture.click();
    double.enqueue({ kind: 'text', text: 'Alt text: “A small picture.”' });
    await pane.getByRole('button', { name: 'Describe the picture' }).click();
    const described = pane.getByTestId('ai-turn').first();
    await until(
      () => described.getAttribute('data-status'),
      (s) => s === 'done',
      'the description',
    );
    const parts = double.requests.at(-1).body.messages.at(-1).content;
    assert.equal(parts[0].type, 'image_url');
    assert.match(parts[0].image_url.url, /^data:image\/(png|jpeg);base64,/);
    await described.getByRole('button', { name: 'Set as alt text' }).click();
    const alts = async () => {
      const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
      return JSON.stringify(doc.body).match(/"alt":"[^"]*"/g) ?? [];
    };
    await until(alts, (a) => a.includes('"alt":"A small picture."'), 'the alt text in the core');
    await page.screenshot({ path: join(artifacts, 'loopback-ai-picture.png') });
    assert.deepEqual(errors, []);
    console.log(
      'loopback ai: a rewrite replaced and undone, a table inserted, a picture described, against the core',
    );
  });
} finally {
  await double.close();
}
