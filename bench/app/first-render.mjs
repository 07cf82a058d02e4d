// A section's first render in the real app (WebKitGTK), with 50,000
// transactions over five years in the encrypted state file.
//
//   scripts/session.sh node bench/app/first-render.mjs build/src/lib/vantrel [rounds] [spending|overview]
//
// Per round the app navigates to the section without waiting for the load
// (pageLoadStrategy "none"), an observer notes when the section's first
// content is inserted (the spending table's first row; the overview's first
// recent-activity row, drawn with every other card), and the figures are read
// off the page: navigation start → first content, and the bridge's store_load
// round trip and JSON.parse of its answer, timed apart in the same page
// afterwards. For the overview the Document also holds a wallet, accounts and
// a goal, so that every card is drawn.
import { setTimeout as sleep } from 'node:timers/promises';
import { launchApp } from '../../tests/app/webdriver.mjs';
import { ledgerStoreText } from '../../testkit/ledger/ledger.mjs';
import { overviewLedgerStoreText } from '../../testkit/overview/document.mjs';

const [binary, roundsArg, sectionArg] = process.argv.slice(2);
if (!binary) {
  console.error('usage: first-render.mjs <vantrel binary> [rounds] [spending|overview]');
  process.exit(2);
}
const rounds = Number(roundsArg ?? 5);
const section = sectionArg ?? 'spending';
const FIRST = { spending: 'tbody tr', overview: '[aria-labelledby="recent-activity"] li' }[section];
if (!FIRST) {
  console.error(`unknown section ${section}`);
  process.exit(2);
}

const storeText = () => (section === 'overview' ? overviewLedgerStoreText(50_000) : ledgerStoreText(50_000));

const WATCH = `
  if (window.__firstRow !== undefined) return 'again';
  window.__firstRow = null;
  if (document.querySelector(${JSON.stringify(FIRST)})) return 'late';
  new MutationObserver((_, obs) => {
    if (document.querySelector(${JSON.stringify(FIRST)})) { window.__firstRow = performance.now(); obs.disconnect(); }
  }).observe(document, { childList: true, subtree: true });
  return 'watching';`;

const ROUND_TRIP = `
  const done = arguments[arguments.length - 1];
  const t0 = performance.now();
  window.webkit.messageHandlers.vantrel.postMessage({ cmd: 'store_load', args: {} }).then((r) => {
    const text = r.ok;
    const t1 = performance.now();
    JSON.parse(text);
    done({ loadMs: t1 - t0, parseMs: performance.now() - t1, chars: text.length });
  }, (e) => done({ error: String(e) }));`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const app = await launchApp(binary, {}, { pageLoadStrategy: 'none' });
try {
  const text = storeText();
  const saved = await app.invoke('store_save', { json: text });
  if (saved?.ok !== null) throw new Error(`store_save: ${JSON.stringify(saved)}`);
  const firsts = [], loads = [], parses = [];
  for (let r = 0; r < rounds + 1; r++) {
    await app.navigate(new URL(`/${section}`, await app.url()).href);
    let state = 'again';
    for (let i = 0; i < 200 && state !== 'watching' && state !== 'late'; i++) {
      state = await app.exec(`return location.pathname === '/${section}' ? (function () { ${WATCH} })() : 'again';`).catch(() => 'again');
      if (state === 'again') await sleep(2);
    }
    let first = null;
    for (let i = 0; i < 600 && first === null; i++) {
      first = await app.exec('return window.__firstRow;');
      if (first === null) await sleep(20);
    }
    const trip = await app.execAsync(ROUND_TRIP);
    // the first round warms the caches of the process; it is not counted
    if (r === 0 || state !== 'watching' || first === null) {
      console.log(`round ${r}: ${state === 'watching' ? `first row ${Math.round(first)} ms (warm-up)` : `skipped (${state})`}`);
      continue;
    }
    firsts.push(first);
    loads.push(trip.loadMs);
    parses.push(trip.parseMs);
    console.log(`round ${r}: first row ${Math.round(first)} ms after navigation start; store_load ${Math.round(trip.loadMs)} ms, JSON.parse ${Math.round(trip.parseMs)} ms (${trip.chars} chars)`);
    await sleep(300);
  }
  console.log(JSON.stringify({
    section,
    rounds: firsts.length,
    firstRowMedianMs: Math.round(median(firsts)),
    storeLoadMedianMs: Math.round(median(loads)),
    parseMedianMs: Math.round(median(parses)),
  }));
} finally {
  await app.quit();
}
