// Settings and account details in a real browser: preferences applied and kept,
// a backup and a restore through the dialog against the host stand-in, the
// display name in the greeting, and deleting everything.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { emptyData, type Document } from '../data/schema';
import { fullPrices, startPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { startEsplora, type FakeEsplora } from '../../testkit/esplora/server.mjs';
import { seededStore, STORE_KEY, startHarness, type Harness } from './harness';
import { HOST_KEYS, hostAnswers, hostDocument, openedUrls, useHostStandIn } from './host';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = new Date(2026, 2, 5, 10).getTime();
const AT = '2026-03-01T09:00:00.000Z';

function doc(): Document {
  const data = emptyData('2025-12-14T10:00:00.000Z');
  Object.assign(data.settings, { onboardingCompleted: true, displayName: 'Ada' });
  const tx = (i: number, category: string) => ({
    id: `t${i}`,
    date: `2026-03-0${i}`,
    merchant: `Shop ${i}`,
    amountUsd: 10 * i,
    category,
    icon: 'cart',
    note: null,
    source: 'manual',
    btcPriceUsd: 90_000,
    createdAt: AT,
    updatedAt: AT,
  });
  data.transactions = [tx(1, 'necessary'), tx(2, 'wasteful'), tx(3, 'bitcoin')];
  data.goals = [
    {
      id: 'g1',
      name: 'Stack',
      unit: 'btc',
      type: 'custom',
      target: 1,
      saved: 0.1,
      monthly: 0.01,
      isPrimary: true,
      createdAt: AT,
      updatedAt: AT,
    },
  ];
  data.accounts = [1, 2].map((i) => ({
    id: `a${i}`,
    name: `Account ${i}`,
    type: 'Cash',
    balanceUsd: 100 * i,
    isLiability: false,
    sortOrder: i,
    createdAt: AT,
    updatedAt: AT,
  }));
  data.wallet = { mode: 'manual', xpub: null, balanceBtc: 0.5, lastScanAt: null, updatedAt: AT };
  return data;
}

const envelope = (data: Document) => JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: AT, data });

let h: Harness;
let prices: PriceServer;
let es: FakeEsplora;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000) });
  es = await startEsplora({ tipHeight: 875_123 });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
  await es?.close();
});

const config = () => ({ ...prices.config, productBase: 'https://vantrel.example' });

/** A settings row by the start of its title (the row's text is its name). */
function row(page: Page, title: string) {
  return page
    .getByRole('main')
    .getByRole('button', { name: new RegExp(`^${title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`) });
}

async function storedSettings(page: Page): Promise<Record<string, unknown>> {
  return page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null').data.settings, STORE_KEY);
}

describe('settings', () => {
  it('applies unit, denomination, currency and blur at once and keeps them after a reload', async () => {
    const { page } = await h.open('/settings', { localStorage: seededStore(doc()), config: config(), now: NOW });
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
    await page.getByText('2,840,000 sats').waitFor();
    expect(await row(page, 'Bitcoin Balance').textContent()).toContain('0.5000 BTC tracked · manual');
    await page.getByText('0.612 BTC').waitFor();

    await page.getByRole('combobox', { name: 'Currency' }).selectOption('EUR');
    await page.getByRole('button', { name: 'EUR first' }).click();
    await page.getByText('€52,307').waitFor();
    await page.getByRole('group', { name: 'Sats or BTC' }).getByRole('button', { name: 'BTC' }).click();
    await page.getByText('0.0284 BTC').waitFor();
    await page.getByRole('switch', { name: 'Blur Net Worth on Start' }).click();
    await page.getByRole('switch', { name: 'Goal Milestone Reached' }).click();
    await expect
      .poll(() => storedSettings(page))
      .toMatchObject({
        defaultUnit: 'usd',
        denomination: 'btc',
        preferredCurrency: 'EUR',
        blurNetWorthOnStart: true,
        notificationPrefs: { weekly: true, wasteful: true, milestone: true, balance: false },
      });
    // the frame shows the new currency too
    expect(await page.getByTestId('price-pill').textContent()).toContain('€87,000');

    await page.reload();
    await page.getByText('€52,307').waitFor();
    expect(await page.getByRole('button', { name: 'EUR first' }).getAttribute('aria-pressed')).toBe('true');
    expect(
      await page
        .getByRole('group', { name: 'Sats or BTC' })
        .getByRole('button', { name: 'BTC' })
        .getAttribute('aria-pressed'),
    ).toBe('true');
    expect(await page.getByRole('switch', { name: 'Blur Net Worth on Start' }).getAttribute('aria-checked')).toBe(
      'true',
    );
    expect(await page.getByRole('switch', { name: 'Goal Milestone Reached' }).getAttribute('aria-checked')).toBe(
      'true',
    );
    expect(await page.getByRole('combobox', { name: 'Currency' }).inputValue()).toBe('EUR');
  });

  it('stores the endpoint trimmed, shows "Saved" for a moment, and an emptied field stores null', async () => {
    const { page } = await h.open('/settings', { localStorage: seededStore(doc()), config: config() });
    const field = page.getByRole('textbox', { name: 'Bitcoin Data Source address' });
    expect(await field.getAttribute('placeholder')).toBe('https://mempool.space/api (default)');
    await field.fill('  https://node.local/api//  ');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByRole('button', { name: 'Saved', exact: true }).waitFor();
    expect(await field.inputValue()).toBe('https://node.local/api');
    await expect.poll(async () => (await storedSettings(page)).btcEndpoint).toBe('https://node.local/api');
    await page.getByRole('button', { name: 'Save', exact: true }).waitFor({ timeout: 3000 });
    await field.fill('   ');
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await storedSettings(page)).btcEndpoint).toBeNull();
  });

  it('checks the endpoint by keyboard: the typed address stored first, its latest block or why not announced', async () => {
    const { page } = await h.open('/settings', {
      localStorage: seededStore(doc()),
      config: config(),
      viewport: { width: 700, height: 820 },
    });
    const field = page.getByRole('textbox', { name: 'Bitcoin Data Source address' });
    const status = page.getByRole('main').getByRole('status');
    await field.fill(`${es.root('/api')}/`);
    await page.keyboard.press('Tab'); // Save
    await page.keyboard.press('Tab'); // Check
    await page.keyboard.press('Enter');
    await expect.poll(() => status.textContent()).toBe(`Saved. 127.0.0.1:${es.port} answers — latest block 875,123.`);
    expect(await storedSettings(page)).toMatchObject({ btcEndpoint: es.root('/api') });
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Check');
    await field.evaluate((e) => e.scrollIntoView({ block: 'center' }));
    await page.screenshot({ path: `${SHOTS}settings-endpoint-check-700.png` });

    es.addRule({ address: 'tip', status: 404, times: 1 });
    await page.keyboard.press('Enter');
    await expect
      .poll(() => status.textContent())
      .toBe(
        `127.0.0.1:${es.port} answered with status 404. That is not the block-explorer API: its address usually ends in /api.`,
      );
    expect(es.stats().tipRequests).toBe(2);
    // editing the address clears what was said about the old one
    await field.fill(es.root('/other/api'));
    await expect.poll(() => status.textContent()).toBe('');
  });

  it('takes a SOCKS5 proxy in the desktop app only, refusing other forms without storing them', async () => {
    const plain = await h.open('/settings', { localStorage: seededStore(doc()), config: config() });
    await plain.page.getByRole('textbox', { name: 'Bitcoin Data Source address' }).waitFor();
    expect(await plain.page.getByRole('textbox', { name: 'SOCKS5 proxy address' }).count()).toBe(0);

    const { page } = await h.open('/settings', {
      config: config(),
      setup: (c) => useHostStandIn(c, { state: envelope(doc()) }),
    });
    const field = page.getByRole('textbox', { name: 'SOCKS5 proxy address' });
    expect(await field.getAttribute('placeholder')).toBe('127.0.0.1:9050 (none)');
    await field.fill('http://127.0.0.1:8080');
    await page.keyboard.press('Enter');
    await page.getByRole('alert').getByText('Only SOCKS5 proxies are supported.').waitFor();
    expect(await field.getAttribute('aria-invalid')).toBe('true');
    await field.evaluate((e) => e.scrollIntoView({ block: 'center' }));
    await page.screenshot({ path: `${SHOTS}settings-proxy-refused-1280.png` });
    expect((await hostDocument<Document>(page))?.settings.socksProxy).toBeUndefined();

    await field.fill('socks5h://127.0.0.1:9050');
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await hostDocument<Document>(page))?.settings.socksProxy).toBe('127.0.0.1:9050');
    expect(await field.inputValue()).toBe('127.0.0.1:9050');
    expect(await page.getByRole('alert').count()).toBe(0);
    await page.reload();
    expect(await page.getByRole('textbox', { name: 'SOCKS5 proxy address' }).inputValue()).toBe('127.0.0.1:9050');
    await page.getByRole('textbox', { name: 'SOCKS5 proxy address' }).fill('');
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await hostDocument<Document>(page))?.settings.socksProxy).toBeNull();
  });

  it('copies the diagnostic info and opens the help page through the opener', async () => {
    const { page, context } = await h.open('/settings', {
      config: config(),
      setup: (c) => useHostStandIn(c, { state: envelope(doc()) }),
    });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: h.baseUrl });
    await row(page, 'Copy Diagnostic Info').click();
    await page.getByText('Copied — paste it into your support message').waitFor();
    const text = await page.evaluate(() => navigator.clipboard.readText());
    expect(text.split('\n')).toEqual([
      'Vantrel Desktop 0.6.2 (beta)',
      expect.stringMatching(/^Platform: .+ · desktop$/),
      'Storage: json-file',
      'Rows: 3 txns · 1 goals · 2 accounts · 0 snapshots',
      'Wallet: manual',
      'Endpoint: default',
      'Last backup: never',
    ]);
    await page.getByText('Version + counts only, never your financial data').waitFor({ timeout: 4000 });
    await page.getByText('Vantrel v0.6.2 · Desktop beta · Your data never leaves this computer').waitFor();

    await row(page, 'Help & FAQ').click();
    await row(page, 'Terms of Service').click();
    await expect
      .poll(() => openedUrls(page))
      .toEqual(['https://vantrel.example/help', 'https://vantrel.example/terms']);
    await hostAnswers(page, { openerFails: 'No application is registered for https' });
    await row(page, 'Privacy Policy').click();
    await row(page, 'Privacy Policy').getByText('No application is registered for https').waitFor();
  });

  it('backs up and restores through the dialog against the host', { timeout: 180_000 }, async () => {
    const { page } = await h.open('/settings', {
      config: config(),
      now: NOW,
      setup: (c) => useHostStandIn(c, { state: envelope(doc()) }),
    });
    await hostAnswers(page, { savePath: '/home/ada/vantrel-backup-20260305.vantrel' });
    await row(page, 'Back up Vantrel').click();
    const backup = page.getByRole('dialog', { name: 'Back up Vantrel' });
    await backup.getByLabel('Passphrase (min 8 characters)').fill('correct horse');
    await backup.getByLabel('Confirm passphrase').fill('correct horse');
    await page.waitForTimeout(400);
    await page.screenshot({ path: `${SHOTS}settings-backup-dialog.png` });
    await backup.getByRole('button', { name: 'Choose where to save' }).click();
    await backup.getByText(/^Backup saved\. You need the file AND the passphrase/).waitFor();
    await expect.poll(async () => (await hostDocument<Document>(page))?.settings.lastBackupAt).toBeTruthy();
    await backup.getByRole('button', { name: 'Close' }).click();
    await backup.waitFor({ state: 'detached' });

    // change the data after the backup: the restore brings the backup's back
    await page.getByRole('button', { name: /^Account Details/ }).click();
    await page.getByLabel('DISPLAY NAME').fill('Changed');
    await page.getByRole('button', { name: 'Save changes' }).click();
    await page.getByText('Name updated.').waitFor();
    await expect.poll(async () => (await hostDocument<Document>(page))?.settings.displayName).toBe('Changed');

    await page.getByRole('button', { name: 'Settings', exact: true }).first().click();
    await hostAnswers(page, { openPath: '/home/ada/vantrel-backup-20260305.vantrel' });
    await row(page, 'Restore from backup').click();
    const restore = page.getByRole('dialog', { name: 'Restore from backup' });
    const field = restore.getByLabel('Passphrase (min 8 characters)');
    await field.fill('wrong horse');
    await restore.getByRole('button', { name: 'Choose backup file' }).click();
    await restore.getByRole('alert').getByText('Wrong passphrase (or the file is corrupted).').waitFor();
    expect(await field.inputValue()).toBe('wrong horse');
    await field.fill('correct horse');
    const reloaded = page.waitForEvent('load');
    await restore.getByRole('button', { name: 'Choose backup file' }).click();
    await restore.getByText('Restored 3 transactions, 1 goals, 2 accounts. Reloading…').waitFor();
    await page.screenshot({ path: `${SHOTS}settings-restored.png` });
    await reloaded;
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
    expect((await hostDocument<Document>(page))?.settings.displayName).toBe('Ada');
  });
});

describe('account details', () => {
  it('saves the display name, which the greeting then uses; an e-mail change is refused', async () => {
    const { page } = await h.open('/account', { localStorage: seededStore(doc()), config: config() });
    const save = page.getByRole('button', { name: 'Save changes' });
    const name = page.getByLabel('DISPLAY NAME');
    expect(await name.inputValue()).toBe('Ada');
    expect(await save.isDisabled()).toBe(true);
    await name.fill('  Ada  ');
    expect(await save.isDisabled()).toBe(true);
    await name.fill('Grace');
    await page.getByLabel('EMAIL').fill('grace@example.com');
    await save.click();
    await page.getByText('Name updated.').waitFor();
    await page.getByText('Email: Email is not used in the desktop app').waitFor();
    await page.screenshot({ path: `${SHOTS}account-saved.png` });
    await expect.poll(async () => (await storedSettings(page)).displayName).toBe('Grace');
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Overview' }).click();
    await page.getByRole('heading', { level: 1, name: /^Good (morning|afternoon|evening), Grace$/ }).waitFor();
  });

  it('deletes everything only after "DELETE" is typed, then opens onboarding', async () => {
    const { page } = await h.open('/account', { localStorage: seededStore(doc()), config: config() });
    await page.getByRole('button', { name: 'Delete my account' }).click();
    const confirm = page.getByRole('button', { name: 'Permanently delete' });
    const field = page.getByPlaceholder('DELETE');
    await field.fill('delete');
    expect(await confirm.isDisabled()).toBe(true);
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('button', { name: 'Delete my account' }).click();
    expect(await page.getByPlaceholder('DELETE').inputValue()).toBe('');
    await page.getByPlaceholder('DELETE').fill('  DELETE ');
    await page.screenshot({ path: `${SHOTS}account-delete.png` });
    await page.getByRole('button', { name: 'Permanently delete' }).click();
    await page.waitForURL('**/onboarding');
    const stored = await page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null'), STORE_KEY);
    expect(stored.data).toMatchObject({ transactions: [], goals: [], accounts: [], settings: { displayName: '' } });
  });

  it('says where a data file that could not be opened was kept, after erasing from settings or account details', async () => {
    const kept = '/home/ada/.local/share/app.vantrelbtc.desktop/vantrel-store.enc.unreadable-20260305-100000';
    const { page } = await h.open('/settings', {
      config: config(),
      setup: (c) => useHostStandIn(c, { state: envelope(doc()) }),
    });
    await hostAnswers(page, { wipeKeptAside: kept });
    await row(page, 'Erase & Start Over').click();
    await expect.poll(() => page.getByTestId('kept-aside-path').textContent()).toBe(kept);
    await page.getByRole('heading', { name: 'Everything on this computer was erased.' }).waitFor();
    await page.screenshot({ path: `${SHOTS}settings-kept-aside.png` });
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.waitForURL('**/onboarding');

    await page.evaluate(([k, text]) => localStorage.setItem(k, text), [HOST_KEYS.state, envelope(doc())] as const);
    await page.goto(`${h.baseUrl}/account`);
    await page.getByRole('button', { name: 'Delete my account' }).click();
    await page.getByPlaceholder('DELETE').fill('DELETE');
    await page.getByRole('button', { name: 'Permanently delete' }).click();
    await expect.poll(() => page.getByTestId('kept-aside-path').textContent()).toBe(kept);
    expect(new URL(page.url()).pathname).toBe('/account');
  });
});

describe('screens at three widths', () => {
  it.each([1280, 900, 700])('settings and account details at %i px', async (width) => {
    const { page } = await h.open('/settings', {
      localStorage: seededStore(doc()),
      config: config(),
      viewport: { width, height: 820 },
    });
    await page.getByText('Vantrel · Desktop beta · Your data never leaves this computer').waitFor();
    await page.screenshot({ path: `${SHOTS}settings-${width}.png`, fullPage: true });
    await row(page, 'Account Details').click();
    await page.getByLabel('DISPLAY NAME').waitFor();
    await page.screenshot({ path: `${SHOTS}account-${width}.png`, fullPage: true });
  });

  it('opens both imports, by keyboard too', async () => {
    const { page } = await h.open('/settings', { localStorage: seededStore(doc()), config: config() });
    // Tab walks the rows; Enter opens the focused one
    await page.getByRole('button', { name: 'Save', exact: true }).focus();
    // rows shown only with their windows (bank sync, display) may come first
    const onRow = () => row(page, 'Upload a statement').evaluate((el) => el === document.activeElement);
    for (let i = 0; i < 4 && !(await onRow()); i++) await page.keyboard.press('Tab');
    expect(await onRow()).toBe(true);
    await page.screenshot({ path: `${SHOTS}settings-focus.png` });
    await page.keyboard.press('Enter');
    const csv = page.getByRole('dialog', { name: 'Upload a statement' });
    await csv.getByText('Read-only. Vantrel can never move your funds.').waitFor();
    await page.waitForTimeout(400); // the fade-in
    await page.screenshot({ path: `${SHOTS}settings-statement-import.png` });
    await page.keyboard.press('Escape');
    await csv.waitFor({ state: 'detached' });
    await row(page, 'Import from spreadsheet').click();
    const sheet = page.getByRole('dialog', { name: 'Import from spreadsheet' });
    await sheet.getByText('Formulas and macros in it are never run', { exact: false }).waitFor();
    await page.waitForTimeout(400);
    await page.screenshot({ path: `${SHOTS}settings-spreadsheet-import.png` });
    await page.keyboard.press('Escape');
    await sheet.waitFor({ state: 'detached' });
  });
});
