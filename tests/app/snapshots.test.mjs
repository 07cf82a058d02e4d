// Snapshots in the real app: after a mistaken bulk edit, the user opens
// Settings › Snapshots and restores the one kept before it; the state file holds
// the data from before the edit, and the replaced data is itself kept.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, it } from 'node:test';
import { sampleEnvelope } from './fixtures.mjs';
import { click as clickButton, launchApp, until } from './webdriver.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

const norm = `const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();`;
const bodyHas = (app, text) => () =>
  app.exec(`${norm} return norm(document.body.innerText).includes(arguments[0])`, [text]);
const pathIs = (app, path) => async () => new URL(await app.url()).pathname === path;

const click = (app, label) => clickButton(app, label, { prefix: true });

const categories = async (app) => {
  const r = await app.invoke('store_load');
  return r.ok ? JSON.parse(r.ok).data.transactions.map((t) => t.category) : null;
};

const snapshotFiles = (folder) =>
  existsSync(folder)
    ? readdirSync(folder)
        .filter((f) => f.startsWith('snapshot-'))
        .sort()
    : [];

describe('snapshots in the real app', () => {
  it('restores the data from before a mistaken bulk edit from settings', async () => {
    const home = mkdtempSync(join(tmpdir(), 'vantrel-snapshots-test-'));
    const env = { HOME: home, XDG_DATA_HOME: join(home, 'data') };
    const folder = join(home, 'data', 'app.vantrelbtc.desktop', 'snapshots');
    const before = ['necessary', 'wasteful', 'bitcoin'];

    let app = await launchApp(APP, env);
    try {
      assert.deepEqual(await app.invoke('store_save', { json: JSON.stringify(sampleEnvelope()) }), { ok: null });
    } finally {
      await app.quit();
    }
    // the first save of the data was kept
    assert.equal(snapshotFiles(folder).length, 1);
    assert.equal(statSync(folder).mode & 0o777, 0o700);

    app = await launchApp(APP, env);
    try {
      await until(pathIs(app, '/overview'), 'the overview');
      await app.navigate('vantrel-app://localhost/spending');
      await until(
        () =>
          app.exec(
            `const input = document.querySelector('input[aria-label="Search transactions"]');
         if (!input) return false;
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Shop');
         input.dispatchEvent(new Event('input', { bubbles: true }));
         return true;`,
          ),
        "the spending screen's search field",
      );
      await click(app, 'Bulk Edit');
      await until(bodyHas(app, '3 SPENDING MATCHES'), 'the matches');
      await click(app, 'Discretionary');
      await click(app, 'Apply to 3 transactions');
      await until(bodyHas(app, '3 transactions updated'), 'the bulk edit');
      await until(async () => (await categories(app))?.every((c) => c === 'discretionary'), 'the edit stored');
      const kept = snapshotFiles(folder).filter((f) => f.endsWith('-bulk-edit.enc'));
      assert.equal(kept.length, 1, `a snapshot before the bulk edit (${snapshotFiles(folder)})`);
      assert.equal(statSync(join(folder, kept[0])).mode & 0o777, 0o600);

      await click(app, 'Settings');
      await click(app, 'Snapshots');
      await until(bodyHas(app, 'Before a bulk edit'), 'the snapshots window');
      mkdirSync(SHOTS, { recursive: true });
      writeFileSync(join(SHOTS, 'app-snapshots-window.png'), Buffer.from(await app.screenshot(), 'base64'));
      // the newest: the one kept before the edit
      await click(app, 'Restore the snapshot from today at');
      await until(
        bodyHas(app, 'This replaces everything currently in Vantrel on this machine — 3 transactions'),
        'the question',
      );
      writeFileSync(join(SHOTS, 'app-snapshots-confirm.png'), Buffer.from(await app.screenshot(), 'base64'));
      await click(app, 'Restore snapshot');
      await until(
        bodyHas(app, 'Restored 3 transactions, 1 goals, 2 accounts. Reloading…'),
        'the restored notice',
        30000,
      );
      await until(
        async () => JSON.stringify(await categories(app)) === JSON.stringify(before),
        'the categories from before the edit',
      );
      // the page reloads and shows the settings again
      await until(
        async () => !(await bodyHas(app, 'Reloading…')()) && (await bodyHas(app, 'Copy Diagnostic Info')()),
        'the reloaded settings',
        30000,
      );

      // and the data the restore replaced is kept too: the restore can be undone
      const undo = snapshotFiles(folder).filter((f) => f.endsWith('-restore.enc'));
      assert.equal(undo.length, 1, `a snapshot before the restore (${snapshotFiles(folder)})`);
      await click(app, 'Snapshots');
      await until(bodyHas(app, 'Before a restore'), 'the snapshot before the restore');
    } finally {
      await app.quit();
    }
  });
});
