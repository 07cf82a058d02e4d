// Bank linking in the real app against the fake bank-link service: the connect
// button opens the linking page in the "system browser" (a script set as the
// http handler of a throw-away HOME), the page sends the browser on to the
// app's return address, which reaches the running app as a second start; the
// bank's transactions and accounts land in the sealed state file. Then the bank
// is unlinked. Screenshots of the window and of the screens in automatic mode.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { click, launchApp, until as waitUntil, userInput } from './webdriver.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';
import { startBankLink } from '../../testkit/banklink/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const BROWSER = fileURLToPath(new URL('../../testkit/banklink/browser.sh', import.meta.url));

const until = (check, what, ms = 30000) => waitUntil(check, what, ms);
const norm = 'const norm = (s) => (s || "").replace(/\\s+/g, " ").trim();';
const has = (app, text) => app.exec(`${norm} return norm(document.body.textContent).includes(arguments[0])`, [text]);
const shows = (app, text, ms) => until(async () => (await has(app, text)) || undefined, `"${text}"`, ms);
// the last such button: a window drawn over the page repeats the page's names
const LAST = { last: true, ms: 30000 };
const IN_DIALOG = { ...LAST, scope: '[role="dialog"]' };

async function stored(app) {
  const r = await app.invoke('store_load');
  assert.ok(r.ok, `store_load: ${JSON.stringify(r)}`);
  return JSON.parse(r.ok).data;
}
// The window is at least 900 px wide; the 700 px layout is looked at in the browser test.
async function shot(app, name, width) {
  await app.setRect({ width, height: 820 });
  await until(async () => (await app.exec('return innerWidth')) <= width || undefined, `a window ${width} px wide`);
  await sleep(800); // the window's picture trails the page by a frame or two
  writeFileSync(join(SHOTS, `${name}-${width}.png`), Buffer.from(await app.screenshot(), 'base64'));
}

let prices;
let bank;
let home;
let env;
let browserLog;

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(60_000) });
  bank = await startBankLink();
  home = mkdtempSync(join(tmpdir(), 'vantrel-bank-home-'));
  const share = join(home, '.local/share');
  const conf = join(home, '.config');
  mkdirSync(join(share, 'applications'), { recursive: true });
  mkdirSync(conf, { recursive: true });
  // the test's system browser for http(s), and the app itself for its own links
  writeFileSync(
    join(share, 'applications', 'test-browser.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Test browser',
      'NoDisplay=true',
      `Exec="${BROWSER}" %u`,
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;',
      '',
    ].join('\n'),
  );
  writeFileSync(
    join(share, 'applications', 'test-vantrel.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Vantrel',
      'NoDisplay=true',
      `Exec="${APP}" %u`,
      'MimeType=x-scheme-handler/vantrel;',
      '',
    ].join('\n'),
  );
  writeFileSync(
    join(conf, 'mimeapps.list'),
    [
      '[Default Applications]',
      'x-scheme-handler/http=test-browser.desktop',
      'x-scheme-handler/https=test-browser.desktop',
      'x-scheme-handler/vantrel=test-vantrel.desktop',
      '',
    ].join('\n'),
  );
  const config = join(home, 'config.json');
  writeFileSync(config, JSON.stringify({ ...prices.config, bankLinkBase: bank.url }));
  browserLog = join(home, 'browser.log');
  env = {
    HOME: home,
    XDG_DATA_HOME: share,
    XDG_CONFIG_HOME: conf,
    XDG_CACHE_HOME: join(home, '.cache'),
    VANTREL_CONFIG: config,
    VANTREL_TEST_BROWSER_LOG: browserLog,
    // a second start hands its link to the driven app
    VANTREL_AUTOMATION_SINGLE_INSTANCE: '1',
  };
  const resolved = spawnSync('gio', ['mime', 'x-scheme-handler/http'], {
    env: { ...process.env, ...env },
    encoding: 'utf8',
  });
  assert.match(resolved.stdout, /test-browser\.desktop/, 'the test browser is the http handler');
});
after(async () => {
  await prices?.close();
  await bank?.close();
  // the web view's helper processes may still be writing their caches for a moment
  if (home) rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
});

it('links a bank through the system browser and the return address, then unlinks it', async () => {
  const app = await launchApp(APP, env);
  try {
    const at = '2026-01-01T00:00:00.000Z';
    const data = {
      // one typed-in transaction, so the spending screen shows its Data Sources card
      transactions: [
        {
          id: 't0',
          date: '2026-12-01',
          merchant: 'Farm Stand',
          amountUsd: 9,
          category: 'necessary',
          icon: 'grocery',
          note: null,
          source: 'manual',
          btcPriceUsd: 90000,
          createdAt: at,
          updatedAt: at,
        },
      ],
      goals: [],
      snapshots: [],
      plaidItems: [],
      accounts: [
        {
          id: 'a1',
          name: 'Cash box',
          type: 'Cash',
          balanceUsd: 20,
          isLiability: false,
          sortOrder: 0,
          createdAt: at,
          updatedAt: at,
        },
      ],
      wallet: { mode: 'manual', xpub: null, balanceBtc: 0.25, lastScanAt: null, updatedAt: at },
      settings: { displayName: 'Ada', onboardingCompleted: true, lastBackupAt: at, updatedAt: at },
      meta: { createdAt: at },
    };
    assert.deepEqual(
      await app.invoke('store_save', {
        json: JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: at, data }),
      }),
      { ok: null },
    );
    await app.navigate('vantrel-app://localhost/spending');
    await app.ready();
    await shows(app, 'Automatic sync via Plaid');
    await shows(app, '$60,000'); // the live price, so the bank's transactions are priced at it
    // record what the host delivers, to tell the return address from the polling
    await app.exec(`const emit = window.__vantrelEmit; window.__links = [];
      window.__vantrelEmit = (name, payload) => { if (name === 'deep-link:new-url') window.__links.push(payload); return emit(name, payload); };
      return 'ok';`);

    await click(app, 'Connect', LAST); // the bank's, after the wallet's
    await shows(app, 'Connect your bank/institution and Vantrel pulls transactions in automatically');
    await sleep(400); // the window's opening fade
    userInput(); // the user's click: the host opens the browser only after one
    await click(app, 'Connect a bank/institution', IN_DIALOG);
    await shows(app, 'First Harbor Bank', 60000);
    await shows(app, 'Auto-sync is on.');

    // the real opener ran the system browser on the service's page, which sent it on to the app
    const visited = readFileSync(browserLog, 'utf8').trim().split('\n');
    assert.equal(visited.length, 1);
    assert.match(visited[0], new RegExp(`^${bank.url}/link\\?token=link-sandbox-`));
    await until(
      async () => (await app.exec('return window.__links.length')) > 0 || undefined,
      'the return address to reach the app',
    );
    assert.deepEqual(await app.exec('return window.__links'), [['vantrel://plaid/done']]);
    assert.equal(bank.exchangesFinished, 1, 'the finished link is exchanged once');

    await until(
      async () => (await stored(app)).transactions.length === 3 || undefined,
      'the bank data in the state file',
    );
    const linked = await stored(app);
    assert.equal(linked.settings.txnMode, 'auto');
    assert.deepEqual(
      linked.plaidItems.map((i) => [i.itemId, i.institutionName, i.status]),
      [['item-1', 'First Harbor Bank', 'active']],
    );
    assert.deepEqual(
      linked.transactions.slice(1).map((t) => [t.plaidTransactionId, t.merchant, t.amountUsd, t.source, t.btcPriceUsd]),
      [
        ['txn-1-1', 'Corner Grocery', 42.18, 'plaid', 60000],
        ['txn-1-2', 'Night Owl Cinema', 18.5, 'plaid', 60000],
      ],
    );
    assert.deepEqual(
      linked.accounts.map((a) => [a.name, a.plaidAccountId ?? null, a.balanceUsd, a.isLiability]),
      [
        ['Cash box', null, 20, false],
        ['Everyday Checking', 'acc-1-chk', 2450.75, false],
        ['Rewards Card', 'acc-1-card', 612.4, true],
      ],
    );

    for (const w of [1280, 900]) await shot(app, 'app-bank-window', w);
    await app.setRect({ width: 1280, height: 820 });
    await app.exec(
      'document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })); return "ok";',
    );
    await until(
      async () => (await app.exec('return document.querySelectorAll(\'[role="dialog"]\').length')) === 0 || undefined,
      'the window to close',
    );
    await shows(app, '1 connected · auto-sync on');
    assert.equal(await has(app, '+ Add transaction'), false, 'no typing in while a bank is linked');
    for (const w of [1280, 900]) await shot(app, 'app-bank-spending', w);

    await app.setRect({ width: 1280, height: 820 });
    await app.navigate('vantrel-app://localhost/finances');
    await app.ready();
    await shows(app, 'Everyday Checking');
    await shows(app, 'Synced from your bank');
    for (const w of [1280, 900]) await shot(app, 'app-bank-finances', w);
    await app.setRect({ width: 1280, height: 820 });

    // unlink from the finances header's "Sync"
    await click(app, 'Sync', LAST);
    await shows(app, 'First Harbor Bank');
    await sleep(400);
    await click(app, 'Disconnect First Harbor Bank', IN_DIALOG);
    await click(app, 'Confirm disconnecting First Harbor Bank', IN_DIALOG);
    await shows(app, 'Connect a bank/institution');
    await until(
      async () => (await stored(app)).settings.txnMode === 'manual' || undefined,
      'manual mode in the state file',
    );
    const unlinked = await stored(app);
    assert.deepEqual(unlinked.plaidItems, []);
    assert.deepEqual(
      unlinked.accounts.map((a) => a.name),
      ['Cash box'],
    );
    assert.deepEqual(
      unlinked.transactions.map((t) => [t.merchant, t.source]),
      [
        ['Farm Stand', 'manual'],
        ['Corner Grocery', 'plaid'],
        ['Night Owl Cinema', 'plaid'],
      ],
    );
    assert.equal(bank.items.size, 0, 'the service was told');
  } finally {
    await app.quit();
  }
});
