// The wallet dialog in the real app: a zpub connected against the fake Esplora
// service through the host's HTTP facility, saved with one snapshot into the
// sealed state file, re-synced and disconnected.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchApp, until as waitUntil } from './webdriver.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';
import { FIXTURES, fixtureAddresses, startEsplora } from '../../testkit/esplora/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

// Small page helpers: buttons by their text (optionally inside the element
// whose own text starts a row), the key field, and text presence.
const HELPERS = `
  const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();
  window.__w = {
    has: (t) => norm(document.body.textContent).includes(t),
    dialogs: () => document.querySelectorAll('[role="dialog"]').length,
    click(name, row) {
      let scope = document;
      if (row) {
        const label = [...document.querySelectorAll('div,span,p,h2,h3')].find((e) => norm(e.textContent) === row);
        scope = label?.parentElement?.parentElement ?? document;
      }
      const el = [...scope.querySelectorAll('button')].find((b) => !b.disabled && norm(b.textContent) === name);
      if (!el) return 'no button ' + name;
      el.click();
      return 'ok';
    },
    key(value) {
      const el = document.querySelector('textarea');
      if (!el) return 'no key field';
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(el, value);
      el.dispatchEvent(new Event('input', { bubbles: true }));
      return 'ok';
    },
  };
  return 'ok';`;

const until = (check, what, ms = 20000) => waitUntil(check, what, ms);

async function run(app, fn, ...args) {
  await app.exec(HELPERS);
  return app.exec(`return window.__w.${fn}(...arguments)`, args);
}

const step = async (app, fn, ...args) => assert.equal(await run(app, fn, ...args), 'ok', `${fn} ${args[0]}`);
const shows = (app, text, ms) => until(async () => (await run(app, 'has', text)) === true || undefined, `"${text}"`, ms);
const closed = (app) => until(async () => (await run(app, 'dialogs')) === 0 || undefined, 'the dialog to close');

async function stored(app) {
  const { ok: text } = await app.invoke('store_load');
  return JSON.parse(text).data;
}

let prices;
let es;
let env;

before(async () => {
  prices = await startPrices({ prices: fullPrices(100_000) });
  es = await startEsplora({ addresses: fixtureAddresses('bip84'), latencyMs: 10 });
  const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-wallet-test-'));
  const config = join(dataHome, 'config.json');
  writeFileSync(config, JSON.stringify({ ...prices.config, esploraRoots: [es.root('/a/api'), es.root('/b/api')] }));
  env = { XDG_DATA_HOME: dataHome, VANTREL_CONFIG: config };
});
after(async () => {
  await prices?.close();
  await es?.close();
});

it('connects, saves with one snapshot, re-syncs and disconnects a watched wallet', async () => {
  const app = await launchApp(APP, env);
  try {
    const at = '2026-01-01T00:00:00.000Z';
    const data = {
      transactions: [{
        id: 'seed-0001', date: new Date().toISOString().slice(0, 10), merchant: 'Corner Cafe', amountUsd: 25,
        category: 'discretionary', icon: 'other', note: null, source: 'manual', btcPriceUsd: 100_000, createdAt: at, updatedAt: at,
      }],
      goals: [], accounts: [], snapshots: [], plaidItems: [],
      wallet: { mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: at },
      settings: { displayName: 'Ada', onboardingCompleted: true, updatedAt: at },
      meta: { createdAt: at },
    };
    const json = JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: at, data });
    assert.deepEqual(await app.invoke('store_save', { json }), { ok: null });
    await app.navigate('vantrel-app://localhost/spending');
    await app.ready();

    await shows(app, 'Not connected');
    await step(app, 'click', 'Connect', 'Bitcoin wallet');
    await shows(app, 'Connect your wallet');
    await step(app, 'key', FIXTURES.bip84.key);
    await step(app, 'click', 'Confirm balance');
    await shows(app, 'Looks right — save wallet', 45_000);
    assert.ok(es.stats().requests >= 40, 'the addresses were looked up');
    assert.ok(es.stats().maxInFlight <= 4);
    assert.equal((await stored(app)).snapshots.length, 0, 'nothing stored before confirming');
    mkdirSync(SHOTS, { recursive: true });
    await sleep(1000); // the window's picture trails the page by a frame or two
    writeFileSync(join(SHOTS, 'app-wallet-confirm.png'), Buffer.from(await app.screenshot(), 'base64'));

    await step(app, 'click', 'Looks right — save wallet');
    await shows(app, 'Connected · 0.0016 BTC');
    await until(async () => (await stored(app)).snapshots.length === 1 || undefined, 'the saved wallet in the state file');
    const saved = await stored(app);
    assert.equal(saved.wallet.mode, 'xpub');
    assert.equal(saved.wallet.xpub, FIXTURES.bip84.key);
    assert.equal(saved.wallet.balanceBtc, 0.0016);
    assert.equal(saved.snapshots[0].balanceSats, 160_000);
    assert.equal(saved.snapshots[0].priceUsd, 100_000);

    await closed(app);
    await step(app, 'click', 'Manage', 'Bitcoin wallet');
    await shows(app, 'COLD STORAGE BALANCE');
    await step(app, 'click', 'Re-sync balance');
    // A lookup the host's HTTP facility now and then leaves unanswered is
    // retried after the 12 s time-out; allow for one such round.
    await shows(app, 'Updated ✓', 45_000).catch(async (e) => {
      writeFileSync(join(SHOTS, 'app-wallet-resync-failed.png'), Buffer.from(await app.screenshot(), 'base64'));
      console.log('STATS', JSON.stringify({ ...es.stats(), log: es.stats().log.length }));
      throw e;
    });
    await until(async () => (await stored(app)).snapshots.length === 2 || undefined, 'the re-sync snapshot');

    await closed(app);
    await step(app, 'click', 'Manage', 'Bitcoin wallet');
    await step(app, 'click', 'Disconnect wallet');
    await shows(app, 'Disconnect this wallet?');
    await step(app, 'click', 'Disconnect');
    await closed(app);
    await shows(app, 'Not connected');
    await until(async () => (await stored(app)).wallet.mode === null || undefined, 'the cleared wallet');
    assert.equal((await stored(app)).snapshots.length, 2, 'snapshots are kept');
  } finally {
    await app.quit();
  }
});
