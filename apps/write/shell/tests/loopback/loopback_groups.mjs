// The shapes inside a group in Chromium against the real core behind the
// loopback host: a group holding a shape with text and a nested group with a
// text box is put into the document; a click selects the group, each further
// click goes one level down to the text box, whose text is then typed in,
// a new paragraph included. The core's group holds the typed text after each
// step, undo gives back the text exactly, and the text survives a save and
// a reopen of the saved file. Last, the text box dragged moves inside its
// nested group and the group grows with it.
// Run by CTest:
//   node loopback_groups.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { coreInlines, idle, openEditorPage, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const EMU = 9525;

const paragraph = (id, text) => ({
  kind: 'paragraph',
  value: { id, inlines: text ? [{ kind: 'run', value: { text } }] : [] },
});

// New drawings and their paragraphs take the core's ids: the page's are temporary.
const group = {
  id: -101,
  kind: 'group',
  preset: 'rect',
  width: 320 * EMU,
  height: 160 * EMU,
  anchor: {
    wrap: 'inFront',
    h: { relativeTo: 'column', place: { kind: 'offset', value: 40 * EMU } },
    v: { relativeTo: 'paragraph', place: { kind: 'offset', value: 30 * EMU } },
  },
  children: [
    {
      id: -102,
      preset: 'rect',
      width: 140 * EMU,
      height: 80 * EMU,
      fill: { kind: 'solid', value: { kind: 'rgb', value: 'DBEAFE' } },
      line: {
        fill: { kind: 'solid', value: { kind: 'rgb', value: '1D4ED8' } },
        width: 9525,
      },
      text: { blocks: [paragraph(-201, 'Outer shape')] },
    },
    {
      id: -103,
      kind: 'group',
      preset: 'rect',
      x: 160 * EMU,
      y: 20 * EMU,
      width: 160 * EMU,
      height: 140 * EMU,
      children: [
        {
          id: -104,
          kind: 'textBox',
          preset: 'rect',
          width: 160 * EMU,
          height: 90 * EMU,
          line: {
            fill: { kind: 'solid', value: { kind: 'rgb', value: '15803D' } },
            width: 9525,
          },
          text: {
            blocks: [paragraph(-202, 'Inner one'), paragraph(-203, 'Inner two')],
          },
        },
        {
          id: -105,
          preset: 'ellipse',
          y: 100 * EMU,
          width: 60 * EMU,
          height: 40 * EMU,
        },
      ],
    },
  ],
};

const textOf = (drawing) =>
  (drawing?.text?.blocks ?? [])
    .filter((b) => b.kind === 'paragraph')
    .map((b) => b.value.inlines.map((i) => (i.kind === 'run' ? i.value.text : '')).join(''))
    .join('\n');

/** The core's group: its shape's text and its nested text box's text. */
async function coreTexts(page) {
  const found = (await coreInlines(page, ['drawing'])).find((i) => i.value.kind === 'group');
  if (!found) return null;
  const [outer, nested] = found.value.children;
  return { outer: textOf(outer), inner: textOf(nested?.children?.[0]) };
}

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url);
  const settled = async (what, accept) => {
    await idle(page);
    return until(() => coreTexts(page), accept, what);
  };

  await editor.locator('p').first().click();
  await page.keyboard.type('A group stands in front of this paragraph.');
  await page.evaluate((value) => {
    const main = document.querySelector('.ProseMirror').editor;
    main.commands.insertContentAt(1, { type: 'drawing', attrs: { value } });
  }, group);
  const original = await settled(
    'the group in the core',
    (t) => t?.inner === 'Inner one\nInner two',
  );
  assert.equal(original.outer, 'Outer shape');

  const wrap = editor.locator('.drawing-wrap[data-kind="group"]');
  const nestedGroup = wrap.locator('.drawing-box > .drawing-members > .drawing-member').nth(1);
  const box = nestedGroup.locator('.drawing-member').first();
  const selectedId = () =>
    wrap.evaluate((el) => el.querySelector('.member-selected')?.dataset.memberId ?? null);
  const idOf = (locator) => locator.evaluate((el) => el.dataset.memberId);
  /** The paragraphs the text box member's editor shows. */
  const shownText = async () =>
    (await box.locator('[data-testid="drawing-text"] p').allTextContents()).join('\n');
  await until(
    () => box.locator('[data-testid="drawing-text"]').count(),
    (n) => n === 1,
    'the text box member’s editor',
  );

  // The first click selects the group, each further one goes one level down.
  const line = await box.locator('[data-testid="drawing-text"] p').first().boundingBox();
  const point = { x: line.x + 20, y: line.y + line.height / 2 };
  await page.mouse.click(point.x, point.y);
  await until(
    () => wrap.getAttribute('class'),
    (k) => /\bselected\b/.test(k),
    'the group selected',
  );
  assert.equal(await selectedId(), null, 'no member yet');
  await page.mouse.click(point.x, point.y);
  await until(selectedId, async (id) => id === (await idOf(nestedGroup)), 'the nested group');
  await page.mouse.click(point.x, point.y);
  await until(selectedId, async (id) => id === (await idOf(box)), 'the text box inside it');
  await page.screenshot({
    path: join(artifacts, 'loopback-groups-member.png'),
  });

  // One more click enters its text; typing reaches the core's group.
  await page.mouse.click(point.x, point.y);
  await until(
    () => wrap.evaluate((el) => el.classList.contains('editing')),
    (on) => on,
    'the member’s text being edited',
  );
  await page.keyboard.press('End');
  await page.keyboard.type(' typed', { delay: 30 });
  await settled('the typed text', (t) => t?.inner === 'Inner one typed\nInner two');
  await page.keyboard.press('Enter');
  await page.keyboard.type('a new line', { delay: 30 });
  const typed = await settled(
    'the new paragraph',
    (t) => t?.inner === 'Inner one typed\na new line\nInner two',
  );
  assert.equal(typed.outer, 'Outer shape', 'the other member keeps its text');
  assert.equal(await shownText(), 'Inner one typed\na new line\nInner two');
  await page.screenshot({ path: join(artifacts, 'loopback-groups-typed.png') });

  // Undo gives back the text exactly, in the core and on the screen.
  for (let i = 0; i < 40; i++) {
    const t = await coreTexts(page);
    if (t.inner === original.inner) break;
    await page.evaluate(() => window.__fennoryWrite.undo());
    await idle(page);
  }
  assert.deepEqual(await coreTexts(page), original);
  await until(
    shownText,
    (text) => text === 'Inner one\nInner two',
    'the member’s editor showing the text again',
  );

  // Typed again, saved and reopened: the text is still there.
  await page.mouse.click(point.x, point.y);
  await page.mouse.click(point.x, point.y);
  await page.mouse.click(point.x, point.y);
  await page.mouse.click(point.x, point.y);
  await page.keyboard.press('End');
  await page.keyboard.type(' kept', { delay: 30 });
  await settled('the text typed again', (t) => t?.inner === 'Inner one kept\nInner two');
  const saved = await page.evaluate(async () => {
    let bytes = null;
    const ok = await window.__fennoryWrite.saveDocx(async (_name, b64) => {
      bytes = b64;
      return true;
    }, 'groups.docx');
    return ok ? bytes : null;
  });
  assert.ok(saved, 'the document is saved');
  await page.evaluate(() => window.__fennoryWrite.newDocument());
  await until(
    () => coreTexts(page),
    (t) => t === null,
    'a new, empty document',
  );
  const opened = await page.evaluate(
    (b64) => window.__fennoryWrite.openDocx(b64, 'groups.docx'),
    saved,
  );
  assert.equal(opened, true, 'the saved file opens');
  const reopened = await settled('the reopened group', (t) => t !== null);
  assert.deepEqual(reopened, {
    outer: 'Outer shape',
    inner: 'Inner one kept\nInner two',
  });
  await until(
    shownText,
    (text) => text === 'Inner one kept\nInner two',
    'the reopened member’s editor',
  );
  await page.screenshot({
    path: join(artifacts, 'loopback-groups-reopened.png'),
  });

  // The nested text box dragged to the right moves inside its group, which grows with the whole.
  const zoom = await editor.evaluate((el) => el.getBoundingClientRect().width / el.offsetWidth);
  const coreGroup = async () =>
    (await coreInlines(page, ['drawing'])).find((i) => i.value.kind === 'group')?.value;
  const before = await coreGroup();
  await page.mouse.click(point.x, point.y);
  await page.mouse.click(point.x, point.y);
  await page.mouse.click(point.x, point.y);
  await until(selectedId, async (id) => id === (await idOf(box)), 'the text box picked again');
  await page.mouse.move(point.x, point.y);
  await page.mouse.down();
  await page.mouse.move(point.x + 30, point.y, { steps: 6 });
  await page.mouse.up();
  await idle(page);
  const after = await until(
    coreGroup,
    (g) => (g?.children?.[1]?.children?.[0]?.x ?? 0) > 0,
    'the text box moved in the core',
  );
  const moved = after.children[1].children[0].x;
  assert.ok(Math.abs(moved - (30 / zoom) * EMU) <= EMU, `moved ${moved} EMU`);
  assert.ok(Math.abs(after.width - before.width - moved) <= EMU, 'the group grew by as much');
  assert.deepEqual(await coreTexts(page), reopened, 'the texts stay');

  assert.deepEqual(errors, []);
  console.log(
    'loopback groups: nested picking, member text typed, undo, save and reopen, nested move',
  );
});
