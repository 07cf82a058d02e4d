// Share cards in the real app: each picture goes through the host's native save
// dialog (answered here with xdotool) and lands as the PNG that was drawn, at
// its size; a cancelled dialog writes and claims nothing; copied texts are read
// back from the X clipboard with xclip. Pictures of the windows at 1280 and
// 900 px (the window's least width).
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { click, launchApp, realClick, until } from './webdriver.mjs';
import { dailySeries, startHistory } from '../../testkit/history/server.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const DAY = 86_400_000;
const SITE = 'vantrel.example';

const norm = (s) => (s ?? '').replace(/\s+/g, ' ').trim();
const has = (app, text) =>
  app.exec('return (document.body.textContent || "").replace(/\\s+/g, " ").includes(arguments[0])', [text]);
const shows = (app, text, ms = 20000) => until(async () => (await has(app, text)) || undefined, `"${text}"`, ms);
const shot = async (app, name) => writeFileSync(join(SHOTS, name), Buffer.from(await app.screenshot(), 'base64'));

/** Pictures of the window at 1280 and 900 px wide (its least width), then back to 1280. */
async function shotsAtWidths(app, prefix) {
  for (const width of [1280, 900]) {
    await app.setRect({ width, height: 900 });
    await until(async () => (await app.exec('return innerWidth')) <= width || undefined, `a ${width} px window`);
    await sleep(900); // the window's picture trails the page by a frame or two
    await shot(app, `${prefix}-${width}.png`);
  }
  await app.setRect({ width: 1280, height: 900 });
}

/**
 * Clicks the button as `click` does, but with the user's own mouse: the host
 * saves a file and the page copies text only on the user's input.
 */
async function press(app, name, scope = 'body') {
  const find = `[...document.querySelector(arguments[1])?.querySelectorAll('button') ?? []]
    .find((el) => (el.getAttribute('aria-label') ?? el.textContent.trim()) === arguments[0])`;
  await until(() => app.exec(`const b = ${find}; return !!b && !b.disabled;`, [name, scope]), `the button "${name}"`);
  await realClick(app, find, [name, scope]);
}

/** Focuses the host's save dialog and presses `key` in it. */
function answerSaveDialog(key) {
  execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^Save file$', 'windowfocus', '--sync']);
  execFileSync('xdotool', ['key', key]);
}

const clipboard = () => execFileSync('xclip', ['-selection', 'clipboard', '-o'], { encoding: 'utf8', timeout: 5000 });

/** Width and height from a PNG's header. */
function pngSize(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], 'a PNG signature');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/**
 * Whether the PNG `bytes` shows, pixel for pixel, what the page's image picked
 * by `selector` shows. (The page's content policy lets no script fetch the
 * image's blob address, so both are compared as drawn.)
 */
const samePicture = (app, selector, bytes) =>
  app.execAsync(
    `const done = arguments[arguments.length - 1];
   const pixels = (img) => {
     const c = document.createElement('canvas');
     c.width = img.naturalWidth;
     c.height = img.naturalHeight;
     const g = c.getContext('2d');
     g.drawImage(img, 0, 0);
     return g.getImageData(0, 0, c.width, c.height).data;
   };
   const saved = new Image();
   saved.onerror = () => done('the saved file is no picture');
   saved.onload = () => {
     const a = pixels(document.querySelector(arguments[0])), b = pixels(saved);
     done(a.length === b.length && a.every((v, i) => v === b[i]) ? true : 'the pictures differ');
   };
   saved.src = 'data:image/png;base64,' + arguments[1];`,
    [selector, bytes.toString('base64')],
  );

const iso = (ms) => new Date(ms).toISOString().slice(0, 10);
const txn = (id, date, merchant, amountUsd, category, icon, btcPriceUsd = 90_000) => ({
  id,
  date,
  merchant,
  amountUsd,
  category,
  icon,
  note: null,
  source: 'manual',
  btcPriceUsd,
  createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: '2026-01-01T00:00:00.000Z',
});

function storeText(transactions, balanceBtc = 0) {
  const at = '2026-01-01T00:00:00.000Z';
  const data = {
    transactions,
    goals: [],
    accounts: [],
    snapshots: [],
    plaidItems: [],
    wallet: { mode: balanceBtc ? 'manual' : null, xpub: null, balanceBtc, lastScanAt: null, updatedAt: at },
    settings: { displayName: 'Ada', onboardingCompleted: true, updatedAt: at },
    meta: { createdAt: '2025-12-14T10:00:00.000Z' },
  };
  return JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: at, data });
}

let prices;
let history;
let config;

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000) });
  const series = dailySeries(500, Date.now() - 3_600_000, 51_250);
  history = await startHistory({ charts: series, mempool: series.slice(-40) });
  config = {
    ...prices.config,
    blockchainChartsBase: history.url,
    mempoolHistoryBase: history.url,
    productBase: `https://${SITE}/`,
  };
});
after(async () => {
  await prices?.close();
  await history?.close();
});

/** The app on a fresh data folder and home (where the save dialog starts), with `store` sealed in. */
async function start(store) {
  const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-share-test-'));
  const home = mkdtempSync(join(tmpdir(), 'vantrel-home-'));
  const file = join(dataHome, 'config.json');
  writeFileSync(file, JSON.stringify(config));
  const app = await launchApp(APP, { XDG_DATA_HOME: dataHome, VANTREL_CONFIG: file, HOME: home });
  assert.deepEqual(await app.invoke('store_save', { json: store }), { ok: null });
  return { app, home };
}

const pngsIn = (dir) => readdirSync(dir).filter((f) => f.endsWith('.png'));

it('saves the breakdown card as drawn through the save dialog, copies its caption, and saves nothing when cancelled', async () => {
  const today = new Date();
  const first = iso(new Date(today.getFullYear(), today.getMonth(), 1, 12).getTime());
  const { app, home } = await start(
    storeText([
      txn('t1', first, 'Rent', 1800, 'necessary', 'home'),
      txn('t2', first, 'Lottery', 3, 'wasteful', 'gambling'),
      txn('t3', first, 'Exchange', 500, 'bitcoin', 'bitcoin'),
    ]),
  );
  try {
    const label = today.toLocaleString('en-US', { month: 'long', year: 'numeric' });
    const name = `vantrel-breakdown-${label.toLowerCase().replace(' ', '-')}.png`;
    await app.navigate('vantrel-app://localhost/spending');
    await app.ready();
    await click(app, 'Share this breakdown');
    await shows(app, 'Share your breakdown');
    await shows(app, `A picture of ${label}, drawn on your Mac. Nothing is uploaded.`);
    const PREVIEW = '[role="dialog"] img';
    await until(() => app.exec(`return document.querySelector('${PREVIEW}')?.naturalWidth === 1080`), 'the preview');
    await sleep(1500); // a loaded Xvfb paints the new picture late
    await shotsAtWidths(app, 'app-share-breakdown');

    await press(app, 'Image only', '[role="dialog"]');
    answerSaveDialog('Escape');
    await sleep(800);
    assert.equal(await has(app, 'Image saved'), false, 'a cancelled save is not reported');
    assert.deepEqual(pngsIn(home), [], 'nothing written');

    await press(app, 'Save & copy text', '[role="dialog"]');
    answerSaveDialog('Return');
    await shows(app, 'Image saved · caption copied');
    const file = join(home, name);
    await until(async () => existsSync(file) || undefined, `the saved ${name}`);
    const bytes = readFileSync(file);
    // three slices: 810 + 3 × 96 + 150
    assert.deepEqual(pngSize(bytes), { width: 1080, height: 1248 });
    assert.equal(await samePicture(app, PREVIEW, bytes), true, 'the file holds the drawn card');

    const caption = clipboard();
    assert.match(caption, new RegExp(`^My spending breakdown for ${label}\n\n`));
    assert.match(caption, /\nBitcoin stacked: \$500 \(555,556 sats\)\n/);
    assert.ok(caption.endsWith(`\n\nSee yours today at ${SITE}\n\n#YourFinancialLifeInBitcoin`), caption);
    assert.equal(caption.split('\n').filter((l) => / \(\d[\d,]* sats\)$/.test(l)).length, 3, caption);
  } finally {
    await app.quit();
  }
});

it('saves the stack card through the save dialog at 1,200 × 630', async () => {
  const { app, home } = await start(
    storeText([
      txn('b1', iso(Date.now() - 200 * DAY), 'Exchange', 1000, 'bitcoin', 'bitcoin', 60_000),
      txn('b2', iso(Date.now() - 40 * DAY), 'Exchange', 500, 'bitcoin', 'bitcoin', 90_000),
    ]),
  );
  try {
    await app.navigate('vantrel-app://localhost/bitcoin');
    await app.ready();
    await click(app, 'Share your stack');
    await shows(app, 'Saves a picture of this chart — nothing leaves your device until you send it.');
    await shows(app, 'Hide fiat amounts (sats & % only)');
    await shotsAtWidths(app, 'app-share-stack');
    await press(app, 'Save image', '[role="dialog"]');
    answerSaveDialog('Return');
    await shows(app, 'Image saved');
    const file = join(home, 'my-bitcoin-stack.png');
    await until(async () => existsSync(file) || undefined, 'the saved my-bitcoin-stack.png');
    assert.deepEqual(pngSize(readFileSync(file)), { width: 1200, height: 630 });
    // no system share facility for files in this web view: no "Share…"
    assert.equal(
      await app.exec(
        `return [...document.querySelectorAll('[role="dialog"] button')].some((b) => b.textContent === 'Share…')`,
      ),
      false,
    );
  } finally {
    await app.quit();
  }
});

it('saves the passport and the achievement card at twice their size and copies the passport text', async () => {
  const { app, home } = await start(
    storeText([txn('b1', iso(Date.now() - 10 * DAY), 'Exchange', 500, 'bitcoin', 'bitcoin')], 0.5),
  );
  try {
    await app.navigate('vantrel-app://localhost/profile');
    await app.ready();
    await shows(app, 'Safe to share — your passport shows who you are, never your balance.');
    await shows(app, 'Achievement unlocked');
    await until(
      async () => norm(await app.exec('return document.querySelector("[data-theme]").textContent')).includes('Ada'),
      'the name',
    );
    await shotsAtWidths(app, 'app-profile-share');
    await sleep(500);

    const rect = (selector) =>
      app.exec(
        `const r = document.querySelector(arguments[0]).getBoundingClientRect();
      return { width: Math.round(r.width) * 2, height: Math.round(r.height) * 2 };`,
        [selector],
      );
    const passportSize = await rect('[data-theme]');
    await press(app, 'Download PNG');
    answerSaveDialog('Return');
    await shows(app, 'Image saved');
    const passport = join(home, 'vantrel-passport.png');
    await until(async () => existsSync(passport) || undefined, 'the saved vantrel-passport.png');
    const passportBytes = readFileSync(passport);
    assert.deepEqual(pngSize(passportBytes), passportSize);
    writeFileSync(join(SHOTS, 'app-passport-image.png'), passportBytes);

    const CARD = 'section[aria-label="Achievement unlocked"] > div';
    const cardSize = await rect(CARD);
    await press(app, 'Share', 'section[aria-label="Achievement unlocked"]');
    answerSaveDialog('Return');
    const achievement = join(home, 'vantrel-achievement.png');
    await until(async () => existsSync(achievement) || undefined, 'the saved vantrel-achievement.png');
    await until(
      () =>
        app.exec(
          `return document.querySelector('section[aria-label="Achievement unlocked"] [role="status"]')?.textContent === 'Image saved'`,
        ),
      'the achievement card saying it was saved',
    );
    const achievementBytes = readFileSync(achievement);
    assert.deepEqual(pngSize(achievementBytes), cardSize);
    writeFileSync(join(SHOTS, 'app-achievement-image.png'), achievementBytes);

    await press(app, 'Share with Friends');
    await until(
      () => app.exec(`return [...document.querySelectorAll('button')].some((b) => b.textContent === 'Copied ✓')`),
      '"Copied ✓" on the button',
    );
    assert.equal(
      clipboard(),
      'Check out Vantrel, the money app that measures your whole financial life in Bitcoin. ' +
        `Track your net worth, master your spending, and watch your savings grow in sats. ${SITE}`,
    );
    await shows(app, 'Share with Friends', 5000);
    assert.deepEqual(pngsIn(home).sort(), ['vantrel-achievement.png', 'vantrel-passport.png']);
  } finally {
    await app.quit();
  }
});
