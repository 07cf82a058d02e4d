// Accounts import in a real browser: a workbook of accounts (.xlsx, read in the
// page) from the finances screen by keyboard, its columns confirmed, the
// preview in pounds with a held account's balance brought up to date, one
// already held unticked and a type changed, one import into the workbook,
// undone from the toast; the other
// ways in, and a statement chosen by mistake.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { strToU8, zipSync } from 'fflate';
import type { Page } from 'playwright-core';
import { emptyData, type Document } from '../data/schema';
import { fullPrices, startPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, storedData, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = Date.UTC(2026, 2, 4, 12);
const AT = '2026-01-01T10:00:00.000Z';

function doc(): Document {
  const data = emptyData(AT);
  Object.assign(data.settings, { onboardingCompleted: true, displayName: 'Ada', preferredCurrency: 'GBP' });
  data.accounts = [
    {
      id: 'a1',
      name: 'Ally Savings',
      type: 'Savings',
      balanceUsd: 4000,
      isLiability: false,
      sortOrder: 0,
      createdAt: AT,
      updatedAt: AT,
    },
    {
      id: 'a2',
      name: 'Barclays Current',
      type: 'Cash',
      balanceUsd: 1500,
      isLiability: false,
      sortOrder: 1,
      createdAt: AT,
      updatedAt: AT,
    },
  ];
  return data;
}

/** A workbook as a spreadsheet program saves it: shared strings, a formula with its stored result. */
function workbook(): Buffer {
  const strings = [
    'Account',
    'Type',
    'Balance',
    'Liability',
    'Ally Savings',
    'Savings',
    'Barclays current',
    'Cash',
    'Visa card',
    'Credit card',
    'yes',
    'no',
    'Vanguard S&S ISA',
    'Total',
  ];
  const s = (i: number) => `<c t="s"><v>${i}</v></c>`;
  const n = (v: number, f?: string) => `<c>${f ? `<f>${f}</f>` : ''}<v>${v}</v></c>`;
  const rows = [
    [s(0), s(1), s(2), s(3)],
    [s(4), s(5), n(3000), s(11)],
    [s(6), s(7), n(1234.5), s(11)],
    [s(8), s(9), n(600), s(10)],
    [s(12), '<c/>', n(9000, '4500*2'), s(11)],
    [s(13), '<c/>', n(13834.5, 'SUM(C2:C5)'), '<c/>'],
  ];
  const sheet = rows.map((cells, i) => `<row r="${i + 1}">${cells.join('')}</row>`).join('');
  return Buffer.from(
    zipSync({
      '[Content_Types].xml': strToU8('<Types/>'),
      'xl/workbook.xml': strToU8(
        '<workbook xmlns:r="r"><sheets><sheet name="Net worth" sheetId="1" r:id="rId1"/></sheets></workbook>',
      ),
      'xl/_rels/workbook.xml.rels': strToU8(
        '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>',
      ),
      'xl/sharedStrings.xml': strToU8(
        `<sst>${strings.map((t) => `<si><t>${t.replace('&', '&amp;')}</t></si>`).join('')}</sst>`,
      ),
      'xl/worksheets/sheet1.xml': strToU8(`<worksheet><sheetData>${sheet}</sheetData></worksheet>`),
    }),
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

async function choose(page: Page, name: string, buffer: Buffer) {
  await page.locator('input[type=file]').setInputFiles({ name, mimeType: 'application/octet-stream', buffer });
}

const open = (path: string) =>
  h.open(path, {
    localStorage: seededStore(doc()),
    config: prices.config,
    now: NOW,
    viewport: { width: 1280, height: 820 },
  });

describe('accounts import', () => {
  it('imports a workbook of accounts from the finances screen in one change, and undoes it from the toast', async () => {
    const { page } = await open('/finances');
    const importBtn = page.getByRole('main').getByRole('button', { name: 'Import', exact: true });
    await importBtn.focus();
    await page.keyboard.press('Enter');
    const win = page.getByRole('dialog', { name: 'Import accounts' });
    await win.getByText('Read-only import. Your spreadsheet stays where it is.').waitFor();
    await page.screenshot({ path: `${SHOTS}import-accounts-choose.png` });
    await choose(page, 'net worth.xlsx', workbook());

    // the columns as guessed from their names
    await win.getByText('Tell Vantrel which columns of', { exact: false }).waitFor();
    expect(await win.getByLabel('NAME', { exact: true }).inputValue()).toBe('0');
    expect(await win.getByLabel('BALANCE', { exact: true }).inputValue()).toBe('2');
    expect(await win.getByLabel('TYPE', { exact: true }).inputValue()).toBe('1');
    expect(await win.getByLabel('LIABILITY', { exact: true }).inputValue()).toBe('3');
    await page.screenshot({ path: `${SHOTS}import-accounts-mapping.png` });
    // keyboard: the mapping's last button is reached and pressed
    await win.getByRole('button', { name: 'Show preview' }).focus();
    await page.keyboard.press('Enter');

    await win
      .getByText(
        '4 accounts found · 1 balance to update · 1 already in your workbook or twice in the file, unticked · 1 skipped',
      )
      .waitFor();
    await win.getByText("Converted to US dollars at today's rate: 1 USD = 0.75 GBP.").waitFor();
    expect(await win.getByRole('checkbox', { name: 'Import Ally Savings' }).isChecked()).toBe(false);
    await win.getByText('Already in your workbook', { exact: true }).waitFor();
    // this month's balance of an account already held: ticked, its type kept
    expect(await win.getByRole('checkbox', { name: 'Import Barclays current' }).isChecked()).toBe(true);
    await win.getByText('Now £1,125.00 in your workbook', { exact: true }).waitFor();
    expect(await win.getByLabel('Type of Barclays current').count()).toBe(0);
    expect(await win.getByLabel('Type of Visa card').inputValue()).toBe('Liability');
    expect(await win.getByLabel('Type of Vanguard S&S ISA').inputValue()).toBe('Savings');
    await win.getByLabel('Type of Vanguard S&S ISA').selectOption('Investments');
    await win.getByText('1 line skipped').click();
    await win.getByText('Line 6: A total, not an account “Total”').waitFor();
    for (const width of [1280, 900, 700]) {
      await page.setViewportSize({ width, height: 820 });
      await page.screenshot({ path: `${SHOTS}import-accounts-preview-${width}.png` });
    }
    await page.setViewportSize({ width: 1280, height: 820 });

    await win.getByRole('button', { name: 'Import 3 accounts' }).click();
    await page.getByText('Imported 2 accounts, updated 1 balance').waitFor();
    await win.waitFor({ state: 'detached' });
    const after = await storedData(page);
    expect(after.accounts.map((a) => [a.name, a.type, a.balanceUsd, a.isLiability])).toEqual([
      ['Ally Savings', 'Savings', 4000, false],
      ['Barclays Current', 'Cash', 1646, false],
      ['Visa card', 'Other', 800, true],
      ['Vanguard S&S ISA', 'Investments', 12000, false],
    ]);
    // the workbook shows them at once
    await page.getByRole('button', { name: 'Remove Visa card' }).waitFor();
    await page.screenshot({ path: `${SHOTS}import-accounts-toast.png` });

    await page.getByRole('button', { name: 'Undo' }).click();
    await expect
      .poll(async () => (await storedData(page)).accounts.map((a) => [a.id, a.balanceUsd]))
      .toEqual([
        ['a1', 4000],
        ['a2', 1500],
      ]);
    await page.getByRole('button', { name: 'Remove Visa card' }).waitFor({ state: 'detached' });
  }, 180_000);

  it('is offered from settings and from the add-account window, and refuses a statement', async () => {
    const { page } = await open('/settings');
    await page
      .getByRole('main')
      .getByRole('button', { name: /^Import from spreadsheet/ })
      .click();
    await page
      .getByRole('dialog', { name: 'Import from spreadsheet' })
      .getByRole('button', { name: 'Import accounts' })
      .click();
    const win = page.getByRole('dialog', { name: 'Import accounts' });
    await win.getByRole('button', { name: 'Choose a file' }).waitFor();
    await choose(
      page,
      'bank.ofx',
      Buffer.from(
        'OFXHEADER:100\nDATA:OFXSGML\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD<BANKTRANLIST></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>',
      ),
    );
    await win
      .getByRole('alert')
      .getByText('This is a bank statement, not a sheet of accounts.', { exact: false })
      .waitFor();
    await page.keyboard.press('Escape');
    await win.waitFor({ state: 'detached' });

    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Finances' }).click();
    await page.getByRole('button', { name: 'Add account or asset' }).click();
    await page
      .getByRole('dialog', { name: 'Add accounts' })
      .getByRole('button', { name: /^Import from a spreadsheet/ })
      .click();
    await page
      .getByRole('dialog', { name: 'Import accounts' })
      .getByRole('button', { name: 'Choose a file' })
      .waitFor();
    expect((await storedData(page)).accounts.map((a) => a.id)).toEqual(['a1', 'a2']);
  }, 120_000);
});
