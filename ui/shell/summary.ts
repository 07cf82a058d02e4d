// The user summary: the frame's view of the Document for the overview and the
// profile, recomputed on every change of the shared data cache.
import { accountTotals } from '../data/accounts';
import type { Document, Transaction } from '../data/schema';
import { costBasisOf, newBuyTally, tallyBuy, type BuyTally } from '../features/bitcoin/buys';
import type { AchievementsResult, MonthBuys, SummaryGoal, UserSummary } from '../features/context';
import { goalView, primaryOf } from '../features/goals/progress';
import { usdToSatsAt } from '../market/currency';
import { buyMonth, computeAchievements } from './achievements';

const MONTHS = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];

export interface SpendTotals {
  necessary: number;
  discretionary: number;
  wasteful: number;
  bitcoin: number;
}

/** What one pass over the transactions gives the summary and the achievements. */
export interface TransactionScan {
  /** YYYY-MM of the spending month */
  month: string;
  spend: SpendTotals;
  spendSats: number;
  /** month numbers of the bitcoin buys, for the streak */
  buyMonths: Set<number>;
  /** the buys' cost-basis totals */
  buys: BuyTally;
  /** per YYYY-MM, the bitcoin rows' dollars and sats at their own prices */
  buysByMonth: Map<string, MonthBuys>;
}

/** The spending month's totals, added once the month is known. */
function monthTotals(transactions: readonly Transaction[], picked: readonly number[], spotUsd: number) {
  const spend: SpendTotals = { necessary: 0, discretionary: 0, wasteful: 0, bitcoin: 0 };
  let sats = 0;
  for (const i of picked) {
    const t = transactions[i];
    if (!t) continue;
    const usd = Number(t.amountUsd) || 0;
    const c = t.category;
    if (c === 'necessary' || c === 'discretionary' || c === 'bitcoin') spend[c] += usd;
    else spend.wasteful += usd;
    const price = t.btcPriceUsd != null && t.btcPriceUsd > 0 ? t.btcPriceUsd : spotUsd;
    if (price > 0) sats += Math.round((usd / price) * 100_000_000);
  }
  return { spend, sats };
}

/**
 * One pass over the transactions. The spending month is the current UTC month
 * when it has spending or there is none at all, else the month of the latest
 * spending date (by text). The pass keeps the positions of both candidates'
 * transactions and the chosen month's are added up after it, so the list is
 * walked once however the choice falls. A later month only replaces the
 * running candidate, which is why comparing the dates' first seven characters
 * gives the month of the latest date.
 */
export function scanTransactions(
  transactions: readonly Transaction[],
  currentMonth: string,
  spotUsd: number,
): TransactionScan {
  const current: number[] = [];
  const latest: number[] = [];
  let latestMonth: string | null = null;
  const buyMonths = new Set<number>();
  const buys = newBuyTally();
  const buysByMonth = new Map<string, MonthBuys>();
  for (let i = 0; i < transactions.length; i++) {
    const t = transactions[i];
    if (!t) continue;
    const date = t.date;
    const c = t.category;
    if (c === 'bitcoin') {
      const bm = buyMonth(c, t.amountUsd, date);
      if (bm > 0) buyMonths.add(bm);
      const usd = Number(t.amountUsd) || 0;
      if (usd > 0) tallyBuy(buys, usd, t.btcPriceUsd, date, spotUsd);
      const key = date.slice(0, 7);
      const m = buysByMonth.get(key);
      const sats = usdToSatsAt(usd, t.btcPriceUsd ?? null);
      if (m) {
        m.usd += usd;
        m.sats += sats;
      } else buysByMonth.set(key, { usd, sats });
    } else if (c === 'income') continue;
    if (date.startsWith(currentMonth)) {
      current.push(i);
      continue;
    }
    if (current.length > 0) continue;
    // an earlier date, or one of the running month, decides without cutting the text
    if (latestMonth !== null) {
      if (date < latestMonth) continue;
      if (latestMonth.length === 7 && date.startsWith(latestMonth)) {
        latest.push(i);
        continue;
      }
    }
    latestMonth = date.slice(0, 7);
    latest.length = 0;
    latest.push(i);
  }
  const useCurrent = current.length > 0 || latestMonth === null;
  const totals = monthTotals(transactions, useCurrent ? current : latest, spotUsd);
  return {
    month: useCurrent ? currentMonth : latestMonth!,
    spend: totals.spend,
    spendSats: totals.sats,
    buyMonths,
    buys,
    buysByMonth,
  };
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

/**
 * The summary with its achievements: the transactions are read once for the
 * spending month, its totals, the buy months of the streak, and the buys'
 * cost basis and monthly totals that the overview's cards draw.
 */
export function buildSummary(
  doc: Document,
  loading: boolean,
  priceUsd: number,
  at: Date,
  nowIso: string,
  storage: Storage | undefined,
): UserSummary {
  const s = doc.settings;
  const scan = scanTransactions(doc.transactions, at.toISOString().slice(0, 7), priceUsd);
  const achievements: AchievementsResult = computeAchievements(
    { balanceBtc: doc.wallet.balanceBtc, walletMode: doc.wallet.mode, buyMonths: scan.buyMonths },
    nowIso,
    storage,
  );
  const totals = accountTotals(doc.accounts);
  const cashUsd = totals.assetsUsd - totals.liabilitiesUsd;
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
    spend: scan.spend,
    spendSats: scan.spendSats,
    spendMonthLabel: spendMonthLabel(scan.month, at),
    costBasis: costBasisOf(scan.buys, priceUsd),
    buysByMonth: scan.buysByMonth,
    goal: primaryGoal(doc, priceUsd),
  };
}
