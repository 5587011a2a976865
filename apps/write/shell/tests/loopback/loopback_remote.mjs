// Remote folders in Chromium against the real shell and core behind the
// loopback host and Apache with mod_dav and Basic authentication on
// 127.0.0.1: a connection is added (its password goes to the keyring of the
// session bus this runs on), browsed, a document opened, edited and saved
// back; then the file is changed on the server behind the page's back and
// each answer to the conflict prompt is taken.
// Run by CTest under the keyring wrapper:
//   with_keyring.sh node loopback_remote.mjs <fennory-write-loopback> <page's node_modules> <folder for artifacts> <document.docx> <other.docx>
// The other document is the server's changed version; it must begin with "This is some code".
import { execFileSync, spawn } from 'node:child_process';
import {
  chownSync,
  copyFileSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  utimesSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { until, withLoopback } from './loopback_harness.mjs';

const [server, modules, artifacts, ours, theirs] = process.argv.slice(2);
mkdirSync(artifacts, { recursive: true });
const USER = 'ann';
const PASSWORD = 'dav-secret-9';

const freePort = () =>
  new Promise((resolve) => {
    const s = createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });

/** Apache with mod_dav serving `documents` under /dav; its process group is stopped at the end. */
async function startApache(root) {
  const documents = join(root, 'documents');
  for (const d of ['documents/Reports', 'logs', 'locks'])
    mkdirSync(join(root, d), { recursive: true });
  execFileSync('/usr/bin/htpasswd', ['-bcB', join(root, 'users'), USER, PASSWORD], {
    stdio: 'ignore',
  });
  let userLines = '';
  if (process.getuid?.() === 0) {
    // Apache refuses to serve as root; its workers must own what they write.
    const uid = Number(execFileSync('id', ['-u', 'www-data'], { encoding: 'utf8' }));
    const gid = Number(execFileSync('id', ['-g', 'www-data'], { encoding: 'utf8' }));
    userLines = `User #${uid}\nGroup #${gid}\n`;
    execFileSync('chmod', ['755', root]);
    for (const d of [documents, join(documents, 'Reports'), join(root, 'locks')])
      chownSync(d, uid, gid);
  }
  const port = await freePort();
  const modulesDir = '/usr/lib/apache2/modules';
  const load = [
    'mpm_event',
    'authn_core',
    'authz_core',
    'authn_file',
    'authz_user',
    'auth_basic',
    'alias',
    'dav',
    'dav_fs',
  ]
    .map((m) => `LoadModule ${m}_module ${modulesDir}/mod_${m}.so`)
    .join('\n');
  writeFileSync(
    join(root, 'httpd.conf'),
    `ServerRoot "${root}"\nServerName 127.0.0.1\nListen 127.0.0.1:${port}\nPidFile ${root}/httpd.pid\n` +
      `ErrorLog ${root}/logs/error.log\nLogLevel warn\nMutex file:${root} default\n` +
      `StartServers 1\nServerLimit 1\nThreadsPerChild 8\nMaxRequestWorkers 8\n${load}\n${userLines}` +
      `DavLockDB ${root}/locks/dav\nDocumentRoot "${documents}"\nAlias /dav "${documents}"\n` +
      `<Directory "${documents}">\n  Dav On\n  AuthType Basic\n  AuthName "fennory tests"\n` +
      `  AuthUserFile "${root}/users"\n  Require valid-user\n</Directory>\n`,
  );
  const apache = spawn('/usr/sbin/apache2', ['-f', join(root, 'httpd.conf'), '-DFOREGROUND'], {
    detached: true,
    stdio: 'ignore',
  });
  const auth = 'Basic ' + Buffer.from(`${USER}:${PASSWORD}`).toString('base64');
  const url = `http://127.0.0.1:${port}/dav`;
  await until(
    () =>
      fetch(url + '/', {
        method: 'PROPFIND',
        headers: { Authorization: auth, Depth: '0' },
      }).then(
        (r) => r.status,
        () => 0,
      ),
    (s) => s === 207,
    'apache',
  );
  return { documents, url, stop: () => process.kill(-apache.pid) };
}

/** The text of a .docx's main part. */
const bodyXml = (file) =>
  execFileSync('unzip', ['-p', file, 'word/document.xml'], {
    encoding: 'utf8',
  });

/**
 * Replaces a file's content in place, so it keeps its owner. Apache marks the
 * tag of a file changed within the last second as weak, and a weak tag never
 * matches If-Match: the change is dated a minute back, as one made earlier.
 */
function overwrite(target, source) {
  writeFileSync(target, readFileSync(source));
  const past = new Date(Date.now() - 60_000);
  utimesSync(target, past, past);
}

const root = mkdtempSync(join(tmpdir(), 'fennory-dav-'));
const dav = await startApache(root);
const report = join(dav.documents, 'Reports', 'Report.docx');
overwrite(report, ours);
if (process.getuid?.() === 0) execFileSync('chown', ['www-data:www-data', report]);
try {
  await withLoopback({ server, modules }, async (context, url) => {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(url);
    const title = () => page.evaluate(() => fetch('./__title').then((r) => r.json()));
    await until(title, (t) => typeof t === 'string' && t.includes('Fennory'), 'the first document');

    // Add the connection from the Open page.
    await page.locator('.fny-file').click();
    await page.getByTestId('backstage-open').click();
    await page.getByTestId('conn-add').click();
    const dialog = page.getByTestId('conn-dialog');
    await dialog.getByTestId('conn-field-name').fill('Office');
    await dialog.getByTestId('conn-field-url').fill(dav.url);
    // Plain http is refused until the connection allows it.
    await dialog.getByTestId('conn-url-problem').waitFor();
    assert.equal(await dialog.getByTestId('conn-dialog-save').isDisabled(), true);
    await dialog.getByText('Allow plain http').click();
    await dialog.getByTestId('conn-url-problem').waitFor({ state: 'detached' });
    await dialog.getByTestId('conn-field-username').fill(USER);
    await dialog.getByTestId('conn-field-password').fill(PASSWORD);
    await dialog.getByText('Remember the password').click();
    // The server is new: the shell asks the user before the test reaches it.
    await fetch(new URL('./__answer_questions', url), { method: 'POST', body: 'yes' });
    await dialog.getByTestId('conn-test').click();
    await until(
      () => dialog.getByTestId('conn-dialog-status').textContent(),
      (t) => t.includes('1'),
      'the test',
    );
    await page.screenshot({ path: join(artifacts, 'remote-dialog.png') });
    await dialog.getByTestId('conn-dialog-save').click();
    await dialog.waitFor({ state: 'detached' });

    // The password is in the keyring, never in the stored list.
    const stored = await page.evaluate(() =>
      window.__FENNORY_BRIDGE__.invoke('connector_store_load', {}),
    );
    assert.equal(stored.includes(PASSWORD), false);
    const id = JSON.parse(stored).connections[0].id;
    assert.equal(
      await page.evaluate(
        (id) => window.__FENNORY_BRIDGE__.invoke('connector_secret_get', { id }),
        id,
      ),
      PASSWORD,
    );

    // Browse and open.
    const browser = page.getByTestId('conn-browser');
    await browser.getByTestId('conn-row').filter({ hasText: 'Reports' }).dblclick();
    await browser.getByTestId('conn-row').filter({ hasText: 'Report.docx' }).click();
    await page.screenshot({ path: join(artifacts, 'remote-browser.png') });
    await browser.getByTestId('conn-open').click();
    await page.getByTestId('backstage').waitFor({ state: 'detached' });
    await until(title, (t) => t === 'Report.docx – Office – Fennory Write', 'the remote document');

    const save = async () => {
      await page.getByTestId('editor').click();
      await page.keyboard.press('Control+s');
    };
    const type = async (text) => {
      await page.getByTestId('editor').click();
      await page.keyboard.press('Control+End');
      await page.keyboard.type(text);
    };
    const notDirty = () => page.evaluate(() => window.__fennoryWrite.getState().dirty === false);

    // Type and save back.
    await type(' first remote edit');
    await save();
    await until(() => bodyXml(report).includes('first remote edit'), Boolean, 'the first save');
    await until(notDirty, Boolean, 'a clean document');

    // Each conflict answer after a change behind the page's back.
    const conflict = page.getByTestId('conn-conflict');
    const answer = async (choice, edit, file = report) => {
      overwrite(file, theirs);
      await type(edit);
      await save();
      await conflict.waitFor();
      if (choice === 'overwrite')
        await page.screenshot({ path: join(artifacts, 'remote-conflict.png') });
      await conflict.getByTestId('conn-conflict-' + choice).click();
      await conflict.waitFor({ state: 'detached' });
    };

    await answer('overwrite', ' overwritten');
    await until(() => bodyXml(report).includes('overwritten'), Boolean, 'the overwrite');
    await until(notDirty, Boolean, 'saved after overwrite');

    await answer('copy', ' copied');
    const copy = join(dav.documents, 'Reports', 'Report (copy).docx');
    await until(
      () => {
        try {
          return bodyXml(copy).includes('copied');
        } catch {
          return false;
        }
      },
      Boolean,
      'the copy',
    );
    assert.equal(bodyXml(report), bodyXml(theirs), 'the server version stays as it was');
    await until(
      title,
      (t) => t.startsWith('Report (copy).docx') && t.includes('Office'),
      'bound to the copy',
    );
    await until(notDirty, Boolean, 'saved as a copy');

    // The copy is changed behind the page's back; reload shows the server's version.
    await answer('reload', ' lost', copy);
    await until(
      () => page.evaluate(() => document.querySelector('[data-testid="editor"]').textContent),
      (t) => t.includes('This is some code') && !t.includes(' lost') && !t.includes(' copied'),
      'the reloaded version',
    );
    await until(notDirty, Boolean, 'the reloaded document');
    // Bound to the server's new tag: the next save goes through without a prompt.
    await type(' after reload');
    await save();
    await until(() => bodyXml(copy).includes('after reload'), Boolean, 'the save after reload');
    assert.equal(await conflict.count(), 0);

    // Save As into the remote folder under a new name binds the new file.
    await page.locator('.fny-file').click();
    await page.getByTestId('backstage-save-as').click();
    const places = page.getByTestId('conn-places-save');
    await places.getByTestId('conn-row').filter({ hasText: 'Reports' }).dblclick();
    await places.getByTestId('conn-row').filter({ hasText: 'Report.docx' }).first().waitFor();
    await places.getByTestId('conn-file-name').fill('Memo');
    await places.getByTestId('conn-save').click();
    await page.getByTestId('backstage').waitFor({ state: 'detached' });
    const memo = join(dav.documents, 'Reports', 'Memo.docx');
    await until(title, (t) => t === 'Memo.docx – Office – Fennory Write', 'bound to the new file');
    assert.match(bodyXml(memo), /after reload/);

    // The places and the dialog in German, for a look.
    await page.locator('.fny-file').click();
    await page.getByTestId('backstage-language').selectOption('de');
    await page.getByTestId('backstage-open').click();
    await page.getByTestId('conn-browser').getByText('Reports').first().waitFor();
    await page.screenshot({ path: join(artifacts, 'remote-browser-de.png') });
    await page.getByTestId('conn-edit').click();
    await page.getByTestId('conn-dialog').waitFor();
    await page.screenshot({ path: join(artifacts, 'remote-dialog-de.png') });
    assert.deepEqual(errors, []);
  });
} finally {
  dav.stop();
  rmSync(root, { recursive: true, force: true });
}
