import { describe, expect, it } from 'vitest';
import type { TxnRow } from '../context';
import { toRow, type TxnRecord } from '../transactions/row';
import { buildTransactionsView } from '../transactions/view';
import { anyUnpricedBuy, buildBuyPoints, buyRowsOf, computeCostBasis, stackSatsAt, utcDayMs } from './buys';

let n = 0;
const txn = (date: string, amountUsd: number, btcPriceUsd: number | null, over: Partial<TxnRecord> = {}): TxnRow =>
  toRow({
    id: `b${n++}`,
    date,
    merchant: 'Exchange',
    amountUsd,
    category: 'bitcoin',
    icon: 'bitcoin',
    btcPriceUsd,
    ...over,
  });

const SPOT = 40_000;

describe('buy arithmetic', () => {
  const twoBuys = [txn('2024-01-10', 100, 50_000), txn('2024-03-05', 100, 25_000)];

  it.each<[string, TxnRow[], Partial<ReturnType<typeof computeCostBasis>>, Array<[string, number, number]>]>([
    [
      'two buys of 100 at 50,000 and 25,000',
      twoBuys,
      {
        buyCount: 2,
        totalUsd: 200,
        totalSats: 600_000,
        totalBtc: 0.006,
        currentValueUsd: 240,
        firstBuyIso: '2024-01-10',
      },
      [
        ['2024-01-10', 200_000, 200_000],
        ['2024-03-05', 400_000, 600_000],
      ],
    ],
    [
      'a zero-dollar buy and an income in the bitcoin icon are not buys',
      [
        txn('2024-01-01', 0, 50_000),
        txn('2024-01-02', 500, 50_000, { category: 'income' }),
        txn('2024-02-01', 100, 50_000),
      ],
      { buyCount: 1, totalUsd: 100, totalSats: 200_000, firstBuyIso: '2024-02-01' },
      [['2024-02-01', 200_000, 200_000]],
    ],
    [
      'a buy without a stored price counts at spot and adds to later stacks, without a point',
      [txn('2024-01-10', 100, 50_000), txn('2024-02-10', 40, null), txn('2024-03-10', 100, 25_000)],
      { buyCount: 3, totalUsd: 240, totalSats: 200_000 + 100_000 + 400_000, firstBuyIso: '2024-01-10' },
      [
        ['2024-01-10', 200_000, 200_000],
        ['2024-03-10', 400_000, 700_000],
      ],
    ],
    [
      'a stored price of 0 is no price',
      [txn('2024-01-10', 40, 0)],
      { buyCount: 1, totalSats: 100_000, avgPriceUsd: 40_000, unrealizedUsd: 0, unrealizedPct: 0 },
      [],
    ],
    [
      'no buys',
      [txn('2024-01-10', 30, 50_000, { category: 'necessary' })],
      {
        buyCount: 0,
        totalUsd: 0,
        totalSats: 0,
        totalBtc: 0,
        avgPriceUsd: null,
        currentValueUsd: 0,
        unrealizedUsd: 0,
        unrealizedPct: null,
        firstBuyIso: null,
      },
      [],
    ],
  ])('%s', (_name, rows, basis, points) => {
    expect(computeCostBasis(rows, SPOT)).toMatchObject(basis);
    expect(buildBuyPoints(rows, SPOT).map((p) => [p.iso, p.sats, p.cumSats])).toEqual(points);
  });

  it('the two-buy example: average ≈ 33,333.33, +40 and +20.0 % at 40,000', () => {
    const b = computeCostBasis(twoBuys, SPOT);
    expect(b.avgPriceUsd).toBeCloseTo(33_333.33, 2);
    expect(b.unrealizedUsd).toBeCloseTo(40, 9);
    expect(b.unrealizedPct).toBeCloseTo(20, 9);
  });

  it('sats round to the nearest whole sat; with no price at all a buy has none', () => {
    expect(computeCostBasis([txn('2024-01-01', 1, 30_000)], SPOT).totalSats).toBe(3333);
    expect(computeCostBasis([txn('2024-01-01', 2, 30_000)], SPOT).totalSats).toBe(6667);
    expect(computeCostBasis([txn('2024-01-01', 10, null)], 0)).toMatchObject({
      buyCount: 1,
      totalSats: 0,
      avgPriceUsd: null,
    });
  });

  it('points are in date order, ties keep their input order, and carry the date at 00:00 UTC', () => {
    // the transactions view hands rows newest first
    const rows = [
      txn('2024-03-05', 10, 20_000, { merchant: '' }),
      txn('2024-01-02', 20, 20_000),
      txn('2024-01-02', 30, 20_000),
    ];
    const pts = buildBuyPoints(rows, SPOT);
    expect(pts.map((p) => p.usd)).toEqual([20, 30, 10]);
    expect(pts.map((p) => p.cumSats)).toEqual([100_000, 250_000, 300_000]);
    expect(pts[2]).toMatchObject({ t: Date.UTC(2024, 2, 5), merchant: null, priceUsd: 20_000, id: rows[0]!.id });
    expect(pts[0]!.merchant).toBe('Exchange');
  });

  // amounts name the rows; a row's date is the key of its amount
  const day: Record<number, string> = {
    1: '2024-01-01',
    2: '2024-01-01',
    3: '2024-02-01',
    4: '2024-03-01',
    5: '2024-03-01',
    6: '2024-03-01',
  };
  it.each([
    ['newest first, ties at both ends', [4, 5, 6, 3, 1, 2], [1, 2, 3, 4, 5, 6]],
    ['newest first, every row its own day', [6, 3, 1], [1, 3, 6]],
    ['oldest first', [1, 2, 3, 6, 5], [1, 2, 3, 6, 5]],
    ['mixed', [3, 6, 1, 4, 2, 5], [1, 2, 3, 6, 4, 5]],
    ['one row', [3], [3]],
  ])('orders rows given %s by date, ties in their input order', (_name, given, want) => {
    const pts = buildBuyPoints(
      given.map((u) => txn(day[u]!, u, 20_000)),
      SPOT,
    );
    expect(pts.map((p) => p.usd)).toEqual(want);
    expect(pts.map((p) => p.cumSats)).toEqual(
      want.map((_, i) => want.slice(0, i + 1).reduce((a, u) => a + u * 5_000, 0)),
    );
  });

  it('a buy whose date does not parse adds to the stack but gets no point', () => {
    const pts = buildBuyPoints([txn('2024-02-30', 10, 20_000), txn('2024-03-01', 10, 20_000)], SPOT);
    expect(pts.map((p) => [p.iso, p.cumSats])).toEqual([['2024-03-01', 100_000]]);
  });

  it.each<[string, TxnRow[], boolean]>([
    ['every buy priced', [txn('2024-01-10', 100, 50_000), txn('2024-02-10', 50, 40_000)], false],
    [
      'an income without a price is no buy',
      [txn('2024-01-10', 100, 50_000), txn('2024-02-10', 50, null, { category: 'income' })],
      false,
    ],
    // counted at spot, it adds to the stack of the later buy's point
    ['a buy without a price', [txn('2024-01-10', 40, null), txn('2024-02-10', 100, 50_000)], true],
    ['a buy with a price of 0', [txn('2024-01-10', 40, 0), txn('2024-02-10', 100, 50_000)], true],
  ])('the points depend on the spot price only with an unpriced buy: %s', (_name, rows, unpriced) => {
    expect(anyUnpricedBuy(rows)).toBe(unpriced);
    const at = (spot: number) => buildBuyPoints(rows, spot);
    if (unpriced) expect(at(30_000)).not.toEqual(at(60_000));
    else expect(at(0)).toEqual(at(60_000));
  });

  it.each([
    ['2024-02-29', Date.UTC(2024, 1, 29)],
    ['2000-02-29', Date.UTC(2000, 1, 29)],
    ['2024-12-31', Date.UTC(2024, 11, 31)],
    ['0099-01-01', new Date('0099-01-01T00:00:00Z').getTime()],
    ['2023-02-29', NaN],
    ['1900-02-29', NaN],
    ['2024-04-31', NaN],
    ['2024-13-01', NaN],
    ['2024-00-10', NaN],
    ['24-02-29', NaN],
    ['2024-2-29', NaN],
    ['2024/02/29', NaN],
    ['2024-02-2x', NaN],
    ['', NaN],
  ])('the day %s is %d at 00:00 UTC', (iso, ms) => {
    expect(utcDayMs(iso)).toBe(ms);
  });
});

describe('buys straight from the stored records', () => {
  const rec = (id: string, date: string | null, over: Partial<TxnRecord> = {}): TxnRecord => ({
    id,
    date,
    merchant: `Exchange ${id}`,
    amountUsd: 100,
    category: 'bitcoin',
    btcPriceUsd: 40_000,
    createdAt: `${date ?? '2024-01-01'}T12:00:00.000Z`,
    ...over,
  });
  it.each<[string, TxnRecord[]]>([
    [
      'oldest first as typed, several buys on one day',
      [
        rec('a', '2024-01-02', { createdAt: '2024-01-02T08:00:00.000Z' }),
        rec('b', '2024-01-02', { createdAt: '2024-01-02T09:00:00.000Z', amountUsd: 50 }),
        rec('c', '2024-01-05'),
        rec('d', '2024-01-05', { btcPriceUsd: null }),
        rec('e', '2024-02-01', { merchant: null }),
      ],
    ],
    [
      'bank times on one day, an offset among them, out of date order',
      [
        rec('late', '2024-03-01'),
        // a bank time goes before a later typed entry of its day, and the moments decide, not the texts
        rec('bank-8z', '2024-02-10', { at: '2024-02-10T10:00:00+02:00', createdAt: '2024-02-11T00:00:00.000Z' }),
        rec('bank-9', '2024-02-10', { at: '2024-02-10T09:00:00Z', createdAt: '2024-02-11T00:00:00.000Z' }),
        rec('typed', '2024-02-10', { createdAt: '2024-02-12T23:00:00.000Z' }),
        rec('early', '2024-01-01', { amountUsd: '25' as unknown as number }),
      ],
    ],
    [
      'what is not a buy: other categories, a name that only looks like one, no amount, no date',
      [
        rec('buy', '2024-01-03'),
        rec('income', '2024-01-03', { category: 'income' }),
        rec('unknown', '2024-01-03', { category: 'Bitcoin' }),
        rec('inherited', '2024-01-03', { category: 'toString' }),
        rec('zero', '2024-01-04', { amountUsd: 0 }),
        rec('refund', '2024-01-04', { amountUsd: -20 }),
        rec('none', '2024-01-04', { amountUsd: null }),
        rec('undated', null),
        rec('same-created', '2024-01-05', { createdAt: '2024-01-05T00:00:00.000Z' }),
        rec('same-created-2', '2024-01-05', { createdAt: '2024-01-05T00:00:00.000Z' }),
      ],
    ],
  ])("give the points of the view's bitcoin rows: %s", (_name, records) => {
    const rows = buildTransactionsView(records, false).rowsOfCategory('b');
    expect(buildBuyPoints(buyRowsOf(records), SPOT)).toEqual(buildBuyPoints(rows, SPOT));
    expect(buyRowsOf(records).map((r) => r.id)).toEqual(rows.filter((r) => r.amountUsd > 0).map((r) => r.id));
  });
});

describe('stackSatsAt', () => {
  const pts = buildBuyPoints([txn('2024-01-10', 100, 50_000), txn('2024-03-05', 100, 25_000)], SPOT);
  const jan10 = Date.UTC(2024, 0, 10);
  const mar5 = Date.UTC(2024, 2, 5);

  it.each([
    ['before the first buy', jan10 - 1, 0],
    ['at the moment of the first buy', jan10, 200_000],
    ['between the buys', mar5 - 1, 200_000],
    ['at the second buy', mar5, 600_000],
    ['long after', mar5 + 365 * 86_400_000, 600_000],
  ])('%s', (_name, ms, sats) => {
    expect(stackSatsAt(pts, ms)).toBe(sats);
  });

  it('is 0 without points', () => {
    expect(stackSatsAt([], Date.UTC(2024, 0, 1))).toBe(0);
  });
});
