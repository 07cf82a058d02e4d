// The wallet dialog in the real app: a zpub connected against the fake Esplora
// service through the host's HTTP facility, saved with one snapshot into the
// sealed state file, re-synced and disconnected; then a pasted descriptor
// scanned on the user's own node behind a SOCKS5 proxy (testkit/socks5).
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { click, fill, launchApp, until as waitUntil } from './webdriver.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';
import { FIXTURES, fixtureAddresses, startEsplora } from '../../testkit/esplora/server.mjs';
import { startSocks5 } from '../../testkit/socks5/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

// Small page helpers: text presence and open dialogs.
const HELPERS = `
  const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();
  window.__w = {
    has: (t) => norm(document.body.textContent).includes(t),
    dialogs: () => document.querySelectorAll('[role="dialog"]').length,
    // Latches the first appearance of a text, which may show only briefly.
    watch(t) {
      const seen = (window.__seen = window.__seen || {});
      seen[t] = false;
      const obs = new MutationObserver(() => {
        if (norm(document.body.textContent).includes(t)) {
          seen[t] = true;
          obs.disconnect();
        }
      });
      obs.observe(document.body, { childList: true, subtree: true, characterData: true });
      return 'ok';
    },
    seen: (t) => window.__seen?.[t] === true || norm(document.body.textContent).includes(t),
    // Tags the open dialog's element: a new tag means a new window was mounted.
    dialogTag() {
      const d = document.querySelector('[role="dialog"]');
      if (!d) return null;
      if (!d.dataset.testTag) d.dataset.testTag = String(Math.random()).slice(2);
      return d.dataset.testTag;
    },
  };
  return 'ok';`;

const until = (check, what, ms = 20000) => waitUntil(check, what, ms);

async function run(app, fn, ...args) {
  await app.exec(HELPERS);
  return app.exec(`return window.__w.${fn}(...arguments)`, args);
}

const step = async (app, fn, ...args) => assert.equal(await run(app, fn, ...args), 'ok', `${fn} ${args[0]}`);
const shows = (app, text, ms) =>
  until(async () => (await run(app, 'has', text)) === true || undefined, `"${text}"`, ms);
const closed = (app) => until(async () => (await run(app, 'dialogs')) === 0 || undefined, 'the dialog to close');

// The frame may mount a dialog's window afresh just after showing it; a click
// on the first one would be lost with it. Waits until one window has stayed.
async function steady(app) {
  let last = null;
  await until(async () => {
    const tag = await run(app, 'dialogTag');
    const same = tag !== null && tag === last;
    last = tag;
    if (!same) await sleep(300);
    return same || undefined;
  }, 'the dialog to stay mounted');
}

// No lookup for this long is a stall, not a slow machine: an attempt the
// transport leaves unanswered is retried after its 12 s time-out and back-off.
const STALL_MS = 20_000;
const SCAN_LIMIT_MS = 120_000;

/**
 * Waits for `text` (watched since before the click that started the scan)
 * while the scan keeps making lookups. On a loaded machine a
 * scan of a few hundred lookups takes tens of seconds; only a scan that stops
 * asking fails, with the lookup timeline in the message.
 */
async function scanUntil(app, text, shot) {
  const started = Date.now();
  for (;;) {
    if ((await run(app, 'seen', text)) === true) return;
    const { requests, inFlight, log } = es.stats();
    const lastAt = log.length ? log[log.length - 1].at : started;
    const idle = Date.now() - Math.max(lastAt, started);
    if (idle > STALL_MS || Date.now() - started > SCAN_LIMIT_MS) {
      writeFileSync(join(SHOTS, shot), Buffer.from(await app.screenshot(), 'base64'));
      const perSecond = log.filter((e) => e.at >= started).length / ((Date.now() - started) / 1000);
      assert.fail(
        `no "${text}" after ${Date.now() - started} ms: ${requests} lookups (${perSecond.toFixed(1)}/s in this wait), ` +
          `${inFlight} in flight, the last ${idle} ms ago, ${log.length - new Set(log.map((e) => e.address)).size} repeated`,
      );
    }
    await sleep(100);
  }
}

async function stored(app) {
  const { ok: text } = await app.invoke('store_load');
  return JSON.parse(text).data;
}

let prices;
let es;
let env;

// The user's own node, known only by a name that no resolver here knows: the
// proxy resolves it (names are left to the proxy), so a lookup that reaches it
// went through the proxy.
const NODE_NAME = 'vantrelnode.onion';
// The BIP84 test wallet's account key as an output descriptor with its checksum.
const DESCRIPTOR =
  'wpkh([73c5da0a/84h/0h/0h]xpub6CatWdiZiodmUeTDp8LT5or8nmbKNcuyvz7WyksVFkKB4RHwCD3XyuvPEbvqAQY3rAPshWcMLoP2fMFMKHPJ4ZeZXYVUhLv1VMrjPC7PW6V/<0;1>/*)#qf45pmyh';

function seedDocument(settings = {}) {
  const at = '2026-01-01T00:00:00.000Z';
  const data = {
    transactions: [
      {
        id: 'seed-0001',
        date: new Date().toISOString().slice(0, 10),
        merchant: 'Corner Cafe',
        amountUsd: 25,
        category: 'discretionary',
        icon: 'other',
        note: null,
        source: 'manual',
        btcPriceUsd: 100_000,
        createdAt: at,
        updatedAt: at,
      },
    ],
    goals: [],
    accounts: [],
    snapshots: [],
    plaidItems: [],
    wallet: { mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: at },
    settings: { displayName: 'Ada', onboardingCompleted: true, updatedAt: at, ...settings },
    meta: { createdAt: at },
  };
  return JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: at, data });
}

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
    assert.deepEqual(await app.invoke('store_save', { json: seedDocument() }), { ok: null });
    await app.navigate('vantrel-app://localhost/spending');
    await app.ready();

    await shows(app, 'Not connected');
    mkdirSync(SHOTS, { recursive: true });
    await click(app, 'Connect', { row: 'Bitcoin wallet' });
    await shows(app, 'Connect your wallet');
    await steady(app);
    await fill(app, 'Extended public key', FIXTURES.bip84.key);
    await step(app, 'watch', 'Looks right — save wallet');
    await click(app, 'Confirm balance');
    await scanUntil(app, 'Looks right — save wallet', 'app-wallet-preview-failed.png');
    assert.ok(es.stats().requests >= 40, 'the addresses were looked up');
    assert.ok(es.stats().maxInFlight <= 4);
    assert.equal((await stored(app)).snapshots.length, 0, 'nothing stored before confirming');
    await sleep(1000); // the window's picture trails the page by a frame or two
    writeFileSync(join(SHOTS, 'app-wallet-confirm.png'), Buffer.from(await app.screenshot(), 'base64'));

    await click(app, 'Looks right — save wallet');
    await shows(app, 'Connected · 0.0016 BTC');
    await until(
      async () => (await stored(app)).snapshots.length === 1 || undefined,
      'the saved wallet in the state file',
    );
    const saved = await stored(app);
    assert.equal(saved.wallet.mode, 'xpub');
    assert.equal(saved.wallet.xpub, FIXTURES.bip84.key);
    assert.equal(saved.wallet.balanceBtc, 0.0016);
    assert.equal(saved.snapshots[0].balanceSats, 160_000);
    assert.equal(saved.snapshots[0].priceUsd, 100_000);

    await closed(app);
    await click(app, 'Manage', { row: 'Bitcoin wallet' });
    await shows(app, 'COLD STORAGE BALANCE');
    await steady(app);
    es.resetCounters();
    await step(app, 'watch', 'Updated ✓');
    await click(app, 'Re-sync balance');
    await scanUntil(app, 'Updated ✓', 'app-wallet-resync-failed.png');
    assert.equal(new Set(es.stats().log.map((e) => e.address)).size, 203, 'the re-sync looked every address up');
    await until(async () => (await stored(app)).snapshots.length === 2 || undefined, 'the re-sync snapshot');

    await closed(app);
    await click(app, 'Manage', { row: 'Bitcoin wallet' });
    await shows(app, 'COLD STORAGE BALANCE');
    await steady(app);
    await click(app, 'Disconnect wallet');
    await shows(app, 'Disconnect this wallet?');
    await click(app, 'Disconnect');
    await closed(app);
    await shows(app, 'Not connected');
    await until(async () => (await stored(app)).wallet.mode === null || undefined, 'the cleared wallet');
    assert.equal((await stored(app)).snapshots.length, 2, 'snapshots are kept');
  } finally {
    await app.quit();
  }
});

it('scans a pasted descriptor on the own node through a SOCKS5 proxy, and sends nothing once the proxy is gone', async () => {
  const px = await startSocks5({ names: { [NODE_NAME]: '127.0.0.1' } });
  const app = await launchApp(APP, env);
  try {
    assert.deepEqual(await app.invoke('store_save', { json: seedDocument() }), { ok: null });
    await app.navigate('vantrel-app://localhost/settings');
    await app.ready();
    await fill(app, 'SOCKS5 proxy address', `socks5h://${px.address}`, { submit: true });
    await until(async () => (await stored(app)).settings.socksProxy === px.address || undefined, 'the stored proxy');

    const node = `http://${NODE_NAME}:${es.port}/api`;
    await fill(app, 'Bitcoin Data Source address', node);
    await click(app, 'Check');
    await shows(app, `Saved. ${NODE_NAME}:${es.port} answers — latest block 875,000.`);
    assert.equal((await stored(app)).settings.btcEndpoint, node);
    assert.ok(
      px.log.some((e) => e.host === NODE_NAME && e.type === 'domain'),
      'the node name reached the proxy unresolved',
    );
    await sleep(500);
    writeFileSync(join(SHOTS, 'app-settings-proxy.png'), Buffer.from(await app.screenshot(), 'base64'));

    await app.navigate('vantrel-app://localhost/spending');
    await app.ready();
    await shows(app, 'Not connected');
    await click(app, 'Connect', { row: 'Bitcoin wallet' });
    await shows(app, 'Connect your wallet');
    await steady(app);
    es.resetCounters();
    await fill(app, 'Extended public key', DESCRIPTOR);
    await step(app, 'watch', 'Looks right — save wallet');
    await click(app, 'Confirm balance');
    await scanUntil(app, 'Looks right — save wallet', 'app-wallet-descriptor-failed.png');
    // one kind of script (native SegWit), not the four kinds an xpub is scanned for
    const looked = es.stats().log.map((e) => e.address);
    assert.ok(looked.length >= 40 && looked.every((a) => /^bc1q[02-9ac-hj-np-z]{38}$/.test(a)), looked.join(' '));
    await sleep(500);
    writeFileSync(join(SHOTS, 'app-wallet-descriptor-confirm.png'), Buffer.from(await app.screenshot(), 'base64'));
    await click(app, 'Looks right — save wallet');
    await shows(app, 'Connected · 0.0016 BTC');
    await until(
      async () => (await stored(app)).wallet.xpub === DESCRIPTOR || undefined,
      'the descriptor saved as given',
    );
    const pricePort = Number(new URL(prices.url).port);
    assert.ok(
      px.log.some((e) => e.port === pricePort),
      'the price went through the proxy too',
    );
    const refused = px.log.filter((e) => e.reply !== 0);
    assert.deepEqual(refused, [], 'the proxy connected every request it was asked for');

    // The proxy stops: a re-sync says so and reaches nothing around it.
    await px.close();
    await closed(app);
    await click(app, 'Manage', { row: 'Bitcoin wallet' });
    await shows(app, 'COLD STORAGE BALANCE');
    await steady(app);
    es.resetCounters();
    await click(app, 'Re-sync balance');
    await shows(app, `The proxy at ${px.address} does not answer.`, 60_000);
    assert.equal(es.stats().requests, 0, 'no lookup went around the proxy');
    await sleep(500);
    writeFileSync(join(SHOTS, 'app-wallet-proxy-down.png'), Buffer.from(await app.screenshot(), 'base64'));
  } finally {
    await app.quit();
    await px.close();
  }
});
