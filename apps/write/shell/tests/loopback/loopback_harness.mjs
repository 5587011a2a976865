// What every loopback script needs: the loopback host started with its
// arguments, its first window's address, and Debian's Chromium through
// playwright-core. Each run gets its own data and browser profile folders,
// removed at the end, so runs never see one another's recent lists. A run
// fails when the page policy refused anything the page asked for.
import { execFileSync, spawn } from 'node:child_process';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';

/** Starts the host, runs `body(context, url)` and cleans up whatever happens. */
export async function withLoopback({ server, modules, args = [] }, body) {
  const require = createRequire(join(modules, 'index.js'));
  const { chromium } = require('playwright-core');
  const data = mkdtempSync(join(tmpdir(), 'fennory-loopback-'));
  const host = spawn(server, args, {
    env: { ...process.env, XDG_DATA_HOME: data },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const profile = mkdtempSync(join(tmpdir(), 'fennory-chromium-'));
  let context;
  try {
    const url = await new Promise((resolve, reject) => {
      let text = '';
      host.stdout.on('data', (chunk) => {
        text += chunk;
        if (text.includes('\n')) resolve(text.split('\n')[0].trim());
      });
      host.on('exit', (code) => reject(new Error('the loopback host ended with ' + code)));
    });
    const executablePath = execFileSync(
      'sh',
      ['-c', 'command -v chromium || command -v chromium-browser'],
      { encoding: 'utf8' },
    ).trim();
    context = await chromium.launchPersistentContext(profile, {
      executablePath,
      headless: true,
      chromiumSandbox: process.getuid?.() !== 0,
      args: [
        '--disable-gpu',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    });
    // The real page under the real policy: anything it refuses is a fault
    // of the page or of the policy.
    const refused = [];
    context.on('console', (message) => {
      if (message.text().includes('Content Security Policy')) refused.push(message.text());
    });
    const result = await body(context, url);
    assert.deepEqual(refused, [], 'the page policy refused what the page needs');
    return result;
  } finally {
    await context?.close();
    host.kill();
    rmSync(profile, { recursive: true, force: true });
    rmSync(data, { recursive: true, force: true });
  }
}

/** One dispatch request through the page's bridge, the reply parsed. */
export async function dispatch(page, request) {
  const text = await page.evaluate(
    (r) =>
      window.__FENNORY_BRIDGE__.invoke('dispatch', {
        request: JSON.stringify(r),
      }),
    request,
  );
  return JSON.parse(text);
}

/** Polls `probe` until `accept` holds for its value; the last value otherwise fails. */
export async function until(probe, accept, what, timeout = 20000) {
  const end = Date.now() + timeout;
  let value;
  for (;;) {
    value = await probe();
    if (accept(value)) return value;
    if (Date.now() > end)
      throw new Error(`timed out waiting for ${what}; last: ${JSON.stringify(value)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Opens the page in a language (each later navigation of the page keeps it)
// and waits until its document is ready and every request has answered.
export async function openReady(page, url, locale) {
  await page.addInitScript((l) => localStorage.setItem('fennory.locale', l), locale);
  await page.goto(url);
  await page.waitForFunction(() => window.__fennoryWrite?.state.ready, null, {
    timeout: 30000,
  });
  await page.evaluate(() => window.__fennoryWrite.idle());
}

/** Opens a .docx file in the page and waits until every request has answered. */
export async function openFile(page, file) {
  const bytes = readFileSync(file).toString('base64');
  const opened = await page.evaluate(
    ([b, n]) => window.__fennoryWrite.openDocx(b, n),
    [bytes, basename(file)],
  );
  assert.equal(opened, true, `${basename(file)} opens`);
  await page.evaluate(() => window.__fennoryWrite.idle());
}

/** The core's pictures, in document order: whether each is hidden. */
export async function hiddenPictures(page) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  return doc.body
    .filter((b) => b.kind === 'paragraph')
    .flatMap(({ value }) => value.inlines.filter((i) => i.kind === 'image'))
    .map((i) => i.value.hidden === true);
}

/** Waits until every request of the page has answered. */
export const idle = (page) => page.evaluate(() => window.__fennoryWrite.idle());

/** A new page in English, ready, collecting its page errors. */
export async function openEditorPage(context, url, viewport = { width: 1500, height: 1000 }) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewportSize(viewport);
  await openReady(page, url, 'en');
  return { page, errors, editor: page.getByTestId('editor') };
}

/** The inlines of the given kinds in the core's body paragraphs, in order, each with its paragraph. */
export async function coreInlines(page, kinds) {
  const doc = (await dispatch(page, { type: 'getDocument' })).ok.doc;
  return doc.body
    .filter((b) => b.kind === 'paragraph')
    .flatMap(({ value }) =>
      value.inlines.filter((i) => kinds.includes(i.kind)).map((i) => ({ ...i, paragraph: value })),
    );
}

/** A PNG drawn by the browser itself: `fills` are [colour, x, y, width, height] rectangles. */
export async function canvasPng(page, width, height, fills) {
  const data = await page.evaluate(
    ([w, h, rects]) => {
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      const g = canvas.getContext('2d');
      for (const [colour, x, y, rw, rh] of rects) {
        g.fillStyle = colour;
        g.fillRect(x, y, rw, rh);
      }
      return canvas.toDataURL('image/png').split(',')[1];
    },
    [width, height, fills],
  );
  return Buffer.from(data, 'base64');
}

/** Chooses a file as a picture from the Insert tab's file chooser. */
export async function choosePicture(page, name, buffer) {
  await page.getByRole('tab', { name: 'Insert' }).click();
  await page.getByTestId('insert-picture-file').setInputFiles({
    name,
    mimeType: 'image/png',
    buffer,
  });
}

/**
 * Picks a preset from the Insert tab's Shapes gallery and presses Enter, which
 * draws it at its default size at the caret; `screenshot` shows the open gallery.
 */
export async function insertShapeAtCaret(page, preset, screenshot) {
  await page.getByRole('tab', { name: 'Insert' }).click();
  await page.getByTestId('insert-shapes').click();
  if (screenshot) await page.screenshot({ path: screenshot });
  await page.locator(`.fny-gallery-item[data-item="${preset}"]`).click();
  await page.keyboard.press('Enter');
}
