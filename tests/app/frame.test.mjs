// End-to-end tests of the start-up pages in the real app: a fresh start, a
// state file the stored key cannot open (kept aside on erase), and a restore from a backup through
// the welcome page with the native file dialog answered by typing into it.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { sampleEnvelope } from './fixtures.mjs';
import { chooseSavePath, click, fill, launchApp, until } from './webdriver.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');

function freshHome() {
  const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-frame-test-'));
  return { env: { XDG_DATA_HOME: dataHome }, stateFile: join(dataHome, 'app.vantrelbtc.desktop', 'vantrel-store.enc') };
}

const sha = (path) => createHash('sha256').update(readFileSync(path)).digest('hex');

const bodyHas = (app, text) => () => app.exec('return document.body.innerText.includes(arguments[0])', [text]);
const pathIs = (app, path) => async () => new URL(await app.url()).pathname === path;

describe('start-up in the real app', () => {
  it('shows the welcome page on a fresh start and writes no state file', async () => {
    const { env, stateFile } = freshHome();
    const app = await launchApp(APP, env);
    try {
      await until(pathIs(app, '/welcome'), 'the welcome page');
      await until(bodyHas(app, 'Get started'), 'the welcome text');
      assert.equal(existsSync(stateFile), false);
    } finally {
      await app.quit();
    }
  });

  it('shows the failure screen for a state file the stored key cannot open, and leaves the file as it was', async () => {
    const { env, stateFile } = freshHome();
    let app = await launchApp(APP, env);
    try {
      const saved = await app.invoke('store_save', {
        json: JSON.stringify(sampleEnvelope({ displayName: 'Restored Ada' })),
      });
      assert.deepEqual(saved, { ok: null });
    } finally {
      await app.quit();
    }
    // Another key now sits in the keyring: the file is intact but this key cannot open it.
    execFileSync(
      'secret-tool',
      ['store', '--label=Vantrel store key', 'service', 'app.vantrelbtc.desktop', 'account', 'store-key'],
      { input: randomBytes(32).toString('base64') },
    );
    const before = sha(stateFile);
    app = await launchApp(APP, env);
    try {
      await until(bodyHas(app, "Vantrel couldn't open your data"), 'the failure screen');
      assert.ok(await bodyHas(app, 'Your data was not changed.')());
      assert.ok(await bodyHas(app, 'Restore from backup')());
      assert.ok(await bodyHas(app, 'Erase & Start Over')());
      // still the entry page: nothing moved on
      assert.match(new URL(await app.url()).pathname, /^\/(index\.html)?$/);
      await sleep(1000);
      assert.equal(sha(stateFile), before);
    } finally {
      await app.quit();
    }
    assert.equal(sha(stateFile), before);

    // Erasing from there keeps the file aside, untouched, and says where.
    app = await launchApp(APP, env);
    try {
      await until(bodyHas(app, "Vantrel couldn't open your data"), 'the failure screen again');
      await click(app, 'Erase & Start Over');
      execFileSync('xdotool', [
        'search',
        '--sync',
        '--onlyvisible',
        '--name',
        '^Erase everything',
        'windowfocus',
        '--sync',
      ]);
      await sleep(300);
      execFileSync('xdotool', ['key', 'Return']);
      await until(bodyHas(app, 'Everything on this computer was erased.'), 'the kept-aside note', 30000);
      const kept = await app.exec('return document.querySelector(\'[data-testid="kept-aside-path"]\').textContent');
      assert.match(kept, /vantrel-store\.enc\.unreadable-\d{8}-\d{6}$/);
      assert.equal(sha(kept), before);
      await click(app, 'Continue');
      await until(pathIs(app, '/onboarding'), 'the onboarding page', 30000);
    } finally {
      await app.quit();
    }
  });

  it('restores a backup through the welcome page and lands on the overview with the restored data', async () => {
    const { env } = freshHome();
    const backup = join(mkdtempSync(join(tmpdir(), 'vantrel-backup-')), 'saved.vantrel');
    const passphrase = 'correct horse battery';
    let app = await launchApp(APP, env);
    try {
      await chooseSavePath(app, backup);
      const made = await app.invoke('backup_export', {
        path: backup,
        passphrase,
        json: JSON.stringify(sampleEnvelope({ displayName: 'Restored Ada' })),
      });
      assert.deepEqual(made, { ok: null });
      await until(pathIs(app, '/welcome'), 'the welcome page');
      await click(app, 'Restore backup Vantrel file');
      await until(bodyHas(app, 'Restore from a .vantrel file'), 'the restore box');
      await fill(app, 'Backup passphrase', passphrase);
      await click(app, 'Choose backup file');
      // The GTK file chooser: Ctrl+L opens its location field; type the path and confirm.
      execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^Open$', 'windowfocus', '--sync']);
      await sleep(300);
      execFileSync('xdotool', ['key', 'ctrl+l']);
      await sleep(300);
      execFileSync('xdotool', ['type', '--delay', '40', backup]);
      await sleep(300);
      execFileSync('xdotool', ['key', 'Return']);
      await until(pathIs(app, '/overview'), 'the overview', 30000);
      await until(bodyHas(app, 'Restored Ada'), 'the restored name in the greeting');
    } finally {
      await app.quit();
    }
    // The restored Document was saved: a new start goes straight to the overview.
    app = await launchApp(APP, env);
    try {
      await until(pathIs(app, '/overview'), 'the overview after a restart');
      const counts = await app.execAsync(
        `const done = arguments[0];
         window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'store_load', args: {} })
           .then((r) => { const d = JSON.parse(r.ok).data; done([d.transactions.length, d.goals.length, d.accounts.length, d.meta.createdAt]); });`,
      );
      assert.deepEqual(counts, [3, 1, 2, '2025-05-05T05:05:05.005Z']);
    } finally {
      await app.quit();
    }
  });
});
