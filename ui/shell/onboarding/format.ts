// Bitcoin amounts as the questionnaire writes them: grouped, with their unit.
import { fmtSats, SATS_PER_BTC, usdToBtc } from '../../market/currency';

const BTC4 = new Intl.NumberFormat('en-US', { minimumFractionDigits: 4, maximumFractionDigits: 4 });

/** BTC with four decimals and digit grouping, no unit ("1,234.5000"). */
export function btcGrouped(btc: number): string {
  return BTC4.format(btc);
}

export function satsText(btc: number): string {
  return `${fmtSats(btc * SATS_PER_BTC)} sats`;
}

export function btcText(btc: number): string {
  return `${btcGrouped(btc)} BTC`;
}

/** A dollar amount as bitcoin in the given unit, at the spot price. */
export function usdAsBitcoin(usd: number, unit: 'btc' | 'sats'): string {
  const btc = usdToBtc(usd);
  return unit === 'btc' ? btcText(btc) : satsText(btc);
}
