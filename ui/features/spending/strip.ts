// The four figures above the spending table, in either leading unit.
import { fmtBtc, fmtFiat, fmtSats } from '../../market/currency';
import type { Denom, PeriodSummary, Unit } from '../context';
import { countNote } from './periods';
import { satsOf } from './summary';

/** Bitcoin text of a number of sats in the user's denomination. */
export function btcText(sats: number, denom: Denom): string {
  return denom === 'btc' ? `${fmtBtc(sats / 100_000_000)} BTC` : `${fmtSats(sats)} sats`;
}

export interface StripCell {
  label: string;
  lead: string;
  sub: string;
  positive?: boolean;
}

export function stripCells(s: PeriodSummary, unit: Unit, denom: Denom): StripCell[] {
  const spentBtc = btcText(
    satsOf(s.txns, (r) => r.code !== 'i'),
    denom,
  );
  const incomeBtc = btcText(
    satsOf(s.txns, (r) => r.code === 'i'),
    denom,
  );
  const stackedBtc = btcText(
    satsOf(s.txns, (r) => r.code === 'b'),
    denom,
  );
  const spentFiat = fmtFiat(s.total, 2);
  const incomeFiat = fmtFiat(s.income, 2);
  const count: StripCell = {
    label: 'Transactions',
    lead: String(s.count),
    sub: s.inProgress ? 'in progress' : countNote(s.key),
  };
  if (unit === 'btc') {
    return [
      { label: 'Total spent', lead: spentBtc, sub: spentFiat },
      { label: 'Income', lead: `+${incomeBtc}`, sub: `+${incomeFiat}`, positive: true },
      { label: 'Stacked', lead: stackedBtc, sub: `${fmtFiat(s.segs.bitcoin)} in Bitcoin` },
      count,
    ];
  }
  return [
    { label: 'Total spent', lead: spentFiat, sub: `≈ ${spentBtc}` },
    { label: 'Income', lead: `+${incomeFiat}`, sub: `≈ +${incomeBtc}`, positive: true },
    { label: 'Stacked', lead: fmtFiat(s.segs.bitcoin), sub: `≈ ${stackedBtc}` },
    count,
  ];
}
