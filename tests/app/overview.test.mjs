// The overview in the real app: a full Document in the encrypted state file,
// every card drawn with the live price fetched by the host, the grid at the
// window's widths, and the net worth hidden on start until revealed.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, it } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchApp, until } from './webdriver.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';
import { overviewData } from '../../testkit/overview/document.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

let prices;
let env;

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000), change24h: 2.04 });
  const dataHome = mkdtempSync(join(tmpdir(), 'vantrel-overview-test-'));
  const config = join(dataHome, 'config.json');
  writeFileSync(config, JSON.stringify(prices.config));
  env = { XDG_DATA_HOME: dataHome, VANTREL_CONFIG: config };
});
after(() => prices?.close());

const storeText = (data) =>
  JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: '2026-01-01T10:00:00.000Z', data });

/** Text of the first element matching `selector`, blanks collapsed. */
const read = (app, selector) =>
  app.exec('return (document.querySelector(arguments[0])?.textContent || "").replace(/\\s+/g, " ").trim()', [selector]);

/** Left, top and width of the card labelled `name`. */
const box = (app, name) =>
  app.exec(
    `const el = [...document.querySelectorAll('section')].find((s) => s.getAttribute('aria-label') === arguments[0]
     || document.getElementById(s.getAttribute('aria-labelledby') || '')?.textContent === arguments[0]);
   const r = el.getBoundingClientRect();
   return { x: Math.round(r.x), y: Math.round(r.y), w: Math.round(r.width) };`,
    [name],
  );

const press = (app, selector) =>
  app.exec('const el = document.querySelector(arguments[0]); if (!el) return false; el.click(); return true;', [
    selector,
  ]);

/** The bars' transitions have run: under a loaded Xvfb the web view may give few frames for seconds. */
const settled = (app) =>
  until(
    () => app.exec('return document.getAnimations().every((a) => !(a instanceof CSSTransition))'),
    'the bars grown',
    30_000,
  );

async function shot(app, name) {
  await settled(app);
  writeFileSync(join(SHOTS, name), Buffer.from(await app.screenshot(), 'base64'));
}

it('draws every card of a full Document with the live price, side by side at 1280 and 900 px', async () => {
  const app = await launchApp(APP, env);
  try {
    assert.deepEqual(await app.invoke('store_save', { json: storeText(overviewData()) }), { ok: null });
    await app.setRect({ width: 1280, height: 900 });
    await app.navigate('vantrel-app://localhost/overview');
    await app.ready();

    await until(
      async () => (await read(app, '[data-testid="overview-price"]')) === '$100,000',
      'the live price on the card',
    );
    // wallet 0.42 BTC at 100,000 and 72,740 of assets less 2,150 owed
    await until(
      async () => (await read(app, '[data-testid="networth-lead"]')) === '112,590,000sats',
      'the counted net worth',
    );
    assert.equal(await read(app, '[data-testid="networth-second"]'), '≈ $112,590');
    for (const heading of ['#workbook-heading', '#recent-activity']) assert.ok(await read(app, heading));
    assert.match(await read(app, '[data-testid="goal-pace"]'), /^4\.8 years away/);
    assert.equal(await read(app, '[data-testid="goal-pct"]'), '42%');
    await sleep(800);
    await shot(app, 'app-overview-1280.png');

    const wide = {
      nw: await box(app, 'Your net worth'),
      price: await box(app, 'Bitcoin price'),
      spending: await box(app, 'Spending'),
    };
    assert.equal(wide.nw.y, wide.price.y);
    assert.ok(wide.nw.w > wide.price.w * 1.3, `7 and 5 columns: ${JSON.stringify(wide)}`);
    assert.ok(wide.spending.w < wide.price.w);

    await app.setRect({ width: 900, height: 900 });
    await until(async () => {
      const [nw, price] = [await box(app, 'Your net worth'), await box(app, 'Bitcoin price')];
      return nw.y === price.y && Math.abs(nw.w - price.w) <= 1;
    }, 'two equal cards at 900 px');
    const spending = await box(app, 'Spending');
    const nw = await box(app, 'Your net worth');
    assert.ok(spending.w > nw.w * 1.9, 'the spending card takes the full row');
    await sleep(400);
    await shot(app, 'app-overview-900.png');
    // the rest of the cards, one column below the first two
    const scrolled = await app.exec(
      'document.getElementById("recent-activity").closest("section").scrollIntoView({ block: "end" }); return document.scrollingElement.scrollTop',
    );
    assert.ok(scrolled > 0, 'the page scrolls to the last card');
    await sleep(1500); // a frame to paint the scrolled page
    await shot(app, 'app-overview-900-end.png');
  } finally {
    await app.quit();
  }
});

it('hides the net worth on start, reveals it on a click, and hides it again after another section', async () => {
  const app = await launchApp(APP, env);
  try {
    const data = overviewData();
    data.settings.blurNetWorthOnStart = true;
    assert.deepEqual(await app.invoke('store_save', { json: storeText(data) }), { ok: null });
    await app.setRect({ width: 1280, height: 900 });
    await app.navigate('vantrel-app://localhost/overview');
    await app.ready();

    const figure = 'button[aria-label$="net worth"]';
    const label = () => app.exec('return document.querySelector(arguments[0])?.getAttribute("aria-label")', [figure]);
    await until(async () => (await label()) === 'Reveal net worth', 'the hidden net worth');
    assert.match(await read(app, figure), /Tap to reveal/);
    await sleep(500);
    await shot(app, 'app-overview-hidden.png');

    assert.ok(await press(app, figure));
    await until(async () => (await label()) === 'Hide net worth', 'the revealed net worth');

    assert.ok(
      await app.exec(
        'const b = [...document.querySelectorAll("nav[aria-label=Main] button")].find((x) => x.textContent.trim() === arguments[0]); b.click(); return true;',
        ['Spending'],
      ),
    );
    await until(async () => new URL(await app.url()).pathname === '/spending', 'the spending section');
    assert.ok(
      await app.exec(
        'const b = [...document.querySelectorAll("nav[aria-label=Main] button")].find((x) => x.textContent.trim() === arguments[0]); b.click(); return true;',
        ['Overview'],
      ),
    );
    await until(async () => (await label()) === 'Reveal net worth', 'the net worth hidden again');
  } finally {
    await app.quit();
  }
});
