// Transactions and the spending screen in a real browser, with the
// local-storage provider and the local fake price service.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { ledgerStoreText } from '../../testkit/ledger/ledger.mjs';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import {
  onboardedData,
  openFromStoredText,
  seededStore,
  seededTransactions,
  STORE_KEY,
  startHarness,
  type Harness,
  type Seed,
} from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = new Date(2026, 11, 15, 12).getTime();

function store(txns: Seed[]): Record<string, string> {
  const data = onboardedData('2026-01-01T10:00:00.000Z');
  data.transactions = seededTransactions(txns);
  return seededStore(data);
}

async function storedTxns(page: Page): Promise<Array<Record<string, unknown>>> {
  return page.evaluate(
    (k) => JSON.parse(localStorage.getItem(k) ?? '{"data":{"transactions":[]}}').data.transactions,
    STORE_KEY,
  );
}

let h: Harness;
let prices: PriceServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000) });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
});

const open = (seed: Seed[]) => h.open('/spending', { localStorage: store(seed), config: prices.config, now: NOW });

describe('spending screen', () => {
  it('adds an expense and an income through the form, priced at the live price', async () => {
    const { page } = await open([]);
    await page.getByText('No transactions for this month yet').waitFor();
    await page.screenshot({ path: `${SHOTS}spending-empty.png` });

    await page.getByRole('button', { name: '+ Add transaction' }).click();
    const form = page.getByRole('dialog', { name: 'New transaction' });
    await form.getByLabel('AMOUNT').fill('25');
    // the hint follows the fetched price, not the 64,000 default
    await form.getByText('25,000 sats').waitFor();
    await form.getByLabel('MERCHANT').fill('Corner Cafe');
    await form.getByLabel(/DESCRIPTION/).fill('Flat white');
    await form.getByRole('button', { name: 'Wasteful' }).click();
    await page.screenshot({ path: `${SHOTS}new-transaction-form.png` });
    await form.getByRole('button', { name: 'Save transaction' }).click();
    await form.getByRole('button', { name: 'Saved ✓' }).waitFor();
    await form.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: '+ Add transaction' }).click();
    await form.getByRole('button', { name: 'Income' }).click();
    await form.getByLabel('AMOUNT').fill('1500');
    await form.getByLabel('WHO PAID YOU?').fill('Acme Payroll');
    await form.getByRole('button', { name: 'Save transaction' }).click();
    await form.waitFor({ state: 'detached' });

    const table = page.getByRole('table');
    await table.getByText('Acme Payroll').waitFor();
    await table.getByText('\u221225,000 sats').waitFor();
    await table.getByText('+1,500,000 sats').waitFor();
    const saved = await storedTxns(page);
    expect(saved.map((t) => [t.merchant, t.category, t.btcPriceUsd, t.date])).toEqual([
      ['Corner Cafe', 'wasteful', 100_000, '2026-12-15'],
      ['Acme Payroll', 'income', 100_000, '2026-12-15'],
    ]);
    await page.screenshot({ path: `${SHOTS}spending-with-data.png` });
  });

  it('changes a category from the sheet and keeps it after a reload', async () => {
    const { page } = await open([
      { date: '2026-12-03', merchant: 'Bookshop', amountUsd: 40, category: 'discretionary', icon: 'shopping' },
    ]);
    await page.getByRole('table').getByText('Bookshop').click();
    const sheet = page.getByRole('dialog', { name: 'Bookshop' });
    await sheet.getByText('80,000 sats').waitFor();
    await sheet.getByRole('button', { name: 'Necessary' }).click();
    await expect.poll(async () => (await storedTxns(page))[0]?.category).toBe('necessary');
    await page.screenshot({ path: `${SHOTS}transaction-sheet.png` });

    await page.reload();
    await page.getByRole('table').getByText('Bookshop').click();
    const again = page.getByRole('dialog', { name: 'Bookshop' });
    expect(await again.getByRole('button', { name: 'Necessary' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('pages through 250 rows and opens on the month of the newest transaction', async () => {
    const rows: Seed[] = Array.from({ length: 250 }, (_, i) => ({
      date: `2026-09-${String((i % 30) + 1).padStart(2, '0')}`,
      merchant: `Shop ${i}`,
      amountUsd: 1 + i,
      category: 'necessary',
    }));
    const { page } = await open(rows);
    const chip = page.getByRole('button', { name: 'September 2026' });
    await chip.waitFor();
    expect(await chip.getAttribute('aria-pressed')).toBe('true');
    const body = page.locator('tbody tr');
    await expect.poll(() => body.count()).toBe(100);
    await page.getByRole('button', { name: 'Show more · 150 left' }).click();
    await expect.poll(() => body.count()).toBe(200);
    await page.getByRole('button', { name: 'Show more · 50 left' }).click();
    await expect.poll(() => body.count()).toBe(250);
    await chip.click();
    expect(await page.getByRole('button', { name: 'Month' }).getAttribute('aria-pressed')).toBe('true');
    await page.getByText('No transactions match.').waitFor();
  });

  it('bulk-edits three rows of different categories and undoes it', async () => {
    const { page } = await open([
      { date: '2026-12-01', merchant: 'Tuition Co', amountUsd: 300, category: 'discretionary', icon: 'education' },
      { date: '2026-12-02', merchant: 'Tuition books', amountUsd: 50, category: 'wasteful', icon: 'shopping' },
      { date: '2026-12-03', merchant: 'Tuition fee', amountUsd: 20, category: 'bitcoin', icon: 'fees' },
      { date: '2026-12-04', merchant: 'Groceries', amountUsd: 80, category: 'necessary', icon: 'grocery' },
    ]);
    await page.getByRole('searchbox', { name: 'Search transactions' }).fill('tuition');
    await page.getByRole('button', { name: 'Bulk Edit' }).click();
    const editor = page.getByRole('dialog', { name: 'Bulk Edit' });
    await editor.getByText('3 SPENDING MATCHES').waitFor();
    await editor.getByText('Currently: Mixed. Leave unchanged.').waitFor();
    await editor.getByRole('button', { name: 'Necessary' }).click();
    await page.screenshot({ path: `${SHOTS}bulk-editor.png` });
    await editor.getByRole('button', { name: 'Apply to 3 transactions' }).click();
    await page.getByText('3 transactions updated').first().waitFor();
    const cats = async () => (await storedTxns(page)).map((t) => t.category);
    expect(await cats()).toEqual(['necessary', 'necessary', 'necessary', 'necessary']);
    await page.screenshot({ path: `${SHOTS}bulk-toast.png` });

    await page.getByRole('button', { name: 'Undo' }).click();
    await expect.poll(cats).toEqual(['discretionary', 'wasteful', 'bitcoin', 'necessary']);
    // the toast goes; its words stay behind in the page's hidden live region
    await page.getByRole('button', { name: 'Undo' }).waitFor({ state: 'detached' });
  });
});

// Figures for bench/BENCHMARKS.md, on the desktop code path: a stand-in for the
// host's message handler answers store_load with 50,000 transactions over five
// years, so the page uses the state-file provider as in the app. Run with
//   VANTREL_BENCH=1 npx vitest run -c vitest.e2e.config.ts e2e/spending.e2e.ts -t benchmark
describe.runIf(process.env.VANTREL_BENCH)('benchmark: spending screen with 50,000 transactions', () => {
  it('first render, a keystroke, a bulk edit of 1,000 rows', async () => {
    const {
      page,
      context,
      ms: firstRender,
    } = await openFromStoredText(h, '/spending', ledgerStoreText(50_000), 'tbody tr');

    // a keystroke: React handles the input event synchronously, so the table is redrawn when it returns
    const keystrokes = await page.evaluate(() => {
      const input = document.querySelector('input[type="search"]') as HTMLInputElement;
      const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
      const times: number[] = [];
      for (const v of ['s', 'sh', 'sho', 'shop', 'shop ', 'shop 1', 'shop 12', 'shop 1', 'shop', '']) {
        const t0 = performance.now();
        set.call(input, v);
        input.dispatchEvent(new Event('input', { bubbles: true }));
        times.push(performance.now() - t0);
      }
      return times;
    });

    await page.getByRole('searchbox', { name: 'Search transactions' }).fill('tuition');
    await page.getByRole('button', { name: 'Bulk Edit' }).click();
    const editor = page.getByRole('dialog', { name: 'Bulk Edit' });
    await editor.getByText('1000 SPENDING MATCHES').waitFor();
    await editor.getByRole('button', { name: 'Discretionary' }).click();
    const bulk = await page.evaluate(
      () =>
        new Promise<number>((resolve) => {
          const button = [...document.querySelectorAll('button')].find(
            (b) => b.textContent === 'Apply to 1000 transactions',
          )!;
          const t0 = performance.now();
          new MutationObserver((_, obs) => {
            if (document.body.textContent?.includes('1000 transactions updated')) {
              obs.disconnect();
              resolve(performance.now() - t0);
            }
          }).observe(document.body, { childList: true, subtree: true, characterData: true });
          button.click();
        }),
    );
    await context.close();

    const sorted = [...keystrokes].sort((a, b) => a - b);
    const figures = {
      firstRenderMs: Math.round(firstRender),
      keystrokeMedianMs: Math.round(sorted[Math.floor(sorted.length / 2)]!),
      keystrokeMaxMs: Math.round(sorted[sorted.length - 1]!),
      bulkEdit1000Ms: Math.round(bulk),
    };
    console.log('spending benchmark', JSON.stringify(figures));
    expect(figures.firstRenderMs).toBeGreaterThan(0);
  });
});
