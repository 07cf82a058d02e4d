// The bitcoin screen in the real app: the price history comes from the fake
// history services through the host's HTTP facility, the buys of the sealed
// state file are drawn on it, a dot is reached with the keyboard, and coming
// back from another section within the hour makes no new history request.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, it } from 'node:test';
import { launchApp, until } from './webdriver.mjs';
import { dailySeries, startHistory } from '../../testkit/history/server.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const DAY = 86_400_000;
const CHART = 'svg[aria-label="Bitcoin price chart with your purchases marked"]';

const norm = (s) => (s ?? '').replace(/\s+/g, ' ').trim();
const text = async (app, selector) =>
  norm(await app.exec('return document.querySelector(arguments[0])?.textContent ?? null', [selector]));

const buyAt = (i, ago, amountUsd, btcPriceUsd) => ({
  id: `buy-${i}`,
  date: new Date(Date.now() - ago * DAY).toISOString().slice(0, 10),
  merchant: `Exchange ${i}`,
  amountUsd,
  category: 'bitcoin',
  icon: 'bitcoin',
  note: null,
  source: 'manual',
  btcPriceUsd,
  createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: '2026-01-01T00:00:00.000Z',
});

function storeText(transactions) {
  const at = '2026-01-01T00:00:00.000Z';
  const data = {
    transactions,
    goals: [],
    accounts: [],
    snapshots: [],
    plaidItems: [],
    wallet: { mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: at },
    settings: { displayName: 'Ada', onboardingCompleted: true, updatedAt: at },
    meta: { createdAt: at },
  };
  return JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: at, data });
}

const shot = async (app, name) => writeFileSync(join(SHOTS, name), Buffer.from(await app.screenshot(), 'base64'));
const dots = (app) => app.exec(`return document.querySelector('${CHART} [data-dots]')?.getAttribute('data-dots')`);
/** Waits until the chart is laid out for its card's width and its line has stopped moving. */
async function resting(app) {
  const sized = () =>
    app.exec(`const svg = document.querySelector('${CHART}');
    return svg !== null && Number(svg.getAttribute('width')) === Math.max(320, svg.closest('section').clientWidth - 20)`);
  const still = () => app.exec(`return document.querySelector('${CHART}:not([data-moving])') !== null`);
  await until(sized, 'the chart as wide as its card');
  // the move to a new width lasts 350 ms; a loaded Xvfb paints about a frame a second
  await new Promise((r) => setTimeout(r, 500));
  await until(still, 'the line at rest');
  await new Promise((r) => setTimeout(r, 1500));
  await until(still, 'the line still at rest');
}

let prices;
let history;
let env;

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000), change24h: -2.04 });
  // rising to about the live price of 100,000
  const series = dailySeries(500, Date.now() - 3_600_000, 51_250);
  history = await startHistory({ charts: series, mempool: series.slice(-40) });
  const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-bitcoin-test-'));
  const config = join(dataHome, 'config.json');
  writeFileSync(
    config,
    JSON.stringify({ ...prices.config, blockchainChartsBase: history.url, mempoolHistoryBase: history.url }),
  );
  env = { XDG_DATA_HOME: dataHome, VANTREL_CONFIG: config };
});
after(async () => {
  await prices?.close();
  await history?.close();
});

it('draws the buys on the history fetched by the host and reaches a dot with the keyboard', async () => {
  const app = await launchApp(APP, env);
  try {
    const buys = [
      buyAt(0, 300, 100, 50_000),
      buyAt(1, 200, 100, 25_000),
      buyAt(2, 20, 50, 80_000),
      buyAt(3, 10, 40, null),
    ];
    assert.deepEqual(await app.invoke('store_save', { json: storeText(buys) }), { ok: null });
    await app.navigate('vantrel-app://localhost/bitcoin');
    await app.ready();

    await until(
      async () =>
        (await app.exec(`return document.querySelector('${CHART} [data-dots]')?.getAttribute('data-dots')`)) === '3',
      'three buy dots on the chart',
      30_000,
    );
    assert.equal(history.counts.charts, 1, 'the long history was asked once');
    assert.equal(history.counts.mempool, 1, 'the recent history was asked once');
    await until(async () => (await text(app, '[data-testid="btc-spot"]')) === '$100,000', 'the live price');
    const body = norm(await app.exec('return document.body.textContent'));
    for (const t of [
      '▼ 2% today',
      'since July 2010',
      'Showing all 3 buys · dot size = amount invested',
      "1 buy has no recorded price for their date, so it isn't on the chart or in the list below.",
      'SATS STACKED',
      '702,500',
      '3 BUYS',
    ])
      assert.ok(body.includes(t), `the screen shows "${t}"`);

    // the chart's button takes the focus on the oldest dot; End moves it to the newest
    const key = (k) =>
      app.exec(
        'document.activeElement.dispatchEvent(new KeyboardEvent("keydown", { key: arguments[0], bubbles: true }))',
        [k],
      );
    await app.exec(`document.querySelector('${CHART} [role="button"]').focus()`);
    await until(
      async () => (await text(app, '[role="tooltip"]')).includes('— YOUR BUY'),
      'the tooltip of the focused dot',
    );
    await key('End');
    const newest = new Date(Date.now() - 20 * DAY).toISOString().slice(0, 10);
    await until(
      async () =>
        (await app.exec('return document.activeElement?.getAttribute("aria-label")'))?.endsWith(': $50 at $80,000'),
      `the focused button names the buy of ${newest}`,
    );
    await shot(app, 'app-bitcoin-focus.png');

    // another section and back, within the hour: the cached history, no request
    const nav = (name) => app.exec(`document.querySelector('nav[aria-label="Main"] button[title="${name}"]').click()`);
    await nav('Spending');
    await until(
      async () => await app.exec(`return document.querySelector('${CHART}') === null`),
      'the spending section',
    );
    await nav('Bitcoin');
    await until(
      async () =>
        (await app.exec(`return document.querySelector('${CHART} [data-dots]')?.getAttribute('data-dots')`)) === '3',
      'the dots again',
      30_000,
    );
    assert.deepEqual(history.counts, { charts: 1, mempool: 1 }, 'no new history request');
  } finally {
    await app.quit();
  }
});

it('looks right at 1280 and 900 pixels, with a year of monthly buys and without buys', async () => {
  const app = await launchApp(APP, env);
  try {
    // monthly buys at the history's price of their day (it rises by 97.5 a day to 100,000 an hour ago)
    const monthly = Array.from({ length: 12 }, (_, k) =>
      buyAt(k, 340 - k * 30, 100 + ((k * 70) % 400), 100_000 - (340 - k * 30) * 97.5),
    );
    for (const [name, txns, ready] of [
      ['buys', monthly, async () => (await dots(app)) === '12'],
      ['empty', [], async () => (await text(app, 'h2#no-buys-title')) === 'No Bitcoin buys yet'],
    ]) {
      assert.deepEqual(await app.invoke('store_save', { json: storeText(txns) }), { ok: null });
      await app.setRect({ width: 1280, height: 900 });
      await app.navigate('vantrel-app://localhost/bitcoin');
      await app.ready();
      await until(ready, `the ${name} screen`, 30_000);
      await until(async () => (await text(app, '[data-testid="btc-spot"]')) === '$100,000', 'the live price');
      await resting(app);
      await shot(app, `app-bitcoin-${name}-1280.png`);
      await app.setRect({ width: 900, height: 900 });
      await until(async () => (await app.exec('return window.innerWidth')) === 900, 'the window at 900 px');
      await resting(app);
      await shot(app, `app-bitcoin-${name}-900.png`);
    }
  } finally {
    await app.quit();
  }
});
