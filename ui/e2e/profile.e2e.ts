// The profile in a real browser: passport in both themes, the achievement
// grid, and the "Achievement unlocked" card until it is dismissed.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { emptyData } from '../data/schema';
import { fullPrices, startPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const AT = '2026-03-01T09:00:00.000Z';

function store(balanceBtc: number): Record<string, string> {
  const data = emptyData('2025-12-14T10:00:00.000Z');
  Object.assign(data.settings, { onboardingCompleted: true, displayName: 'Ada' });
  data.wallet = { mode: 'manual', xpub: null, balanceBtc, lastScanAt: null, updatedAt: AT };
  return seededStore(data);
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

describe('profile', () => {
  it('shows the passport, the grid with progress, and the new achievement until dismissed', async () => {
    const config = { ...prices.config, productBase: 'https://vantrel.example' };
    const { page } = await h.open('/profile', { localStorage: store(0.5), config });
    const passport = page.locator('[data-theme]');
    await passport.getByText('VANTREL PASSPORT').waitFor();
    expect(await passport.innerText()).toMatch(/Ada[\s\S]*Bitcoin holder[\s\S]*MEMBER SINCE\s*Dec 2025[\s\S]*ACHIEVEMENTS\s*2 unlocked[\s\S]*vantrel\.example/);
    expect(await page.getByRole('main').innerText()).toMatch(/Member since\s*Dec 2025/);

    const card = page.getByRole('region', { name: 'Achievement unlocked' });
    await card.getByText('First stack').waitFor();
    expect(await card.innerText()).toContain('Ada on Vantrel · vantrel.example');
    const grid = page.getByRole('list').filter({ hasText: 'Whole-coiner' });
    expect(await grid.getByRole('listitem').count()).toBe(4);
    expect(await grid.getByText(/^Unlocked /).count()).toBe(2);
    expect(await grid.getByRole('progressbar', { name: 'Whole-coiner progress' }).getAttribute('aria-valuenow')).toBe('50');
    await grid.getByText('50%').waitFor();

    for (const width of [1280, 900, 700]) {
      await page.setViewportSize({ width, height: 820 });
      await page.screenshot({ path: `${SHOTS}profile-light-${width}.png`, fullPage: true });
    }
    await page.setViewportSize({ width: 1280, height: 820 });
    await page.getByRole('button', { name: 'Toggle passport theme' }).click();
    expect(await passport.getAttribute('data-theme')).toBe('dark');
    for (const width of [1280, 900, 700]) {
      await page.setViewportSize({ width, height: 820 });
      await page.screenshot({ path: `${SHOTS}profile-dark-${width}.png`, fullPage: true });
    }

    await card.getByRole('button', { name: 'Dismiss' }).click();
    await card.waitFor({ state: 'detached' });
    await page.reload();
    await passport.getByText('VANTREL PASSPORT').waitFor();
    // the theme is kept; what was announced stays acknowledged
    expect(await passport.getAttribute('data-theme')).toBe('dark');
    await page.getByRole('list').filter({ hasText: 'Whole-coiner' }).waitFor();
    expect(await page.getByRole('region', { name: 'Achievement unlocked' }).count()).toBe(0);

    await page.getByRole('main').getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
  });
});
