import { describe, expect, it } from 'vitest';
import { findDuplicates, type HeldTransaction } from './duplicates';
import { similarMerchants } from '../transactions/merchants';
import { buildPreview, pricingNote, type PreviewContext } from './preview';
import type { ParsedStatement } from './statement';

const held = (date: string, merchant: string, amountUsd: number, category = 'necessary'): HeldTransaction => ({
  date,
  merchant,
  amountUsd,
  category,
});

describe('findDuplicates', () => {
  const doc = [held('2026-03-02', 'Whole Foods Market', 42.5), held('2026-03-05', 'ACME', 1500, 'income')];
  it.each([
    [
      'same day and amount, but an abbreviation is another word',
      { date: '2026-03-02', amountUsd: 42.5, income: false, merchant: 'WHOLEFDS MKT' },
      null,
    ],
    [
      'a day later, bank spelling',
      { date: '2026-03-03', amountUsd: 42.5, income: false, merchant: 'Whole Foods #123' },
      'document',
    ],
    ['two days later', { date: '2026-03-04', amountUsd: 42.5, income: false, merchant: 'Whole Foods' }, null],
    ['a cent apart', { date: '2026-03-02', amountUsd: 42.51, income: false, merchant: 'Whole Foods' }, null],
    ['another merchant', { date: '2026-03-02', amountUsd: 42.5, income: false, merchant: 'Shell' }, null],
    [
      'income against income',
      { date: '2026-03-05', amountUsd: 1500, income: true, merchant: 'PAYROLL ACME' },
      'document',
    ],
    ['spending against income', { date: '2026-03-05', amountUsd: 1500, income: false, merchant: 'ACME' }, null],
  ] as const)('%s', (_n, row, want) => {
    expect(findDuplicates([row], doc)[0]).toBe(want);
  });

  it('flags a bank identifier seen earlier in the same file, not two equal rows without one', () => {
    const r = { date: '2026-01-01', amountUsd: 3, income: false, merchant: 'Cafe' };
    expect(findDuplicates([{ ...r, fitid: 'A' }, { ...r, fitid: 'B' }, { ...r, fitid: 'A' }, r, r], [])).toEqual([
      null,
      null,
      'file',
      null,
      null,
    ]);
  });

  it('similar merchants: first meaningful word, or all of the shorter name in the longer', () => {
    expect(similarMerchants('POS PURCHASE STARBUCKS 0412', 'Starbucks')).toBe(true);
    expect(similarMerchants('Corner Shop', 'The corner shop ltd')).toBe(true);
    expect(similarMerchants('Shell', 'Starbucks')).toBe(false);
  });
});

describe('buildPreview', () => {
  const DAY = 86_400_000;
  const ctx = (over: Partial<PreviewContext> = {}): PreviewContext => ({
    todayIso: '2026-03-10',
    fxRate: 0.8,
    series: [
      { t: Date.UTC(2026, 2, 2, 23), usd: 80_000 },
      { t: Date.UTC(2026, 2, 2, 23) + 3 * DAY, usd: 84_000 },
    ],
    spot: 90_000,
    held: [held('2026-03-02', 'Wholefds Mkt 0412', 50)],
    learned: new Map(),
    ...over,
  });
  const parsed: ParsedStatement = {
    rows: [
      { line: 2, date: '2026-03-02', merchant: 'WHOLEFDS MKT', amount: -40, fitid: 'A1' },
      { line: 3, date: '2026-03-05', merchant: 'PAYROLL ACME', amount: 1200 },
      { line: 4, date: '2026-03-10', merchant: 'Cafe', amount: -4 },
      { line: 5, date: '2099-01-01', merchant: 'Typo', amount: -1 },
      { line: 6, date: '2026-03-06', merchant: 'Nothing', amount: 0 },
    ],
    skipped: [{ line: 7, reason: 'No date' }],
  };

  it('converts, prices each day, flags and unticks duplicates, and skips future dates and zero amounts', () => {
    const p = buildPreview(parsed, ctx());
    expect(p.rows.map((r) => [r.date, r.amountUsd, r.income, r.code, r.price, r.duplicate, r.include])).toEqual([
      ['2026-03-02', 50, false, 'n', { usd: 80_000, basis: 'close', day: '2026-03-02' }, 'document', false],
      ['2026-03-05', 1500, true, 'i', { usd: 84_000, basis: 'close', day: '2026-03-05' }, null, true],
      ['2026-03-10', 5, false, 'f', { usd: 90_000, basis: 'today' }, null, true],
    ]);
    expect(p.skipped).toEqual([
      { line: 5, reason: 'Dated in the future “2099-01-01”' },
      { line: 6, reason: 'Zero amount' },
      { line: 7, reason: 'No date' },
    ]);
    expect(pricingNote(p.rows)).toBe(
      "1 of 2 rows have no price history for their day and are priced at today's price.",
    );
  });

  it('without any history every row takes the spot price, and says so', () => {
    const p = buildPreview(parsed, ctx({ series: null }));
    expect(p.rows.every((r) => r.price?.usd === 90_000)).toBe(true);
    expect(pricingNote(p.rows)).toBe("No price history for these days: rows are priced at today's price.");
  });
});
