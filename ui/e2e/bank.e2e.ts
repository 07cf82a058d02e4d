// Bank linking in a real browser against the local fake bank-link service: the
// linking page opened in a new window, the waiting loop, the bank's data in
// the Document, automatic mode on the screens, the window's error states,
// and unlinking back to manual entry.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { emptyData, type Document } from '../data/schema';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { startBankLink, type BankLinkServer } from '../../testkit/banklink/server.mjs';
import { seededStore, startHarness, storedData, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = Date.UTC(2026, 11, 16, 12);

function doc(over: (d: Document) => void = () => {}): Document {
  const data = emptyData('2026-01-01T10:00:00.000Z');
  data.settings.onboardingCompleted = true;
  data.settings.displayName = 'Ada';
  // one typed-in transaction, so the spending screen shows its Data Sources card
  data.transactions.push({
    id: 'm0',
    date: '2026-12-01',
    merchant: 'Farm Stand',
    amountUsd: 9,
    category: 'necessary',
    icon: 'grocery',
    note: null,
    source: 'manual',
    btcPriceUsd: 90_000,
    createdAt: data.meta.createdAt,
    updatedAt: data.meta.createdAt,
  });
  over(data);
  return data;
}

let h: Harness;
let prices: PriceServer;
let bank: BankLinkServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(60_000) });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
  await bank?.close();
});
beforeEach(async () => {
  await bank?.close();
  bank = await startBankLink();
});

const open = (path: string, data: Document, width = 1280) =>
  h.open(path, {
    localStorage: seededStore(data),
    config: { ...prices.config, bankLinkBase: bank.url },
    now: NOW,
    viewport: { width, height: 820 },
  });

describe('bank linking', { timeout: 120_000 }, () => {
  it('links a bank from the spending screen, pulls its data in, then unlinks back to manual entry', async () => {
    const { page } = await open(
      '/spending',
      doc((d) => {
        d.accounts.push({
          id: 'm1',
          name: 'Cash box',
          type: 'Cash',
          balanceUsd: 20,
          isLiability: false,
          sortOrder: 0,
          createdAt: d.meta.createdAt,
          updatedAt: d.meta.createdAt,
        });
      }),
    );
    await page.getByRole('button', { name: '+ Add transaction' }).waitFor();
    // the live price first, so the bank's transactions are priced at it
    await page.getByText('$60,000').first().waitFor();
    await page.getByRole('region', { name: 'Data Sources' }).getByRole('button', { name: 'Connect' }).last().click();
    const win = page.getByRole('dialog', { name: 'Bank sync' });
    await win.getByText(/^Connect your bank\/institution and Vantrel pulls/).waitFor();

    await win.getByRole('button', { name: 'Connect a bank/institution' }).click();
    await win.getByText('First Harbor Bank').waitFor({ timeout: 15_000 });
    // the new window visited the service's linking page, which finished the link
    const visit = bank.calls.find((c) => c.path === '/link');
    expect(visit?.body).toEqual({ token: expect.stringMatching(/^link-sandbox-/) });
    await win.getByText('Synced · Dec 16').waitFor();
    await win.getByText(/^Auto-sync is on\./).waitFor();
    expect(await win.getByRole('status').count()).toBe(0);
    await page.screenshot({ path: `${SHOTS}bank-linked-1280.png` });

    const data = await storedData(page);
    expect(data.settings.txnMode).toBe('auto');
    expect(data.plaidItems.map((i) => [i.itemId, i.institutionName, i.status])).toEqual([
      ['item-1', 'First Harbor Bank', 'active'],
    ]);
    expect(data.transactions.slice(1).map((t) => [t.plaidTransactionId, t.merchant, t.source, t.btcPriceUsd])).toEqual([
      ['txn-1-1', 'Corner Grocery', 'plaid', 60_000],
      ['txn-1-2', 'Night Owl Cinema', 'plaid', 60_000],
    ]);
    expect(data.accounts.map((a) => a.plaidAccountId ?? a.name)).toEqual(['Cash box', 'acc-1-chk', 'acc-1-card']);
    expect(bank.calls.filter((c) => c.path.endsWith('/exchange')).length).toBeGreaterThanOrEqual(1);

    await page.keyboard.press('Escape');
    await win.waitFor({ state: 'detached' });
    // automatic mode: "Sync" instead of typing in, and the bank on the Data Sources card
    await page.getByRole('button', { name: 'Sync' }).waitFor();
    expect(await page.getByRole('button', { name: '+ Add transaction' }).count()).toBe(0);
    await page.getByText('1 connected · auto-sync on').waitFor();
    await page.getByText('Corner Grocery').first().waitFor();

    // "Sync" opens the window again; disconnect asks first
    await page.getByRole('button', { name: 'Sync' }).click();
    await win.getByRole('button', { name: 'Disconnect First Harbor Bank' }).click();
    await win.getByRole('button', { name: 'Keep' }).waitFor();
    await win.getByRole('button', { name: 'Confirm disconnecting First Harbor Bank' }).click();
    await win.getByRole('button', { name: 'Connect a bank/institution' }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: '+ Add transaction' }).waitFor();
    const after = await storedData(page);
    expect(after.settings.txnMode).toBe('manual');
    expect(after.plaidItems).toEqual([]);
    expect(after.accounts.map((a) => a.name)).toEqual(['Cash box']);
    // the bank's transactions stay
    expect(after.transactions.map((t) => t.source)).toEqual(['manual', 'plaid', 'plaid']);
    expect(bank.items.size).toBe(0);
  });

  it.each([
    { mode: 'error' as const, message: 'Bank service unavailable' },
    { mode: 'garbage' as const, message: 'Bank linking is unavailable right now.' },
  ])('shows the service failing ($mode) in the window and stays ready to try again', async ({ mode, message }) => {
    bank.setMode(mode);
    const { page } = await open('/settings', doc());
    await page.getByRole('button', { name: /^Bank sync/ }).click();
    const win = page.getByRole('dialog', { name: 'Bank sync' });
    const connect = win.getByRole('button', { name: 'Connect a bank/institution' });
    await connect.click();
    await win.getByRole('alert').filter({ hasText: message }).waitFor();
    expect(await connect.isEnabled()).toBe(true);
    if (mode === 'error') await page.screenshot({ path: `${SHOTS}bank-error-1280.png` });
  });

  const linked = (n: number) =>
    doc((d) => {
      d.settings.txnMode = 'auto';
      for (let i = 1; i <= n; i++) {
        d.plaidItems.push({
          id: `p${i}`,
          itemId: `it${i}`,
          institutionId: null,
          institutionName: `Bank ${i}`,
          status: i === 2 ? 'login_required' : 'active',
          lastSyncedAt: i === 1 ? '2026-12-15T09:00:00.000Z' : null,
          createdAt: d.meta.createdAt,
          updatedAt: d.meta.createdAt,
        });
      }
    });
  // the daily sync has run today already, so nothing changes behind the window
  const openLinked = (path: string, n: number, width: number) =>
    h.open(path, {
      localStorage: { ...seededStore(linked(n)), plaidLastAutoSync: '2026-12-16' },
      config: { ...prices.config, bankLinkBase: bank.url },
      now: NOW,
      viewport: { width, height: 820 },
    });

  it('says so while the link is not finished in the browser', async () => {
    bank.setMode('slow');
    const { page } = await openLinked('/finances', 4, 900);
    await page.getByRole('button', { name: 'Sync' }).click();
    const win = page.getByRole('dialog', { name: 'Bank sync' });
    await win.getByText('Needs re-login').waitFor();
    await win.getByText('Synced · Dec 15').waitFor();
    await win.getByRole('button', { name: 'Connect another bank/institution' }).click();
    await win
      .getByText('Finish linking in your browser — this window updates automatically when you’re done.')
      .waitFor();
    expect(await win.getByRole('button', { name: 'Connect another bank/institution' }).isDisabled()).toBe(true);
    await page.screenshot({ path: `${SHOTS}bank-waiting-900.png` });
    expect(bank.calls.some((c) => c.path.endsWith('/sync'))).toBe(false);
  });

  it('with five banks shows the limit instead of the connect button', async () => {
    const { page } = await openLinked('/spending', 5, 700);
    await page.getByText('5 connected · auto-sync on').waitFor();
    await page.getByRole('button', { name: 'Manage' }).last().click();
    const win = page.getByRole('dialog', { name: 'Bank sync' });
    await win.getByText('Up to 5 banks/institutions per account.').waitFor();
    expect(await win.getByRole('button', { name: /^Connect/ }).count()).toBe(0);
    expect(await win.getByRole('listitem').count()).toBe(5);
    await page.screenshot({ path: `${SHOTS}bank-limit-700.png` });
  });

  it('syncs once on the first start of a day', async () => {
    bank.setPayload({
      added: [
        {
          plaidTransactionId: 'd1',
          plaidAccountId: 'x',
          date: '2026-12-16',
          merchant: 'Morning Bakery',
          amountUsd: 6.4,
          category: 'discretionary',
          icon: 'coffee',
        },
      ],
      items: [{ itemId: 'it1', loginRequired: true }],
    });
    const first = await h.open('/overview', {
      localStorage: { ...seededStore(linked(1)), plaidLastAutoSync: '2026-12-15' },
      config: { ...prices.config, bankLinkBase: bank.url },
      now: NOW,
    });
    await expect.poll(() => first.page.evaluate(() => localStorage.getItem('plaidLastAutoSync'))).toBe('2026-12-16');
    await expect.poll(() => bank.calls.filter((c) => c.path.endsWith('/sync')).length).toBe(1);
    expect(bank.calls.find((c) => c.path.endsWith('/sync'))!.body).toEqual({
      localDate: '2026-12-16',
      tzOffset: expect.any(Number),
    });
    await expect
      .poll(async () => (await storedData(first.page)).plaidItems.map((i) => i.status))
      .toEqual(['login_required']);
    const synced = await storedData(first.page);
    expect(synced.plaidItems[0]!.lastSyncedAt).toMatch(/^2026-12-16T/);
    expect(synced.transactions.map((t) => t.merchant)).toEqual(['Farm Stand', 'Morning Bakery']);
    // a second start the same day does not sync again
    await first.page.reload();
    await first.page.getByRole('main').waitFor();
    await new Promise((r) => setTimeout(r, 1000));
    expect(bank.calls.filter((c) => c.path.endsWith('/sync')).length).toBe(1);
  });

  it('tells of a failed daily sync in the notifications and the window, where a manual sync mends it', async () => {
    bank.setMode('error');
    const { page } = await h.open('/overview', {
      localStorage: { ...seededStore(linked(1)), plaidLastAutoSync: '2026-12-15' },
      config: { ...prices.config, bankLinkBase: bank.url },
      now: NOW,
    });
    const bell = page.locator('header').getByRole('button', { name: 'Notifications' });
    await expect.poll(() => bell.textContent()).toBe('1');
    await bell.click();
    const panel = page.getByRole('dialog', { name: 'Notifications' });
    const notice = panel.getByRole('button', { name: /Couldn't sync your bank\/institution\./ });
    await notice.getByText('Bank service unavailable').waitFor();
    await notice.getByText('Open Bank sync →').waitFor();
    await page.screenshot({ path: `${SHOTS}bank-sync-failed-notice-1280.png` });

    await notice.click();
    await panel.waitFor({ state: 'detached' });
    const win = page.getByRole('dialog', { name: 'Bank sync' });
    const line = win.getByRole('alert');
    await line.getByText('Bank service unavailable').waitFor();
    // the last good sync stays named
    await win.getByText('Synced · Dec 15').waitFor();
    expect(await bell.textContent()).toBe('');
    await page.screenshot({ path: `${SHOTS}bank-sync-failed-1280.png` });

    bank.setMode('ok');
    bank.setPayload({ items: [{ itemId: 'it1', loginRequired: false }] });
    await line.getByRole('button', { name: 'Sync now' }).click();
    await win.getByText('Synced · Dec 16').waitFor();
    expect(await win.getByRole('alert').count()).toBe(0);
    expect(bank.calls.filter((c) => c.path.endsWith('/sync')).length).toBe(2);
  });
});
