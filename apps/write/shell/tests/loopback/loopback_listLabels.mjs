// The list labels the page shows after Enter, Backspace, undo and redo, in
// Chromium against the real core behind the loopback host, on a document of
// numbered lists python-docx writes (numbered_document.py): a multi-level
// list (1., 1.1, a)), a second list interleaved with it, a list restarting
// at 1 and continued across a table and into one of its cells, and a
// numbered paragraph in a footnote the page puts in. After each
// key every paragraph's label in the editor must be the core's, so a label
// the page leaves behind or puts on the wrong paragraph fails. Run by CTest:
//   node loopback_listLabels.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { dispatch, idle, openEditorPage, openFile, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const file = join(artifacts, 'numbered.docx');
execFileSync('/usr/bin/python3', [
  join(dirname(fileURLToPath(import.meta.url)), 'numbered_document.py'),
  file,
]);

const text = (p) => p.inlines.map((i) => i.value.text ?? '').join('');

/** Each paragraph of the body (table cells included) and then of the notes, as its text and label, in the core. */
async function coreLabels(page) {
  const out = [];
  const walk = (blocks) => {
    for (const b of blocks) {
      if (b.kind === 'paragraph') out.push([text(b.value), b.value.listLabel ?? '']);
      else if (b.kind === 'table')
        for (const row of b.value.rows) for (const cell of row.cells) walk(cell.blocks);
    }
  };
  const { doc } = (await dispatch(page, { type: 'getDocument' })).ok;
  walk(doc.body);
  for (const note of doc.notes ?? []) walk(note.blocks);
  return out;
}

/** The same as the editor draws it. */
const editorLabels = (page) =>
  page.evaluate(() => {
    const out = [];
    const { view } = window.__fennoryWrite;
    view.state.doc.descendants((node, pos) => {
      if (!node.isTextblock) return true;
      out.push([node.textContent, view.nodeDOM(pos)?.getAttribute('data-label') ?? '']);
      return false;
    });
    return out;
  });

async function agree(page, what) {
  await idle(page);
  const core = await coreLabels(page);
  assert.deepEqual(await editorLabels(page), core, `${what}: the editor shows the core's labels`);
  return core;
}

/** Enter at the end of the paragraph holding `target`, then Backspace, undo twice and redo twice. */
async function keys(page, editor, what, target, count) {
  await editor.locator('p', { hasText: target }).first().click();
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  const entered = await agree(page, `Enter after ${what}`);
  assert.equal(entered.length, count + 1, `Enter after ${what} adds a paragraph`);
  await page.keyboard.press('Backspace');
  await agree(page, `Backspace after ${what}`);
  for (const key of ['Control+z', 'Control+z', 'Control+y', 'Control+y']) {
    await page.keyboard.press(key);
    await agree(page, `${key} after ${what}`);
  }
}

const cases = [
  ['an item at the second level of a multi-level list', 'Multi one one'],
  ['an item at the third level (a letter)', 'Multi letter'],
  ['an item of the list interleaved with it', 'Roman one'],
  ['the first item of a restarted list', 'Restart one'],
  ['the item in a table cell of a list around the table', 'Cell item'],
  ['the item after the table', 'Restart after table'],
];

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url);
  await openFile(page, file);
  const start = await agree(page, 'opened');
  // The document numbers as it is meant to: the check below compares against a real list.
  assert.deepEqual(
    start.filter(([, label]) => label).map(([t, label]) => `${label} ${t}`),
    [
      '1. Multi one',
      '1.1 Multi one one',
      '1.2 Multi one two',
      'a) Multi letter',
      'I. Roman one',
      '2. Multi two',
      'II. Roman two',
      '3. Multi three',
      '1. Restart one',
      '2. Restart two',
      '3. Cell item',
      '4. Restart after table',
      '5. Restart last',
    ],
  );
  for (const [what, target] of cases) {
    await keys(page, editor, what, target, start.length);
    // Back to the document as it was for the next case.
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+z');
    assert.deepEqual(await agree(page, `undoing ${what}`), start);
  }
  // A footnote whose paragraph is numbered.
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  const end = doc.body.find((b) => b.kind === 'paragraph' && text(b.value) === 'The end');
  await page.evaluate(
    (block) =>
      window.__fennoryWrite.run({
        type: 'insertFootnote',
        block,
        offset: 7,
        text: 'Note item',
        kind: 'foot',
      }),
    end.value.id,
  );
  // Numbered as the list of the body's last items, as a note pasted from them is.
  const note = (await dispatch(page, { type: 'getDocument' })).ok.doc.notes[0];
  const numbered = {
    kind: 'paragraph',
    value: {
      id: note.blocks[0].value.id,
      props: { numbering: { numId: 92, level: 0 } },
      inlines: [{ kind: 'run', value: { text: 'Note item' } }],
    },
  };
  await page.evaluate(
    (command) => window.__fennoryWrite.run(command),
    { type: 'replaceNote', id: note.id, blocks: [numbered] },
  );
  const noted = await agree(page, 'a numbered footnote');
  await keys(page, editor, 'a numbered paragraph in a footnote', 'Note item', noted.length);
  assert.deepEqual(errors, []);
});
