// The chart layout against the length of the history: 1,000, 5,000 (about
// the daily history since 2010) and 20,000 points, each with 5,000 buys. A
// layout reuses the 240 line points of its window; making them (the window
// and its resampling) is timed apart, as the first layout of a new series.
// Run: cd ui && npx vitest bench --run features/bitcoin/chart.bench.ts
import { bench, describe } from 'vitest';
import { historyWindow, type PricePoint } from '../../market/history';
import type { BuyPoint } from './buys';
import { layoutPriceChart, resample, type ChartInput } from './chart';

const DAY = 86_400_000;
const NOW = Date.UTC(2026, 11, 15, 12);

function history(days: number): PricePoint[] {
  return Array.from({ length: days }, (_, i) => ({
    t: NOW - (days - i) * DAY,
    usd: 100 + 60_000 * (i / days) + 3_000 * Math.sin(i / 9),
  }));
}

/** 5,000 buys spread over the last `days` days, in date order. */
function buys(days: number): BuyPoint[] {
  let cum = 0;
  return Array.from({ length: 5_000 }, (_, i) => {
    const t = NOW - days * DAY + Math.floor((i * days) / 5_000) * DAY;
    const sats = 10_000 + i;
    cum += sats;
    return {
      id: `b${i}`,
      t,
      usd: 20 + (i % 300),
      priceUsd: 20_000 + (i % 50_000),
      sats,
      cumSats: cum,
      iso: '',
      merchant: null,
    };
  });
}

for (const n of [1_000, 5_000, 20_000]) {
  const input: ChartInput = {
    history: history(n),
    buys: buys(Math.min(n, 5_800)),
    range: 'ALL',
    width: 1100,
    height: 340,
    margin: { left: 10, right: 62, top: 18, bottom: 30 },
    spotUsd: 64_000,
    avgPriceUsd: 40_000,
    nowMs: NOW,
  };
  describe(`${n.toLocaleString('en-US')} history points, 5,000 buys`, () => {
    bench('layout "All"', () => {
      layoutPriceChart(input);
    });
    bench('layout "1Y"', () => {
      layoutPriceChart({ ...input, range: '1Y' });
    });
    bench('first layout of a series "All": window and resampling', () => {
      resample(historyWindow(input.history, 'ALL', NOW));
    });
  });
}
