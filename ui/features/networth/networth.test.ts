import { describe, expect, it } from 'vitest';
import { netWorth, netWorthFromTotals } from './networth';
import { assetSegments, liabilityBar, pctOfGross, workbookOrder, type SheetAccount } from './sheet';
import { accountColor, typeColor } from './accountTypes';

const acct = (id: string, type: string, balanceUsd: number, isLiability = false): SheetAccount => ({
  id,
  type,
  balanceUsd,
  isLiability,
});

describe('net worth', () => {
  it.each([
    {
      name: '0.5 BTC at 60,000, savings 10,000, a card debt of 2,000',
      w: 0.5,
      p: 60_000,
      accounts: [acct('s', 'Savings', 10_000), acct('c', 'Other', 2_000, true)],
      want: {
        walletUsd: 30_000,
        assetsUsd: 10_000,
        liabilitiesUsd: 2_000,
        grossAssetsUsd: 40_000,
        netWorthUsd: 38_000,
      },
    },
    {
      name: 'debts above everything owned give a negative net worth',
      w: 0,
      p: 50_000,
      accounts: [acct('c', 'Cash', 500), acct('l', 'Other', 3_000, true)],
      want: { walletUsd: 0, assetsUsd: 500, liabilitiesUsd: 3_000, grossAssetsUsd: 500, netWorthUsd: -2_500 },
    },
    {
      name: 'nothing at all',
      w: 0,
      p: 64_000,
      accounts: [],
      want: { walletUsd: 0, assetsUsd: 0, liabilitiesUsd: 0, grossAssetsUsd: 0, netWorthUsd: 0 },
    },
  ])('$name', ({ w, p, accounts, want }) => {
    const nw = netWorth(w, p, accounts);
    expect(nw).toMatchObject(want);
    expect(nw.netWorthBtc).toBeCloseTo(want.netWorthUsd / p, 12);
    expect(nw.netWorthSats).toBeCloseTo((want.netWorthUsd / p) * 100_000_000, 4);
  });

  it('gives 0 BTC and 0 sats without a price, and reads unreadable balances as 0', () => {
    const nw = netWorthFromTotals(1, 0, { assetsUsd: 100, liabilitiesUsd: 0 });
    expect(nw).toMatchObject({ walletUsd: 0, netWorthUsd: 100, netWorthBtc: 0, netWorthSats: 0 });
    expect(netWorth(0, 10, [{ balanceUsd: Number('x'), isLiability: false }]).assetsUsd).toBe(0);
  });
});

describe('balance sheet', () => {
  it('splits the example into 75 % bitcoin and 25 % savings with a 5 % liability fill', () => {
    const accounts = [acct('s', 'Savings', 10_000), acct('c', 'Other', 2_000, true)];
    const nw = netWorth(0.5, 60_000, accounts);
    expect(assetSegments(nw.walletUsd, accounts, nw.grossAssetsUsd)).toEqual([
      { type: 'Bitcoin', usd: 30_000, color: '#F7931A', share: 0.75 },
      { type: 'Savings', usd: 10_000, color: '#7C9A8E', share: 0.25 },
    ]);
    expect(pctOfGross(nw.walletUsd, nw.grossAssetsUsd)).toBe(75);
    expect(pctOfGross(10_000, nw.grossAssetsUsd)).toBe(25);
    expect(liabilityBar(accounts, nw.liabilitiesUsd, nw.grossAssetsUsd)).toEqual({
      fill: 0.05,
      segments: [{ id: 'c', usd: 2_000, color: '#C2453A', share: 1 }],
    });
  });

  it('draws types in the fixed order, skips empty and unlisted types but counts them in gross', () => {
    const accounts = [
      acct('o', 'Other', 100),
      acct('bank', 'depository', 300),
      acct('c', 'Cash', 200),
      acct('z', 'Property', 0),
      acct('c2', 'Cash', 200),
    ];
    const nw = netWorth(0, 60_000, accounts);
    expect(nw.grossAssetsUsd).toBe(800);
    const segs = assetSegments(nw.walletUsd, accounts, nw.grossAssetsUsd);
    expect(segs.map((s) => [s.type, s.share])).toEqual([
      ['Cash', 0.5],
      ['Other', 0.125],
    ]);
  });

  it.each([
    { name: 'debts above gross assets', liabilities: [5_000], gross: 1_000, fill: 1 },
    { name: 'debts with nothing owned', liabilities: [5_000], gross: 0, fill: 1 },
    { name: 'no debts', liabilities: [], gross: 1_000, fill: 0 },
    { name: 'only a debt of 0', liabilities: [0], gross: 1_000, fill: 0 },
  ])('caps the liability fill: $name', ({ liabilities, gross, fill }) => {
    const accounts = liabilities.map((u, i) => acct(`l${i}`, 'Other', u, true));
    const total = liabilities.reduce((a, b) => a + b, 0);
    expect(liabilityBar(accounts, total, gross).fill).toBe(fill);
  });

  it('alternates liability colours in table order and sizes them within all liabilities', () => {
    const accounts = [
      acct('a', 'Other', 300, true),
      acct('b', 'Other', 0, true),
      acct('c', 'Other', 100, true),
      acct('d', 'Other', 100, true),
    ];
    expect(liabilityBar(accounts, 500, 1_000).segments.map((s) => [s.id, s.color, s.share])).toEqual([
      ['a', '#C2453A', 0.6],
      ['c', '#CD8F84', 0.2],
      ['d', '#C2453A', 0.2],
    ]);
  });

  it('orders the table assets first, larger balances first, and colours rows', () => {
    const rows = [
      acct('l1', 'Other', 50, true),
      acct('a1', 'Cash', 10),
      acct('l2', 'Other', 900, true),
      acct('a2', 'Savings', 20),
    ];
    expect(workbookOrder(rows).map((r) => r.id)).toEqual(['a2', 'a1', 'l2', 'l1']);
    expect(accountColor(rows[0]!)).toBe('#C13A2B');
    expect(accountColor(rows[1]!)).toBe('#4C9A6E');
    expect(typeColor('credit')).toBe('#BDB6AB');
  });
});
