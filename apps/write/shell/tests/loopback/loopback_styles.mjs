// Styles and lists edited in Chromium against the real core behind the
// loopback host: a style created from the cursor's paragraph, modified,
// renamed and deleted from the Styles pane's menu; then a multilevel list
// applied to two paragraphs and its level given a new number format; then
// the Home gallery's style menu selects a style's scattered instances for
// the next style, and a linked style goes on a single word. Each
// step reaches the core's document, and undoing the steps one by one gives
// back every earlier state.
// Run by CTest:
//   node loopback_styles.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openEditorPage, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

/** What the steps change in the core's document: the custom styles and the paragraphs' numbering. */
function coreState(doc) {
  const styles = doc.styles.styles
    .filter((s) => s.custom)
    .map((s) => ({
      id: s.id,
      name: s.name,
      kind: s.kind,
      size: s.run?.size ?? null,
    }));
  const lists = doc.body
    .filter((b) => b.kind === 'paragraph')
    .map((b) => b.value.props?.numbering?.numId ?? 0);
  const levels = doc.numbering.defs.map((d) => d.levels[0]?.text ?? '');
  const paragraphs = doc.body.filter((b) => b.kind === 'paragraph');
  const paras = paragraphs.map((b) => b.value.props?.style ?? null);
  const runs = paragraphs.flatMap((b) =>
    b.value.inlines.filter((i) => i.kind === 'run' && i.value.style).map((i) => i.value.style),
  );
  return { styles, lists, levels, paras, runs };
}

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url, { width: 1600, height: 900 });
  const core = async () => coreState((await dispatch(page, { type: 'getDocument' })).ok.doc);
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  const reached = async (what, accept) => {
    await idle(page);
    return until(core, accept, what);
  };

  await editor.locator('p').first().click();
  await page.keyboard.type('Styled paragraph');
  await page.keyboard.press('Enter');
  await page.keyboard.type('First item');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Second item');
  const steps = [await reached('three paragraphs', (s) => s.lists.length === 3)];

  // Create a style from the first paragraph.
  await editor.locator('p').first().click();
  await page.getByTestId('more-styles').click();
  await page.getByRole('menuitem', { name: 'Create a Style…' }).click();
  const create = page.getByTestId('create-style-dialog');
  await create.getByLabel('Name').fill('Sty One');
  await create.getByRole('button', { name: 'OK' }).click();
  steps.push(
    await reached('the new style', (s) =>
      s.styles.some((x) => x.id === 'StyOne' && x.kind === 'linked'),
    ),
  );

  // The Styles pane through its shortcut; its menu modifies the style.
  await editor.focus();
  await page.keyboard.press('Control+Alt+Shift+S');
  const pane = page.getByTestId('styles-pane');
  await pane.waitFor();
  const styleMenu = async (entry) => {
    await pane.getByRole('button', { name: 'Options for Sty One' }).click();
    await page.getByRole('menuitem', { name: entry }).click();
  };
  await pane.getByLabel('Show', { exact: true }).selectOption('all');
  await styleMenu('Modify…');
  const modify = page.getByTestId('modify-style-dialog');
  await modify.getByLabel('Size (pt)').selectOption('18');
  await modify.getByRole('button', { name: 'Bold' }).click();
  await modify.getByRole('button', { name: 'OK' }).click();
  steps.push(
    await reached(
      'the modified size',
      (s) => s.styles.find((x) => x.id === 'StyOne')?.size === 1800,
    ),
  );

  await styleMenu('Rename…');
  await page.getByRole('dialog', { name: 'Rename Style' }).getByLabel('Name').fill('Sty Renamed');
  await page
    .getByRole('dialog', { name: 'Rename Style' })
    .getByRole('button', { name: 'OK' })
    .click();
  steps.push(
    await reached(
      'the new name',
      (s) => s.styles.find((x) => x.id === 'StyOne')?.name === 'Sty Renamed',
    ),
  );

  await pane.getByRole('button', { name: 'Options for Sty Renamed' }).click();
  await page.getByRole('menuitem', { name: 'Delete "Sty Renamed"…' }).click();
  await page.getByTestId('delete-style-dialog').getByRole('button', { name: 'Yes' }).click();
  steps.push(await reached('the style deleted', (s) => !s.styles.some((x) => x.id === 'StyOne')));

  // A multilevel list on the two last paragraphs, then a new number format for its level.
  await editor.locator('p').nth(1).click();
  await editor
    .locator('p')
    .nth(2)
    .click({ modifiers: ['Shift'] });
  await page.getByTestId('multilevel-gallery').click();
  await page.getByRole('button', { name: '1. 1.1. 1.1.1.' }).click();
  steps.push(
    await reached(
      'the multilevel list',
      (s) => s.lists[0] === 0 && s.lists[1] > 0 && s.lists[1] === s.lists[2],
    ),
  );
  await editor.locator('p').nth(2).click();
  await page.getByTestId('numbering-gallery').click();
  await page.getByRole('button', { name: 'Define New Number Format…' }).click();
  const format = page.getByTestId('number-format-dialog');
  await format.getByRole('textbox', { name: 'Number format' }).fill('Step %1:');
  await format.getByRole('button', { name: 'OK' }).click();
  steps.push(await reached('the new number format', (s) => s.levels.some((t) => t === 'Step %1:')));
  // The Home gallery's style menu: Heading 2 on the first and last paragraphs,
  // Select All of its two scattered instances, then Heading 1 set on both.
  const galleryItem = (id) => page.locator(`.fny-gallery [data-item="${id}"]`);
  for (const [n, text] of [
    [0, 'Styled paragraph'],
    [2, 'Second item'],
  ]) {
    await editor.getByText(text).click();
    await galleryItem('Heading2').click();
    steps.push(await reached(`Heading 2 on ${text}`, (s) => s.paras[n] === 'Heading2'));
  }
  await galleryItem('Heading2').click({ button: 'right' });
  await page.screenshot({ path: join(artifacts, 'loopback-style-menu.png') });
  await page.getByRole('menuitem', { name: 'Select All 2 Instances' }).click();
  await galleryItem('Heading1').click();
  steps.push(
    await reached(
      'Heading 1 on both instances',
      (s) => s.paras[0] === 'Heading1' && s.paras[2] === 'Heading1',
    ),
  );
  // The More styles panel offers the same menu; a press in it keeps the panel's menu usable.
  await page.getByTestId('more-styles').click();
  await page
    .getByTestId('more-styles-panel')
    .locator('[data-item="Normal"]')
    .click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'Modify…' }).click();
  await modify.waitFor();
  await modify.getByRole('button', { name: 'Cancel' }).click();
  assert.equal(await page.getByTestId('more-styles-panel').count(), 0);
  // A linked style on one word is its character twin on that word only.
  await editor.getByText('First item').dblclick({ position: { x: 8, y: 8 } });
  await galleryItem('Heading2').click();
  steps.push(
    await reached(
      'Heading 2 on one word',
      (s) => s.runs.includes('Heading2Char') && s.paras[1] !== 'Heading2',
    ),
  );
  await page.screenshot({ path: join(artifacts, 'loopback-styles.png') });

  // Each undo gives back the state before its step.
  for (let i = steps.length - 2; i >= 0; i--) {
    await editor.focus();
    await page.keyboard.press('Control+z');
    const state = await reached(`undo back to step ${i}`, (s) => same(s, steps[i]));
    assert.deepEqual(state, steps[i]);
  }
  assert.deepEqual(errors, []);
  console.log(
    'loopback styles: create, modify, rename, delete, multilevel list, number format, select all instances, linked style on a word, undo',
  );
});
