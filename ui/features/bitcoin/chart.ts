// The price chart's layout: a pure function of the price history, the buys,
// the range and the size. The history is always reduced to 240 line points,
// so the drawing costs the same for a day as for every day since 2010. The
// bitcoin screen and the stack share card both draw from it.
import { fmtMediumDate, fmtShortDate, fmtTime } from '../../data/dates';
import { historyWindow, windowStart, type HistoryRange, type PricePoint } from '../../market/history';
import type { BuyPoint } from './buys';
import { itemAt } from './itemAt';
import { keptAllLine } from './keptLine';

export const LINE_POINTS = 240;

export interface Margins {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

export const NO_MARGINS: Margins = { left: 0, right: 0, top: 0, bottom: 0 };

export interface ChartInput {
  history: readonly PricePoint[];
  /** buy points in date order */
  buys: readonly BuyPoint[];
  range: HistoryRange;
  width: number;
  height: number;
  margin: Margins;
  /** the live price; the line ends on it. Null before the first live price: the series' own last point stays */
  spotUsd: number | null;
  /** the average buy price, or null when there is none */
  avgPriceUsd: number | null;
  /** the current time in ms */
  nowMs: number;
}

export interface ChartDot {
  buy: BuyPoint;
  x: number;
  y: number;
  r: number;
}

export interface XTick {
  x: number;
  y: number;
  text: string;
  anchor: 'start' | 'middle' | 'end';
}

export interface ChartLayout {
  range: HistoryRange;
  width: number;
  height: number;
  /** the plot area */
  left: number;
  top: number;
  right: number;
  bottom: number;
  /** the line's 240 points */
  xs: number[];
  ys: number[];
  /** the visible buys' dots in date order (the i-th is buy `dotBuy(i)`): centres and radii */
  dotX: Float64Array;
  dotY: Float64Array;
  dotR: Float64Array;
  /** the i-th visible buy */
  dotBuy(i: number): BuyPoint;
  /** the i-th dot as a record, made when asked: drawing and hit testing thousands of dots read the arrays */
  dotAt(i: number): ChartDot;
  /** the position of a buy's dot, or -1 when the buy has none in this layout */
  dotIndex(id: string | null): number;
  /** every dot as a record, made on first read */
  readonly dots: ChartDot[];
  /** grid values inside the plot, with their y */
  grid: Array<{ value: number; y: number }>;
  ticks: XTick[];
  /** the y scale's lowest and highest price */
  yMin: number;
  yMax: number;
  xScale: (t: number) => number;
  yScale: (usd: number) => number;
  /** the price at a drawn y */
  yInvert: (y: number) => number;
  /** the moment at a drawn x */
  xInvert: (x: number) => number;
  first: number;
  last: number;
  avgY: number | null;
  avgVisible: boolean;
  visibleBuys: number;
}

/**
 * `LINE_POINTS` points from a series: copied at that length, interpolated by
 * index below it, Largest-Triangle-Three-Buckets above it.
 */
export function resample(pts: readonly PricePoint[]): PricePoint[] {
  const n = pts.length;
  const m = LINE_POINTS;
  if (n === 0) return [];
  if (n === m) return pts.slice();
  if (n < m) {
    const out: PricePoint[] = new Array(m);
    for (let k = 0; k < m; k++) {
      const pos = (k / (m - 1)) * (n - 1);
      const i = Math.min(Math.floor(pos), n - 1);
      const j = Math.min(i + 1, n - 1);
      const f = pos - i;
      const a = itemAt(pts, i);
      const b = itemAt(pts, j);
      out[k] = { t: a.t + (b.t - a.t) * f, usd: a.usd + (b.usd - a.usd) * f };
    }
    return out;
  }
  return lttb(pts, m);
}

function lttb(pts: readonly PricePoint[], m: number): PricePoint[] {
  const n = pts.length;
  const buckets = m - 2;
  const size = (n - 2) / buckets;
  const out: PricePoint[] = [itemAt(pts, 0)];
  let a = 0;
  for (let b = 0; b < buckets; b++) {
    const from = Math.floor(b * size) + 1;
    const to = Math.floor((b + 1) * size) + 1;
    const avgFrom = to;
    const avgTo = Math.min(Math.floor((b + 2) * size) + 1, n);
    let avgT = 0;
    let avgP = 0;
    for (let i = avgFrom; i < avgTo; i++) {
      const p = itemAt(pts, i);
      avgT += p.t;
      avgP += p.usd;
    }
    const count = avgTo - avgFrom || 1;
    avgT /= count;
    avgP /= count;
    const { t: at, usd: ap } = itemAt(pts, a);
    let best = from;
    let bestArea = -1;
    for (let i = from; i < to; i++) {
      const p = itemAt(pts, i);
      const area = Math.abs((at - avgT) * (p.usd - ap) - (at - p.t) * (avgP - ap));
      // strictly larger: the first candidate wins a tie
      if (area > bestArea) {
        bestArea = area;
        best = i;
      }
    }
    out.push(itemAt(pts, best));
    a = best;
  }
  out.push(itemAt(pts, n - 1));
  return out;
}

const NICE = [1, 2, 2.5, 5, 10];

/** The first of 1, 2, 2.5, 5 and 10 times the power of ten at or below `v` that is not smaller than it. */
export function niceStep(v: number): number {
  if (!(v > 0) || !Number.isFinite(v)) return 1;
  let p = 10 ** Math.floor(Math.log10(v));
  // log10 of an exact power of ten may land a hair below it
  if (p * 10 <= v) p *= 10;
  for (const f of NICE) if (f * p >= v) return f * p;
  return 10 * p;
}

/** Index of the first buy at or after `t`. */
function firstBuyFrom(buys: readonly BuyPoint[], t: number): number {
  let lo = 0;
  let hi = buys.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (itemAt(buys, mid).t < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

export function dotRadius(usd: number): number {
  return Math.min(11, 3.5 + Math.sqrt(Math.max(0, usd)) / 9);
}

function tickText(range: HistoryRange, t: number): string {
  const d = new Date(t);
  if (range === '24H') return fmtTime(d);
  if (range === '30D') return fmtShortDate(d);
  return fmtMediumDate(d);
}

// The 240 points of a window, per series: a window is given by the series,
// the range and where it starts, and a series is never changed once fetched,
// so a new layout of the same window (another width, a new spot price, the
// minute moving on) does not walk the whole history again.
const lines = new WeakMap<readonly PricePoint[], Map<string, PricePoint[]>>();

function lineOf(history: readonly PricePoint[], range: HistoryRange, nowMs: number): PricePoint[] {
  const key = `${range}:${windowStart(history, range, nowMs)}`;
  let perSeries = lines.get(history);
  if (!perSeries) lines.set(history, (perSeries = new Map()));
  let line = perSeries.get(key);
  if (!line) {
    const make = () => resample(historyWindow(history, range, nowMs));
    // "All" is the whole series: its line is kept across pages with the series
    line = range === 'ALL' ? keptAllLine(history, make) : make();
    // the 24-hour and 30-day windows start anew as time passes
    if (perSeries.size >= 16) perSeries.clear();
    perSeries.set(key, line);
  }
  return line.slice();
}

/** The chart's layout, or null when the range holds no history point. */
export function layoutPriceChart(input: ChartInput): ChartLayout | null {
  const { buys, range, width, height, margin, spotUsd, avgPriceUsd, nowMs } = input;
  const line = lineOf(input.history, range, nowMs);
  if (line.length === 0) return null;
  if (spotUsd !== null && spotUsd > 0) line[line.length - 1] = { t: nowMs, usd: spotUsd };

  const left = margin.left;
  const top = margin.top;
  const right = width - margin.right;
  const bottom = height - margin.bottom;
  const plotW = right - left;
  const plotH = bottom - top;
  const first = itemAt(line, 0).t;
  const last = itemAt(line, line.length - 1).t;
  const span = last - first;

  // buy points are in date order: the visible ones are one run of them
  const from = firstBuyFrom(buys, first);
  let to = from;
  while (to < buys.length && itemAt(buys, to).t <= last) to++;

  let lo = Infinity;
  let hi = -Infinity;
  for (const p of line) {
    if (p.usd < lo) lo = p.usd;
    if (p.usd > hi) hi = p.usd;
  }
  for (let i = from; i < to; i++) {
    const p = itemAt(buys, i).priceUsd;
    if (p < lo) lo = p;
    if (p > hi) hi = p;
  }
  const headroom = hi > lo ? (hi - lo) * 0.06 : hi * 0.01;
  const yMin = Math.max(0, lo - headroom);
  let yMax = hi + headroom;
  if (!(yMax > yMin)) yMax = yMin + 1;
  const ySpan = yMax - yMin;

  const xScale = (t: number) => left + (span > 0 ? (t - first) / span : 0) * plotW;
  const yScale = (usd: number) => top + (1 - (usd - yMin) / ySpan) * plotH;
  const yInvert = (y: number) => yMin + (1 - (y - top) / plotH) * ySpan;
  const xInvert = (x: number) => first + ((x - left) / plotW) * span;

  const xs = new Array<number>(line.length);
  const ys = new Array<number>(line.length);
  line.forEach((p, i) => {
    xs[i] = xScale(p.t);
    ys[i] = yScale(p.usd);
  });

  const step = niceStep(ySpan / 4);
  const grid: ChartLayout['grid'] = [];
  for (let k = Math.ceil(yMin / step); k * step <= yMax; k++) {
    const value = k * step;
    const y = yScale(value);
    if (y < top - 2 || y > bottom + 2) continue;
    grid.push({ value, y });
  }

  const ticks: XTick[] = [0, 0.25, 0.5, 0.75, 1].map((f, i) => ({
    x: left + f * plotW,
    y: height - 8,
    text: tickText(range, first + f * span),
    anchor: i === 0 ? 'start' : i === 4 ? 'end' : 'middle',
  }));

  // three number arrays rather than a record per dot: the first render of thousands of buys makes no garbage for them
  const count = to - from;
  const dotX = new Float64Array(count);
  const dotY = new Float64Array(count);
  const dotR = new Float64Array(count);
  for (let i = 0; i < count; i++) {
    const b = itemAt(buys, from + i);
    dotX[i] = xScale(b.t);
    dotY[i] = yScale(b.priceUsd);
    dotR[i] = dotRadius(b.usd);
  }
  const dotBuy = (i: number) => {
    if (!(i >= 0 && i < count)) throw new RangeError(`dot ${i} outside ${count} dots`);
    return itemAt(buys, from + i);
  };
  const dotAt = (i: number): ChartDot => ({
    buy: dotBuy(i),
    x: itemAt(dotX, i),
    y: itemAt(dotY, i),
    r: itemAt(dotR, i),
  });
  const dotIndex = (id: string | null) => {
    if (id !== null) for (let i = 0; i < count; i++) if (itemAt(buys, from + i).id === id) return i;
    return -1;
  };
  let dots: ChartDot[] | undefined;

  const avgY = avgPriceUsd !== null && avgPriceUsd > 0 ? yScale(avgPriceUsd) : null;
  const avgVisible = avgY !== null && avgY > top + 4 && avgY < bottom - 4;

  return {
    range,
    width,
    height,
    left,
    top,
    right,
    bottom,
    xs,
    ys,
    dotX,
    dotY,
    dotR,
    dotBuy,
    dotAt,
    dotIndex,
    get dots() {
      dots ??= Array.from({ length: count }, (_, i) => dotAt(i));
      return dots;
    },
    grid,
    ticks,
    yMin,
    yMax,
    xScale,
    yScale,
    yInvert,
    xInvert,
    first,
    last,
    avgY,
    avgVisible,
    visibleBuys: count,
  };
}
