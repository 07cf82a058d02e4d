// A wiped store at a fixed spot price for each test that saves transactions.
import { afterEach, beforeAll, beforeEach } from 'vitest';
import { provider, ready } from '../../data/cache';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';

/** A wasteful coffee at a cafe, the form's fields. */
export const base = { date: '2024-03-02', merchant: 'Cafe', amountUsd: 4.5, code: 'f' as const, icon: 'coffee' };

/** Registers the hooks: the store is ready, empty before each test and 1 BTC is 80,000 dollars. */
export function withFreshStore(): void {
  beforeAll(() => ready());
  beforeEach(async () => {
    await provider.wipe();
    setBtcPrice({ usd: 80_000 });
  });
  afterEach(() => resetBtcPrice());
}

export const stored = async () => provider.transactions.list();
