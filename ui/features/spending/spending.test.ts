import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setActiveCurrency } from '../../market/currency';
import { resetBtcPrice, setBtcPrice } from '../../market/spot';
import type { TxnRow } from '../context';
import { toRow, type TxnRecord } from '../transactions/row';
import { categorySlices, iconSlices, ringArcs, RING_RADIUS } from './breakdown';
import { anchorDate, customPeriod, periodRange, rowsInPeriod } from './periods';
import { stripCells } from './strip';
import { periodSummary } from './summary';
import { filterRows, noMatchText } from './table';

let n = 0;
const row = (date: string, category: string, amountUsd: number, over: Partial<TxnRecord> = {}): TxnRow =>
  toRow({ id: `t${n++}`, date, merchant: 'M', amountUsd, category, icon: 'home', btcPriceUsd: 50_000, ...over });

beforeEach(() => setBtcPrice({ usd: 100_000 }));
afterEach(() => {
  resetBtcPrice();
  setActiveCurrency('USD');
});

describe('periodRange', () => {
  it.each([
    ['week', '2024-04-03', '2024-03-31', '2024-04-07', 'Mar 31 – Apr 6'],
    ['week', '2024-03-31', '2024-03-31', '2024-04-07', 'Mar 31 – Apr 6'],
    ['week', '2024-04-06', '2024-03-31', '2024-04-07', 'Mar 31 – Apr 6'],
    ['month', '2024-03-31', '2024-03-01', '2024-04-01', 'March 2024'],
    ['month', '2024-12-15', '2024-12-01', '2025-01-01', 'December 2024'],
    ['quarter', '2024-05-20', '2024-04-01', '2024-07-01', 'Q2 2024'],
    ['quarter', '2024-12-31', '2024-10-01', '2025-01-01', 'Q4 2024'],
    ['year', '2024-07-04', '2024-01-01', '2025-01-01', '2024'],
  ] as const)('%s around %s is %s to %s', (key, anchor, start, end, share) => {
    const p = periodRange(key, anchor, '2026-01-10');
    expect(p).toMatchObject({ start, end, shareLabel: share, label: share, inProgress: false });
  });

  it('the week of Sunday 31 March 2024 holds 31 March to 6 April', () => {
    const p = periodRange('week', '2024-04-02', '2026-01-01');
    const rows = ['2024-03-30', '2024-03-31', '2024-04-06', '2024-04-07'].map((d) => row(d, 'necessary', 1));
    expect(rowsInPeriod(rows, p).map((r) => r.iso)).toEqual(['2024-03-31', '2024-04-06']);
  });

  it('a period not yet ended reads as in progress', () => {
    expect(periodRange('month', '2024-06-10', '2024-06-10')).toMatchObject({
      inProgress: true,
      label: 'This month',
      shareLabel: 'June 2024',
    });
    expect(periodRange('quarter', '2024-06-10', '2024-06-10').label).toBe('This quarter');
  });

  it('a custom range includes both ends', () => {
    const p = customPeriod({ start: '2024-06-02', end: '2024-06-02' }, '2024-07-01');
    expect(p).toMatchObject({ label: 'Jun 2, 2024 – Jun 2, 2024', inProgress: false });
    const rows = ['2024-06-01', '2024-06-02', '2024-06-03'].map((d) => row(d, 'necessary', 1));
    expect(rowsInPeriod(rows, p).map((r) => r.iso)).toEqual(['2024-06-02']);
    expect(customPeriod({ start: '2024-06-02', end: '2024-07-01' }, '2024-07-01').inProgress).toBe(true);
  });
});

describe('anchorDate', () => {
  it.each([
    ['newest in March, opened in May', '2024-03-12', false, '2024-03-31'],
    ['newest in February of a leap year', '2024-02-03', false, '2024-02-29'],
    ['newest this month', '2024-05-02', false, '2024-05-20'],
    ['after a chip press', '2024-03-12', true, '2024-05-20'],
    ['no transactions', null, false, '2024-05-20'],
  ] as const)('%s', (_n, newest, pressed, anchor) => {
    expect(anchorDate(newest, '2024-05-20', pressed)).toBe(anchor);
  });
});

describe('summaries', () => {
  it('strip figures add sats per transaction at each stored price, in both leading units', () => {
    const rows = [
      row('2024-06-01', 'necessary', 50, { btcPriceUsd: 50_000 }), // 100,000 sats
      row('2024-06-02', 'bitcoin', 100, { btcPriceUsd: 25_000 }), // 400,000 sats
      row('2024-06-03', 'discretionary', 10, { btcPriceUsd: null }), // spot: 10,000 sats
      row('2024-06-04', 'income', 100, { btcPriceUsd: 100_000 }), // 100,000 sats
    ];
    const s = periodSummary(periodRange('month', '2024-06-10', '2024-07-05'), rows);
    expect(stripCells(s, 'btc', 'sats')).toEqual([
      { label: 'Total spent', lead: '510,000 sats', sub: '$160.00' },
      { label: 'Income', lead: '+100,000 sats', sub: '+$100.00', positive: true },
      { label: 'Stacked', lead: '400,000 sats', sub: '$100 in Bitcoin' },
      { label: 'Transactions', lead: '4', sub: 'this month' },
    ]);
    expect(stripCells({ ...s, inProgress: true }, 'usd', 'btc')).toEqual([
      { label: 'Total spent', lead: '$160.00', sub: '≈ 0.0051 BTC' },
      { label: 'Income', lead: '+$100.00', sub: '≈ +0.0010 BTC', positive: true },
      { label: 'Stacked', lead: '$100', sub: '≈ 0.0040 BTC' },
      { label: 'Transactions', lead: '4', sub: 'in progress' },
    ]);
  });
});

describe('table', () => {
  const rows = [
    row('2024-06-01', 'necessary', 12.5, { merchant: 'Bakery', icon: 'grocery' }),
    row('2024-06-02', 'discretionary', 30, { merchant: 'Cinema', note: 'Friday 12.5 film', icon: '' }),
    row('2024-06-03', 'necessary', 7, { merchant: 'Tram' }),
  ];

  it.each([
    ['amount', { search: ' 12.5 ' }, ['Bakery', 'Cinema']],
    ['merchant, any case', { search: 'BAK' }, ['Bakery']],
    ['category', { category: 'n' }, ['Bakery', 'Tram']],
    ['empty icon counts as other', { icon: 'other' }, ['Cinema']],
    ['search and category together', { search: '12.5', category: 'd' }, ['Cinema']],
  ])('filters by %s', (_n, f, merchants) => {
    const got = filterRows(rows, { category: null, icon: null, search: '', ...f });
    expect(got.map((r) => r.merchant)).toEqual(merchants);
  });

  it('says what found nothing', () => {
    expect(noMatchText('  tea ', 'Necessary', null)).toBe('No transactions match “tea” in Necessary.');
    expect(noMatchText('', null, 'Coffee')).toBe('No transactions match in Coffee.');
  });
});

describe('breakdown', () => {
  it('category slices in order b, n, d, f, only above 0; icon slices spending only, largest first', () => {
    const rows = [
      row('2024-06-01', 'income', 100),
      row('2024-06-02', 'wasteful', 20, { icon: 'coffee' }),
      row('2024-06-03', 'necessary', 60, { icon: 'cart' }),
      row('2024-06-04', 'necessary', 5, { icon: 'coffee' }),
      row('2024-06-05', 'mystery', 4, { icon: 'cart' }),
    ];
    const s = periodSummary(periodRange('month', '2024-06-10', '2024-07-05'), rows);
    expect(categorySlices(s, 'Impulse').map((x) => [x.key, x.label, x.usd, Math.round(x.sats)])).toEqual([
      ['n', 'Necessary', 65, 130_000],
      ['f', 'Impulse', 24, 48_000],
    ]);
    expect(iconSlices(rows).map((x) => [x.key, x.label, x.usd])).toEqual([
      ['cart', 'Other', 64],
      ['coffee', 'Coffee', 25],
    ]);
  });

  it('ring arcs: share less a 3° gap from the top, never under 1.5 units', () => {
    expect(RING_RADIUS).toBe(85);
    const arcs = ringArcs([
      { key: 'a', label: '', usd: 750, sats: 0, color: '' },
      { key: 'b', label: '', usd: 249.9, sats: 0, color: '' },
      { key: 'c', label: '', usd: 0.1, sats: 0, color: '' },
    ]);
    // Literal lengths for radius 85 (circumference ≈ 534.07, gap ≈ 4.45), so a wrong circle fails too.
    expect(arcs[0]!.offset).toBe(0);
    expect(arcs[0]!.length).toBeCloseTo(396.1, 2);
    expect(arcs[1]!.offset).toBeCloseTo(400.55, 2);
    expect(arcs[1]!.length).toBeCloseTo(129.01, 2);
    expect(arcs[2]!.length).toBe(1.5);
  });
});
