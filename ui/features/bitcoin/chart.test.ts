import { describe, expect, it } from 'vitest';
import type { PricePoint } from '../../market/history';
import type { BuyPoint } from './buys';
import { layoutPriceChart, LINE_POINTS, niceStep, resample, type ChartInput } from './chart';

const DAY = 86_400_000;
const NOW = Date.UTC(2024, 5, 15, 12, 0);

/** `n` points one `step` apart ending at `end`, prices from `price(i)`. */
function series(n: number, price: (i: number) => number, step = DAY, end = NOW - step): PricePoint[] {
  return Array.from({ length: n }, (_, i) => ({ t: end - (n - 1 - i) * step, usd: price(i) }));
}

const buy = (t: number, priceUsd: number, usd = 100, cumSats = 0): BuyPoint => ({
  id: `b${t}`,
  t,
  usd,
  priceUsd,
  sats: 1,
  cumSats,
  iso: new Date(t).toISOString().slice(0, 10),
  merchant: null,
});

const input = (over: Partial<ChartInput>): ChartInput => ({
  history: series(400, (i) => 30_000 + i * 10),
  buys: [],
  range: 'ALL',
  width: 1000,
  height: 340,
  margin: { left: 10, right: 62, top: 18, bottom: 30 },
  spotUsd: 34_000,
  avgPriceUsd: null,
  nowMs: NOW,
  ...over,
});

describe('resample', () => {
  it('interpolates a short series by index to 240 points', () => {
    const pts = series(30, (i) => 100 + i * 10);
    const out = resample(pts);
    expect(out).toHaveLength(LINE_POINTS);
    expect(out[0]).toEqual(pts[0]);
    expect(out[239]).toEqual(pts[29]);
    // point 120 sits at 120/239 × 29 ≈ 14.56 of the input
    const pos = (120 / 239) * 29;
    expect(out[120]!.usd).toBeCloseTo(100 + pos * 10, 9);
    expect(out[120]!.t).toBeCloseTo(pts[0]!.t + pos * DAY, 0);
  });

  it('copies exactly 240 points', () => {
    const pts = series(240, (i) => 1 + (i % 7));
    const out = resample(pts);
    expect(out).toEqual(pts);
    expect(out).not.toBe(pts);
  });

  it('keeps the first and last point of a long series and the peak of its bucket', () => {
    // buckets of ten: indexes 1231 to 1240 form bucket 123
    const n = 2 + 238 * 10;
    const pts = series(n, (i) => (i === 1234 ? 500 : 100 + (i % 3)));
    const out = resample(pts);
    expect(out).toHaveLength(LINE_POINTS);
    expect(out[0]).toBe(pts[0]);
    expect(out[239]).toBe(pts[n - 1]);
    expect(out[124]).toBe(pts[1234]);
    expect(out.map((p) => p.t)).toEqual([...out.map((p) => p.t)].sort((a, b) => a - b));
  });

  it('takes the first candidate of a bucket on a tie', () => {
    const n = 5_000;
    const size = (n - 2) / 238;
    const pts = series(n, () => 100);
    const out = resample(pts);
    for (let b = 0; b < 238; b++) expect(out[b + 1]).toBe(pts[Math.floor(b * size) + 1]);
  });

  it('gives nothing for an empty series and 240 copies of a single point', () => {
    expect(resample([])).toEqual([]);
    const one = resample([{ t: 5, usd: 7 }]);
    expect(one).toHaveLength(240);
    expect(one.every((p) => p.t === 5 && p.usd === 7)).toBe(true);
  });
});

describe('niceStep', () => {
  it.each([
    [1, 1],
    [1.5, 2],
    [2, 2],
    [2.1, 2.5],
    [3, 5],
    [7, 10],
    [0.3, 0.5],
    [1000, 1000],
    [2400, 2500],
    [12_000, 20_000],
  ])('%d → %d', (v, step) => {
    expect(niceStep(v)).toBeCloseTo(step, 9);
  });
});

describe('layoutPriceChart', () => {
  it('draws 240 line points ending at the live price now', () => {
    const l = layoutPriceChart(input({ history: series(30, (i) => 30_000 + i * 100) }))!;
    expect(l.xs).toHaveLength(240);
    expect(l.ys).toHaveLength(240);
    expect(l.last).toBe(NOW);
    expect(l.xs[0]).toBe(10);
    expect(l.xs[239]).toBe(1000 - 62);
    expect(l.yInvert(l.ys[239]!)).toBeCloseTo(34_000, 6);
    expect(l.xInvert(l.xs[239]!)).toBeCloseTo(NOW, 0);

    // before the first live price the series' own last point stays (not a placeholder price)
    const history = series(30, (i) => 30_000 + i * 100);
    const still = layoutPriceChart(input({ history, spotUsd: null }))!;
    expect(still.last).toBe(history[29]!.t);
    expect(still.yInvert(still.ys[239]!)).toBeCloseTo(32_900, 6);
  });

  it('lays out the same window again with another price and time without changing the first layout', () => {
    const history = series(3_000, (i) => 10_000 + i);
    const a = layoutPriceChart(input({ history, spotUsd: 20_000 }))!;
    const b = layoutPriceChart(input({ history, spotUsd: 30_000, nowMs: NOW + 60_000 }))!;
    expect(a.yInvert(a.ys[239]!)).toBeCloseTo(20_000, 6);
    expect(b.yInvert(b.ys[239]!)).toBeCloseTo(30_000, 6);
    expect([a.last, b.last]).toEqual([NOW, NOW + 60_000]);
    // a 30-day window moves on with the clock
    const c = layoutPriceChart(input({ history, range: '30D' }))!;
    const d = layoutPriceChart(input({ history, range: '30D', nowMs: NOW + 2 * DAY }))!;
    expect(d.first - c.first).toBe(2 * DAY);
  });

  it('gives nothing when the range holds no history point', () => {
    expect(layoutPriceChart(input({ range: '24H', history: series(10, () => 1, DAY, NOW - 3 * DAY) }))).toBeNull();
    expect(layoutPriceChart(input({ history: [] }))).toBeNull();
  });

  it('gives a flat history a range of ±1 % around its price', () => {
    const l = layoutPriceChart(input({ history: series(100, () => 50_000), spotUsd: 50_000 }))!;
    expect(l.yMin).toBeCloseTo(49_500, 6);
    expect(l.yMax).toBeCloseTo(50_500, 6);
    expect(l.ys.every((y) => Math.abs(y - (18 + 292 / 2)) < 1e-9)).toBe(true);
  });

  it('adds 6 % headroom over the line and the visible buys, never below 0', () => {
    const history = series(100, (i) => 1_000 + i * 10);
    const l = layoutPriceChart(
      input({ history, spotUsd: 1_990, buys: [buy(history[50]!.t - (history[50]!.t % DAY), 4_000)] }),
    )!;
    expect(l.yMin).toBeCloseTo(1_000 - 0.06 * 3_000, 6);
    expect(l.yMax).toBeCloseTo(4_000 + 0.06 * 3_000, 6);
    const low = layoutPriceChart(input({ history: series(10, (i) => (i === 0 ? 1 : 100)), spotUsd: 100 }))!;
    expect(low.yMin).toBe(0);
  });

  it('shows only the buys inside the range, at their price, sized by the amount', () => {
    const history = series(400, () => 30_000, DAY);
    const old = buy(NOW - 380 * DAY, 20_000, 81);
    const recent = buy(NOW - 100 * DAY, 40_000, 10_000);
    const all = layoutPriceChart(input({ history, buys: [old, recent] }))!;
    expect(all.visibleBuys).toBe(2);
    const year = layoutPriceChart(input({ history, buys: [old, recent], range: '1Y' }))!;
    expect(year.visibleBuys).toBe(1);
    const dot = year.dots[0]!;
    expect(dot.buy).toBe(recent);
    expect(dot.x).toBeCloseTo(year.xScale(recent.t), 9);
    expect(dot.y).toBeCloseTo(year.yScale(40_000), 9);
    expect(dot.r).toBe(11);
    expect(all.dots[0]!.r).toBeCloseTo(3.5 + 9 / 9, 9);
  });

  it('lays the grid on nice steps inside the scale', () => {
    const l = layoutPriceChart(input({ history: series(100, (i) => 20_000 + i * 400), spotUsd: 59_600 }))!;
    const values = l.grid.map((g) => g.value);
    // 17,624 to 61,976: a quarter is 11,088, so the step is 20,000
    expect(values).toEqual([20_000, 40_000, 60_000]);
    for (const g of l.grid) expect(g.y).toBeCloseTo(l.yScale(g.value), 9);
  });

  it.each([
    ['24H', 3_600_000, /^\d{1,2}:\d{2}\s[AP]M$/],
    ['30D', DAY, /^[A-Z][a-z]{2} \d{1,2}$/],
    ['1Y', DAY, /^[A-Z][a-z]{2} \d{1,2}, \d{4}$/],
    ['ALL', DAY, /^[A-Z][a-z]{2} \d{1,2}, \d{4}$/],
  ] as const)('labels the %s axis with five ticks', (range, step, pattern) => {
    const l = layoutPriceChart(input({ range, history: series(500, (i) => 30_000 + i, step) }))!;
    expect(l.ticks).toHaveLength(5);
    expect(l.ticks.map((t) => t.anchor)).toEqual(['start', 'middle', 'middle', 'middle', 'end']);
    expect(l.ticks.map((t) => t.x)).toEqual([10, 242, 474, 706, 938]);
    expect(l.ticks.every((t) => t.y === 332)).toBe(true);
    for (const t of l.ticks) expect(t.text).toMatch(pattern);
  });

  it('shows the average line only more than 4 units inside the plot', () => {
    const at = (avg: number) =>
      layoutPriceChart(input({ history: series(100, (i) => 30_000 + i * 100), spotUsd: 39_900, avgPriceUsd: avg }))!;
    const mid = at(35_000);
    expect(mid.avgVisible).toBe(true);
    expect(mid.avgY).toBeCloseTo(mid.yScale(35_000), 9);
    // the scale runs 29,406 to 40,494: the top four units hold about 152 dollars
    expect(at(40_494 - 100).avgVisible).toBe(false);
    expect(at(29_406 + 100).avgVisible).toBe(false);
    expect(at(90_000)).toMatchObject({ avgVisible: false });
    expect(at(40_494 - 200).avgVisible).toBe(true);
    const none = layoutPriceChart(input({ avgPriceUsd: null }))!;
    expect(none).toMatchObject({ avgY: null, avgVisible: false });
  });

  it('lays out a card without margins', () => {
    const l = layoutPriceChart(input({ width: 1000, height: 400, margin: { left: 0, right: 0, top: 0, bottom: 0 } }))!;
    expect(l.xs[0]).toBe(0);
    expect(l.xs[239]).toBe(1000);
    expect(Math.min(...l.ys)).toBeGreaterThanOrEqual(0);
    expect(Math.max(...l.ys)).toBeLessThanOrEqual(400);
  });
});
