// The user summary: the frame's view of the Document for the overview and the
// profile, recomputed on every change of the shared data cache.
import type { Document } from '../data/schema';
import type { AchievementsResult, SummaryGoal, UserSummary } from '../features/context';
import { goalView, primaryOf } from '../features/goals/progress';

const MONTHS = [
  'January', 'February', 'March', 'April', 'May', 'June',
  'July', 'August', 'September', 'October', 'November', 'December',
];

type SpendKey = 'necessary' | 'discretionary' | 'wasteful' | 'bitcoin';

function spendKey(category: string): SpendKey {
  return category === 'necessary' || category === 'discretionary' || category === 'bitcoin' ? category : 'wasteful';
}

/**
 * The month the spending card shows: the current UTC month when it has
 * spending or there is none at all, else the month of the latest spending.
 */
export function spendingMonth(doc: Pick<Document, 'transactions'>, at: Date): string {
  const current = at.toISOString().slice(0, 7);
  // one pass without copies: this runs on every change of a list of tens of thousands
  let latest: string | null = null;
  for (const t of doc.transactions) {
    if (t.category === 'income') continue;
    if (t.date.startsWith(current)) return current;
    if (latest === null || t.date > latest) latest = t.date;
  }
  return latest === null ? current : latest.slice(0, 7);
}

export function spendMonthLabel(month: string, at: Date): string {
  if (month === at.toISOString().slice(0, 7)) return 'This month’s';
  const name = MONTHS[Number(month.slice(5, 7)) - 1];
  return name ? `${name}’s` : 'This month’s';
}

export function primaryGoal(doc: Pick<Document, 'goals'>, priceUsd: number): SummaryGoal | null {
  const g = primaryOf(doc.goals.map((x) => goalView(x, priceUsd)));
  if (!g) return null;
  return {
    name: g.name,
    type: g.type,
    unit: g.unit,
    targetUsd: g.targetUsd,
    savedUsd: g.savedUsd,
    monthlyUsd: g.monthlyUsd,
  };
}

export function buildSummary(
  doc: Document, loading: boolean, priceUsd: number, at: Date,
  achievements: AchievementsResult, refetch: () => void,
): UserSummary {
  const s = doc.settings;
  const month = spendingMonth(doc, at);
  const spend = { necessary: 0, discretionary: 0, wasteful: 0, bitcoin: 0 };
  let spendSats = 0;
  for (const t of doc.transactions) {
    if (t.category === 'income' || !t.date.startsWith(month)) continue;
    const usd = Number(t.amountUsd) || 0;
    spend[spendKey(String(t.category))] += usd;
    const price = t.btcPriceUsd != null && t.btcPriceUsd > 0 ? t.btcPriceUsd : priceUsd;
    if (price > 0) spendSats += Math.round((usd / price) * 100_000_000);
  }
  const cashUsd = doc.accounts.reduce(
    (sum, a) => sum + (a.isLiability ? -1 : 1) * (Number(a.balanceUsd) || 0), 0);
  return {
    loading,
    displayName: s.displayName ?? '',
    memberSince: doc.meta?.createdAt ?? null,
    achievements,
    cashUsd,
    wastefulName: s.wastefulName,
    defaultUnit: s.defaultUnit,
    denomination: s.denomination,
    preferredCurrency: s.preferredCurrency,
    blurNetWorthOnStart: s.blurNetWorthOnStart === true,
    holdingsBtc: Number(doc.wallet.balanceBtc) || 0,
    hasWallet: doc.wallet.mode != null,
    walletSource: doc.wallet.mode ?? null,
    hasSpending: doc.transactions.length > 0,
    spend,
    spendSats,
    spendMonthLabel: spendMonthLabel(month, at),
    goal: primaryGoal(doc, priceUsd),
    refetch,
  };
}
