// Serves the built page and drives it in the system's Chromium.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, expect } from 'vitest';
import { installFakeBridge, type FakeBridgeConfig, type RecordedCall } from './fakeBridge';

// FENNORY_DIST lets a second build of the page be tested beside the usual one.
const dist = resolve(process.env.FENNORY_DIST ?? resolve(import.meta.dirname, '..', 'dist'));
const types: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
};

/** Texts the server gives besides the page, by path. */
const hosted = new Map<string, string>();

/** Serves `text` at `path` (from the root) beside the page, for a fake bridge to fetch. */
export function host(path: string, text: string): string {
  hosted.set(path, text);
  return path;
}

export function serveDist(root = dist): Promise<{ server: Server; url: string }> {
  if (!existsSync(join(root, 'index.html')))
    throw new Error('build the page first (npm run build)');
  const server = createServer((req, res) => {
    const path = normalize(
      decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname),
    ).replace(/^(\.\.[/\\])+/, '');
    const text = hosted.get(path);
    if (text !== undefined) {
      res.writeHead(200, { 'content-type': 'application/json' }).end(text);
      return;
    }
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res
      .writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' })
      .end(readFileSync(file));
  });
  return new Promise((ok) =>
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      ok({
        server,
        url: `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}/`,
      });
    }),
  );
}

function chromiumPath(): string {
  const found = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {
    encoding: 'utf8',
  }).trim();
  if (!found) throw new Error('chromium is not on PATH (scripts/install-deps installs it)');
  return found;
}

export interface Browser {
  context: BrowserContext;
  close(): Promise<void>;
}

export async function launch(): Promise<Browser> {
  const profile = mkdtempSync(join(tmpdir(), 'fennory-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Serves the page and starts Chromium for the tests of one file. */
export function useBrowser(): { browser: () => Browser; url: () => string } {
  let browser: Browser | undefined;
  let server: Server | undefined;
  let url = '';
  beforeAll(async () => {
    ({ server, url } = await serveDist());
    browser = await launch();
  });
  afterAll(async () => {
    await browser?.close();
    server?.close();
  });
  return { browser: () => browser as Browser, url: () => url };
}

/** Opens the page with a fake bridge (or none) and waits for the editor when there is one. */
export async function openPage(
  browser: Browser,
  url: string,
  config: FakeBridgeConfig | null,
): Promise<Page> {
  const page = await browser.context.newPage();
  if (config) await page.addInitScript(installFakeBridge, config);
  await page.goto(url);
  return page;
}

/** A new page of the given size showing `document` through a fake bridge. */
export async function openDocument(
  chromium: ReturnType<typeof useBrowser>,
  document: unknown,
  viewport: { width: number; height: number },
): Promise<Page> {
  const page = await chromium.browser().context.newPage();
  await page.setViewportSize(viewport);
  const config: FakeBridgeConfig = { label: 'main', document };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(chromium.url());
  return page;
}

export function calls(page: Page): Promise<RecordedCall[]> {
  return page.evaluate(
    () => (window as unknown as { __fakeBridge: { calls: RecordedCall[] } }).__fakeBridge.calls,
  );
}

/** The editing commands the page sent through dispatch, in order. */
export async function sentCommands(page: Page): Promise<Record<string, unknown>[]> {
  return (await calls(page))
    .filter((c) => c.command === 'dispatch')
    .map(
      (c) =>
        JSON.parse(String(c.args.request)) as { type: string; command?: Record<string, unknown> },
    )
    .filter((r) => r.type === 'apply')
    .map((r) => r.command as Record<string, unknown>);
}

// The machine may be busy: a command takes longer than a poll's default second.
export const patience = { timeout: 10_000 };

/** Whether the editor's pagination has run to its end. */
export const paginated = (page: Page) =>
  page.evaluate(
    () =>
      document.querySelector<HTMLElement>('[data-testid="editor"]')?.dataset.pagination === 'done',
  );

/** The commands sent since the first `start`, once at least `count` more have arrived. */
export async function commandsSince(page: Page, start: number, count: number) {
  await expect
    .poll(async () => (await sentCommands(page)).length, patience)
    .toBeGreaterThanOrEqual(start + count);
  return (await sentCommands(page)).slice(start);
}

/** The text the editor itself holds as selected (the editor keeps its instance on its element). */
export function selectedText(page: Page): Promise<string> {
  return page.evaluate(() => {
    const dom = document.querySelector('.ProseMirror') as unknown as {
      editor: {
        state: {
          selection: { from: number; to: number };
          doc: { textBetween(a: number, b: number): string };
        };
      };
    };
    const { from, to } = dom.editor.state.selection;
    return dom.editor.state.doc.textBetween(from, to);
  });
}

/**
 * Selects the whole text of the paragraph holding `text`. The browser moves the
 * selection for Home and Shift+End and the editor reads it back a task later,
 * so this waits for the editor's own selection before going on.
 */
export async function selectParagraph(page: Page, text: string): Promise<void> {
  await page.locator('p', { hasText: text }).click();
  await page.keyboard.press('Home');
  await page.keyboard.press('Shift+End');
  await expect.poll(() => selectedText(page), patience).toContain(text);
}

/** Puts the editor's selection on the first node of a kind (a node selection), as a click on it does. */
export function selectFirstNode(page: Page, type: 'image' | 'drawing'): Promise<void> {
  return page.evaluate((name) => {
    const dom = document.querySelector('.ProseMirror') as unknown as {
      editor: {
        state: {
          doc: { descendants(f: (n: { type: { name: string } }, pos: number) => void): void };
        };
        commands: { setNodeSelection(pos: number): boolean };
      };
    };
    let at = -1;
    dom.editor.state.doc.descendants((node, pos) => {
      if (at < 0 && node.type.name === name) at = pos;
    });
    dom.editor.commands.setNodeSelection(at);
  }, type);
}
