// US-dollar sums per category of a list of rows, and the rows grouped by month
// (the transactions view's month list; the spending screen sums its periods).
import { utcMonthKey } from '../../data/dates';
import type { CategorySums, PeriodSummary, TxnRow } from '../context';

export function emptySums(): CategorySums {
  return { necessary: 0, discretionary: 0, wasteful: 0, bitcoin: 0, income: 0 };
}

export function sumRows(rows: readonly TxnRow[]): { segs: CategorySums; total: number; income: number; count: number } {
  const segs = emptySums();
  for (const r of rows) {
    switch (r.code) {
      case 'b':
        segs.bitcoin += r.amountUsd;
        break;
      case 'n':
        segs.necessary += r.amountUsd;
        break;
      case 'd':
        segs.discretionary += r.amountUsd;
        break;
      case 'i':
        segs.income += r.amountUsd;
        break;
      default:
        segs.wasteful += r.amountUsd;
    }
  }
  const total = segs.necessary + segs.discretionary + segs.wasteful + segs.bitcoin;
  return { segs, total, income: segs.income, count: rows.length };
}

const MONTH_ABBR = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/**
 * One group per month that has rows, newest first. `all` must already be in
 * transaction order, so each group's rows are too. A month is in progress
 * while it is the current month of the UTC calendar.
 */
export function monthGroups(all: readonly TxnRow[], nowDate: Date): PeriodSummary[] {
  const current = utcMonthKey(nowDate);
  const byMonth = new Map<string, TxnRow[]>();
  for (const r of all) {
    const key = r.iso.slice(0, 7);
    let list = byMonth.get(key);
    if (!list) byMonth.set(key, (list = []));
    list.push(r);
  }
  return [...byMonth.keys()]
    .sort((a, b) => (a < b ? 1 : a > b ? -1 : 0))
    .map((key) => {
      const txns = byMonth.get(key)!;
      return {
        key,
        label: MONTH_ABBR[Number(key.slice(5, 7)) - 1] ?? key,
        inProgress: key === current,
        txns,
        ...sumRows(txns),
      };
    });
}
