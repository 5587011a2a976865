// The page in Chromium against the loopback host: the real page, its bridge
// over HTTP and the shell's router. Run by CTest:
//   node loopback_page.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts>
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });

await withLoopback({ server, modules }, async (context, url) => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  const response = await page.goto(url);
  assert.equal(response.status(), 200);
  assert.match(
    response.headers()['content-security-policy'],
    /^default-src 'none'; script-src 'self' 'sha256-[^']+'.*; style-src 'self' 'unsafe-inline'; font-src 'self'; img-src 'self' data: blob:; frame-src 'self'; connect-src 'self'; base-uri 'none'; form-action 'none'$/,
  );
  await page.waitForFunction(() => document.getElementById('root')?.firstElementChild, null, { timeout: 30000 });

  const ping = await page.evaluate(() => window.__FENNORY_BRIDGE__.invoke('ping', {}));
  assert.equal(ping, 'Fennory Write 3.14159.0');
  const reply = JSON.parse(await page.evaluate(() =>
    window.__FENNORY_BRIDGE__.invoke('dispatch', { request: JSON.stringify({ type: 'documentState' }) })));
  assert.ok('ok' in reply || 'err' in reply, JSON.stringify(reply));
  const rejected = await page.evaluate(() => window.__FENNORY_BRIDGE__.invoke('Dispatch', {}).catch((e) => e));
  assert.equal(rejected, 'Command Dispatch not found');
  const missing = await page.evaluate(() => window.__FENNORY_BRIDGE__.invoke('export_pdf', { suggestedName: 'a' }).catch((e) => e));
  assert.equal(missing, 'invalid args `paper` for command `export_pdf`: command export_pdf missing required key paper');
  // A script file that does not exist is not answered with the page.
  const absent = await page.evaluate(() => fetch('./assets/missing.js').then((r) => r.status));
  assert.equal(absent, 404);
  assert.deepEqual(errors.filter((e) => !e.includes('editing core')), []);
  await page.screenshot({ path: join(artifacts, 'loopback.png') });
  console.log('loopback page: ping, dispatch, rejections and the policy as the shell gives them; ' + join(artifacts, 'loopback.png'));
});
