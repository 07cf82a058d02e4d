// The net-worth export in the real app: the CSV goes through the host's native
// save dialog (answered here with xdotool) and lands byte for byte; cancelling
// the dialog writes nothing and claims nothing.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchApp, until, userInput } from './webdriver.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

const has = (app, text) =>
  app.exec('return (document.body.textContent || "").replace(/\\s+/g, " ").includes(arguments[0])', [text]);
const shows = (app, text, ms = 20000) => until(async () => (await has(app, text)) || undefined, `"${text}"`, ms);

// The CSV choice of the open export window (its name is "CSV", its description the file name).
const CSV_BUTTON = `[...document.querySelectorAll('[role="dialog"] button')]
  .find((b) => b.firstElementChild && b.textContent.startsWith('CSV'))`;
const csvButton = (app) => app.exec(`const b = ${CSV_BUTTON}; return b ? { disabled: b.disabled } : null;`);
// The user's input first: the host saves a file only after one.
const clickCsv = (app) => {
  userInput();
  return app.exec(`${CSV_BUTTON}.click(); return 'ok';`);
};

/** Focuses the host's save dialog and presses `key` in it. */
function answerSaveDialog(key) {
  execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^Save file$', 'windowfocus', '--sync']);
  execFileSync('xdotool', ['key', key]);
}

let prices;
let env;
let home;

before(async () => {
  prices = await startPrices({ prices: fullPrices(60_000) });
  const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-finances-test-'));
  home = mkdtempSync(join(tmpdir(), 'vantrel-home-'));
  const config = join(dataHome, 'config.json');
  writeFileSync(config, JSON.stringify(prices.config));
  env = { XDG_DATA_HOME: dataHome, VANTREL_CONFIG: config, HOME: home };
});
after(() => prices?.close());

it('saves the net-worth CSV where the save dialog says, byte for byte, and nothing when it is cancelled', async () => {
  const app = await launchApp(APP, env);
  try {
    const at = '2026-01-01T00:00:00.000Z';
    const account = (id, name, type, balanceUsd, isLiability, sortOrder) => ({
      id,
      name,
      type,
      balanceUsd,
      isLiability,
      sortOrder,
      createdAt: at,
      updatedAt: at,
    });
    const data = {
      transactions: [],
      goals: [],
      snapshots: [],
      plaidItems: [],
      accounts: [
        account('a1', 'Savings', 'Savings', 10_000, false, 0),
        account('a2', 'Visa, card', 'Other', 2_000, true, 1),
      ],
      wallet: { mode: 'manual', xpub: null, balanceBtc: 0.5, lastScanAt: null, updatedAt: at },
      settings: { displayName: 'Ada', onboardingCompleted: true, updatedAt: at },
      meta: { createdAt: at },
    };
    const json = JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: at, data });
    assert.deepEqual(await app.invoke('store_save', { json }), { ok: null });
    await app.navigate('vantrel-app://localhost/finances');
    await app.ready();
    // 0.5 BTC at the fetched 60,000 (not the 64,000 start value) + 10,000 − 2,000
    await shows(app, '$38,000');
    mkdirSync(SHOTS, { recursive: true });
    await sleep(800); // the window's picture trails the page by a frame or two
    writeFileSync(join(SHOTS, 'app-finances.png'), Buffer.from(await app.screenshot(), 'base64'));
    // at the narrowest window every column of the table stays in view
    await app.setRect({ width: 900, height: 820 });
    await until(async () => (await app.exec('return innerWidth')) <= 900 || undefined, 'the narrow window');
    await sleep(800);
    writeFileSync(join(SHOTS, 'app-finances-900.png'), Buffer.from(await app.screenshot(), 'base64'));
    const table = await app.exec(
      'const w = document.querySelector("table").parentElement; return [w.scrollWidth, w.clientWidth]',
    );
    assert.ok(table[0] <= table[1], `the table fits its card (${table})`);
    await app.setRect({ width: 1280, height: 820 });

    await app.exec(
      `[...document.querySelectorAll('button')].find((b) => b.textContent === 'Export').click(); return 'ok';`,
    );
    await shows(app, 'Export your net worth');
    await until(async () => (await csvButton(app))?.disabled === false || undefined, 'the CSV choice');
    await sleep(400); // the window's opening fade

    await clickCsv(app);
    answerSaveDialog('Escape');
    await until(
      async () => (await csvButton(app))?.disabled === false || undefined,
      'the CSV choice again after cancelling',
    );
    await sleep(500);
    assert.equal(await has(app, 'Downloaded'), false, 'a cancelled save is not reported as downloaded');
    assert.deepEqual(
      readdirSync(home).filter((f) => f.endsWith('.csv')),
      [],
      'nothing written',
    );

    const name = `vantrel_networth_${new Date().toISOString().slice(0, 10)}.csv`;
    await clickCsv(app);
    answerSaveDialog('Return');
    await shows(app, 'Downloaded');
    assert.ok(await has(app, name), 'the saved file is named');
    const file = join(home, name);
    await until(async () => existsSync(file) || undefined, 'the saved file');
    assert.deepEqual(
      readFileSync(file),
      Buffer.from(
        [
          'Account,Type,Kind,Balance USD,BTC,Sats',
          'Bitcoin wallet,Bitcoin,Asset,30000.00,0.50000000,50000000',
          'Savings,Savings,Asset,10000.00,0.16666667,16666667',
          '"Visa, card",Other,Liability,2000.00,0.03333333,3333333',
          'Net worth (total),,,38000.00,0.63333333,63333333',
        ].join('\r\n'),
        'utf8',
      ),
    );
    // the window closes by itself after saying so
    await until(
      async () => (await app.exec('return document.querySelectorAll(\'[role="dialog"]\').length')) === 0 || undefined,
      'the export window to close',
    );
  } finally {
    await app.quit();
  }
});
