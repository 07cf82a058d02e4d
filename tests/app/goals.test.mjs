// The goals screen in the real app: a savings goal made in the goal editor
// with euros as the display currency, saved into the sealed state file, made
// primary over the seeded bitcoin goal and deleted again.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { click, fill, launchApp, until } from './webdriver.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

// Page helpers: text of the page or of one goal card, and how many windows are open.
const HELPERS = `
  const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();
  const scopeOf = (card) => card === 'dialog'
    ? document.querySelector('[role="dialog"]')
    : card ? document.querySelector('article[aria-label="' + card + '"]') : document;
  window.__g = {
    has: (t) => norm(document.body.textContent).includes(t),
    card: (name) => norm(scopeOf(name)?.textContent),
    dialogs: () => document.querySelectorAll('[role="dialog"]').length,
  };
  return 'ok';`;

async function run(app, fn, ...args) {
  await app.exec(HELPERS);
  return app.exec(`return window.__g.${fn}(...arguments)`, args);
}
const IN_DIALOG = { scope: '[role="dialog"]' };
const inCard = (name) => ({ scope: `article[aria-label="${name}"]` });
const shows = (app, text, ms = 20000) =>
  until(async () => (await run(app, 'has', text)) === true || undefined, `"${text}"`, ms);
const closed = (app) => until(async () => (await run(app, 'dialogs')) === 0 || undefined, 'the dialog to close');

async function stored(app) {
  const { ok: text } = await app.invoke('store_load');
  return JSON.parse(text).data;
}

async function shot(app, name) {
  // under a loaded Xvfb the web view paints about a frame a second: let the bars' transitions run out
  await until(
    () => app.exec('return document.getAnimations().every((a) => !(a instanceof CSSTransition)) || undefined'),
    'the transitions to end',
    30_000,
  );
  // the window's picture trails the page by a frame or two: wait for two drawn frames
  await app.execAsync(
    'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));',
  );
  await sleep(300);
  writeFileSync(join(SHOTS, name), Buffer.from(await app.screenshot(), 'base64'));
}

let prices;
let env;
before(async () => {
  // euros at 0.87 to the dollar: 52,200 € a bitcoin
  prices = await startPrices({ prices: fullPrices(60_000) });
  const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-goals-test-'));
  const config = join(dataHome, 'config.json');
  writeFileSync(config, JSON.stringify(prices.config));
  env = { XDG_DATA_HOME: dataHome, VANTREL_CONFIG: config };
  mkdirSync(SHOTS, { recursive: true });
});
after(async () => {
  await prices?.close();
});

it('creates a savings goal, makes it primary and deletes the bitcoin goal', async () => {
  const app = await launchApp(APP, env);
  try {
    const at = '2026-01-01T00:00:00.000Z';
    const data = {
      transactions: [
        {
          id: 'seed-0001',
          date: new Date().toISOString().slice(0, 10),
          merchant: 'Noodle Bar',
          amountUsd: 300,
          category: 'wasteful',
          icon: 'food',
          note: null,
          source: 'manual',
          btcPriceUsd: 60_000,
          createdAt: at,
          updatedAt: at,
        },
      ],
      goals: [
        {
          id: 'g-stack',
          name: 'Stack 1 BTC',
          unit: 'btc',
          type: 'btc',
          target: 1,
          saved: 0.25,
          monthly: 0.01,
          isPrimary: true,
          createdAt: at,
          updatedAt: at,
        },
      ],
      accounts: [],
      snapshots: [],
      plaidItems: [],
      wallet: { mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: at },
      settings: {
        displayName: 'Ada',
        onboardingCompleted: true,
        preferredCurrency: 'EUR',
        wastefulName: 'Takeout',
        lastBackupAt: at,
        updatedAt: at,
      },
      meta: { createdAt: at },
    };
    const json = JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: at, data });
    assert.deepEqual(await app.invoke('store_save', { json }), { ok: null });
    await app.navigate('vantrel-app://localhost/goals');
    await app.ready();

    // the price comes through the host's HTTP facility from the local fake
    await shows(app, '1 BTC · €52,200');
    const stack = await run(app, 'card', 'Stack 1 BTC');
    for (const s of [
      'PRIMARY',
      '25%',
      '0.2500 BTC of 1 BTC',
      '6.3 years away',
      "This month's Takeout spending15 days slower",
    ]) {
      assert.ok(stack.includes(s), `"${s}" in ${stack}`);
    }

    await click(app, '+ Add goal');
    await shows(app, 'Set a goal');
    await fill(app, 'What are you saving for?', 'Japan trip');
    await fill(app, 'Target amount', '4350');
    await fill(app, 'Monthly pace · optional', '348');
    await fill(app, 'Already saved · optional', '3045');
    await shows(app, "≈ 8,333,333 sats at today's price");
    await shot(app, 'app-goal-editor.png');
    await click(app, 'Create goal', IN_DIALOG);
    await closed(app);

    const trip = await run(app, 'card', 'Japan trip');
    for (const s of [
      '€4,350 · 0.0833 BTC',
      '70%',
      '€3,045 of €4,350',
      '3.8 months away',
      '23 days slower',
      '€348/mo',
    ]) {
      assert.ok(trip.includes(s), `"${s}" in ${trip}`);
    }
    // saved in dollars, sealed in the state file
    await until(async () => (await stored(app)).goals.length === 2 || undefined, 'the new goal in the state file');
    const g = (await stored(app)).goals[1];
    assert.equal(g.unit, 'usd');
    assert.ok(
      Math.abs(g.target - 5000) < 1e-6 && Math.abs(g.saved - 3500) < 1e-6 && Math.abs(g.monthly - 400) < 1e-6,
      JSON.stringify(g),
    );

    for (const width of [1280, 900]) {
      await app.setRect({ width, height: 820 });
      await shot(app, `app-goals-${width}.png`);
    }
    await app.setRect({ width: 1280, height: 820 });

    await click(app, 'Goal options', inCard('Japan trip'));
    await click(app, 'Make primary', inCard('Japan trip'));
    await until(
      async () => (await run(app, 'card', 'Japan trip')).startsWith('PRIMARY') || undefined,
      'the new primary goal',
    );
    await click(app, 'Goal options', inCard('Stack 1 BTC'));
    await click(app, 'Delete', inCard('Stack 1 BTC'));
    await shows(app, "Remove Stack 1 BTC. This can't be undone.");
    await shot(app, 'app-goal-delete.png');
    await click(app, 'Delete', IN_DIALOG);
    await closed(app);
    await until(async () => {
      const goals = (await stored(app)).goals;
      return (goals.length === 1 && goals[0].name === 'Japan trip' && goals[0].isPrimary === true) || undefined;
    }, 'only the savings goal, primary, in the state file');
  } finally {
    await app.quit();
  }
});
