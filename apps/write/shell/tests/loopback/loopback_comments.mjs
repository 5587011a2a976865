// Comments in Chromium against the real core behind the loopback host: a
// comment added on a selection from the Review tab (the user-name prompt
// first, since nobody is known yet), a reply, resolving, a second comment
// by Ctrl+Alt+M, stepping between them with Next and Previous, and deleting
// one. Each step reaches the core's document; undoing them one by one
// brings back each earlier state. Then a corpus document's comments are
// listed in the Comments pane on a narrow window and as balloons beside
// their text on a wide one. The pane, composer and balloons are
// photographed in English and German. Last, a window that knows no user
// asks for the name before a comment in a document by someone else. Run by CTest:
//   node loopback_comments.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <comments.docx>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, openFile, openReady, until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, commentsDocument] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

/** The core's comments (id, parent, resolved, text) and the commented body text by id. */
async function coreComments(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  const comments = (doc.comments ?? []).map((c) => ({
    id: c.id,
    parent: c.parent ?? null,
    author: c.author,
    resolved: c.resolved === true,
    text: c.content
      .map((b) => b.value.inlines.map((i) => (i.kind === 'run' ? i.value.text : '')).join(''))
      .join('\n'),
    mentions: c.content.flatMap((b) =>
      b.value.inlines
        .filter((i) => i.kind === 'run' && i.value.link?.target.kind === 'email')
        .map((i) => `${i.value.text} <${i.value.link.target.value.address}> ${i.value.style}`),
    ),
  }));
  const ranges = {};
  for (const block of doc.body) {
    if (block.kind !== 'paragraph') continue;
    const open = new Set();
    for (const inline of block.value.inlines) {
      if (inline.kind === 'commentStart') {
        open.add(inline.value.id);
        ranges[inline.value.id] ??= '';
      } else if (inline.kind === 'commentEnd') open.delete(inline.value.id);
      else if (inline.kind === 'run') for (const id of open) ranges[id] += inline.value.text;
    }
  }
  return { comments, ranges };
}

/** The text the editor's selection covers. */
const selected = (page) =>
  page.evaluate(() => {
    const { state } = window.__fennoryWrite.view;
    return state.doc.textBetween(state.selection.from, state.selection.to);
  });

/** Selects a word of the editor's text through the browser's own selection. */
async function selectWord(page, word) {
  await page.evaluate((w) => {
    const root = document.querySelector('[data-testid="editor"]');
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.data.indexOf(w);
      if (at < 0) continue;
      root.focus();
      window.getSelection().setBaseAndExtent(node, at, node, at + w.length);
      return;
    }
    throw new Error('no text ' + w);
  }, word);
  await until(
    () => selected(page),
    (t) => t === word,
    'the selection of ' + word,
  );
}

const waitCore = (page, accept, what) => until(() => coreComments(page), accept, what);

/** Each balloon's card and its anchor's first highlighted line, as screen boxes. */
const balloonBoxes = (page) =>
  page.evaluate(() => {
    const box = (el) => {
      const r = el instanceof Element ? el.getBoundingClientRect() : el;
      return { top: r.top, left: r.left, right: r.right, bottom: r.bottom };
    };
    const sheet = document.querySelector('.write-page');
    return {
      page: box(sheet),
      balloons: [...document.querySelectorAll('[data-balloon]')].map((el) => {
        const id = el.getAttribute('data-balloon');
        const text = document.querySelector(`[data-comment-range="${id}"]`);
        return {
          id,
          card: box(el),
          visible: getComputedStyle(el).visibility === 'visible',
          anchor: text && box(text.getClientRects()[0] ?? text),
        };
      }),
    };
  });

/**
 * The balloons beside the page: one per thread, right of the page, the
 * first at its anchor's line and none above its own anchor or overlapping;
 * pressing the last makes it the active one.
 */
async function checkBalloons(page, count) {
  const column = page.getByTestId('comment-balloons');
  await column.waitFor();
  assert.equal(await page.getByTestId('comments-pane').count(), 0, 'no pane beside balloons');
  const { page: sheet, balloons } = await until(
    () => balloonBoxes(page),
    (b) => b.balloons.length === count && b.balloons.every((x) => x.visible && x.anchor),
    'the balloons placed',
  );
  const sorted = [...balloons].sort((a, b) => a.card.top - b.card.top);
  assert.ok(Math.abs(sorted[0].card.top - sorted[0].anchor.top) <= 4, JSON.stringify(sorted[0]));
  for (const [i, b] of sorted.entries()) {
    assert.ok(b.card.left >= sheet.right, `balloon ${b.id} right of the page`);
    assert.ok(b.card.top >= b.anchor.top - 4, `balloon ${b.id} not above its text`);
    if (i > 0) assert.ok(b.card.top >= sorted[i - 1].card.bottom, `balloon ${b.id} overlaps`);
  }
  const last = sorted.at(-1);
  await column.locator(`[data-balloon="${last.id}"] article`).click({ position: { x: 40, y: 8 } });
  await until(
    () => column.locator('.fny-comment-active').getAttribute('data-comment'),
    (id) => id === last.id,
    'the pressed balloon active',
  );
}

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  // Narrow enough for the pane; balloons are checked on a wide window below.
  await page.setViewportSize({ width: 1000, height: 800 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));

  // English: the whole round.
  await openReady(page, url, 'en');
  const editor = page.getByTestId('editor');
  await editor.locator('p').first().click();
  await page.keyboard.type('Hello comment world');
  await idle(page);
  await selectWord(page, 'world');
  await page.getByRole('tab', { name: 'Review' }).click();
  await page.getByTestId('comment-new').click();
  const prompt = page.getByTestId('user-name');
  await prompt.getByLabel('User name').fill('Ann Lee');
  assert.equal(await prompt.getByLabel('Initials').inputValue(), 'AL');
  await page.screenshot({ path: join(artifacts, 'comments-user-name-en.png') });
  await prompt.getByRole('button', { name: 'OK' }).click();
  const draft = page.getByTestId('draft-composer');
  await draft.locator('.fny-composer-field:focus').waitFor();
  await page.keyboard.type('Check this');
  await page.screenshot({ path: join(artifacts, 'comments-composer-en.png') });
  await draft.getByRole('button', { name: 'Post' }).click();
  const first = await waitCore(page, (c) => c.comments.length === 1, 'the comment in the core');
  const root = first.comments[0];
  assert.deepEqual(
    { author: root.author, text: root.text, range: first.ranges[root.id] },
    { author: 'Ann Lee', text: 'Check this', range: 'world' },
  );

  // The new comment is active: its card offers the reply composer, which
  // mentions its author after "@" and two letters.
  const reply = page.getByTestId('reply-composer');
  await reply.locator('.fny-composer-field').click();
  await page.keyboard.type('Agreed (@An');
  await reply.getByRole('option', { name: 'Ann Lee' }).waitFor();
  await page.keyboard.press('Enter');
  await page.keyboard.type(')');
  await page.keyboard.press('Control+Enter');
  const replied = await waitCore(
    page,
    (c) => c.comments.length === 2 && c.comments[1].parent === root.id,
    'the reply in the core',
  );
  assert.equal(replied.comments[1].text, 'Agreed (@Ann Lee )');
  assert.deepEqual(replied.comments[1].mentions, ['@Ann Lee <Ann Lee> Mention']);
  await page.getByTestId('comment-resolve').click();
  await waitCore(page, (c) => c.comments.every((x) => x.resolved), 'the thread resolved');
  await page.screenshot({ path: join(artifacts, 'comments-pane-en.png') });

  // A second comment on "Hello" by the keyboard: the user is known now.
  await selectWord(page, 'Hello');
  await page.keyboard.press('Control+Alt+m');
  await draft.locator('.fny-composer-field:focus').waitFor();
  await page.keyboard.type('Second');
  await page.keyboard.press('Control+Enter');
  const second = await waitCore(page, (c) => c.comments.length === 3, 'the second comment');
  const hello = second.comments.find((c) => c.text === 'Second');
  assert.equal(second.ranges[hello.id], 'Hello');

  // Next from the start finds "Hello", then "world", then wraps; Previous goes back.
  await editor.locator('p').first().click();
  await page.keyboard.press('Home');
  const steps = [];
  for (const button of ['comment-next', 'comment-next', 'comment-next', 'comment-previous']) {
    await page.getByTestId(button).click();
    steps.push(await selected(page));
  }
  assert.deepEqual(steps, ['Hello', 'world', 'Hello', 'world']);
  await until(
    () => page.locator('.fny-comment-active').getAttribute('data-comment'),
    (id) => id === String(root.id),
    'the comment stepped to is active',
  );
  await page.getByTestId('comment-previous').click();
  assert.equal(await selected(page), 'Hello');
  await page.getByTestId('comment-delete').click();
  await waitCore(
    page,
    (c) => c.comments.length === 2 && !c.comments.some((x) => x.id === hello.id),
    'the comment deleted',
  );

  // Undo, step by step: the deleted comment, then the second comment, the
  // resolving, the reply and the first comment with its markers.
  const undone = [
    (c) => c.comments.length === 3,
    (c) => c.comments.length === 2,
    (c) => c.comments.length === 2 && c.comments.every((x) => !x.resolved),
    (c) => c.comments.length === 1,
    (c) => c.comments.length === 0 && Object.keys(c.ranges).length === 0,
  ];
  for (const [i, accept] of undone.entries()) {
    await page.evaluate(() => window.__fennoryWrite.undo());
    await waitCore(page, accept, `undo step ${i + 1}`);
  }

  // A document with comments lists every thread in the pane.
  await openFile(page, commentsDocument);
  const corpus = await coreComments(page);
  const roots = corpus.comments.filter((c) => c.parent === null);
  assert.ok(roots.length > 0, 'the corpus document has comments');
  const pane = page.getByTestId('comments-pane');
  await until(
    () => pane.locator('[data-comment]').count(),
    (n) => n === roots.length,
    'every thread in the pane',
  );
  const shown = await pane.locator('.fny-comment-text').first().textContent();
  assert.equal(shown, roots[0].text.replace(/\n/g, ''));
  await page.screenshot({ path: join(artifacts, 'comments-corpus-en.png') });

  // Wide, the threads are balloons right of the page, each beside the line
  // of its anchor; the pane is gone. Pressing one makes it active.
  await page.setViewportSize({ width: 1400, height: 800 });
  await checkBalloons(page, roots.length);
  await page.screenshot({ path: join(artifacts, 'comments-balloons-en.png') });
  // A new comment's composer is a balloon too, its top at its word's line,
  // the threads' balloons making way upwards. They stack from the page's top
  // and no higher, so the word lies low enough for them all to fit above it.
  await editor.locator('p').last().click();
  await page.keyboard.press('End');
  for (let i = 0; i < 16; i++) await page.keyboard.press('Enter');
  await page.keyboard.type('Late note');
  await idle(page);
  await selectWord(page, 'note');
  await page.keyboard.press('Control+Alt+m');
  const balloonDraft = page.getByTestId('comment-balloons').getByTestId('draft-composer');
  await balloonDraft.locator('.fny-composer-field:focus').waitFor();
  const word = await editor.locator('.comment-range-draft').first().boundingBox();
  const placed = await until(
    () => balloonBoxes(page),
    (b) => b.balloons.length === roots.length + 1 && b.balloons.every((x) => x.visible),
    'the draft balloon placed',
  );
  const threads = (b) => b.balloons.filter((x) => x.id !== 'draft');
  // The threads' balloons, 8 apart.
  const room = threads(placed).reduce((sum, x) => sum + x.card.bottom - x.card.top + 8, 0);
  assert.ok(word.y - placed.page.top >= room, `room above the word for ${room} px of balloons`);
  const beside = await until(
    () => balloonBoxes(page),
    (b) => Math.abs(b.balloons.find((x) => x.id === 'draft').card.top - word.y) <= 4,
    'the draft balloon beside its word',
  );
  const draftTop = beside.balloons.find((x) => x.id === 'draft').card.top;
  for (const x of threads(beside))
    assert.ok(x.card.bottom <= draftTop, `balloon ${x.id} made way above the draft`);
  await page.keyboard.press('Escape');
  await balloonDraft.waitFor({ state: 'detached' });
  await page.setViewportSize({ width: 1000, height: 800 });
  await pane.waitFor();
  assert.equal(await page.getByTestId('comment-balloons').count(), 0);

  // German: the stored user comes back; composer and pane photographed.
  await openReady(page, url, 'de');
  await editor.locator('p').first().click();
  await page.keyboard.type('Guten Morgen');
  await idle(page);
  await selectWord(page, 'Morgen');
  await page.getByRole('tab', { name: 'Überprüfen' }).click();
  await page.getByTestId('comment-new').click();
  await draft.locator('.fny-composer-field:focus').waitFor();
  await page.keyboard.type('Bitte prüfen');
  await page.screenshot({ path: join(artifacts, 'comments-composer-de.png') });
  await draft.getByRole('button', { name: 'Senden' }).click();
  const german = await waitCore(page, (c) => c.comments.length === 1, 'the German comment');
  assert.equal(german.comments[0].author, 'Ann Lee');
  assert.equal(german.ranges[german.comments[0].id], 'Morgen');
  await page.screenshot({ path: join(artifacts, 'comments-pane-de.png') });
  await page.setViewportSize({ width: 1400, height: 800 });
  await checkBalloons(page, 1);
  await page.screenshot({ path: join(artifacts, 'comments-balloons-de.png') });

  // In a window that knows no user yet, a comment in a document by someone
  // else asks for the name too: the comment is the user's, not the author's.
  await page.evaluate(() => localStorage.removeItem('fennory.write.user'));
  const other = await context.newPage();
  other.on('pageerror', (error) => errors.push(String(error)));
  await other.setViewportSize({ width: 1000, height: 800 });
  await openReady(other, url, 'en');
  await openFile(other, commentsDocument);
  assert.equal(
    (await dispatch(other, { type: 'getDocument' })).ok.doc.properties.author,
    'Jesse Rosenthal',
  );
  const before = (await coreComments(other)).comments.length;
  await other.getByTestId('editor').locator('p').last().click();
  await other.keyboard.press('End');
  await other.keyboard.press('Enter');
  await other.keyboard.type('Mine here');
  await idle(other);
  await selectWord(other, 'Mine');
  await other.keyboard.press('Control+Alt+m');
  const otherPrompt = other.getByTestId('user-name');
  await otherPrompt.getByLabel('User name').fill('Bo Ek');
  await otherPrompt.getByRole('button', { name: 'OK' }).click();
  const otherDraft = other.getByTestId('draft-composer');
  await otherDraft.locator('.fny-composer-field:focus').waitFor();
  await other.keyboard.type('My note');
  await otherDraft.getByRole('button', { name: 'Post' }).click();
  const mine = await until(
    () => coreComments(other),
    (c) => c.comments.length === before + 1,
    'the comment of the new user in the core',
  );
  assert.equal(mine.comments.at(-1).author, 'Bo Ek');
  await other.close();

  assert.deepEqual(errors, []);
  console.log(
    "loopback comments: added after the name prompt, replied, resolved, stepped through, deleted and undone; a document's comments listed in the pane and as balloons; in English and German; in a document by someone else the user is asked for first",
  );
});
