import { describe, expect, it } from 'vitest';
import { monthGroups, sumRows } from './months';
import { toRow, type TxnRow } from './row';

let n = 0;
const row = (date: string, category: string, amountUsd: number): TxnRow =>
  toRow({ id: `t${n++}`, date, merchant: 'M', amountUsd, category, icon: 'home', btcPriceUsd: 50_000 });

describe('month sums', () => {
  it('sums per category; unknown categories count as wasteful; income is not spending', () => {
    const rows = [
      row('2024-06-01', 'income', 100),
      row('2024-06-02', 'necessary', 40),
      row('2024-06-03', 'bitcoin', 15),
      row('2024-06-04', 'mystery', 5),
    ];
    expect(sumRows(rows)).toEqual({
      segs: { necessary: 40, discretionary: 0, wasteful: 5, bitcoin: 15, income: 100 },
      total: 60,
      income: 100,
      count: 4,
    });
  });

  it('month groups: newest month first, three-letter labels, the UTC month in progress', () => {
    const rows = [row('2024-06-02', 'necessary', 1), row('2024-06-01', 'necessary', 2), row('2024-04-30', 'income', 3)];
    const groups = monthGroups(rows, new Date(Date.UTC(2024, 5, 15)));
    expect(groups.map((g) => [g.key, g.label, g.inProgress, g.count, g.total, g.income])).toEqual([
      ['2024-06', 'Jun', true, 2, 3, 0],
      ['2024-04', 'Apr', false, 1, 0, 3],
    ]);
  });
});
