// Period summaries: US-dollar sums per category, and bitcoin sums added per
// transaction at each one's stored price.
import { usdToSatsAt } from '../../market/currency';
import type { PeriodSummary, TxnRow } from '../context';
import { sumRows } from '../transactions/months';
import type { PeriodRange } from './periods';

export function periodSummary(p: PeriodRange, txns: TxnRow[]): PeriodSummary {
  return { key: p.key, label: p.label, shareLabel: p.shareLabel, inProgress: p.inProgress, txns, ...sumRows(txns) };
}

/** Sats of the rows matching `pred`, each at its own stored price (spot when it has none). */
export function satsOf(rows: readonly TxnRow[], pred: (r: TxnRow) => boolean = () => true): number {
  let sats = 0;
  for (const r of rows) if (pred(r)) sats += usdToSatsAt(r.amountUsd, r.priceUsd);
  return sats;
}
