// The "All" line of the last price series drawn, kept in local storage beside
// that series: a page opened on the kept series draws its first chart without
// reducing thousands of daily prices to the line again. A kept line is used
// only for the series it was made from: its length, its ends and two sums over
// every point must match, so a newer or changed series never gets an old line.
import type { PricePoint } from '../../market/history';

export const CHART_LINE_KEY = 'vantrel.chartLine';

interface Stamp {
  n: number;
  first: number;
  last: number;
  lastUsd: number;
  /** the sum of the times after the first (small enough to keep every ms) */
  dt: number;
  /** the prices weighted by position, so a moved price counts too */
  usd: number;
}

function stampOf(series: readonly PricePoint[]): Stamp {
  const n = series.length;
  const first = series[0]!.t;
  let dt = 0;
  let usd = 0;
  for (let i = 0; i < n; i++) {
    const p = series[i]!;
    dt += p.t - first;
    usd += p.usd * (i + 1);
  }
  const end = series[n - 1]!;
  return { n, first, last: end.t, lastUsd: end.usd, dt, usd };
}

function sameStamp(a: Stamp, b: Partial<Record<keyof Stamp, unknown>>): boolean {
  return (
    a.n === b.n &&
    a.first === b.first &&
    a.last === b.last &&
    a.lastUsd === b.lastUsd &&
    a.dt === b.dt &&
    a.usd === b.usd
  );
}

function storage(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

/** The kept line when it was made from a series with this stamp, else null. */
function readKept(stamp: Stamp): PricePoint[] | null {
  let v: { stamp?: Partial<Record<keyof Stamp, unknown>>; t?: unknown; usd?: unknown } | null;
  try {
    v = JSON.parse(storage()?.getItem(CHART_LINE_KEY) ?? 'null');
  } catch {
    return null;
  }
  if (!v || typeof v !== 'object' || !v.stamp || !sameStamp(stamp, v.stamp)) return null;
  const { t, usd } = v;
  if (!Array.isArray(t) || !Array.isArray(usd) || t.length === 0 || t.length !== usd.length) return null;
  const line: PricePoint[] = new Array(t.length);
  for (let i = 0; i < t.length; i++) {
    const ti: unknown = t[i];
    const ui: unknown = usd[i];
    if (typeof ti !== 'number' || typeof ui !== 'number' || !Number.isFinite(ti) || !Number.isFinite(ui)) return null;
    line[i] = { t: ti, usd: ui };
  }
  return line;
}

/** The "All" line of a series: the kept one when it was made from this series, else `make`'s, then kept. */
export function keptAllLine(series: readonly PricePoint[], make: () => PricePoint[]): PricePoint[] {
  if (series.length === 0) return make();
  const stamp = stampOf(series);
  const kept = readKept(stamp);
  if (kept) return kept;
  const line = make();
  try {
    storage()?.setItem(CHART_LINE_KEY, JSON.stringify({ stamp, t: line.map((p) => p.t), usd: line.map((p) => p.usd) }));
  } catch {
    // a full or refused store only costs the next page the reduction
  }
  return line;
}
