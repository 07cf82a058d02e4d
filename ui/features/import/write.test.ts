import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { provider, ready } from '../../data/cache';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';
import { AUTO_SYNC_REFUSAL } from '../transactions/ops';
import type { AccountPreviewRow } from './accounts';
import type { PreviewRow } from './preview';
import { importAccounts, importRows } from './write';

beforeAll(() => ready());
beforeEach(async () => {
  await provider.wipe();
  setBtcPrice({ usd: 90_000 });
});
afterEach(() => {
  resetBtcPrice();
  vi.restoreAllMocks();
});

const row = (over: Partial<PreviewRow>): PreviewRow => ({
  key: 0,
  line: 2,
  date: '2026-03-02',
  merchant: 'Shop',
  note: null,
  amount: -5,
  amountUsd: 5,
  income: false,
  code: 'n',
  icon: 'grocery',
  price: { usd: 80_000, basis: 'close', day: '2026-03-02' },
  duplicate: null,
  include: true,
  ...over,
});

describe('importRows', () => {
  it('stores the ticked rows in one change at their day prices, and the undo takes exactly those out again', async () => {
    const kept = await provider.transactions.create({
      date: '2026-01-01',
      merchant: 'Mine',
      amountUsd: 1,
      category: 'necessary',
    });
    const persist = vi.spyOn(provider, 'confirmed');
    const res = await importRows(
      [
        row({ merchant: 'Shop', note: 'memo' }),
        row({ key: 1, merchant: 'Dup', include: false, duplicate: 'document' }),
        row({
          key: 2,
          merchant: 'Pay',
          amount: 100,
          amountUsd: 100,
          income: true,
          code: 'i',
          icon: 'salary',
          price: { usd: 90_000, basis: 'now' },
        }),
      ],
      { importMappings: { 'date|amount': 1 } },
    );
    expect(res).toMatchObject({ error: null, count: 2 });
    expect((await provider.settings.get()).importMappings).toEqual({ 'date|amount': 1 });
    expect(persist).toHaveBeenCalledTimes(1);
    expect(
      (await provider.transactions.list())
        .slice(1)
        .map((t) => [t.merchant, t.category, t.icon, t.amountUsd, t.btcPriceUsd, t.note, t.source]),
    ).toEqual([
      ['Shop', 'necessary', 'grocery', 5, 80_000, 'memo', 'manual'],
      ['Pay', 'income', 'salary', 100, 90_000, null, 'manual'],
    ]);
    await provider.transactions.create({ date: '2026-03-03', merchant: 'Later', amountUsd: 2, category: 'necessary' });
    expect(await res.undo!()).toEqual({ error: null });
    expect((await provider.transactions.list()).map((t) => t.merchant)).toEqual([kept.merchant, 'Later']);
  });

  it('writes nothing when bank sync is in automatic mode', async () => {
    await provider.settings.patch({ txnMode: 'auto' });
    expect(await importRows([row({})])).toMatchObject({ error: AUTO_SYNC_REFUSAL, count: 0, undo: null });
    expect(await provider.transactions.list()).toEqual([]);
  });
});

describe('importAccounts', () => {
  const acct = (over: Partial<AccountPreviewRow>): AccountPreviewRow => ({
    key: 0,
    line: 2,
    name: 'Savings',
    type: 'Savings',
    balance: 800,
    balanceUsd: 1000,
    isLiability: false,
    match: null,
    include: true,
    ...over,
  });
  const held = (a: { id: string; balanceUsd: number }, kind: 'update' | 'same' = 'update') => ({
    kind,
    id: a.id,
    heldUsd: a.balanceUsd,
    heldType: 'Cash',
  });

  it('adds the new accounts and updates the held balances in one change; the undo puts exactly those back', async () => {
    const mine = await provider.accounts.create({ name: 'Mine', type: 'Cash', balanceUsd: 5, isLiability: false });
    const card = await provider.accounts.create({ name: 'Card', type: 'Other', balanceUsd: 90, isLiability: true });
    const persist = vi.spyOn(provider, 'confirmed');
    const res = await importAccounts([
      acct({}),
      acct({ key: 1, name: 'Mine', balanceUsd: 7.5, match: held(mine) }),
      acct({ key: 2, name: 'Card', balanceUsd: 90, isLiability: true, include: false, match: held(card, 'same') }),
      acct({ key: 3, name: 'Mortgage', type: 'Other', balanceUsd: 250_000, isLiability: true }),
    ]);
    expect(res).toMatchObject({ error: null, count: 3, added: 2, updated: 1 });
    expect(persist).toHaveBeenCalledTimes(1);
    const list = async () => (await provider.accounts.list()).map((a) => [a.name, a.type, a.balanceUsd, a.isLiability]);
    expect(await list()).toEqual([
      ['Mine', 'Cash', 7.5, false],
      ['Card', 'Other', 90, true],
      ['Savings', 'Savings', 1000, false],
      ['Mortgage', 'Other', 250_000, true],
    ]);
    await provider.accounts.create({ name: 'Later', type: 'Cash', balanceUsd: 1, isLiability: false });
    expect(await res.undo!()).toEqual({ error: null });
    expect(await list()).toEqual([
      ['Mine', 'Cash', 5, false],
      ['Card', 'Other', 90, true],
      ['Later', 'Cash', 1, false],
    ]);
    expect((await provider.accounts.list())[0]!.id).toBe(mine.id);
  });

  it('adds the account when the held one it was to update has been removed meanwhile', async () => {
    const gone = await provider.accounts.create({ name: 'Gone', type: 'Cash', balanceUsd: 5, isLiability: false });
    await provider.accounts.remove(gone.id);
    expect(await importAccounts([acct({ name: 'Gone', balanceUsd: 8, match: held(gone) })])).toMatchObject({
      added: 1,
      updated: 0,
    });
    expect((await provider.accounts.list()).map((a) => [a.name, a.balanceUsd])).toEqual([['Gone', 8]]);
  });

  it('stores all of them or none', async () => {
    const create = provider.accounts.create.bind(provider.accounts);
    let n = 0;
    vi.spyOn(provider.accounts, 'create').mockImplementation(async (input) => {
      if (++n === 2) throw new Error('disk full');
      return create(input);
    });
    expect(await importAccounts([acct({}), acct({ key: 1, name: 'Two' })])).toMatchObject({
      error: 'disk full',
      count: 0,
      undo: null,
    });
    expect(await provider.accounts.list()).toEqual([]);
  });
});
