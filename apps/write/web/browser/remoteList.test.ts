// A remote folder of 100,000 entries in the built page over the fake bridge:
// it is sorted once as it arrives and drawn a screenful at a time, and no
// task holds the window for 100 ms or more while the listing arrives, is
// scrolled, walked from the keyboard and filtered.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { richDocument } from '../tests/fixtures/documents';
import { openPage, patience, useBrowser } from './harness';

const chromium = useBrowser();

const COUNT = 100_000;
const connection = {
  id: 'c-archive',
  kind: 'webdav',
  name: 'Archive',
  baseUrl: 'https://dav.example.com/archive',
  auth: { kind: 'basic', username: '', password: '' },
  rootPath: '/',
  allowHttp: false,
  rememberPassword: false,
};

/** The tasks of 50 ms and more since the observer started, longest first. */
function longTasks(page: Page): Promise<number[]> {
  return page.evaluate(() =>
    [...(window as unknown as { __longTasks: number[] }).__longTasks].sort((a, b) => b - a),
  );
}

const shownNames = (page: Page) =>
  page
    .getByTestId('conn-row')
    .evaluateAll((rows) =>
      rows.map((r) => r.querySelector('.fny-conn-cell-name')?.textContent?.trim() ?? ''),
    );

describe('a remote folder of 100,000 entries', () => {
  it('is listed, scrolled and walked with the window answering', async () => {
    const page = await openPage(chromium.browser(), chromium.url(), {
      label: 'main',
      document: richDocument,
      replies: {
        connector_store_load: JSON.stringify({ version: 1, connections: [connection], recent: [] }),
      },
    });
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.getByTestId('editor').waitFor();
    // Every tenth entry a folder; names in no order ("Folder 0" … "Report 99999.docx").
    await page.evaluate((count) => {
      const entries: unknown[] = [];
      for (let i = 0; i < count; i++) {
        const n = (i * 7919) % count;
        const folder = n % 10 === 0;
        const name = folder ? `Folder ${n}` : `Report ${n}.docx`;
        entries.push({
          name,
          path: '/' + name,
          kind: folder ? 'folder' : 'file',
          size: folder ? null : 1000 + n,
          modified: folder ? null : 1.7e12 + n * 1000,
          etag: null,
        });
      }
      const fake = (
        window as unknown as {
          __fakeBridge: { on(c: string, h: (a: Record<string, unknown>) => unknown): void };
        }
      ).__fakeBridge;
      fake.on('connector_list', (args) => (args.path === '/' ? entries : []));
      const tasks: number[] = [];
      (window as unknown as { __longTasks: number[] }).__longTasks = tasks;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) tasks.push(entry.duration);
      }).observe({ type: 'longtask' });
    }, COUNT);

    await page.locator('.fny-file').click();
    await page.getByTestId('backstage-open').click();
    await page.getByTestId('conn-place').click();
    const files = page.getByTestId('conn-files');
    await expect.poll(() => shownNames(page), { timeout: 30_000 }).toContain('Folder 0');
    // Folders first, each group in numeric order; only what is in view is drawn.
    const first = await shownNames(page);
    expect(first.slice(0, 3)).toEqual(['Folder 0', 'Folder 10', 'Folder 20']);
    expect(first.length).toBeLessThan(60);
    expect(await page.getByTestId('conn-row').first().getAttribute('aria-setsize')).toBe(
      String(COUNT),
    );
    const tree = page.getByRole('treeitem');
    expect(await tree.count()).toBeLessThan(60);

    // The end of the list from the keyboard, and the middle by scrolling.
    await files.focus();
    await page.keyboard.press('End');
    await expect
      .poll(() => page.locator('[data-testid="conn-row"][aria-selected="true"]').textContent())
      .toContain('Report 99999.docx');
    expect((await shownNames(page)).at(-1)).toBe('Report 99999.docx');
    await page.keyboard.press('PageUp');
    await expect
      .poll(() => page.locator('[data-testid="conn-row"][aria-selected="true"]').textContent())
      .toContain('Report 99988.docx');
    await files.evaluate((box) => (box.scrollTop = box.scrollHeight / 2));
    await expect
      .poll(async () => (await shownNames(page)).includes('Report 44444.docx'), patience)
      .toBe(true);
    await page.keyboard.press('Home');
    await expect.poll(async () => (await shownNames(page))[0]).toBe('Folder 0');
    await page.getByText('Show all files').click();
    await page.getByText('Show all files').click();
    await expect.poll(async () => (await shownNames(page))[0]).toBe('Folder 0');

    // Into a folder and back to the root, which is listed and sorted again.
    await page.getByTestId('conn-row').first().dblclick();
    await expect.poll(() => page.getByTestId('conn-empty').count(), patience).toBe(1);
    await files.focus();
    await page.keyboard.press('Backspace');
    await expect
      .poll(async () => (await shownNames(page))[0], { timeout: 30_000 })
      .toBe('Folder 0');

    const tasks = await longTasks(page);
    console.log(
      `longest tasks (ms): ${tasks
        .slice(0, 5)
        .map((t) => t.toFixed(0))
        .join(', ')}`,
    );
    expect(tasks[0] ?? 0).toBeLessThan(100);
    await page.close();
  });
});
