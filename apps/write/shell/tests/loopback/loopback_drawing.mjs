// A drawing's handles in Chromium against the real core behind the loopback
// host: a rounded rectangle drawn by dragging on the page with the Shapes
// tool gets the band's size, dragging its adjust handle changes its adjust
// value, Tab and an arrow key move the handle again, dragging the shape moves
// its anchor with one command and the rotate handle turns it. Each step
// reaches the core's document; then each is undone and the core's drawing is
// as it was before that step. Last, a click with the tool gives the preset's
// default size at the click point, and in a drawing canvas the tool adds a
// member, which a press selects and a drag moves.
// Run by CTest:
//   node loopback_drawing.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { coreInlines, idle, openEditorPage, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const EMU = 9525;

/** What the steps change of the core's one drawing; null without one. */
async function drawingState(page) {
  const [drawing] = await coreInlines(page, ['drawing']);
  if (!drawing) return null;
  const d = drawing.value;
  return {
    preset: d.preset,
    width: d.width,
    height: d.height,
    adjust: d.adjust ?? null,
    h: d.anchor?.h ?? null,
    v: d.anchor?.v ?? null,
    wrap: d.anchor?.wrap ?? 'inline',
    rotation: d.rotation ?? 0,
  };
}

/** The centre of an element on the screen. */
async function centreOf(locator) {
  const box = await locator.boundingBox();
  assert.ok(box, 'the element is on the screen');
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

/** Presses at a point, moves in steps to another and releases there. */
async function dragBetween(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
}

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url);
  const settled = async (what, accept) => {
    await idle(page);
    return until(() => drawingState(page), accept, what);
  };
  const steps = [];

  await editor.locator('p').first().click();
  await page.keyboard.type('Shapes are drawn on the page in front of this text.');
  await page.keyboard.press('Enter');
  await page.keyboard.type('A second paragraph.');
  await idle(page);
  steps.push(await drawingState(page));
  assert.equal(steps[0], null);
  const zoom = await editor.evaluate((el) => el.getBoundingClientRect().width / el.offsetWidth);

  // The Shapes tool: pick the rounded rectangle, then drag a band on the page.
  await page.getByRole('tab', { name: 'Insert' }).click();
  await page.getByTestId('insert-shapes').click();
  await page.locator('.fny-gallery-item[data-item="roundRect"]').click();
  await until(
    () => editor.evaluate((el) => [el.classList.contains('drawing-tool'), el.dataset.drawTool]),
    ([on, preset]) => on && preset === 'roundRect',
    'the draw tool running',
  );
  const para = await editor.locator('p').nth(1).boundingBox();
  const from = { x: para.x + 120, y: para.y + 40 };
  const to = { x: from.x + 180, y: from.y + 90 };
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.screenshot({ path: join(artifacts, 'loopback-drawing-band.png') });
  assert.equal(await page.locator('.draw-band').count(), 1, 'the band shows while drawing');
  await page.mouse.up();
  const drawn = await settled('the drawn rounded rectangle', (s) => s?.preset === 'roundRect');
  steps.push(drawn);
  assert.ok(Math.abs(drawn.width - (180 / zoom) * EMU) <= EMU, `width ${drawn.width}`);
  assert.ok(Math.abs(drawn.height - (90 / zoom) * EMU) <= EMU, `height ${drawn.height}`);
  assert.equal(drawn.wrap, 'inFront');
  assert.equal(drawn.h.relativeTo, 'column');
  assert.equal(drawn.v.relativeTo, 'paragraph');
  assert.equal(await page.locator('.draw-band').count(), 0, 'the band is gone');
  assert.equal(await editor.evaluate((el) => el.classList.contains('drawing-tool')), false);

  const wrap = editor.locator('.drawing-wrap.selected[data-preset="roundRect"]');
  const adjustHandle = wrap.locator('.drawing-adjust[data-adjust="0"]');
  await until(
    () => adjustHandle.count(),
    (n) => n === 1,
    'the adjust handle',
  );
  await page.screenshot({
    path: join(artifacts, 'loopback-drawing-handles.png'),
  });

  // Its adjust handle dragged to the right rounds the corners more.
  const grip = await centreOf(adjustHandle);
  await dragBetween(page, grip, { x: grip.x + 20, y: grip.y });
  const adjusted = await settled('the adjust value', (s) => typeof s?.adjust?.adj === 'number');
  steps.push(adjusted);
  assert.ok(adjusted.adjust.adj > 16667, `adj ${adjusted.adjust.adj} above the default`);

  // Tab focuses the handle, an arrow key moves it on.
  await page.keyboard.press('Tab');
  await until(
    () => adjustHandle.getAttribute('data-focused'),
    (f) => f === 'true',
    'focus',
  );
  await page.keyboard.press('Shift+ArrowRight');
  const nudged = await settled(
    'the nudged adjust value',
    (s) => (s?.adjust?.adj ?? 0) > adjusted.adjust.adj,
  );
  steps.push(nudged);
  await page.screenshot({
    path: join(artifacts, 'loopback-drawing-focused.png'),
  });
  await page.keyboard.press('Escape');
  await until(
    () => adjustHandle.getAttribute('data-focused'),
    (f) => f === null,
    'no focus',
  );

  // Dragging the shape moves its anchor; one undo takes the whole move back.
  const body = await centreOf(wrap);
  await dragBetween(page, body, { x: body.x + 60, y: body.y + 40 });
  const moved = await settled(
    'the moved anchor',
    (s) => s?.h?.place?.value !== nudged.h.place.value,
  );
  steps.push(moved);
  const dx = moved.h.place.value - nudged.h.place.value;
  const dy = moved.v.place.value - nudged.v.place.value;
  assert.ok(Math.abs(dx - (60 / zoom) * EMU) <= 6 * EMU, `moved ${dx} EMU across`);
  assert.ok(Math.abs(dy - (40 / zoom) * EMU) <= 6 * EMU, `moved ${dy} EMU down`);

  // The rotate handle dragged to the right of the centre turns it a quarter.
  const centre = await centreOf(wrap);
  const rotate = await centreOf(wrap.locator('.drawing-rotate'));
  await dragBetween(page, rotate, { x: centre.x + 150, y: centre.y });
  const turned = await settled('the rotation', (s) => s?.rotation !== 0);
  steps.push(turned);
  assert.ok(Math.abs(turned.rotation - 90) <= 1, `rotation ${turned.rotation}`);
  await until(
    () => wrap.locator('.drawing-frame').evaluate((el) => el.style.transform),
    (t) => t.startsWith('rotate('),
    'the frame turned with the drawing',
  );
  await page.screenshot({
    path: join(artifacts, 'loopback-drawing-rotated.png'),
  });

  // Each undo gives back the drawing as it was before that step.
  for (let i = steps.length - 2; i >= 0; i--) {
    await page.evaluate(() => window.__fennoryWrite.undo());
    await settled(`undo to step ${i}`, (s) => JSON.stringify(s) === JSON.stringify(steps[i]));
  }

  // A click with the tool gives the preset's default size at the click point.
  await page.getByRole('tab', { name: 'Insert' }).click();
  await page.getByTestId('insert-shapes').click();
  await page.locator('.fny-gallery-item[data-item="ellipse"]').click();
  await page.mouse.click(from.x, from.y);
  const clicked = await settled('the clicked ellipse', (s) => s?.preset === 'ellipse');
  assert.equal(clicked.width, 900000);
  assert.equal(clicked.height, 900000);
  assert.ok(Math.abs(clicked.h.place.value - drawn.h.place.value) <= EMU, 'at the click point');
  assert.ok(Math.abs(clicked.v.place.value - drawn.v.place.value) <= EMU, 'at the click point');

  // In a drawing canvas the tool adds a member; a press selects it, a drag moves it.
  await editor.locator('p').first().click();
  await page.keyboard.press('End');
  await page.getByTestId('insert-shapes').click();
  await page.getByTestId('insert-canvas').click();
  const canvasWrap = editor.locator('.drawing-wrap[data-kind="canvas"]');
  await until(
    () => canvasWrap.count(),
    (n) => n === 1,
    'the canvas',
  );
  const members = async () => {
    const canvas = (await coreInlines(page, ['drawing'])).find((i) => i.value.kind === 'canvas');
    return canvas ? (canvas.value.children ?? []) : null;
  };
  const c = await canvasWrap.boundingBox();
  await page.getByTestId('insert-shapes').click();
  await page.locator('.fny-gallery-item[data-item="ellipse"]').click();
  await dragBetween(page, { x: c.x + 20, y: c.y + 20 }, { x: c.x + 140, y: c.y + 100 });
  await idle(page);
  const [member] = await until(members, (m) => m?.length === 1, 'the canvas member');
  assert.equal(member.preset, 'ellipse');
  assert.ok(Math.abs(member.width - (120 / zoom) * EMU) <= EMU, `member width ${member.width}`);
  const memberEl = canvasWrap.locator('.drawing-member');
  const grip2 = await centreOf(memberEl);
  await page.mouse.click(grip2.x, grip2.y);
  await until(
    () => memberEl.getAttribute('class'),
    (k) => /member-selected/.test(k),
    'selected',
  );
  await dragBetween(page, grip2, { x: grip2.x + 30, y: grip2.y });
  await idle(page);
  await until(
    members,
    (m) => Math.abs(m?.[0]?.x - member.x - (30 / zoom) * EMU) <= EMU,
    'the member moved across the canvas',
  );
  await page.screenshot({
    path: join(artifacts, 'loopback-drawing-canvas.png'),
  });

  assert.deepEqual(errors, []);
  console.log(
    'loopback drawing: draw, adjust handle, Tab and arrow, move, rotate, undo, click, canvas member',
  );
});
