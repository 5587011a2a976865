// Reporting a problem against the real shell and core behind the loopback
// host: the page is built with the relay's address pointing at the local
// relay double and served from that folder (FENNORY_LOOPBACK_DIST); the
// report carries the version the native "ping" answers and the core
// document's block count, never its text. Run by CTest:
//   node loopback_report.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import assert from 'node:assert/strict';
import { dispatch, until, withLoopback } from './loopback_harness.mjs';
import { startReportRelay } from '../../../web/browser/reportRelay.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const web = dirname(modules);

const relay = await startReportRelay();
const dist = mkdtempSync(join(tmpdir(), 'fennory-report-page-'));
try {
  execFileSync(
    process.execPath,
    [join(modules, 'vite/bin/vite.js'), 'build', '--outDir', dist, '--logLevel', 'error'],
    { cwd: web, env: { ...process.env, FENNORY_REPORT_RELAY: relay.url + '/report' } },
  );
  process.env.FENNORY_LOOPBACK_DIST = dist;
  await withLoopback({ server, modules }, async (context, url) => {
    const page = await context.newPage();
    await page.setViewportSize({ width: 1300, height: 800 });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(url);
    const editor = page.getByTestId('editor');
    await until(
      () => editor.count(),
      (n) => n === 1,
      'the editor',
    );
    await editor.click();
    await page.keyboard.type('Confidential figures for the board.');
    await page.keyboard.press('Enter');
    await page.keyboard.type('Second paragraph.');
    const blocks = await until(
      async () => (await dispatch(page, { type: 'getDocument' })).ok.doc.body.length,
      (n) => n === 2,
      'two paragraphs in the core',
    );

    await page.getByRole('button', { name: 'Help' }).click();
    await page.getByRole('menuitem', { name: 'Report a problem…' }).click();
    const dialog = page.getByTestId('report-dialog');
    await dialog.getByPlaceholder('A short summary').fill('Loopback report');
    await dialog
      .getByPlaceholder(/^What happened/)
      .fill('A report sent from the page against the real shell.');
    await dialog.getByLabel('I understand').check();
    await dialog.getByRole('button', { name: 'Submit' }).click();
    await until(
      () => dialog.getByTestId('report-done').count(),
      (n) => n === 1,
      'the thank-you',
    );
    await page.screenshot({ path: join(artifacts, 'report-done.png') });

    assert.equal(relay.requests.length, 1);
    const [sent] = relay.requests;
    assert.deepEqual(
      {
        app: sent.body.app,
        appVersion: sent.body.appVersion,
        platform: sent.body.platform,
        blocks: sent.body.diagnostics.docStats.blocks,
      },
      { app: 'write', appVersion: '3.14159.0', platform: 'desktop', blocks },
    );
    assert.ok(!sent.text.includes('Confidential'), 'the document text stays out of the report');
    assert.deepEqual(errors, []);
  });
} finally {
  await relay.close();
  rmSync(dist, { recursive: true, force: true });
}
console.log('loopback report: ok');
