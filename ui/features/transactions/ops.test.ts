import { describe, expect, it, vi } from 'vitest';
import { provider } from '../../data/cache';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';
import { toRow } from './row';
import { AUTO_SYNC_REFUSAL, bulkUpdateTransactions, logTransaction, removeTransaction, updateTransaction } from './ops';
import { base, stored, withFreshStore } from './store.fixture';

withFreshStore();

describe('logTransaction', () => {
  it('stores a manual record at the spot price when no price is given', async () => {
    const { id, error } = await logTransaction({ ...base, note: null });
    expect(error).toBeNull();
    const [t] = await stored();
    expect(t).toMatchObject({
      id,
      date: '2024-03-02',
      merchant: 'Cafe',
      amountUsd: 4.5,
      category: 'wasteful',
      icon: 'coffee',
      note: null,
      source: 'manual',
      btcPriceUsd: 80_000,
    });
    // the stored price does not follow the market
    setBtcPrice({ usd: 40_000 });
    expect(toRow((await stored())[0]!).priceUsd).toBe(80_000);
  });

  it('before any real price stores none, and gives it the first price that arrives', async () => {
    resetBtcPrice();
    const { id } = await logTransaction(base);
    const { id: edited } = await logTransaction({ ...base, merchant: 'Edited' });
    expect((await stored()).map((t) => t.btcPriceUsd)).toEqual([null, null]);
    // priced by hand meanwhile: kept
    await updateTransaction(edited!, { priceUsd: 50_000 });
    setBtcPrice({ usd: 88_000 });
    await vi.waitFor(async () => expect((await stored()).find((t) => t.id === id)?.btcPriceUsd).toBe(88_000));
    expect((await stored()).find((t) => t.id === edited)?.btcPriceUsd).toBe(50_000);
  });

  it.each([
    ['keeps a given price', 61_000, 61_000],
    ['a given price of 0 is no price: the spot price is stored', 0, 80_000],
  ])('%s', async (_, given, kept) => {
    await logTransaction({ ...base, priceUsd: given });
    expect((await stored())[0]!.btcPriceUsd).toBe(kept);
  });

  it('refuses in automatic mode and stores nothing', async () => {
    await provider.settings.patch({ txnMode: 'auto' });
    expect(await logTransaction(base)).toEqual({ id: null, error: AUTO_SYNC_REFUSAL });
    expect(await stored()).toEqual([]);
  });
});

describe('updateTransaction and removeTransaction', () => {
  it('writes only the members given, under their stored names', async () => {
    const { id } = await logTransaction({ ...base, note: 'keep' });
    expect(await updateTransaction(id!, { code: 'n', icon: 'home', merchant: 'Diner', priceUsd: 1 })).toEqual({
      error: null,
    });
    expect((await stored())[0]).toMatchObject({
      merchant: 'Diner',
      category: 'necessary',
      icon: 'home',
      btcPriceUsd: 1,
      note: 'keep',
      amountUsd: 4.5,
      date: '2024-03-02',
    });
  });

  it('reports the provider message for an unknown id', async () => {
    expect(await updateTransaction('nope', { merchant: 'x' })).toEqual({ error: 'transaction not found' });
    const { id } = await logTransaction(base);
    expect(await removeTransaction(id!)).toEqual({ error: null });
    expect(await stored()).toEqual([]);
  });
});

describe('bulk changes', () => {
  it('does nothing for an empty list or no change', async () => {
    const { id } = await logTransaction(base);
    expect(await bulkUpdateTransactions([], { code: 'n' })).toEqual({ error: null });
    expect(await bulkUpdateTransactions([id!], {})).toEqual({ error: null });
    expect((await stored())[0]!.category).toBe('wasteful');
  });

  it('is all or nothing: a failure part way changes none of them', async () => {
    const a = (await logTransaction(base)).id!;
    const b = (await logTransaction(base)).id!;
    expect(await bulkUpdateTransactions([a, 'missing', b], { code: 'b' })).toEqual({ error: 'transaction not found' });
    const byId = Object.fromEntries((await stored()).map((t) => [t.id, t.category]));
    expect(byId).toEqual({ [a]: 'wasteful', [b]: 'wasteful' });
  });
});
