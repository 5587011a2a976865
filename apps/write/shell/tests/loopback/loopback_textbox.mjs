// A text box edited in Chromium against the real core behind the loopback
// host: a corpus document whose shape holds text is handed over at launch,
// the text box's own editor takes typing, and the core's document then holds
// the typed text inside the drawing. Undo from the text box undoes the
// document's step and the text box shows the old text again. Then bold from
// its keys, a size from the window's shortcuts and italic from the Home tab
// reach the text box's text and leave the main text as it was.
// Run by CTest:
//   node loopback_textbox.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <document.docx>
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, corpusDocument] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const folder = mkdtempSync(join(tmpdir(), 'fennory-textbox-'));
const file = join(folder, basename(corpusDocument));
copyFileSync(corpusDocument, file);

/** The texts of every text box of the document, in order: its paragraphs' run and field texts. */
function textBoxTexts(doc) {
  const out = [];
  const visitBlocks = (blocks) => {
    for (const block of blocks ?? []) {
      if (block.kind === 'paragraph') {
        for (const inline of block.value.inlines)
          if (inline.kind === 'drawing') visitDrawing(inline.value);
      } else if (block.kind === 'table') {
        for (const row of block.value.rows) for (const cell of row.cells) visitBlocks(cell.blocks);
      }
    }
  };
  const visitDrawing = (drawing) => {
    if (Array.isArray(drawing.text?.blocks))
      out.push(
        drawing.text.blocks
          .filter((b) => b.kind === 'paragraph')
          .map((b) =>
            b.value.inlines
              .map((i) =>
                i.kind === 'run' ? i.value.text : i.kind === 'field' ? (i.value.cached ?? '') : '',
              )
              .join(''),
          )
          .join('\n'),
      );
    for (const child of drawing.children ?? []) visitDrawing(child);
  };
  visitBlocks(doc.body);
  return out;
}

try {
  await withLoopback({ server, modules, args: [file] }, async (context, url) => {
    const page = await context.newPage();
    // Every editing command the page sends, as the core receives it: the
    // bridge is wrapped when the host page installs it.
    await page.addInitScript(() => {
      window.__sent = [];
      let bridge;
      Object.defineProperty(window, '__FENNORY_BRIDGE__', {
        configurable: true,
        get: () => bridge,
        set: (value) => {
          bridge = Object.freeze({
            ...value,
            invoke: (command, args) => {
              if (command === 'dispatch') {
                const request = JSON.parse(args.request);
                if (request.type === 'apply') window.__sent.push(request.command);
              }
              return value.invoke(command, args);
            },
          });
        },
      });
    });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(url);
    const coreTexts = async () =>
      textBoxTexts((await dispatch(page, { type: 'getDocument' })).ok.doc);
    const before = await until(
      coreTexts,
      (texts) => texts.some((t) => t.trim()),
      'a text box with text',
    );
    const index = before.findIndex((t) => t.trim());
    const box = page.getByTestId('drawing-text').nth(index);
    const shown = before[index].split('\n').join('').trim();
    await until(
      () => box.textContent(),
      (t) => t?.trim() === shown,
      'the text in its own editor',
    );

    const sentBefore = await page.evaluate(() => window.__sent.length);
    await box.locator('p').first().click();
    await page.keyboard.press('End');
    await page.keyboard.type('Z');
    const typed = await until(
      coreTexts,
      (texts) => texts[index]?.length === before[index].length + 1,
      'the core to hold the typed text',
    );
    assert.ok(typed[index].includes('Z'), 'the typed letter is in the text box');
    assert.equal(typed.length, before.length, 'no text box is added or lost');
    const sent = await page.evaluate((n) => window.__sent.slice(n), sentBefore);
    assert.ok(sent.length >= 1, 'the typing was sent');
    for (const command of sent) {
      assert.equal(
        command.type,
        'insertText',
        'typing goes as text insertion: ' + JSON.stringify(command),
      );
      assert.ok(command.block > 0, 'into the text box paragraph the core knows');
    }
    assert.equal(sent.map((c) => c.text).join(''), 'Z');
    await page.screenshot({ path: join(artifacts, 'loopback-textbox.png') });

    // Undo from inside the text box is the document's undo.
    await page.keyboard.press('Control+z');
    await until(
      coreTexts,
      (texts) => texts[index] === before[index],
      'the core to undo the typing',
    );
    await until(
      () => box.textContent(),
      (t) => t?.trim() === shown,
      'the text box to show the undone text',
    );

    // Formatting acts on the text box's text while its editor has the focus:
    // its own keys (Ctrl+B), the window's shortcuts (Ctrl+]) and the Home tab.
    const drawingRuns = async () => {
      const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
      const boxes = [];
      const mainRuns = [];
      const visit = (blocks, inBox) => {
        for (const block of blocks ?? []) {
          if (block.kind === 'table')
            for (const row of block.value.rows)
              for (const cell of row.cells) visit(cell.blocks, inBox);
          if (block.kind !== 'paragraph') continue;
          for (const inline of block.value.inlines) {
            if (inline.kind === 'run' && !inBox) mainRuns.push(inline.value.props ?? {});
            if (inline.kind === 'drawing' && Array.isArray(inline.value.text?.blocks)) {
              const first = inline.value.text.blocks.find((b) => b.kind === 'paragraph');
              boxes.push(
                (first?.value.inlines ?? [])
                  .filter((i) => i.kind === 'run' && i.value.text.trim())
                  .map((i) => i.value.props ?? {}),
              );
            }
          }
        }
      };
      visit(doc.body, false);
      return { box: boxes[index], main: JSON.stringify(mainRuns) };
    };
    const unformatted = await drawingRuns();
    await box.locator('p').first().click();
    await page.keyboard.press('Home');
    await page.keyboard.press('Shift+End');
    const every = (test) => (r) => r.box.length > 0 && r.box.every(test);
    await page.keyboard.press('Control+b');
    await until(
      drawingRuns,
      every((p) => p.bold === true),
      'bold in the text box',
    );
    await page.keyboard.press('Control+]');
    await until(
      drawingRuns,
      every((p) => typeof p.size === 'number'),
      'a size in the text box',
    );
    await page.getByRole('tab', { name: 'Home' }).click();
    await page.getByRole('button', { name: 'Italic', exact: true }).click();
    const formatted = await until(
      drawingRuns,
      every((p) => p.italic === true && p.bold === true),
      'italic from the Home tab in the text box',
    );
    assert.equal(formatted.main, unformatted.main, 'the main text is not formatted');
    await page.screenshot({ path: join(artifacts, 'loopback-textbox-formatted.png') });

    assert.deepEqual(errors, [], 'no page errors');
  });
} finally {
  rmSync(folder, { recursive: true, force: true });
}
