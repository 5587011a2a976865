// Pictures and drawings edited in Chromium against the real core behind the
// loopback host: a PNG chosen from the Insert tab's file chooser is inserted
// at its natural size, resized with a corner handle, cropped with a crop
// handle, given square wrapping from the Picture Format tab, and a text box
// is inserted from the Text Box menu; a rectangle is inserted at the cursor
// from the Shapes gallery's draw tool, filled red from the Shape Format tab, brought in front of the
// text and aligned right to the margin. Each step reaches the core's document;
// then each is undone and the core's picture is as it was before that step.
// A file that is not a picture is refused and nothing is inserted.
// Run by CTest:
//   node loopback_pictures.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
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
const EMU = 9525;

/** The pictures and drawings of the core's body, in order. */
const coreObjects = async (page) =>
  (await coreInlines(page, ['image', 'drawing'])).map((i) => ({
    ...i.value,
    inline: i.kind,
  }));

/** What a step changes of a picture: size, crop and wrap. */
const pictureState = (objects) => {
  const p = objects.find((o) => o.inline === 'image');
  return p
    ? {
        width: p.width,
        height: p.height,
        crop: p.format?.crop ?? null,
        wrap: p.anchor?.wrap ?? 'inline',
        drawings: objects.filter((o) => o.inline === 'drawing').length,
        shapes: objects
          .filter((o) => o.inline === 'drawing' && (o.kind ?? 'shape') === 'shape')
          .map((o) => ({
            preset: o.preset,
            fill: o.fill ?? null,
            wrap: o.anchor?.wrap ?? 'inline',
            h: o.anchor?.h ?? null,
          })),
      }
    : null;
};

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url);
  const settled = async (what, accept) => {
    await idle(page);
    return until(async () => pictureState(await coreObjects(page)), accept, what);
  };

  await editor.locator('p').first().click();
  await page.keyboard.type('Pictures flow with the text around them. ');
  await idle(page);

  // A 200 x 100 PNG drawn by the browser itself.
  const png = await canvasPng(page, 200, 100, [
    ['#2563eb', 0, 0, 200, 100],
    ['#f59e0b', 0, 0, 20, 100],
  ]);

  // A damaged file is refused with a message; nothing reaches the core.
  await choosePicture(page, 'broken.png', Buffer.from('not a picture at all'));
  await until(
    () => page.getByText('“broken.png” cannot be read as a picture').count(),
    (n) => n === 1,
    'the damaged-picture message',
  );
  assert.equal(pictureState(await coreObjects(page)), null, 'a damaged picture is not inserted');

  await choosePicture(page, 'chart.png', png);
  const steps = [
    await settled('the inserted picture', (s) => s?.width === 200 * EMU && s.height === 100 * EMU),
  ];
  const picture = editor.locator('.inline-image-wrap').first();
  await picture.click();
  await until(
    () => picture.evaluate((el) => el.classList.contains('selected')),
    (v) => v,
    'the picture selected',
  );

  // Dragging the corner handle 50 px to the right keeps the aspect ratio.
  const drag = async (locator, dx, dy) => {
    const box = await locator.boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 3 });
    await page.mouse.move(x + dx, y + dy, { steps: 3 });
    await page.mouse.up();
  };
  await drag(picture.locator('[data-handle="se"]'), 50, 0);
  steps.push(
    await settled('the resized picture', (s) => s.width === 250 * EMU && s.height === 125 * EMU),
  );

  // Cropping 10 % from the left keeps the scale: the picture becomes 225 px wide.
  await page.getByRole('tab', { name: 'Picture Format' }).click();
  await page.getByTestId('picture-crop').first().click();
  await until(
    () => picture.evaluate((el) => el.classList.contains('cropping')),
    (v) => v,
    'the crop session',
  );
  await drag(picture.locator('[data-crop="w"]'), 25, 0);
  await page.keyboard.press('Enter');
  steps.push(
    await settled(
      'the cropped picture',
      (s) =>
        Math.abs((s.crop?.left ?? 0) - 10000) <= 100 &&
        Math.abs(s.width / EMU - 225) < 1 &&
        s.height === 125 * EMU,
    ),
  );

  // The committed crop leaves the picture selected, so its tools stay.
  await until(
    () =>
      picture.evaluate(
        (el) => el.classList.contains('selected') && !el.classList.contains('cropping'),
      ),
    (v) => v,
    'the picture selected after cropping',
  );
  await page.getByTestId('picture-wrap').click();
  await page.getByRole('menuitemradio', { name: 'Square' }).click();
  steps.push(await settled('square wrapping', (s) => s.wrap === 'square'));
  await until(
    () => editor.locator('.inline-image-wrap.floating[data-wrap="square"]').count(),
    (n) => n === 1,
    'the floating picture',
  );

  await editor.locator('p').first().click();
  await page.keyboard.press('End');
  await page.getByRole('tab', { name: 'Insert' }).click();
  await page.getByTestId('insert-text-box').click();
  await page.getByRole('menuitem', { name: 'Simple Text Box' }).click();
  steps.push(await settled('the text box', (s) => s.drawings === 1));
  const drawing = (await coreObjects(page)).find((o) => o.inline === 'drawing');
  assert.equal(drawing.width, 5 * 360000);
  assert.equal(drawing.height, 2.5 * 360000);
  assert.equal(drawing.kind, 'textBox');

  // A rectangle from the Shapes gallery, at its default size at the cursor (Enter), selected.
  await editor.locator('p').first().click();
  await page.keyboard.press('End');
  await insertShapeAtCaret(page, 'rect', join(artifacts, 'loopback-shapes-gallery.png'));
  steps.push(
    await settled('the rectangle', (s) => s.shapes.length === 1 && s.shapes[0].preset === 'rect'),
  );
  const rect = (await coreObjects(page)).find((o) => o.preset === 'rect' && !o.kind);
  assert.equal(rect.width, 2.5 * 360000);
  assert.equal(rect.height, 2.5 * 360000);
  await until(
    () =>
      editor.locator('.drawing-wrap.selected[data-kind="shape"][data-preset="rect"] path').count(),
    (n) => n > 0,
    'the selected rectangle drawn from its outline',
  );

  // Its fill from the Shape Format tab.
  await page.getByRole('tab', { name: 'Shape Format' }).click();
  await page.getByTestId('shape-fill').click();
  await page.getByPlaceholder('RRGGBB').fill('FF0000');
  await page.locator('.fny-color-panel').getByRole('button', { name: 'Apply' }).click();
  steps.push(
    await settled(
      'the red fill',
      (s) =>
        s.shapes[0]?.fill?.kind === 'solid' &&
        s.shapes[0].fill.value?.kind === 'rgb' &&
        s.shapes[0].fill.value.value === 'FF0000',
    ),
  );
  await until(
    () =>
      editor
        .locator('.drawing-wrap[data-kind="shape"][data-preset="rect"] path')
        .first()
        .getAttribute('fill'),
    (f) => /ff0000|255, 0, 0/i.test(f ?? ''),
    'the rectangle drawn red',
  );
  await until(
    () =>
      page
        .getByTestId('shape-fill')
        .locator('.fny-color-bar')
        .evaluate((el) => el.style.background),
    (b) => /255, 0, 0|ff0000/i.test(b),
    'the Shape Fill button showing red',
  );

  // In front of the text, from Bring Forward.
  await page.getByTestId('arrange-forward').click();
  await page.getByRole('menuitem', { name: 'Bring in Front of Text' }).click();
  steps.push(await settled('the rectangle in front', (s) => s.shapes[0]?.wrap === 'inFront'));

  // Aligned right to the margin from Align.
  await page.getByTestId('arrange-align').click();
  await page.getByRole('menuitem', { name: 'Align Right' }).click();
  steps.push(
    await settled(
      'the rectangle aligned right',
      (s) =>
        s.shapes[0]?.h?.relativeTo === 'margin' &&
        s.shapes[0].h.place?.kind === 'align' &&
        s.shapes[0].h.place.value === 'right',
    ),
  );
  await page.screenshot({ path: join(artifacts, 'loopback-pictures.png') });

  // Each undo gives back the picture as it was before that step.
  for (let i = steps.length - 2; i >= 0; i--) {
    await page.evaluate(() => window.__fennoryWrite.undo());
    await settled(`undo to step ${i}`, (s) => JSON.stringify(s) === JSON.stringify(steps[i]));
  }
  assert.deepEqual(errors, []);
  console.log(
    'loopback pictures: insert, refuse damaged, resize, crop, square wrap, text box, shape, fill, in front, align, undo',
  );
});
