// The balance sheet and the table order of the workbook, derived from the
// net-worth figures.
import { ACCOUNT_TYPES, LIABILITY_SEGMENT_COLORS, TYPE_COLORS, type AccountType } from './accountTypes';
import type { AccountAmount } from './networth';

export interface SheetAccount extends AccountAmount {
  id: string;
  type: string;
}

export interface AssetSegment {
  type: AccountType;
  usd: number;
  color: string;
  /** width as a share of gross assets, 0 to 1 */
  share: number;
}

/**
 * One segment per listed type whose total is above 0, in the bar's fixed
 * order; the wallet counts as "Bitcoin". Accounts of other types count in
 * gross assets but get no segment.
 */
export function assetSegments(
  walletUsd: number,
  accounts: readonly SheetAccount[],
  grossAssetsUsd: number,
): AssetSegment[] {
  const totals = new Map<string, number>([['Bitcoin', walletUsd]]);
  for (const a of accounts) {
    if (a.isLiability) continue;
    totals.set(a.type, (totals.get(a.type) ?? 0) + (Number(a.balanceUsd) || 0));
  }
  const out: AssetSegment[] = [];
  for (const type of ACCOUNT_TYPES) {
    const usd = totals.get(type) ?? 0;
    if (usd > 0) out.push({ type, usd, color: TYPE_COLORS[type], share: shareOf(usd, grossAssetsUsd) });
  }
  return out;
}

export interface LiabilitySegment {
  id: string;
  usd: number;
  color: string;
  /** width as a share of all liabilities, 0 to 1 */
  share: number;
}

export interface LiabilityBar {
  /** width of the fill: liabilities ÷ gross assets, at most 1 */
  fill: number;
  segments: LiabilitySegment[];
}

/**
 * The liabilities bar: filled to liabilities ÷ gross assets, capped at the full
 * width, so debts above what the user owns (also when nothing is owned) fill
 * it; inside, one segment per liability above 0, in the order given.
 */
export function liabilityBar(
  accounts: readonly SheetAccount[],
  liabilitiesUsd: number,
  grossAssetsUsd: number,
): LiabilityBar {
  let fill = 0;
  if (liabilitiesUsd > 0) fill = grossAssetsUsd > 0 ? Math.min(1, liabilitiesUsd / grossAssetsUsd) : 1;
  const segments: LiabilitySegment[] = [];
  for (const a of accounts) {
    const usd = Number(a.balanceUsd) || 0;
    if (!a.isLiability || usd <= 0) continue;
    segments.push({
      id: a.id,
      usd,
      color: LIABILITY_SEGMENT_COLORS[segments.length % 2 === 0 ? 0 : 1],
      share: shareOf(usd, liabilitiesUsd),
    });
  }
  return { fill, segments };
}

/** A part of a whole, 0 when the whole is not above 0. */
export function shareOf(part: number, whole: number): number {
  return whole > 0 ? part / whole : 0;
}

/** The whole-number percentage of gross assets that a value makes up. */
export function pctOfGross(usd: number, grossAssetsUsd: number): number {
  return Math.round(shareOf(usd, grossAssetsUsd) * 100);
}

/** Table order: assets before liabilities, larger balances first; ties keep the given order. */
export function workbookOrder<T extends AccountAmount>(accounts: readonly T[]): T[] {
  return [...accounts].sort(
    (a, b) =>
      Number(a.isLiability) - Number(b.isLiability) || (Number(b.balanceUsd) || 0) - (Number(a.balanceUsd) || 0),
  );
}
