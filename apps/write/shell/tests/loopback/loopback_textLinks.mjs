// Linked text boxes and the Text group of Shape Format in Chromium against
// the real core behind the loopback host: two text boxes are inserted, the
// first linked to the second with Create Link and a press on the second,
// and more text typed into the first than it holds: the rest shows in the
// second box and the core's document holds the chain, the text staying in
// the first box. Break Link, a shape style, Align Text Middle and Resize
// shape to fit text each reach the core's document, and undo restores each.
// Run by CTest:
//   node loopback_textLinks.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { coreInlines, openEditorPage, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** The core's drawings standing in body paragraphs, in document order. */
async function coreDrawings(page) {
  return (await coreInlines(page, ['drawing'])).map((i) => i.value);
}

const boxText = (drawing) =>
  (drawing.text?.blocks ?? [])
    .filter((b) => b.kind === 'paragraph')
    .map((b) => b.value.inlines.map((i) => (i.kind === 'run' ? i.value.text : '')).join(''))
    .join('\n');

const chains = async (page) => (await coreDrawings(page)).map((d) => d.chain ?? null);

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors } = await openEditorPage(context, url);

  // Three small inline text boxes in the first paragraph.
  await page.evaluate(async () => {
    const controller = window.__fennoryWrite;
    const block = controller.view.state.doc.firstChild.attrs.id;
    for (const offset of [0, 1, 2])
      await controller.run({
        type: 'insertDrawing',
        block,
        offset,
        kind: 'textBox',
        preset: 'rect',
        width: 1_800_000,
        height: 420_000,
      });
    await controller.idle();
  });
  await until(
    async () => (await coreDrawings(page)).length,
    (n) => n === 3,
    'three text boxes in the core',
  );
  const wraps = page.locator('.ProseMirror .drawing-wrap');
  await until(
    () => wraps.count(),
    (n) => n === 3,
    'three text boxes on screen',
  );

  /** Node-selects the nth drawing of the main editor and shows the Shape Format tab. */
  const selectBox = async (n) => {
    await page.evaluate((index) => {
      const dom = document.querySelector('.ProseMirror');
      const found = [];
      dom.editor.state.doc.descendants((node, pos) => {
        if (node.type.name === 'drawing') found.push(pos);
      });
      dom.editor.commands.setNodeSelection(found[index]);
    }, n);
    await page.locator('[role="tab"][data-tab="shapeFormat"]').click();
  };
  const idle = () => page.evaluate(() => window.__fennoryWrite.idle());
  const undo = async () => {
    await page.evaluate(() => window.__fennoryWrite.undo());
    await idle();
  };

  /** Create Link on box `from`, then a press on box `to`. */
  const link = async (from, to) => {
    await selectBox(from);
    await page.getByTestId('shape-create-link').click();
    await until(
      () => page.locator('.ProseMirror.linking-text-box').count(),
      (n) => n === 1,
      'linking mode',
    );
    await wraps.nth(to).click();
    await idle();
    assert.equal(await page.locator('.ProseMirror.linking-text-box').count(), 0, 'the mode ends');
  };
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  const one = { id: 1, seq: 0 };
  const two = { id: 1, seq: 1 };
  const three = { id: 1, seq: 2 };

  await selectBox(0);
  assert.equal(await page.getByTestId('shape-break-link').isDisabled(), true, 'no chain yet');
  await link(0, 1);
  await until(
    () => chains(page),
    (c) => same(c, [one, two, null]),
    'the chain in the core',
  );
  assert.equal(await wraps.nth(0).getAttribute('data-chain'), 'head');
  assert.equal(await wraps.nth(1).getAttribute('data-chain'), 'follower');

  // The third box cannot link to the second: that one is already linked.
  await link(2, 1);
  await until(
    () => page.evaluate(() => window.__fennoryWrite.state.toasts.map((t) => t.message)),
    (m) => m.includes('The chosen text box already receives text from another text box.'),
    'the refusal shown',
  );
  assert.ok(same(await chains(page), [one, two, null]), 'nothing changed');
  await page.evaluate(() =>
    window.__fennoryWrite.state.toasts.forEach((t) => window.__fennoryWrite.dismissToast(t.id)),
  );

  // Linking the chain's last box to the empty third extends the chain.
  await link(1, 2);
  await until(
    () => chains(page),
    (c) => same(c, [one, two, three]),
    'the chain of three in the core',
  );

  // A second link from the first box is refused without a press: it already links on.
  await selectBox(0);
  assert.equal(await page.getByTestId('shape-create-link').isDisabled(), true, 'has a successor');

  // More text than the first box holds continues in the second.
  // About three lines at this width: two fit in the first box.
  const words = 'The quick brown fox jumps over the lazy dog again and again the quick brown fox';
  await wraps.nth(0).locator('[data-testid="drawing-text"] p').first().click();
  await page.keyboard.type(words);
  await idle();
  const typed = await until(
    () => coreDrawings(page),
    (d) => boxText(d[0]) === words,
    'the typed text in the first box',
  );
  assert.equal(boxText(typed[1]), '', 'the second box holds no text of its own');
  assert.equal(boxText(typed[2]), '', 'nor does the third');
  await until(
    () => wraps.nth(0).locator('.drawing-text').getAttribute('data-chain-overflow'),
    (v) => v === '1',
    'the first box to overflow',
  );
  const copy = wraps.nth(1).locator('.chain-host .chain-copy');
  await until(
    () => copy.getAttribute('data-from'),
    (from) => Number(from) > 0,
    'the second box to show the lines after the first box',
  );
  assert.ok((await copy.textContent()).includes('quick brown'), 'the copy holds the text');
  // The text of one and a half boxes leaves the third empty.
  assert.equal(await wraps.nth(2).locator('.chain-host *').count(), 0, 'the third box is empty');
  // The first box's caret, at the end of the text, shows in the second box.
  await until(
    () => wraps.nth(1).locator('.chain-host .chain-caret').count(),
    (n) => n === 1,
    'the caret drawn in the second box',
  );
  await page.screenshot({ path: join(artifacts, 'loopback-textLinks.png') });

  // A click on the second box's first line puts the cursor into the first box's text there.
  const hostBox = await wraps.nth(1).locator('.chain-host').boundingBox();
  await page.mouse.click(hostBox.x + 2, hostBox.y + 6);
  await page.keyboard.type('#');
  const clicked = await until(
    () => coreDrawings(page),
    (d) => boxText(d[0]).includes('#'),
    'the letter typed through the second box',
  );
  const at = boxText(clicked[0]).indexOf('#');
  assert.ok(at > 0 && at < words.length, 'typed inside the text, not at its end: ' + at);
  assert.equal(boxText(clicked[1]), '', 'still nothing stored in the second box');

  // Undo the letter and the typing, then both links.
  await page.keyboard.press('Escape');
  await undo();
  await until(
    () => coreDrawings(page),
    (d) => !boxText(d[0]).includes('#'),
    'the letter undone',
  );
  await undo();
  await until(
    () => coreDrawings(page),
    (d) => boxText(d[0]) === '',
    'the typing undone',
  );
  await undo();
  await until(
    () => chains(page),
    (c) => same(c, [one, two, null]),
    'the second link undone',
  );
  await undo();
  await until(
    () => chains(page),
    (c) => c.every((x) => x === null),
    'the first link undone',
  );
  await page.evaluate(() => window.__fennoryWrite.redo());
  await until(
    () => chains(page),
    (c) => same(c, [one, two, null]),
    'the link redone',
  );

  // Break Link at the first box unlinks both; undo brings the chain back.
  await until(
    () => wraps.nth(1).getAttribute('data-chain'),
    (v) => v === 'follower',
    'the redone follower',
  );
  await selectBox(0);
  await page.getByTestId('shape-break-link').click();
  await until(
    () => chains(page),
    (c) => c.every((x) => x === null),
    'the chain broken',
  );
  assert.equal(await wraps.nth(1).getAttribute('data-chain'), null);
  await undo();
  await until(
    () => chains(page),
    (c) => c[0]?.seq === 0 && c[1]?.seq === 1,
    'the chain back',
  );

  // A shape style sets fill, outline and text colour.
  const before = (await coreDrawings(page))[0];
  await selectBox(0);
  await page.getByTestId('shape-styles').click();
  await page.screenshot({ path: join(artifacts, 'loopback-shapeStyles.png') });
  await page.locator('.fny-shape-style-grid [data-item="light-accent2"]').click();
  const styled = await until(
    async () => (await coreDrawings(page))[0],
    (d) => d.fill?.kind === 'solid' && d.fill.value.kind === 'theme',
    'the style in the core',
  );
  assert.deepEqual(styled.fill, {
    kind: 'solid',
    value: { kind: 'theme', value: { slot: 'accent2', tint: 0.8 } },
  });
  assert.deepEqual(styled.line, {
    fill: {
      kind: 'solid',
      value: { kind: 'theme', value: { slot: 'accent2', tint: 0 } },
    },
    width: 12700,
  });
  assert.deepEqual(styled.textColor, {
    kind: 'theme',
    value: { slot: 'dark1', tint: 0 },
  });
  await undo();
  await until(
    async () => (await coreDrawings(page))[0],
    (d) => JSON.stringify(d.fill) === JSON.stringify(before.fill),
    'the style undone',
  );

  // Align Text Middle.
  await selectBox(0);
  await page.getByTestId('shape-align-text').click();
  assert.equal(
    await page.getByRole('menuitemradio', { name: 'Top' }).getAttribute('aria-checked'),
    'true',
    'top until aligned',
  );
  await page.getByRole('menuitemradio', { name: 'Center' }).click();
  await until(
    async () => (await coreDrawings(page))[0].text?.verticalAlign,
    (v) => v === 'center',
    'the text centred in the core',
  );
  await undo();
  await until(
    async () => (await coreDrawings(page))[0].text?.verticalAlign,
    (v) => v === undefined,
    'the alignment undone',
  );

  // Resize shape to fit text.
  await selectBox(0);
  await page.getByRole('checkbox', { name: 'Resize shape to fit text' }).check();
  await until(
    async () => (await coreDrawings(page))[0].text?.autofit,
    (v) => v === 'resize',
    'the box fitting its text in the core',
  );
  await undo();
  await until(
    async () => (await coreDrawings(page))[0].text?.autofit,
    (v) => v === undefined,
    'the fitting undone',
  );

  assert.deepEqual(errors, [], 'no page errors');
  const toasts = await page.evaluate(() => window.__fennoryWrite.state.toasts);
  assert.deepEqual(toasts, [], 'no error toasts');
});
console.log('loopback_textLinks: ok');
