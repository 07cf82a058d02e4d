// The one net-worth rule: the wallet at the spot price plus what the user owns,
// minus what the user owes, in fiat, BTC and sats. The finances screen, the
// export and the overview all take their figures from here.
import { accountTotals } from '../../data/accounts';
import { SATS_PER_BTC } from '../../market/currencies';

/** What the rule reads of an account. */
export interface AccountAmount {
  balanceUsd: number;
  isLiability: boolean;
}

export interface NetWorth {
  /** W: the wallet balance in BTC */
  walletBtc: number;
  /** P: US dollars per BTC the figures were taken at */
  priceUsd: number;
  /** W × P */
  walletUsd: number;
  /** balances of the accounts that are not liabilities */
  assetsUsd: number;
  /** balances of the liability accounts (amounts owed, positive) */
  liabilitiesUsd: number;
  /** wallet value + assets */
  grossAssetsUsd: number;
  /** wallet value + assets − liabilities */
  netWorthUsd: number;
  /** net worth ÷ P; 0 without a price */
  netWorthBtc: number;
  /** net worth in sats, unrounded */
  netWorthSats: number;
}

/** US dollars in BTC at a price; 0 when there is no usable price. */
export function btcAtPrice(usd: number, priceUsd: number): number {
  return priceUsd > 0 && Number.isFinite(priceUsd) ? (Number(usd) || 0) / priceUsd : 0;
}

/** The figures from account totals already summed (the accounts view carries them). */
export function netWorthFromTotals(
  walletBtc: number,
  priceUsd: number,
  totals: { assetsUsd: number; liabilitiesUsd: number },
): NetWorth {
  const w = Number(walletBtc) || 0;
  const p = Number(priceUsd) || 0;
  const walletUsd = w * p;
  const { assetsUsd, liabilitiesUsd } = totals;
  const grossAssetsUsd = walletUsd + assetsUsd;
  const netWorthUsd = grossAssetsUsd - liabilitiesUsd;
  const netWorthBtc = btcAtPrice(netWorthUsd, p);
  return {
    walletBtc: w,
    priceUsd: p,
    walletUsd,
    assetsUsd,
    liabilitiesUsd,
    grossAssetsUsd,
    netWorthUsd,
    netWorthBtc,
    netWorthSats: netWorthBtc * SATS_PER_BTC,
  };
}

/** The figures of a wallet balance and a list of accounts at a price. */
export function netWorth(walletBtc: number, priceUsd: number, accounts: readonly AccountAmount[]): NetWorth {
  return netWorthFromTotals(walletBtc, priceUsd, accountTotals(accounts));
}
