// The font and paragraph dialogs and the ruler in Chromium against the real
// core behind the loopback host: the Font dialog (Ctrl+D) sets a font, a size,
// a colour and small capitals on a selection; the Paragraph dialog sets a left
// indent and space before; a tab stop is added by a click on the ruler and
// dragged along it. After each step the core's document shows the change and
// Ctrl+Z gives back the document as it was. Last, every dialog is shown in
// English and German for screenshots. Run by CTest:
//   node loopback_dialogs.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

/** The core's first paragraph: its own properties and its runs. */
async function firstParagraph(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  const value = doc.body.find((b) => b.kind === 'paragraph').value;
  return {
    props: value.props ?? {},
    runs: value.inlines
      .filter((i) => i.kind === 'run')
      .map((i) => ({ text: i.value.text, props: i.value.props ?? {} })),
  };
}

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1280, height: 900 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await openReady(page, url, 'en');
  const editor = page.getByTestId('editor');
  await editor.locator('p').first().click();
  await page.keyboard.type('Format me');
  await idle(page);
  const selection = () =>
    page.evaluate(() => {
      const { from, to } = document.querySelector('[data-testid="editor"]').editor.state.selection;
      return to - from;
    });
  // The editor reads the browser's selection a moment later; a dialog opened
  // before would miss it, so the keys are pressed until the editor has it.
  const selectLine = () =>
    until(
      async () => {
        await editor.focus();
        await page.keyboard.press('Home');
        await page.keyboard.press('Shift+End');
        await page.waitForTimeout(50);
        return selection();
      },
      (n) => n === 'Format me'.length,
      'the selected line',
    );

  /** Runs a step, waits for the core to show it, then undoes it and waits for the state before. */
  const step = async (what, act, shows) => {
    await idle(page);
    const before = await firstParagraph(page);
    await act();
    const after = await until(() => firstParagraph(page), shows, what).catch(async (error) => {
      await page.screenshot({ path: join(artifacts, 'dialogs-failure.png') });
      throw error;
    });
    await idle(page);
    await editor.focus();
    await page.keyboard.press('Control+z');
    await until(
      () => firstParagraph(page),
      (p) => same(p, before),
      `undo of ${what}`,
    );
    return after;
  };

  const font = await step(
    'the font dialog',
    async () => {
      await selectLine();
      await page.keyboard.press('Control+d');
      const dialog = page.getByTestId('font-dialog');
      await dialog.getByRole('combobox', { name: 'Font', exact: true }).selectOption('Georgia');
      await dialog.getByLabel('Size (pt)').fill('14');
      await dialog.getByLabel('Small caps').check();
      await dialog.getByTestId('font-dialog-color').click();
      await page.locator('.fny-color-cell[title*="FF0000"]').click();
      await dialog.getByRole('button', { name: 'OK' }).click();
    },
    (p) => {
      const r = p.runs[0]?.props ?? {};
      return r.size === 1400 && r.smallCaps === true && r.color?.value === 'FF0000';
    },
  );
  assert.deepEqual(font.runs[0].props.font, {
    kind: 'named',
    value: 'Georgia',
  });
  assert.equal(font.runs[0].text, 'Format me');

  const paragraph = await step(
    'the paragraph dialog',
    async () => {
      await page.getByRole('button', { name: 'Paragraph settings' }).click();
      const dialog = page.getByTestId('paragraph-dialog');
      await dialog.getByLabel('Left (cm)').fill('2');
      await dialog.getByLabel('Before (pt)').fill('12');
      await dialog.getByRole('button', { name: 'OK' }).click();
    },
    (p) => p.props.indent?.left === 1134 && p.props.spacing?.before === 240,
  );
  assert.equal(paragraph.props.indent.firstLine ?? null, null);

  const borders = await step(
    'the borders dialog',
    async () => {
      await page.getByTestId('paragraph-borders').click();
      await page.getByRole('menuitem', { name: 'Borders and Shading…' }).click();
      const dialog = page.getByTestId('borders-shading-dialog');
      await dialog.getByRole('button', { name: 'Box' }).click();
      await dialog.getByRole('combobox', { name: 'Style' }).selectOption('double');
      await dialog.getByRole('button', { name: 'OK' }).click();
    },
    (p) => p.props.borders?.top?.style === 'double',
  );
  assert.deepEqual(Object.keys(borders.props.borders).sort(), ['bottom', 'left', 'right', 'top']);
  assert.equal(borders.props.borders.left.width, 10);

  // A click 2 cm into the column adds a left stop there; a drag moves it 1 cm on.
  await editor.locator('p').first().click();
  const segment = page.getByTestId('ruler-segment');
  const box = await segment.boundingBox();
  const cm = 1440 / 2.54 / 15;
  const y = box.y + box.height / 2;
  await idle(page);
  const before = await firstParagraph(page);
  await page.mouse.click(box.x + 2 * cm, y);
  const added = await until(
    () => firstParagraph(page),
    (p) => p.props.tabs?.length === 1,
    'a tab stop from the ruler',
  );
  assert.deepEqual(added.props.tabs, [{ pos: 1134, kind: 'left' }]);
  const stop = page.getByTestId('ruler-tab');
  await until(
    () => stop.count(),
    (n) => n === 1,
    'the stop on the ruler',
  );
  const at = await stop.boundingBox();
  await page.mouse.move(at.x + at.width / 2, at.y + at.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + 3 * cm, y, { steps: 6 });
  await page.mouse.up();
  const moved = await until(
    () => firstParagraph(page),
    (p) => p.props.tabs?.some((t) => t.pos === 1701),
    'the dragged tab stop',
  );
  // The paragraph keeps a clear entry where its own stop was.
  assert.deepEqual(moved.props.tabs, [
    { pos: 1134, kind: 'clear' },
    { pos: 1701, kind: 'left' },
  ]);
  await idle(page);
  for (let i = 0; i < 2; i++) {
    await editor.focus();
    await page.keyboard.press('Control+z');
    await idle(page);
  }
  await until(
    () => firstParagraph(page),
    (p) => same(p, before),
    'undo of the ruler',
  );

  // The left indent marker dragged one inch on (the ruler shows inches in English).
  await editor.locator('p').first().click();
  const marker = await page.getByTestId('ruler-left').boundingBox();
  await idle(page);
  await step(
    'the left indent from the ruler',
    async () => {
      await page.mouse.move(marker.x + marker.width / 2, marker.y + marker.height / 2);
      await page.mouse.down();
      await page.mouse.move(marker.x + marker.width / 2 + 96, marker.y + marker.height / 2, {
        steps: 6,
      });
      await page.mouse.up();
    },
    (p) => p.props.indent?.left === 1440,
  );

  assert.deepEqual(errors, []);

  // Every dialog in both languages, for the screenshots.
  const languages = {
    en: {
      paragraph: 'Paragraph settings',
      indents: 'Indents and Spacing',
      breaks: 'Line and Page Breaks',
      tabs: 'Tabs…',
      advanced: 'Advanced',
      borders: 'Borders and Shading…',
    },
    de: {
      paragraph: 'Absatzeinstellungen',
      indents: 'Einzüge und Abstände',
      breaks: 'Zeilen- und Seitenumbruch',
      tabs: 'Tabstopps…',
      advanced: 'Erweitert',
      borders: 'Rahmen und Schattierung…',
    },
  };
  for (const [locale, texts] of Object.entries(languages)) {
    const shots = await context.newPage();
    await shots.setViewportSize({ width: 1280, height: 900 });
    await openReady(shots, url, locale);
    const shot = (name) => shots.screenshot({ path: join(artifacts, `${name}-${locale}.png`) });
    const body = shots.getByTestId('editor');
    await body.locator('p').first().click();
    await shots.keyboard.type('Dialog sample');
    await idle(shots);
    await shots.keyboard.press('Control+d');
    const font = shots.getByTestId('font-dialog');
    await font.waitFor();
    await shot('font');
    await font.getByRole('tab', { name: texts.advanced }).click();
    await shot('font-advanced');
    await shots.keyboard.press('Escape');
    await shots.getByRole('button', { name: texts.paragraph }).click();
    const paragraph = shots.getByTestId('paragraph-dialog');
    await paragraph.waitFor();
    await shot('paragraph');
    await paragraph.getByRole('tab', { name: texts.breaks }).click();
    await shot('paragraph-breaks');
    // The dialog reopens on the tab last used; leave it on the first.
    await paragraph.getByRole('tab', { name: texts.indents }).click();
    await shots.keyboard.press('Escape');
    await shots.getByRole('button', { name: texts.tabs }).click();
    await shots.getByTestId('tabs-dialog').waitFor();
    await shot('tabs');
    await shots.keyboard.press('Escape');
    await shots.getByTestId('paragraph-borders').click();
    await shots.getByRole('menuitem', { name: texts.borders }).click();
    await shots.getByTestId('borders-shading-dialog').waitFor();
    await shot('borders');
    await shots.keyboard.press('Escape');
    await shots.close();
  }
});
