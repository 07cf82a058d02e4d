// The settings screen in the real app: the diagnostic info on the clipboard, a
// backup written through the native save dialog and restored through the open
// dialog, and "Erase & Start Over" through the system's warning box, which
// removes the state file and its key.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { sampleEnvelope } from './fixtures.mjs';
import { click as clickButton, fill, launchApp, realClick, until } from './webdriver.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

function freshHome() {
  const home = mkdtempSync(join(tmpdir(), 'vantrel-settings-test-'));
  const dataHome = join(home, 'data');
  return {
    home,
    env: { HOME: home, XDG_DATA_HOME: dataHome },
    stateFile: join(dataHome, 'app.vantrelbtc.desktop', 'vantrel-store.enc'),
  };
}

const norm = `const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();`;
const bodyHas = (app, text) => () =>
  app.exec(`${norm} return norm(document.body.innerText).includes(arguments[0])`, [text]);
const pathIs = (app, path) => async () => new URL(await app.url()).pathname === path;

// a row's title leads its text
const click = (app, label) => clickButton(app, label, { prefix: true });

const loadDocument = async (app) => {
  const r = await app.invoke('store_load');
  return r.ok ? JSON.parse(r.ok).data : null;
};

/** Focuses the native window whose title matches `title` and presses or types into it. */
function inDialog(title, ...steps) {
  execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', title, 'windowfocus', '--sync']);
  for (const step of steps) {
    execFileSync('sleep', ['0.3']);
    if (step.type) execFileSync('xdotool', ['type', '--delay', '40', step.type]);
    else execFileSync('xdotool', ['key', step]);
  }
}

/** The store key in the keyring, or '' when there is none. */
function storeKey() {
  try {
    return execFileSync('secret-tool', [
      'lookup',
      'service',
      'app.vantrelbtc.desktop',
      'account',
      'store-key',
    ]).toString();
  } catch {
    return '';
  }
}

/** Starts the app on a state file holding the sample Document and opens the settings. */
async function openSettings(env, name) {
  let app = await launchApp(APP, env);
  try {
    assert.deepEqual(
      await app.invoke('store_save', {
        json: JSON.stringify(sampleEnvelope({ displayName: name, lastBackupAt: null })),
      }),
      { ok: null },
    );
  } finally {
    await app.quit();
  }
  app = await launchApp(APP, env);
  try {
    await until(pathIs(app, '/overview'), 'the overview');
    await click(app, 'Settings');
    await until(bodyHas(app, 'Copy Diagnostic Info'), 'the settings screen');
    return app;
  } catch (e) {
    // a window left open keeps the test process alive
    await app.quit();
    throw e;
  }
}

describe('settings in the real app', () => {
  it('backs up through the save dialog, and restores that file through the open dialog', async () => {
    const { env, home } = freshHome();
    const passphrase = 'correct horse battery';
    const app = await openSettings(env, 'Ada');
    try {
      // The diagnostic info reaches the system clipboard with the host's version,
      // on the user's click (script alone may not use the clipboard); the user's
      // paste reads it back.
      await realClick(
        app,
        `[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Copy Diagnostic Info'))`,
      );
      await until(bodyHas(app, 'Copied — paste it into your support message'), 'the copied note');
      await app.exec(`const t = document.createElement('textarea'); t.id = '__paste'; t.style.position = 'fixed'; t.style.top = '0';
        document.body.append(t); t.focus();`);
      execFileSync('xdotool', ['key', 'ctrl+v']);
      await until(
        async () => (await app.exec(`return document.getElementById('__paste').value`)) !== '',
        'the pasted text',
      );
      const copied = await app.exec(
        `const t = document.getElementById('__paste'); const v = t.value; t.remove(); return v;`,
      );
      assert.match(
        copied,
        /^Vantrel Desktop 0\.6\.2 \(beta\)\nPlatform: .+ · desktop\nStorage: json-file\nRows: 3 txns · 1 goals · 2 accounts · 0 snapshots\n/,
      );

      await click(app, 'Back up Vantrel');
      await until(bodyHas(app, 'Choose where to save'), 'the backup dialog');
      await fill(app, 'Passphrase (min 8 characters)', passphrase);
      await fill(app, 'Confirm passphrase', passphrase);
      await click(app, 'Choose where to save');
      // The proposed name in the proposed folder: accept it.
      inDialog('^Save$', 'Return');
      await until(
        bodyHas(app, 'Backup saved. You need the file AND the passphrase to restore'),
        'the backup notice',
        60000,
      );
      mkdirSync(SHOTS, { recursive: true });
      writeFileSync(join(SHOTS, 'app-settings-backup.png'), Buffer.from(await app.screenshot(), 'base64'));
      const [file] = readdirSync(home).filter((f) => /^vantrel-backup-\d{8}\.vantrel$/.test(f));
      assert.ok(file, 'the backup file under its proposed name');
      const backup = join(home, file);
      assert.equal(readFileSync(backup).subarray(0, 6).toString('latin1'), 'VNTRBK');
      await until(async () => !!(await loadDocument(app))?.settings.lastBackupAt, 'lastBackupAt in the state file');

      // Change the name after the backup; the restore brings the backup's back.
      await click(app, 'Close');
      await click(app, 'Account Details');
      await until(bodyHas(app, 'DISPLAY NAME'), 'the account details');
      await fill(app, 'DISPLAY NAME', 'Changed');
      await click(app, 'Save changes');
      await until(bodyHas(app, 'Name updated.'), 'the saved name');
      await until(async () => (await loadDocument(app))?.settings.displayName === 'Changed', 'the changed name stored');

      await click(app, 'Settings');
      await until(bodyHas(app, 'Restore from backup'), 'the settings screen');
      await click(app, 'Restore from backup');
      await until(bodyHas(app, 'Choose backup file'), 'the restore dialog');
      await fill(app, 'Passphrase (min 8 characters)', passphrase);
      await click(app, 'Choose backup file');
      inDialog('^Open$', 'ctrl+l', { type: backup }, 'Return');
      await until(
        bodyHas(app, 'Restored 3 transactions, 1 goals, 2 accounts. Reloading…'),
        'the restore notice',
        60000,
      );
      writeFileSync(join(SHOTS, 'app-settings-restored.png'), Buffer.from(await app.screenshot(), 'base64'));
      // the page reloads and starts from the restored Document
      await until(async () => !(await bodyHas(app, 'Reloading…')()), 'the reload', 15000);
      await until(bodyHas(app, 'Copy Diagnostic Info'), 'the settings screen after the reload');
      const restored = await loadDocument(app);
      assert.equal(restored.settings.displayName, 'Ada');
      assert.deepEqual([restored.transactions.length, restored.goals.length, restored.accounts.length], [3, 1, 2]);
    } finally {
      await app.quit();
    }
  });

  it('erases through the warning box and lands on onboarding with the old state file and key gone', async () => {
    const { env, stateFile } = freshHome();
    const app = await openSettings(env, 'Ada');
    const oldKey = storeKey();
    try {
      assert.ok(existsSync(stateFile) && oldKey);
      // Declined: nothing changes.
      await click(app, 'Erase & Start Over');
      inDialog('^Erase everything', 'Escape');
      await sleep(500);
      assert.ok(await pathIs(app, '/settings')());
      assert.equal((await loadDocument(app)).settings.displayName, 'Ada');

      await click(app, 'Erase & Start Over');
      inDialog('^Erase everything', 'Return');
      await until(pathIs(app, '/onboarding'), 'the onboarding page', 30000);
    } finally {
      await app.quit();
    }
    // The old key was deleted with the file; what is stored now (if anything)
    // is the empty Document under a new key.
    assert.notEqual(storeKey(), oldKey);
    if (existsSync(stateFile)) {
      const again = await launchApp(APP, env);
      try {
        const doc = await loadDocument(again);
        assert.deepEqual(
          [doc.transactions.length, doc.goals.length, doc.accounts.length, doc.settings.displayName],
          [0, 0, 0, ''],
        );
      } finally {
        await again.quit();
      }
    }
  });
});
