// The data layer in the real app: the live price arrives through the host's
// HTTP facility, and a transaction saved in the form is in the encrypted state
// file before the form says "Saved ✓", and is there after a restart. Saves
// reach the host as request bodies of the app's own scheme, in order with the
// bridge's commands.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { click, fill, launchApp, until } from './webdriver.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');

/** The text of the first element `selector` picks, blanks folded. */
const read = (app, selector) =>
  app.exec(`return (document.querySelector(arguments[0])?.textContent || '').replace(/\\s+/g, ' ').trim();`, [
    selector,
  ]);

let prices;
let env;
let stateFile;

before(async () => {
  prices = await startPrices({ prices: fullPrices(104_250), change24h: 1.5 });
  const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-data-test-'));
  const config = join(dataHome, 'config.json');
  writeFileSync(config, JSON.stringify(prices.config));
  env = { XDG_DATA_HOME: dataHome, VANTREL_CONFIG: config };
  stateFile = join(dataHome, 'app.vantrelbtc.desktop', 'vantrel-store.enc');
});
after(() => prices?.close());

const mtime = () => (existsSync(stateFile) ? statSync(stateFile).mtimeMs : 0);

it('shows the live price fetched by the host and says "Saved ✓" only once the transaction is on disk', async (t) => {
  const app = await launchApp(APP, env);
  try {
    // an onboarded Document, stored the way the page stores it
    const data = {
      transactions: [],
      goals: [],
      accounts: [],
      snapshots: [],
      plaidItems: [],
      wallet: { mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: '2026-01-01T00:00:00.000Z' },
      settings: { displayName: 'Ada', onboardingCompleted: true, updatedAt: '2026-01-01T00:00:00.000Z' },
      meta: { createdAt: '2026-01-01T00:00:00.000Z' },
    };
    const json = JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: '2026-01-01T00:00:00.000Z', data });
    assert.deepEqual(await app.invoke('store_save', { json }), { ok: null });
    await app.navigate('vantrel-app://localhost/spending');
    await app.ready();

    await until(async () => (await read(app, '[data-testid="price-pill"]')) === '1 BTC = $104,250', 'the live price');
    const fromPage = prices.requests.filter((r) => r.provider === 'coingecko');
    assert.ok(fromPage.length >= 1, 'the first provider was asked');
    assert.ok(
      fromPage.every((r) => r.origin === null),
      'asked by the host, not by the web view',
    );

    await click(app, '+ Add transaction');
    await until(async () => (await read(app, '[role=dialog] h2')) === 'New transaction', 'the form');
    await sleep(500); // the dialog's opening fade
    await fill(app, 'AMOUNT', '25');
    await fill(app, 'MERCHANT', 'Corner Cafe');
    await click(app, 'Wasteful');
    await sleep(200);
    assert.deepEqual(
      await app.exec("return [...document.querySelectorAll('[role=dialog] input')].slice(0, 2).map((i) => i.value)"),
      ['25', 'Corner Cafe'],
    );
    const before = mtime();
    await click(app, 'Save transaction');
    const clicked = Date.now();
    // a confirmed action is written at once, not after the typing delay
    await until(
      async () => (await read(app, '[role=dialog] button[type=submit]')) === 'Saved ✓',
      '"Saved ✓"',
      5000,
    ).catch(async (e) => {
      throw new Error(`${e.message}; dialog: ${await read(app, '[role=dialog]')}`);
    });
    assert.notEqual(mtime(), before, 'the state file was written before the form said so');
    t.diagnostic(`confirmed ${Date.now() - clicked} ms after the save click`);
    const sealed = readFileSync(stateFile);
    assert.ok(!sealed.includes(Buffer.from('Corner Cafe')), 'the state file is sealed');
  } finally {
    await app.quit();
  }
});

it('has the typed transaction after a restart, priced at the live price', async () => {
  const app = await launchApp(APP, env);
  try {
    const { ok: text } = await app.invoke('store_load');
    const tx = JSON.parse(text).data.transactions;
    assert.deepEqual(
      tx.map((t) => [t.merchant, t.amountUsd, t.category, t.btcPriceUsd, t.source]),
      [['Corner Cafe', 25, 'wasteful', 104_250, 'manual']],
    );
  } finally {
    await app.quit();
  }
});

// Saves through the document route and the bridge, fired without waiting, in
// the order given; answers what each said and what was stored last.
const MIXED = `
  const done = arguments[arguments.length - 1];
  const [texts] = arguments;
  const viaRoute = (json) => fetch('/_store/document', { method: 'POST', body: new TextEncoder().encode(json) })
    .then(async (r) => r.status + ' ' + await r.text());
  const viaBridge = (json) => window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'store_save', args: { json } })
    .then((r) => JSON.stringify(r));
  const answers = texts.map((json, i) => (i % 2 === 0 ? viaRoute(json) : viaBridge(json)));
  Promise.all(answers).then(async (said) => {
    const read = await window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'store_load', args: {} });
    done({ said, stored: read.ok });
  }, (e) => done({ error: String(e) }));`;

const REQUEST = `
  const done = arguments[arguments.length - 1];
  const [method, body] = arguments;
  fetch('/_store/document', { method, ...(body === null ? {} : { body }) })
    .then(async (r) => done(r.status + ' ' + await r.text()), (e) => done('failed: ' + e));`;

it("takes the Document as a body of the app scheme, in order with the bridge, only from the app's own pages", async () => {
  const app = await launchApp(APP, env);
  try {
    const { ok: stored } = await app.invoke('store_load');
    const doc = JSON.parse(stored);
    // ten saves, alternately a request body and a bridge message, each naming itself
    const texts = Array.from({ length: 10 }, (_, i) =>
      JSON.stringify({
        ...doc,
        data: { ...doc.data, settings: { ...doc.data.settings, displayName: `Save ${i} “ü” 🍣` } },
      }),
    );
    const mixed = await app.execAsync(MIXED, [texts]);
    assert.deepEqual(
      mixed.said,
      texts.map((_, i) => (i % 2 === 0 ? '200 null' : '{"ok":null}')),
    );
    assert.equal(mixed.stored, texts[9], 'the last save is the one stored');

    const before = readFileSync(stateFile);
    assert.equal(await app.execAsync(REQUEST, ['POST', null]), '500 Nothing to save');
    // the Document is read through the bridge only
    for (const method of ['GET', 'PUT']) {
      assert.equal(
        await app.execAsync(REQUEST, [method, method === 'GET' ? null : '{}']),
        '405 Only saves are answered here',
      );
    }
    assert.deepEqual(readFileSync(stateFile), before, 'refused saves leave the file as it was');

    // opened as a page rather than read by one, it shows nothing of the Document
    await app.navigate('vantrel-app://localhost/_store/document');
    await sleep(500);
    const shown = await app.exec('return document.documentElement.textContent');
    assert.ok(!shown.includes('Save 9'), `the Document was shown as a page: ${shown.slice(0, 80)}`);
  } finally {
    await app.quit();
  }
});
