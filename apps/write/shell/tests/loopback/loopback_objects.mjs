// Several drawings arranged in Chromium against the real core behind the
// loopback host: two shapes are inserted from the Shapes gallery and brought
// in front of the text, the second is moved aside with the arrow keys, a
// Shift+click adds it to the selection of the first, and Group makes them
// one group drawing with both members where they were; Ungroup gives back
// two drawings at the same places and Regroup groups them again. Each step
// reaches the core's document,
// and each undo gives back the document of the step before.
// Run by CTest:
//   node loopback_objects.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import {
  coreInlines,
  idle,
  insertShapeAtCaret,
  openEditorPage,
  until,
  withLoopback,
} from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const EMU = 9525;
const NUDGES = 8;
const NUDGE_EMU = Math.round(12.48 * EMU);

/** The drawings of the core's body, in order: kind, members and where the anchor puts them. */
async function coreDrawings(page) {
  return (await coreInlines(page, ['drawing'])).map(({ value: d }) => ({
    kind: d.kind ?? 'shape',
    preset: d.preset,
    wrap: d.anchor?.wrap ?? 'inline',
    x: d.anchor?.h?.place?.kind === 'offset' ? d.anchor.h.place.value : null,
    y: d.anchor?.v?.place?.kind === 'offset' ? d.anchor.v.place.value : null,
    members: (d.children ?? []).map((c) => ({
      preset: c.preset,
      x: c.x ?? 0,
      y: c.y ?? 0,
    })),
  }));
}

/** Within two pixels: places are read back from the page. */
const near = (a, b) => a !== null && b !== null && Math.abs(a - b) <= 2 * EMU;

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url);
  const steps = [await coreDrawings(page)];
  const settled = async (what, accept) => {
    await idle(page);
    const state = await until(() => coreDrawings(page), accept, what).catch(async (error) => {
      await page.screenshot({
        path: join(artifacts, 'loopback-objects-failed.png'),
      });
      throw new Error(`${error.message}; page errors: ${JSON.stringify(errors)}`);
    });
    steps.push(state);
    return state;
  };

  await editor.locator('p').first().click();
  await page.keyboard.type('Shapes float in front of this text. ');
  await idle(page);
  steps[0] = await coreDrawings(page);

  for (const [preset, count] of [
    ['rect', 1],
    ['ellipse', 2],
  ]) {
    await editor.locator('p').first().click();
    await page.keyboard.press('End');
    await insertShapeAtCaret(page, preset);
    await settled(`the ${preset}`, (s) => s.length === count && s.at(-1).preset === preset);
    await page.getByRole('tab', { name: 'Shape Format' }).click();
    await page.getByTestId('arrange-forward').click();
    await page.getByRole('menuitem', { name: 'Bring in Front of Text' }).click();
    await settled(`the ${preset} in front`, (s) => s.at(-1)?.wrap === 'inFront');
  }

  // The ellipse, still selected, moves right one press at a time.
  const start = steps.at(-1)[1];
  for (let i = 1; i <= NUDGES; i++) {
    await page.keyboard.press('ArrowRight');
    await settled(`the ellipse moved ${i} times`, (s) => near(s[1].x, start.x + i * NUDGE_EMU));
  }
  const apart = steps.at(-1);
  assert.ok(near(apart[1].y, start.y), 'the arrows keep the ellipse level');

  // A click goes into the rectangle's text and Escape selects the rectangle itself;
  // then the ellipse is added with Shift.
  await editor.locator('.drawing-wrap[data-preset="rect"]').click();
  await page.keyboard.press('Escape');
  await until(
    () => editor.locator('.drawing-wrap.selected[data-preset="rect"]').count(),
    (n) => n === 1,
    'the rectangle selected',
  );
  await editor.locator('.drawing-wrap[data-preset="ellipse"]').click({ modifiers: ['Shift'] });
  await until(
    () => editor.locator('.drawing-wrap.fny-object-extra[data-preset="ellipse"]').count(),
    (n) => n === 1,
    'the ellipse shown selected beside the rectangle',
  );
  assert.equal(await editor.locator('.drawing-wrap.selected[data-preset="rect"]').count(), 1);
  await page.screenshot({
    path: join(artifacts, 'loopback-objects-selected.png'),
  });

  await page.getByRole('tab', { name: 'Shape Format' }).click();
  await page.getByTestId('arrange-group').click();
  await page.getByRole('menuitem', { name: 'Group', exact: true }).click();
  const grouped = await settled('one group of two', (s) => s.length === 1 && s[0].kind === 'group');
  const [group] = grouped;
  assert.deepEqual(
    group.members.map((m) => m.preset),
    ['rect', 'ellipse'],
  );
  assert.ok(near(group.x, apart[0].x) && near(group.y, apart[0].y), 'the group where they were');
  assert.ok(near(group.members[1].x, apart[1].x - apart[0].x), 'the ellipse where it was');
  await page.screenshot({
    path: join(artifacts, 'loopback-objects-grouped.png'),
  });

  await page.getByTestId('arrange-group').click();
  await page.getByRole('menuitem', { name: 'Ungroup' }).click();
  const ungrouped = await settled('two drawings again', (s) => s.length === 2);
  for (const [i, was] of apart.entries()) {
    assert.equal(ungrouped[i].preset, was.preset);
    assert.equal(ungrouped[i].wrap, 'inFront');
    assert.ok(near(ungrouped[i].x, was.x) && near(ungrouped[i].y, was.y), `${was.preset} in place`);
  }

  // Regroup finds the same two again, after the core has answered.
  await page.getByTestId('arrange-group').click();
  await page.getByRole('menuitem', { name: 'Regroup' }).click();
  const regrouped = await settled('the group again', (s) => s.length === 1);
  assert.deepEqual(regrouped, grouped);

  // Each undo gives back the document of the step before.
  for (let i = steps.length - 2; i >= 0; i--) {
    await page.evaluate(() => window.__fennoryWrite.undo());
    await idle(page);
    await until(
      () => coreDrawings(page),
      (s) => JSON.stringify(s) === JSON.stringify(steps[i]),
      `undo to step ${i}`,
    );
  }
  assert.deepEqual(errors, []);
  console.log('loopback objects: two shapes, arrows, shift+click, group, ungroup, regroup, undo');
});
