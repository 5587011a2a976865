// Reporting a problem in Chromium with the fake bridge: the page is built
// with the relay's address pointing at the local relay double, so what the
// page posts and how it shows each answer can be seen end to end.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import type { Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridgeConfig } from './fakeBridge';
import { launch, patience, serveDist, type Browser } from './harness';
import { reportDocument } from './reportDocument';
import {
  reportMembers,
  startReportRelay,
  type RelayReply,
  type ReportRelay,
} from './reportRelay.mjs';
import en from '../src/app/locales/en';
import { NEXT_ALLOWED_KEY } from '../src/app/report/report';

const web = resolve(import.meta.dirname, '..');
const output = resolve(web, 'test-output');
let relay: ReportRelay;
let browser: Browser;
let server: Server;
let url = '';
let dist = '';

beforeAll(async () => {
  relay = await startReportRelay();
  dist = mkdtempSync(join(tmpdir(), 'fennory-report-dist-'));
  execFileSync(
    process.execPath,
    [
      resolve(web, 'node_modules/vite/bin/vite.js'),
      'build',
      '--outDir',
      dist,
      '--logLevel',
      'error',
    ],
    {
      cwd: web,
      env: {
        ...process.env,
        FENNORY_REPORT_RELAY: relay.url + '/report',
        FENNORY_REPORT_ISSUES: 'https://github.com/fennory/write/issues',
      },
    },
  );
  ({ server, url } = await serveDist(dist));
  browser = await launch();
  mkdirSync(output, { recursive: true });
}, 120_000);
afterAll(async () => {
  await browser?.close();
  server?.close();
  await relay?.close();
  rmSync(dist, { recursive: true, force: true });
});

const text = (key: string, params: Record<string, string | number> = {}) =>
  Object.entries(params).reduce((s, [k, v]) => s.replaceAll(`{${k}}`, String(v)), en[key]!);

async function open(language: 'en' | 'de'): Promise<Page> {
  const page = await browser.context.newPage();
  await page.setViewportSize({ width: 1300, height: 860 });
  await page.addInitScript(
    ([id, key]) => {
      localStorage.setItem('fennory.locale', id as string);
      // Each page starts without a pause left by an earlier one.
      if (!sessionStorage.getItem('report-test')) {
        localStorage.removeItem(key as string);
        sessionStorage.setItem('report-test', '1');
      }
      (window as { __FENNORY_FORCE_COMPACT__?: unknown }).__FENNORY_FORCE_COMPACT__ = false;
    },
    [language, NEXT_ALLOWED_KEY],
  );
  const config: FakeBridgeConfig = {
    label: 'main',
    document: reportDocument,
    replies: { ping: 'Fennory Write 3.14159.0' },
  };
  await page.addInitScript(installFakeBridge, config);
  await page.goto(url);
  await expect.poll(() => page.locator('p', { hasText: 'Sales grew' }).count(), patience).toBe(1);
  return page;
}

async function openDialog(page: Page, help = 'Help', menu = text('report.menu')) {
  await page.getByRole('button', { name: help }).click();
  await page.getByRole('menuitem', { name: menu }).click();
  await expect.poll(() => page.getByTestId('report-dialog').count(), patience).toBe(1);
  return page.getByTestId('report-dialog');
}

async function fill(page: Page, title: string) {
  const dialog = page.getByTestId('report-dialog');
  await dialog.getByPlaceholder(text('report.titlePlaceholder')).fill(title);
  await dialog
    .getByPlaceholder(text('report.descriptionPlaceholder.bug'))
    .fill('Saving after merging two table cells closes the window.');
  await dialog.getByLabel(text('report.understand')).check();
}

describe('reporting a problem', () => {
  it('sends a bug report with a capture and diagnostics, then refuses another within the hour', async () => {
    const page = await open('en');
    const dialog = await openDialog(page);
    // Nothing can be sent until the public note is acknowledged.
    expect(await dialog.getByRole('button', { name: text('report.submit') }).isDisabled()).toBe(
      true,
    );
    expect(await dialog.textContent()).toContain(
      'posted publicly at github.com/fennory/write/issues',
    );
    await fill(page, 'Crash when saving merged cells');
    await dialog.getByPlaceholder('1. Open a new document').fill('1. Merge two cells\n2. Save');
    await dialog.getByRole('button', { name: text('report.capture') }).click();
    await expect.poll(() => dialog.getByTestId('report-shot').count(), patience).toBe(1);
    const shotName = await dialog.getByTestId('report-shot').locator('span').textContent();
    expect(shotName).toMatch(/^window-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.png$/);
    await dialog.getByText(text('report.diagnosticsShow')).click();
    const shown = JSON.parse((await dialog.getByTestId('report-diagnostics').textContent())!);
    expect(shown).toMatchObject({
      viewport: { width: 1300, height: 860 },
      docStats: { blocks: 5 },
    });
    await page.screenshot({ path: resolve(output, 'report-form.png') });
    await dialog.getByRole('button', { name: text('report.submit') }).click();
    await expect
      .poll(() => dialog.getByTestId('report-done').textContent(), patience)
      .toBe(text('report.done', { number: 101 }));
    expect(
      await dialog.getByRole('link', { name: text('report.openIssue') }).getAttribute('href'),
    ).toBe('https://github.com/fennory/write/issues/101');
    expect(await dialog.textContent()).toContain(text('report.wait', { minutes: 60 }));
    await page.screenshot({ path: resolve(output, 'report-done.png') });

    const sent = relay.requests.at(-1)!;
    const body = sent.body!;
    expect(sent.headers['content-type']).toBe('application/json');
    expect(Object.keys(body)).toEqual(reportMembers);
    expect(body).toMatchObject({
      app: 'write',
      appVersion: '3.14159.0',
      platform: 'desktop',
      os: 'Linux',
      locale: 'en',
      kind: 'bug',
      title: 'Crash when saving merged cells',
      steps: '1. Merge two cells\n2. Save',
      diagnostics: shown,
    });
    const [shot] = body.screenshots as { name: string; mime: string; dataBase64: string }[];
    expect([shot!.name, shot!.mime]).toEqual([shotName, 'image/png']);
    const png = Buffer.from(shot!.dataBase64, 'base64');
    expect(png.subarray(1, 4).toString()).toBe('PNG');
    writeFileSync(resolve(output, 'report-capture.png'), png);
    // The document's text never travels in the report itself.
    for (const para of ['Quarterly report', 'Sales grew', 'steady demand'])
      expect(sent.text).not.toContain(para);

    // Reopened, the form is empty and the hour's pause holds Submit back.
    await dialog.getByRole('button', { name: text('report.close') }).click();
    const again = await openDialog(page);
    await fill(page, 'A second one');
    expect(await again.getByTestId('report-wait').textContent()).toBe(
      text('report.wait', { minutes: 60 }),
    );
    expect(await again.getByRole('button', { name: text('report.submit') }).isDisabled()).toBe(
      true,
    );
    expect(relay.requests).toHaveLength(1);
    await page.close();
  });

  it('shows the text of each answer of the relay and keeps the form for another try', async () => {
    const page = await open('en');
    const dialog = await openDialog(page);
    await fill(page, 'Outcomes');
    const cases: [RelayReply, string][] = [
      [
        { status: 400, body: { error: 'title is missing' } },
        text('report.err.invalid', { message: 'title is missing' }),
      ],
      [{ status: 413, body: {} }, text('report.err.tooLarge')],
      [{ status: 502, body: {} }, text('report.err.github')],
      [{ status: 500, body: {} }, text('report.err.failed', { status: 500 })],
      [{ redirect: true }, text('report.err.network')],
      [{ status: 200, body: 'no json here' }, text('report.err.failed', { status: 200 })],
      [
        { status: 201, body: { number: 5, url: 'http://insecure/5' } },
        text('report.err.failed', { status: 201 }),
      ],
      [{ status: 429, body: { retryAfterSeconds: 90 } }, text('report.err.rate', { minutes: 2 })],
    ];
    for (const [reply, message] of cases) {
      relay.enqueue(reply);
      const before = relay.requests.length;
      await dialog.getByRole('button', { name: text('report.submit') }).click();
      await expect.poll(() => relay.requests.length, patience).toBe(before + 1);
      await expect
        .poll(() => dialog.getByTestId('report-outcome').textContent(), patience)
        .toBe(message);
      expect(await dialog.getByPlaceholder(text('report.titlePlaceholder')).inputValue()).toBe(
        'Outcomes',
      );
    }
    // The relay's wait is kept and shown.
    expect(await dialog.getByTestId('report-wait').textContent()).toBe(
      text('report.wait', { minutes: 2 }),
    );
    expect(
      Number(await page.evaluate((k) => localStorage.getItem(k), NEXT_ALLOWED_KEY)),
    ).toBeGreaterThan(Date.now());
    await page.screenshot({ path: resolve(output, 'report-rate.png') });
    await page.close();
  });

  it('checks the form in German and names every failing field', async () => {
    const page = await open('de');
    const dialog = await openDialog(page, 'Hilfe', 'Problem melden…');
    await dialog.getByPlaceholder('Eine kurze Zusammenfassung').fill('Titel');
    await dialog.getByLabel('Verstanden').check();
    await dialog.getByRole('button', { name: 'Senden' }).click();
    expect(await dialog.getByTestId('report-error-description').textContent()).toBe(
      'Beschreibe es mit mindestens 20 Zeichen (bis zu 4000).',
    );
    expect(await dialog.getByTestId('report-error-title').count()).toBe(0);
    // Files: a 1.5 MB picture, then two of 2 MB: the second would pass 5 MB together and stops
    // the rest; a GIF is refused by its type; the third slot fills and both buttons disable.
    const files = dialog.getByTestId('report-files');
    const png = (name: string, bytes: number) => ({
      name,
      mimeType: 'image/png',
      buffer: Buffer.alloc(bytes),
    });
    const message = dialog.getByTestId('report-shot-message');
    await files.setInputFiles([png('a.png', 1.5 * 1024 * 1024)]);
    await expect.poll(() => dialog.getByTestId('report-shot').count(), patience).toBe(1);
    await files.setInputFiles([png('b.png', 2 * 1024 * 1024), png('c.png', 2 * 1024 * 1024)]);
    await expect
      .poll(() => message.textContent(), patience)
      .toBe('Die Bildschirmfotos wären zusammen größer als 5 MB.');
    expect(await dialog.getByTestId('report-shot').locator('span').allTextContents()).toEqual([
      'a.png',
      'b.png',
    ]);
    await files.setInputFiles([{ name: 'x.gif', mimeType: 'image/gif', buffer: Buffer.alloc(9) }]);
    await expect
      .poll(() => message.textContent(), patience)
      .toBe('x.gif: Nur PNG- oder JPEG-Bilder können hinzugefügt werden.');
    await files.setInputFiles([png('d.png', 100)]);
    await expect.poll(() => dialog.getByTestId('report-shot').count(), patience).toBe(3);
    for (const name of ['Bildschirmfoto hinzufügen…', 'Dieses Fenster aufnehmen'])
      expect(await dialog.getByRole('button', { name }).isDisabled()).toBe(true);
    await dialog.getByRole('button', { name: 'b.png entfernen' }).click();
    expect(await dialog.getByTestId('report-shot').count()).toBe(2);
    await page.screenshot({ path: resolve(output, 'report-form-de.png') });
    await page.close();
  });
});
