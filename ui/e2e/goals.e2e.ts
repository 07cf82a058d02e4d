// Goals in a real browser: the local-storage provider, the local fake price
// service, and euros as the display currency.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { fullPrices, startPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { onboardedData, seededStore, STORE_KEY, startHarness, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = new Date(2026, 11, 15, 12).getTime();

function store(): Record<string, string> {
  const data = onboardedData('2026-01-01T10:00:00.000Z');
  data.settings.preferredCurrency = 'EUR';
  data.settings.wastefulName = 'Takeout';
  data.transactions = [
    {
      id: 'seed-0001',
      date: '2026-12-03',
      merchant: 'Noodle Bar',
      amountUsd: 300,
      category: 'wasteful',
      icon: 'food',
      note: null,
      source: 'manual',
      btcPriceUsd: 60_000,
      createdAt: '2026-12-03T10:00:00.000Z',
      updatedAt: '2026-12-03T10:00:00.000Z',
    },
  ];
  return seededStore(data);
}

async function storedGoals(page: Page): Promise<Array<Record<string, unknown>>> {
  return page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? '{"data":{"goals":[]}}').data.goals, STORE_KEY);
}

let h: Harness;
let prices: PriceServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  // euros at 0.87 to the dollar: 52,200 € a bitcoin
  prices = await startPrices({ prices: fullPrices(60_000) });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
});

const text = async (page: Page, name: string) =>
  (await page.getByRole('article', { name }).textContent())?.replace(/\s+/g, ' ') ?? '';

describe('goals screen', () => {
  it('creates a savings and a bitcoin goal, reopens one, makes the second primary and deletes it', async () => {
    const { page } = await h.open('/goals', { localStorage: store(), config: prices.config, now: NOW });
    // the live price has arrived once the header shows it
    await page.getByText('1 BTC = €52,200').waitFor();
    await page.screenshot({ path: `${SHOTS}goals-empty.png` });

    await page.getByRole('button', { name: '+ Add goal' }).click();
    const editor = page.getByRole('dialog', { name: 'Set a goal' });
    expect(await editor.getByRole('switch', { name: 'Primary goal' }).getAttribute('aria-checked')).toBe('true');
    await editor.getByLabel('What are you saving for?').fill('Japan trip');
    await editor.getByLabel('Target amount').fill('4350');
    await editor.getByLabel('Monthly pace · optional').fill('348');
    await editor.getByLabel('Already saved · optional').fill('3045');
    await editor.getByText("≈ 8,333,333 sats at today's price").waitFor();
    await page.screenshot({ path: `${SHOTS}goal-editor-savings.png` });
    await editor.getByRole('button', { name: 'Create goal' }).click();
    await editor.waitFor({ state: 'detached' });

    const trip = await text(page, 'Japan trip');
    for (const s of [
      'PRIMARY',
      '€4,350 · 0.0833 BTC',
      '70%',
      '€3,045 of €4,350',
      '3.8 months away',
      "This month's Takeout spending23 days slower",
      'Monthly pace€348/mo',
    ])
      expect(trip).toContain(s);

    await page.getByRole('button', { name: /Give your money another destination/ }).click();
    await editor.getByRole('button', { name: /Bitcoin goal/ }).click();
    expect(await editor.getByRole('switch', { name: 'Primary goal' }).getAttribute('aria-checked')).toBe('false');
    await editor.getByLabel('What are you saving for?').fill('Stack 1 BTC');
    await editor.getByLabel('Target amount').fill('1');
    await editor.getByLabel('Monthly pace · optional').fill('0.01');
    await editor.getByLabel('Already saved · optional').fill('0.25');
    await editor.getByText("≈ €52,200 at today's price").waitFor();
    await page.screenshot({ path: `${SHOTS}goal-editor-bitcoin.png` });
    await editor.getByRole('button', { name: 'Create goal' }).click();
    await editor.waitFor({ state: 'detached' });

    const stack = await text(page, 'Stack 1 BTC');
    for (const s of [
      '1 BTC · €52,200',
      '25%',
      '0.2500 BTC of 1 BTC',
      '6.3 years away',
      '15 days slower',
      '0.01 BTC/mo',
    ]) {
      expect(stack).toContain(s);
    }
    expect(stack).not.toContain('PRIMARY');
    const saved = await storedGoals(page);
    expect(saved.map((g) => [g.name, g.unit, g.isPrimary])).toEqual([
      ['Japan trip', 'usd', true],
      ['Stack 1 BTC', 'btc', false],
    ]);
    const japan = saved[0]!;
    expect(japan.target).toBeCloseTo(5000, 6);
    expect(japan.monthly).toBeCloseTo(400, 6);
    expect(japan.saved).toBeCloseTo(3500, 6);
    for (const w of [1280, 900, 700]) {
      await page.setViewportSize({ width: w, height: 820 });
      await page.screenshot({ path: `${SHOTS}goals-${w}.png`, fullPage: true });
    }
    await page.setViewportSize({ width: 1280, height: 820 });

    // the stored dollars come back as the euros typed
    const tripCard = page.getByRole('article', { name: 'Japan trip' });
    await tripCard.getByRole('button', { name: 'Goal options' }).click();
    await tripCard.getByRole('menuitem', { name: 'Edit' }).click();
    const edit = page.getByRole('dialog', { name: 'Edit goal' });
    expect(await edit.getByLabel('Target amount').inputValue()).toBe('4350');
    expect(await edit.getByLabel('Monthly pace · optional').inputValue()).toBe('348');
    expect(await edit.getByLabel('Already saved · optional').inputValue()).toBe('3045');
    expect(await edit.getByRole('switch', { name: 'Primary goal' }).isDisabled()).toBe(true);
    await page.keyboard.press('Escape');
    await edit.waitFor({ state: 'detached' });

    // make the bitcoin goal primary by keyboard
    const stackCard = page.getByRole('article', { name: 'Stack 1 BTC' });
    await stackCard.getByRole('button', { name: 'Goal options' }).focus();
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowDown');
    await page.screenshot({ path: `${SHOTS}goal-menu.png` });
    await page.keyboard.press('Enter');
    await stackCard.getByText('PRIMARY').waitFor();
    expect(await tripCard.getByText('PRIMARY').count()).toBe(0);
    expect((await storedGoals(page)).map((g) => g.isPrimary)).toEqual([false, true]);

    await stackCard.getByRole('button', { name: 'Goal options' }).click();
    await stackCard.getByRole('menuitem', { name: 'Delete' }).click();
    const confirm = page.getByRole('dialog', { name: 'Delete goal?' });
    await confirm.getByText("This can't be undone.", { exact: false }).waitFor();
    await page.screenshot({ path: `${SHOTS}goal-delete.png` });
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await stackCard.waitFor({ state: 'detached' });
    await tripCard.getByText('PRIMARY').waitFor();
    expect((await storedGoals(page)).map((g) => [g.name, g.isPrimary])).toEqual([['Japan trip', true]]);

    await page.getByRole('tab', { name: 'Budget' }).click();
    await page.getByText('Budgets are coming soon').waitFor();
    await page.screenshot({ path: `${SHOTS}goals-budget.png` });
  });
});
