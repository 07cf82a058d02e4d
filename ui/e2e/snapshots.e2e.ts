// The snapshots row and window in a real browser against the host stand-in:
// the newest one's age, the list by day, a restore after a confirmation that
// says what it replaces (itself undoable), failures shown, keyboard use, and
// the window at three widths.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import type { AxeResults } from 'axe-core';
import type { Page } from 'playwright-core';
import { emptyData, type Document } from '../data/schema';
import { fullPrices, startPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { startHarness, type Harness } from './harness';
import { HOST_KEYS, hostDocument, hostSnapshots, useHostStandIn, type HostSnapshot } from './host';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const NOW = new Date(2026, 11, 16, 15, 30).getTime();
const AT = '2026-12-01T09:00:00.000Z';

function envelope(transactions: number): string {
  const data = emptyData('2025-12-14T10:00:00.000Z');
  Object.assign(data.settings, { onboardingCompleted: true, displayName: 'Ada' });
  data.transactions = Array.from({ length: transactions }, (_, i) => ({
    id: `t${i}`,
    date: '2026-12-01',
    merchant: `Shop ${i}`,
    amountUsd: 10,
    category: 'necessary',
    icon: 'cart',
    note: null,
    source: 'manual',
    btcPriceUsd: 90_000,
    createdAt: AT,
    updatedAt: AT,
  })) as Document['transactions'];
  return JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: AT, data });
}

const ago = (ms: number) => new Date(NOW - ms).toISOString();
const HOUR = 3_600_000;
const SNAPSHOTS: HostSnapshot[] = [
  { time: ago(40 * 60_000), kind: 'auto', json: envelope(5) },
  { time: ago(2 * HOUR), kind: 'bulk-edit', json: envelope(4) },
  { time: ago(26 * HOUR), kind: 'auto', json: envelope(2) },
  { time: ago(4 * 24 * HOUR), kind: 'restore', json: '{"not vantrel' },
];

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

const open = (width = 1280, snapshots = SNAPSHOTS) =>
  h.open('/settings', {
    config: prices.config,
    now: NOW,
    viewport: { width, height: 820 },
    setup: (c) => useHostStandIn(c, { state: envelope(3), snapshots }),
  });

const snapshotsRow = (page: Page) => page.getByRole('main').getByRole('button', { name: /^Snapshots/ });

async function openWindow(page: Page) {
  await snapshotsRow(page).click();
  const dialog = page.getByRole('dialog', { name: 'Snapshots' });
  await dialog.getByRole('heading', { name: /^Today/ }).waitFor();
  await page.waitForTimeout(400); // the fade-in
  return dialog;
}

describe('snapshots', () => {
  it(
    'lists them by day and restores one after saying what it replaces; the restore can be undone',
    { timeout: 180_000 },
    async () => {
      const { page } = await open();
      await snapshotsRow(page).getByText('Latest 40 minutes ago · 4 snapshots kept').waitFor();
      const dialog = await openWindow(page);
      const days = await dialog.getByRole('heading', { level: 3 }).allTextContents();
      expect(days).toEqual(['Today · 2 snapshots', 'Yesterday · 1 snapshot', 'Saturday, December 12 · 1 snapshot']);
      await dialog.getByText('Before a bulk edit').waitFor();
      await dialog.getByText(/^5 transactions · \d+ KB$/).waitFor();
      await page.screenshot({ path: `${SHOTS}snapshots-window-1280.png` });

      // by keyboard: Tab reaches the newest one's "Restore", Enter asks
      const newest = dialog.getByRole('button', { name: /^Restore the snapshot from today at 2:50\sPM$/ });
      for (let i = 0; i < 8 && !(await newest.evaluate((el) => el === document.activeElement)); i++)
        await page.keyboard.press('Tab');
      await expect.poll(() => newest.evaluate((el) => el === document.activeElement)).toBe(true);
      await page.screenshot({ path: `${SHOTS}snapshots-focus-1280.png` });
      await page.keyboard.press('Enter');
      await dialog.getByRole('heading', { name: /^Restore the snapshot from today at 2:50\sPM\?$/ }).waitFor();
      await dialog
        .getByText(
          "This replaces everything currently in Vantrel on this machine — 3 transactions, your goals, accounts, wallet and settings — with the snapshot's 5 transactions. Your current data is kept as a snapshot first, so you can undo this here.",
        )
        .waitFor();
      const cancel = dialog.getByRole('button', { name: 'Cancel' });
      expect(await cancel.evaluate((el) => el === document.activeElement)).toBe(true);
      await page.screenshot({ path: `${SHOTS}snapshots-confirm-1280.png` });
      await page.keyboard.press('Enter'); // Cancel: back to the list, on the same button
      await expect.poll(() => newest.evaluate((el) => el === document.activeElement)).toBe(true);

      await page.keyboard.press('Enter');
      const reloaded = page.waitForEvent('load');
      await dialog.getByRole('button', { name: 'Restore snapshot' }).click();
      await dialog.getByText('Restored 5 transactions, 0 goals, 0 accounts. Reloading…').waitFor();
      await reloaded;
      await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
      expect((await hostDocument<Document>(page))?.transactions).toHaveLength(5);
      // the data it replaced is the newest snapshot now: restoring that undoes it
      const kept = (await hostSnapshots(page))[0]!;
      expect(kept.kind).toBe('restore');
      expect((JSON.parse(kept.json) as { data: Document }).data.transactions).toHaveLength(3);
      const again = await openWindow(page);
      await again.getByText('Before a restore').first().waitFor();
      await again.getByText(/^3 transactions · \d+ KB$/).waitFor();
    },
  );

  it(
    'shows what went wrong and what to do: a snapshot that does not open, a skipped one, a failed listing',
    { timeout: 120_000 },
    async () => {
      const { page } = await open(900);
      await page.evaluate(
        (k) => localStorage.setItem(k, 'cannot write snapshots: No space left on device'),
        HOST_KEYS.snapshotProblem,
      );
      await page.reload();
      await snapshotsRow(page)
        .getByText(
          /^The latest snapshot could not be written \(cannot write snapshots: No space left on device\)\. Free some disk space/,
        )
        .waitFor();
      const dialog = await openWindow(page);
      await dialog
        .getByRole('alert')
        .getByText(/Free some disk space; Vantrel tries again at your next change\.$/)
        .waitFor();
      await page.screenshot({ path: `${SHOTS}snapshots-window-900.png` });
      await dialog.getByRole('button', { name: /^Restore the snapshot from Saturday, December 12/ }).click();
      await dialog.getByRole('button', { name: 'Restore snapshot' }).click();
      await dialog
        .getByRole('alert')
        .getByText('This snapshot does not hold Vantrel data. Your data was not changed.')
        .waitFor();
      await page.screenshot({ path: `${SHOTS}snapshots-restore-failed-900.png` });
      expect((await hostDocument<Document>(page))?.transactions).toHaveLength(3);

      // the host refusing the list: the message and a way to try again
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      await page.evaluate(() => {
        const handler = (
          window as unknown as {
            webkit: { messageHandlers: { vantrel: { postMessage: (m: { cmd: string }) => Promise<unknown> } } };
          }
        ).webkit.messageHandlers.vantrel;
        const post = handler.postMessage;
        handler.postMessage = async (m) =>
          m.cmd === 'snapshot_list'
            ? { err: 'The key that unlocks your Vantrel data is missing from the system keyring.' }
            : post(m);
      });
      await snapshotsRow(page).click();
      const failed = page.getByRole('dialog', { name: 'Snapshots' });
      await failed
        .getByRole('alert')
        .getByText(
          'Snapshots could not be read: The key that unlocks your Vantrel data is missing from the system keyring.',
        )
        .waitFor();
      await failed.getByRole('button', { name: 'Try again' }).waitFor();
    },
  );

  it('fits a narrow window and passes axe', { timeout: 120_000 }, async () => {
    const { page } = await open(700);
    const dialog = await openWindow(page);
    await page.screenshot({ path: `${SHOTS}snapshots-window-700.png` });
    const overflow = await dialog.evaluate((el) => el.scrollWidth - el.clientWidth);
    expect(overflow).toBeLessThanOrEqual(0);
    await page.addScriptTag({ path: AXE });
    const result = (await page.evaluate(() =>
      (window as unknown as { axe: typeof import('axe-core') }).axe.run(document.querySelector('[role="dialog"]')!, {
        runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
      }),
    )) as AxeResults;
    expect(result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
  });
});
