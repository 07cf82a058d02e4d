import { describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { CostBasis } from '../bitcoin/buys';
import {
  btcAmountText,
  buildShareCaption,
  PALETTE,
  resolveCardColor,
  shareCardSize,
  shareFileName,
  shareText,
  sliceNounText,
  stackCardTexts,
  type BreakdownCardInput,
  type ShareSlice,
} from './cards';

const slice = (i: number, usd = 100 - i): ShareSlice => ({
  code: `k${i}`,
  label: `Group ${i}`,
  usd,
  sats: usd * 1000,
  color: '#000',
});

const input = (slices: ShareSlice[], over: Partial<BreakdownCardInput> = {}): BreakdownCardInput => ({
  periodLabel: 'June 2024',
  slices,
  totalUsd: slices.reduce((t, s) => t + s.usd, 0),
  totalSats: slices.reduce((t, s) => t + s.sats, 0),
  denom: 'sats',
  hideAmounts: false,
  sliceNoun: 'icon',
  ...over,
});

describe('breakdown card size', () => {
  it.each([
    [0, 960],
    [1, 1056],
    [8, 1728],
    [9, 1782],
    [10, 1782],
    [40, 1782],
  ])('%i slices → %i px high', (n, height) => {
    expect(shareCardSize(n)).toEqual({ width: 1080, height });
  });
});

describe('file names', () => {
  it.each([
    ['Jun 2 – Jun 8', 'vantrel-breakdown-jun-2-jun-8.png'],
    ['June 2024', 'vantrel-breakdown-june-2024.png'],
    ['Q2 2024', 'vantrel-breakdown-q2-2024.png'],
    ['— ✦ —', 'vantrel-breakdown-spending.png'],
    ['', 'vantrel-breakdown-spending.png'],
    ['../../etc/passwd', 'vantrel-breakdown-etc-passwd.png'],
  ])('%j → %s', (label, name) => expect(shareFileName(label)).toBe(name));
});

describe('amount and share texts', () => {
  it.each([
    [0.3, 100, '<1%'],
    [0.5, 100, '1%'],
    [0, 100, '0%'],
    [-5, 100, '0%'],
    [5, 0, '0%'],
    [33.4, 100, '33%'],
    [100, 100, '100%'],
  ])('%d of %d → %s', (part, total, text) => expect(shareText(part, total)).toBe(text));

  it('writes bitcoin in sats or BTC', () => {
    expect(btcAmountText(1_234_567.4, 'sats')).toBe('1,234,567 sats');
    expect(btcAmountText(1_234_567, 'btc')).toBe('0.0123 BTC');
    expect(btcAmountText(0, 'btc')).toBe('0.0000 BTC');
  });

  it('names the slices', () => {
    expect([
      sliceNounText('category', 1),
      sliceNounText('category', 3),
      sliceNounText('icon', 1),
      sliceNounText('icon', 2),
    ]).toEqual(['category', 'categories', 'icon', 'icons']);
  });
});

describe('slice colours', () => {
  it.each([
    ['var(--neg)', '#C2453A'],
    ['var(--pos)', '#1F8A5B'],
    ['var(--btc)', '#F7931A'],
    ['var(--ink)', '#1A1714'],
    ['var(--ink-2)', '#57534C'],
    ['var(--ink-3)', '#9C968C'],
    ['var(--unknown)', '#9C968C'],
    ['', '#9C968C'],
    ['#3E7BD6', '#3E7BD6'],
    ['rgb(1, 2, 3)', 'rgb(1, 2, 3)'],
  ])('%j → %s', (v, c) => expect(resolveCardColor(v)).toBe(c));
});

describe('caption', () => {
  it('lists eight of ten icon groups and the two left out', () => {
    const text = buildShareCaption(input(Array.from({ length: 10 }, (_, i) => slice(i))), 'vantrelbtc.app');
    const lines = text.split('\n');
    expect(lines.slice(0, 3)).toEqual(['My spending breakdown for June 2024', '', 'Group 0: $100 (100,000 sats)']);
    expect(lines.filter((l) => l.startsWith('Group '))).toHaveLength(8);
    expect(lines.slice(10)).toEqual([
      '+ 2 more',
      '',
      'See yours today at vantrelbtc.app',
      '',
      '#YourFinancialLifeInBitcoin',
    ]);
  });

  it('with percentages: shares of the total, bitcoin named, empty slices left out', () => {
    const slices = [
      { code: 'b', label: 'Bitcoin', usd: 997, sats: 1, color: 'var(--btc)' },
      { code: 'n', label: 'Necessary', usd: 3, sats: 1, color: 'var(--ink)' },
      { code: 'f', label: 'Wasteful', usd: 0, sats: 0, color: 'var(--neg)' },
    ];
    expect(buildShareCaption(input(slices, { hideAmounts: true, periodLabel: 'Q2 2024' }), 'x.app')).toBe(
      'My spending breakdown for Q2 2024\n\nBitcoin stacked: 100%\nNecessary: <1%\n\nSee yours today at x.app\n\n#YourFinancialLifeInBitcoin',
    );
  });
});

describe('stack card figures', () => {
  const basis: CostBasis = {
    buyCount: 3,
    totalUsd: 1500,
    totalSats: 2_500_000,
    totalBtc: 0.025,
    avgPriceUsd: 60_000,
    currentValueUsd: 2_250,
    unrealizedUsd: 750,
    unrealizedPct: 50,
    firstBuyIso: '2024-01-01',
  };

  it('with fiat hidden: the main figure in sats and the fourth a percentage', () => {
    const t = stackCardTexts(basis, true);
    expect(t.main).toBe('2,500,000 sats');
    expect(t.change).toEqual({ text: '▲ 50.0% on cost basis', tone: 'pos' });
    expect(t.figures).toEqual([
      { label: 'SATS STACKED', value: '2,500,000', tone: null },
      { label: 'AVG BUY PRICE', value: '$60,000', tone: null },
      { label: 'BUYS', value: '3', tone: null },
      { label: 'P/L', value: '+50.0%', tone: 'pos' },
    ]);
  });

  it('with fiat shown: value, invested and the gain or loss in money', () => {
    const loss = { ...basis, currentValueUsd: 1_200, unrealizedUsd: -300, unrealizedPct: -20 };
    const t = stackCardTexts(loss, false);
    expect(t.main).toBe('$1,200');
    expect(t.change).toEqual({ text: '▼ 20.0% on cost basis', tone: 'neg' });
    expect(t.figures.slice(2)).toEqual([
      { label: 'INVESTED', value: '$1,500', tone: null },
      { label: 'P/L', value: '\u2212$300', tone: 'neg' },
    ]);
  });

  it('without buys: no change line, dashes instead of unknown figures', () => {
    const none: CostBasis = {
      ...basis,
      buyCount: 0,
      totalUsd: 0,
      totalSats: 0,
      avgPriceUsd: null,
      currentValueUsd: 0,
      unrealizedUsd: 0,
      unrealizedPct: null,
    };
    const t = stackCardTexts(none, true);
    expect(t.change).toBeNull();
    expect(t.figures.map((f) => f.value)).toEqual(['0', '—', '0', '—']);
  });
});

describe('the cards’ palette', () => {
  // the canvas cannot read CSS variables: its copy of the theme must not drift from it
  const theme = readFileSync(join(import.meta.dirname, '../../shell/theme.css'), 'utf8');
  const root = theme.slice(theme.indexOf(':root {'), theme.indexOf('}', theme.indexOf(':root {')));
  const token = (name: string) => {
    const hex = new RegExp(`\\s${name}:\\s*(#[0-9a-f]+);`, 'i').exec(root)?.[1]?.toUpperCase();
    if (!hex) throw new Error(`no ${name} in the theme`);
    return hex.length === 4 ? `#${[...hex.slice(1)].map((c) => c + c).join('')}` : hex;
  };
  it.each([
    ['background', '--paper'],
    ['card', '--card'],
    ['ink', '--ink'],
    ['ink2', '--ink-2'],
    ['ink3', '--ink-3'],
    ['accent', '--btc-ink'],
    ['btc', '--btc'],
    ['track', '--paper-2'],
    ['pos', '--pos'],
    ['neg', '--neg'],
  ] as const)('%s is the theme’s %s', (key, name) => {
    expect(PALETTE[key]).toBe(token(name));
  });
});
