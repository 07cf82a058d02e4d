// Bitcoin buys: the transactions in the bitcoin category, the sats each one
// bought at its own stored price, the running stack and the cost basis.
// Pure functions; the bitcoin screen, the overview and the stack card share them.
import { SATS_PER_BTC } from '../../market/currencies';
import type { TxnRow } from '../context';
import { toRow, transactionOrder, type TxnRecord } from '../transactions/row';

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
export function isBuy(r: TxnRow): boolean {
  return r.c === 'b' && r.u > 0;
}

/**
 * The buys among stored records as rows, in the transactions view's order,
 * without turning every other record into a row.
 */
export function buyRowsOf(records: readonly TxnRecord[]): TxnRow[] {
  const rows: TxnRow[] = [];
  for (const r of records) {
    if (r.category !== 'bitcoin' || !r.date) continue;
    const row = toRow(r);
    if (isBuy(row)) rows.push(row);
  }
  return rows.sort(transactionOrder);
}

function positive(n: number | null | undefined): n is number {
  return typeof n === 'number' && n > 0;
}

/** Sats a buy bought: at its stored price, else at the spot price, else none. */
export function buySats(r: TxnRow, spotUsd: number): number {
  const price = positive(r.priceUsd) ? r.priceUsd : positive(spotUsd) ? spotUsd : 0;
  return price > 0 ? Math.round((r.u / price) * SATS_PER_BTC) : 0;
}

const DAY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** 00:00 UTC of a YYYY-MM-DD day in ms, or NaN when the text is not a real day. */
export function utcDayMs(iso: string): number {
  const m = DAY_RE.exec(iso);
  if (!m) return NaN;
  const y = Number(m[1]);
  const mo = Number(m[2]) - 1;
  const d = Number(m[3]);
  const t = Date.UTC(y, mo, d);
  const back = new Date(t);
  // Date.UTC rolls 2024-02-30 over into March; such a text is not a day
  return back.getUTCFullYear() === y && back.getUTCMonth() === mo && back.getUTCDate() === d ? t : NaN;
}

/** The buys in date order (ties keep their input order); only buys with a stored price get a point. */
export function buildBuyPoints(rows: readonly TxnRow[], spotUsd: number): BuyPoint[] {
  const buys = rows.filter(isBuy);
  // Array.prototype.sort is stable, so equal dates keep their input order
  buys.sort((a, b) => (a.iso < b.iso ? -1 : a.iso > b.iso ? 1 : 0));
  const points: BuyPoint[] = [];
  let cum = 0;
  for (const r of buys) {
    const sats = buySats(r, spotUsd);
    cum += sats;
    if (!positive(r.priceUsd)) continue;
    const t = utcDayMs(r.iso);
    if (Number.isNaN(t)) continue;
    points.push({
      id: r.id, t, usd: r.u, priceUsd: r.priceUsd, sats, cumSats: cum, iso: r.iso, merchant: r.m ? r.m : null,
    });
  }
  return points;
}

/** Dollars in, sats out, the average price paid and what the stack is worth at the spot price. */
export function computeCostBasis(rows: readonly TxnRow[], spotUsd: number): CostBasis {
  let buyCount = 0;
  let totalUsd = 0;
  let totalSats = 0;
  let firstBuyIso: string | null = null;
  for (const r of rows) {
    if (!isBuy(r)) continue;
    buyCount++;
    totalUsd += r.u;
    totalSats += buySats(r, spotUsd);
    if (r.iso && (firstBuyIso === null || r.iso < firstBuyIso)) firstBuyIso = r.iso;
  }
  const totalBtc = totalSats / SATS_PER_BTC;
  if (!(totalBtc > 0)) {
    return {
      buyCount, totalUsd, totalSats, totalBtc, avgPriceUsd: null,
      currentValueUsd: 0, unrealizedUsd: 0, unrealizedPct: null, firstBuyIso,
    };
  }
  const currentValueUsd = totalBtc * spotUsd;
  const unrealizedUsd = currentValueUsd - totalUsd;
  return {
    buyCount, totalUsd, totalSats, totalBtc,
    avgPriceUsd: totalUsd / totalBtc,
    currentValueUsd, unrealizedUsd,
    unrealizedPct: totalUsd > 0 ? (unrealizedUsd / totalUsd) * 100 : null,
    firstBuyIso,
  };
}

/** Sats held at a moment: the `cumSats` of the last point at or before it, 0 before the first. */
export function stackSatsAt(points: readonly BuyPoint[], ms: number): number {
  let lo = 0;
  let hi = points.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (points[mid].t <= ms) lo = mid + 1;
    else hi = mid;
  }
  return lo > 0 ? points[lo - 1].cumSats : 0;
}
