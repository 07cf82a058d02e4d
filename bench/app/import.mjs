// Statement import in the real app (WebKitGTK): a 10,000-line CSV statement
// from the file being chosen to its preview, and the import stored, with
// 50,000 transactions in the encrypted state file; side by side, in the same
// app and run, the same file against an empty Document (what the 50,000
// cost). Given a second, reference build of the app (an earlier commit), both
// apps run side by side in the same run, each in a home of its own, rounds
// alternating between them.
//
//   scripts/session.sh node bench/app/import.mjs build/src/lib/vantrel [rounds] [reference binary]
//
// The Document holds the statement's column mapping already (a bank seen
// before), so the file goes straight to the preview. Per round the Document is
// stored afresh and the settings page loaded; in the page, the file input's
// change event starts the clock and an observer stops it when the summary
// "10,000 transactions found" is drawn (decoding, the table, the rows, the
// duplicates against the Document, the categories, each day's close, the
// first 100 rows of the table); then "Import 10,000 transactions" is pressed
// and the clock stops when its toast is drawn, which is after the host has
// stored the change.
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchApp, until } from '../../tests/app/webdriver.mjs';
import { dailySeries, startHistory } from '../../testkit/history/server.mjs';
import { ledgerStoreText } from '../../testkit/ledger/ledger.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';

const [binary, roundsArg, reference] = process.argv.slice(2);
if (!binary) {
  console.error('usage: import.mjs <vantrel binary> [rounds] [reference binary]');
  process.exit(2);
}
const rounds = Number(roundsArg ?? 5);
const ROWS = 10_000;

const dir = mkdtempSync(join(tmpdir(), 'vantrel-bench-import-'));
const statement = join(dir, 'statement.csv');
{
  const pad = (n) => String(n).padStart(2, '0');
  const lines = ['Date,Description,Amount'];
  const start = Date.now() - 360 * 86_400_000;
  for (let i = 0; i < ROWS; i++) {
    const d = new Date(start + Math.floor((i * 355 * 86_400_000) / ROWS));
    const amount = i % 10 === 0 ? (1000 + (i % 300)).toFixed(2) : (-(3 + (i % 180) - 0.01)).toFixed(2);
    lines.push(
      `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())},"CARD ${i % 10 === 0 ? 'PAYROLL ACME' : `SHOP ${i % 613}`} ${i}",${amount}`,
    );
  }
  writeFileSync(statement, `${lines.join('\r\n')}\r\n`);
}
const MAPPING = {
  header: true,
  date: 0,
  description: 1,
  amount: 2,
  debit: null,
  credit: null,
  dateOrder: 'YMD',
  decimal: '.',
  sign: 'minus-out',
};

function documentText(transactions) {
  const env = JSON.parse(ledgerStoreText(transactions));
  env.data.settings.importMappings = { 'date|description|amount': MAPPING };
  return JSON.stringify(env);
}
const DOCUMENTS = { '50,000 transactions': documentText(50_000), 'empty Document': documentText(0) };

const prices = await startPrices({ prices: fullPrices(100_000) });
const days = Math.ceil((Date.now() - Date.UTC(2021, 0, 1)) / 86_400_000);
const series = dailySeries(days, Date.now() - 3_600_000, 20_000);
const history = await startHistory({ charts: series, mempool: series.slice(-40) });
const config = join(dir, 'config.json');
writeFileSync(
  config,
  JSON.stringify({ ...prices.config, blockchainChartsBase: history.url, mempoolHistoryBase: history.url }),
);

const OPEN = `
  const b = [...document.querySelectorAll('main button')].find((el) => (el.textContent || '').trim().startsWith('Upload a statement'));
  if (!b) return false;
  b.click();
  return true;`;

// Clocks in the page: the input's change event, the summary, the toast.
const WATCH = `
  const input = document.querySelector('[role=dialog] input[type=file]');
  if (!input) return false;
  const t = window.__importTimes = {};
  input.addEventListener('change', () => { t.chosen = performance.now(); }, { capture: true, once: true });
  new MutationObserver((_, obs) => {
    if (t.preview === undefined && document.querySelector('[role=dialog]')
      && [...document.querySelectorAll('[role=dialog] [role=status]')].some((el) => el.textContent.startsWith('${ROWS.toLocaleString('en-US')} transactions found'))) {
      t.preview = performance.now();
    }
    if (t.pressed !== undefined && t.toast === undefined && document.body.innerText.includes('Imported ${ROWS.toLocaleString('en-US')} transactions')) {
      t.toast = performance.now();
      obs.disconnect();
    }
  }).observe(document.body, { childList: true, subtree: true, characterData: true });
  return true;`;

const PRESS = `
  const b = [...document.querySelectorAll('[role=dialog] button')].find((el) => !el.disabled && el.textContent === 'Import ${ROWS.toLocaleString('en-US')} transactions');
  if (!b) return false;
  window.__importTimes.pressed = performance.now();
  b.click();
  return true;`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const BUILDS = reference ? { 'this build': binary, reference } : { 'this build': binary };
const figures = {};
for (const build of Object.keys(BUILDS))
  for (const doc of Object.keys(DOCUMENTS)) figures[`${build}, ${doc}`] = { preview: [], imported: [] };

async function measure(app, doc) {
  const saved = await app.invoke('store_save', { json: DOCUMENTS[doc] });
  if (saved?.ok !== null) throw new Error(`store_save: ${JSON.stringify(saved)}`);
  await app.navigate(new URL('/settings', await app.url()).href);
  await until(() => app.exec(OPEN), 'the statement row', 60_000);
  await until(() => app.exec(WATCH), 'the import window', 60_000);
  await app.chooseFile('input[type=file]', statement);
  await until(() => app.exec('return window.__importTimes.preview !== undefined;'), 'the preview', 120_000);
  await until(() => app.exec(PRESS), 'the import button', 60_000);
  await until(() => app.exec('return window.__importTimes.toast !== undefined;'), 'the toast', 120_000);
  const t = await app.exec('return window.__importTimes;');
  return { preview: t.preview - t.chosen, imported: t.toast - t.pressed };
}

const apps = {};
try {
  for (const [build, bin] of Object.entries(BUILDS)) {
    const home = join(dir, build.replace(/\W+/g, '-'));
    mkdirSync(home, { recursive: true });
    apps[build] = await launchApp(bin, { HOME: home, XDG_DATA_HOME: join(home, 'data'), VANTREL_CONFIG: config });
  }
  const builds = Object.keys(BUILDS);
  const docs = Object.keys(DOCUMENTS);
  // round 0 warms each app up; the order of builds and Documents turns every round
  for (let r = 0; r <= rounds; r++) {
    for (let i = 0; i < builds.length * docs.length; i++) {
      const build = builds[(i + r) % builds.length];
      const doc = docs[(Math.floor(i / builds.length) + r) % docs.length];
      const m = await measure(apps[build], doc);
      console.log(
        `${build}, ${doc}, round ${r}: file chosen → preview ${Math.round(m.preview)} ms; import pressed → stored and toast ${Math.round(m.imported)} ms${r === 0 ? ' (warm-up)' : ''}`,
      );
      if (r > 0) {
        figures[`${build}, ${doc}`].preview.push(m.preview);
        figures[`${build}, ${doc}`].imported.push(m.imported);
      }
      await sleep(300);
    }
  }
  for (const [name, f] of Object.entries(figures)) {
    console.log(
      JSON.stringify({
        run: name,
        rounds: f.preview.length,
        previewMedianMs: Math.round(median(f.preview)),
        previewMaxMs: Math.round(Math.max(...f.preview)),
        importMedianMs: Math.round(median(f.imported)),
        importMaxMs: Math.round(Math.max(...f.imported)),
      }),
    );
  }
} finally {
  for (const app of Object.values(apps)) await app.quit();
  await prices.close();
  await history.close();
}
