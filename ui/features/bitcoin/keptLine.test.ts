import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { PricePoint } from '../../market/history';
import { layoutPriceChart } from './chart';
import { CHART_LINE_KEY, keptAllLine } from './keptLine';

const DAY = 86_400_000;
const END = Date.UTC(2024, 5, 15);

function series(n: number, price = (i: number) => 20_000 + i * 7.25): PricePoint[] {
  return Array.from({ length: n }, (_, i) => ({ t: END - (n - 1 - i) * DAY, usd: price(i) }));
}

/** A line no resampling makes, to tell a kept line from a new one. */
const MARK: PricePoint[] = [
  { t: 1, usd: 2 },
  { t: 3, usd: 4.5 },
];

beforeEach(() => localStorage.clear());

describe('the kept "All" line', () => {
  it('is used for a series equal to the one it was made from, read anew as after a restart', () => {
    keptAllLine(series(3_000), () => MARK);
    const make = vi.fn(() => [{ t: 0, usd: 0 }]);
    expect(keptAllLine(series(3_000), make)).toEqual(MARK);
    expect(make).not.toHaveBeenCalled();
  });

  it.each<[string, (s: PricePoint[]) => PricePoint[]]>([
    ['a point added', (s) => [...s, { t: END + DAY, usd: 1 }]],
    ['the first point dropped', (s) => s.slice(1)],
    [
      'a price in the middle changed by a cent',
      (s) => s.map((p, i) => (i === 1_500 ? { ...p, usd: p.usd + 0.01 } : p)),
    ],
    [
      'two prices swapped',
      (s) => s.map((p, i) => (i === 10 ? { ...p, usd: s[11]!.usd } : i === 11 ? { ...p, usd: s[10]!.usd } : p)),
    ],
    ['a time in the middle moved by 1 ms', (s) => s.map((p, i) => (i === 2_000 ? { ...p, t: p.t + 1 } : p))],
    ['the last price changed', (s) => s.map((p, i) => (i === s.length - 1 ? { ...p, usd: p.usd * 2 } : p))],
  ])('is not used once the series differs: %s', (_name, change) => {
    keptAllLine(series(3_000), () => MARK);
    const fresh = [{ t: 9, usd: 9 }];
    expect(keptAllLine(change(series(3_000)), () => fresh)).toEqual(fresh);
    // the new line replaces the old one
    expect(keptAllLine(change(series(3_000)), () => MARK)).toEqual(fresh);
  });

  it.each([
    ['not JSON', '{"stamp":'],
    ['no points', JSON.stringify({ stamp: {}, t: [], usd: [] })],
    ['a price that is not a number', 'REPLACE'],
  ])('is made anew when the stored one is broken: %s', (_name, text) => {
    const s = series(500);
    keptAllLine(s, () => MARK);
    const stored = JSON.parse(localStorage.getItem(CHART_LINE_KEY)!);
    localStorage.setItem(CHART_LINE_KEY, text === 'REPLACE' ? JSON.stringify({ ...stored, usd: [2, '4.5'] }) : text);
    const make = vi.fn(() => [{ t: 7, usd: 7 }]);
    expect(keptAllLine(s, make)).toEqual([{ t: 7, usd: 7 }]);
    expect(make).toHaveBeenCalledOnce();
  });

  it('still draws when the storage refuses to be read or written', () => {
    const get = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const set = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    try {
      expect(keptAllLine(series(10), () => MARK)).toEqual(MARK);
    } finally {
      get.mockRestore();
      set.mockRestore();
    }
  });

  it('gives the layout of a kept series the same line as a first reduction', () => {
    const input = (history: PricePoint[]) => ({
      history,
      buys: [],
      range: 'ALL' as const,
      width: 900,
      height: 340,
      margin: { left: 10, right: 62, top: 18, bottom: 30 },
      spotUsd: null,
      avgPriceUsd: null,
      nowMs: END + DAY,
    });
    const wavy = (i: number) => 30_000 + 9_000 * Math.sin(i / 40) + (i % 13) * 3.1;
    const first = layoutPriceChart(input(series(6_000, wavy)))!;
    expect(localStorage.getItem(CHART_LINE_KEY)).not.toBeNull();
    // a new series object with the same points, as the history module restores it on the next start
    const again = layoutPriceChart(input(series(6_000, wavy)))!;
    expect(again.xs).toEqual(first.xs);
    expect(again.ys).toEqual(first.ys);
  });
});
