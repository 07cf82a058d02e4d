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
import { onboardedStoreText } from '../../testkit/ledger/ledger.mjs';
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

// An onboarded Document with `n` transactions this month, the newest last, as the page stores it.
function ledgerText(n, name = 'Ada', newest = 'Newest') {
  const at = '2026-01-01T00:00:00.000Z';
  const month = new Date().toISOString().slice(0, 8);
  const transactions = Array.from({ length: n }, (_, i) => ({
    id: `t${i}`,
    date: `${month}0${i === n - 1 ? 9 : 1 + (i % 8)}`,
    merchant: i === n - 1 ? newest : `Shop ${i}`,
    amountUsd: 10 + i,
    category: 'necessary',
    icon: 'cart',
    note: null,
    source: 'manual',
    btcPriceUsd: 50_000,
    createdAt: at,
    updatedAt: at,
  }));
  return onboardedStoreText(transactions, { displayName: name, at });
}

// Notes each save the page sends through the document route: changes or the whole text, and the answer's status.
const RECORD_SAVES = `
  window.__saves = [];
  const before = window.fetch;
  window.fetch = async (input, init) => {
    if (init?.method !== 'POST' || !String(input).endsWith('/_store/document')) return before(input, init);
    const r = await before(input, init);
    window.__saves.push((init.headers?.['Vantrel-Patch'] ? 'changes ' : 'whole ') + r.status);
    return r;
  };
  return 'ok';`;

// Moves the first spending row's transaction to another category in its sheet
// (a confirmed change, written at once); answers once the sheet says so.
const RECATEGORISE = `
  const done = arguments[arguments.length - 1];
  const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();
  const wait = (test, then, n = 0) => { const v = test(); if (v) then(v); else if (n > 2000) done('timed out'); else setTimeout(() => wait(test, then, n + 1), 5); };
  const saves = window.__saves.length;
  document.querySelector('tbody tr button, tbody tr')?.click();
  wait(() => document.querySelector('[role=dialog]'), (sheet) => {
    const buttons = [...sheet.querySelectorAll('button')];
    const pressed = buttons.find((b) => norm(b.textContent) === 'Necessary' && b.getAttribute('aria-pressed') === 'true');
    buttons.find((b) => norm(b.textContent) === (pressed ? 'Discretionary' : 'Necessary')).click();
    wait(() => window.__saves.length > saves && !window.__saves.at(-1).startsWith('changes 5'), () => done(window.__saves.slice(saves)));
  });`;

it("begins each page's read before its code runs, in order after the last page's save, and later saves send only their changes", async () => {
  const app = await launchApp(APP, env);
  try {
    assert.deepEqual(await app.invoke('store_save', { json: ledgerText(700) }), { ok: null });
    // a save the leaving page sends by the bridge reaches the host before the next page's read
    await app.navigate('vantrel-app://localhost/settings');
    await app.ready();
    await app.exec(
      `window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'store_save', args: { json: arguments[0] } });
      location.assign('/spending');`,
      [ledgerText(700, 'Ada', 'Saved on the way out')],
    );
    await until(
      async () =>
        (await app.exec('return location.pathname')) === '/spending' &&
        (await read(app, 'tbody')).includes('Saved on the way out'),
      "the leaving page's save in the next page",
    );
    // the page took the read its start began
    assert.equal(await app.exec('return "__vantrelDocumentRead" in window'), false);

    await sleep(2000); // the loaded Document's runs are kept a second after the load
    assert.equal(await app.exec(RECORD_SAVES), 'ok');
    assert.deepEqual(await app.execAsync(RECATEGORISE), ['changes 200']);
    const afterOne = (await app.invoke('store_load')).ok;
    assert.equal(afterOne, JSON.stringify(JSON.parse(afterOne)), 'the spliced text is what JSON.stringify writes');
    const changed = JSON.parse(afterOne).data.transactions.filter((t) => t.category !== 'necessary');
    assert.equal(changed.length, 1, 'one transaction moved');

    // a write behind the page's back: its changes no longer fit, and the whole text goes instead
    assert.deepEqual(await app.invoke('store_save', { json: ledgerText(3, 'Someone else') }), { ok: null });
    assert.deepEqual(await app.execAsync(RECATEGORISE), ['changes 500', 'whole 200']);
    const after = JSON.parse((await app.invoke('store_load')).ok).data;
    assert.equal(after.transactions.length, 700);
    assert.equal(after.settings.displayName, 'Ada');
    assert.equal(after.transactions.filter((t) => t.category !== 'necessary').length, 0, 'moved back');
    assert.deepEqual(await app.execAsync(RECATEGORISE), ['changes 200']);

    // changes that do not make the text they claim, or do not read, are refused and store nothing
    const file = readFileSync(stateFile);
    const PATCH = `
      const done = arguments[arguments.length - 1];
      fetch('/_store/document', { method: 'POST', headers: { 'Vantrel-Patch': arguments[0] }, body: arguments[1] })
        .then(async (r) => done(r.status + ' ' + await r.text()), (e) => done('failed: ' + e));`;
    assert.equal(
      await app.execAsync(PATCH, ['{"splices":[[0,1,1]],"size":5,"crc":1}', '{']),
      '500 The stored data is not the text these changes were made for',
    );
    assert.equal(await app.execAsync(PATCH, ['[0,1', '{']), '500 Malformed changes');
    assert.match(
      await app.execAsync(PATCH, ['{"splices":[[0,-1,1]],"size":5,"crc":1}', '{']),
      /^500 invalid args for command store_patch/,
    );
    assert.deepEqual(readFileSync(stateFile), file, 'refused changes leave the file as it was');
  } finally {
    await app.quit();
  }
});
