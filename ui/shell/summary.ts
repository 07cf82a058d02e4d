// The user summary: the frame's view of the Document for the overview and the
// profile, recomputed on every change of the shared data cache.
import { accountTotals } from '../data/accounts';
import { createRunFold } from '../data/runFold';
import type { Document, Transaction } from '../data/schema';
import { addBuyTally, costBasisOf, newBuyTally, satsBought, tallyBuy, type BuyTally } from '../features/bitcoin/buys';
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

/** A month's spending: its totals, in sats at each record's price, and how many records. */
interface MonthSpend {
  spend: SpendTotals;
  sats: number;
  count: number;
}

const noSpend = (): MonthSpend => ({
  spend: { necessary: 0, discretionary: 0, wasteful: 0, bitcoin: 0 },
  sats: 0,
  count: 0,
});

function addSpend(m: MonthSpend, t: Transaction, spotUsd: number): void {
  const usd = Number(t.amountUsd) || 0;
  const c = t.category;
  if (c === 'necessary' || c === 'discretionary' || c === 'bitcoin') m.spend[c] += usd;
  else m.spend.wasteful += usd;
  m.sats += satsBought(usd, t.btcPriceUsd, spotUsd);
  m.count++;
}

function addMonthBuys(byMonth: Map<string, MonthBuys>, key: string, usd: number, sats: number): void {
  const m = byMonth.get(key);
  if (m) {
    m.usd += usd;
    m.sats += sats;
  } else byMonth.set(key, { usd, sats });
}

function addMonth(into: MonthSpend, m: MonthSpend): void {
  into.spend.necessary += m.spend.necessary;
  into.spend.discretionary += m.spend.discretionary;
  into.spend.wasteful += m.spend.wasteful;
  into.spend.bitcoin += m.spend.bitcoin;
  into.sats += m.sats;
  into.count += m.count;
}

/** What one run of transactions adds to the scan. */
interface ScanPart {
  current: MonthSpend;
  /** The latest month (a date's first seven characters) of the spending outside the current month, and its totals. */
  latestMonth: string | null;
  latest: MonthSpend;
  buyMonths: number[];
  buys: BuyTally;
  buysByMonth: Map<string, MonthBuys>;
}

function scanRun(run: readonly Transaction[], [currentMonth, spotUsd]: readonly [string, number]): ScanPart {
  const part: ScanPart = {
    current: noSpend(),
    latestMonth: null,
    latest: noSpend(),
    buyMonths: [],
    buys: newBuyTally(),
    buysByMonth: new Map(),
  };
  for (const t of run) {
    const date = t.date;
    const c = t.category;
    if (c === 'bitcoin') {
      const bm = buyMonth(c, t.amountUsd, date);
      if (bm > 0) part.buyMonths.push(bm);
      const usd = Number(t.amountUsd) || 0;
      if (usd > 0) tallyBuy(part.buys, usd, t.btcPriceUsd, date, spotUsd);
      addMonthBuys(part.buysByMonth, date.slice(0, 7), usd, usdToSatsAt(usd, t.btcPriceUsd ?? null));
    } else if (c === 'income') continue;
    if (date.startsWith(currentMonth)) {
      addSpend(part.current, t, spotUsd);
      continue;
    }
    // an earlier date decides without cutting the text
    if (part.latestMonth !== null && date < part.latestMonth) continue;
    const month = date.slice(0, 7);
    if (month !== part.latestMonth) {
      if (part.latestMonth !== null && month < part.latestMonth) continue;
      part.latestMonth = month;
      part.latest = noSpend();
    }
    addSpend(part.latest, t, spotUsd);
  }
  return part;
}

// one kept fold: the summary is rebuilt after every change of the shared cache
const scanRuns = createRunFold(scanRun);

/**
 * The transactions read once, in kept runs. The spending month is the current
 * UTC month when it has spending or there is none at all, else the latest
 * month (by text) with spending. Each run adds its totals for the current
 * month and for its own latest month; the runs with the latest of those give
 * that month's totals.
 */
export function scanTransactions(
  transactions: readonly Transaction[],
  currentMonth: string,
  spotUsd: number,
): TransactionScan {
  const current = noSpend();
  const latest = noSpend();
  let latestMonth: string | null = null;
  const buyMonths = new Set<number>();
  const buys = newBuyTally();
  const buysByMonth = new Map<string, MonthBuys>();
  for (const part of scanRuns(transactions, [currentMonth, spotUsd])) {
    addMonth(current, part.current);
    if (part.latestMonth !== null && (latestMonth === null || part.latestMonth >= latestMonth)) {
      if (part.latestMonth !== latestMonth) Object.assign(latest, noSpend());
      latestMonth = part.latestMonth;
      addMonth(latest, part.latest);
    }
    for (const m of part.buyMonths) buyMonths.add(m);
    addBuyTally(buys, part.buys);
    for (const [key, v] of part.buysByMonth) addMonthBuys(buysByMonth, key, v.usd, v.sats);
  }
  const useCurrent = current.count > 0 || latestMonth === null;
  const totals = useCurrent ? current : latest;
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
