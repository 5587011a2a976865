// Sections and page setup in Chromium against the real core behind the
// loopback host: from the Layout tab a continuous and a next-page section
// break, narrow margins and landscape for one section, custom margins from
// the page setup dialog, two columns from the caret onwards from the columns
// dialog; a header typed after a double click on the header strip; page
// numbers formatted from the Insert tab; the ruler's column segments, the
// section-break labels and the header of a later page's section; the print
// laid out again on other paper, orientation, margins and scale. Each step must reach the core's
// document, and undoing them one by one must give back each earlier state.
// Screenshots of every dialog and of the print panel go to the artifacts.
// Run by CTest:
//   node loopback_sections.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const inlineText = (inlines) =>
  inlines
    .map((i) =>
      i.kind === 'run' ? i.value.text : i.kind === 'field' ? `{${i.value.kind.kind}}` : '',
    )
    .join('');

/** What the steps change, by position: ids may differ after undo. */
function shape(doc) {
  const index = new Map(doc.sections.map((s, i) => [s.id, i]));
  const stories = (part) =>
    Object.fromEntries(
      Object.entries(part ?? {}).map(([slot, blocks]) => [
        slot,
        (blocks ?? []).map((b) => inlineText(b.value.inlines ?? [])).join('\n'),
      ]),
    );
  return {
    body: doc.body
      .filter((b) => b.kind === 'paragraph')
      .map((b) => ({
        text: inlineText(b.value.inlines),
        end: b.value.props?.sectionEnd === undefined ? null : index.get(b.value.props.sectionEnd),
      })),
    sections: doc.sections.map((s) => ({
      kind: s.kind,
      page: s.page,
      columns: s.columns?.count ?? 1,
      titlePage: s.titlePage ?? false,
      start: s.pageNumberStart ?? null,
      format: s.pageNumberFormat ?? null,
      headers: stories(s.headers),
    })),
    page: doc.page,
  };
}

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewportSize({ width: 1500, height: 950 });
  await openReady(page, url, 'en');
  const editor = page.getByTestId('editor');
  const coreDoc = async () => (await dispatch(page, { type: 'getDocument' })).ok.doc;
  const core = async () => shape(await coreDoc());
  const settled = async (what, accept) => {
    await idle(page);
    return until(core, accept, what);
  };
  const shot = (name) => page.screenshot({ path: join(artifacts, `sections-${name}.png`) });
  /** Puts the caret into the paragraph holding `text`, `offset` characters in. */
  const caretAt = async (text, offset) => {
    await page.evaluate(
      ({ text, offset }) => {
        const view = window.__fennoryWrite.view;
        let at = null;
        view.state.doc.descendants((node, pos) => {
          if (at === null && node.isTextblock && node.textContent.startsWith(text))
            at = pos + 1 + offset;
          return at === null;
        });
        if (at === null) throw new Error('no paragraph ' + text);
        // The selection is a text selection after the first click; its class makes another.
        const sel = view.state.selection.constructor.create(view.state.doc, at);
        view.dispatch(view.state.tr.setSelection(sel));
        view.focus();
      },
      { text, offset },
    );
  };
  const layoutMenu = async (testId, item) => {
    await page.getByRole('tab', { name: 'Layout' }).click();
    await page.getByTestId(testId).click();
    // Entries that show a checked state are radio items.
    await page
      .getByRole('menu')
      .getByRole('menuitem', { name: item, exact: true })
      .or(page.getByRole('menuitemradio', { name: item, exact: true }))
      .click();
  };

  await editor.locator('p').first().click();
  await page.keyboard.type('Alpha paragraph');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Bravo paragraph');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Charlie paragraph');
  const states = [await settled('the typed text', (s) => s.body.length === 3)];
  const sections0 = states[0].sections.length;
  await shot('typed');

  // A continuous break in the middle of the second paragraph.
  await caretAt('Bravo', 5);
  await layoutMenu('layout-breaks', 'Continuous');
  states.push(
    await settled(
      'a continuous section break',
      (s) =>
        s.sections.length === sections0 + 1 &&
        s.body.some((p) => p.text === 'Bravo' && p.end !== null) &&
        s.sections.some((x) => x.kind === 'continuous'),
    ),
  );

  // A next-page break in the third.
  await caretAt('Charlie', 7);
  await layoutMenu('layout-breaks', 'Next page');
  states.push(
    await settled(
      'a next-page section break',
      (s) =>
        s.sections.length === sections0 + 2 &&
        s.body.some((p) => p.text === 'Charlie' && p.end !== null),
    ),
  );

  // Narrow margins and landscape for the first section only.
  await caretAt('Alpha', 2);
  await layoutMenu('layout-margins', 'Narrow (1.27 cm)');
  states.push(
    await settled('narrow margins in the first section', (s) => {
      const m = s.sections[0].page?.margins;
      return m?.top === 720 && m?.left === 720 && s.sections.at(-1).page?.margins?.left !== 720;
    }),
  );
  await caretAt('Alpha', 2);
  await layoutMenu('layout-orientation', 'Landscape');
  states.push(
    await settled('the first section landscape', (s) => {
      const p = s.sections[0].page;
      return (
        p?.orientation === 'landscape' &&
        p.width > p.height &&
        s.sections.at(-1).page?.orientation !== 'landscape'
      );
    }),
  );

  // Custom margins from the page setup dialog.
  await caretAt('Alpha', 2);
  await layoutMenu('layout-margins', 'Custom margins…');
  const setup = page.getByTestId('pageSetup-dialog');
  await setup.getByLabel('Top (cm)').fill('3');
  await shot('page-setup');
  await setup.getByRole('button', { name: 'OK' }).click();
  states.push(
    await settled(
      'a top margin of 3 cm',
      (s) => Math.abs(s.sections[0].page?.margins?.top - 1701) <= 1,
    ),
  );

  // Two columns from the caret on, from the columns dialog.
  await caretAt('Alpha', 5);
  await layoutMenu('layout-columns', 'More Columns…');
  const columns = page.getByTestId('columns-dialog');
  await columns.getByRole('button', { name: 'Two', exact: true }).click();
  await columns.getByRole('checkbox', { name: 'Line between' }).check();
  await columns.getByLabel('Apply to').selectOption('forward');
  await shot('columns');
  await columns.getByTestId('columns-ok').click();
  states.push(
    await settled(
      'two columns from the caret on',
      (s) =>
        s.sections.length === sections0 + 3 &&
        s.body.some((p) => p.text === 'Alpha' && p.end === 0) &&
        s.sections[0].columns === 1 &&
        s.sections[1].columns === 2,
    ),
  );

  // The ruler shows one segment per column in the two-column section only.
  const segments = async (text) => {
    await caretAt(text, 1);
    return until(
      () => page.getByTestId('ruler-segment').count(),
      (n) => n > 0,
      'the ruler',
    );
  };
  assert.equal(await segments('Bravo'), 2);
  await shot('ruler-columns');
  assert.equal(await segments('Alpha'), 1);

  // Each section end is labelled with the kind of the section after it.
  const KIND = {
    nextPage: 'Next page',
    continuous: 'Continuous',
    evenPage: 'Even page',
    oddPage: 'Odd page',
  };
  const now = await core();
  const wanted = now.body
    .filter((p) => p.end !== null)
    .map((p) => [p.text, `Section break (${KIND[now.sections[p.end + 1]?.kind] ?? 'Next page'})`]);
  const labels = await until(
    () =>
      editor
        .locator('p[data-section-label]')
        .evaluateAll((ps) => ps.map((p) => [p.textContent, p.getAttribute('data-section-label')])),
    (got) => JSON.stringify(got) === JSON.stringify(wanted),
    'the section-break labels',
  );
  assert.equal(labels.length, 3);
  await shot('section-labels');

  // A header typed after a double click on the header strip.
  await page.getByTestId('page-header').dblclick();
  const hf = page.getByTestId('headerFooter-dialog');
  await until(
    () =>
      hf
        .locator('textarea[data-hf-field="header"]')
        .evaluate((el) => el === document.activeElement),
    (v) => v,
    'the header field to have the focus',
  );
  await page.keyboard.type('Report page ');
  await hf.getByRole('button', { name: 'Insert page number' }).first().click();
  await shot('header-footer');
  await hf.getByRole('button', { name: 'OK' }).click();
  states.push(
    await settled('the header', (s) =>
      s.sections.some((x) => x.headers.default === 'Report page {page}'),
    ),
  );

  // The strip of a page edits that page's section, wherever the caret is.
  await caretAt('Alpha', 1);
  const last = now.sections.length - 1;
  await page.locator(`.page-header[data-section="${last}"]`).first().dblclick();
  const lastField = hf.locator('textarea[data-hf-field="header"]');
  await lastField.fill('Closing part');
  await hf.getByRole('button', { name: 'OK' }).click();
  states.push(
    await settled(
      "the header of the last page's section",
      (s) =>
        s.sections.at(-1).headers.default === 'Closing part' &&
        s.sections[0].headers.default === 'Report page {page}',
    ),
  );

  // Page numbers of the caret's section from the Insert tab.
  await caretAt('Alpha', 1);
  await page.getByRole('tab', { name: 'Insert' }).click();
  await page.getByRole('button', { name: 'Page number' }).click();
  await page.getByRole('menuitem', { name: 'Format page numbers…' }).click();
  const numbers = page.getByTestId('pageNumbers-dialog');
  await numbers.getByLabel('Number format').selectOption('upperRoman');
  await numbers.getByRole('radio', { name: 'Start at' }).check();
  await numbers.getByRole('textbox', { name: 'Start at' }).fill('3');
  await shot('page-numbers');
  await numbers.getByRole('button', { name: 'OK' }).click();
  states.push(
    await settled(
      'page numbers',
      (s) => s.sections[0].format === 'upperRoman' && s.sections[0].start === 3,
    ),
  );

  await shot('document');

  // The print panel with its preview.
  await page.keyboard.press('Control+p');
  await until(
    () => page.getByTestId('print-preview').isVisible(),
    (v) => v,
    'the print preview',
  );
  const count = await page.locator('.fny-print-pager span').textContent();
  assert.match(count, /^Page 1 of \d+$/);
  await page.waitForTimeout(300);
  await shot('print-panel');
  // Other paper, orientation and scale lay the print out again.
  const frameWidth = () => page.getByTestId('print-preview').evaluate((f) => f.style.width);
  const pagesShown = async () =>
    Number((await page.locator('.fny-print-pager span').textContent()).match(/of (\d+)/)?.[1] ?? 0);
  const before = await pagesShown();
  // The first section is landscape: Letter keeps it so, until portrait is chosen.
  await page.getByTestId('print-paper').selectOption('Letter');
  await until(frameWidth, (w) => w === `${11 * 96 + 32}px`, 'landscape Letter');
  await page.getByTestId('print-orientation').selectOption('portrait');
  await until(frameWidth, (w) => w === `${8.5 * 96 + 32}px`, 'portrait Letter');
  await page.getByTestId('print-margins').selectOption('narrow');
  await page.getByTestId('print-scale').fill('50');
  await page.waitForTimeout(400);
  await until(
    () => page.getByTestId('print-preview').isVisible(),
    (v) => v,
    'the preview laid out again',
  );
  assert.ok((await pagesShown()) >= 1 && (await pagesShown()) <= before);
  const text = await page
    .getByTestId('print-preview')
    .evaluate((f) => f.contentDocument.body.textContent);
  assert.match(text, /Alpha/);
  await shot('print-relayout');
  await page.getByTestId('print-paper').selectOption('document');
  await page.getByTestId('print-orientation').selectOption('document');
  await page.getByTestId('print-margins').selectOption('document');
  await page.getByTestId('print-scale').fill('100');
  await page.getByTestId('print-range').fill('9-1');
  assert.match(await page.locator('.fny-print-error').textContent(), /not a valid page range/);
  assert.equal(await page.getByTestId('print-button').isDisabled(), true);
  await page.keyboard.press('Escape');

  // Undo gives back every earlier state, one step at a time.
  for (let i = states.length - 2; i >= 0; i--) {
    await page.evaluate(() => window.__fennoryWrite.undo());
    const want = JSON.stringify(states[i]);
    await settled(`undo to step ${i}`, (s) => JSON.stringify(s) === want);
  }
  assert.deepEqual(errors, []);
  console.log(`sections: ${states.length - 1} steps reached the core and were undone`);
});
