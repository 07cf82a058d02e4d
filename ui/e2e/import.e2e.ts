// Statement import in a real browser: from settings, the column mapping (then
// remembered for the bank), the preview with duplicates unticked and a category
// changed, one import at each day's close, undone from the toast; a file that
// is not what its name says writes nothing.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { emptyData, type Document, type Transaction } from '../data/schema';
import { startHistory, type HistoryServer } from '../../testkit/history/server.mjs';
import { fullPrices, startPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, storedData, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = new Date(2026, 2, 10, 10).getTime();
const AT = '2026-03-01T09:00:00.000Z';
const DAY = 86_400_000;
// one close a day, 23:00 UTC, rising by 100 from 80,000 on 1 Mar
const CLOSES = Array.from(
  { length: 9 },
  (_, i) => [Date.UTC(2026, 2, 1 + i, 23), 80_000 + i * 100] as [number, number],
);
const closeOf = (day: number) => 80_000 + (day - 1) * 100;

function doc(): Document {
  const data = emptyData('2025-12-14T10:00:00.000Z');
  Object.assign(data.settings, { onboardingCompleted: true, displayName: 'Ada' });
  data.transactions = [
    {
      id: 't1',
      date: '2026-03-02',
      merchant: 'Wholefds Mkt',
      amountUsd: 42.5,
      category: 'necessary',
      icon: 'grocery',
      note: null,
      source: 'manual',
      btcPriceUsd: 70_000,
      createdAt: AT,
      updatedAt: AT,
    },
    {
      id: 't2',
      date: '2026-02-01',
      merchant: 'Corner Shop',
      amountUsd: 9,
      category: 'wasteful',
      icon: 'shopping',
      note: null,
      source: 'manual',
      btcPriceUsd: 70_000,
      createdAt: AT,
      updatedAt: AT,
    },
  ];
  return data;
}

const STATEMENT = [
  'Date,Description,Amount,Balance',
  '03/02/2026,WHOLEFDS MKT 0412,-42.50,957.50',
  '03/03/2026,"Starbucks, Main St",-4.75,952.75',
  '03/05/2026,PAYROLL ACME,"2,500.00","3,452.75"',
  '03/06/2026,Corner Shop,-12.00,"3,440.75"',
  '03/07/2026,Mystery Ltd,-20.00,"3,420.75"',
  '13/45/2026,Broken line,-1.00,"3,419.75"',
].join('\r\n');

let h: Harness;
let prices: PriceServer;
let history: HistoryServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000) });
  history = await startHistory({ charts: CLOSES, mempool: CLOSES });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
  await history?.close();
});

const config = () => ({ ...prices.config, mempoolHistoryBase: history.url, blockchainChartsBase: history.url });

function row(page: Page, title: string) {
  return page.getByRole('main').getByRole('button', { name: new RegExp(`^${title}`) });
}

async function choose(page: Page, name: string, body: string | Buffer) {
  await page
    .locator('input[type=file]')
    .setInputFiles({ name, mimeType: 'text/plain', buffer: Buffer.isBuffer(body) ? body : Buffer.from(body) });
}

describe('statement import', () => {
  it("maps, previews, imports at each day's close in one change, undoes from the toast, and remembers the bank", async () => {
    const { page } = await h.open('/settings', { localStorage: seededStore(doc()), config: config(), now: NOW });
    await row(page, 'Upload a statement').click();
    const win = page.getByRole('dialog', { name: 'Upload a statement' });
    await win.getByText('Read-only. Vantrel can never move your funds.').waitFor();
    await choose(page, 'bank.csv', STATEMENT);

    // the mapping as guessed; the dates read both ways, so the choice is pointed out
    await win.getByText('These dates read both ways: check which one your bank uses.').waitFor();
    expect(await win.getByLabel('DATE', { exact: true }).inputValue()).toBe('0');
    expect(await win.getByLabel('DESCRIPTION', { exact: true }).inputValue()).toBe('1');
    expect(await win.getByLabel('AMOUNT', { exact: true }).inputValue()).toBe('2');
    expect(await win.getByLabel('DATES ARE WRITTEN').inputValue()).toBe('MDY');
    await page.screenshot({ path: `${SHOTS}import-mapping.png` });
    await win.getByRole('button', { name: 'Show preview' }).click();

    await win
      .getByText('5 transactions found · 1 already in Vantrel or twice in the file, unticked · 1 skipped')
      .waitFor();
    await win.getByText("Each row is priced at its day's close.").waitFor();
    const dup = win.getByRole('checkbox', { name: 'Import WHOLEFDS MKT 0412, Mar 2, 2026' });
    expect(await dup.isChecked()).toBe(false);
    await win.getByText('Already in Vantrel', { exact: true }).waitFor();
    // the user's own earlier choice for the merchant, then the keyword rules
    expect(await win.getByLabel('Category of Corner Shop').inputValue()).toBe('f');
    expect(await win.getByLabel('Category of Starbucks, Main St').inputValue()).toBe('f');
    await win.getByLabel('Category of Mystery Ltd').selectOption('n');
    await win.getByRole('checkbox', { name: 'Import Starbucks, Main St, Mar 3, 2026' }).uncheck();
    await win.getByText('1 line skipped').click();
    await win.getByText('Line 7: Unreadable date “13/45/2026”').waitFor();
    for (const width of [1280, 900, 700]) {
      await page.setViewportSize({ width, height: 820 });
      await page.screenshot({ path: `${SHOTS}import-preview-${width}.png` });
    }
    await page.setViewportSize({ width: 1280, height: 820 });

    await win.getByRole('button', { name: 'Import 3 transactions' }).click();
    await page.getByText('Imported 3 transactions').waitFor();
    await win.waitFor({ state: 'detached' });
    await page.screenshot({ path: `${SHOTS}import-toast.png` });
    const after = await storedData(page);
    const added = after.transactions
      .slice(2)
      .map((t: Transaction) => [t.date, t.merchant, t.amountUsd, t.category, t.btcPriceUsd]);
    expect(added).toEqual([
      ['2026-03-05', 'PAYROLL ACME', 2500, 'income', closeOf(5)],
      ['2026-03-06', 'Corner Shop', 12, 'wasteful', closeOf(6)],
      ['2026-03-07', 'Mystery Ltd', 20, 'necessary', closeOf(7)],
    ]);
    expect(Object.keys((after.settings as unknown as { importMappings: object }).importMappings)).toEqual([
      'date|description|amount|balance',
    ]);

    await page.getByRole('button', { name: 'Undo' }).click();
    await expect.poll(async () => (await storedData(page)).transactions.map((t) => t.id)).toEqual(['t1', 't2']);

    // the same bank again: straight to the preview
    await row(page, 'Upload a statement').click();
    await choose(page, 'bank-april.csv', STATEMENT);
    await win.getByText('5 transactions found', { exact: false }).waitFor();
    expect(await win.getByRole('button', { name: 'Change columns' }).isVisible()).toBe(true);
    await page.keyboard.press('Escape');
    await win.waitFor({ state: 'detached' });
    expect((await storedData(page)).transactions).toHaveLength(2);
  }, 180_000);

  it.each([
    ['a CSV named .ofx', 'statement.ofx', 'Date,Amount\n2026-03-01,1\n', "This file isn't an OFX or QFX statement."],
    ['an empty file', 'empty.csv', '', 'This file is empty.'],
    [
      'only far-future dates',
      'future.csv',
      'Date,Description,Amount\n2099-01-02,Typo,-3.00\n',
      'Nothing in this file can be imported: every line was skipped.',
    ],
  ])('%s: says what is wrong and writes nothing', async (_n, name, body, message) => {
    const { page } = await h.open('/spending', {
      localStorage: seededStore({ ...doc(), transactions: [] }),
      config: config(),
      now: NOW,
    });
    await page.getByRole('button', { name: 'Upload statement' }).click();
    const win = page.getByRole('dialog', { name: 'Upload a statement' });
    await win.getByRole('button', { name: 'Choose a file' }).waitFor();
    await choose(page, name, body);
    const shown = win.getByRole('alert');
    if (name === 'future.csv') await win.getByRole('button', { name: 'Show preview' }).click();
    await shown.getByText(message, { exact: false }).waitFor();
    expect(
      (await win.getByRole('button', { name: /^Import \d/ }).count()) === 0 ||
        (await win.getByRole('button', { name: /^Import \d/ }).isDisabled()),
    ).toBe(true);
    expect((await storedData(page)).transactions).toEqual([]);
  });

  it('is offered from the add-transaction window', async () => {
    const { page } = await h.open('/spending', { localStorage: seededStore(doc()), config: config(), now: NOW + DAY });
    await page.getByRole('button', { name: '+ Add transaction' }).click();
    await page
      .getByRole('dialog', { name: 'New transaction' })
      .getByRole('button', { name: 'Upload a bank statement' })
      .click();
    await page
      .getByRole('dialog', { name: 'Upload a statement' })
      .getByRole('button', { name: 'Choose a file' })
      .waitFor();
  });
});
