// Layout › Columns against the real core behind the loopback host, on a
// document of bulleted and numbered lists over three pages
// (tests/desktop/layout_documents.py): after Two, the core's section has two
// columns, every list paragraph still shows its label and every sheet's
// body shows text, the second's too; after One, the labels are still there.
// Run by CTest:
//   node loopback_columns.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { dispatch, idle, openEditorPage, openFile, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
// Debian's own interpreter: python3-docx is installed for it.
execFileSync('/usr/bin/python3', [
  join(dirname(fileURLToPath(import.meta.url)), '..', 'desktop', 'layout_documents.py'),
  artifacts,
  'lists',
]);

/**
 * The list paragraphs shown, those with a label, and what each sheet's body
 * shows; `paged` only when one finished layout stood through the whole probe:
 * a layout published meanwhile moves the view (it keeps the caret in place)
 * and the probe would look at the wrong sheet.
 */
function shown(page) {
  return page.evaluate(async () => {
    const editor = document.querySelector('[data-testid="editor"]');
    const items = [...editor.querySelectorAll('p[data-style^="List"]')];
    const layout = editor.fennoryLayout;
    const finished = editor.dataset.pagination === 'done';
    const sheets = layout?.sheets ?? [];
    const surface = editor.closest('.write-page');
    const scroll = editor.closest('.write-scroll');
    const zoom = surface.getBoundingClientRect().width / surface.offsetWidth || 1;
    const bodies = [];
    for (const sheet of sheets) {
      scroll.scrollTop +=
        surface.getBoundingClientRect().top +
        sheet.bodyTop * zoom -
        scroll.getBoundingClientRect().top -
        40;
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const base = surface.getBoundingClientRect();
      // Probe both halves of the body every few pixels: what is hit is what is seen.
      const words = new Set();
      for (const x of [0.25, 0.75])
        for (let y = sheet.bodyTop + 4; y < sheet.bodyBottom - 4; y += 12) {
          const hit = document.elementFromPoint(
            base.left + base.width * x,
            base.top + y * zoom,
          );
          const block = hit && editor.contains(hit) ? hit.closest('p') : null;
          if (block?.textContent.trim()) words.add(block.textContent.trim().slice(0, 30));
        }
      bodies.push(words.size);
    }
    return {
      items: items.length,
      labeled: items.filter((p) => p.dataset.label).length,
      bodies,
      paged: finished && editor.dataset.pagination === 'done' && editor.fennoryLayout === layout,
      columns: editor.querySelector('.section-columns') !== null,
    };
  });
}

const columnCount = async (page) =>
  (await dispatch(page, { type: 'getDocument' })).ok.doc.sections?.[0]?.columns?.count ?? 1;

async function choose(page, name) {
  await page.getByRole('tab', { name: 'Layout' }).click();
  await page.getByTestId('layout-columns').click();
  await page.getByRole('menuitemradio', { name }).click();
  await idle(page);
}

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors } = await openEditorPage(context, url, { width: 1400, height: 1000 });
  await openFile(page, join(artifacts, 'lists.docx'));
  const before = await until(
    () => shown(page),
    (s) => s.paged && s.items > 80 && s.bodies.length >= 3,
    'the lists laid out on their pages',
  );
  assert.equal(before.labeled, before.items, 'every list paragraph shows its label');

  await choose(page, 'Two');
  await until(() => columnCount(page), (n) => n === 2, 'two columns in the core');
  const two = await until(
    () => shown(page),
    (s) => s.paged && s.columns && s.bodies.length > 0,
    'the lists laid out in two columns',
  );
  await page.screenshot({ path: join(artifacts, 'loopback-columns-two.png') });
  assert.equal(two.items, before.items);
  assert.equal(two.labeled, two.items, 'every list paragraph shows its label in two columns');
  assert.deepEqual(
    two.bodies.map((n, i) => (n > 0 ? 0 : i + 1)).filter(Boolean),
    [],
    `sheets whose body shows nothing: ${JSON.stringify(two.bodies)}`,
  );

  await choose(page, 'One');
  await until(() => columnCount(page), (n) => n === 1, 'one column in the core');
  const one = await until(
    () => shown(page),
    (s) => s.paged && !s.columns && s.bodies.length === before.bodies.length,
    'the lists laid out in one column again',
  );
  assert.equal(one.labeled, one.items, 'every list paragraph shows its label in one column');
  assert.deepEqual(errors, [], 'no page errors');
  console.log(
    `loopback columns: ${before.bodies.length} sheets in one column, ${two.bodies.length} in two, ` +
      `${two.labeled} list labels kept`,
  );
});
