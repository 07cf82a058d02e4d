// The accounts view: net-worth rows and their totals, derived from the cache.
import type { Account } from './schema';

export interface AccountRow {
  id: string;
  name: string;
  type: string;
  balanceUsd: number;
  isLiability: boolean;
  sortOrder: number;
  plaidAccountId: string | null;
}

export interface AccountsSummary {
  accounts: AccountRow[];
  assetsUsd: number;
  liabilitiesUsd: number;
  /** Assets minus liabilities; the wallet is not included. */
  netNonBtcUsd: number;
}

export function accountsView(list: readonly Account[]): AccountsSummary {
  const accounts = list
    .map((a): AccountRow => ({
      id: a.id,
      name: a.name,
      type: a.type,
      balanceUsd: a.balanceUsd,
      isLiability: a.isLiability,
      sortOrder: a.sortOrder,
      plaidAccountId: a.plaidAccountId ?? null,
    }))
    .sort((a, b) => (Number(a.sortOrder) || 0) - (Number(b.sortOrder) || 0));
  const { assetsUsd, liabilitiesUsd } = accountTotals(accounts);
  return { accounts, assetsUsd, liabilitiesUsd, netNonBtcUsd: assetsUsd - liabilitiesUsd };
}

/** Sums of the asset and the liability balances (amounts owed are stored positive). */
export function accountTotals(list: readonly Pick<AccountRow, 'balanceUsd' | 'isLiability'>[]): {
  assetsUsd: number;
  liabilitiesUsd: number;
} {
  let assetsUsd = 0;
  let liabilitiesUsd = 0;
  for (const a of list) {
    const v = Number(a.balanceUsd) || 0;
    if (a.isLiability) liabilitiesUsd += v;
    else assetsUsd += v;
  }
  return { assetsUsd, liabilitiesUsd };
}
