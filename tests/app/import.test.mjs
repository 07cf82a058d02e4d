// Imports in the real app: a bank's CSV file chosen from settings, and an
// OpenDocument sheet of accounts chosen from the finances screen, each chosen
// in the host's own open dialog (GTK's file chooser, answered by typing its
// path), read by the host for the page, previewed and imported into the
// encrypted state file, then undone from the toast.
// Run inside scripts/session.sh (Xvfb, D-Bus, keyring) with VANTREL_APP set.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { strToU8, zipSync } from '../../ui/node_modules/fflate/esm/index.mjs';
import { startHistory } from '../../testkit/history/server.mjs';
import { fullPrices, startPrices } from '../../testkit/prices/server.mjs';
import { sampleEnvelope } from './fixtures.mjs';
import { answerOpenDialog, click as clickButton, launchApp, until } from './webdriver.mjs';

const APP = process.env.VANTREL_APP;
assert.ok(APP && existsSync(APP), 'VANTREL_APP must name the built app');
const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

const norm = `const norm = (s) => (s || '').replace(/\\s+/g, ' ').trim();`;
const bodyHas = (app, text) => () =>
  app.exec(`${norm} return norm(document.body.innerText).includes(arguments[0])`, [text]);
const click = (app, label) => clickButton(app, label, { prefix: true });
const storedDocument = async (app) => {
  const r = await app.invoke('store_load');
  return r.ok ? JSON.parse(r.ok).data : null;
};
const storedTransactions = async (app) => (await storedDocument(app))?.transactions ?? null;
// The window is at least 900 px wide; the 700 px layout is looked at in the browser tests.
async function shot(app, name, width) {
  await app.setRect({ width, height: 820 });
  await until(async () => (await app.exec('return innerWidth')) <= width || undefined, `a window ${width} px wide`);
  await new Promise((r) => setTimeout(r, 800)); // the window's picture trails the page by a frame or two
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, `${name}-${width}.png`), Buffer.from(await app.screenshot(), 'base64'));
}

/** A home with the sample Document stored and the local price services configured. */
async function preparedHome() {
  const home = mkdtempSync(join(tmpdir(), 'vantrel-import-test-'));
  const config = join(home, 'config.json');
  writeFileSync(
    config,
    JSON.stringify({ ...prices.config, blockchainChartsBase: history.url, mempoolHistoryBase: history.url }),
  );
  const env = { HOME: home, XDG_DATA_HOME: join(home, 'data'), VANTREL_CONFIG: config };
  const app = await launchApp(APP, env);
  try {
    assert.deepEqual(await app.invoke('store_save', { json: JSON.stringify(sampleEnvelope()) }), { ok: null });
  } finally {
    await app.quit();
  }
  return { home, env };
}

/** An OpenDocument sheet: typed cells, a formula with its stored value, a repeated empty tail. */
function accountsOds() {
  const NS =
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"';
  const text = (t) => `<table:table-cell office:value-type="string"><text:p>${t}</text:p></table:table-cell>`;
  const num = (v, f) =>
    `<table:table-cell office:value-type="float" office:value="${v}"${f ? ` table:formula="${f}"` : ''}><text:p>${v}</text:p></table:table-cell>`;
  const row = (...cells) => `<table:table-row>${cells.join('')}</table:table-row>`;
  const content = `<office:document-content ${NS}><office:body><office:spreadsheet><table:table table:name="Accounts">
    ${row(text('Name'), text('Type'), text('Balance'))}
    ${row(text('Account 1'), text('Cash'), num(100))}
    ${row(text('Rainy day'), text('Savings'), num(2500, 'of:=2000+500'))}
    ${row(text('Car loan'), text('Loan'), num(-7200))}
    <table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
  </table:table></office:spreadsheet></office:body></office:document-content>`;
  return zipSync({
    mimetype: strToU8('application/vnd.oasis.opendocument.spreadsheet'),
    'content.xml': strToU8(content),
  });
}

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
    const { home, env } = await preparedHome();
    const file = join(home, 'statement.csv');
    // Windows-1252, day-first dates, decimal comma, semicolons: a European bank's export
    writeFileSync(
      file,
      Buffer.from(
        'Datum;Omschrijving;Bedrag\r\n02-11-2026;Caf\xe9 Central;-3,50\r\n03-11-2026;Salaris;2.100,00\r\n13-11-2026;Bakker;-4,20\r\n',
        'latin1',
      ),
    );
    const app = await launchApp(APP, env);
    try {
      await until(async () => new URL(await app.url()).pathname === '/overview', 'the overview');
      await click(app, 'Settings');
      await click(app, 'Upload a statement');
      await until(bodyHas(app, 'Read-only. Vantrel can never move your funds.'), 'the import window');
      await click(app, 'Choose a file');
      mkdirSync(SHOTS, { recursive: true });
      await answerOpenDialog('Upload a statement', file, { screenshot: join(SHOTS, 'app-import-chooser.png') });
      await until(bodyHas(app, 'Tell Vantrel which columns'), 'the column mapping');
      await click(app, 'Show preview');
      await until(bodyHas(app, '3 transactions found'), 'the preview', 30000);
      assert.ok(await bodyHas(app, 'Café Central')(), 'Windows-1252 text read');
      for (const width of [1280, 900]) await shot(app, 'app-import-preview', width);
      await app.setRect({ width: 1280, height: 820 });
      await click(app, 'Import 3 transactions');
      await until(bodyHas(app, 'Imported 3 transactions'), 'the toast');
      await until(async () => (await storedTransactions(app))?.length === 6, 'the import in the state file');
      // in US dollars, each at its day's close from the history the host fetched
      const added = (await storedTransactions(app))
        .slice(3)
        .map((t) => [t.date, t.merchant, t.amountUsd, t.category, t.btcPriceUsd]);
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

  it('imports a sheet of accounts from the finances screen into the workbook and undoes it', async () => {
    const { home, env } = await preparedHome();
    const file = join(home, 'accounts.ods');
    writeFileSync(file, accountsOds());
    const app = await launchApp(APP, env);
    try {
      await until(async () => new URL(await app.url()).pathname === '/overview', 'the overview');
      await click(app, 'Finances');
      await click(app, 'Import');
      await until(bodyHas(app, 'Read-only import. Your spreadsheet stays where it is.'), 'the accounts import window');
      await click(app, 'Choose a file');
      await answerOpenDialog('Import accounts', file);
      await until(bodyHas(app, 'Tell Vantrel which columns'), 'the column mapping');
      await click(app, 'Show preview');
      await until(
        bodyHas(app, '3 accounts found · 1 already in your workbook or twice in the file, unticked'),
        'the preview',
        30000,
      );
      // by keyboard: Tab from the currency choice reaches the first row's box, which shows its focus
      await app.exec("document.querySelector('[role=dialog] select').focus();");
      await app.keys('\uE004');
      assert.equal(await app.exec("return document.activeElement.getAttribute('aria-label');"), 'Import Account 1');
      for (const width of [1280, 900]) await shot(app, 'app-import-accounts', width);
      await app.setRect({ width: 1280, height: 820 });
      await click(app, 'Import 2 accounts');
      await until(bodyHas(app, 'Imported 2 accounts'), 'the toast');
      await until(async () => (await storedDocument(app))?.accounts.length === 4, 'the accounts in the state file');
      const added = (await storedDocument(app)).accounts
        .slice(2)
        .map((a) => [a.name, a.type, a.balanceUsd, a.isLiability]);
      assert.deepEqual(added, [
        ['Rainy day', 'Savings', 2500, false],
        ['Car loan', 'Other', 7200, true],
      ]);
      await click(app, 'Undo');
      await until(async () => (await storedDocument(app))?.accounts.length === 2, 'the undo in the state file');
    } finally {
      await app.quit();
    }
  });
});
