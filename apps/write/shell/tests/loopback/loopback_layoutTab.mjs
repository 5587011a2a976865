// The Layout tab against the real core behind the loopback host: a left
// indent typed with a decimal comma and a spacing after typed into the
// Paragraph boxes, and automatic hyphenation and a hyphenation zone chosen
// from the Hyphenation menu, each reach the core's document; the editor has
// the focus back after each box and unreadable text sends nothing; then each
// undo gives back the document as it was before that step, and the box shows
// the indent the undo restored.
// Run by CTest:
//   node loopback_layoutTab.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openEditorPage, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** What the steps change in the core: the first paragraph's indent and spacing, the settings. */
async function coreState(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  const first = doc.body.find((b) => b.kind === 'paragraph').value;
  return {
    indent: first.props?.indent?.left ?? null,
    after: first.props?.spacing?.after ?? null,
    auto: doc.settings?.autoHyphenation === true,
    zone: doc.settings?.hyphenationZone ?? null,
  };
}

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url, { width: 1600, height: 900 });
  await editor.click();
  await page.keyboard.type('Hyphenated paragraph');
  await page.evaluate(() => window.__fennoryWrite.idle());
  const settled = (what, accept) => until(() => coreState(page), accept, what);
  const states = [await coreState(page)];
  await page.getByRole('tab', { name: 'Layout' }).click();

  const editorFocused = () =>
    page.evaluate(() => document.activeElement?.closest('[data-testid="editor"]') !== null);
  const box = async (testId, text) => {
    const input = page.getByTestId(testId);
    await input.fill(text);
    await input.press('Enter');
    await until(editorFocused, (v) => v, `the editor focused after ${testId}`);
  };

  await box('layout-indent-left', '1,5');
  states.push(await settled('the left indent', (s) => s.indent === 850));
  const shownIndent = () => page.getByTestId('layout-indent-left').inputValue();
  await until(shownIndent, (v) => v === '1.5', 'the indent box showing the new indent');
  await box('layout-spacing-after', '6');
  states.push(await settled('the spacing after', (s) => s.after === 120 && s.indent === 850));
  // Unreadable text is ignored: nothing reaches the core.
  const ignored = page.getByTestId('layout-indent-right');
  await ignored.fill('abc');
  await ignored.press('Enter');
  await page.evaluate(() => window.__fennoryWrite.idle());
  assert.deepEqual(await coreState(page), states.at(-1), 'an unreadable indent changes nothing');

  await page.getByTestId('layout-hyphenation').click();
  await page.getByRole('menuitemradio', { name: 'Automatic' }).click();
  states.push(await settled('automatic hyphenation', (s) => s.auto));
  await page.getByTestId('layout-hyphenation').click();
  await page.getByRole('menuitemradio', { name: '1.27 cm' }).click();
  states.push(await settled('the hyphenation zone', (s) => s.zone === 720 && s.auto));
  assert.equal(
    await editor.getAttribute('data-hyphenate'),
    'auto',
    'the editor hyphenates automatically',
  );
  await page.screenshot({ path: join(artifacts, 'loopback-layout-tab.png') });

  for (let i = states.length - 2; i >= 0; i--) {
    await page.evaluate(() => window.__fennoryWrite.undo());
    const state = await settled(
      `undo to step ${i}`,
      (s) => JSON.stringify(s) === JSON.stringify(states[i]),
    );
    assert.deepEqual(state, states[i]);
  }
  await until(shownIndent, (v) => v === '0', 'the indent box following the undo');
  assert.deepEqual(errors, [], 'no page errors');
  console.log(
    'loopback layout tab: indent, spacing, hyphenation and zone reach the core, undo restores',
  );
});
