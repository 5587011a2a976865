// Numbering a bulleted list with an item nested in it, in Chromium against
// the real core behind the loopback host: the list is typed with Tab and
// Shift+Tab, then Numbering is clicked with the caret in the first item and
// again with the outer items selected. The outer items become a numbered
// list and the nested bullet stays where it was, in its list and at its
// level, in the core and in the editor; undo gives the bullets back. With
// the caret in the nested item only that item is numbered. Run by CTest:
//   node loopback_lists.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import assert from 'node:assert/strict';
import { dispatch, idle, openEditorPage, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

/** The core's paragraphs as text, list level (or "-" outside lists) and label, with the list ids. */
async function coreLists(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  return doc.body
    .filter((b) => b.kind === 'paragraph')
    .map(({ value }) => {
      const n = value.props?.numbering;
      const text = value.inlines.map((i) => i.value.text ?? '').join('');
      return { text, numId: n?.numId ?? 0, level: n ? n.level : '-', label: value.listLabel ?? '' };
    });
}

/** The editor's list nodes around each text, outermost first, as "bullet" or "ordered". */
const editorNesting = (page) =>
  page.evaluate(() => {
    const out = {};
    window.__fennoryWrite.view.state.doc.descendants((node, pos) => {
      if (!node.isTextblock) return true;
      const $pos = window.__fennoryWrite.view.state.doc.resolve(pos);
      const lists = [];
      for (let d = 1; d <= $pos.depth; d++) {
        const name = $pos.node(d).type.name;
        if (name === 'bulletList' || name === 'orderedList') lists.push(name.replace('List', ''));
      }
      out[node.textContent] = lists.join(' > ');
      return false;
    });
    return out;
  });

await withLoopback({ server, modules }, async (context, url) => {
  const { page, errors, editor } = await openEditorPage(context, url);
  await editor.locator('p').first().click();
  await page.keyboard.type('Before');
  await page.keyboard.press('Enter');
  await page.getByRole('button', { name: 'Bulleted list', exact: true }).click();
  for (const [key, text] of [
    [null, 'First'],
    ['Tab', 'Nested'],
    ['Shift+Tab', 'Second'],
  ]) {
    if (key) await page.keyboard.press(key);
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
  }
  await page.keyboard.press('Enter');
  await page.keyboard.type('After');
  await idle(page);
  const bullets = await coreLists(page);
  const [, first, nested] = bullets;
  assert.deepEqual(
    bullets.map((p) => [p.text, p.level, p.label]),
    [
      ['Before', '-', ''],
      ['First', 0, '•'],
      ['Nested', 1, 'o'],
      ['Second', 0, '•'],
      ['After', '-', ''],
    ],
  );
  assert.equal(nested.numId, first.numId, 'one bulleted list');

  const numbered = async (what) => {
    const after = await until(
      () => coreLists(page),
      (ps) => ps[1].label === '1.',
      `the numbered list (${what})`,
    );
    assert.deepEqual(
      after.map((p) => [p.text, p.level, p.label]),
      [
        ['Before', '-', ''],
        ['First', 0, '1.'],
        ['Nested', 1, 'o'],
        ['Second', 0, '2.'],
        ['After', '-', ''],
      ],
      what,
    );
    assert.equal(after[2].numId, nested.numId, `the nested item keeps its list (${what})`);
    assert.equal(after[3].numId, after[1].numId, `one numbered list (${what})`);
    assert.deepEqual(
      await editorNesting(page),
      {
        Before: '',
        First: 'ordered',
        Nested: 'ordered > bullet',
        Second: 'ordered',
        After: '',
      },
      what,
    );
    await page.keyboard.press('Control+z');
    await until(
      () => coreLists(page),
      (ps) => JSON.stringify(ps) === JSON.stringify(bullets),
      `the bullets back (${what})`,
    );
  };

  await editor.locator('p', { hasText: 'First' }).click();
  await page.getByRole('button', { name: 'Numbered list', exact: true }).click();
  await numbered('the caret in the first item');

  await editor.locator('p', { hasText: 'First' }).click();
  await page.keyboard.press('Home');
  await page.keyboard.down('Shift');
  await editor.locator('p', { hasText: 'Second' }).click();
  await page.keyboard.up('Shift');
  await page.getByRole('button', { name: 'Numbered list', exact: true }).click();
  await numbered('the outer items selected');

  await editor.locator('p', { hasText: 'Nested' }).click();
  await page.getByRole('button', { name: 'Numbered list', exact: true }).click();
  const inner = await until(
    () => coreLists(page),
    (ps) => ps[2].label === 'a.',
    'the nested item numbered',
  );
  assert.deepEqual(
    inner.map((p) => [p.text, p.level, p.label]),
    [
      ['Before', '-', ''],
      ['First', 0, '•'],
      ['Nested', 1, 'a.'],
      ['Second', 0, '•'],
      ['After', '-', ''],
    ],
  );
  assert.deepEqual(errors, []);
  assert.equal(await page.getByTestId('toast').count(), 0, 'no error toast');
  console.log(
    'loopback lists: Numbering on a bulleted list keeps its nested bullet in place, with the caret in an item and with the items selected; the nested item alone is numbered from its own caret',
  );
});
