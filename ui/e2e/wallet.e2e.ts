// The wallet dialog in a real browser: connect a watched wallet against the
// local fake Esplora service, re-sync it and disconnect it.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { startEsplora, fixtureAddresses, FIXTURES, type FakeEsplora } from '../../testkit/esplora/server.mjs';
import { onboardedData, seededStore, startHarness, storedData, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const ZPUB = FIXTURES.bip84.key;
const NOW = new Date(2026, 11, 15, 12).getTime();

function store(): Record<string, string> {
  const data = onboardedData('2026-01-01T10:00:00.000Z');
  // the spending screen shows its data-sources card once there is spending
  data.transactions = [
    {
      id: 'seed-0001',
      date: '2026-12-10',
      merchant: 'Corner Cafe',
      amountUsd: 25,
      category: 'discretionary',
      icon: 'other',
      note: null,
      source: 'manual',
      btcPriceUsd: 100_000,
      createdAt: '2026-12-10T10:00:00.000Z',
      updatedAt: '2026-12-10T10:00:00.000Z',
    },
  ];
  return seededStore(data);
}

interface DialogState {
  button: string;
  status: string;
}

/**
 * Records each state the open dialog's re-sync button and status line take, as
 * it reaches the page. "Updated ✓" shows for 1.1 s before the dialog closes: a
 * poll from outside can miss it when the machine is busy, an observer cannot.
 */
function recordResync(page: Page): Promise<void> {
  return page.evaluate(() => {
    const states: DialogState[] = [];
    (window as unknown as { __resync: DialogState[] }).__resync = states;
    const note = () => {
      const d = document.querySelector('[role=dialog]');
      const button =
        d &&
        [...d.querySelectorAll('button')]
          .map((b) => b.textContent ?? '')
          .find((t) => /^(?:Syncing…|Updated ✓)$/.test(t));
      if (!d || !button) return;
      const status = d.querySelector('[role=status]')?.textContent ?? '';
      const last = states.at(-1);
      if (last?.button !== button || last.status !== status) states.push({ button, status });
    };
    new MutationObserver(note).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

function recorded(page: Page): Promise<DialogState[]> {
  return page.evaluate(() => (window as unknown as { __resync: DialogState[] }).__resync);
}

let h: Harness;
let prices: PriceServer;
let es: FakeEsplora;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000) });
  es = await startEsplora({ addresses: fixtureAddresses('bip84'), latencyMs: 25 });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
  await es?.close();
});

describe('wallet dialog', () => {
  it('connects, previews with a rising count, saves with one snapshot, re-syncs with its count and disconnects', async () => {
    const { page } = await h.open('/spending', {
      localStorage: store(),
      now: NOW,
      config: { ...prices.config, esploraRoots: [es.root('/a/api'), es.root('/b/api')] },
    });
    const walletRow = page.getByText('Bitcoin wallet', { exact: true }).locator('xpath=../..');
    await walletRow.getByText('Not connected').waitFor();
    await walletRow.getByRole('button', { name: 'Connect' }).click();

    const dialog = page.getByRole('dialog', { name: 'Connect your wallet' });
    const key = dialog.getByLabel('Extended public key');
    await key.fill('abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about');
    await dialog.getByRole('button', { name: 'Confirm balance' }).click();
    await dialog
      .getByRole('alert')
      .getByText(/That looks like a recovery phrase\./)
      .waitFor();
    await page.screenshot({ path: `${SHOTS}wallet-recovery-phrase.png` });
    expect(es.stats().requests).toBe(0);

    await key.fill(ZPUB);
    await page.screenshot({ path: `${SHOTS}wallet-input.png` });
    await dialog.getByRole('button', { name: 'Confirm balance' }).click();
    await dialog.getByText('Reading your wallet', { exact: true }).waitFor();
    await dialog.getByText('Scanned 40 addresses…').waitFor();
    await page.screenshot({ path: `${SHOTS}wallet-preview.png` });

    const confirm = page.getByRole('dialog', { name: 'Confirm your wallet' });
    await confirm.getByText('PREVIEW BALANCE · READ-ONLY').waitFor();
    expect(await confirm.textContent()).toContain('0.0016 BTC≈ $160');
    expect(es.stats().maxInFlight).toBeLessThanOrEqual(4);
    expect((await storedData(page)).snapshots).toHaveLength(0);
    await page.screenshot({ path: `${SHOTS}wallet-confirm.png` });
    await page.setViewportSize({ width: 900, height: 820 });
    await page.screenshot({ path: `${SHOTS}wallet-confirm-900.png` });
    await page.setViewportSize({ width: 1280, height: 820 });
    await confirm.getByRole('button', { name: 'Looks right — save wallet' }).click();
    await confirm.getByRole('button', { name: 'Saved ✓' }).waitFor();
    await confirm.waitFor({ state: 'detached' });
    await walletRow.getByText('Connected · 0.0016 BTC').waitFor();

    await expect.poll(async () => (await storedData(page)).snapshots.length).toBe(1);
    const saved = await storedData(page);
    expect(saved.wallet).toMatchObject({ mode: 'xpub', xpub: ZPUB, balanceBtc: 0.0016 });
    expect(saved.snapshots[0]).toMatchObject({ balanceSats: 160_000, priceUsd: 100_000 });

    // re-sync after the balance changed at the explorer, in a narrow window;
    // lookups slow enough that the count stays on screen for a picture
    es.latencyMs = 60;
    es.setAddresses({
      bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu: {
        chain_stats: {
          funded_txo_count: 1,
          funded_txo_sum: 1_000_000,
          spent_txo_count: 0,
          spent_txo_sum: 0,
          tx_count: 1,
        },
        mempool_stats: { funded_txo_count: 0, funded_txo_sum: 0, spent_txo_count: 0, spent_txo_sum: 0, tx_count: 0 },
      },
    });
    await walletRow.getByRole('button', { name: 'Manage' }).click();
    const view = page.getByRole('dialog', { name: 'Bitcoin wallet' });
    await view.getByText('COLD STORAGE BALANCE').waitFor();
    await page.waitForTimeout(350); // let the fade-in finish for the picture
    await page.screenshot({ path: `${SHOTS}wallet-view.png` });
    await page.setViewportSize({ width: 900, height: 820 });
    await page.screenshot({ path: `${SHOTS}wallet-view-900.png` });
    expect(await view.getByLabel('Gap limit').inputValue()).toBe('20');
    await page.setViewportSize({ width: 700, height: 820 });
    await recordResync(page);
    await view.getByRole('button', { name: 'Re-sync balance' }).click();
    const progress = view.getByRole('status').getByText(/^Scanned \d+ addresses…$/);
    await progress.waitFor({ timeout: 60_000 });
    await page.screenshot({ path: `${SHOTS}wallet-resync-700.png` });
    // the line sits inside the dialog, which fits the narrow window
    const [line, box] = [await progress.boundingBox(), await view.boundingBox()];
    expect(line!.x).toBeGreaterThanOrEqual(box!.x);
    expect(line!.x + line!.width).toBeLessThanOrEqual(box!.x + box!.width);
    expect(box!.x + box!.width).toBeLessThanOrEqual(700);
    // a scan of 126 addresses through four slots: tens of seconds on a loaded machine
    await view.waitFor({ state: 'detached', timeout: 120_000 });
    const states = await recorded(page);
    // "Syncing…" with a rising count, then "Updated ✓" with the count gone, then the dialog closes
    expect([...new Set(states.map((st) => st.button))]).toEqual(['Syncing…', 'Updated ✓']);
    const counts = states
      .filter((st) => st.button === 'Syncing…' && st.status)
      .map((st) => Number(/\d+/.exec(st.status)![0]));
    expect(counts.length).toBeGreaterThan(0);
    expect(counts).toEqual([...counts].sort((x, y) => x - y));
    expect(states.filter((st) => st.button === 'Updated ✓').every((st) => st.status === '')).toBe(true);
    await page.setViewportSize({ width: 1280, height: 820 });
    await walletRow.getByText('Connected · 0.0106 BTC').waitFor();
    await expect.poll(async () => (await storedData(page)).snapshots.length).toBe(2);

    await walletRow.getByRole('button', { name: 'Manage' }).click();
    await view.getByRole('button', { name: 'Disconnect wallet' }).click();
    await view.getByText(/Disconnect this wallet\?/).waitFor();
    await page.screenshot({ path: `${SHOTS}wallet-disconnect.png` });
    await view.getByRole('button', { name: 'Disconnect', exact: true }).click();
    await view.waitFor({ state: 'detached' });
    await walletRow.getByText('Not connected').waitFor();
    await expect.poll(async () => (await storedData(page)).wallet.mode).toBeNull();
    expect((await storedData(page)).snapshots).toHaveLength(2);
  }, 240_000);
});
