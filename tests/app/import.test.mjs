// Statement import in the real app: a bank's CSV file chosen from settings is
// read by the web view, previewed and imported into the encrypted state file,
// then undone from the toast.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { startHistory } from '../../testkit/history/server.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';
import { sampleEnvelope } from './fixtures.mjs';
import { launchApp, until } from './webdriver.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

const norm = `const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();`;
const bodyHas = (app, text) => () => app.exec(`${norm} return norm(document.body.innerText).includes(arguments[0])`, [text]);
const click = (app, label) => until(
  () => app.exec(
    `${norm}
     const b = [...document.querySelectorAll('button')].find((el) => !el.disabled
       && (el.getAttribute('aria-label') === arguments[0] || norm(el.textContent).startsWith(arguments[0])));
     if (!b) return false;
     b.click();
     return true;`,
    [label],
  ),
  `the button ${label}`,
);
const storedTransactions = async (app) => {
  const r = await app.invoke('store_load');
  return r.ok ? JSON.parse(r.ok).data.transactions : null;
};

// one close a day at 23:00 UTC through November
const closeOf = (day) => 60_000 + day * 100;
const CLOSES = Array.from({ length: 30 }, (_, i) => [Date.UTC(2026, 10, i + 1, 23), closeOf(i + 1)]);

let prices;
let history;
before(async () => {
  prices = await startPrices({ prices: fullPrices(100_000) });
  history = await startHistory({ charts: CLOSES, mempool: CLOSES });
});
after(async () => {
  await prices?.close();
  await history?.close();
});

describe('statement import in the real app', () => {
  it('imports a chosen CSV into the state file and undoes it from the toast', async () => {
    const home = mkdtempSync(join(tmpdir(), 'vantrel-import-test-'));
    const config = join(home, 'config.json');
    writeFileSync(config, JSON.stringify({ ...prices.config, blockchainChartsBase: history.url, mempoolHistoryBase: history.url }));
    const env = { HOME: home, XDG_DATA_HOME: join(home, 'data'), VANTREL_CONFIG: config };
    const file = join(home, 'statement.csv');
    // Windows-1252, day-first dates, decimal comma, semicolons: a European bank's export
    writeFileSync(file, Buffer.from('Datum;Omschrijving;Bedrag\r\n02-11-2026;Caf\xe9 Central;-3,50\r\n03-11-2026;Salaris;2.100,00\r\n13-11-2026;Bakker;-4,20\r\n', 'latin1'));

    let app = await launchApp(APP, env);
    try {
      assert.deepEqual(await app.invoke('store_save', { json: JSON.stringify(sampleEnvelope()) }), { ok: null });
    } finally {
      await app.quit();
    }
    app = await launchApp(APP, env);
    try {
      await until(async () => new URL(await app.url()).pathname === '/overview', 'the overview');
      await click(app, 'Settings');
      await click(app, 'Upload a statement');
      await until(bodyHas(app, 'Read-only. Vantrel can never move your funds.'), 'the import window');
      await app.chooseFile('input[type=file]', file);
      await until(bodyHas(app, 'Tell Vantrel which columns'), 'the column mapping');
      await click(app, 'Show preview');
      await until(bodyHas(app, '3 transactions found'), 'the preview', 30000);
      assert.ok(await bodyHas(app, 'Café Central')(), 'Windows-1252 text read');
      mkdirSync(SHOTS, { recursive: true });
      writeFileSync(join(SHOTS, 'app-import-preview.png'), Buffer.from(await app.screenshot(), 'base64'));
      await click(app, 'Import 3 transactions');
      await until(bodyHas(app, 'Imported 3 transactions'), 'the toast');
      await until(async () => (await storedTransactions(app))?.length === 6, 'the import in the state file');
      // in US dollars, each at its day's close from the history the host fetched
      const added = (await storedTransactions(app)).slice(3).map((t) => [t.date, t.merchant, t.amountUsd, t.category, t.btcPriceUsd]);
      assert.deepEqual(added, [
        ['2026-11-02', 'Café Central', 3.5, 'wasteful', closeOf(2)],
        ['2026-11-03', 'Salaris', 2100, 'income', closeOf(3)],
        ['2026-11-13', 'Bakker', 4.2, 'discretionary', closeOf(13)],
      ]);
      await click(app, 'Undo');
      await until(async () => (await storedTransactions(app))?.length === 3, 'the undo in the state file');
    } finally {
      await app.quit();
    }
  });
});
