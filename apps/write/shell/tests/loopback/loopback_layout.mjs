// Positioning objects in Chromium against the real core behind the loopback
// host: a PNG is inserted and given square wrapping from the Layout Options
// button beside it; the Layout dialog (Position › More Layout Options…)
// places it 2.5 cm right of the margin and 1 cm below it with a locked
// anchor, and the core's anchor says so; undo gives back the anchor it had.
// A rectangle is then turned right by 90° and flipped horizontally from the
// Shape Format tab's Rotate menu, and the core's drawing carries both.
// Run by CTest:
//   node loopback_layout.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import {
  canvasPng,
  choosePicture,
  coreInlines,
  idle,
  insertShapeAtCaret,
  openEditorPage,
  until,
  withLoopback,
} from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** The pictures and drawings of the core's body, in order. */
const coreObjects = async (page) =>
  (await coreInlines(page, ['image', 'drawing'])).map((i) => ({
    ...i.value,
    inline: i.kind,
  }));

/** What the steps change: the picture's anchor and the drawing's turn. */
const state = (objects) => {
  const picture = objects.find((o) => o.inline === 'image');
  const drawing = objects.find((o) => o.inline === 'drawing');
  const a = picture?.anchor;
  return {
    picture: picture
      ? a
        ? { wrap: a.wrap, h: a.h, v: a.v, locked: a.locked === true }
        : 'inline'
      : null,
    drawing: drawing
      ? {
          rotation: drawing.rotation ?? 0,
          flipH: drawing.flipH === true,
          flipV: drawing.flipV === true,
        }
      : null,
  };
};
const pos = (relativeTo, kind, value) => ({
  relativeTo,
  place: { kind, value },
});
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url);
  const settled = async (what, accept) => {
    await idle(page);
    return until(async () => state(await coreObjects(page)), accept, what);
  };

  await editor.locator('p').first().click();
  await page.keyboard.type('A picture placed by its layout. ');
  await idle(page);
  await choosePicture(
    page,
    'green.png',
    await canvasPng(page, 160, 120, [['#16a34a', 0, 0, 160, 120]]),
  );
  await settled('the inserted picture', (s) => s.picture === 'inline');
  const picture = editor.locator('.inline-image-wrap').first();
  await picture.click();

  // Square wrapping from the Layout Options button beside the picture.
  const button = page.getByTestId('layout-options-button');
  await button.waitFor();
  const [pictureBox, buttonBox] = [await picture.boundingBox(), await button.boundingBox()];
  assert.ok(
    Math.abs(buttonBox.x - (pictureBox.x + pictureBox.width + 6)) <= 2,
    `the button 6 px right of the picture (${JSON.stringify([pictureBox, buttonBox])})`,
  );
  await button.click();
  await page.getByTestId('layout-options-menu').waitFor();
  await page.screenshot({
    path: join(artifacts, 'loopback-layout-options-menu.png'),
  });
  await page
    .getByTestId('layout-options-menu')
    .getByRole('menuitemradio', { name: 'Square' })
    .click();
  const square = await settled('square wrapping', (s) => s.picture?.wrap === 'square');
  await page.screenshot({
    path: join(artifacts, 'loopback-layout-square.png'),
  });

  // The Layout dialog from the Position menu.
  await page.getByRole('tab', { name: 'Picture Format' }).click();
  await page.getByTestId('arrange-position').click();
  await page.getByRole('menuitem', { name: 'More Layout Options…' }).click();
  const dialog = page.getByTestId('layout-dialog');
  await dialog.waitFor();
  await dialog.getByTestId('layout-h-absolute').check();
  await dialog.getByTestId('layout-hAbs').fill('2,5');
  await dialog.getByTestId('layout-hAbsTo').selectOption('margin');
  await dialog.getByTestId('layout-v-absolute').check();
  await dialog.getByTestId('layout-vAbs').fill('x');
  assert.equal(await dialog.getByRole('button', { name: 'OK' }).isDisabled(), true);
  await dialog.getByTestId('layout-vAbs').fill('1');
  await dialog.getByTestId('layout-vAbsTo').selectOption('margin');
  await dialog.getByLabel('Lock anchor').check();
  await page.screenshot({
    path: join(artifacts, 'loopback-layout-dialog.png'),
  });
  await dialog.getByRole('button', { name: 'OK' }).click();
  await settled('the anchor from the dialog', (s) =>
    same(s.picture, {
      wrap: 'square',
      h: pos('margin', 'offset', 900000),
      v: pos('margin', 'offset', 360000),
      locked: true,
    }),
  );
  assert.equal(await dialog.count(), 0, 'the dialog closed');

  await page.evaluate(() => window.__fennoryWrite.undo());
  await settled('undo gives back the anchor', (s) => same(s.picture, square.picture));

  // A rectangle turned and flipped from the Rotate menu, inserted in the text
  // beside the floating picture.
  await editor.getByText('placed by its layout').click();
  await page.keyboard.press('End');
  await insertShapeAtCaret(page, 'rect');
  await settled('the rectangle', (s) => s.drawing !== null);
  await page.getByRole('tab', { name: 'Shape Format' }).click();
  await page.getByTestId('shape-rotate').click();
  await page.getByRole('menuitem', { name: 'Rotate Right 90°' }).click();
  await settled('the rectangle turned', (s) => s.drawing?.rotation === 90);
  await page.getByTestId('shape-rotate').click();
  await page.getByRole('menuitem', { name: 'Flip Horizontal' }).click();
  await settled('the rectangle flipped', (s) =>
    same(s.drawing, { rotation: 90, flipH: true, flipV: false }),
  );
  await page.screenshot({
    path: join(artifacts, 'loopback-layout-rotate.png'),
  });
  await page.evaluate(() => window.__fennoryWrite.undo());
  await settled('undo takes the flip back', (s) =>
    same(s.drawing, { rotation: 90, flipH: false, flipV: false }),
  );
  assert.deepEqual(errors, []);
  console.log('loopback layout: layout options wrap, layout dialog anchor, undo, rotate, flip');
});
