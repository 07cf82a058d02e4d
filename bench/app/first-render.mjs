// A section's first render in the real app (WebKitGTK), with 50,000
// transactions over five years in the encrypted state file.
//
//   scripts/session.sh node bench/app/first-render.mjs build/src/lib/vantrel [rounds] [sections] [transactions]
//
// `sections` is a comma-separated list of spending, overview and bitcoin
// (default "spending"); `transactions` sets the Document's size (default
// 50,000); with several, the rounds alternate between them in one
// app, so their figures are side by side. For the overview the Document also
// holds a wallet, accounts and a goal, so that every card is drawn. "bitcoin"
// stores 5,000 buys among the transactions and points the app at local fake
// price and history services (one history point per day since July 2010).
//
// Per round the app navigates to the section without waiting for the load
// (pageLoadStrategy "none"), an observer notes when the section's first mark
// is inserted (the first table row; the overview's first recent-activity row,
// drawn with every other card; the chart's buy dots), and the
// figures are read off the page: navigation start → that mark, the Document's
// arrival (the data layer's "vantrel:document-arrived" mark, set when its read
// answers) → that mark, and a read of the Document as the page reads it
// (store_load through the bridge) and JSON.parse of its text, timed apart in
// the same page afterwards.
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchApp } from '../../tests/app/webdriver.mjs';
import { dailySeries, startHistory } from '../../testkit/history/server.mjs';
import { ledgerStoreText } from '../../testkit/ledger/ledger.mjs';
import { overviewLedgerStoreText } from '../../testkit/overview/document.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';

const [binary, roundsArg, sectionsArg, sizeArg] = process.argv.slice(2);
if (!binary) {
  console.error('usage: first-render.mjs <vantrel binary> [rounds] [sections] [transactions]');
  process.exit(2);
}
const rounds = Number(roundsArg ?? 5);
const sections = (sectionsArg ?? 'spending').split(',');
const size = Number(sizeArg ?? 50_000);

const MARKS = {
  spending: 'tbody tr',
  overview: '[aria-labelledby="recent-activity"] li',
  bitcoin: 'svg[aria-label="Bitcoin price chart with your purchases marked"] [data-dots]',
};
for (const s of sections) if (!MARKS[s]) throw new Error(`no first mark known for section ${s}`);

const watch = (selector) => `
  if (window.__firstMark !== undefined) return 'again';
  window.__firstMark = null;
  if (document.querySelector(${JSON.stringify(selector)})) return 'late';
  new MutationObserver((_, obs) => {
    if (document.querySelector(${JSON.stringify(selector)})) { window.__firstMark = performance.now(); obs.disconnect(); }
  }).observe(document, { childList: true, subtree: true });
  return 'watching';`;

const ROUND_TRIP = `
  const done = arguments[arguments.length - 1];
  const t0 = performance.now();
  window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'store_load', args: {} })
    .then((r) => {
      const t1 = performance.now();
      JSON.parse(r.ok);
      done({ loadMs: t1 - t0, parseMs: performance.now() - t1, chars: r.ok.length });
    }, (e) => done({ error: String(e) }));`;

// From the spending section to the bitcoin section inside the page (no page
// load, the history cached): the nav button pressed → the chart's first dot.
const SWITCH = `
  const done = arguments[arguments.length - 1];
  const mark = ${JSON.stringify(MARKS.bitcoin)};
  const nav = (name) => document.querySelector('nav[aria-label="Main"] button[title="' + name + '"]').click();
  nav('Spending');
  const wait = (test, then) => { if (test()) then(); else setTimeout(() => wait(test, then), 10); };
  wait(() => document.querySelector('tbody tr') && !document.querySelector(mark), () => {
    const t0 = performance.now();
    new MutationObserver((_, obs) => {
      if (document.querySelector(mark)) { obs.disconnect(); done(performance.now() - t0); }
    }).observe(document, { childList: true, subtree: true });
    nav('Bitcoin');
  });`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const withBitcoin = sections.includes('bitcoin');
const services = [];
const env = {};
if (withBitcoin) {
  const prices = await startPrices({ prices: fullPrices(100_000), change24h: 1.25 });
  const since2010 = dailySeries(
    Math.ceil((Date.now() - Date.UTC(2010, 6, 17)) / 86_400_000),
    Date.now() - 3_600_000,
    1,
  );
  const history = await startHistory({ charts: since2010, mempool: since2010.slice(-40) });
  services.push(prices, history);
  const file = join(mkdtempSync(join(tmpdir(), 'vantrel-bench-')), 'config.json');
  writeFileSync(
    file,
    JSON.stringify({ ...prices.config, blockchainChartsBase: history.url, mempoolHistoryBase: history.url }),
  );
  env.VANTREL_CONFIG = file;
}

const app = await launchApp(binary, env, { pageLoadStrategy: 'none' });
try {
  const ledger = withBitcoin ? { buys: 5_000 } : {};
  const text = sections.includes('overview') ? overviewLedgerStoreText(size, ledger) : ledgerStoreText(size, ledger);
  const saved = await app.invoke('store_save', { json: text });
  if (saved?.ok !== null) throw new Error(`store_save: ${JSON.stringify(saved)}`);
  const figures = Object.fromEntries(
    sections.map((s) => [s, { firsts: [], afters: [], loads: [], parses: [], switches: [] }]),
  );
  // one warm-up round per section, then the rounds
  for (let r = 0; r < (rounds + 1) * sections.length; r++) {
    const section = sections[r % sections.length];
    const path = `/${section}`;
    await app.navigate(new URL(path, await app.url()).href);
    let state = 'again';
    for (let i = 0; i < 200 && state !== 'watching' && state !== 'late'; i++) {
      state = await app
        .exec(`return location.pathname === '${path}' ? (function () { ${watch(MARKS[section])} })() : 'again';`)
        .catch(() => 'again');
      if (state === 'again') await sleep(2);
    }
    let first = null;
    for (let i = 0; i < 1500 && first === null; i++) {
      first = await app.exec('return window.__firstMark;');
      if (first === null) await sleep(20);
    }
    const arrived = await app.exec(
      "return performance.getEntriesByName('vantrel:document-arrived')[0]?.startTime ?? null;",
    );
    const historyAt = await app.exec(
      "return performance.getEntriesByName('vantrel:history-arrived')[0]?.startTime ?? null;",
    );
    const switchMs = section === 'bitcoin' && first !== null ? await app.execAsync(SWITCH) : null;
    const trip = await app.execAsync(ROUND_TRIP);
    if (r < sections.length || state !== 'watching' || first === null) {
      console.log(
        `${section} round ${r}: ${state === 'watching' ? `first mark ${Math.round(first)} ms (warm-up)` : `skipped (${state})`}`,
      );
      continue;
    }
    const f = figures[section];
    f.firsts.push(first);
    f.afters.push(first - arrived);
    f.loads.push(trip.loadMs);
    f.parses.push(trip.parseMs);
    if (switchMs !== null) f.switches.push(switchMs);
    console.log(
      `${section} round ${r}: first mark ${Math.round(first)} ms after navigation start, ${Math.round(first - arrived)} ms after the Document arrived${historyAt === null ? '' : ` (history ready ${Math.round(historyAt - arrived)} ms after it)`}; Document read ${Math.round(trip.loadMs)} ms, JSON.parse ${Math.round(trip.parseMs)} ms (${trip.chars} chars)${switchMs === null ? '' : `; from the spending section ${Math.round(switchMs)} ms`}`,
    );
    await sleep(300);
  }
  for (const s of sections) {
    const f = figures[s];
    console.log(
      JSON.stringify({
        section: s,
        rounds: f.firsts.length,
        firstMarkMedianMs: Math.round(median(f.firsts)),
        afterDocumentMedianMs: Math.round(median(f.afters)),
        storeLoadMedianMs: Math.round(median(f.loads)),
        parseMedianMs: Math.round(median(f.parses)),
        ...(f.switches.length ? { fromSpendingMedianMs: Math.round(median(f.switches)) } : {}),
      }),
    );
  }
} finally {
  await app.quit();
  for (const s of services) await s.close();
}
