// The live price reaches the page through coreFetch from the local fake
// providers, in their own formats, falling back in order.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { emptyData } from '../data/schema';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

function onboarded(settings: Record<string, unknown> = {}): Record<string, string> {
  const data = emptyData('2026-12-01T10:00:00.000Z');
  Object.assign(data.settings, { onboardingCompleted: true, displayName: 'Ada' }, settings);
  return seededStore(data);
}

let h: Harness;
let srv: PriceServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  h = await startHarness();
  srv = await startPrices({ prices: fullPrices(104_250), change24h: 2.34 });
});
afterAll(async () => {
  await h?.close();
  await srv?.close();
});

describe('live price in the browser', () => {
  it('shows the CoinGecko price in the header pill', async () => {
    const { page } = await h.open('/overview', { config: srv.config, localStorage: onboarded() });
    const pill = page.getByTestId('price-pill');
    await expect.poll(() => pill.textContent(), { timeout: 10_000 }).toBe('1 BTC = $104,250');
    expect(srv.counts.coingecko).toBeGreaterThanOrEqual(1);
    await page.screenshot({ path: `${SHOTS}price-live.png` });
  });

  it('falls back past a failing and a garbled provider, with rates from the answer that won', async () => {
    srv.set('coingecko', { status: 503 });
    srv.set('blockchain', { garbage: true });
    srv.set('mempool', { prices: { USD: 100_000, EUR: 91_000 } });
    const before = { ...srv.counts };
    const { page } = await h.open('/overview', {
      config: srv.config,
      localStorage: onboarded({ preferredCurrency: 'EUR' }),
    });
    const pill = page.getByTestId('price-pill');
    await expect.poll(() => pill.textContent(), { timeout: 10_000 }).toBe('1 BTC = €91,000');
    expect(srv.counts.mempool).toBeGreaterThan(before.mempool);
    expect(srv.counts.coinbase).toBe(before.coinbase);
    srv.set('*', { status: 200, garbage: false });
  });
});
