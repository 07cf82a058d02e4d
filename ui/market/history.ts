// Bitcoin price history: two public sources joined 32 days back, kept for an
// hour (and the last good series kept across restarts), cut into windows per
// chart range; and the price a transaction receives for its date.
import { config } from '../platform/config';
import { now as clockNow, today } from '../data/clock';
import { fmtMediumDate } from '../data/dates';
import { coreFetch } from './fetch';
import { getBtcPrice, isBtcPriceReady } from './price';

export interface PricePoint {
  /** Milliseconds since the Unix epoch (UTC). */
  t: number;
  /** US dollars per BTC. */
  usd: number;
}

export type HistoryRange = '24H' | '30D' | '1Y' | 'ALL';

const DAY_MS = 86_400_000;
/** Where the recent source takes over from the long one. */
export const JOIN_CUT_MS = 2_764_800_000;
export const HISTORY_TTL_MS = 3_600_000;

export const HISTORY_RANGES: ReadonlyArray<{ key: HistoryRange; lengthMs: number | null; label: string }> = [
  { key: '24H', lengthMs: DAY_MS, label: 'past 24 hours' },
  { key: '30D', lengthMs: 30 * DAY_MS, label: 'past 30 days' },
  { key: '1Y', lengthMs: 365 * DAY_MS, label: 'past year' },
  { key: 'ALL', lengthMs: null, label: 'since July 2010' },
];

const MEMPOOL_PATH = '/api/v1/historical-price?currency=USD';
const CHARTS_PATH = '/charts/market-price?timespan=all&format=json&sampled=false';

/** Keeps entries whose time and price both read as positive numbers, sorted by time. */
export function toSeries<T>(entries: unknown, time: (e: T) => unknown, price: (e: T) => unknown): PricePoint[] {
  const list = Array.isArray(entries) ? (entries as T[]) : [];
  const out: PricePoint[] = [];
  for (const e of list) {
    if (!e || typeof e !== 'object') continue;
    const t = Number(time(e)) * 1000;
    const usd = Number(price(e));
    if (t > 0 && usd > 0) out.push({ t, usd });
  }
  return out.sort((a, b) => a.t - b.t);
}

type MempoolEntry = { time?: unknown; USD?: unknown };
type ChartsEntry = { x?: unknown; y?: unknown };

export function readMempoolHistory(body: unknown): PricePoint[] {
  const prices = (body as { prices?: unknown } | null)?.prices;
  const series = toSeries<MempoolEntry>(
    prices,
    (e) => e.time,
    (e) => e.USD,
  );
  if (series.length === 0) throw new Error('mempool history empty');
  return series;
}

export function readChartsHistory(body: unknown): PricePoint[] {
  const values = (body as { values?: unknown } | null)?.values;
  const series = toSeries<ChartsEntry>(
    values,
    (e) => e.x,
    (e) => e.y,
  );
  if (series.length === 0) throw new Error('blockchain charts empty');
  return series;
}

/** Long history before the cut, the recent source from the cut on. */
export function joinHistory(charts: PricePoint[], mempool: PricePoint[], nowMs: number): PricePoint[] {
  const cut = nowMs - JOIN_CUT_MS;
  return [...charts.filter((p) => p.t < cut), ...mempool.filter((p) => p.t >= cut)];
}

/** One point per UTC day: the last point of each day. */
export function dailyBuckets(series: readonly PricePoint[]): PricePoint[] {
  const out: PricePoint[] = [];
  let lastDay = NaN;
  for (const p of series) {
    const day = Math.floor(p.t / DAY_MS);
    if (day === lastDay) out[out.length - 1] = p;
    else out.push(p);
    lastDay = day;
  }
  return out;
}

/** Index of the first point whose time is not before `start`. */
function firstAtOrAfter(series: readonly PricePoint[], start: number): number {
  let lo = 0;
  let hi = series.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (series[mid]!.t < start)
      lo = mid + 1; // mid < hi <= length
    else hi = mid;
  }
  return lo;
}

/**
 * Where a range's window starts in the series: 0 for "ALL". The window is
 * fully given by the series, the range and this index.
 */
export function windowStart(series: readonly PricePoint[], range: HistoryRange, nowMs: number): number {
  const entry = HISTORY_RANGES.find((r) => r.key === range);
  if (!entry || entry.lengthMs === null) return 0;
  return firstAtOrAfter(series, nowMs - entry.lengthMs);
}

export function historyWindow(series: readonly PricePoint[], range: HistoryRange, nowMs: number): PricePoint[] {
  const start = windowStart(series, range, nowMs);
  if (range === 'ALL') return dailyBuckets(series);
  const tail = series.slice(start);
  return range === '1Y' ? dailyBuckets(tail) : tail;
}

async function fetchSource(url: string, name: string, read: (body: unknown) => PricePoint[]): Promise<PricePoint[]> {
  const res = await coreFetch(url, { revalidate: 3600 });
  if (!res.ok) throw new Error(`${name} ${res.status}`);
  return read(await res.json());
}

// Module-wide cache: the last good series and when it was fetched. It is also
// kept in local storage, so that a new page or a restart can draw the last
// series at once while a fresh one is fetched; it is public market data.
export const HISTORY_STORE_KEY = 'vantrel_price_history';
let lastGood: PricePoint[] | null = null;
let lastGoodAt = 0;
let restored = false;

function localStore(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

/** The stored copy as a series, or null when it is missing or not a well-formed series. */
function readStored(text: string | null | undefined): { series: PricePoint[]; at: number } | null {
  if (!text) return null;
  let v: { v?: unknown; at?: unknown; t?: unknown; usd?: unknown };
  try {
    v = JSON.parse(text);
  } catch {
    return null;
  }
  if (!v || v.v !== 1 || typeof v.at !== 'number' || !Array.isArray(v.t) || !Array.isArray(v.usd)) return null;
  const ts = v.t as unknown[];
  const usds = v.usd as unknown[];
  if (ts.length === 0 || ts.length !== usds.length) return null;
  const series: PricePoint[] = new Array(ts.length);
  let prev = -Infinity;
  for (let i = 0; i < ts.length; i++) {
    const t = ts[i];
    const usd = usds[i];
    if (
      typeof t !== 'number' ||
      typeof usd !== 'number' ||
      !(t > 0) ||
      !(usd > 0) ||
      !(t >= prev) ||
      !Number.isFinite(t + usd)
    )
      return null;
    series[i] = { t, usd };
    prev = t;
  }
  return { series, at: v.at };
}

function restoreLastGood(): void {
  if (restored) return;
  restored = true;
  if (lastGood) return;
  let text: string | null | undefined;
  try {
    text = localStore()?.getItem(HISTORY_STORE_KEY);
  } catch {
    return;
  }
  const stored = readStored(text);
  if (!stored) return;
  lastGood = stored.series;
  lastGoodAt = stored.at;
}

/** The stored form of a series fetched at `at`: two plain lists, about half the text of one object per point. */
export function historyStoreText(series: readonly PricePoint[], at: number): string {
  return JSON.stringify({ v: 1, at, t: series.map((p) => p.t), usd: series.map((p) => p.usd) });
}

function storeLastGood(series: readonly PricePoint[], at: number): void {
  try {
    localStore()?.setItem(HISTORY_STORE_KEY, historyStoreText(series, at));
  } catch {
    // a full or refused store only costs the next start its immediate chart
  }
}

/** Fetches both sources at once and joins them; the result becomes the last good series. */
export async function fetchHistory(): Promise<PricePoint[]> {
  const cfg = config();
  const [mempool, charts] = await Promise.allSettled([
    fetchSource(cfg.mempoolHistoryBase + MEMPOOL_PATH, 'mempool history', readMempoolHistory),
    fetchSource(cfg.blockchainChartsBase + CHARTS_PATH, 'blockchain charts', readChartsHistory),
  ]);
  let series: PricePoint[];
  if (mempool.status === 'fulfilled' && charts.status === 'fulfilled') {
    series = joinHistory(charts.value, mempool.value, clockNow().getTime());
  } else if (mempool.status === 'fulfilled') {
    series = mempool.value;
  } else if (charts.status === 'fulfilled') {
    series = charts.value;
  } else {
    const reason = charts.reason as unknown;
    throw reason instanceof Error ? reason : new Error(reason ? String(reason) : 'all history sources failed');
  }
  lastGood = series;
  lastGoodAt = clockNow().getTime();
  restored = true;
  storeLastGood(series, lastGoodAt);
  return series;
}

/** The cached series when it was fetched less than an hour ago, else null. */
export function freshHistory(): PricePoint[] | null {
  restoreLastGood();
  const age = clockNow().getTime() - lastGoodAt;
  // a fetch time ahead of the clock (the clock was set back) is not taken as fresh
  return lastGood && age >= 0 && age < HISTORY_TTL_MS ? lastGood : null;
}

/** The last good series however old (fetched in this run or an earlier one), else null. */
export function lastGoodHistory(): PricePoint[] | null {
  restoreLastGood();
  return lastGood;
}

/**
 * The series to draw: the fresh cache without a request, else a new fetch;
 * when that fails, the last good series however old, else null (keep loading).
 */
export async function loadHistory(): Promise<PricePoint[] | null> {
  const fresh = freshHistory();
  if (fresh) return fresh;
  try {
    return await fetchHistory();
  } catch {
    return lastGood;
  }
}

/** Test hook: forget the cached series; `keepStored` forgets only the copy in memory, as a restart does. */
export function resetHistoryCache(opts: { keepStored?: boolean } = {}): void {
  lastGood = null;
  lastGoodAt = 0;
  restored = false;
  if (opts.keepStored) return;
  try {
    localStore()?.removeItem(HISTORY_STORE_KEY);
  } catch {
    // nothing stored to forget
  }
}

/** How far back the close of an earlier day still stands for a day without a point. */
export const CLOSE_MAX_GAP_DAYS = 3;

/** The UTC day number of a YYYY-MM-DD text, or NaN. */
function dayNumber(date: string): number {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  return m ? Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])) / DAY_MS : NaN;
}

function dayText(dayNum: number): string {
  return new Date(dayNum * DAY_MS).toISOString().slice(0, 10);
}

/**
 * The close of the UTC day `date` in a series: the last point of that day, or
 * of the nearest earlier day at most three days before it; null when the
 * series has none that near (a gap, or a day before the series starts).
 */
export function closeOnDay(series: readonly PricePoint[], date: string): { usd: number; day: string } | null {
  const day = dayNumber(date);
  if (!Number.isFinite(day)) return null;
  const point = series[firstAtOrAfter(series, (day + 1) * DAY_MS) - 1];
  if (!point) return null;
  const pointDay = Math.floor(point.t / DAY_MS);
  if (day - pointDay > CLOSE_MAX_GAP_DAYS) return null;
  return { usd: point.usd, day: dayText(pointDay) };
}

/**
 * Which price a dated transaction gets: "today" the spot price for today's
 * date; "close" a past day's close from the history; "now" the spot price for
 * a past day the history does not cover (or with no history at all).
 */
export type DayPrice =
  { usd: number; basis: 'today' } | { usd: number; basis: 'close'; day: string } | { usd: number; basis: 'now' };

/**
 * The price for a transaction dated `date` (YYYY-MM-DD). Today is priced at
 * spot; another day at its close from the daily history (the hour-fresh
 * cache, else a fetch, else the last good series), else at spot as now.
 * Null only while no real spot price has arrived and the history has no close
 * (the start-up placeholder is never handed out).
 */
export async function priceAtDate(date: string): Promise<DayPrice | null> {
  const spot = isBtcPriceReady() ? getBtcPrice() : null;
  const todayIso = today();
  if (date >= todayIso) return dayPriceFrom(null, date, todayIso, spot);
  let series: PricePoint[] | null = null;
  try {
    series = await loadHistory();
  } catch {
    series = null;
  }
  return dayPriceFrom(series, date, todayIso, spot);
}

/**
 * The same rule over a series already in hand, for many dates at once (an
 * import): today and later at `spot`, a past day at its close, else `spot` as
 * now; null when a spot price is needed and there is none.
 */
export function dayPriceFrom(
  series: readonly PricePoint[] | null,
  date: string,
  todayIso: string,
  spot: number | null,
): DayPrice | null {
  if (date < todayIso && series) {
    const close = closeOnDay(series, date);
    if (close) return { usd: close.usd, basis: 'close', day: close.day };
  }
  if (spot === null || !(spot > 0)) return null;
  return { usd: spot, basis: date === todayIso ? 'today' : 'now' };
}

/** What the form says about the price it used: "Priced at the close of Mar 5, 2026". */
export function dayPriceText(p: DayPrice): string {
  return p.basis === 'close' ? `Priced at the close of ${fmtMediumDate(p.day)}` : "Priced at today's price";
}
