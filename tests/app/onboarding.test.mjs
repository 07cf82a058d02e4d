// End-to-end test of the first-run questionnaire in the real app: every step
// from the welcome page to the overview with a typed balance and two accounts,
// saved into the encrypted state file; a restart then opens the overview.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { click as clickButton, fill as fillField, launchApp } from './webdriver.mjs';
import { startPrices } from '../../testkit/prices/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');

const HEADING = `const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();
  return norm(document.querySelector('h1')?.textContent);`;

async function waitHeading(app, text, ms = 15000) {
  const end = Date.now() + ms;
  let h;
  while (Date.now() < end) {
    h = await app.exec(HEADING).catch(() => null);
    if (h && h.includes(text)) return h;
    await sleep(100);
  }
  throw new Error(`heading "${text}" not shown; last "${h}" at ${await app.url()}`);
}
// a moment for the step to answer before the next action
async function click(app, name) {
  await clickButton(app, name, { prefix: true });
  await sleep(120);
}
async function fill(app, label, value) {
  await fillField(app, label, value);
  await sleep(60);
}
/** Screenshots for looking at, when ONBOARDING_SHOTS names a folder. */
async function shot(app, name) {
  const dir = process.env.ONBOARDING_SHOTS;
  if (!dir) return;
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, `${name}.png`), Buffer.from(await app.screenshot(), 'base64'));
}

let prices;
let env;
let stateFile;

before(async () => {
  // 1 BTC = 50,000 dollars = 100,000 euros; no block explorer is needed for a typed balance
  prices = await startPrices({ prices: { USD: 50000, EUR: 100000 } });
  const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-onboarding-test-'));
  const config = join(dataHome, 'config.json');
  writeFileSync(config, JSON.stringify(prices.config));
  env = { XDG_DATA_HOME: dataHome, VANTREL_CONFIG: config };
  stateFile = join(dataHome, 'app.vantrelbtc.desktop', 'vantrel-store.enc');
});
after(() => prices?.close());

it('goes from the welcome page through every step to the overview, saving into the state file', async () => {
  const app = await launchApp(APP, env);
  try {
    await app.ready();
    assert.match(await app.url(), /\/welcome$/);
    await click(app, 'Get started');
    await waitHeading(app, 'In the next few minutes');
    await shot(app, 'real-intro');
    await click(app, "Let's build it");
    await waitHeading(app, 'What should we call you?');
    await fill(app, 'Your name', 'Ada');
    await click(app, 'Continue');
    for (const [title, card] of [
      ['What brought you', 'All of the above'],
      ['When did you first', 'Before 2017'],
      ['What is Bitcoin to you?', 'Long-term savings'],
      ['How often do you stack', 'DCA every week'],
      ['Where does most of', 'A hardware wallet'],
      ['What currency do', '€ EUR'],
      ['How should Vantrel', 'Sats-first'],
      ['Everyone has a leak.', 'Eating out'],
    ]) {
      await waitHeading(app, title);
      await click(app, card);
      await click(app, 'Continue');
    }
    await waitHeading(app, 'What are you working toward?');
    await click(app, 'Vacation or travel');
    await fill(app, 'Target amount', '5000');
    await click(app, 'Set this goal');
    await waitHeading(app, 'A little about');
    await click(app, 'Skip');
    await waitHeading(app, 'When should Vantrel');
    await click(app, 'Continue');
    await waitHeading(app, 'How did you find out');
    await click(app, 'Reddit');
    await click(app, 'Continue');
    await waitHeading(app, "Building Ada's Vantrel");
    await waitHeading(app, "Where's your Bitcoin stored?");
    await shot(app, 'real-wallet');
    await click(app, 'Or enter your BTC amount manually →');
    await fill(app, 'BTC in cold storage', '0.5');
    await click(app, 'Add balance');
    await waitHeading(app, 'Balance saved');
    await shot(app, 'real-wallet-saved');
    await click(app, 'Continue');
    await waitHeading(app, 'How should we show your Bitcoin?');
    await click(app, 'BTC');
    await click(app, 'Continue');
    await waitHeading(app, 'Add your other accounts.');
    await click(app, '+ Add an account');
    await fill(app, 'Account name', 'Ally Savings');
    await fill(app, 'Balance', '3000');
    await click(app, 'Add account');
    await sleep(300);
    await click(app, '+ Add a liability');
    await fill(app, 'What do you owe on?', 'Visa card');
    await fill(app, 'Amount owed', '5000');
    await click(app, 'Add liability');
    await sleep(300);
    await shot(app, 'real-accounts');
    await click(app, 'Continue');
    await waitHeading(app, 'sees your world');
    await shot(app, 'real-reveal');
    await click(app, 'Continue');
    await waitHeading(app, "You're in, Ada.");
    await click(app, 'Enter Vantrel');
    for (let i = 0; i < 100 && !(await app.url().catch(() => '')).endsWith('/overview'); i++) await sleep(100);
    assert.match(await app.url(), /\/overview$/);
  } finally {
    await app.quit();
  }
  assert.ok(existsSync(stateFile), 'state file written');
  const sealed = readFileSync(stateFile);
  assert.ok(
    !sealed.includes(Buffer.from('Ada')) && !sealed.includes(Buffer.from('vantrel-store')),
    'state file is sealed',
  );
});

it('opens the overview on the next start, with the answers, goal, wallet and accounts stored', async () => {
  const app = await launchApp(APP, env);
  try {
    await app.ready();
    assert.match(await app.url(), /\/overview$/);
    await shot(app, 'real-restart');
    const { ok: text } = await app.invoke('store_load');
    assert.equal(typeof text, 'string');
    const data = JSON.parse(text).data;
    assert.deepEqual(
      [
        data.settings.displayName,
        data.settings.onboardingCompleted,
        data.settings.preferredCurrency,
        data.settings.denomination,
      ],
      ['Ada', true, 'EUR', 'btc'],
    );
    assert.deepEqual(
      data.goals.map((g) => [g.name, g.unit, g.target, g.isPrimary]),
      [['Vacation', 'usd', 2500, true]],
    );
    assert.deepEqual([data.wallet.mode, data.wallet.balanceBtc], ['manual', 0.5]);
    assert.equal(data.snapshots.length, 1);
    assert.deepEqual(
      data.accounts.map((a) => [a.name, a.type, a.balanceUsd, a.isLiability]),
      [
        ['Ally Savings', 'Cash', 1500, false],
        ['Visa card', 'Other', 2500, true],
      ],
    );
  } finally {
    await app.quit();
  }
});
