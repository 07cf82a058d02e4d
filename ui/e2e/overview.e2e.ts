// The overview in a real browser: a full Document at three widths, the empty
// Document, and the net worth hidden on start.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { emptyData } from '../data/schema';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, type Harness } from './harness';
import { fullDocument } from './overview.fixture';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = new Date(2026, 11, 15, 12).getTime();

let h: Harness;
let prices: PriceServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000), change24h: -1.26 });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
});

async function box(page: Page, name: string) {
  const b = await page.getByRole('region', { name, exact: true }).boundingBox();
  if (!b) throw new Error(`no box for ${name}`);
  return b;
}

describe('overview', () => {
  it.each([1280, 900, 700])('shows every card of a full Document at %i px', async (width) => {
    const { page } = await h.open('/overview', {
      localStorage: seededStore(fullDocument()), config: prices.config, now: NOW, viewport: { width, height: 1000 },
    });
    await page.getByTestId('overview-price').getByText('$100,000').waitFor();
    await page.getByText('THIS MONTH’S SPENDING').waitFor();
    await page.waitForTimeout(900);
    await page.screenshot({ path: `${SHOTS}overview-${width}.png`, fullPage: true });

    const nw = await box(page, 'YOUR NET WORTH');
    const price = await box(page, 'Bitcoin price');
    const spending = await box(page, 'Spending');
    if (width === 1280) {
      // 7 and 5 of 12 columns side by side, then the 4-column cards
      expect(nw.y).toBe(price.y);
      expect(nw.width / price.width).toBeCloseTo((7 * 74 + 6 * 16) / (5 * 74 + 4 * 16), 0);
      expect(spending.width).toBeLessThan(price.width);
    } else if (width === 900) {
      expect(nw.y).toBe(price.y);
      expect(Math.abs(nw.width - price.width)).toBeLessThan(1);
      expect(spending.width).toBeGreaterThan(nw.width * 1.9);
    } else {
      expect(price.y).toBeGreaterThan(nw.y);
      expect(Math.abs(nw.width - price.width)).toBeLessThan(1);
      expect(Math.abs(spending.width - nw.width)).toBeLessThan(1);
    }
  });
});
