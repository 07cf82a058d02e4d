// The overview's figures and texts, computed from the user summary, the
// transactions view and the spot price P each time the overview draws.
import { fmtShortDate, localDay } from '../../data/dates';
import {
  fmtBtc,
  fmtBtcAmount,
  fmtBtcAmountAt,
  fmtBtcCompact,
  fmtFiat,
  fmtSats,
  toFixedDecimal,
  unitLabel,
  usdToSats,
} from '../../market/currency';
import type { AccountRow, Denom, MonthBuys, TxnRow, Unit, UserSummary } from '../../features/context';
import { accountColor, netWorthFromTotals, TYPE_COLORS } from '../../features/networth';
import { CATEGORY_COLOR } from '../../features/transactions';

export interface OverviewFigures {
  btc: number;
  btcUsd: number;
  netWorth: number;
  netWorthBtc: number;
  /** whole percent of the net worth held in bitcoin; 0 when the net worth is 0 or less */
  btcAllocPct: number;
  spendUsd: number;
}

/** The overview's figures; the net worth is the one rule the workbook and the finances screen use. */
export function overviewFigures(
  s: Pick<UserSummary, 'holdingsBtc' | 'spend'>,
  totals: { assetsUsd: number; liabilitiesUsd: number },
  priceUsd: number,
): OverviewFigures {
  const nw = netWorthFromTotals(s.holdingsBtc, priceUsd, totals);
  return {
    btc: nw.walletBtc,
    btcUsd: nw.walletUsd,
    netWorth: nw.netWorthUsd,
    netWorthBtc: nw.netWorthBtc,
    btcAllocPct: nw.netWorthUsd > 0 ? Math.round((nw.walletUsd / nw.netWorthUsd) * 100) : 0,
    spendUsd: s.spend.necessary + s.spend.discretionary + s.spend.wasteful + s.spend.bitcoin,
  };
}

/** A figure as drawn: the number and, apart from it, its unit word. */
export interface Figure {
  value: string;
  unit?: string;
}

/** The net worth card's lead figure and second line for a net worth in US dollars. */
export function netWorthTexts(
  netWorthUsd: number,
  priceUsd: number,
  unit: Unit,
  denom: Denom,
): { lead: Figure; second: string } {
  if (unit === 'btc') {
    const lead: Figure =
      denom === 'btc'
        ? { value: toFixedDecimal(priceUsd > 0 ? netWorthUsd / priceUsd : 0, 3), unit: 'BTC' }
        : { value: fmtSats(usdToSats(netWorthUsd)), unit: 'sats' };
    return { lead, second: `≈ ${fmtFiat(netWorthUsd)}` };
  }
  return { lead: { value: fmtFiat(netWorthUsd) }, second: `≈ ${fmtBtcAmount(netWorthUsd, denom)} ${unitLabel(denom)}` };
}

export interface Segment {
  key: 'bitcoin' | 'necessary' | 'discretionary' | 'wasteful';
  label: string;
  color: string;
  /** share of the four totals in percent; all 0 when they add up to 0 */
  pct: number;
}

// The card's own fixed names: it says "Wasteful" whatever the user calls it.
const SPEND_PARTS: readonly Omit<Segment, 'pct'>[] = [
  { key: 'bitcoin', label: 'Bitcoin', color: CATEGORY_COLOR.b },
  { key: 'necessary', label: 'Necessary', color: CATEGORY_COLOR.n },
  { key: 'discretionary', label: 'Discretionary', color: CATEGORY_COLOR.d },
  { key: 'wasteful', label: 'Wasteful', color: CATEGORY_COLOR.f },
];

export interface SpendingCard {
  label: string;
  /** bitcoin first; `lead` says which of the two leads */
  btc: Figure;
  fiat: string;
  lead: 'btc' | 'fiat';
  segments: Segment[];
}

export const EMPTY_SPENDING_LABEL = "THIS MONTH'S SPENDING";

export function spendingCard(
  s: Pick<UserSummary, 'spend' | 'spendSats' | 'spendMonthLabel'>,
  unit: Unit,
  denom: Denom,
): SpendingCard {
  const total = s.spend.bitcoin + s.spend.necessary + s.spend.discretionary + s.spend.wasteful;
  return {
    label: `${s.spendMonthLabel.toUpperCase()} SPENDING`,
    btc:
      denom === 'btc'
        ? { value: fmtBtc(s.spendSats / 100_000_000), unit: unitLabel(denom) }
        : { value: fmtSats(s.spendSats), unit: unitLabel(denom) },
    fiat: fmtFiat(total, 2),
    lead: unit === 'btc' ? 'btc' : 'fiat',
    segments: SPEND_PARTS.map((p) => ({ ...p, pct: total > 0 ? (s.spend[p.key] / total) * 100 : 0 })),
  };
}

export interface AccumulationMonth {
  /** YYYY-MM */
  key: string;
  /** first letter of the month's short English name */
  letter: string;
  usd: number;
  sats: number;
  current: boolean;
}

/**
 * The last six local calendar months, the current one last, with each month's
 * bitcoin buys in US dollars and in sats at each buy's own stored price, read
 * from the summary's totals per YYYY-MM.
 */
export function accumulationMonths(byMonth: ReadonlyMap<string, MonthBuys>, at: Date): AccumulationMonth[] {
  const months: AccumulationMonth[] = [];
  for (let k = 5; k >= 0; k--) {
    const d = new Date(at.getFullYear(), at.getMonth() - k, 1);
    const day = localDay(d);
    const key = day.slice(0, 7);
    const m = byMonth.get(key);
    months.push({ key, letter: fmtShortDate(day).charAt(0), usd: m?.usd ?? 0, sats: m?.sats ?? 0, current: k === 0 });
  }
  return months;
}

/** Bar heights in percent: a share of the largest month, at least 4 with sats and 3 without. */
export function barHeights(months: readonly Pick<AccumulationMonth, 'sats'>[]): number[] {
  const max = Math.max(1, ...months.map((m) => m.sats));
  return months.map((m) => Math.max(m.sats > 0 ? 4 : 3, (m.sats / max) * 100));
}

export interface AccumulationTexts {
  lead: Figure;
  second: string;
  footer: { text: string; up: boolean; dim: boolean };
}

export function accumulationTexts(months: readonly AccumulationMonth[], unit: Unit): AccumulationTexts {
  // no months yet reads as a month with nothing stacked
  const cur = months[months.length - 1] ?? { usd: 0, sats: 0 };
  const last = months[months.length - 2];
  const lead: Figure =
    unit === 'btc'
      ? { value: `+${cur.sats > 0 ? fmtBtc(cur.sats / 100_000_000) : '0'}`, unit: 'BTC' }
      : { value: `+${fmtFiat(cur.usd)}` };
  const footer =
    cur.sats > 0 && cur.sats >= (last?.sats ?? 0)
      ? { text: 'Stacking faster this month', up: true, dim: false }
      : cur.sats > 0
        ? { text: 'Stacking this month', up: false, dim: false }
        : { text: 'Log a Bitcoin buy to start', up: false, dim: true };
  return { lead, second: `+${fmtSats(cur.sats)} sats this month`, footer };
}

/** A recent-activity row's two amounts: signed lead, and the other form signed only for income. */
export function activityAmounts(
  row: TxnRow,
  unit: Unit,
  denom: Denom,
): { lead: string; second: string; income: boolean } {
  const income = row.code === 'i';
  const btc = `${fmtBtcAmountAt(row.amountUsd, row.priceUsd, denom)} ${unitLabel(denom)}`;
  const fiat = fmtFiat(row.amountUsd, 2);
  const [lead, second] = unit === 'btc' ? [btc, fiat] : [fiat, btc];
  return { lead: `${income ? '+' : '\u2212'}${lead}`, second: `${income ? '+' : ''}${second}`, income };
}

/** "▲ 1.2%" / "▼ 3.4%" of the spot price against the average buy; null without an average. */
export function averageBuyDelta(
  priceUsd: number,
  avgUsd: number | null,
): { arrow: '▲' | '▼'; text: string; up: boolean } | null {
  if (avgUsd == null || !(avgUsd > 0)) return null;
  const pct = ((priceUsd - avgUsd) / avgUsd) * 100;
  return { arrow: pct < 0 ? '▼' : '▲', text: `${toFixedDecimal(Math.abs(pct), 1)}%`, up: pct >= 0 };
}

export interface WorkbookRow {
  key: string;
  name: string;
  /** US dollars, negative for a liability */
  usd: number;
  color: string;
  /** the wallet's live row */
  live: boolean;
}

/**
 * The workbook card's rows: the wallet first when there is one, then the
 * accounts by absolute value, largest first (ties keep their order): three
 * after the wallet, four without it.
 */
export function workbookRows(hasWallet: boolean, walletUsd: number, accounts: readonly AccountRow[]): WorkbookRow[] {
  const rows: WorkbookRow[] = [];
  if (hasWallet) rows.push({ key: 'wallet', name: 'Bitcoin', usd: walletUsd, color: TYPE_COLORS.Bitcoin, live: true });
  const valued = accounts.map((a) => ({ a, usd: (a.isLiability ? -1 : 1) * (Number(a.balanceUsd) || 0) }));
  valued.sort((x, y) => Math.abs(y.usd) - Math.abs(x.usd));
  for (const { a, usd } of valued.slice(0, hasWallet ? 3 : 4)) {
    rows.push({ key: a.id, name: a.name, usd, color: accountColor(a), live: false });
  }
  return rows;
}

/** A workbook figure in both forms, bitcoin first when it leads. */
export function workbookAmounts(usd: number, unit: Unit, denom: Denom): { lead: string; second: string } {
  const fiat = fmtFiat(usd);
  const btc = fmtBtcCompact(usd, denom);
  return unit === 'btc' ? { lead: btc, second: fiat } : { lead: fiat, second: btc };
}
