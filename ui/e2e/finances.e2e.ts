// The finances workbook and the CSV exports in a real browser, with the
// local-storage provider and the local fake price service at 60,000 US dollars.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { emptyData, type Document } from '../data/schema';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, storedData, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = Date.UTC(2026, 2, 4, 12);

function doc(over: (d: Document) => void = () => {}): Document {
  const data = emptyData('2026-01-01T10:00:00.000Z');
  data.settings.onboardingCompleted = true;
  data.settings.displayName = 'Ada';
  over(data);
  return data;
}

const manualWallet = (d: Document) => {
  d.wallet = { ...d.wallet, mode: 'manual', balanceBtc: 0.5 };
};

/** The table's body cells as shown: a field's value, a choice's selected option, else the text. */
function cells(page: Page): Promise<string[][]> {
  return page.evaluate(() =>
    [...document.querySelectorAll('tbody tr')].map((tr) =>
      [...tr.querySelectorAll('td')].map((td) => {
        const parts: string[] = [];
        const walk = (n: Node) => {
          if (n instanceof HTMLInputElement) parts.push(n.value);
          else if (n instanceof HTMLSelectElement) parts.push(n.selectedOptions[0]?.text ?? '');
          else if (n.nodeType === Node.TEXT_NODE) parts.push(n.textContent ?? '');
          else n.childNodes.forEach(walk);
        };
        walk(td);
        // React writes a sign and its number as two text nodes
        return parts
          .join(' ')
          .replace(/\s+/g, ' ')
          .replace(/\u2212 /g, '\u2212')
          .trim();
      }),
    ),
  );
}

/** Chooses CSV in the open export window and gives the downloaded file's name and bytes. */
async function exportCsv(page: Page, title: string): Promise<{ name: string; bytes: Buffer }> {
  const win = page.getByRole('dialog', { name: title });
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    win.getByRole('button', { name: /^CSV/ }).click(),
  ]);
  await win.getByText('Downloaded').waitFor();
  const bytes = readFileSync((await download.path())!);
  // the window closes by itself 1.5 s later
  await win.waitFor({ state: 'detached' });
  return { name: download.suggestedFilename(), bytes };
}

let h: Harness;
let prices: PriceServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(60_000) });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
});

const open = (data: Document, width = 1280) =>
  h.open('/finances', {
    localStorage: seededStore(data),
    config: prices.config,
    now: NOW,
    viewport: { width, height: 820 },
  });

describe('finances workbook', () => {
  it('adds, renames, edits and removes rows, and exports the net worth byte for byte', async () => {
    const { page } = await open(doc(manualWallet));
    const table = page.getByRole('table');
    await table.getByText('Manual balance — click to update').waitFor();
    await page.getByText('$30,000').first().waitFor();

    await page.getByRole('button', { name: 'Add account or asset' }).click();
    const win = page.getByRole('dialog', { name: 'Add accounts' });
    await win.getByText('Search institutions — coming soon').waitFor();
    await win.getByRole('button', { name: /Add something else/ }).click();
    const form = page.getByRole('dialog', { name: 'Add something else' });
    await expect(form.getByRole('button', { name: 'Add account' }).isDisabled()).resolves.toBe(true);
    await form.getByLabel('NAME').fill('  Ally Savings ');
    // the type choice is one tab stop, moved with the arrow keys
    await form.getByLabel('NAME').press('Tab');
    await expect(form.getByRole('radio', { name: 'Cash' }).evaluate((b) => b === document.activeElement)).resolves.toBe(
      true,
    );
    await page.keyboard.press('ArrowRight');
    await expect(form.getByRole('radio', { name: 'Savings' }).getAttribute('aria-checked')).resolves.toBe('true');
    await form.getByLabel('BALANCE').fill('10000');
    await form.getByText('16,666,667 sats').waitFor();
    await page.screenshot({ path: `${SHOTS}finances-add-account.png` });
    await form.getByRole('button', { name: 'Add account' }).click();
    await form.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Add liability', exact: true }).click();
    const debt = page.getByRole('dialog', { name: 'Add liability' });
    await debt.getByLabel('NAME').fill('Visa card');
    await debt.getByLabel('AMOUNT OWED').fill('2000');
    await debt.getByRole('button', { name: 'Add liability' }).click();
    await debt.waitFor({ state: 'detached' });

    // 0.5 BTC at 60,000 + 10,000 − 2,000
    await page.getByText('$38,000').waitFor();
    await page.getByText('0.6333 BTC').waitFor();
    await page.getByText('63,333,333').waitFor();
    await expect(cells(page)).resolves.toEqual([
      ['Bitcoin Manual balance — click to update', 'Bitcoin', '$30,000', '0.5000', '50,000,000', '75%', ''],
      ['Ally Savings Asset', 'Savings', '$10,000', '0.1667', '16,666,667', '25%', '×'],
      ['Visa card Liability', 'Liability', '$2,000', '\u22120.0333', '\u22123,333,333', '\u2212$2,000', '×'],
    ]);
    await page.getByText('\u2212$2,000').first().waitFor();
    for (const width of [1280, 900, 700]) {
      await page.setViewportSize({ width, height: 820 });
      await page.screenshot({ path: `${SHOTS}finances-${width}.png`, fullPage: true });
    }
    await page.setViewportSize({ width: 1280, height: 820 });

    // a name of blanks is saved as "Untitled"
    const visa = table.getByRole('textbox', { name: 'Account name' }).nth(1);
    await expect(visa.inputValue()).resolves.toBe('Visa card');
    await visa.fill('   ');
    await visa.press('Tab');
    await table.getByRole('button', { name: 'Remove Untitled' }).waitFor();

    // the inline editor: Escape keeps the old amount, Enter saves the new one
    await table.getByRole('button', { name: /^Balance of Ally Savings/ }).click();
    const field = table.getByRole('textbox', { name: 'Balance of Ally Savings' });
    await expect(field.inputValue()).resolves.toBe('10000');
    await field.pressSequentially('99');
    await field.press('Escape');
    await table.getByRole('button', { name: /^Balance of Ally Savings/ }).click();
    await field.fill('12a000');
    await expect(field.inputValue()).resolves.toBe('12000');
    await field.press('Enter');
    await table.getByRole('button', { name: 'Balance of Ally Savings: $12,000' }).waitFor();

    await table.getByRole('button', { name: 'Remove Untitled' }).click();
    const confirm = page.getByRole('dialog', { name: 'Delete liability?' });
    await confirm.getByText("from your net worth workbook. This can't be undone.").waitFor();
    await expect(confirm.locator('strong').innerText()).resolves.toBe('Untitled');
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await table.getByRole('button', { name: 'Remove Untitled' }).waitFor({ state: 'detached' });
    // the removed row's "×" is gone: keyboard focus goes on to the add button, not to the page
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.textContent), { timeout: 5_000 })
      .toBe('+ Add account or asset');

    await expect
      .poll(async () => (await storedData(page)).accounts.map((a) => [a.name, a.type, a.balanceUsd, a.isLiability]))
      .toEqual([['Ally Savings', 'Savings', 12_000, false]]);

    await page.getByRole('button', { name: 'Export' }).click();
    await page
      .getByRole('dialog', { name: 'Export your net worth' })
      .getByText('vantrel_networth_2026-03-04.csv')
      .waitFor();
    await page.screenshot({ path: `${SHOTS}export-networth.png` });
    const csv = await exportCsv(page, 'Export your net worth');
    expect(csv.name).toBe('vantrel_networth_2026-03-04.csv');
    expect(
      csv.bytes.equals(
        Buffer.from(
          [
            'Account,Type,Kind,Balance USD,BTC,Sats',
            'Bitcoin wallet,Bitcoin,Asset,30000.00,0.50000000,50000000',
            'Ally Savings,Savings,Asset,12000.00,0.20000000,20000000',
            'Net worth (total),,,42000.00,0.70000000,70000000',
          ].join('\r\n'),
          'utf8',
        ),
      ),
    ).toBe(true);
  });

  it('shows the empty workbook card and an export with nothing in it', async () => {
    const { page } = await open(doc());
    await page.getByRole('heading', { name: 'Build your net-worth workbook' }).waitFor();
    for (const width of [1280, 900, 700]) {
      await page.setViewportSize({ width, height: 820 });
      await page.screenshot({ path: `${SHOTS}finances-empty-${width}.png`, fullPage: true });
    }
    await page.getByRole('button', { name: 'Export' }).click();
    const win = page.getByRole('dialog', { name: 'Export your net worth' });
    await win.getByText(/Nothing to export yet — add some data first\.$/).waitFor();
    await expect(win.getByRole('button', { name: /^CSV/ }).isDisabled()).resolves.toBe(true);
  });

  it('exports the spending from the spending screen, newest first with stored or spot prices', async () => {
    const { page } = await h.open('/spending', {
      localStorage: seededStore(
        doc((d) => {
          d.transactions = [
            {
              id: 't1',
              date: '2026-03-01',
              merchant: 'Joe, "the" Cafe',
              amountUsd: 4.5,
              category: 'wasteful',
              icon: 'coffee',
              note: 'two\nlines',
              source: 'manual',
              btcPriceUsd: 45_000,
              createdAt: '2026-03-01T10:00:00.000Z',
              updatedAt: '2026-03-01T10:00:00.000Z',
            },
            {
              id: 't2',
              date: '2026-03-02',
              merchant: 'Payroll',
              amountUsd: 3000,
              category: 'income',
              icon: 'salary',
              note: null,
              source: 'manual',
              btcPriceUsd: null,
              createdAt: '2026-03-02T10:00:00.000Z',
              updatedAt: '2026-03-02T10:00:00.000Z',
            },
          ];
        }),
      ),
      config: prices.config,
      now: NOW,
    });
    await page.getByRole('button', { name: 'Export' }).click();
    // wait for the fetched price: the line without a stored price is priced at spot
    await page.waitForFunction(() => document.body.innerText.includes('$60,000'));
    const csv = await exportCsv(page, 'Export your spending');
    expect(csv.name).toBe('vantrel_transactions_2026-03-04.csv');
    expect(csv.bytes.toString('utf8')).toBe(
      [
        'Date,Merchant,Category,Amount USD,BTC Price USD,BTC,Sats,Note,Source',
        '2026-03-02,Payroll,Income,3000.00,60000.00,0.05000000,5000000,,manual',
        '2026-03-01,"Joe, ""the"" Cafe",Wasteful,4.50,45000.00,0.00010000,10000,"two\nlines",manual',
      ].join('\r\n'),
    );
    expect(csv.bytes[0]).toBe('D'.charCodeAt(0));
  });
});
