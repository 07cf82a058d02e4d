import { describe, expect, it } from 'vitest';
import { formatDecimal, groupingOf, type Grouping } from './decimal';

const LOCALE: Record<Grouping, string> = { thousands: 'en-US', lakh: 'en-IN', none: 'en-US' };

const formatters = new Map<string, Intl.NumberFormat>();
function intl(n: number, digits: number, grouping: Grouping): string {
  const key = `${digits}${grouping}`;
  let f = formatters.get(key);
  if (!f) {
    f = new Intl.NumberFormat(LOCALE[grouping], {
      minimumFractionDigits: digits,
      maximumFractionDigits: digits,
      useGrouping: grouping !== 'none',
    });
    formatters.set(key, f);
  }
  return f.format(n);
}

describe('formatDecimal', () => {
  it.each<[number, number, Grouping, string]>([
    [1.005, 2, 'thousands', '1.01'],
    [1234.5, 0, 'thousands', '1,235'],
    [-2.5, 0, 'thousands', '-3'],
    [-0, 2, 'thousands', '-0.00'],
    [-0.001, 0, 'thousands', '-0'],
    [999.995, 2, 'thousands', '1,000.00'],
    [12345678.905, 2, 'lakh', '1,23,45,678.91'],
    [1234, 0, 'lakh', '1,234'],
    [1234567, 0, 'none', '1234567'],
    [1.5e-7, 8, 'thousands', '0.00000015'],
    [1e21, 0, 'thousands', '1,000,000,000,000,000,000,000'],
    [NaN, 2, 'thousands', 'NaN'],
    [-Infinity, 0, 'thousands', '-∞'],
  ])('%d with %d decimals (%s) → %s', (n, digits, grouping, want) => {
    expect(formatDecimal(n, digits, grouping)).toBe(want);
    expect(intl(n, digits, grouping)).toBe(want);
  });

  it('writes what Intl writes across magnitudes, halves and every grouping', () => {
    // a fixed-seed generator, so a failure names a value that can be replayed
    let seed = 0x2f6b1d;
    const rand = () => (seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32;
    const values: number[] = [0, 0.5, 1.5, 0.05, 0.005, 0.045, 99.5, 1e-7, 123456789012345.67];
    for (let i = 0; i < 3000; i++) {
      const mag = 10 ** Math.floor(rand() * 16 - 8);
      const v = rand() * mag;
      values.push(v, -v, Math.round(v * 1000) / 1000 + 0.0005, Math.round(v * 100) / 100);
    }
    const misses: string[] = [];
    for (const v of values) {
      for (const g of ['thousands', 'lakh', 'none'] as const) {
        for (const d of [0, 1, 2, 4, 8]) {
          const got = formatDecimal(v, d, g);
          const want = intl(v, d, g);
          if (got !== want) misses.push(`${v} ${d} ${g}: ${got} ≠ ${want}`);
        }
      }
    }
    expect(misses.slice(0, 10)).toEqual([]);
  });

  it('names the grouping of the locales it handles', () => {
    expect([groupingOf('en-US'), groupingOf('en-IN'), groupingOf('de-DE')]).toEqual(['thousands', 'lakh', null]);
  });
});
