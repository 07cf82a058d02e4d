import { afterEach, describe, expect, it } from 'vitest';
import { emptyData, type Document, type Transaction } from '../data/schema';
import { computeCostBasis } from '../features/bitcoin/buys';
import { buildTransactionsView } from '../features/transactions/view';
import { resetBtcPrice, setBtcPrice } from '../market/spot';
import { buildSummary, scanTransactions, spendMonthLabel } from './summary';

const AT = new Date('2026-12-14T12:00:00Z');

function tx(date: string, category: string, amountUsd: number, btcPriceUsd: number | null = null): Transaction {
  return {
    id: `${date}-${category}-${amountUsd}`,
    date,
    merchant: 'm',
    amountUsd,
    category,
    icon: 'cart',
    note: null,
    source: 'manual',
    btcPriceUsd,
    createdAt: '2026-01-01T00:00:00.000Z',
    updatedAt: '2026-01-01T00:00:00.000Z',
  };
}

function doc(over: Partial<Document>): Document {
  return { ...emptyData('2026-01-01T00:00:00.000Z'), ...over };
}

function summary(d: Document, price = 20_000, at = AT) {
  return buildSummary(d, false, price, at, at.toISOString(), undefined);
}

describe('user summary', () => {
  afterEach(() => resetBtcPrice());

  it.each([
    ['no transactions at all', [], '2026-12'],
    ['spending in the current month', [tx('2026-10-02', 'necessary', 5), tx('2026-12-01', 'wasteful', 1)], '2026-12'],
    ['only income in the current month', [tx('2026-10-02', 'necessary', 5), tx('2026-12-01', 'income', 9)], '2026-10'],
    ['only income at all', [tx('2026-10-02', 'income', 5)], '2026-12'],
    [
      'the latest date, in any order',
      [tx('2026-03-02', 'necessary', 5), tx('2026-11-30', 'bitcoin', 5), tx('2026-07-01', 'wasteful', 5)],
      '2026-11',
    ],
    [
      'a later year before an earlier one',
      [tx('2027-01-02', 'necessary', 5), tx('2026-11-30', 'bitcoin', 5)],
      '2027-01',
    ],
    [
      'a date that is only a year, then a later day of it',
      [tx('2026', 'necessary', 5), tx('2026-05-01', 'necessary', 5)],
      '2026-05',
    ],
  ])('spending month with %s', (_, transactions, want) => {
    expect(scanTransactions(transactions, '2026-12', 20_000).month).toBe(want);
  });

  it('labels the month: "This month’s" or the full month name with a typographic apostrophe', () => {
    expect(spendMonthLabel('2026-12', AT)).toBe('This month’s');
    expect(spendMonthLabel('2026-10', AT)).toBe('October’s');
    // the current month is the UTC one: late on 31 December west of UTC it is already January
    expect(spendMonthLabel('2027-01', new Date('2027-01-01T03:00:00Z'))).toBe('This month’s');
  });

  it('adds the spending month per category and in sats at each stored price, the spot price only as fallback', () => {
    const s = summary(
      doc({
        transactions: [
          tx('2026-10-02', 'necessary', 50, 50_000),
          tx('2026-09-05', 'necessary', 999, 50_000),
          tx('2026-10-03', 'bitcoin', 100, 100_000),
          tx('2026-10-04', 'wasteful', 10, null),
          tx('2026-10-05', 'income', 1000, 50_000),
          tx('2026-10-06', 'something-else', 3, 0),
        ],
      }),
    );
    expect(s.spend).toEqual({ necessary: 50, discretionary: 0, wasteful: 13, bitcoin: 100 });
    expect(s.spendSats).toBe(100_000 + 100_000 + 50_000 + 15_000);
    expect(s.spendMonthLabel).toBe('October’s');
    expect(s.hasSpending).toBe(true);
  });

  it('adds nothing in sats for a transaction without any price', () => {
    const s = summary(
      doc({ transactions: [tx('2026-12-01', 'necessary', 50, null), tx('2026-12-02', 'necessary', 20, 40_000)] }),
      0,
    );
    expect(s.spend.necessary).toBe(70);
    expect(s.spendSats).toBe(50_000);
  });

  it("gives the bitcoin screen's cost basis, and each month's bitcoin dollars and sats at their own prices", () => {
    setBtcPrice({ usd: 20_000 });
    const transactions = [
      tx('2026-11-20', 'bitcoin', 100, 25_000),
      tx('2026-11-02', 'bitcoin', 100, 50_000),
      // without a stored price: at the spot price
      tx('2026-12-01', 'bitcoin', 40, null),
      // nothing paid: in its month, but not a buy
      tx('2026-12-03', 'bitcoin', 0, 30_000),
      tx('2026-12-04', 'income', 500, 20_000),
      tx('2026-10-09', 'necessary', 70, 35_000),
    ];
    const s = summary(doc({ transactions }), 20_000);
    const rows = buildTransactionsView(transactions, false).rowsOfCategory('b');
    expect(s.costBasis).toEqual(computeCostBasis(rows, 20_000));
    expect(s.costBasis).toMatchObject({ buyCount: 3, totalUsd: 240, totalSats: 800_000, firstBuyIso: '2026-11-02' });
    expect(Object.fromEntries(s.buysByMonth)).toEqual({
      '2026-11': { usd: 200, sats: 600_000 },
      '2026-12': { usd: 40, sats: 200_000 },
    });
    expect(summary(doc({ transactions: [tx('2026-12-04', 'income', 500, 20_000)] })).costBasis).toMatchObject({
      buyCount: 0,
      avgPriceUsd: null,
    });
  });

  it('counts liabilities negative, values a btc goal at the spot price, and reads the wallet', () => {
    const d = doc({
      accounts: [
        {
          id: 'a',
          name: 'Cash',
          type: 'Cash',
          balanceUsd: 500,
          isLiability: false,
          sortOrder: 0,
          createdAt: '',
          updatedAt: '',
        },
        {
          id: 'b',
          name: 'Card',
          type: 'Other',
          balanceUsd: 800,
          isLiability: true,
          sortOrder: 1,
          createdAt: '',
          updatedAt: '',
        },
      ],
      goals: [
        {
          id: 'g1',
          name: 'Trip',
          unit: 'usd',
          type: 'custom',
          target: 3000,
          saved: 0,
          monthly: 100,
          isPrimary: false,
          createdAt: '',
          updatedAt: '',
        },
        {
          id: 'g2',
          name: 'Stack',
          unit: 'btc',
          type: 'custom',
          target: 0.5,
          saved: 0.1,
          monthly: 0.01,
          isPrimary: true,
          createdAt: '',
          updatedAt: '',
        },
      ],
    });
    d.wallet = { ...d.wallet, mode: 'manual', balanceBtc: 0.25 };
    const s = summary(d, 40_000);
    expect(s.cashUsd).toBe(-300);
    expect(s.goal).toEqual({
      name: 'Stack',
      type: 'custom',
      unit: 'btc',
      targetUsd: 20_000,
      savedUsd: 4_000,
      monthlyUsd: 400,
    });
    expect(s).toMatchObject({
      holdingsBtc: 0.25,
      hasWallet: true,
      walletSource: 'manual',
      memberSince: '2026-01-01T00:00:00.000Z',
    });
    // no goal flagged primary: the first one
    expect(summary(doc({ goals: d.goals.map((g) => ({ ...g, isPrimary: false })) })).goal?.name).toBe('Trip');
    expect(summary(doc({})).goal).toBeNull();
  });
});

describe('the summary after a change, from kept runs', () => {
  // 1,200 records over several runs, months in no order, a few without a stored price
  const CATS = ['necessary', 'discretionary', 'wasteful', 'bitcoin', 'income'];
  const base = (): Transaction[] =>
    Array.from({ length: 1200 }, (_, i) => ({
      ...tx(
        `2026-${String(1 + ((i * 5) % 11)).padStart(2, '0')}-${String(1 + (i % 28)).padStart(2, '0')}`,
        CATS[i % 5]!,
        1 + ((i * 37) % 500) / 100,
        i % 9 ? 20_000 + i : null,
      ),
      id: `t${i}`,
    }));
  const at = (list: Transaction[], i: number, patch: Partial<Transaction>) =>
    list.map((t, k) => (k === i ? { ...t, ...patch } : t));

  /** The month and its totals added up the plain way, record by record. */
  function plain(list: readonly Transaction[], month: string, spot: number) {
    const spending = list.filter((t) => t.category !== 'income');
    const inCurrent = spending.some((t) => t.date.startsWith(month));
    const chosen =
      inCurrent || spending.length === 0
        ? month
        : spending
            .map((t) => t.date.slice(0, 7))
            .sort()
            .at(-1)!;
    const spend = { necessary: 0, discretionary: 0, wasteful: 0, bitcoin: 0 };
    for (const t of spending.filter((t) => t.date.startsWith(chosen)))
      spend[t.category as keyof typeof spend] += t.amountUsd;
    const buys = list.filter((t) => t.category === 'bitcoin' && t.amountUsd > 0);
    return { chosen, spend, buyCount: buys.length, buyUsd: buys.reduce((s, t) => s + t.amountUsd, 0) };
  }

  it.each<[string, (l: Transaction[]) => Transaction[], string]>([
    ['nothing', (l) => l.slice(), '2026-12'],
    ['a transaction added in the current month', (l) => [...l, tx('2026-12-02', 'necessary', 12.5, 20_000)], '2026-12'],
    ['an amount edited', (l) => at(l, 700, { amountUsd: 999.99 }), '2026-12'],
    ['a transaction deleted', (l) => l.filter((_, i) => i !== 300), '2026-12'],
    ['a category changed', (l) => at(l, 1199, { category: 'bitcoin' }), '2026-12'],
    ['a spending moved to a later month (the latest one)', (l) => at(l, 5, { date: '2026-11-30' }), '2026-12'],
    ['nothing in the current month: the latest month’s totals', (l) => at(l, 2, { date: '2026-01-03' }), '2027-03'],
    ['one spending moved to a month after all others', (l) => at(l, 1000, { date: '2026-12-15' }), '2027-03'],
    ['a buy moved into the current month', (l) => at(l, 3, { date: '2027-03-01' }), '2027-03'],
  ])('%s: the same as the whole list added up afresh', (_, change, month) => {
    const before = base();
    scanTransactions(before, month, 30_000);
    const after = change(before);
    const kept = scanTransactions(after, month, 30_000);
    // new record objects: every run is added up again
    const fresh = scanTransactions(structuredClone(after), month, 30_000);
    expect(kept).toEqual(fresh);
    const want = plain(after, month, 30_000);
    expect(kept.month).toBe(want.chosen);
    for (const k of ['necessary', 'discretionary', 'wasteful', 'bitcoin'] as const)
      expect(kept.spend[k]).toBeCloseTo(want.spend[k], 6);
    expect(kept.buys.buyCount).toBe(want.buyCount);
    expect(kept.buys.totalUsd).toBeCloseTo(want.buyUsd, 6);
  });
});
