// The Picture Format tab against the real core behind the loopback host: a
// PNG chosen from the Insert tab's file chooser gets a picture style, a
// correction, a recolouring, a shadow, a star shape and a 1:1 aspect crop, and its
// paragraph is centred from the picture align toggles. Each step reaches the
// core's document (the image's format) and shows on the picture; then each
// is undone and the core's picture is as it was before that step. Deleting
// the picture removes it from the core; undo brings it back.
// Run by CTest:
//   node loopback_pictureFormat.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import {
  canvasPng,
  choosePicture,
  coreInlines,
  idle,
  openEditorPage,
  until,
  withLoopback,
} from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const EMU = 9525;

/** The first picture of the core's body with its paragraph's alignment, or null. */
async function corePicture(page) {
  const [image] = await coreInlines(page, ['image']);
  if (!image) return null;
  const { width, height, format = null } = image.value;
  return {
    width,
    height,
    format,
    align: image.paragraph.props?.alignment ?? null,
  };
}

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url);
  const settled = async (what, accept) => {
    await idle(page);
    return until(() => corePicture(page), accept, what);
  };

  await editor.locator('p').first().click();
  await page.keyboard.type('A formatted picture: ');
  await idle(page);
  // A 200 x 100 PNG drawn by the browser itself.
  const png = await canvasPng(page, 200, 100, [
    ['#2563eb', 0, 0, 200, 100],
    ['#f59e0b', 0, 0, 40, 100],
  ]);
  await choosePicture(page, 'photo.png', png);
  const steps = [
    await settled('the inserted picture', (p) => p?.width === 200 * EMU && p.format === null),
  ];
  const picture = editor.locator('.inline-image-wrap').first();
  const frame = picture.locator('.picture-frame');
  await picture.click();
  await page.getByRole('tab', { name: 'Picture Format' }).click();
  const selected = () =>
    until(
      () => picture.evaluate((el) => el.classList.contains('selected')),
      (v) => v,
      'the picture still selected',
    );

  // A picture style: a black 6 pt frame, drawn as the frame's outline.
  await page.getByTestId('picture-styles').click();
  await page.screenshot({
    path: join(artifacts, 'loopback-picture-styles.png'),
  });
  await page.locator('.fny-gallery-item[data-item="simpleBlack"]').click();
  steps.push(
    await settled(
      'the picture style',
      (p) =>
        p.format?.border?.width === 76200 &&
        p.format.border.fill?.kind === 'solid' &&
        p.format.border.fill.value?.value === '000000',
    ),
  );
  await until(
    () => frame.evaluate((el) => getComputedStyle(el).outlineWidth),
    (w) => w === '8px',
    'the black frame drawn',
  );
  await selected();

  // A correction: brightness +20 %, contrast −20 %, filtering the image.
  await page.getByTestId('picture-corrections').click();
  await page.screenshot({
    path: join(artifacts, 'loopback-picture-corrections.png'),
  });
  await page.locator('.fny-gallery-item[data-item="20000:-20000"]').click();
  steps.push(
    await settled(
      'the correction',
      (p) => p.format?.brightness === 20000 && p.format.contrast === -20000,
    ),
  );
  await selected();

  // A recolouring, on top of the correction.
  await page.getByTestId('picture-color').click();
  await page.getByRole('menuitemradio', { name: 'Sepia' }).click();
  steps.push(
    await settled(
      'the recolouring',
      (p) => p.format?.recolor === 'sepia' && p.format.brightness === 20000,
    ),
  );
  await until(
    () => picture.locator('img').evaluate((el) => el.style.filter),
    (f) => f === 'brightness(1.2) contrast(0.8) sepia(1)',
    'the image filtered',
  );

  // The menus show what is set: the recolouring checked, the style's border weight checked.
  await page.getByTestId('picture-color').click();
  assert.equal(
    await page.getByRole('menuitemradio', { name: 'Sepia' }).getAttribute('aria-checked'),
    'true',
  );
  await page.keyboard.press('Escape');
  await page.getByTestId('picture-border-weight').click();
  assert.equal(
    await page.getByRole('menuitemradio', { name: '6 pt' }).getAttribute('aria-checked'),
    'true',
  );
  await page.keyboard.press('Escape');

  // Picture Effects: the shadow toggles on.
  await page.getByTestId('picture-effects').click();
  await page.getByRole('menuitemradio', { name: 'Shadow' }).click();
  steps.push(await settled('the shadow', (p) => p.format?.shadow === true));

  // Crop to Shape: a star, which CSS cannot round, clips the frame with the core's outline.
  await page.getByRole('button', { name: 'Crop options' }).click();
  await page.getByRole('menuitem', { name: 'Crop to Shape' }).click();
  await page.locator('.fny-shape-library [data-item="star5"]').click();
  steps.push(await settled('the star geometry', (p) => p.format?.geometry === 'star5'));
  await until(
    () => frame.evaluate((el) => el.style.clipPath),
    (c) => /^url\("?#fny-picture-clip-\d+"?\)$/.test(c),
    'the frame clipped to the star',
  );
  assert.ok((await frame.locator('clipPath path').count()) > 0, 'the clip path holds the outline');
  await selected();

  // Aspect Ratio 1:1 crops 2:1 centred, keeping the scale, and opens the crop session.
  await page.getByRole('button', { name: 'Crop options' }).click();
  await page.screenshot({
    path: join(artifacts, 'loopback-picture-crop-menu.png'),
  });
  await page.locator('.fny-gallery-item[data-item="1:1"]').click();
  steps.push(
    await settled(
      'the 1:1 crop',
      (p) =>
        p.format?.crop?.left === 25000 &&
        p.format.crop.right === 25000 &&
        p.width === 100 * EMU &&
        p.height === 100 * EMU &&
        p.format.shadow === true,
    ),
  );
  await until(
    () => picture.evaluate((el) => el.classList.contains('cropping')),
    (v) => v,
    'the crop session after the aspect crop',
  );
  await page.keyboard.press('Enter');
  await selected();

  // The paragraph holding the picture centred from its align toggle, which then shows pressed.
  await page.getByRole('button', { name: 'Center', exact: true }).click();
  steps.push(await settled('the centred paragraph', (p) => p.align === 'center'));
  await until(
    () =>
      page
        .getByRole('button', { name: 'Center', exact: true })
        .first()
        .getAttribute('aria-pressed'),
    (v) => v === 'true',
    'the centre toggle pressed',
  );
  await page.screenshot({
    path: join(artifacts, 'loopback-picture-format.png'),
  });

  // Delete picture removes it from the core; undo brings it back as it was.
  await selected();
  await page.getByTestId('picture-delete').click();
  await settled('the deleted picture', (p) => p === null);
  await page.evaluate(() => window.__fennoryWrite.undo());
  await settled('the picture back', (p) => JSON.stringify(p) === JSON.stringify(steps.at(-1)));

  // Each undo gives back the picture as it was before that step.
  for (let i = steps.length - 2; i >= 0; i--) {
    await page.evaluate(() => window.__fennoryWrite.undo());
    await settled(`undo to step ${i}`, (p) => JSON.stringify(p) === JSON.stringify(steps[i]));
  }
  assert.deepEqual(errors, []);
  console.log(
    'loopback picture format: style, correction, recolor, shadow, crop to shape, aspect crop, align, delete, undo',
  );
});
