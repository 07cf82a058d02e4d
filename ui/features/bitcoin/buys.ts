// Bitcoin buys: the transactions in the bitcoin category, the sats each one
// bought at its own stored price, the running stack and the cost basis.
// Pure functions; the bitcoin screen, the overview and the stack card share them.
import { dayParts } from '../../data/dates';
import { SATS_PER_BTC } from '../../market/currencies';
import { categoryCode } from '../transactions/categories';
import { transactionOrder, type RowPlace, type TxnRecord, type TxnRow } from '../transactions/row';
import { itemAt } from './itemAt';

/** What a buy is read from: a transaction row, or the part of one that `buyRowsOf` makes. */
export type BuyRow = Pick<TxnRow, 'id' | 'code' | 'amountUsd' | 'priceUsd' | 'iso' | 'merchant'>;

/** A buy that can be placed on the price chart. */
export interface BuyPoint {
  /** the transaction id */
  id: string;
  /** the buy's date at 00:00 UTC, ms since the epoch */
  t: number;
  /** amount invested, US dollars */
  usd: number;
  /** the stored price of 1 BTC */
  priceUsd: number;
  /** sats bought */
  sats: number;
  /** sats held after this buy, over all buys up to and including it in date order */
  cumSats: number;
  /** YYYY-MM-DD */
  iso: string;
  merchant: string | null;
}

export interface CostBasis {
  buyCount: number;
  totalUsd: number;
  totalSats: number;
  totalBtc: number;
  /** null without bitcoin */
  avgPriceUsd: number | null;
  currentValueUsd: number;
  unrealizedUsd: number;
  /** null when nothing was paid */
  unrealizedPct: number | null;
  /** the earliest buy date, or null without buys */
  firstBuyIso: string | null;
}

/** A purchase of bitcoin: a row in the bitcoin category with an amount above 0. */
export function isBuy(r: BuyRow): boolean {
  return r.code === 'b' && r.amountUsd > 0;
}

function positive(n: number | null | undefined): n is number {
  return typeof n === 'number' && n > 0;
}

/** The price a buy's sats are counted at: its stored price, else the spot price, else 0 (none). */
function countedPrice(priceUsd: number | null | undefined, spotUsd: number): number {
  return positive(priceUsd) ? priceUsd : positive(spotUsd) ? spotUsd : 0;
}

/** Sats that `usd` buys at `price`; none at a price of 0. */
function satsAt(usd: number, price: number): number {
  return price > 0 ? Math.round((usd / price) * SATS_PER_BTC) : 0;
}

/** Sats bought for `usd`: at the stored price, else at the spot price, else none. */
export function satsBought(usd: number, priceUsd: number | null | undefined, spotUsd: number): number {
  return satsAt(usd, countedPrice(priceUsd, spotUsd));
}

/** 00:00 UTC of a YYYY-MM-DD day in ms, or NaN when the text is not a real day. */
export function utcDayMs(iso: string): number {
  const p = dayParts(iso);
  if (!p) return NaN;
  const { year, month, day } = p;
  // Date.UTC reads the years 0 to 99 as 1900 to 1999
  return year >= 100 ? Date.UTC(year, month - 1, day) : new Date(Date.UTC(2000, month - 1, day)).setUTCFullYear(year);
}

/**
 * The buys among stored transactions, newest first in the transactions
 * view's order, holding only what a buy point reads. The bitcoin screen makes
 * them straight from the Document: a full row per buy, with its display
 * texts, cost several times more on a first render of thousands of buys.
 */
export function buyRowsOf(records: readonly TxnRecord[]): Array<BuyRow & RowPlace> {
  const buys: Array<BuyRow & RowPlace> = [];
  for (const r of records) {
    if (categoryCode(r.category) !== 'b') continue;
    // each member read as `toRow` reads it
    const row = {
      id: r.id,
      code: 'b',
      amountUsd: Number(r.amountUsd) || 0,
      priceUsd: r.btcPriceUsd ?? null,
      iso: r.date ?? '',
      merchant: r.merchant ?? '',
      txnAt: r.at ?? null,
      createdAt: r.createdAt ?? '',
    };
    if (isBuy(row)) buys.push(row);
  }
  // stored oldest first, as typed entries are: the sort finds one descending run and turns it round
  return buys.sort(transactionOrder);
}

/**
 * The buys among the rows in date order, buys of one date in their input
 * order. Rows that come newest first (the transactions view's order) only
 * have their days turned round, which costs one walk instead of a sort of
 * thousands of rows.
 */
function buysInDateOrder(rows: readonly BuyRow[]): BuyRow[] {
  const buys: BuyRow[] = [];
  let newestFirst = true;
  for (let i = 0, iso = ''; i < rows.length; i++) {
    const r = rows[i]!;
    if (!isBuy(r)) continue;
    if (r.iso > iso && buys.length > 0) newestFirst = false;
    iso = r.iso;
    buys.push(r);
  }
  // Array.prototype.sort is stable, so equal dates keep their input order
  if (!newestFirst) return buys.sort((a, b) => (a.iso < b.iso ? -1 : a.iso > b.iso ? 1 : 0));
  const out: BuyRow[] = new Array(buys.length);
  let w = 0;
  for (let end = buys.length; end > 0;) {
    const day = buys[end - 1]!.iso;
    let start = end - 1;
    while (start > 0 && buys[start - 1]!.iso === day) start--;
    for (let i = start; i < end; i++) out[w++] = buys[i]!;
    end = start;
  }
  return out;
}

/**
 * The buys in date order (ties keep their input order); only buys with a stored price get a point.
 * Plain indexed loops: on a first render this runs once, before the engine has optimised anything.
 */
export function buildBuyPoints(rows: readonly BuyRow[], spotUsd: number): BuyPoint[] {
  const buys = buysInDateOrder(rows);
  const points: BuyPoint[] = [];
  let cum = 0;
  // what a buy without a stored price is counted at
  const unpriced = countedPrice(null, spotUsd);
  // buys come a day at a time: each day is read once
  let day = '';
  let t = NaN;
  for (let i = 0; i < buys.length; i++) {
    const r = buys[i]!;
    const price = r.priceUsd;
    const priced = positive(price);
    const sats = satsAt(r.amountUsd, priced ? price : unpriced);
    cum += sats;
    if (!priced) continue;
    if (r.iso !== day) {
      day = r.iso;
      t = utcDayMs(day);
    }
    if (Number.isNaN(t)) continue;
    points.push({
      id: r.id,
      t,
      usd: r.amountUsd,
      priceUsd: price,
      sats,
      cumSats: cum,
      iso: r.iso,
      merchant: r.merchant ? r.merchant : null,
    });
  }
  return points;
}

/** Whether some buy has no stored price: only then do the buy points depend on the spot price. */
export function anyUnpricedBuy(rows: readonly BuyRow[]): boolean {
  for (let i = 0; i < rows.length; i++) {
    const r = rows[i]!;
    if (isBuy(r) && !positive(r.priceUsd)) return true;
  }
  return false;
}

/** What the cost basis is made of, added one buy at a time. */
export interface BuyTally {
  buyCount: number;
  totalUsd: number;
  totalSats: number;
  firstBuyIso: string | null;
}

export function newBuyTally(): BuyTally {
  return { buyCount: 0, totalUsd: 0, totalSats: 0, firstBuyIso: null };
}

/**
 * Adds one buy (an amount above 0 in the bitcoin category; the caller checks).
 * The user summary feeds it from its own pass over the records, so the
 * overview gets the cost basis without making rows.
 */
export function tallyBuy(
  t: BuyTally,
  usd: number,
  priceUsd: number | null | undefined,
  iso: string,
  spotUsd: number,
): void {
  t.buyCount++;
  t.totalUsd += usd;
  t.totalSats += satsBought(usd, priceUsd, spotUsd);
  if (iso && (t.firstBuyIso === null || iso < t.firstBuyIso)) t.firstBuyIso = iso;
}

/** Adds a tally made of other buys (one run of the records) to `t`. */
export function addBuyTally(t: BuyTally, other: BuyTally): void {
  t.buyCount += other.buyCount;
  t.totalUsd += other.totalUsd;
  t.totalSats += other.totalSats;
  const first = other.firstBuyIso;
  if (first !== null && (t.firstBuyIso === null || first < t.firstBuyIso)) t.firstBuyIso = first;
}

/** The cost basis of the tallied buys at the spot price. */
export function costBasisOf(t: BuyTally, spotUsd: number): CostBasis {
  const { buyCount, totalUsd, totalSats, firstBuyIso } = t;
  const totalBtc = totalSats / SATS_PER_BTC;
  if (!(totalBtc > 0)) {
    return {
      buyCount,
      totalUsd,
      totalSats,
      totalBtc,
      avgPriceUsd: null,
      currentValueUsd: 0,
      unrealizedUsd: 0,
      unrealizedPct: null,
      firstBuyIso,
    };
  }
  const currentValueUsd = totalBtc * spotUsd;
  const unrealizedUsd = currentValueUsd - totalUsd;
  return {
    buyCount,
    totalUsd,
    totalSats,
    totalBtc,
    avgPriceUsd: totalUsd / totalBtc,
    currentValueUsd,
    unrealizedUsd,
    unrealizedPct: totalUsd > 0 ? (unrealizedUsd / totalUsd) * 100 : null,
    firstBuyIso,
  };
}

/** Dollars in, sats out, the average price paid and what the stack is worth at the spot price. */
export function computeCostBasis(rows: readonly TxnRow[], spotUsd: number): CostBasis {
  const t = newBuyTally();
  for (const r of rows) if (isBuy(r)) tallyBuy(t, r.amountUsd, r.priceUsd, r.iso, spotUsd);
  return costBasisOf(t, spotUsd);
}

/** Sats held at a moment: the `cumSats` of the last point at or before it, 0 before the first. */
export function stackSatsAt(points: readonly BuyPoint[], ms: number): number {
  let lo = 0;
  let hi = points.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (itemAt(points, mid).t <= ms) lo = mid + 1;
    else hi = mid;
  }
  return lo > 0 ? itemAt(points, lo - 1).cumSats : 0;
}
